# The R face of Raremark's engine: rarefy_bands() and write_report() take the data, the engine
# (src/liaison.cpp) computes, and the methods below present what it returns.

# An error as an R condition of class "raremark_error", its message the engine's own (file, line,
# column, value), under a subclass that says what went wrong so that a caller can catch one kind:
# "raremark_argument_error" (an argument of the call), "raremark_file_error" (a path that names no
# readable file; its field path), "raremark_data_error" (what the data hold).
erreur_raremark <- function(message, call = sys.call(-1), genre = "data", ...) {
  stop(structure(class = c(paste0("raremark_", genre, "_error"), "raremark_error", "error", "condition"),
                 list(message = message, call = call, ...)))
}

# A path that names no file the engine could open, said as it is: missing, or a folder.
verifier_chemin <- function(chemin, role) {
  if (dir.exists(chemin))
    erreur_raremark(sprintf("The %s \"%s\" is a folder, not a file", role, chemin), call = NULL, genre = "file", path = chemin)
  if (!file.exists(chemin))
    erreur_raremark(sprintf("The %s \"%s\" does not exist", role, chemin), call = NULL, genre = "file", path = chemin)
}

# Values quoted as R prints them, at most ten.
citer <- function(v) {
  texte <- paste(encodeString(as.character(utils::head(v, 10)), quote = "\""), collapse = ", ")
  if (length(v) > 10) paste0(texte, ", ...") else texte
}

# Rows named in a message, from 1: "row 3", "rows 2 and 5", at most ten, with the individuals'
# identifiers (the scores' row names) when there are some.
lignes_nommees <- function(k, ids) {
  montrees <- utils::head(k, 10)
  texte <- if (length(k) == 1) paste("row", k)
  else if (length(k) <= 10) paste0("rows ", paste(utils::head(k, -1), collapse = ", "), " and ", k[length(k)])
  else sprintf("rows %s and %d more", paste(montrees, collapse = ", "), length(k) - 10)
  if (is.null(ids)) texte
  else sprintf("%s (individual%s %s)", texte, if (length(k) > 1) "s" else "", citer(ids[k]))
}

# A named pop matched by name with the row names of the scores (the individuals' identifiers):
# every row needs an entry; entries for no row are counted in a notice, as a population table's
# are. An unnamed pop is taken in row order.
aligner_pop <- function(pop, ids) {
  noms <- names(pop)
  if (is.null(noms) || identical(noms, ids))
    return(list(pop = unname(pop), notices = character(0)))
  if (is.null(ids))
    erreur_raremark(paste("pop has names but the scores have no row names to match them with: give the scores row names",
                          "(the individuals' identifiers), or pass unname(pop) to take pop in row order"), call = NULL)
  nommes <- noms[!is.na(noms) & nzchar(noms)]
  for (cas in list(list(ids, "The row names of the scores name"), list(nommes, "The names of pop name"))) {
    deux <- unique(cas[[1]][duplicated(cas[[1]])])
    if (length(deux))
      erreur_raremark(sprintf("%s an individual twice: %s; a named pop is matched by name with the scores' row names",
                              cas[[2]], citer(deux)), call = NULL)
  }
  k <- match(ids, nommes)
  if (anyNA(k)) {
    absents <- ids[is.na(k)]
    erreur_raremark(sprintf("pop (named) has no entry for %d individual%s of the scores, matched by row name: %s; pass unname(pop) to take pop in row order",
                            length(absents), if (length(absents) > 1) "s" else "", citer(absents)), call = NULL)
  }
  notices <- if (length(pop) > length(ids))
    sprintf("%d of the %d individuals of pop are not in the matrix in memory", length(pop) - length(ids), length(pop))
  else character(0)
  list(pop = unname(pop[!is.na(noms) & nzchar(noms)][k]), notices = notices)
}

# Population numbers (0-based) in order of first appearance, as the file readers number them; a
# factor keeps its levels' order, those with no individual dropped. A missing population (NA, NaN,
# a factor's NA level) or an empty name is refused, naming its rows: it is no population.
codes_populations <- function(pop, lignes, ids) {
  if (length(pop) != lignes)
    erreur_raremark(sprintf("pop has %d values but the scores have %d rows: one population per individual is needed",
                            length(pop), lignes), call = NULL, genre = "argument")
  textes <- as.character(pop)
  for (cas in list(list(which(is.na(pop) | is.na(textes)), "missing (NA)"), list(which(!is.na(textes) & !nzchar(textes)), "empty"))) {
    if (length(cas[[1]]))
      erreur_raremark(sprintf("pop is %s at %s: every individual needs a population", cas[[2]], lignes_nommees(cas[[1]], ids)),
                      call = NULL)
  }
  f <- if (is.factor(pop)) droplevels(pop) else factor(textes, levels = unique(textes))
  list(codes = as.integer(f) - 1L, noms = enc2utf8(levels(f)))
}

titres_identifiant <- c("id", "ind", "individual", "sample")
titres_population <- c("pop", "population", "group")

# Whether a column holds scores: numbers or logicals, or anything whose values are all 0, 1 or NA.
colonne_de_scores <- function(v) {
  if (is.numeric(v) || is.logical(v)) return(TRUE)
  if (is.factor(v)) v <- as.character(v)
  all(is.na(v) | v %in% c("0", "1"))
}

# A data frame's label columns, taken out of its scores as the readers of matrix files take them:
# the leading columns that do not hold scores, or that are headed as an identifier or a
# population, and the column that pop names. The identifier is the column headed id, ind,
# individual or sample, else the first label; the population the column pop names, else the one
# headed pop, population or group, else the last label besides the identifier. Returns the scores,
# the populations, the identifiers (for automatic row names) and a notice saying which columns were
# read how (none without labels).
etiquettes_cadre <- function(x, pop) {
  titres <- names(x)
  nommee <- NULL
  if (is.character(pop) && length(pop) == 1 && !is.na(pop) && nrow(x) != 1) {
    nommee <- which(titres == pop)
    if (length(nommee) == 0)
      erreur_raremark(sprintf("pop = \"%s\" names no column of the data frame (its columns: %s)", pop, citer(titres)),
                      call = NULL, genre = "argument")
    if (length(nommee) > 1)
      erreur_raremark(sprintf("pop = \"%s\" names %d columns of the data frame (columns %s): rename them so that one holds the populations",
                              pop, length(nommee), paste(nommee, collapse = ", ")), call = NULL, genre = "argument")
  }
  premier <- 0L
  while (premier < length(titres) && (identical(premier + 1L, nommee) || tolower(titres[premier + 1L]) %in% c(titres_identifiant, titres_population) ||
                                       !colonne_de_scores(x[[premier + 1L]])))
    premier <- premier + 1L
  labels <- c(seq_len(premier), if (!is.null(nommee) && nommee > premier) nommee)
  if (!length(labels)) return(list(scores = x, pop = pop, ids = NULL, notices = character(0)))
  identifiant <- labels[tolower(titres[labels]) %in% titres_identifiant & !labels %in% nommee][1]
  if (is.na(identifiant) && !identical(labels[1], nommee) && (length(labels) > 1 || !tolower(titres[labels[1]]) %in% titres_population))
    identifiant <- labels[1]
  colonne_pop <- if (is.null(nommee)) NA_integer_ else nommee
  if (is.na(colonne_pop) && is.null(pop)) {
    colonne_pop <- labels[tolower(titres[labels]) %in% titres_population][1]
    if (is.na(colonne_pop)) colonne_pop <- utils::tail(c(NA_integer_, setdiff(labels, identifiant)), 1)
  }
  if (!is.na(colonne_pop)) pop <- x[[colonne_pop]]
  ids <- if (!is.na(identifiant) && .row_names_info(x) < 0) as.character(x[[identifiant]])
  parties <- c(if (!is.na(colonne_pop)) sprintf("population column %d \"%s\"", colonne_pop, titres[colonne_pop]),
               if (!is.na(identifiant)) sprintf("identifier column %d \"%s\"", identifiant, titres[identifiant]))
  autres <- setdiff(labels, c(colonne_pop, identifiant))
  if (length(autres)) parties <- c(parties, paste("other labels in columns", paste(autres, collapse = ", ")))
  notice <- sprintf("Read the data frame's label columns: %s; the other %d columns are the loci",
                    paste(parties, collapse = ", "), length(titres) - length(labels))
  list(scores = x[-labels], pop = pop, ids = ids, notices = notice)
}

# The scores of a genind (presence/absence) or genlight, a matrix or a data frame, as a numeric or
# integer matrix with its population factor and locus names; a data frame's label columns, taken
# out, are told in a notice.
scores_de <- function(x, pop) {
  notices <- character(0)
  if (inherits(x, "genind")) {
    if (!identical(x@type, "PA"))
      erreur_raremark("The genind holds codominant data (type \"codom\"): Raremark rarefies presence/absence scores (type \"PA\")", call = NULL)
    if (is.null(pop)) pop <- x@pop
    x <- x@tab
  } else if (inherits(x, "genlight")) {
    if (!requireNamespace("adegenet", quietly = TRUE))
      erreur_raremark("A genlight needs the adegenet package to be read", call = NULL)
    if (is.null(pop)) pop <- adegenet::pop(x)
    x <- as.matrix(x)
  } else if (is.data.frame(x)) {
    e <- etiquettes_cadre(x, pop)
    x <- e$scores
    pop <- e$pop
    notices <- e$notices
    numeriques <- vapply(x, function(colonne) is.numeric(colonne) || is.logical(colonne), logical(1))
    if (!all(numeriques))
      erreur_raremark(sprintf("Column %d (\"%s\") of the data frame is not numeric: the scores must be 0, 1 or NA",
                              which(!numeriques)[1], names(x)[!numeriques][1]), call = NULL)
    x <- as.matrix(x)
    if (!is.null(e$ids)) rownames(x) <- e$ids
  }
  if (!is.matrix(x) || !(is.numeric(x) || is.logical(x)))
    erreur_raremark("x must be a path, a 0/1 matrix or data frame of scores, a genind or a genlight", call = NULL, genre = "argument")
  if (is.null(pop))
    erreur_raremark("pop is needed with scores: the population of each individual (row)", call = NULL, genre = "argument")
  if (is.logical(x)) storage.mode(x) <- "integer"
  noms <- colnames(x)
  if (is.null(noms)) noms <- as.character(seq_len(ncol(x)))
  list(scores = x, pop = pop, noms = enc2utf8(noms), ids = rownames(x), notices = notices)
}

taille_n <- function(n) {
  if (is.null(n)) return(0L)
  if (!is.numeric(n) || length(n) != 1 || is.na(n) || n < 1 || n != round(n) || n > .Machine$integer.max) {
    vu <- if (is.character(n)) citer(n)
    else paste0(paste(format(utils::head(n, 10), trim = TRUE), collapse = ", "), if (length(n) > 10) ", ...")
    vu <- if (length(n) == 0) "an empty vector" else if (length(n) > 1) paste0("c(", vu, ")") else vu
    erreur_raremark(sprintf("n must be one whole number of at least 1, not %s", vu), call = NULL, genre = "argument")
  }
  as.integer(n)
}

# The threads the engine may use, as raremark-cli --threads: NULL for one per core (0 to the engine).
fils_de <- function(threads) {
  if (is.null(threads)) return(0L)
  plus <- .plus_de_fils()
  if (!is.numeric(threads) || length(threads) != 1 || is.na(threads) || threads < 1 || threads > plus || threads != round(threads)) {
    vu <- if (is.character(threads)) citer(threads) else if (length(threads) == 0) "an empty vector"
    else paste(format(utils::head(threads, 10), trim = TRUE), collapse = ", ")
    if (length(threads) > 1) vu <- paste0("c(", vu, ")")
    erreur_raremark(sprintf("threads must be one whole number from 1 to %d (NULL for one per core), not %s", plus, vu),
                    call = NULL, genre = "argument")
  }
  as.integer(threads)
}

oui_non <- function(v, nom) {
  if (!is.logical(v) || length(v) != 1 || is.na(v))
    erreur_raremark(sprintf("%s must be TRUE or FALSE", nom), call = NULL, genre = "argument")
  v
}

# The engine's notices as R conditions of class "raremark_notice", shown as messages.
annoncer <- function(notices) {
  for (notice in notices)
    message(structure(class = c("raremark_notice", "message", "condition"),
                      list(message = paste0(notice, "\n"), call = NULL)))
}

# Text fields the engine leaves empty (a kept size's limiting population when none limits it) as NA;
# the per-locus columns named by population, as the table names them.
presenter <- function(brut) {
  for (t in c("table", "curve", "loci", "kept"))
    for (k in which(vapply(brut[[t]], is.character, logical(1))))
      brut[[t]][[k]][!nzchar(brut[[t]][[k]])] <- NA_character_
  if (ncol(brut$loci) > 2)
    names(brut$loci)[-(1:2)] <- brut$table$population_name
  brut
}

#' Rarefied band richness, polymorphism and private bands
#'
#' Rarefies dominant-marker data to a common sample size n with Raremark's engine.
#'
#' @param x a path to a data file in any format Raremark reads (counts file, delimited 0/1 matrix,
#'   GenAlEx), a 0/1 matrix or data frame of scores (one row per individual, one column per locus,
#'   double, integer or logical, \code{NA} missing, row names the individuals' identifiers), a
#'   \code{genind} of presence/absence data or a \code{genlight}.
#' @param pop the population of each individual, a factor or vector (for a genind or genlight,
#'   by default its own \code{pop}); a named one is matched by name with the scores' row names.
#'   For a data frame, \code{pop} may name its population column (\code{pop = "pop"}); its
#'   leading columns that are not scores (or are headed id, ind, individual, sample, pop,
#'   population or group) are labels, read as a matrix file's: the first (or the one headed id,
#'   ind, individual or sample) the identifier, the one headed pop, population or group (else the
#'   last other label) the population; a notice says which.
#'   Populations are numbered by factor level, otherwise in order of first appearance; a missing
#'   one (\code{NA}) or an empty name is refused, naming its rows.
#'   With a data file, optionally the path of a population table (columns id and pop), which a
#'   DArT report or a matrix without a population column needs.
#' @param n the rarefaction size: by default the smallest population (a counts file gives its own
#'   n).
#' @param curves compute the rarefaction curves (\code{curve}, which \code{plot} draws) as well; by
#'   default only the table at n, the loci and the kept table are computed, the same figures to the
#'   last bit, in a fraction of the time.
#' @param threads the threads the engine may use, a whole number from 1 to 8 (its most), as
#'   \code{raremark-cli --threads}; \code{NULL} for one per core. The figures are the same for any
#'   number.
#' @return An object of class \code{raremark}: a list of data frames \code{table}, \code{curve}
#'   (no row unless \code{curves = TRUE}), \code{loci} and \code{kept} with the columns of the CLI's
#'   CSV tables, \code{notices} (also the attribute \code{"notices"}, and shown as messages),
#'   \code{n} and \code{curves}.
#' @export
rarefy_bands <- function(x, pop = NULL, n = NULL, curves = FALSE, threads = NULL) {
  taille <- taille_n(n)
  courbes <- oui_non(curves, "curves")
  fils <- fils_de(threads)
  brut <- if (is.character(x) && length(x) == 1 && !is.matrix(x)) {
    # With a data file, pop is the path of a population table (columns id and pop), which a DArT
    # report or a matrix without a population column needs.
    if (is.na(x))
      erreur_raremark("x is NA, not the path of a data file", genre = "argument")
    if (!is.null(pop) && !(is.character(pop) && length(pop) == 1))
      erreur_raremark("pop for a data file is the path of a population table (columns id and pop)", genre = "argument")
    if (!is.null(pop) && is.na(pop))
      erreur_raremark("pop is NA, not the path of a population table", genre = "argument")
    verifier_chemin(path.expand(x), "data file")
    if (!is.null(pop)) verifier_chemin(path.expand(pop), "population table")
    .rarefier_fichier(enc2utf8(path.expand(x)), taille, if (is.null(pop)) "" else enc2utf8(path.expand(pop)), courbes, fils)
  } else {
    s <- scores_de(x, pop)
    a <- aligner_pop(s$pop, s$ids)
    p <- codes_populations(a$pop, nrow(s$scores), s$ids)
    .rarefier_scores(s$scores, p$codes, p$noms, s$noms, taille, "the matrix in memory", c(s$notices, a$notices), courbes, fils)
  }
  if (!is.null(brut$erreur))
    erreur_raremark(brut$erreur)
  annoncer(brut$notices)
  brut$curves <- courbes
  structure(presenter(brut), class = "raremark", notices = brut$notices)
}

#' Append the report to a file
#'
#' Appends Raremark's fixed-layout report to a file (created when missing), exactly as
#' \code{raremark-cli INPUT OUTPUT} does: the same bytes, written whole or not at all.
#'
#' @param x a result of \code{\link{rarefy_bands}}, or anything it takes.
#' @param file the report file (one path, not \code{NA}).
#' @param n the rarefaction size when x is data (as in \code{rarefy_bands}).
#' @param pop the populations when x is a matrix of scores.
#' @param threads the threads the engine may use (as in \code{rarefy_bands}): the same bytes for any number.
#' @return \code{file}, invisibly.
#' @export
write_report <- function(x, file, n = NULL, pop = NULL, threads = NULL) {
  if (!is.character(file) || length(file) != 1)
    erreur_raremark("file must be one path", genre = "argument")
  if (is.na(file))
    erreur_raremark("file is NA, not the path of a report file", genre = "argument")
  fils <- fils_de(threads)
  if (!inherits(x, "raremark"))
    x <- suppressMessages(rarefy_bands(x, pop = pop, n = n, threads = threads))
  else if (!is.null(n) && !identical(taille_n(n), x$n))
    erreur_raremark(sprintf("n = %s differs from the result's n = %d: call rarefy_bands() at that size", format(n), x$n),
                    genre = "argument")
  echec <- .ecrire_rapport(x$donnees, enc2utf8(path.expand(file)), fils)
  if (nzchar(echec))
    erreur_raremark(echec, genre = "file", path = file)
  invisible(file)
}

#' @export
print.raremark <- function(x, ...) {
  cat(sprintf("Raremark rarefaction: %d populations, %d loci, n = %d\n", nrow(x$table), nrow(x$loci), x$n))
  if (length(x$notices)) cat(x$notices, sep = "\n")
  print(x$table[, c("population_name", "sample_size", "pb", "pb_se", "plp5", "plp1", "private")], row.names = FALSE)
  invisible(x)
}

#' @export
summary.raremark <- function(object, ...) {
  structure(list(n = object$n, populations = nrow(object$table), loci = nrow(object$loci),
                 notices = object$notices, table = object$table,
                 pb = summary(object$table$pb), private = summary(object$table$private)),
            class = "summary.raremark")
}

#' @export
print.summary.raremark <- function(x, ...) {
  cat(sprintf("Raremark rarefaction to n = %d of %d populations over %d loci\n", x$n, x$populations, x$loci))
  if (length(x$notices)) cat(x$notices, sep = "\n")
  cat("Pb[n] across populations:\n")
  print(x$pb)
  cat("Private bands at n across populations:\n")
  print(x$private)
  invisible(x)
}

#' @export
plot.raremark <- function(x, which = c("pb", "plp5", "plp1", "private"), main = NULL, xlab = "Sample size g", ylab = NULL,
                          col = NULL, lty = NULL, legend = TRUE, ...) {
  which <- match.arg(which)
  sans_courbes(x)
  courbe <- x$curve
  titres <- c(pb = "Band richness Pb", plp5 = "PLP 5 %", plp1 = "PLP 1 %", private = "Private bands")
  pops <- unique(courbe$population)
  noms <- courbe$population_name[match(pops, courbe$population)]
  # Eight colours told apart in colour and in grey (Okabe and Ito), then the line type changes:
  # 15 or more populations stay distinguishable.
  if (is.null(col)) col <- grDevices::palette.colors(8, "Okabe-Ito")[(seq_along(pops) - 1) %% 8 + 1]
  if (is.null(lty)) lty <- (seq_along(pops) - 1) %/% 8 + 1
  col <- rep_len(col, length(pops))
  lty <- rep_len(lty, length(pops))
  garde <- !is.na(courbe[[which]])
  if (!any(garde)) erreur_raremark(paste("No point to draw for", which), genre = "argument")
  bande <- which == "pb" && any(!is.na(courbe$pb_se[garde]))
  bas <- courbe[[which]] - if (bande) ifelse(is.na(courbe$pb_se), 0, courbe$pb_se) else 0
  haut <- courbe[[which]] + if (bande) ifelse(is.na(courbe$pb_se), 0, courbe$pb_se) else 0
  xlim <- range(courbe$g[garde])
  ylim <- range(bas[garde], haut[garde])
  graphics::plot.new()
  graphics::plot.window(xlim, ylim, ...)
  # The legend beside the curves' right end, in room added to the x axis, so that it covers none.
  if (isTRUE(legend)) {
    part <- min(0.6, graphics::legend("topright", legend = noms, lwd = 2, bty = "n", plot = FALSE)$rect$w /
                       diff(graphics::par("usr")[1:2]))
    xlim[2] <- xlim[2] + diff(xlim) * part / (1 - part)
    graphics::plot.window(xlim, ylim, ...)
  }
  graphics::box(...)
  # g is a number of individuals: whole-number ticks only.
  marques <- pretty(range(courbe$g[garde]))
  graphics::axis(1, at = unique(marques[marques == round(marques) & marques >= 1 & marques <= max(courbe$g[garde])]))
  graphics::axis(2)
  graphics::title(main = if (is.null(main)) titres[[which]] else main, xlab = xlab,
                  ylab = if (is.null(ylab)) titres[[which]] else ylab, ...)
  for (k in seq_along(pops)) {
    pc <- courbe$population == pops[k] & garde
    if (bande)
      graphics::polygon(c(courbe$g[pc], rev(courbe$g[pc])), c(bas[pc], rev(haut[pc])), border = NA,
                        col = grDevices::adjustcolor(col[k], alpha.f = 0.25))
    graphics::lines(courbe$g[pc], courbe[[which]][pc], col = col[k], lty = lty[k], lwd = 2)
  }
  graphics::abline(v = x$n, lty = 2)
  if (isTRUE(legend))
    graphics::legend("topright", legend = noms, col = col, lty = lty, lwd = 2, bty = "n")
  invisible(x)
}

# A result made without its curves (curves = FALSE) has none to draw: said as such.
sans_courbes <- function(x) {
  if (identical(x$curves, FALSE))
    erreur_raremark("This result holds no curves to plot: ask rarefy_bands() for them with curves = TRUE",
                    call = NULL, genre = "argument")
}

#' @export
as.data.frame.raremark <- function(x, row.names = NULL, optional = FALSE, which = c("table", "curve", "loci", "kept"),
                                   long = FALSE, ...) {
  which <- match.arg(which)
  if (which != "loci" || !long) return(x[[which]])
  loci_long(x)
}

# The per-locus values one row per locus and population: locus, locus_name, population,
# population_name, pb (the expected number of band classes at n).
loci_long <- function(x) {
  valeurs <- as.matrix(x$loci[-(1:2)])
  L <- nrow(valeurs)
  data.frame(locus = rep(x$loci$locus, ncol(valeurs)), locus_name = rep(x$loci$locus_name, ncol(valeurs)),
             population = rep(x$table$population, each = L), population_name = rep(x$table$population_name, each = L),
             pb = as.vector(valeurs), stringsAsFactors = FALSE)
}

# Methods for generics of packages that raremark does not depend on, registered when those are
# loaded: tidy() (generics, and so broom) and autoplot() (ggplot2).

# One table of the result as a data frame, long for the loci (one row per locus and population), as
# broom's tidy() gives its tables.
tidy.raremark <- function(x, which = c("table", "curve", "loci", "kept"), ...) {
  which <- match.arg(which)
  if (which == "curve") sans_courbes(x)
  as.data.frame(x, which = which, long = TRUE)
}

# The rarefaction curves as a ggplot: one line per population (its name in the legend, in the
# table's order), for pb the band of one standard error on either side, a dashed line at n.
autoplot.raremark <- function(object, which = c("pb", "plp5", "plp1", "private"), se = TRUE, ...) {
  which <- match.arg(which)
  sans_courbes(object)
  titres <- c(pb = "Band richness Pb", plp5 = "PLP 5 %", plp1 = "PLP 1 %", private = "Private bands")
  courbe <- object$curve[!is.na(object$curve[[which]]), ]
  if (!nrow(courbe)) erreur_raremark(paste("No point to draw for", which), call = NULL, genre = "argument")
  donnees <- data.frame(g = courbe$g, y = courbe[[which]], se = if (which == "pb") courbe$pb_se else NA_real_,
                        population = factor(courbe$population_name, levels = unique(object$table$population_name)))
  p <- ggplot2::ggplot(donnees, ggplot2::aes(x = .data$g, y = .data$y, colour = .data$population, group = .data$population))
  if (which == "pb" && isTRUE(se) && any(!is.na(donnees$se)))
    p <- p + ggplot2::geom_ribbon(ggplot2::aes(ymin = .data$y - .data$se, ymax = .data$y + .data$se, fill = .data$population),
                                  alpha = 0.2, colour = NA, na.rm = TRUE)
  p + ggplot2::geom_line() + ggplot2::geom_vline(xintercept = object$n, linetype = 2) +
    ggplot2::labs(x = "Sample size g", y = titres[[which]], colour = "Population", fill = "Population")
}

# Registers method for the generic of package paquet now if that package is loaded, else when it is.
enregistrer_methode <- function(paquet, generique, methode) {
  enregistrer <- function(...) registerS3method(generique, "raremark", methode, envir = asNamespace(paquet))
  if (isNamespaceLoaded(paquet)) enregistrer()
  setHook(packageEvent(paquet, "onLoad"), enregistrer)
}

.onLoad <- function(libname, pkgname) {
  enregistrer_methode("generics", "tidy", tidy.raremark)
  enregistrer_methode("ggplot2", "autoplot", autoplot.raremark)
}

utils::globalVariables(".data")
