test_that("the examples' values are the CLI's, double for double", {
  cas <- list(list("aflp60.txt", NULL), list("alpes-matrice.csv", NULL), list("alpes-matrice.csv", 6L))
  for (c in cas) {
    attendu <- if (is.null(c[[2]])) tables_cli(exemple(c[[1]])) else tables_cli(exemple(c[[1]]), "--size", c[[2]])
    r <- suppressMessages(rarefy_bands(exemple(c[[1]]), n = c[[2]], curves = TRUE))
    expect_identiques(r$table, attendu$table)
    expect_identiques(r$curve, attendu$curve)
    expect_identiques(r$loci, par_population(attendu$loci, r))
  }
})

test_that("a random matrix with missing scores gives the CLI's values, from memory and from its file", {
  for (graine in 1:3) {
    m <- matrice_aleatoire(graine, manquants = c(0.005, 0.08, 0.08)[graine])
    n <- c(NA, 9L, 12L)[graine]
    n <- if (is.na(n)) NULL else n
    attendu <- if (is.null(n)) tables_cli(m$fichier) else tables_cli(m$fichier, "--size", n)
    notices <- NULL
    for (r in list(suppressMessages(rarefy_bands(m$scores, m$pop, n, curves = TRUE)),
                   suppressMessages(rarefy_bands(as.data.frame(m$scores), m$pop, n, curves = TRUE)),
                   suppressMessages(rarefy_bands(m$fichier, n = n, curves = TRUE)))) {
      expect_identiques(r$table, attendu$table)
      expect_identiques(r$curve, attendu$curve)
      expect_identiques(r$loci, par_population(attendu$loci, r))
      # The file's reading may say first how it read the file.
      lignes <- grep("^Read as", r$notices, value = TRUE, invert = TRUE)
      if (!is.null(notices)) expect_identical(lignes, notices)
      notices <- lignes
    }
  }
})

test_that("the loci kept per n are counted as the scores say, and left-out loci are announced", {
  m <- matrice_aleatoire(4, manquants = 0.2)
  expect_message(r <- rarefy_bands(m$scores, m$pop, n = 8), "Mrk")
  scores_par_pop <- sapply(unique(m$pop), function(p) colSums(!is.na(m$scores[m$pop == p, , drop = FALSE])))
  moins <- apply(scores_par_pop, 1, min)
  expect_identical(r$kept$loci_kept, vapply(r$kept$n, function(n) as.integer(sum(moins >= n)), integer(1)))
  expect_identical(nrow(r$loci), sum(moins >= r$n))
  expect_identical(attr(r, "notices"), r$notices)
})

test_that("the report's bytes are the CLI's, appended", {
  rapport <- tempfile(fileext = ".txt")
  on.exit(unlink(rapport))
  r <- rarefy_bands(exemple("aflp60.txt"))
  write_report(r, rapport)
  write_report(exemple("aflp60.txt"), rapport)
  attendu <- readBin(fichier_depot("examples", "aflp60-report.txt"), "raw", 1e6)
  expect_identical(readBin(rapport, "raw", 1e6), c(attendu, attendu))
})

test_that("a genind and a genlight give what the equivalent matrix gives", {
  skip_if_not_installed("adegenet")
  m <- matrice_aleatoire(5, manquants = 0.05)
  gi <- adegenet::df2genind(as.data.frame(m$scores), ploidy = 1, type = "PA", pop = m$pop)
  gl <- methods::new("genlight", m$scores, pop = m$pop, ploidy = 1)
  for (x in list(gi, gl)) {
    attendu <- suppressMessages(rarefy_bands(m$scores, adegenet::pop(x), curves = TRUE))
    r <- suppressMessages(rarefy_bands(x, curves = TRUE))
    expect_identical(r$table, attendu$table)
    expect_identical(r$curve, attendu$curve)
    expect_identical(r$loci[-2], attendu$loci[-2])
  }
})

test_that("plot, print and summary draw and show without error", {
  r <- rarefy_bands(exemple("aflp60.txt"), curves = TRUE)
  pdf(NULL)
  on.exit(dev.off())
  for (w in c("pb", "plp5", "plp1", "private")) expect_invisible(plot(r, which = w))
  expect_output(print(r), "6 populations, 60 loci, n = 11")
  expect_output(print(summary(r)), "n = 11")
})

test_that("a DArT report reads with a population table, as raremark-cli --populations reads it", {
  dart <- fichier_depot("tests", "donnees", "dart.csv")
  table <- fichier_depot("tests", "donnees", "populations.csv")
  attendu <- tables_cli(dart, "--populations", shQuote(table))
  r <- suppressMessages(rarefy_bands(dart, pop = table))
  expect_identiques(r$table, attendu$table)
  expect_identiques(r$loci, par_population(attendu$loci, r))
  expect_error(rarefy_bands(dart), class = "raremark_error")
})
