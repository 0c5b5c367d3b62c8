// The functions that ask about a cell, the workbook or the machine rather than
// compute from values: CELL, INFO and GETPIVOTDATA.
#include <sys/utsname.h>

#include <cmath>
#include <string_view>

#include "CodePage.h"
#include "UExcelRecords.h"
#include "UWbMessages.h"
#include "UXlsSheet.h"
#include "UXlsWorkbookGlobals.h"
#include "Uxlsrowcolentries.h"
#include "Uxlsxf.h"
#include "XlsFormulaEval.h"
#include "XlsFormulaEval_Support.h"

namespace xlseval {

using namespace fn;

namespace {

constexpr Word SXVIEW = 0x00B0;  // the first record of a pivot table

// A number format's parts as CELL("format") reads them: each section's
// format characters (quoted text, escapes, fills and spacers left out, letters
// in lower case) and whether a colour is named in brackets.
struct TFormatSection {
    std::string Plain;
    bool Color = false;
    bool Currency = false;  // a [$...] currency bracket
};

bool IsColorName(const std::string& Bracket)
{
    const std::string b = WideUpperCase98(Bracket);
    for (const char* name : {"BLACK", "BLUE", "CYAN", "GREEN", "MAGENTA", "RED", "WHITE", "YELLOW"})
        if (b == name) return true;
    return b.rfind("COLOR", 0) == 0;
}

std::vector<TFormatSection> FormatSections(const std::string& Format)
{
    std::vector<TFormatSection> out(1);
    for (size_t i = 0; i < Format.size(); i++) {
        const char c = Format[i];
        if (c == '"') {
            const size_t end = Format.find('"', i + 1);
            i = end == std::string::npos ? Format.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            i++;
        } else if (c == '[') {
            const size_t end = Format.find(']', i + 1);
            const std::string inside = Format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            if (!inside.empty() && inside[0] == '$') out.back().Currency = true;
            else if (IsColorName(inside)) out.back().Color = true;
            else if (inside == "h" || inside == "hh" || inside == "H" || inside == "HH") out.back().Plain += "[h]";
            i = end == std::string::npos ? Format.size() : end;
        } else if (c == ';') {
            out.emplace_back();
        } else {
            out.back().Plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// The code of the date and time formats that have one.
const char* DateCode(const std::string& Plain)
{
    static const std::pair<const char*, const char*> codes[] = {
        {"m/d/yy", "D4"},      {"m/d/yy h:mm", "D4"}, {"mm/dd/yy", "D4"}, {"d-mmm-yy", "D1"},    {"dd-mmm-yy", "D1"},
        {"d-mmm", "D2"},       {"dd-mmm", "D2"},      {"mmm-yy", "D3"},   {"mm/dd", "D5"},       {"h:mm am/pm", "D7"},
        {"h:mm:ss am/pm", "D6"}, {"h:mm", "D9"},      {"h:mm:ss", "D8"},
    };
    for (const auto& [format, code] : codes)
        if (Plain == format) return code;
    return nullptr;
}

// Digit places after the decimal point.
std::string Decimals(const std::string& Plain)
{
    size_t n = 0;
    if (const size_t dot = Plain.find('.'); dot != std::string::npos)
        for (size_t i = dot + 1; i < Plain.size() && Plain.find_first_of("0#?", i) == i; i++) n++;
    return std::to_string(n);
}

bool Has(const std::string& S, std::string_view Any) { return S.find_first_of(Any) != std::string::npos; }

// CELL("format"): "G" for General, "F2" for 0.00, ",0" for #,##0, "C2" for
// currency, "P0" for percent, "S2" for scientific, "D1".."D9" for dates and
// times; "-" follows when negative numbers have a colour, "()" when positive
// ones stand in parentheses.
std::string FormatCode(const std::string& Format)
{
    const std::vector<TFormatSection> sections = FormatSections(Format);
    const TFormatSection& first = sections[0];
    const std::string& p = first.Plain;
    std::string code;
    const bool digits = Has(p, "0#?");
    if (p.empty() || p == "general" || (digits && p.find('/') != std::string::npos)) {
        code = "G";  // fractions show as General does
    } else if (const char* d = DateCode(p)) {
        code = d;
    } else if (Has(p, "ydhs") || (!digits && Has(p, "m"))) {
        code = "G";  // dates and times of other shapes have no code of their own
    } else if (Has(p, "%")) {
        code = "P" + Decimals(p);
    } else if (p.find("e+") != std::string::npos || p.find("e-") != std::string::npos) {
        code = "S" + Decimals(p);
    } else if (first.Currency || Has(p, "$") || p.find("¥") != std::string::npos || p.find("￥") != std::string::npos ||
               p.find("€") != std::string::npos || p.find("£") != std::string::npos) {
        code = "C" + Decimals(p);
    } else if (digits && Has(p, ",")) {
        code = "," + Decimals(p);
    } else if (digits) {
        code = "F" + Decimals(p);
    } else {
        code = "G";
    }
    if (sections.size() > 1 && sections[1].Color) code += "-";
    if (Has(p, "(")) code += "()";
    return code;
}

// The cell format (XF) of a cell: its own, else the row's or column's.
const TXFRecord* CellXF(const TCellList& Cells, Integer Row, Integer Col)
{
    TWorkbookGlobals* globals = Cells.Globals();
    if (!globals) return nullptr;
    TXlsCellValue value;
    bool formula = false;
    std::vector<TRTFRun> runs;
    Integer xf = -1;
    if (Row < Cells.Count()) {
        Cells.GetValueX2(Row, Col, value, formula, runs);
        xf = value.XF;
    }
    if (xf < 0) xf = Cells.DefaultXF(Row, Col);
    const TXFRecordList& list = globals->XF();
    return xf >= 0 && xf < list.Count() ? list.Items(xf) : nullptr;
}

TValue Cell(TEvaluator& E, const TContext& C, TCall& K)
{
    E.NoteVolatile();  // formats and widths change without a cell changing
    TValue out;
    bool ok = true;
    const std::string what = WideUpperCase98(K.Text(0, out, ok));
    if (!ok) return out;
    TArea at{C.Sheet, C.Sheet, C.Row, C.Col, C.Row, C.Col};
    if (K.Given(1)) {
        const TValue& ref = K.A[1];
        if (ref.Kind == TValue::Error) return ref;
        if (ref.Kind != TValue::Ref || ref.Areas.empty()) return Err(errValue);
        at = ref.Areas[0];
    }
    const Integer sheet = at.Sheet1, row = at.Row1, col = at.Col1;
    TCellList* cells = E.Cells(sheet);
    if (!cells) return Err(errRef);
    if (what == "ADDRESS") {
        std::string s = "$" + ColumnLetters(col + 1) + "$" + std::to_string(row + 1);
        if (sheet != C.Sheet && cells->Globals())
            s = SheetPrefix(Utf16ToUtf8(cells->Globals()->GetSheetName(sheet))) + s;
        return TValue::OfText(s);
    }
    if (what == "COL") return TValue::Of(col + 1);
    if (what == "ROW") return TValue::Of(row + 1);
    if (what == "CONTENTS") return E.CellValue(sheet, row, col);
    if (what == "TYPE") {
        const TValue v = E.CellValue(sheet, row, col);
        return TValue::OfText(IsBlank(v) ? "b" : v.Kind == TValue::Text ? "l" : "v");
    }
    if (what == "WIDTH") {
        auto* ws = dynamic_cast<TWorkSheet*>(E.Book().Sheets().Items(sheet));
        if (!ws) return Err(errValue);
        // Widths are kept in 1/256 of a character with the cell's margins (5
        // pixels of a 7-pixel digit); the width shown is without them.
        const double chars = ws->GetColWidth(col, true) / 256.0 - 5.0 / 7.0;
        return TValue::Of(std::max(0.0, std::trunc(chars)));
    }
    if (what == "FILENAME") {
        // Only the reader knows where the file went: it computes this again.
        E.NoteUncomputable();
        return TValue::OfText("");
    }
    if (what == "FORMAT" || what == "COLOR" || what == "PARENTHESES" || what == "PREFIX" || what == "PROTECT") {
        const TXFRecord* xf = CellXF(*cells, row, col);
        TWorkbookGlobals* globals = cells->Globals();
        const TWbFormat format = xf && globals ? xf->WbFormat(globals->Fonts(), globals->Formats()) : TWbFormat{};
        if (what == "PROTECT") return TValue::Of(xf ? (format.Locked ? 1 : 0) : 1);
        if (what == "PREFIX") {
            if (E.CellValue(sheet, row, col).Kind != TValue::Text) return TValue::OfText("");
            switch (format.HAlignment) {
            case fha_right: return TValue::OfText("\"");
            case fha_center: return TValue::OfText("^");
            case fha_fill: return TValue::OfText("\\");
            default: return TValue::OfText("'");
            }
        }
        const std::string code = FormatCode(format.Format);
        if (what == "FORMAT") return TValue::OfText(code);
        if (what == "COLOR") return TValue::Of(code.find('-') != std::string::npos ? 1 : 0);
        return TValue::Of(code.find("()") != std::string::npos ? 1 : 0);
    }
    return Err(errValue);
}

TValue Info(TCall& K)
{
    TValue out;
    bool ok = true;
    const std::string what = WideUpperCase98(K.Text(0, out, ok));
    if (!ok) return out;
    utsname machine{};
    const bool known = uname(&machine) == 0;
    if (what == "NUMFILE") return TValue::Of(1);
    if (what == "RECALC") return TValue::OfText("Automatic");
    if (what == "SYSTEM") return known ? TValue::OfText(machine.sysname) : Err(errNA);
    if (what == "OSVERSION")
        return known ? TValue::OfText(std::string(machine.sysname) + " version " + machine.release) : Err(errNA);
    // The version of the spreadsheet whose files and functions these are.
    if (what == "RELEASE") return TValue::OfText("8.0");
    // Where the program runs from and what memory it has are no business of a saved file.
    if (what == "DIRECTORY" || what == "ORIGIN" || what == "MEMAVAIL" || what == "MEMUSED" || what == "TOTMEM")
        return Err(errNA);
    return Err(errValue);
}

// A sheet that holds a pivot table.
bool HasPivotTable(TEvaluator& E, Integer Sheet)
{
    if (Sheet < 0 || Sheet >= E.SheetCount()) return false;
    auto* ws = dynamic_cast<TWorkSheet*>(E.Book().Sheets().Items(Sheet));
    if (!ws) return false;
    for (TBaseRecordList* list : {&ws->SheetRecords1(), &ws->SheetRecords2()})
        for (Integer i = 0; i < list->Count(); i++)
            if (list->Items(i)->Id == SXVIEW) return true;
    return false;
}

}  // namespace

TValue CallInfoFunction(TEvaluator& E, const TContext& C, Integer FuncId, std::vector<TValue>& Args, bool& Known)
{
    TCall k{E, C, Args};
    Known = true;
    switch (FuncId) {
    case 125: return Cell(E, C, k);
    case 244: return Info(k);
    case 358:  // GETPIVOTDATA
        // A pivot table's values live in its cache, which the engine does not
        // read: with one on the sheet, the reader computes the formula.
        if (Args.size() > 1 && Args[1].Kind == TValue::Ref && !Args[1].Areas.empty() &&
            HasPivotTable(E, Args[1].Areas[0].Sheet1))
            E.NoteUncomputable();
        return Err(errRef);
    default: Known = false; return Err(errName);
    }
}

}  // namespace xlseval
