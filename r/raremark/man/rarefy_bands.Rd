% Written in the roxygen style of R/raremark.R.
\name{rarefy_bands}
\alias{rarefy_bands}
\alias{print.raremark}
\alias{summary.raremark}
\alias{print.summary.raremark}
\alias{as.data.frame.raremark}
\title{Rarefied band richness, polymorphism and private bands}
\description{
Rarefies dominant-marker data to a common sample size n with Raremark's engine: for every locus
and population the expected number of band classes (1 to 2) in a random subsample of n individuals
drawn without replacement, its mean over loci (Pb), the proportions of loci above 1.05 and 1.01
(PLP 5 \% and 1 \%), and the expected number of private bands, with their rarefaction curves.
}
\usage{
rarefy_bands(x, pop = NULL, n = NULL, curves = FALSE, threads = NULL)

\method{print}{raremark}(x, ...)

\method{summary}{raremark}(object, ...)

\method{as.data.frame}{raremark}(x, row.names = NULL, optional = FALSE,
  which = c("table", "curve", "loci", "kept"), long = FALSE, ...)
}
\arguments{
\item{x}{a path to a data file in any format Raremark reads (counts file, delimited 0/1 matrix,
GenAlEx), a 0/1 matrix or data frame of scores (one row per individual, one column per locus;
double, integer or logical; \code{NA}, -1 or -9 missing; its row names, when it has some, the
individuals' identifiers), a \code{genind} of presence/absence data (type \code{"PA"}) or a
\code{genlight} (presence/absence, as dartR's SilicoDArT data). Scores with no row or no column
are refused, and so is a path that is \code{NA}. For \code{print}, a result.}
\item{pop}{the population of each individual, a factor or vector; for a genind or genlight, by
default its own \code{pop}. For a data frame, the name of its population column
(\code{pop = "pop"}): a data frame may hold its label columns before the loci, as a matrix file
does. Its leading columns that are not scores (or are headed id, ind, individual, sample, pop,
population or group) are labels: the one headed id, ind, individual or sample, else the first, is
the individuals' identifier (matched with a named \code{pop}, and named in messages), the one
\code{pop} names, else the one headed pop, population or group, else the last other label, the
population; a notice says which columns were read how. A named \code{pop} is matched by name with the row names of the scores
(a row with no entry is refused, entries for no row are counted in a notice); an unnamed one is
taken in row order. A factor's populations are numbered by level (unused levels dropped), other
vectors' in order of first appearance, as the file readers number them. A missing population
(\code{NA}, \code{NaN}, a factor's \code{NA} level) or an empty name is refused, naming its rows.
With a data file, optionally the path of a population table (columns id and pop, as
\code{raremark-cli --populations} reads it), which a DArT report or a matrix without a population
column needs.}
\item{n}{the rarefaction size: by default the smallest population. A counts file gives its own n
(\code{NULL} or that n).}
\item{curves}{\code{TRUE} to compute the rarefaction curves (\code{curve}, which \code{plot}
draws) as well. By default only the table at n, the loci and the kept table are computed: the same
figures to the last bit, at a fraction of the cost (the curves go to the largest sample of every
population, the table stops at n).}
\item{threads}{the threads the engine may use, one whole number from 1 to 8 (its most), as
\code{raremark-cli --threads}; \code{NULL}, the default, for one per core. The figures and the
report are the same for any number.}
\item{object}{a result of \code{rarefy_bands}.}
\item{which}{for \code{as.data.frame}, the table to return (by default the table at n).}
\item{long}{for \code{as.data.frame} of \code{"loci"}: one row per locus and population (locus,
locus_name, population, population_name, pb) instead of a column per population.}
\item{row.names, optional, ...}{ignored; a misspelled argument of \code{rarefy_bands} is an error.}
}
\value{
An object of class \code{raremark}, a list of
\item{table}{one row per population at n: population, population_name, sample_size, n, pb, pb_sd,
pb_se, pb_low, pb_high, plp5, plp1, private (\code{NA} where undefined: the spread and the interval
of a single locus, private bands beyond the smallest sample). pb_low and pb_high are the 95 \%
interval of pb over the L loci, pb -+ \code{qt(0.975, L - 1)} pb_se, the interval \code{t.test}
gives for the per-locus values.}
\item{curve}{one row per population and size g = 1 .. floor(N): population, population_name, g, pb,
pb_sd, pb_se, plp5, plp1, private; no row unless \code{curves = TRUE}.}
\item{loci}{the expected number of band classes of every locus at n: locus (its Mrk number),
locus_name, then a column per population named by population_name (the CLI's pop1, pop2, ...);
\code{as.data.frame(r, which = "loci", long = TRUE)} gives it one row per locus and population.}
\item{kept}{for a 0/1 matrix, the loci kept at each n from 1 to the smallest population (n,
loci_kept, limiting_population, the population that leaves out the most loci, \code{NA} when every
locus is kept); no rows for a counts file.}
\item{notices}{what the reading has to say: how a data file was read, loci left out because some
population has fewer than n individuals scored there, entries of a named \code{pop} for no row.
Also the attribute \code{"notices"}, and signalled as messages of class \code{raremark_notice}
(\code{suppressMessages()} silences them).}
\item{n}{the rarefaction size.}
\item{curves}{whether the curves were computed.}
The values are those of \code{raremark-cli}'s CSV tables (\code{--table}, \code{--curve},
\code{--loci}): the same doubles. Errors are conditions of class \code{raremark_error} whose message
is the engine's (file, line, column, value), under one of \code{raremark_argument_error} (an
argument of the call: n not one whole number, pop missing or of another length),
\code{raremark_file_error} (a path that does not exist, is a folder or cannot be written; its field
\code{path}) and \code{raremark_data_error} (what the data hold). A result saved with
\code{saveRDS} and read back still writes its report. A long computation stops at Ctrl+C (Esc).

With the generics package (or broom) installed, \code{tidy(r, which = "table")} gives one table of
the result as a data frame (\code{which} as for \code{as.data.frame}, the loci in long form); with
ggplot2 installed, \code{autoplot(r, which = "pb", se = TRUE)} draws the curves as a ggplot (see
\code{\link{plot.raremark}}). Neither package is needed otherwise.
}
\examples{
aflp <- system.file("extdata", "aflp60.txt", package = "raremark")
r <- rarefy_bands(aflp)
r
summary(r)
head(rarefy_bands(aflp, curves = TRUE)$curve)

# Scores in memory: 0/1 with NA missing, one row per individual.
set.seed(1)
scores <- matrix(rbinom(40 * 30, 1, 0.4), 40, 30)
scores[sample(length(scores), 20)] <- NA
pops <- rep(c("north", "south"), each = 20)
r2 <- rarefy_bands(scores, pop = pops, n = 15)
r2$kept
}
