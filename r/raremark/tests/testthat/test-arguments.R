# What a call gets wrong is said by a condition of its own class, once, naming the value.

test_that("a misspelled argument is refused, not swallowed", {
  expect_error(rarefy_bands(exemple("aflp60.txt"), size = 3), "unused argument")
})

test_that("each wrong call raises its own subclass of raremark_error, its message said once", {
  dossier <- tempfile()
  dir.create(dossier)
  on.exit(unlink(dossier, recursive = TRUE))
  absent <- file.path(dossier, "absent.txt")
  aflp <- exemple("aflp60.txt")
  cas <- list(
    list(quote(rarefy_bands(aflp, n = "5")), "raremark_argument_error", "n must be one whole number of at least 1, not \"5\""),
    list(quote(rarefy_bands(aflp, n = c(2, 3))), "raremark_argument_error", "n must be one whole number of at least 1, not c(2, 3)"),
    list(quote(rarefy_bands(aflp, n = numeric(0))), "raremark_argument_error", "not an empty vector"),
    list(quote(rarefy_bands(absent)), "raremark_file_error", "does not exist"),
    list(quote(rarefy_bands(dossier)), "raremark_file_error", "is a folder, not a file"),
    list(quote(rarefy_bands(aflp, pop = dossier)), "raremark_file_error", "The population table"),
    list(quote(rarefy_bands(matrix(0, 4, 2))), "raremark_argument_error", "pop is needed"),
    list(quote(rarefy_bands(matrix(c(0, 1, 2, 0), 2), pop = c("a", "b"))), "raremark_data_error", "The score \"2\"")
  )
  for (c in cas) {
    e <- tryCatch(eval(c[[1]]), error = function(e) e)
    expect_s3_class(e, c(c[[2]], "raremark_error"))
    expect_length(conditionMessage(e), 1)
    expect_true(grepl(c[[3]], conditionMessage(e), fixed = TRUE), label = conditionMessage(e))
  }
  expect_identical(tryCatch(rarefy_bands(absent), raremark_file_error = function(e) e$path), absent)
})

test_that("notices are raremark_notice messages, and kept in the result", {
  m <- matrice_aleatoire(4, manquants = 0.2)
  vues <- character(0)
  r <- withCallingHandlers(rarefy_bands(m$scores, m$pop, n = 8), raremark_notice = function(c) {
    vues <<- c(vues, conditionMessage(c))
    invokeRestart("muffleMessage")
  })
  expect_true(length(vues) > 0)
  expect_identical(sub("\n$", "", vues), r$notices)
})
