# The summary table and the comparisons of a result of rarefy_bands(): the engine's commands
# (src/liaison.cpp) compute them from the analysis the result keeps; these functions check the
# arguments and present what the commands return.

# The analysis a result keeps, for a command: a result read back by readRDS has lost it (an
# external pointer does not outlive the session), which is said with what to do.
analyse_de <- function(result) {
  if (!inherits(result, "raremark"))
    erreur_raremark(sprintf("result must be what rarefy_bands() returns, not an object of class %s", citer(class(result))),
                    call = NULL, genre = "argument")
  result$donnees
}

# A command's outcome: its notices as messages, its error as a raremark_error, else its results.
issue_commande <- function(brut, fonction) {
  if (isTRUE(brut$perdue))
    erreur_raremark(sprintf(paste("This result was read back from a file: %s() needs the analysis, which does not outlive",
                                  "the session; call rarefy_bands() again on the data"), fonction),
                    call = NULL, genre = "argument")
  annoncer(brut$notices)
  if (!is.null(brut$erreur))
    erreur_raremark(brut$erreur, call = NULL)
  brut
}

# Text fields the engine leaves empty (a test's group_a and group_b with three groups or more) as
# NA, as the result's tables have them.
textes_vides_na <- function(cadre) {
  for (k in which(vapply(cadre, is.character, logical(1))))
    cadre[[k]][!nzchar(cadre[[k]])] <- NA_character_
  cadre
}

# A number argument: one whole number from plus_petit to 2^53 (which a double holds exactly).
nombre_entier <- function(v, nom, plus_petit) {
  if (!is.numeric(v) || length(v) != 1 || is.na(v) || v < plus_petit || v > 2^53 || v != round(v)) {
    vu <- if (is.character(v)) citer(v) else if (length(v) == 0) "an empty vector"
    else paste(format(utils::head(v, 10), trim = TRUE, digits = 15), collapse = ", ")
    if (length(v) > 1) vu <- paste0("c(", vu, ")")
    erreur_raremark(sprintf("%s must be one whole number from %d to 2^53, not %s", nom, plus_petit, vu),
                    call = NULL, genre = "argument")
  }
  as.numeric(v)
}

#' The summary table (Table 1) of a result
#'
#' The descriptors of every population's bands beside the rarefied ones, and a last row "All".
#'
#' @param result a result of \code{\link{rarefy_bands}} made in this session (one read back by
#'   readRDS has lost the engine's analysis).
#' @param digits the decimals of the Markdown and LaTeX tables, 0 to 15 (\code{NULL} for 3); refused
#'   with the data frame, which holds every figure at full precision.
#' @param format \code{"data.frame"}, \code{"markdown"} or \code{"latex"}.
#' @return A data frame (\code{raremark-cli --summary x.csv}'s columns, \code{NA} where its field is
#'   empty: All's population number and private bands), or one character string of class
#'   \code{"raremark_text"} (\code{--summary x.md} or \code{x.tex}, byte for byte).
#' @export
summary_table <- function(result, digits = NULL, format = c("data.frame", "markdown", "latex")) {
  format <- match.arg(format)
  donnees <- analyse_de(result)
  if (format == "data.frame" && !is.null(digits))
    erreur_raremark("digits sets the decimals of the markdown and latex tables: the data frame holds every figure at full precision",
                    call = NULL, genre = "argument")
  decimales <- if (is.null(digits)) 3L else {
    if (!is.numeric(digits) || length(digits) != 1 || is.na(digits) || digits < 0 || digits > 15 || digits != round(digits))
      erreur_raremark(sprintf("digits must be one whole number from 0 to 15, not %s",
                              if (is.character(digits)) citer(digits) else paste(format(digits), collapse = ", ")),
                      call = NULL, genre = "argument")
    as.integer(digits)
  }
  brut <- issue_commande(.resume(donnees, format, decimales), "summary_table")
  if (format == "data.frame") return(textes_vides_na(brut$tableau))
  structure(brut$texte, class = "raremark_text", format = format)
}

#' @export
print.raremark_text <- function(x, ...) {
  cat(x)
  invisible(x)
}

#' Every pair of populations compared at n
#'
#' The per-locus differences of pb, plp5 and plp1 between two populations: their mean, its 95 %
#' paired t interval and Wilcoxon's signed-rank test (the loci as exchangeable, independent units:
#' linked loci make p optimistic).
#'
#' @param result a result of \code{\link{rarefy_bands}} made in this session.
#' @return A data frame with the columns of \code{raremark-cli --pairs}.
#' @export
compare_pairs <- function(result) {
  textes_vides_na(issue_commande(.paires(analyse_de(result)), "compare_pairs")$tableau)
}

# The groups argument as the engine takes it: a path, or the populations and their groups (NA as an
# empty cell, which the engine refuses naming its row and column).
source_groupes <- function(groups) {
  if (is.character(groups) && length(groups) == 1 && is.null(names(groups))) {
    if (is.na(groups))
      erreur_raremark("groups is NA, not the path of a groups table", call = NULL, genre = "argument")
    verifier_chemin(path.expand(groups), "groups table")
    return(list(chemin = enc2utf8(path.expand(groups)), populations = character(0), groupes = character(0),
                nom = "groups"))
  }
  texte <- function(v) {
    v <- as.character(v)
    v[is.na(v)] <- ""
    enc2utf8(v)
  }
  if (is.data.frame(groups)) {
    titres <- tolower(names(groups))
    colonne_pop <- which(titres %in% c("population", "pop"))
    colonne_groupe <- which(titres == "group")
    if (length(colonne_pop) != 1 || length(colonne_groupe) != 1)
      erreur_raremark(sprintf("The groups data frame needs one column population (or pop) and one column group; its columns: %s",
                              citer(names(groups))), call = NULL, genre = "argument")
    return(list(chemin = "", populations = texte(groups[[colonne_pop]]), groupes = texte(groups[[colonne_groupe]]),
                nom = "the groups data frame"))
  }
  if ((is.character(groups) || is.factor(groups)) && !is.null(names(groups)))
    return(list(chemin = "", populations = texte(names(groups)), groupes = texte(groups), nom = "the groups vector"))
  erreur_raremark(paste("groups must be a data frame with columns population and group, a character or factor vector",
                        "of groups named by population, or the path of a groups table"), call = NULL, genre = "argument")
}

#' Groups of populations compared at n
#'
#' A permutation test of pb, plp5, plp1 and private between groups of populations (whole
#' populations permuted among the groups: the populations are the units), and each group's
#' private bands at every size.
#'
#' @param result a result of \code{\link{rarefy_bands}} made in this session.
#' @param groups the group of each population: a data frame with columns population (or pop, the
#'   names as in the data) and group, a character or factor vector of groups named by population,
#'   or the path of a groups table (as \code{raremark-cli --groups} reads it).
#' @param permutations the random assignments drawn when there are more than 10^6 to enumerate, a
#'   whole number from 1 to 2^53.
#' @param seed the seed of the draws, a whole number from 0 to 2^53 (the engine's own generator).
#' @return A list of class \code{"raremark_groups"}: \code{test} (\code{--group-test}'s columns),
#'   \code{curve} (\code{--group-curve}'s) and \code{notices} (also shown as messages).
#' @export
compare_groups <- function(result, groups, permutations = 99999, seed = 1) {
  donnees <- analyse_de(result)
  tirages <- nombre_entier(permutations, "permutations", 1)
  graine <- nombre_entier(seed, "seed", 0)
  s <- source_groupes(groups)
  brut <- issue_commande(.groupes(donnees, s$chemin, s$populations, s$groupes, s$nom, graine, tirages), "compare_groups")
  structure(list(test = textes_vides_na(brut$test), curve = textes_vides_na(brut$curve), notices = brut$notices),
            class = "raremark_groups")
}

#' @export
print.raremark_groups <- function(x, ...) {
  groupes <- unique(x$curve$group_name)
  cat(sprintf("Raremark group test: %d groups (%s)\n", length(groupes), paste(groupes, collapse = ", ")))
  if (length(x$notices)) cat(x$notices, sep = "\n")
  print(x$test[, c("figure", "groups", "populations", "statistic", "p", "min_p", "method")], row.names = FALSE)
  cat(sprintf("Private bands of each group: $curve, %d rows (g = 1 .. %d)\n", nrow(x$curve),
              if (nrow(x$curve)) max(x$curve$g) else 0L))
  invisible(x)
}

#' @export
as.data.frame.raremark_groups <- function(x, row.names = NULL, optional = FALSE, which = c("test", "curve"), ...) {
  x[[match.arg(which)]]
}
