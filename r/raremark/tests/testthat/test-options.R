# What a call asks for beyond the data: the curves (only when asked), the engine's threads, tidy()
# and autoplot() for broom and ggplot2 users.

test_that("the curves are computed only when asked, the other tables the same to the last bit", {
  m <- matrice_aleatoire(3, manquants = 0.08)
  cas <- list(list(exemple("aflp60.txt"), NULL, NULL), list(exemple("alpes-matrice.csv"), NULL, NULL), list(m$scores, m$pop, 9))
  for (c in cas) {
    avec <- suppressMessages(rarefy_bands(c[[1]], c[[2]], c[[3]], curves = TRUE))
    sans <- suppressMessages(rarefy_bands(c[[1]], c[[2]], c[[3]]))
    expect_true(avec$curves)
    expect_false(sans$curves)
    expect_gt(nrow(avec$curve), 0)
    expect_identical(sans$curve, avec$curve[0, ])
    for (t in c("table", "loci", "kept")) expect_identical(sans[[t]], avec[[t]], label = t)
    rapports <- c(tempfile(), tempfile())
    write_report(avec, rapports[1])
    write_report(sans, rapports[2])
    expect_identical(readBin(rapports[2], "raw", 1e7), readBin(rapports[1], "raw", 1e7))
    unlink(rapports)
    e <- tryCatch(plot(sans), raremark_error = function(e) e)
    expect_s3_class(e, "raremark_argument_error")
    expect_match(conditionMessage(e), "curves = TRUE", fixed = TRUE)
  }
  expect_error(rarefy_bands(exemple("aflp60.txt"), curves = NA), "curves must be TRUE or FALSE", class = "raremark_argument_error")
})

test_that("threads is checked as the CLI's --threads, and the figures do not depend on it", {
  aflp <- exemple("aflp60.txt")
  for (t in list(0, 9, -1, 1.5, "2", c(1, 2), NA)) {
    e <- tryCatch(rarefy_bands(aflp, threads = t), raremark_error = function(e) e)
    expect_s3_class(e, "raremark_argument_error")
    expect_match(conditionMessage(e), "threads must be one whole number from 1 to 8 (NULL for one per core)", fixed = TRUE)
  }
  expect_error(write_report(rarefy_bands(aflp), tempfile(), threads = 0), class = "raremark_argument_error")
  # Loci enough for the engine to share its work between threads: over 2^22 locus x population
  # cells for the tallies, over 2^18 operations a thread for the report.
  set.seed(11)
  scores <- matrix(as.integer(runif(16 * 5e5) < 0.3), 16, 5e5)
  pop <- paste0("p", seq_len(16) %% 8)
  un <- suppressMessages(rarefy_bands(scores, pop, threads = 1))
  deux <- suppressMessages(rarefy_bands(scores, pop, threads = 2))
  for (t in c("table", "loci", "kept")) expect_identical(un[[t]], deux[[t]], label = t)
  rapports <- c(tempfile(), tempfile())
  on.exit(unlink(rapports))
  write_report(un, rapports[1], threads = 1)
  write_report(un, rapports[2], threads = 2)
  # Compared by checksum: a difference in tens of megabytes is found at once, not listed.
  expect_identical(unname(tools::md5sum(rapports[2])), unname(tools::md5sum(rapports[1])))
})

# The scores of a small matrix with label columns before them, as read.csv gives a matrix file.
ids <- paste0("i", 1:6)
pops <- rep(c("nord", "sud"), each = 3)
scores6 <- matrix(c(0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1), 6, dimnames = list(NULL, c("L1", "L2")))
etiquete <- function(...) cbind(data.frame(..., stringsAsFactors = FALSE), as.data.frame(scores6))

test_that("a data frame's label columns are read as a matrix file's, pop naming a column", {
  attendu <- suppressMessages(rarefy_bands(scores6, pops))
  cas <- list(
    list(etiquete(id = ids, pop = pops), NULL, "population column 2 \"pop\", identifier column 1 \"id\""),
    list(etiquete(plante = ids, site = pops), NULL, "population column 2 \"site\", identifier column 1 \"plante\""),
    list(etiquete(site = factor(pops), individual = ids), NULL, "population column 1 \"site\", identifier column 2 \"individual\""),
    list(etiquete(ind = ids, region = "x", group = pops), NULL, "population column 3 \"group\", identifier column 1 \"ind\", other labels in columns 2"),
    list(etiquete(id = ids, lieu = pops), "lieu", "population column 2 \"lieu\""),
    list(etiquete(id = ids, population = rep(1:2, each = 3)), NULL, "population column 2 \"population\""),
    list(etiquete(id = ids), pops, "identifier column 1 \"id\""),
    list(cbind(etiquete(id = ids), lieu = pops), "lieu", "population column 4 \"lieu\", identifier column 1 \"id\"")
  )
  for (c in cas) {
    notices <- character(0)
    r <- withCallingHandlers(rarefy_bands(c[[1]], c[[2]]), raremark_notice = function(m) {
      notices <<- c(notices, conditionMessage(m))
      invokeRestart("muffleMessage")
    })
    expect_match(notices[1], c[[3]], fixed = TRUE)
    expect_match(notices[1], "the other 2 columns are the loci", fixed = TRUE)
    expect_identical(unname(as.matrix(r$loci[-(1:2)])), unname(as.matrix(attendu$loci[-(1:2)])))
    expect_identical(r$loci$locus_name, c("L1", "L2"))
    expect_identical(r$table$pb, attendu$table$pb)
  }
  # A named pop is matched with the identifier column; rows are named by it.
  r <- suppressMessages(rarefy_bands(etiquete(id = ids), rev(stats::setNames(pops, ids))))
  expect_identical(r$table, attendu$table)
  e <- tryCatch(rarefy_bands(etiquete(id = ids, pop = c("a", NA, "a", "b", "b", "b"))), raremark_error = function(e) e)
  expect_match(conditionMessage(e), "pop is missing (NA) at row 2 (individual \"i2\")", fixed = TRUE)
  e <- tryCatch(rarefy_bands(etiquete(id = ids, pop = pops), "site"), raremark_error = function(e) e)
  expect_s3_class(e, "raremark_argument_error")
  expect_match(conditionMessage(e), "pop = \"site\" names no column of the data frame (its columns: \"id\", \"pop\", \"L1\", \"L2\")", fixed = TRUE)
  expect_error(rarefy_bands(etiquete(id = ids)), "pop is needed", class = "raremark_argument_error")
})

# A call made as a user makes it, from an environment that does not see the package's namespace:
# the method is found only if it was registered.
comme_un_utilisateur <- function(appel, ...) eval(substitute(appel), list(...), globalenv())

test_that("tidy() gives a table of the result as a data frame, the loci long", {
  skip_if_not_installed("generics")
  r <- suppressMessages(rarefy_bands(exemple("alpes-matrice.csv"), n = 6, curves = TRUE))
  expect_identical(comme_un_utilisateur(generics::tidy(r), r = r), r$table)
  expect_identical(comme_un_utilisateur(generics::tidy(r, which = "curve"), r = r), r$curve)
  expect_identical(comme_un_utilisateur(generics::tidy(r, which = "loci"), r = r), as.data.frame(r, which = "loci", long = TRUE))
  sans <- suppressMessages(rarefy_bands(exemple("aflp60.txt")))
  expect_error(comme_un_utilisateur(generics::tidy(r, which = "curve"), r = sans), "curves = TRUE", class = "raremark_argument_error")
})

test_that("autoplot() draws the curves as a ggplot, a line per population named in the legend", {
  skip_if_not_installed("ggplot2")
  pdf(NULL)
  on.exit(dev.off())
  r <- suppressMessages(rarefy_bands(exemple("alpes-matrice.csv"), curves = TRUE))
  p <- comme_un_utilisateur(ggplot2::autoplot(r), r = r)
  expect_s3_class(p, "ggplot")
  construit <- ggplot2::ggplot_build(p)
  couches <- vapply(p$layers, function(l) class(l$geom)[1], "")
  expect_identical(couches, c("GeomRibbon", "GeomLine", "GeomVline"))
  lignes <- construit$data[[2]]
  expect_identical(length(unique(lignes$group)), nrow(r$table))
  expect_identical(sort(lignes$y), sort(r$curve$pb))
  expect_identical(unique(construit$data[[3]]$xintercept), as.numeric(r$n))
  expect_identical(levels(construit$plot$data$population), r$table$population_name)
  expect_identical(p$labels$y, "Band richness Pb")
  prive <- ggplot2::autoplot(r, which = "private")
  expect_identical(vapply(prive$layers, function(l) class(l$geom)[1], ""), c("GeomLine", "GeomVline"))
  expect_error(ggplot2::autoplot(suppressMessages(rarefy_bands(exemple("aflp60.txt")))), "curves = TRUE",
               class = "raremark_argument_error")
})
