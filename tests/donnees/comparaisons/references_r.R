# Writes the references of test_comparaisons: R's wilcox.test(x, y, paired = TRUE) and t.test
# intervals on paired differences, qt(0.975, df) and pnorm's upper tail, every number with 17
# significant digits (they read back to the same double).
#   Rscript references_r.R > references_r.csv
set.seed(20261216)
g <- function(x) sprintf("%.17g", x)
cas <- list()
ajouter <- function(nom, d) cas[[length(cas) + 1]] <<- list(nom = nom, d = d)
# Differences of per-marker values: both in [1, 2], so d is exact.
valeurs <- function(n, pas = 0) {
  x <- 1 + runif(n); y <- 1 + runif(n)
  if (pas > 0) { x <- 1 + round(runif(n) / pas) * pas; y <- 1 + round(runif(n) / pas) * pas }
  x - y
}
for (n in c(1, 2, 3, 5, 10, 20, 49)) ajouter(paste0("exact n=", n), valeurs(n))
ajouter("exact shifted n=30", valeurs(30) + 0.3)
ajouter("exact all positive n=12", abs(valeurs(12)))
ajouter("normal n=50", valeurs(50))
ajouter("normal n=200 shifted", valeurs(200) + 0.05)
ajouter("normal n=3000 far", valeurs(3000) + 0.2)
ajouter("ties n=10", valeurs(10, 0.25))
ajouter("ties n=40", valeurs(40, 0.125))
ajouter("ties n=500", valeurs(500, 1 / 16))
ajouter("zeros n=8", c(0, 0, valeurs(6)))
ajouter("zeros and ties n=100", c(rep(0, 13), valeurs(87, 0.1)))
ajouter("one nonzero among zeros", c(0, 0, 0.5, 0))
ajouter("L=1", 0.25)
ajouter("L=2", c(0.25, -0.125))
ajouter("L=2 tied", c(0.25, -0.25))
ajouter("indicators", sample(c(-1, 0, 1), 300, replace = TRUE, prob = c(0.2, 0.5, 0.3)))
ajouter("indicators one", c(1, 0, 0, 0))
cat("case,differences,p,mean,low,high\n")
for (k in seq_along(cas)) {
  d <- cas[[k]]$d
  p <- if (all(d == 0)) 1 else suppressWarnings(wilcox.test(d, rep(0, length(d)), paired = TRUE)$p.value)
  bas <- ""; haut <- ""
  if (length(d) >= 2 && sd(d) > 0) { ci <- t.test(d, rep(0, length(d)), paired = TRUE)$conf.int; bas <- g(ci[1]); haut <- g(ci[2]) }
  cat(cas[[k]]$nom, ",", paste(g(d), collapse = " "), ",", g(p), ",", g(mean(d)), ",", bas, ",", haut, "\n", sep = "")
}
for (df in c(1, 2, 3, 4, 5, 6, 7, 10, 29, 30, 99, 100, 1000, 99999))
  cat("qt ", df, ",,", g(qt(0.975, df)), ",,,\n", sep = "")
for (z in c(0, 0.001, 0.5, 1, 1.959963984540054, 2.5, 2.999, 3, 3.001, 4, 6, 10, 20, 30, 37))
  cat("pnorm ", g(z), ",,", g(pnorm(z, lower.tail = FALSE)), ",,,\n", sep = "")
p <- c(0.01, 0.04, 0.03, 0.04, 0.2, 0.5, 1e-4, 1, 0.04, 0.3)
cat("holm,", paste(g(p), collapse = " "), ",", paste(g(p.adjust(p, "holm")), collapse = " "), ",,,\n", sep = "")
