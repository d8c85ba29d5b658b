# raremark-cli, to compare with: RAREMARK_CLI, or the build/ of the repository the package comes from.
# A file of the repository (RAREMARK_RACINE, or the repository the tests are run from); the test is
# skipped where there is none (a package checked on its own).
fichier_depot <- function(...) {
  chemin <- file.path(Sys.getenv("RAREMARK_RACINE", "../../../.."), ...)
  if (!file.exists(chemin)) testthat::skip(paste("not in a Raremark repository:", chemin, "(set RAREMARK_RACINE)"))
  normalizePath(chemin)
}

programme_cli <- function() {
  chemin <- Sys.getenv("RAREMARK_CLI", "")
  if (nzchar(chemin)) normalizePath(chemin, mustWork = TRUE) else fichier_depot("build", "cli", "raremark-cli")
}

# The CLI's three CSV tables of a data file, read back: numbers as the doubles their shortest text gives.
tables_cli <- function(entree, ...) {
  dossier <- tempfile()
  dir.create(dossier)
  on.exit(unlink(dossier, recursive = TRUE))
  fichiers <- file.path(dossier, c(table = "table.csv", curve = "curve.csv", loci = "loci.csv"))
  names(fichiers) <- c("table", "curve", "loci")
  statut <- system2(programme_cli(), c(shQuote(entree), ..., "--table", fichiers[["table"]], "--curve", fichiers[["curve"]],
                                       "--loci", fichiers[["loci"]]), stdout = FALSE, stderr = FALSE)
  stopifnot(statut == 0)
  lapply(fichiers, function(f) utils::read.csv(f, encoding = "UTF-8", check.names = FALSE, stringsAsFactors = FALSE))
}

# Every column identical, value for value (NA where the CSV field is empty); whole numbers compared as numbers.
expect_identiques <- function(obtenu, attendu) {
  expect_identical(names(obtenu), names(attendu))
  expect_identical(nrow(obtenu), nrow(attendu))
  for (nom in names(attendu)) {
    a <- attendu[[nom]]
    o <- obtenu[[nom]]
    if (is.numeric(a) || all(is.na(a))) expect_identical(as.numeric(o), as.numeric(a), label = nom)
    else expect_identical(as.character(o), as.character(a), label = nom)
  }
}

exemple <- function(nom) system.file("extdata", nom, package = "raremark", mustWork = TRUE)

# A random 0/1 matrix with missing scores, and the same written as a delimited matrix file.
matrice_aleatoire <- function(graine, individus = 60, loci = 40, manquants = 0.08) {
  set.seed(graine)
  scores <- matrix(rbinom(individus * loci, 1, 0.4), individus, loci, dimnames = list(NULL, paste0("L", seq_len(loci))))
  scores[runif(length(scores)) < manquants] <- NA
  pop <- sample(rep(paste("pop", LETTERS[1:4]), length.out = individus))
  fichier <- tempfile(fileext = ".csv")
  cadre <- data.frame(individual = paste0("ind", seq_len(individus)), population = pop, scores, check.names = FALSE)
  utils::write.csv(cadre, fichier, row.names = FALSE, quote = FALSE, na = "NA")
  list(scores = scores, pop = pop, fichier = fichier)
}

# The CLI's per-locus table (columns pop1, pop2, ...) with its columns named by population, as the
# package names them.
par_population <- function(loci, r) {
  names(loci)[-(1:2)] <- r$table$population_name
  loci
}
