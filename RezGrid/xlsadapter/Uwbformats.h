// Cell format and font values as the workbook interface hands them out.
// Colour indexes are palette indexes, 1 = the first palette entry.
#pragma once

#include <string>

#include "SysSet.h"
#include "SysUtils.h"

enum TWbFontStyle { flsBold, flsItalic, flsStrikeOut, flsSuperscript, flsSubscript };
using TWbFontStyles = Set<TWbFontStyle, flsBold, flsSubscript>;  // bits 1, 2, 4, 8, 16

enum TWbUnderline { fu_None, fu_Single, fu_Double, fu_SingleAccounting, fu_DoubleAccounting };

struct TWbFont {
    std::string Name;
    Integer Size20 = 0;      // height in twentieths of a point
    Integer ColorIndex = 0;  // palette index (FONT colour code - 7)
    TWbFontStyles Style;
    TWbUnderline Underline = fu_None;
    Byte Family = 0;
    Byte CharSet = 0;
};

enum TWbBorderStyle {
    fbs_None,
    fbs_Thin,
    fbs_Medium,
    fbs_Dashed,
    fbs_Dotted,
    fbs_Thick,
    fbs_Double,
    fbs_Hair,
    fbs_Medium_dashed,
    fbs_Dash_dot,
    fbs_Medium_dash_dot,
    fbs_Dash_dot_dot,
    fbs_Medium_dash_dot_dot,
    fbs_Slanted_dash_dot
};

struct TWbOneBorder {
    TWbBorderStyle Style = fbs_None;
    Integer ColorIndex = 0;
};

struct TWbBorders {
    TWbOneBorder Left, Right, Top, Bottom, Diagonal;
};

enum TWbDiagonalBorder { fdb_None, fdb_DiagDown, fdb_DiagUp, fdb_Both };

using TWbPatternStyle = Byte;  // BIFF fill pattern + 1: 1 no fill, 2 solid, up to 19

struct TWbFillPattern {
    TWbPatternStyle Pattern = 1;
    Integer FgColorIndex = 0;
    Integer BgColorIndex = 0;
};

enum THWbAlignment { fha_general, fha_left, fha_center, fha_right, fha_fill, fha_justify };
enum TVWbAlignment { fva_top, fva_center, fva_bottom, fva_justify };

struct TWbFormat {
    TWbFont Font;
    TWbBorders Borders;
    TWbDiagonalBorder DiagonalStyle = fdb_None;
    std::string Format;  // the number-format text
    TWbFillPattern FillPattern;
    THWbAlignment HAlignment = fha_general;
    TVWbAlignment VAlignment = fva_top;
    bool Locked = false;
    bool Hidden = false;
    Integer Parent = 0;  // bits 4..15 of the XF's type word, unshifted
    bool WrapText = false;
    bool ShrinkToFit = false;
    Byte Rotation = 0;   // as stored
    Byte Indent = 0;     // 0..15
};
