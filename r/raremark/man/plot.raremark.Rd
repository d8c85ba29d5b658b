% Written in the roxygen style of R/raremark.R.
\name{plot.raremark}
\alias{plot.raremark}
\title{Rarefaction curves of a Raremark result}
\description{
Draws one figure of the rarefaction curves, a line per population, with a dashed line at n; the
band richness with its standard error across loci as a band around each curve. Base graphics.
}
\usage{
\method{plot}{raremark}(x, which = c("pb", "plp5", "plp1", "private"), ...)
}
\arguments{
\item{x}{a result of \code{\link{rarefy_bands}}.}
\item{which}{the figure: band richness \code{"pb"} (with +/- SE bands), polymorphic loci at 5 \%
(\code{"plp5"}) or 1 \% (\code{"plp1"}), or the expected private bands (\code{"private"}).}
\item{...}{passed to \code{plot}.}
}
\value{\code{x}, invisibly.}
\examples{
r <- rarefy_bands(system.file("extdata", "aflp60.txt", package = "raremark"))
plot(r)
plot(r, which = "private")
}
