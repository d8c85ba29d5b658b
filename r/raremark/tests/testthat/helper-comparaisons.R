# raremark-cli's summary and comparison files of a data file, read back: sorties names each option
# (without its dashes) and the ending of its file, e.g. c(summary = "md"); CSV files come back as
# read.csv reads them (NA where a field is empty), others as their bytes.
sorties_cli <- function(entree, sorties, ...) {
  dossier <- tempfile()
  dir.create(dossier)
  on.exit(unlink(dossier, recursive = TRUE))
  fichiers <- file.path(dossier, paste0(names(sorties), ".", sorties))
  options <- as.vector(rbind(paste0("--", names(sorties)), shQuote(fichiers)))
  statut <- system2(programme_cli(), c(shQuote(entree), ..., options), stdout = FALSE, stderr = FALSE)
  stopifnot(statut == 0)
  lire <- function(f) {
    if (endsWith(f, ".csv")) utils::read.csv(f, encoding = "UTF-8", check.names = FALSE, stringsAsFactors = FALSE)
    else readBin(f, "raw", file.size(f))
  }
  stats::setNames(lapply(fichiers, lire), names(sorties))
}

# A groups table file of a data frame (population, group), for the CLI's --groups.
fichier_groupes <- function(groupes) {
  fichier <- tempfile(fileext = ".csv")
  utils::write.csv(groupes, fichier, row.names = FALSE, fileEncoding = "UTF-8")
  fichier
}

# The alpine populations of the example matrix against the others.
groupes_alpes <- data.frame(
  population = c("Aiguilles Rouges", "Bérarde", "Col du Lautaret", "Écrins", "Lac d'Allos", "Gavarnie", "Mont Aigoual", "Île-de-Sein"),
  group = rep(c("Alps", "Elsewhere"), c(5, 3)))

# A matrix file of 24 populations of 3 individuals: two groups of 12 have too many assignments to
# enumerate, so the group test draws them.
matrice_24 <- function() {
  set.seed(11)
  pop <- rep(sprintf("P%02d", 1:24), each = 3)
  scores <- matrix(rbinom(72 * 30, 1, 0.4), 72, 30, dimnames = list(NULL, paste0("L", 1:30)))
  fichier <- tempfile(fileext = ".csv")
  utils::write.csv(data.frame(individual = paste0("i", 1:72), population = pop, scores), fichier, row.names = FALSE, quote = FALSE)
  list(fichier = fichier, groupes = data.frame(population = sprintf("P%02d", 1:24), group = rep(c("a", "b"), 12)))
}
