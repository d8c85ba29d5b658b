% Written in the roxygen style of R/comparaisons.R.
\name{compare_pairs}
\alias{compare_pairs}
\title{Every pair of populations compared at n}
\description{
For every pair of populations A, B and each figure (pb, plp5, plp1), the per-locus differences
d_i = f_iA - f_iB at n (for pb the per-marker values of \code{result$loci}, for plp5 and plp1 the
indicators of a value above 1.05 and 1.01), their mean with its 95 \% paired t interval, and
Wilcoxon's signed-rank test of d, two-sided, as \code{raremark-cli --pairs} writes them.
}
\usage{
compare_pairs(result)
}
\arguments{
\item{result}{a result of \code{\link{rarefy_bands}}, made in this session.}
}
\value{
A data frame, one row per figure and pair, with the columns figure, population_a, name_a,
population_b, name_b, loci, loci_nonzero (the non-zero differences), difference (their mean), se
(sd(d) / sqrt(L)), low, high (the 95 \% interval), p (the signed-rank test: exact with fewer than
50 non-zero differences and no ties, else the normal approximation with the tie and continuity
corrections, the choices of \code{wilcox.test(x, y, paired = TRUE)}), p_holm (Holm's adjustment over
the pairs of one figure) and method (\code{"exact"}, \code{"normal"}, or \code{"none"} when every
difference is 0).
}
\section{What it assumes}{
The loci are the units: each is taken as an exchangeable, independent replicate of the genome's
difference between the two populations. Linked loci (markers close on a chromosome, AFLP bands of
one fragment) are not independent: then p is optimistic (too small) and the interval too narrow.
The individuals are not resampled.
}
\seealso{\code{\link{summary_table}}, \code{\link{compare_groups}}}
\examples{
alpes <- system.file("extdata", "alpes-matrice.csv", package = "raremark")
r <- rarefy_bands(alpes)
p <- compare_pairs(r)
head(p[p$figure == "pb", c("name_a", "name_b", "difference", "low", "high", "p", "p_holm")])
}
