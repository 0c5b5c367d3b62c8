// A range of the server: values in and out, addresses and merging.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "UWbNumberFormat.h"
#include "UXlsSheet.h"
#include "Uxlscellrecords.h"
#include "XlsAutomation.h"
#include "XlsAutomation_Internal.h"
#include "XlsFormulaEval.h"

namespace xlsauto {

namespace {

// The engine's evaluator: the workbook's own, which keeps what it computed
// until a put changes what a formula reads.
Variant EngineValue(TXLSFile& File, int Row, int Col, const Variant& Cached)
{
    // Without a workbook behind the file there is nothing to compute from, so the stored result
    // stands.
    if (!File.GetTWorkbook()) return Cached;
    // The evaluator counts sheets, rows and columns from 0, the callers from 1. The sheet is the
    // file's active one, so it must be selected beforehand.
    return File.Evaluator().CellVariant(File.GetActiveSheet() - 1, Row - 1, Col - 1);
}

// Returned by reference so that SetXlsFormulaEvaluator can replace it. The static lives inside the
// function and is thus set up on first use, whatever the order in which units initialise.
TXlsFormulaEvaluator& Evaluator()
{
    static TXlsFormulaEvaluator evaluator = EngineValue;
    return evaluator;
}

// Reads cells of the current sheet, remembering which formats show dates.
class TCellReader {
public:
    // The sheet is looked up once, here. It must stay the active sheet while the reader is used,
    // since the evaluator asks the file for the active sheet again.
    TCellReader(const TXLSFile& File, bool Dates) : FFile(File), FDates(Dates)
    {
        TWorkbook* book = File.GetTWorkbook();
        FSheet = dynamic_cast<TWorkSheet*>(book->Sheets().Items(File.GetActiveSheet() - 1));
    }

    Variant Read(int Row, int Col)
    {
        // The active sheet is no worksheet, so every cell reads as empty.
        if (!FSheet) return Variant();
        // A row is either packed or held as records. In a packed row a cell that is not found is
        // empty; the records are not searched for it.
        if (const TPackedCells& packed = FSheet->Cells().CellList().Packed(); packed.IsPacked(Row - 1)) {
            const TPackedCell* p = packed.Find(Row - 1, Col - 1);
            if (!p) return Variant();
            // Errors leave the server as 2000 plus the stored code: 7 becomes 2007.
            if (p->IsError()) return VarAsError(2000 + p->BoolErrValue());
            return Dated(packed.Value(*p), p->XF);
        }
        const TCellRecord* cell = FSheet->Cells().CellList().FindCell(Row - 1, Col - 1);
        if (!cell) return Variant();
        const TRecordData& d = cell->Data;
        // The record serves booleans and errors alike: a byte 7 other than zero marks an error,
        // whose code is in byte 6. Booleans go on to GetValue below.
        if (cell->Id == xlr::BOOLERR && d.size() >= 8 && d[7] != 0) return VarAsError(2000 + d[6]);
        if (cell->Id == xlr::FORMULA) return Formula(Row, Col, d);
        return Dated(cell->GetValue(), cell->GetXF());
    }

private:
    Variant Dated(Variant V, Integer XF)
    {
        // Only floating-point values can turn into dates; text and booleans pass through whatever
        // their format. FDates is tested first, so reads without dates never look up a format.
        if (FDates && VarType(V) == varDouble && ShowsDate(XF)) return VarFromDateTime(V.AsDouble());
        return V;
    }

    Variant Formula(int Row, int Col, const TRecordData& d)
    {
        Variant cached;
        // Bytes 6 to 13 hold the formula's stored result. Two 0xFF bytes at its end mean it is no
        // number, the 2 at its start means an error, and byte 8 is the code. The size test must
        // come first.
        if (d.size() >= 14 && d[12] == 0xFF && d[13] == 0xFF && d[6] == 2)
            cached = VarAsError(2000 + d[8]);
        else
            cached = FFile.GetCellValue(Row, Col);
        // The one place where formulas get their computed value.
        if (Evaluator()) return Evaluator()(const_cast<TXLSFile&>(FFile), Row, Col, cached);
        return cached;
    }

    bool ShowsDate(int XF)
    {
        // Many cells share few formats, so each format's text is examined once per reader. The map
        // dies with the reader, so a format changed between two reads is seen.
        auto it = FDateXF.find(XF);
        if (it != FDateXF.end()) return it->second;
        bool hasDate = false, hasTime = false;
        HasXlsDateTime(FFile.GetFormatList(XF).Format, hasDate, hasTime);
        // A date part or a time part is enough: a cell showing only hours counts as a date as
        // well.
        return FDateXF[XF] = hasDate || hasTime;
    }

    const TXLSFile& FFile;
    bool FDates;
    TWorkSheet* FSheet = nullptr;
    std::map<int, bool> FDateXF;
};

// Text that reads as a plain decimal number: sign, digits, point, exponent;
// no blanks, separators, currency or percent signs.
bool PlainNumber(const std::string& Text, double& Value)
{
    if (Text.empty()) return false;
    const char* first = Text.data();
    const char* last = first + Text.size();
    // from_chars accepts no leading plus, so it is stepped over here; the next test then refuses
    // "+-5".
    const bool plus = *first == '+';
    if (plus) first++;
    // Also keeps words such as "nan" and "inf" from from_chars, which would read them as numbers.
    // "-inf" gets past this and is stopped by isfinite.
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.' || (*first == '-' && !plus)))
        return false;
    auto [end, ec] = std::from_chars(first, last, Value, std::chars_format::general);
    // The whole text must be used up: "12 kg" stops after 12 and stays text, and "1e400" fails as
    // out of range. Value may be set even when the answer is false, so use it only on true.
    return ec == std::errc() && end == last && std::isfinite(Value);
}

}  // namespace

// Makes a reader for a single cell of the file's current sheet. Reading a block this way would
// examine the formats anew for each cell, which is why GetValue keeps one reader.
Variant ReadCell(const TXLSFile& File, int Row, int Col, bool Dates)
{
    TCellReader reader(File, Dates);
    return reader.Read(Row, Col);
}

void WriteCell(TXLSFile& File, int Row, int Col, const Variant& Value)
{
    switch (VarType(Value) & varTypeMask) {
    case varEmpty:
    case varNull:
        File.SetCellValue(Row, Col, Variant());
        return;
    case varOleStr:
    case varString: {
        const std::string text = VarToStr(Value);
        double number = 0;
        // "=A1+1" is tested first and becomes a formula, "007" becomes the number 7, "12 kg" stays
        // text and empty text clears the value.
        if (!text.empty() && text[0] == '=')
            File.SetCellFormula(Row, Col, text);
        else if (PlainNumber(text, number))
            File.SetCellValue(Row, Col, number);
        else
            File.SetCellValue(Row, Col, text.empty() ? Variant() : Variant(text));
        return;
    }
    // Needs its own case, as the default would store a boolean as a number.
    case varBoolean:
        File.SetCellValue(Row, Col, Value.AsBoolean());
        return;
    case varError:
        File.SetCellValue(Row, Col, Value);
        return;
    case varDispatch:
    case varUnknown:
        Refuse("An object is no cell value", DISP_E_TYPEMISMATCH);
    default:
        if (VarIsArray(Value)) Refuse("An array is no cell value", DISP_E_TYPEMISMATCH);
        // Whatever numeric type arrives is stored as a double. A date goes in as its serial
        // number, and the cell's format is not touched.
        File.SetCellValue(Row, Col, Value.AsDouble());
    }
}

Variant TRange::GetValue(bool Dates) const
{
    const TXLSFile& file = Sheet->Select();
    TCellReader reader(file, Dates);
    // A single cell gives its bare value, not an array of one element.
    if (R.Left == R.Right && R.Top == R.Bottom) return reader.Read(R.Top, R.Left);
    const int rows = R.Bottom - R.Top + 1, cols = R.Right - R.Left + 1;
    // Both dimensions count from 1 whatever the range's place: for B2:D4, cell C3 is element (2,
    // 2).
    Variant result = VarArrayCreate({1, rows, 1, cols}, varVariant);
    // Rows past the last one in the sheet stay empty without being read.
    const int lastRow = std::min(R.Bottom, file.MaxRow());
    for (int r = R.Top; r <= lastRow; r++)
        for (int c = R.Left; c <= R.Right; c++) {
            Variant v = reader.Read(r, c);
            // Elements of a new variant array are empty already, so empty cells need no put.
            if (!VarIsEmpty(v)) result.PutElement(v, r - R.Top + 1, c - R.Left + 1);
        }
    return result;
}

void TRange::SetValue(const Variant& Value)
{
    TXLSFile& file = Sheet->Select();
    // A single value goes into every cell unchanged; formula text is not shifted from cell to
    // cell.
    if (!VarIsArray(Value)) {
        for (int r = R.Top; r <= R.Bottom; r++)
            for (int c = R.Left; c <= R.Right; c++) WriteCell(file, r, c, Value);
        return;
    }
    // An array fills the range from its first element; what lies outside
    // either of them is left alone.
    const int dims = VarArrayDimCount(Value);
    if (dims > 2) Refuse("A range takes arrays of one or two dimensions", DISP_E_TYPEMISMATCH);
    // A one-dimensional array counts as one row, so it fills only the first row of the range.
    const int rowLow = dims == 2 ? VarArrayLowBound(Value, 1) : 0;
    const int rowHigh = dims == 2 ? VarArrayHighBound(Value, 1) : 0;
    const int colDim = dims == 2 ? 2 : 1;
    const int colLow = VarArrayLowBound(Value, colDim), colHigh = VarArrayHighBound(Value, colDim);
    // Stops at whichever ends first: a 2 by 2 array put into B2:D4 fills B2:C3, and into a single
    // cell only its first element goes.
    for (int i = 0; i <= rowHigh - rowLow && R.Top + i <= R.Bottom; i++)
        for (int j = 0; j <= colHigh - colLow && R.Left + j <= R.Right; j++) {
            // Indexes start at the array's own lower bounds, so arrays counted from 0 and from 1
            // both work.
            const Variant v = dims == 2 ? Value.GetElement(rowLow + i, colLow + j) : Value.GetElement(colLow + j);
            WriteCell(file, R.Top + i, R.Left + j, v);
        }
}

namespace {

bool Overlaps(const TXlsCellRange& A, const TXlsCellRange& B)
{
    // Bounds are inclusive: A1:B2 and B2:C3 overlap in B2, while A1:B2 and C1:D2 merely touch and
    // do not.
    return A.Left <= B.Right && B.Left <= A.Right && A.Top <= B.Bottom && B.Top <= A.Bottom;
}

// The merged areas of the current sheet that overlap Area.
std::vector<TXlsCellRange> MergesOver(const TXLSFile& File, const TXlsCellRange& Area)
{
    // Returns copies, so the caller may unmerge areas while walking the result.
    std::vector<TXlsCellRange> result;
    for (int i = 0; i < File.CellMergedListCount(); i++) {
        const TXlsCellRange m = File.GetCellMergedList(i);
        if (Overlaps(m, Area)) result.push_back(m);
    }
    return result;
}

}  // namespace

void TRange::SetMerged(bool Merge)
{
    TXLSFile& file = Sheet->Select();
    TXlsCellRange box = R;
    // Merging over merged areas merges the box around all of them.
    for (bool grew = true; grew;) {
        // A grown box can reach further areas. From A1:B2, a merged B2:C3 grows it to A1:C3, which
        // now meets a merged C1:D1 and becomes A1:D3. Only real growth asks for another pass;
        // areas already inside are found each time and would keep the loop going forever.
        grew = false;
        for (const TXlsCellRange& m : MergesOver(file, box)) {
            const TXlsCellRange b{std::min(box.Left, m.Left), std::min(box.Top, m.Top), std::max(box.Right, m.Right),
                                  std::max(box.Bottom, m.Bottom)};
            if (b.Left != box.Left || b.Top != box.Top || b.Right != box.Right || b.Bottom != box.Bottom) {
                box = b;
                grew = true;
            }
        }
    }
    // Old areas are dissolved before the new one is made. Unmerging uses the range itself, not the
    // grown box, but an area it touches is dissolved whole.
    for (const TXlsCellRange& m : MergesOver(file, Merge ? box : R)) file.UnMergeCells(m.Top, m.Left, m.Bottom, m.Right);
    // A box of one cell is left unmerged.
    if (Merge && (box.Left != box.Right || box.Top != box.Bottom)) file.MergeCells(box.Top, box.Left, box.Bottom, box.Right);
}

bool TRange::Merged() const
{
    const TXLSFile& file = Sheet->Select();
    // One merged area has to cover the whole range: with B2:C3 merged, B2 alone answers true and
    // B2:D4 false.
    for (const TXlsCellRange& m : MergesOver(file, R))
        if (m.Left <= R.Left && m.Top <= R.Top && m.Right >= R.Right && m.Bottom >= R.Bottom) return true;
    return false;
}

Variant TRange::Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value)
{
    // Done for every member, so even an address is refused once the workbook is closed or the
    // sheet is gone.
    Sheet->Select();
    if (Member == "value" || Member == "value2") {
        if (Kind != ikPut) return GetValue(Member == "value");
        SetValue(Value);
        return Variant();
    }
    if (Member == "mergecells") {
        if (Kind != ikPut) return Merged();
        SetMerged(Value.AsBoolean());
        return Variant();
    }
    if (Member == "horizontalalignment") {
        // In the order of the automation numbers, so number n is entry n - 1: -4108 becomes 3
        // below and picks fha_center.
        static const THWbAlignment codes[] = {fha_general, fha_left, fha_center, fha_right, fha_fill, fha_justify};
        if (Kind != ikPut) {
            const THWbAlignment a = FirstFormat().HAlignment;
            for (int i = 0; i < 6; i++)
                if (codes[i] == a) return i + 1;
            // Alignments without a number here read as general.
            return 1;
        }
        // 1 general, 2 left, 3 centre, 4 right, 5 fill, 6 justify, or the
        // named constants of the same alignments.
        int code = IntArg(Value, "HorizontalAlignment");
        if (code == -4131) code = 2;
        else if (code == -4108) code = 3;
        else if (code == -4152) code = 4;
        else if (code == -4130) code = 6;
        if (code < 1 || code > 6) Refuse("Unknown horizontal alignment: " + std::to_string(code));
        ChangeFormats(R, [&](TWbFormat& f) { f.HAlignment = codes[code - 1]; });
        return Variant();
    }
    if (Member == "numberformatlocal" || Member == "numberformat") {
        if (Kind != ikPut) {
            const std::string f = FirstFormat().Format;
            return f.empty() ? std::string("General") : f;
        }
        std::string format = VarToStr(Value);
        // The general format is stored as empty text, which the read above turns back into
        // "General". Both member names take and give the same text.
        if (SameText(format, "General") || format == "G/標準") format.clear();
        ChangeFormats(R, [&](TWbFormat& f) { f.Format = format; });
        return Variant();
    }
    if (Member == "shrinktofit") {
        if (Kind != ikPut) return FirstFormat().ShrinkToFit;
        const bool shrink = Value.AsBoolean();
        ChangeFormats(R, [&](TWbFormat& f) { f.ShrinkToFit = shrink; });
        return Variant();
    }
    // The members below can be read or called but not put.
    if (Kind == ikPut) UnknownMember(Member);
    if (Member == "select" || Member == "activate") {
        // The range's sheet becomes the active one, its first cell the active cell.
        std::shared_ptr<TBook> book = Sheet->Book;
        book->ActiveId = Sheet->Id;
        book->App->Active = book;
        // Row first, then column. Only the first cell is remembered, not the extent of the
        // selection.
        book->ActiveCells[Sheet->Id.get()] = {R.Top, R.Left};
        return Variant();
    }
    if (Member == "address") return AbsoluteAddress(R);
    if (Member == "row") return R.Top;
    if (Member == "column") return R.Left;
    if (Member == "count") return (R.Right - R.Left + 1) * (R.Bottom - R.Top + 1);
    if (Member == "font") return Variant(NewFont(shared_from_this()));
    if (Member == "interior") return Variant(NewInterior(shared_from_this()));
    if (Member == "borders") {
        // With an index the call leads straight to one edge, without it to the collection.
        if (Args.Has(0, "Index")) return Variant(NewBorder(shared_from_this(), IntArg(Args.Get(0, "Index"), "Index")));
        return Variant(NewBorders(shared_from_this()));
    }
    if (Member == "cells") {
        // Counted from the range's first cell, not the sheet's, and not confined to the range: in
        // B2:C3, row 5 and column 1 give B6. Only the sheet's own limits are enforced.
        const int row = R.Top + IntArg(Args.Get(0, "RowIndex"), "RowIndex") - 1;
        const int col = R.Left + IntArg(Args.Get(1, "ColumnIndex"), "ColumnIndex") - 1;
        if (row < 1 || row > 65536 || col < 1 || col > 256) Refuse("Cell out of the sheet");
        return Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TRange>(Sheet, TXlsCellRange{col, row, col, row})));
    }
    UnknownMember(Member);
}

}  // namespace xlsauto

void SetXlsFormulaEvaluator(TXlsFormulaEvaluator Evaluator)
{
    // An empty evaluator brings back the engine's own. The setting is shared by all workbooks and
    // applies from the next formula read.
    xlsauto::Evaluator() = Evaluator ? std::move(Evaluator) : xlsauto::EngineValue;
}
