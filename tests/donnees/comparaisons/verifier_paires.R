# Checks a pairs table against R on the data it came from: for every row, wilcox.test and t.test
# on the loci table's values (EcrireCsvLoci) and p.adjust(..., "holm") per figure; prints the
# largest relative differences (expected below 1e-12).
#   Rscript verifier_paires.R   (in a folder holding loci.csv and pairs.csv)
options(digits = 17)
loci <- read.csv("loci.csv"); pairs <- read.csv("pairs.csv")
pops <- grep("^pop", names(loci), value = TRUE)
worst <- 0; worstci <- 0
for (k in seq_len(nrow(pairs))) {
  r <- pairs[k, ]
  a <- loci[[pops[r$population_a]]]; b <- loci[[pops[r$population_b]]]
  if (r$figure == "plp5") { a <- as.numeric(a > 1.05); b <- as.numeric(b > 1.05) }
  if (r$figure == "plp1") { a <- as.numeric(a > 1.01); b <- as.numeric(b > 1.01) }
  d <- a - b
  p <- if (all(d == 0)) 1 else suppressWarnings(wilcox.test(a, b, paired = TRUE)$p.value)
  worst <- max(worst, abs(p - r$p) / p)
  if (sd(d) > 0) { ci <- t.test(a, b, paired = TRUE)$conf.int; worstci <- max(worstci, max(abs(ci - c(r$low, r$high))) / diff(ci)) }
}
for (f in c("pb", "plp5", "plp1")) { s <- pairs$figure == f; worst <- max(worst, max(abs(p.adjust(pairs$p[s], "holm") - pairs$p_holm[s]) / pairs$p_holm[s])) }
cat("rows", nrow(pairs), "worst p rel", worst, "worst ci rel", worstci, "\n")
print(table(pairs$method))
