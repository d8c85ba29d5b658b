#pragma once
// The per-population figures that the comparisons take, as the CSV files name them.

enum class Figure { pb, plp5, plp1, prive };

inline const char* NomFigure(Figure f)
{
    switch (f) {
    case Figure::pb:
        return "pb";
    case Figure::plp5:
        return "plp5";
    case Figure::plp1:
        return "plp1";
    case Figure::prive:
        break;
    }
    return "private";
}
