# Results as users work with them: columns named by population, NA where nothing is, a long form,
# a result saved and read back that still writes its report, plots that take the usual arguments.

test_that("the per-locus table is named by population, and as.data.frame gives it long", {
  r <- suppressMessages(rarefy_bands(exemple("alpes-matrice.csv"), n = 6, curves = TRUE))
  expect_identical(names(r$loci), c("locus", "locus_name", r$table$population_name))
  long <- as.data.frame(r, which = "loci", long = TRUE)
  expect_identical(names(long), c("locus", "locus_name", "population", "population_name", "pb"))
  expect_identical(nrow(long), nrow(r$loci) * nrow(r$table))
  deuxieme <- long[long$population_name == r$table$population_name[2], ]
  expect_identical(deuxieme$pb, r$loci[[r$table$population_name[2]]])
  expect_identical(deuxieme$locus_name, r$loci$locus_name)
  expect_identical(as.data.frame(r), r$table)
  expect_identical(as.data.frame(r, which = "curve"), r$curve)
})

test_that("pb_low and pb_high are t.test's interval of the per-locus values, NA for a single locus", {
  m <- matrice_aleatoire(5, manquants = 0.1)
  for (r in list(rarefy_bands(exemple("aflp60.txt")), suppressMessages(rarefy_bands(m$scores, m$pop, n = 8)))) {
    expect_identical(names(r$table)[7:9], c("pb_se", "pb_low", "pb_high"))
    for (k in seq_len(nrow(r$table))) {
      intervalle <- stats::t.test(r$loci[[r$table$population_name[k]]])$conf.int
      expect_equal(c(r$table$pb_low[k], r$table$pb_high[k]), as.numeric(intervalle), tolerance = 1e-12)
    }
  }
  m <- matrice_aleatoire(6, manquants = 0)
  seul <- suppressMessages(rarefy_bands(m$scores[, 1, drop = FALSE], m$pop, n = 8))
  expect_true(all(is.na(seul$table$pb_low) & is.na(seul$table$pb_high)))
  expect_false("pb_low" %in% names(rarefy_bands(exemple("aflp60.txt"), curves = TRUE)$curve))
})

test_that("an empty field is NA, not an empty string", {
  m <- matrice_aleatoire(4, manquants = 0.2)
  r <- suppressMessages(rarefy_bands(m$scores, m$pop, n = 8))
  expect_false(any(r$kept$limiting_population == "", na.rm = TRUE))
  expect_true(is.na(r$kept$limiting_population[1]))
})

test_that("a result saved and read back writes the same report bytes", {
  m <- matrice_aleatoire(3, manquants = 0.08)
  cas <- list(list(exemple("aflp60.txt"), NULL, NULL), list(m$scores, m$pop, 9))
  for (c in cas) {
    r <- suppressMessages(rarefy_bands(c[[1]], c[[2]], c[[3]]))
    rds <- tempfile(fileext = ".rds")
    direct <- tempfile()
    relu <- tempfile()
    on.exit(unlink(c(rds, direct, relu)), add = TRUE)
    saveRDS(r, rds)
    write_report(r, direct)
    write_report(readRDS(rds), relu)
    expect_identical(readBin(relu, "raw", 1e7), readBin(direct, "raw", 1e7))
  }
})

test_that("plot takes main, xlab, ylab and col, and its y range holds the +/- SE band", {
  r <- suppressMessages(rarefy_bands(exemple("aflp60.txt"), curves = TRUE))
  pdf(NULL)
  on.exit(dev.off())
  expect_invisible(plot(r, main = "Titre", xlab = "g", ylab = "Pb", col = "black"))
  haut <- max(r$curve$pb + r$curve$pb_se, na.rm = TRUE)
  bas <- min(r$curve$pb - r$curve$pb_se, na.rm = TRUE)
  usr <- graphics::par("usr")
  expect_true(usr[3] <= bas && usr[4] >= haut)
})

# What a plot drew, read back from its display list: the graphics calls by name, with their arguments.
dessin <- function(trace) {
  pdf(NULL)
  on.exit(dev.off())
  dev.control("enable")
  trace()
  elements <- grDevices::recordPlot()[[1]]
  appels <- lapply(elements, function(e) e[[2]][-1])
  split(appels, vapply(elements, function(e) e[[2]][[1]]$name, ""))
}

test_that("plot draws its titles and colours as given, whole-number ticks on g, 18 populations apart", {
  r <- suppressMessages(rarefy_bands(exemple("aflp60.txt"), curves = TRUE))
  d <- dessin(function() plot(r, which = "private", main = "Titre", xlab = "g", ylab = "bandes", col = "red"))
  expect_identical(d$C_title[[1]][c(1, 3, 4)], list("Titre", "g", "bandes"))
  expect_true(all(vapply(d$C_plotXY, function(a) identical(a[[5]], "red"), logical(1))))
  ticks <- unlist(lapply(Filter(function(a) a[[1]] == 1, d$C_axis), `[[`, 2))
  expect_true(length(ticks) > 0 && all(ticks == round(ticks)) && all(ticks <= max(r$curve$g)))
  # The legend's lines start right of the curves' last size.
  expect_gt(min(d$C_segments[[1]][[1]]), max(r$curve$g[!is.na(r$curve$private)]))
  set.seed(2)
  pop <- rep(sprintf("Population %02d", 1:18), each = 6)
  r18 <- rarefy_bands(matrix(rbinom(108 * 20, 1, 0.4), 108, 20), pop, curves = TRUE)
  d <- dessin(function() plot(r18))
  styles <- vapply(d$C_plotXY, function(a) paste(a[[5]], a[[4]]), "")
  expect_length(styles, 18)
  expect_length(unique(styles), 18)
  expect_gt(min(d$C_segments[[1]][[1]]), max(r18$curve$g))
})
