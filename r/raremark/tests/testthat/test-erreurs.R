test_that("errors are raremark_error conditions carrying the engine's message", {
  faux <- tempfile(fileext = ".txt")
  writeLines(c("2 2 3", "5 5", "1 2", "7 1"), faux)
  cas <- list(
    list(quote(rarefy_bands(file.path(tempdir(), "absent.txt"))), "absent.txt"),
    list(quote(rarefy_bands(faux)), "line 4"),
    list(quote(rarefy_bands(matrix(c(0, 1, 2, 0), 2), pop = c("a", "b"))), "The score \"2\" at row 1, column 2"),
    list(quote(rarefy_bands(matrix(0, 3, 2), pop = c("a", "b"))), "pop has 2 values but the scores have 3 rows"),
    list(quote(rarefy_bands(matrix(0, 4, 2), pop = c("a", "a", "b", "b"), n = 3)), "The rarefaction size 3 is larger than population"),
    list(quote(rarefy_bands(matrix(0, 4, 2))), "pop is needed"),
    list(quote(rarefy_bands(exemple("aflp60.txt"), n = 0)), "at least 1"),
    list(quote(write_report(exemple("aflp60.txt"), file.path(tempdir(), "no", "such", "folder.txt"))), "folder.txt")
  )
  for (c in cas) {
    e <- tryCatch(eval(c[[1]]), raremark_error = function(e) e)
    expect_s3_class(e, "raremark_error")
    expect_true(grepl(c[[2]], conditionMessage(e), fixed = TRUE), label = conditionMessage(e))
  }
})
