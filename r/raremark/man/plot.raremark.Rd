% Written in the roxygen style of R/raremark.R.
\name{plot.raremark}
\alias{plot.raremark}
\title{Rarefaction curves of a Raremark result}
\description{
Draws one figure of the rarefaction curves, a line per population, with a dashed line at n; the
band richness with its standard error across loci as a band around each curve, inside the y range.
The x axis has whole-number ticks (g is a number of individuals). Base graphics. The result must
hold the curves: \code{rarefy_bands(..., curves = TRUE)}.

With ggplot2 installed, \code{ggplot2::autoplot(x, which = "pb", se = TRUE)} draws the same curves
as a ggplot (colour by population name, the +/- SE ribbon for pb, a dashed line at n), to which
the usual layers, scales and themes add.
}
\usage{
\method{plot}{raremark}(x, which = c("pb", "plp5", "plp1", "private"), main = NULL,
  xlab = "Sample size g", ylab = NULL, col = NULL, lty = NULL, legend = TRUE, ...)
}
\arguments{
\item{x}{a result of \code{\link{rarefy_bands}}.}
\item{which}{the figure: band richness \code{"pb"} (with +/- SE bands), polymorphic loci at 5 \%
(\code{"plp5"}) or 1 \% (\code{"plp1"}), or the expected private bands (\code{"private"}).}
\item{main, xlab, ylab}{the titles; by default the figure's name.}
\item{col, lty}{a colour and a line type per population, recycled; by default eight colours told
apart in colour and in grey (Okabe-Ito), the line type changing every eight populations.}
\item{legend}{whether to draw the legend, to the right of the curves in room added to the x axis.}
\item{...}{graphical parameters passed to \code{plot.window}, \code{box} and \code{title}.}
}
\value{\code{x}, invisibly.}
\examples{
r <- rarefy_bands(system.file("extdata", "aflp60.txt", package = "raremark"), curves = TRUE)
plot(r)
plot(r, which = "private")
}
