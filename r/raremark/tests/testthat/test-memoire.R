# Scores in memory read as the same scores from a file: every type, populations matched by name,
# nothing taken for a population or a path that is none.

test_that("0 is a score in every storage: integer, double and logical give the same figures", {
  m <- matrice_aleatoire(6, manquants = 0.05)
  attendu <- suppressMessages(rarefy_bands(m$scores, m$pop))
  entiers <- m$scores
  storage.mode(entiers) <- "integer"
  for (x in list(entiers, m$scores == 1, as.data.frame(m$scores == 1), as.data.frame(entiers))) {
    r <- suppressMessages(rarefy_bands(x, m$pop))
    expect_identical(r$table, attendu$table)
    expect_identical(r$loci[-2], attendu$loci[-2])
  }
})

test_that("a named pop is matched by name with the row names of the scores", {
  m <- matrice_aleatoire(8, manquants = 0.05)
  ids <- paste0("ind", seq_along(m$pop))
  attendu <- suppressMessages(rarefy_bands(m$scores, m$pop))
  scores <- m$scores
  rownames(scores) <- ids
  melange <- sample(seq_along(m$pop))
  nommee <- stats::setNames(m$pop, ids)[melange]
  cadre <- as.data.frame(scores)
  de_trop <- c(nommee, x1 = "pop Z", x2 = "pop A")
  for (cas in list(list(scores, nommee), list(cadre, nommee), list(scores, factor(nommee, levels = unique(m$pop))), list(scores, de_trop))) {
    r <- suppressMessages(rarefy_bands(cas[[1]], cas[[2]]))
    expect_identical(r$table, attendu$table)
  }
  expect_true("2 of the 62 individuals of pop are not in the matrix in memory" %in% r$notices)
})

test_that("a named pop that does not match the row names is refused, saying why", {
  x <- matrix(0, 3, 2, dimnames = list(c("a", "b", "c"), NULL))
  cas <- list(
    list(x, c(c = "p", a = "q"), "pop (named) has no entry for 1 individual of the scores, matched by row name: \"b\""),
    list(unname(x), c(a = "p", b = "q", c = "p"), "pop has names but the scores have no row names to match them with"),
    list(x, c(a = "p", b = "q", c = "p", a = "q"), "The names of pop name an individual twice: \"a\""),
    list(matrix(0, 2, 2, dimnames = list(c("a", "a"), NULL)), c(a = "p", b = "q"), "The row names of the scores name an individual twice: \"a\"")
  )
  for (c in cas) {
    e <- tryCatch(rarefy_bands(c[[1]], c[[2]]), raremark_error = function(e) e)
    expect_s3_class(e, "raremark_error")
    expect_true(grepl(c[[3]], conditionMessage(e), fixed = TRUE), label = conditionMessage(e))
  }
})

test_that("a missing or empty population is refused, naming its rows", {
  x <- matrix(c(0, 1, 1, 0, 1, 0, 1, 1), 4, dimnames = list(paste0("s", 1:4), NULL))
  cas <- list(
    list(c("a", NA, "b", "a"), "pop is missing (NA) at row 2 (individual \"s2\")"),
    list(c(1, 2, NaN, NA), "pop is missing (NA) at rows 3 and 4 (individuals \"s3\", \"s4\")"),
    list(factor(c("a", NA, "b", "a"), exclude = NULL), "pop is missing (NA) at row 2"),
    list(c("a", "b", "", "a"), "pop is empty at row 3")
  )
  for (c in cas) {
    e <- tryCatch(rarefy_bands(x, c[[1]]), raremark_error = function(e) e)
    expect_s3_class(e, "raremark_error")
    expect_true(grepl(c[[2]], conditionMessage(e), fixed = TRUE), label = conditionMessage(e))
  }
})

test_that("no individual or no locus is refused, and so is a path that is NA", {
  aflp <- exemple("aflp60.txt")
  cas <- list(
    list(quote(rarefy_bands(matrix(0, 0, 3), character(0))), "have no rows: there is no individual to rarefy"),
    list(quote(rarefy_bands(data.frame(L1 = numeric(0)), character(0))), "have no rows: there is no individual to rarefy"),
    list(quote(rarefy_bands(matrix(0, 3, 0), c("a", "a", "b"))), "have no columns: there is no locus to rarefy"),
    list(quote(rarefy_bands(NA_character_)), "x is NA, not the path of a data file"),
    list(quote(rarefy_bands(aflp, pop = NA_character_)), "pop is NA, not the path of a population table"),
    list(quote(write_report(rarefy_bands(aflp), NA_character_)), "file is NA, not the path of a report file")
  )
  dossier <- tempfile()
  dir.create(dossier)
  ancien <- setwd(dossier)
  on.exit({ setwd(ancien); unlink(dossier, recursive = TRUE) })
  for (c in cas) {
    e <- tryCatch(eval(c[[1]]), raremark_error = function(e) e)
    expect_s3_class(e, "raremark_error")
    expect_true(grepl(c[[2]], conditionMessage(e), fixed = TRUE), label = conditionMessage(e))
  }
  expect_identical(list.files(dossier), character(0))
})
