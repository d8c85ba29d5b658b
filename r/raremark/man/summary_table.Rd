% Written in the roxygen style of R/comparaisons.R.
\name{summary_table}
\alias{summary_table}
\alias{print.raremark_text}
\title{The summary table (Table 1) of a result}
\description{
The usual descriptors of the bands of every population beside the rarefied ones, with a last row
\code{"All"} pooling every individual: as a data frame with every figure at full precision (the
columns of \code{raremark-cli --summary x.csv}), or as the ready Markdown or LaTeX table
(\code{--summary x.md}, \code{x.tex}: the same bytes), with its caption and a note defining each
column.
}
\usage{
summary_table(result, digits = NULL, format = c("data.frame", "markdown", "latex"))

\method{print}{raremark_text}(x, ...)
}
\arguments{
\item{result}{a result of \code{\link{rarefy_bands}}, made in this session (a result read back by
\code{readRDS} has lost the engine's analysis: call \code{rarefy_bands} again).}
\item{digits}{the decimals of the Markdown and LaTeX tables, a whole number from 0 to 15;
\code{NULL} for 3, as \code{raremark-cli --digits}. The data frame holds every figure at full
precision, and refuses \code{digits}.}
\item{format}{\code{"data.frame"} (the default), \code{"markdown"} or \code{"latex"}.}
\item{x}{a text table of \code{summary_table}.}
\item{...}{ignored.}
}
\value{
For \code{"data.frame"}, one row per population then \code{"All"}, with the columns population,
population_name, individuals, loci, bands, private_bands, plp, shannon, shannon_se, hj_bayes,
hj_bayes_se, hj_lm, hj_lm_se, hj_lm_loci, n, loci_n, bands_n, pb, pb_se, plp5, plp1, private
(README's "Summary table (Table 1)" defines each). \code{NA} where the CSV field is empty: the
population number and the private bands of \code{"All"}, a standard error over a single locus.

For \code{"markdown"} and \code{"latex"}, one character string of class \code{"raremark_text"}
(attribute \code{"format"}), which \code{print} writes as it is; \code{writeLines(x, f, sep = "")}
or \code{cat(x, file = f)} saves it.

The raw figures (individuals, loci, bands, private_bands, plp, shannon, hj_*) take every locus of
the data; those at n (loci_n, bands_n, pb ... private) the loci kept at n.
}
\seealso{\code{\link{compare_pairs}}, \code{\link{compare_groups}}}
\examples{
alpes <- system.file("extdata", "alpes-matrice.csv", package = "raremark")
r <- rarefy_bands(alpes, n = 8)
s <- summary_table(r)
s[, c("population_name", "individuals", "bands", "private_bands", "hj_bayes", "pb", "private")]
summary_table(r, digits = 2, format = "markdown")
}
