% Written in the roxygen style of R/comparaisons.R.
\name{compare_groups}
\alias{compare_groups}
\alias{print.raremark_groups}
\alias{as.data.frame.raremark_groups}
\title{Groups of populations compared at n}
\description{
Tests whether groups of populations differ in pb, plp5, plp1 and private bands at n, by permuting
whole populations among the groups (the groups' sizes kept), and gives each group's private bands
at every size g: \code{raremark-cli --group-test} and \code{--group-curve}.
}
\usage{
compare_groups(result, groups, permutations = 99999, seed = 1)

\method{print}{raremark_groups}(x, ...)

\method{as.data.frame}{raremark_groups}(x, row.names = NULL, optional = FALSE,
  which = c("test", "curve"), ...)
}
\arguments{
\item{result}{a result of \code{\link{rarefy_bands}}, made in this session.}
\item{groups}{the group of every population: a data frame with a column \code{population} (or
\code{pop}) holding the populations' names as in the data (\code{result$table$population_name})
and a column \code{group}; or a character or factor vector of groups named by population; or the
path of a groups table (CSV or tab-separated, as \code{raremark-cli --groups} reads it). Every
population needs one group, and two groups are needed; an unknown population, one given twice or a
missing (\code{NA}) or empty group is refused with its line (the data frame's row + 1, the header
being line 1) and column.}
\item{permutations}{the random assignments drawn when there are more than 10^6 (fewer are all
enumerated): a whole number from 1 to 2^53.}
\item{seed}{the seed of the draws, a whole number from 0 to 2^53: the same seed gives the same p on
every platform. It does not touch R's own random numbers.}
\item{x}{a result of \code{compare_groups}.}
\item{which}{for \code{as.data.frame}, the table to return.}
\item{row.names, optional, ...}{ignored.}
}
\value{
A list of class \code{"raremark_groups"}:
\item{test}{one row per figure (pb, plp5, plp1, private): figure, group_a, group_b (\code{NA} with
three groups or more), groups, populations, mean_a, se_a, mean_b, se_b (each group's mean over its
populations and its standard error), statistic (two groups: mean(G1) - mean(G2), tested two-sided;
more: the sum over groups of m_g (mean_g - grand mean)^2), p, min_p (the smallest p the design
allows), permutations, method (\code{"exact"} or \code{"sampled"}) and seed (\code{NA} for an
exact test).}
\item{curve}{one row per group and size g from 1 to the smallest sample: group, group_name, g,
private (the expected number of bands found in the group's populations and in no other).}
\item{notices}{what the engine noted, also shown as messages of class \code{raremark_notice}: a
group of a single population, a design whose smallest p is above 0.05.}
}
\section{What it assumes}{
The populations are the units, exchangeable between the groups under the null hypothesis; the loci
are not resampled, so a few populations give little power whatever the number of loci.
}
\seealso{\code{\link{summary_table}}, \code{\link{compare_pairs}}}
\examples{
alpes <- system.file("extdata", "alpes-matrice.csv", package = "raremark")
r <- rarefy_bands(alpes)
groups <- data.frame(population = r$table$population_name,
                     group = ifelse(grepl("Gavarnie|Aigoual|Sein", r$table$population_name),
                                    "Elsewhere", "Alps"))
g <- compare_groups(r, groups)
g
head(g$curve)
}
