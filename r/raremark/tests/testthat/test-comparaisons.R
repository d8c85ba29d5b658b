# The summary and the comparisons of a result: each data frame holds the fields of the CSV file
# raremark-cli writes for the same data, the text summary its bytes, and the errors and notices
# are the engine's.

test_that("the summary, pairs and group tables are the CLI's CSV files, field for field", {
  m24 <- matrice_24()
  cas <- list(
    list(quoi = "matrix, exact test", entree = exemple("alpes-matrice.csv"), groupes = groupes_alpes, options = NULL),
    list(quoi = "counts file, three groups", entree = exemple("aflp60.txt"),
         groupes = data.frame(population = as.character(1:6), group = c("x", "y", "z", "x", "y", "z")), options = NULL),
    list(quoi = "drawn test with a seed", entree = m24$fichier, groupes = m24$groupes, options = c(permutations = 999, seed = 7)))
  for (c in cas) {
    fichier <- fichier_groupes(c$groupes)
    on.exit(unlink(fichier), add = TRUE)
    options_cli <- if (length(c$options)) as.vector(rbind(paste0("--", names(c$options)), c$options))
    attendu <- sorties_cli(c$entree, c(summary = "csv", pairs = "csv", "group-test" = "csv", "group-curve" = "csv"),
                           "--groups", shQuote(fichier), options_cli)
    r <- suppressMessages(rarefy_bands(c$entree))
    g <- suppressMessages(do.call(compare_groups, c(list(r, c$groupes), as.list(c$options))))
    expect_identiques(summary_table(r), attendu$summary)
    expect_identiques(compare_pairs(r), attendu$pairs)
    expect_identiques(g$test, attendu$`group-test`)
    expect_identiques(g$curve, attendu$`group-curve`)
    expect_identical(unique(g$test$method), if (is.null(c$options)) "exact" else "sampled", label = c$quoi)
  }
})

test_that("the Markdown and LaTeX summaries are the CLI's files, byte for byte", {
  r <- suppressMessages(rarefy_bands(exemple("alpes-matrice.csv"), n = 8))
  cas <- list(list("markdown", "md", NULL), list("latex", "tex", NULL), list("markdown", "md", 5))
  for (c in cas) {
    attendu <- sorties_cli(exemple("alpes-matrice.csv"), c(summary = c[[2]]), "--size", 8,
                           if (!is.null(c[[3]])) c("--digits", c[[3]]))$summary
    texte <- summary_table(r, digits = c[[3]], format = c[[1]])
    expect_s3_class(texte, "raremark_text")
    expect_identical(charToRaw(enc2utf8(texte)), attendu)
    expect_output(print(texte), "Bérarde", fixed = TRUE)
  }
})

test_that("an empty field is NA: the pooled row's population and private bands, an exact test's seed, groups beyond two", {
  r <- suppressMessages(rarefy_bands(exemple("alpes-matrice.csv")))
  s <- summary_table(r)
  expect_identical(s$population_name[nrow(s)], "All")
  expect_identical(s$population, c(seq_len(nrow(s) - 1), NA))
  expect_identical(s$private_bands[nrow(s)], NA_integer_)
  expect_false(anyNA(s$private_bands[-nrow(s)]))
  g <- compare_groups(r, groupes_alpes)
  expect_identical(g$test$seed, rep(NA_integer_, 4))
  expect_identical(g$test$group_b, rep("Elsewhere", 4))
  trois <- suppressMessages(compare_groups(r, stats::setNames(rep(c("x", "y", "z"), length.out = 8), groupes_alpes$population)))
  expect_identical(trois$test$group_a, rep(NA_character_, 4))
})

test_that("groups given as a data frame, a named vector or a file give the same test", {
  r <- suppressMessages(rarefy_bands(exemple("alpes-matrice.csv")))
  fichier <- fichier_groupes(groupes_alpes)
  on.exit(unlink(fichier))
  cadre <- compare_groups(r, groupes_alpes[8:1, ])
  expect_identical(cadre$test$group_b, rep("Elsewhere", 4))
  # Columns in another order and case, population headed pop.
  inverse <- stats::setNames(groupes_alpes[c(2, 1)], c("Group", "pop"))
  for (autre in list(compare_groups(r, stats::setNames(factor(groupes_alpes$group), groupes_alpes$population)),
                     compare_groups(r, fichier), compare_groups(r, inverse))) {
    expect_identical(autre$test, cadre$test)
    expect_identical(autre$curve, cadre$curve)
  }
  expect_identical(as.data.frame(cadre, which = "curve"), cadre$curve)
})

test_that("a pair's p is R's own wilcox.test on the per-locus differences", {
  r <- suppressMessages(rarefy_bands(exemple("alpes-matrice.csv")))
  p <- compare_pairs(r)
  ligne <- p[p$figure == "pb" & p$name_a == "Bérarde" & p$name_b == "Gavarnie", ]
  w <- suppressWarnings(stats::wilcox.test(r$loci[["Bérarde"]], r$loci[["Gavarnie"]], paired = TRUE))
  expect_equal(ligne$p, w$p.value, tolerance = 1e-12)
  expect_equal(ligne$difference, mean(r$loci[["Bérarde"]] - r$loci[["Gavarnie"]]), tolerance = 1e-12)
})

test_that("refusals are raremark_error conditions naming what is wrong", {
  r <- suppressMessages(rarefy_bands(exemple("alpes-matrice.csv")))
  nord <- rbind(groupes_alpes, data.frame(population = "Nord", group = "Alps"))
  sans_groupe <- groupes_alpes
  sans_groupe$group[3] <- NA
  cas <- list(
    list(quote(compare_groups(r, nord)), "data", "Line 10, column 1 of the groups data frame (group table): the population \"Nord\" is not in"),
    list(quote(compare_groups(r, sans_groupe)), "data", "Line 4, column 2 of the groups data frame"),
    list(quote(compare_groups(r, groupes_alpes[-1, ])), "data", "The population \"Aiguilles Rouges\""),
    list(quote(compare_groups(r, file.path(tempdir(), "absent.csv"))), "file", "absent.csv\" does not exist"),
    list(quote(compare_groups(r, groupes_alpes["group"])), "argument", "one column population (or pop) and one column group"),
    list(quote(compare_groups(r, c("Alps", "Elsewhere"))), "argument", "groups must be a data frame"),
    list(quote(compare_groups(r, groupes_alpes, seed = -1)), "argument", "seed must be one whole number from 0 to 2^53, not -1"),
    list(quote(compare_groups(r, groupes_alpes, seed = 2^53 + 2)), "argument", "seed must be one whole number"),
    list(quote(compare_groups(r, groupes_alpes, seed = 1.5)), "argument", "not 1.5"),
    list(quote(compare_groups(r, groupes_alpes, permutations = 0)), "argument", "permutations must be one whole number from 1"),
    list(quote(compare_groups(r, groupes_alpes, permutations = c(9, 99))), "argument", "not c(9, 99)"),
    list(quote(summary_table(r, digits = 2)), "argument", "digits sets the decimals of the markdown and latex tables"),
    list(quote(summary_table(r, digits = 16, format = "latex")), "argument", "digits must be one whole number from 0 to 15"),
    list(quote(compare_pairs(r$table)), "argument", "result must be what rarefy_bands() returns"))
  for (c in cas) {
    e <- tryCatch(eval(c[[1]]), raremark_error = function(e) e)
    expect_s3_class(e, paste0("raremark_", c[[2]], "_error"))
    expect_true(grepl(c[[3]], conditionMessage(e), fixed = TRUE), label = conditionMessage(e))
  }
})

test_that("a group of one population and a design that cannot reach 0.05 are told as notices", {
  r <- suppressMessages(rarefy_bands(exemple("aflp60.txt")))
  groupes <- stats::setNames(c("a", "b", "b", "b", "b", "b"), 1:6)
  notices <- character(0)
  g <- withCallingHandlers(compare_groups(r, groupes), raremark_notice = function(m) {
    notices <<- c(notices, conditionMessage(m))
    invokeRestart("muffleMessage")
  })
  expect_identical(paste0(g$notices, "\n"), notices)
  expect_true(any(grepl("one population", notices)), label = paste(notices, collapse = " | "))
  expect_true(any(grepl("0.05", notices, fixed = TRUE)), label = paste(notices, collapse = " | "))
  expect_output(print(g), "Raremark group test: 2 groups (a, b)", fixed = TRUE)
})

test_that("the report, written from the same analysis, leaves the summary and the pairs as they were", {
  r <- suppressMessages(rarefy_bands(exemple("alpes-matrice.csv"), n = 8))
  avant <- list(summary_table(r), compare_pairs(r))
  rapport <- tempfile()
  on.exit(unlink(rapport))
  write_report(r, rapport)
  expect_identical(list(summary_table(r), compare_pairs(r)), avant)
})

test_that("a result read back by readRDS says to compute it again", {
  r <- suppressMessages(rarefy_bands(exemple("aflp60.txt")))
  rds <- tempfile(fileext = ".rds")
  on.exit(unlink(rds))
  saveRDS(r, rds)
  relu <- readRDS(rds)
  for (appel in list(quote(summary_table(relu)), quote(compare_pairs(relu)), quote(compare_groups(relu, c(`1` = "a", `2` = "b")))))
    expect_error(eval(appel), "call rarefy_bands() again", fixed = TRUE, class = "raremark_argument_error")
})
