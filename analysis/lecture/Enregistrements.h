#pragma once
// The records of a delimited text, read from a byte source as RFC 4180 says: cells separated by
// one separator byte, a quoted cell may hold the separator, a line end and a quote written twice;
// spaces around an unquoted cell are dropped (Unicode spaces too: a no-break space that a
// spreadsheet leaves after a score or a name). R's write.table escapes a quote inside a quoted
// cell as \" where RFC 4180 doubles it: a \" that does not end its cell is read as a quote. A
// byte-order mark at the start is skipped; lines end
// with LF or CR LF, or (for spreadsheets of old Macs) with a bare CR when the reader is told so.
//
// Each record is found by one scan that carries on where it stopped when the window had to be
// read further (a long quoted cell through a pipe is scanned once, not once per read), so reading
// is linear in the bytes.
//
// Messages name the file, the line (of the record's start) and the column (the cell's number in
// its record, from 1), followed by what the reading of a format found.

#include "Source.h"

#include <cstdint>
#include <string>
#include <string_view>

// Where a cell stands in the file: "line 5, column 12" (no column when 0), written only when a
// message or notice needs it.
struct Lieu {
    std::int64_t ligne;
    std::int64_t colonne = 0;
    std::string texte() const;
};

// The cells of the current record, read in turn.
struct Curseur {
    const char* p;
    const char* e;
    bool fini = false;
};

class LecteurEnregistrements {
public:
    // finLigne: '\n' (LF or CR LF) or '\r' (bare CR). Without guillemets a quote is a plain byte.
    LecteurEnregistrements(SourceOctets& source, char separateur, char finLigne, const char* format, bool guillemets = true);

    // The next record, its bytes [debut(), fin()) without its line end; false at the end.
    bool suivant();
    // The next record that holds something besides separators and blanks.
    bool suivantNonVide();
    const char* debut() const { return r_; }
    const char* fin() const { return e_; }
    Curseur curseur() const { return {r_, e_}; }

    // The next cell of c: false when the record has no more. A quoted cell is unquoted into a
    // buffer, so the view is valid until the next call.
    bool cellule(Curseur& c, std::int64_t colonne, std::string_view& valeur);
    // The number of cells of the current record.
    std::int64_t nombreDeCellules() const;

    char separateur() const { return sep_; }
    std::int64_t ligne() const { return ligne_; }
    const std::string& chemin() const { return source_.nom(); }
    const std::string& nom() const { return nom_; }
    const char* format() const { return format_; }
    // "line 5, column 12 of data.csv" (no column when 0).
    std::string ou(std::int64_t colonne) const;
    // Raises EDonneesRefusees: "Line 5, column 12 of data.csv (<format>): <quoi>", naming a byte 26
    // when the input ended at one in this record.
    [[noreturn]] void refuser(std::int64_t colonne, const std::string& quoi) const;

private:
    SourceOctets& source_;
    const std::string nom_;
    const char sep_;
    const char finLigne_;
    const char* const format_;
    const bool guillemets_;
    std::size_t pos_ = 0;            // the next byte of the window to read
    const char* r_ = nullptr;        // the current record, in the window
    const char* e_ = nullptr;
    std::int64_t ligne_ = 1;         // its line in the file
    std::int64_t ligneSuivante_ = 1;
    std::string tampon_;             // the last quoted cell, unquoted
};

// A cell that stands for a missing score: empty, NA (any case), ?, -, -9 or -1.
bool CodeManquant(std::string_view v);
inline constexpr const char* CodesManquants = "an empty cell, NA, ?, -, -9 or -1";
// A score or a missing-score code.
inline bool Score(std::string_view v) { return v == "0" || v == "1" || CodeManquant(v); }
// v without the Unicode spaces around it (no-break, thin, ideographic, ...; ASCII spaces are
// dropped around unquoted cells and kept inside quotes, as RFC 4180 says). Every name
// (identifier, population, locus) goes through it, so that "Écrins" and "Écrins" followed by a
// no-break space are one population.
std::string_view SansEspacesUnicode(std::string_view v);
// "\"text\"" as messages show a value.
std::string EntreGuillemets(std::string_view v);
