// The workbook interface's value types and the engine's shared text, number,
// date and range routines. Its message ids live in XlsMessages' TXlsMessageId.
#pragma once

#include <cstdint>
#include <string>

#include "SysUtils.h"
#include "XlsMessages.h"

// Fixed words of the interface.
inline constexpr const char* TxtTrue = "TRUE";
inline constexpr const char* TxtFalse = "FALSE";
inline constexpr const char* XlsEngineVersion = "2.6.26";

// ---- Value types of the workbook interface ------------------------------------
// Rows and columns are 1-based here unless a type says otherwise.

struct TXlsCellRange {
    Integer Left = 0;    // first column
    Integer Top = 0;     // first row
    Integer Right = 0;   // last column
    Integer Bottom = 0;  // last row
};

struct TXlsNamedRange {
    std::string Name;
    std::string RangeFormula;
    Integer OptionFlags = 0;  // low 16 bits become the NAME record's option word
    Integer NameSheet = 0;    // 1-based; 0 or less: workbook-wide
};

// A picture's placement: offsets are fractions of the cell, 0..1024 across a
// column and 0..255 down a row.
struct TImageProperties {
    Integer Col1 = 0;
    Integer dx1 = 0;
    Integer Row1 = 0;
    Integer dy1 = 0;
    Integer Col2 = 0;
    Integer dx2 = 0;
    Integer Row2 = 0;
    Integer dy2 = 0;
    std::string FileName;  // not read by the engine's own operations
};

// Layout of the drawing layer's client anchor.
struct TClientAnchor {
    Word Flag = 0;
    Word Col1 = 0;
    Word Dx1 = 0;
    Word Row1 = 0;
    Word Dy1 = 0;
    Word Col2 = 0;
    Word Dx2 = 0;
    Word Row2 = 0;
    Word Dy2 = 0;
};

// One rich-text run: the first character it formats and its font.
struct TRTFRun {
    Word FirstChar = 0;
    Word FontIndex = 0;
};

enum TWbAnchorType { at_MoveAndResize, at_MoveAndDontResize, at_DontMoveAndDontResize };
enum TXlsImgTypes { xli_Emf, xli_Wmf, xli_Jpeg, xli_Png, xli_Bmp };
enum TXlsSheetVisible { sv_Visible, sv_Hidden, sv_VeryHidden };
enum THyperLinkType { hl_URL, hl_LocalFile, hl_UNC, hl_CurrentWorkbook };

struct THyperLink {
    THyperLinkType LinkType = hl_URL;
    std::string Description;
    std::string Frame;
    std::string Location;
    std::string Target;
    std::string ScreenTip;
};
