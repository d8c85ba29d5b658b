\name{raremark-package}
\alias{raremark-package}
\alias{raremark}
\docType{package}
\title{Rarefaction of dominant markers with Raremark's engine}
\description{
\code{\link{rarefy_bands}} rarefies a data file or scores in memory and returns the figures of
\code{raremark-cli}'s CSV tables as data frames; \code{\link{write_report}} appends its report;
\code{\link{plot.raremark}} draws the curves; \code{\link{summary_table}} gives the summary table
(Table 1), \code{\link{compare_pairs}} and \code{\link{compare_groups}} compare populations and
groups of them at n. The example data sets are in
\code{system.file("extdata", package = "raremark")}: \code{aflp60.txt} (a counts file) and
\code{alpes-matrice.csv} (a 0/1 matrix with missing scores).
}
