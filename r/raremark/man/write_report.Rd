% Written in the roxygen style of R/raremark.R.
\name{write_report}
\alias{write_report}
\title{Append Raremark's report to a file}
\description{
Appends the fixed-layout report to a file (created when missing), exactly as
\code{raremark-cli INPUT OUTPUT} does: the same bytes, and the file written whole or not at all.
}
\usage{
write_report(x, file, n = NULL, pop = NULL, threads = NULL)
}
\arguments{
\item{x}{a result of \code{\link{rarefy_bands}}, or anything it takes.}
\item{file}{the report file (one path, not \code{NA}).}
\item{n}{the rarefaction size when \code{x} is data, as in \code{rarefy_bands}; with a result,
\code{NULL} or the result's n.}
\item{pop}{the populations when \code{x} is a matrix of scores.}
\item{threads}{the threads the engine may use, as in \code{rarefy_bands}: the same bytes for any
number.}
}
\value{\code{file}, invisibly. A file that cannot be written is a \code{raremark_error}.}
\examples{
aflp <- system.file("extdata", "aflp60.txt", package = "raremark")
report <- tempfile(fileext = ".txt")
write_report(rarefy_bands(aflp), report)
cat(readLines(report, n = 6), sep = "\n")
unlink(report)
}
