/*
 * Holds a sheet's cells and rows and carries out reading, editing, moving, copying and saving on
 * them. TCells pairs a cell list indexed by row with a list of row records, and the cell list
 * points to that same row list, so an edit of a cell can keep its row's bounds in step. A row's
 * cells may lie packed or as record objects; readers use the packed form where they can, while
 * asking for the row's list turns it into records. Operations that move rows or columns make
 * records of everything first. A full save or size count adds missing row records before it works
 * out the used range.
 */
#include "Uxlsrowcolentries.h"

#include <algorithm>
#include <cmath>

#include "CodePage.h"
#include "UXlsFormula.h"
#include "UXlsRangeRecords.h"

// ---- TBaseRowColList -----------------------------------------------------------------

TCellRecordList* TBaseRowColList::Items(Integer Row) const
{
    // Asking is what unpacks: the list is made from the packed cells on the first request and kept
    // in FRows, so even a const reader that comes through here changes how the row is stored. Null
    // means a row out of range or one without a list.
    if (Row < 0 || Row >= Count()) return nullptr;
    if (!FRows[Row] && FPacked.IsPacked(Row)) FRows[Row] = FPacked.MakeRecords(Row);
    return FRows[Row].get();
}

// Unlike Items this does not answer null: it grows FRows to reach Row and starts an empty list if
// there is none. Row is checked first, so a bad number raises before anything grows.
TCellRecordList& TBaseRowColList::RowList(Integer Row)
{
    CheckRowCol(Row, 0);
    if (Row >= Count()) FRows.resize(Row + 1);
    if (!FRows[Row] && FPacked.IsPacked(Row)) FRows[Row] = FPacked.MakeRecords(Row);
    if (!FRows[Row]) {
        FRows[Row] = std::make_unique<TCellRecordList>();
        // Rows written one after the other tend to hold as many cells as the
        // row before: room for them at once instead of growing step by step.
        if (Row > 0 && FRows[Row - 1]) FRows[Row]->Reserve(FRows[Row - 1]->Count());
    }
    return *FRows[Row];
}

void TBaseRowColList::AddRecord(std::unique_ptr<TCellRecord> Record, Integer Row)
{
    RowList(Row).Add(std::move(Record));
}

void TBaseRowColList::Clear()
{
    FRows.clear();
    FPacked.Clear();
}

bool TBaseRowColList::RowHasCells(Integer Row) const
{
    if (FPacked.IsPacked(Row)) return true;
    return Row >= 0 && Row < Count() && FRows[Row] && FRows[Row]->Count() > 0;
}

Integer TBaseRowColList::LastColumn(Integer Row) const
{
    // The last packed cell is taken as the rightmost, whereas a record list has to be sorted
    // before its last item can be. A row without cells gives -1, which lets callers take a maximum
    // over rows.
    if (FPacked.IsPacked(Row)) return FPacked.Cells(Row).back().Col;
    if (!RowHasCells(Row)) return -1;
    TCellRecordList* list = FRows[Row].get();
    list->Sort();
    return list->Items(list->Count() - 1)->GetColumn();
}

void TBaseRowColList::MakeAllRecords() const
{
    if (FPacked.Empty()) return;
    // Items is called for its side effect, the unpacking; its result is not needed.
    for (Integer r = 0; r < FPacked.RowExtent(); r++) Items(r);
}

bool TBaseRowColList::TakePackedRecord(TRecordReader& Records)
{
    Integer row = -1;
    // The callback notes the row number and reports whether the row already has a record list. A
    // row's cells must stay in one form, since readers that find the row packed look no further.
    const bool taken = FPacked.TakeRecord(Records, [&](Word Row) {
        row = Row;
        return Row < Count() && FRows[Row] != nullptr;
    });
    // FRows has to reach each packed row: Items and the loops bounded by Count() would otherwise
    // pass it by.
    if (taken && row >= Count()) FRows.resize(row + 1);
    return taken;
}

void TBaseRowColList::SetRowCount(Integer Count)
{
    // Both stores are cut at the same row, or packed cells would outlive the rows they belong to.
    FRows.resize(Count);
    FPacked.Truncate(Count);
}

// ---- Measures --------------------------------------------------------------------------

Integer THeightCalc::CalcCellHeight(Integer, const Variant&) const
{
    // Takes no notice of format or value: with this measure RecalcRowHeights starts from 255 for
    // each row and applies the adjustment to that.
    return 255;
}

Integer TColWidthCalc::CalcCellWidth(Integer, const Variant&) const
{
    // Zero tells AutofitColumn that nothing was measured, and the column keeps its width.
    return 0;
}

namespace {

bool HasCells(const TCellRecordList* List)
{
    return List && List->Count() > 0;
}

// The row's column bounds from its cells.
void BoundsFromCells(TRowRecord& Row, TCellRecordList* List)
{
    // A row without cells states 0 and 0. The upper bound is one past the last column, so cells in
    // columns 2 and 5 give 2 and 6.
    if (!HasCells(List)) {
        Row.SetMinCol(0);
        Row.SetMaxCol(0);
        return;
    }
    List->Sort();
    Row.SetMinCol(List->Items(0)->GetColumn());
    Row.SetMaxCol(static_cast<Word>(List->Items(List->Count() - 1)->GetColumn() + 1));
}

// Scales to the nearest whole number, so 300 at 1.5 gives 450. A negative factor leaves the size
// alone, as 1 does, while 0 gives 0. The cap of 32767 holds even without scaling; there is no
// lower limit.
Integer Adjusted(Integer Size, double Adjustment)
{
    if (Adjustment >= 0 && Adjustment != 1) Size = static_cast<Integer>(std::lround(Size * Adjustment));
    return std::min(Size, 32767);
}

// Handed to TRecordClassFacts by ClearFormulaResults. The answer rests on the record's class
// alone, not on its data.
std::uint32_t IsFormulaClass(const TBaseRecord& Record)
{
    return dynamic_cast<const TFormulaRecord*>(&Record) != nullptr;
}

std::uint32_t IsLabelSSTClass(const TBaseRecord& Record)
{
    return dynamic_cast<const TLabelSSTRecord*>(&Record) != nullptr;
}

// Coarser than the record classes: SetValueX2 still picks between RK and NUMBER for a number, and
// between a blank record and none for an empty value.
enum class TValueKind { Empty, Number, Text, BoolErr };

// What record a value becomes; values of no cell kind raise.
TValueKind ClassifyValue(const Variant& V, std::string& Text)
{
    int code = 0;
    switch (VarType(V)) {
    case varEmpty:
    case varNull: return TValueKind::Empty;
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varByte:
    case varInt64: return TValueKind::Number;
    case varDate:
    case varOleStr:
    case varString:
        // Text is filled in these cases alone. A string without characters counts as Empty, so
        // writing one clears the cell just as a null value does.
        Text = VarToStr(V);
        return Text.empty() ? TValueKind::Empty : TValueKind::Text;
    case varBoolean: return TValueKind::BoolErr;
    default:
        // Error values are recognised by VarIsError instead of a type listed above, and share the
        // record kind of booleans. The code it yields is not used here.
        if (VarIsError(V, code)) return TValueKind::BoolErr;
        throw EExcelException(ErrInvalidCellValue, {VarTypeAsText(VarType(V))});
    }
}

}  // namespace

// ---- TCellList ---------------------------------------------------------------------------

TCellList::TCellList(TSST* aSST, TRowRecordList* aRowList, TColInfoList* aColInfoList, TWorkbookGlobals* aGlobals)
    : TBaseRowColList(aSST), FSST(aSST), FGlobals(aGlobals), FRowList(aRowList), FColInfoList(aColInfoList)
{
}

// Goes through Items, so a packed row is turned into records by the search. Callers that want to
// leave it packed must test for that first.
TCellRecord* TCellList::FindCell(Integer Row, Integer Col) const
{
    TCellRecordList* list = Items(Row);
    Integer index = 0;
    return list && list->Find(Col, index) ? list->Items(index) : nullptr;
}

Variant TCellList::GetValue(Integer Row, Integer Col) const
{
    CheckRowCol(Row, Col);
    // A packed row answers in place. Falling through to FindCell would give up the packed form for
    // a mere read.
    if (FPacked.IsPacked(Row)) {
        const TPackedCell* packed = FPacked.Find(Row, Col);
        return packed ? FPacked.Value(*packed) : Variant();
    }
    const TCellRecord* cell = FindCell(Row, Col);
    return cell ? cell->GetValue() : Variant();
}

void TCellList::GetValueX2(Integer Row, Integer Col, TXlsCellValue& Value, bool& IsFormula,
                           std::vector<TRTFRun>& Runs) const
{
    CheckRowCol(Row, Col);
    // Reset before the branches, because the packed path and the missing-cell path return without
    // setting IsFormula, and Runs is filled for text alone.
    Runs.clear();
    IsFormula = false;
    if (FPacked.IsPacked(Row)) {
        const TPackedCell* packed = FPacked.Find(Row, Col);
        // A missing cell gets a default value. The init statement of the else-if runs for each
        // cell found, so XF is set for text and for other kinds alike.
        if (!packed) {
            Value = TXlsCellValue{};
        } else if (Value.XF = packed->XF; packed->Kind == TPackedKind::Text) {
            std::string text;
            FPacked.Text(*packed, text, Runs);
            Value.Value = Variant(std::move(text));
        } else {
            Value.Value = FPacked.Value(*packed);
        }
        return;
    }
    const TCellRecord* cell = FindCell(Row, Col);
    if (!cell) {
        Value = TXlsCellValue{};
        return;
    }
    Value.XF = cell->GetXF();
    IsFormula = cell->Id == xlr::FORMULA;
    // Kept per thread and built once, on the first call that gets here. The static_cast below is
    // valid only because the class was confirmed by this test.
    static thread_local TRecordClassFacts labels(IsLabelSSTClass);
    if (labels.Of(*cell)) {
        TRichString rich = static_cast<const TLabelSSTRecord*>(cell)->GetAsRichString();
        Value.Value = Variant(Utf16ToUtf8(rich.Value));
        Runs = std::move(rich.RTFRuns);
    } else {
        Value.Value = cell->GetValue();
    }
}

// The row's format wins over the column's, and 15 stands when neither is given. With XF 20 on a
// formatted row and XF 30 on the column, a new cell gets 20.
Integer TCellList::DefaultXF(Integer Row, Integer Col) const
{
    if (FRowList->HasRow(Row) && FRowList->Facts(Row).IsFormatted()) return FRowList->Facts(Row).XF();
    Integer index = 0;
    if (FColInfoList && FColInfoList->Find(Col, index)) return FColInfoList->Items(index)->XF;
    return 15;
}

void TCellList::SetValue(Integer Row, Integer Col, const TXlsCellValue& Value)
{
    SetValueX2(Row, Col, Value, {});
}

void TCellList::SetValueX2(Integer Row, Integer Col, const TXlsCellValue& Value, const std::vector<TRTFRun>& Runs)
{
    CheckRowCol(Row, Col);
    // Only the upper bound is refused here: a negative XF has a meaning, namely the present format
    // of the cell, or the default one if there is no cell yet.
    if (Value.XF > 0xFFFF) throw EExcelException(ErrXlsIndexOutBounds, {Value.XF, "XF", 0, 0xFFFF});
    std::string text;
    const TValueKind kind = ClassifyValue(Value.Value, text);

    // The new record is complete before the old one goes, so a refused value
    // (an RK or error text that does not fit) leaves the cell as it was.
    const Integer defaultXF = DefaultXF(Row, Col);
    TCellRecord* existing = FindCell(Row, Col);
    Integer xf = existing ? existing->GetXF() : defaultXF;
    if (Value.XF >= 0) xf = Value.XF;
    const Word r = static_cast<Word>(Row), c = static_cast<Word>(Col), x = static_cast<Word>(xf);
    std::unique_ptr<TCellRecord> record;
    switch (kind) {
    case TValueKind::Empty:
        // An empty value keeps a blank record just to carry a format that the row or column would
        // not supply. With a default of 15, XF 20 leaves a blank cell, while XF 15 leaves the
        // record null and the cell is removed.
        if (xf != defaultXF) record = std::make_unique<TBlankRecord>(r, c, x);
        break;
    case TValueKind::Number: {
        const double d = Value.Value.AsDouble();
        std::uint32_t rk = 0;
        // The compact RK form is used when it can hold the number; otherwise the value is stored
        // as a full double in a NUMBER record.
        if (EncodeRK(rk, d)) {
            auto cell = std::make_unique<TRKRecord>(r, c, x);
            cell->SetRK(rk);
            record = std::move(cell);
        } else {
            auto cell = std::make_unique<TNumberRecord>(r, c, x);
            cell->SetNumber(d);
            record = std::move(cell);
        }
        break;
    }
    case TValueKind::Text: {
        // Text lives in the shared string table, so without one it cannot be stored. The raise
        // comes before the old cell is touched.
        if (!FSST) throw EExcelException(ErrInternal);
        auto cell = std::make_unique<TLabelSSTRecord>(r, c, x, FSST);
        if (Runs.empty())
            cell->SetAsUtf8(text);
        else
            cell->SetAsRichString({Utf8ToUtf16(text), Runs});
        record = std::move(cell);
        break;
    }
    case TValueKind::BoolErr: {
        auto cell = std::make_unique<TBoolErrRecord>(r, c, x);
        cell->SetValue(Value.Value);
        record = std::move(cell);
        break;
    }
    }

    ReplaceCell(Row, Col, std::move(record));
}

// Takes out the old cell and puts in the new one, keeping the row record's column bounds in step;
// a null record just deletes. Row and Col must already be checked, and the record must carry the
// same position, since neither is tested here.
void TCellList::ReplaceCell(Integer Row, Integer Col, std::unique_ptr<TCellRecord> record)
{
    const Word c = static_cast<Word>(Col);
    // The row record has to exist before its bounds are set below.
    FRowList->AddRow(Row);
    TCellRecordList* list = Items(Row);
    const bool hadCells = HasCells(list);
    Integer index = 0;
    if (list && list->Find(Col, index)) {
        list->Delete(index);
        if (!record) RowLostCell(Row);
    }
    // A row about to receive its cell may be empty at this moment, so it is named as the one to
    // keep. When a cell is being cleared, -1 protects no row and the emptied end of the sheet may
    // go.
    TrimEnd(record ? Row : -1);
    if (!record) return;

    TRowRecord* row = FRowList->GetItems(Row);
    // False when the replaced cell was the row's only one: the bounds then start afresh at c and c
    // + 1 instead of being widened.
    const bool othersLeft = hadCells && HasCells(Items(Row));
    if (!othersLeft) {
        row->SetMinCol(c);
        row->SetMaxCol(static_cast<Word>(c + 1));
    } else {
        // Bounds only widen here: with 2 and 6 stated, a cell in column 8 gives 2 and 9.
        row->SetMinCol(std::min<Word>(row->GetMinCol(), c));
        row->SetMaxCol(std::max<Word>(row->GetMaxCol(), static_cast<Word>(c + 1)));
    }
    TCellRecordList& target = RowList(Row);
    // Find is called for the index it leaves: the column is absent by now, and Insert puts the
    // record where it belongs in column order.
    target.Find(Col, index);
    target.Insert(index, std::move(record));
}

// Settles the row record after a deletion. Remaining cells give new bounds; an empty row with
// default options loses its record; an empty row with other options, such as a hidden one, keeps
// the record with bounds 0 and 0.
void TCellList::RowLostCell(Integer Row)
{
    if (!FRowList->HasRow(Row)) return;
    TRowRecord* row = FRowList->GetItems(Row);
    TCellRecordList* list = Items(Row);
    if (HasCells(list))
        BoundsFromCells(*row, list);
    else if (!row->IsModified())
        FRowList->SetItem(Row, nullptr);
    else
        BoundsFromCells(*row, nullptr);
}

// Walks up from the bottom and cuts both lists until it meets KeepRow, a row with cells or a row
// record with changed options. If rows 7 to 9 are plain and empty and row 6 has a cell, both lists
// end with at most 7 entries.
void TCellList::TrimEnd(Integer KeepRow)
{
    for (Integer r = std::max(Count(), FRowList->Count()) - 1; r >= 0; r--) {
        if (r == KeepRow || RowHasCells(r)) break;
        if (FRowList->HasRow(r) && FRowList->Facts(r).IsModified()) break;
        // The two lists may differ in length, and setting a count above the present one would grow
        // the list instead of cutting it.
        if (r < Count()) SetRowCount(r);
        if (r < FRowList->Count()) FRowList->SetCount(r);
    }
}

void TCellList::SetFormat(Integer Row, Integer Col, Integer XF)
{
    CheckRowCol(Row, Col);
    // A negative XF is refused here, although SetValueX2 accepts it as a request to keep the
    // format. Where there is no cell, the format goes in with an empty value, so a blank record
    // appears only if XF differs from the default for that place.
    if (XF < 0 || XF > 0xFFFF) throw EExcelException(ErrXlsIndexOutBounds, {XF, "XF", 0, 0xFFFF});
    TCellRecord* cell = FindCell(Row, Col);
    if (FRowList->HasRow(Row) && cell)
        cell->SetXF(static_cast<Word>(XF));
    else
        SetValue(Row, Col, TXlsCellValue{Variant(), XF});
}

const TFormulaRecord& TCellList::FormulaAt(Integer Row, Integer Col) const
{
    if (Row < 0 || Row >= Count()) throw EExcelException(ErrInvalidRow, {Row});
    if (Col < 0 || Col > 255) throw EExcelException(ErrInvalidCol, {Col});
    // A missing cell gives a null pointer, which dynamic_cast passes on as null, so it raises the
    // same error as a cell that is no formula.
    const auto* formula = dynamic_cast<const TFormulaRecord*>(FindCell(Row, Col));
    if (!formula) throw EExcelException(ErrShrFmlaNotFound);
    return *formula;
}

TRecordData TCellList::ArrayFormula(Integer Row, Integer Col) const
{
    // A formula cell without an array record raises too; the caller gets the record's data by
    // value.
    const TArrayRecord* array = FormulaAt(Row, Col).ArrayRecord();
    if (!array) throw EExcelException(ErrBadFormula, {Row, Col, 1});
    return array->Data;
}

TRecordData TCellList::TableFormula(Integer Row, Integer Col) const
{
    const TTableRecord* table = FormulaAt(Row, Col).TableRecord();
    if (!table) throw EExcelException(ErrBadFormula, {Row, Col, 1});
    return table->Data;
}

// Gives each row the largest height measured over its cells. Rows without a row record are passed
// over, and so are rows of manual height unless Forced is set. The range is clipped to the stored
// rows, and reading the cells through Items unpacks the rows visited.
void TCellList::RecalcRowHeights(Integer FirstRow, Integer LastRow, bool Forced, bool KeepAutoFit,
                                 double Adjustment, const THeightCalc& Calc)
{
    const Integer last = std::min(LastRow, FRowList->Count() - 1);
    for (Integer r = std::max(FirstRow, 0); r <= last; r++) {
        if (!FRowList->HasRow(r)) continue;
        TRowRecord* row = FRowList->GetItems(r);
        if (!Forced && !row->IsAutoHeight()) continue;
        // The measure of an empty value in the row's own format is the starting point, so a row
        // without cells still gets a height. A start of 255 and a tallest cell of 400 give 400, or
        // 600 at an adjustment of 1.5.
        Integer height = Calc.CalcCellHeight(row->GetXF(), Variant());
        if (TCellRecordList* list = Items(r))
            for (Integer i = 0; i < list->Count(); i++)
                height = std::max(height, Calc.CalcCellHeight(list->Items(i)->GetXF(), list->Items(i)->GetValue()));
        // Adjusted caps the top but not the bottom, and a negative height would wrap round in a
        // Word.
        row->SetHeight(static_cast<Word>(std::max(Adjusted(height, Adjustment), 0)));
        if (!KeepAutoFit) row->ManualHeight();
    }
}

void TCellList::RecalcColWidths(Integer FirstCol, Integer LastCol, bool IgnoreStrings, double Adjustment,
                                const TColWidthCalc& Calc)
{
    for (Integer c = std::max(FirstCol, 0); c <= std::min(LastCol, 255); c++)
        AutofitColumn(c, IgnoreStrings, Adjustment, Calc);
}

// Finds the widest cell of the column and stores that width. Cells in rows without a row record do
// not count, and the search through FindCell unpacks the rows it visits.
void TCellList::AutofitColumn(Integer Col, bool IgnoreStrings, double Adjustment, const TColWidthCalc& Calc)
{
    Integer width = 0;
    for (Integer r = 0; r < FRowList->Count(); r++) {
        if (!FRowList->HasRow(r)) continue;
        const TCellRecord* cell = FindCell(r, Col);
        if (!cell) continue;
        if (IgnoreStrings && (dynamic_cast<const TLabelSSTRecord*>(cell) || dynamic_cast<const TLabelRecord*>(cell)))
            continue;
        width = std::max(width, Calc.CalcCellWidth(cell->GetXF(), cell->GetValue()));
    }
    width = Adjusted(width, Adjustment);
    // A column with nothing to measure keeps its present width instead of shrinking to zero.
    if (width <= 0 || !FColInfoList) return;
    Integer index = 0;
    // When the column has no entry yet, the index left by Find is the place at which the new one
    // is inserted.
    if (FColInfoList->Find(Col, index))
        FColInfoList->Items(index)->Width = static_cast<Word>(width);
    else
        FColInfoList->Insert(index, std::make_unique<TColInfo>(static_cast<Word>(Col), static_cast<Word>(width), 15, 0));
}

// ---- TCells --------------------------------------------------------------------------------

TCells::TCells(TSST* aSST, TColInfoList* aColInfoList, TWorkbookGlobals* aGlobals)
    : FCellList(aSST, &FRowList, aColInfoList, aGlobals)
{
}

void TCells::AddCell(std::unique_ptr<TCellRecord> Cell, Integer Row)
{
    // A row read from a file states its columns before its cells come: the
    // row's list takes them without growing step by step.
    if (!FCellList.Items(Row) && FRowList.HasRow(Row)) {
        const TRowFacts row = FRowList.Facts(Row);
        // Bounds 3 and 10 make room for 7 cells. The cap keeps a file's overlarge bound from
        // reserving more than a row can hold; a minimum above the maximum gives a negative span,
        // which the test below passes over.
        const Integer span = std::min<Integer>(row.MaxCol() - row.MinCol(), 256);
        TCellRecordList& list = FCellList.RowList(Row);
        if (span > 0) list.Reserve(span);
    }
    FCellList.AddRecord(std::move(Cell), Row);
}

void TCells::AddMultipleCells(TMultipleValueRecord& Record)
{
    while (!Record.Eof()) {
        std::unique_ptr<TCellRecord> cell = Record.ExtractOneRecord();
        // The row is read before the move: argument order is not fixed, so cell might already be
        // null if it were asked inside the call.
        const Integer row = cell->GetRow();
        AddCell(std::move(cell), row);
    }
}

void TCells::AddRow(std::unique_ptr<TRowRecord> Row)
{
    FRowList.AddRecord(std::move(Row));
}

void TCells::Clear()
{
    FCellList.Clear();
    FRowList.Clear();
}

void TCells::CopyFrom(const TCells& Source)
{
    // Copying from itself is refused because Clear would wipe the source before it is read.
    if (&Source == this) throw EExcelException(ErrInternal);
    Clear();
    // Row records are copied first, then the cells. Reading the cells through Items turns the
    // source's packed rows into records, although Source is const. Rows with an empty list are
    // left out.
    FRowList.CopyFrom(Source.FRowList);
    for (Integer r = 0; r < Source.FCellList.Count(); r++)
        if (const TCellRecordList* list = Source.FCellList.Items(r); HasCells(list))
            FCellList.RowList(r).CopyFrom(*list);
}

namespace {

// The highest row (column) that holds a record, -1 for none.
Integer LastUsedRow(const TCellList& Cells, const TRowRecordList& Rows)
{
    // Either list can be the longer one, and both may end in unused rows, so the search starts at
    // the greater count and goes down.
    for (Integer r = std::max(Cells.Count(), Rows.Count()) - 1; r >= 0; r--)
        if (Cells.RowHasCells(r) || Rows.HasRow(r)) return r;
    return -1;
}

Integer LastUsedCol(const TCellList& Cells)
{
    Integer last = -1;
    for (Integer r = 0; r < Cells.Count(); r++) last = std::max(last, Cells.LastColumn(r));
    return last;
}

// Dest may lie inside the block, which the copying code allows for. A Count of 0 passes here and
// comes out as a shift of 0 from CheckRoom.
void CheckBlock(Integer First, Integer Last, Integer Dest, Integer Count, Integer Max)
{
    if (First < 0 || Last < First || Last > Max || Dest < 0 || Dest > Max || Count < 0)
        throw EExcelException(ErrBadCopyRows);
}

// Records at or past Dest move by Shift; the copies fill Dest..Dest+Shift-1.
// The shift is the block size times a caller's count, so it is reckoned in 64
// bits: a product past 32 bits is refused, not wrapped into a small number.
Integer CheckRoom(Integer LastUsed, Integer Dest, Integer Block, Integer Count, Integer Max)
{
    const Int64 shift = Int64(Block) * Count;
    // A block of 2 with a Count of 3 shifts by 6: with Dest 10 the copies fill 10..15 and a record
    // at 20 moves to 26. Both ends are held against Max, the second only if something lies at or
    // past Dest. On 0 the callers return with nothing changed.
    if (shift <= 0) return 0;
    if (Dest + shift - 1 > Max) throw EExcelException(ErrTooManyEntries, {Dest + shift - 1, Int64(Max)});
    if (LastUsed >= Dest && LastUsed + shift > Max)
        throw EExcelException(ErrTooManyEntries, {LastUsed + shift, Int64(Max)});
    return static_cast<Integer>(shift);
}

}  // namespace

void TCells::ArrangeRowCols(Integer Row)
{
    if (!FRowList.HasRow(Row)) return;
    TRowRecord& row = *FRowList.GetItems(Row);
    // Packed cells give their bounds in place, the first and last being the outermost columns.
    // Asking for Items would turn the row into records just to measure it.
    if (const std::span<const TPackedCell> packed = FCellList.Packed().Cells(Row); !packed.empty()) {
        row.SetMinCol(packed.front().Col);
        row.SetMaxCol(static_cast<Word>(packed.back().Col + 1));
    } else {
        BoundsFromCells(row, FCellList.Items(Row));
    }
}

void TCells::ArrangeCols()
{
    for (Integer r = 0; r < FRowList.Count(); r++) ArrangeRowCols(r);
}

// Removes the rows and closes the gap. Both checks come before the first change, and Count is cut
// so that Row + Count cannot pass 65536.
void TCells::DeleteRows(Integer Row, Integer Count)
{
    if (Row < 0 || Row > 65535) throw EExcelException(ErrInvalidRow, {Row});
    if (Count < 0) throw EExcelException(ErrBadCopyRows);
    Count = std::min(Count, 65536 - Row);  // nothing lies past the last row
    if (Count == 0) return;
    // The erase below shifts FRows alone, so cells still packed would stay behind under their old
    // row numbers.
    FCellList.MakeAllRecords();
    FRowList.DeleteRows(Row, Count);
    auto& rows = FCellList.FRows;
    // The end is clipped to the stored rows: with 10 rows, deleting 5 from row 8 erases 8 and 9.
    if (Row < FCellList.Count())
        rows.erase(rows.begin() + Row, rows.begin() + std::min<Integer>(Row + Count, FCellList.Count()));
    // Each cell record carries its own row number, so the rows that moved up are renumbered to
    // match their new place in the list.
    for (Integer r = Row; r < FCellList.Count(); r++)
        if (TCellRecordList* list = FCellList.Items(r))
            for (Integer i = 0; i < list->Count(); i++) list->Items(i)->SetRow(static_cast<Word>(r));
}

void TCells::DeleteCols(Integer Col, Integer Count)
{
    if (Col < 0 || Col > 255) throw EExcelException(ErrInvalidCol, {Col});
    if (Count < 0) throw EExcelException(ErrBadCopyRows);
    Count = std::min(Count, 256 - Col);
    if (Count == 0) return;
    FCellList.MakeAllRecords();
    for (Integer r = 0; r < FCellList.Count(); r++) {
        TCellRecordList* list = FCellList.Items(r);
        if (!list) continue;
        // Runs backwards so that a deletion does not shift the cells still to be visited. With Col
        // 3 and Count 2, columns 3 and 4 go and column 5 becomes 3.
        for (Integer i = list->Count() - 1; i >= 0; i--) {
            const Integer c = list->Items(i)->GetColumn();
            if (c >= Col + Count)
                list->Items(i)->SetColumn(static_cast<Word>(c - Count));
            else if (c >= Col)
                list->Delete(i);
        }
    }
    // Cells have moved or gone in many rows, so the bounds of each row record are reckoned anew.
    ArrangeCols();
}

// Opens a gap at DestRow and fills it with Count copies of the block, or with just its formulas.
// The steps depend on their order: refuse, unpack, open the gap, renumber what moved, copy, and
// last set the bounds. The refusals by CheckBlock and CheckRoom come before any change to the
// sheet.
void TCells::InsertAndCopyRows(Integer FirstRow, Integer LastRow, Integer DestRow, Integer Count,
                               const TSheetInfo&, bool OnlyFormulas)
{
    CheckBlock(FirstRow, LastRow, DestRow, Count, 65535);
    const Integer block = LastRow - FirstRow + 1;
    const Integer shift = CheckRoom(LastUsedRow(FCellList, FRowList), DestRow, block, Count, 65535);
    if (shift == 0) return;
    FCellList.MakeAllRecords();

    // Open the gap, then renumber the rows that moved.
    auto& rows = FCellList.FRows;
    if (DestRow < FCellList.Count()) {
        // The empty slots are added at the end and rotated into place: lists a, b, c with DestRow
        // 1 and shift 2 become a, empty, empty, b, c. If DestRow is past the end, nothing has to
        // move.
        rows.resize(rows.size() + shift);
        std::rotate(rows.begin() + DestRow, rows.end() - shift, rows.end());
    }
    if (DestRow < FRowList.Count()) FRowList.InsertEmpty(DestRow, shift);
    for (Integer r = DestRow + shift; r < FCellList.Count(); r++)
        if (TCellRecordList* list = FCellList.Items(r))
            for (Integer i = 0; i < list->Count(); i++) list->Items(i)->SetRow(static_cast<Word>(r));
    // Row records carry their number as cells do, so those past the gap are renumbered as well.
    for (Integer r = DestRow + shift; r < FRowList.Count(); r++)
        if (FRowList.HasRow(r)) FRowList.GetItems(r)->SetRow(static_cast<Word>(r));

    for (Integer k = 0; k < Count; k++) {
        for (Integer i = 0; i < block; i++) {
            const Integer source = FirstRow + i;
            // A block that straddles DestRow is split by the gap. With rows 2 to 4 copied once to
            // row 3, the shift is 3: row 2 stays, rows 3 and 4 now lie at 6 and 7, and the copies
            // fill 3 to 5.
            const Integer from = source >= DestRow ? source + shift : source;  // where it lies now
            const Integer to = DestRow + k * block + i;
            if (const TCellRecordList* list = FCellList.Items(from)) {
                for (Integer j = 0; j < list->Count(); j++) {
                    const TCellRecord* cell = list->Items(j);
                    if (OnlyFormulas && cell->Id != xlr::FORMULA) continue;
                    std::unique_ptr<TBaseRecord> copy = TBaseRecord::CopyTo(cell);
                    auto* copied = static_cast<TCellRecord*>(copy.release());
                    // The distance is measured from where the source lies now, since its record
                    // was already renumbered above.
                    copied->ArrangeCopyRowsAndCols(to - from, 0);
                    // RowList may grow FRows at this point. The list being read stays valid
                    // because the pointer leads to the list object itself and not to its slot in
                    // the vector.
                    FCellList.RowList(to).Add(std::unique_ptr<TCellRecord>(copied));
                }
            }
            if (!OnlyFormulas && FRowList.HasRow(from)) {
                std::unique_ptr<TBaseRecord> copy = TBaseRecord::CopyTo(FRowList.GetItems(from));
                static_cast<TRowRecord*>(copy.get())->SetRow(static_cast<Word>(to));
                // The row list may still end before this row when DestRow lay past its end, and
                // the slot must exist before an item is set in it.
                if (to >= FRowList.Count()) FRowList.SetCount(to + 1);
                FRowList.SetItem(to, std::move(copy));
            }
        }
    }
    // Row records are not copied in this mode, so gap rows that received formulas get one here,
    // before their bounds are set.
    if (OnlyFormulas)
        for (Integer r = DestRow; r < DestRow + shift; r++)
            if (HasCells(FCellList.Items(r)) && !FRowList.HasRow(r)) FRowList.AddRow(r);
    // Done after the last copy is in, so the bounds describe the cells the new rows really hold.
    for (Integer r = DestRow; r < DestRow + shift; r++) ArrangeRowCols(r);
}

// Works row by row: cells at or past DestCol move right, the sources are picked out by the column
// they had before the move, and the copies go into the gap. Column settings follow once all cells
// are done.
void TCells::InsertAndCopyCols(Integer FirstCol, Integer LastCol, Integer DestCol, Integer Count,
                               const TSheetInfo& SheetInfo, bool OnlyFormulas)
{
    CheckBlock(FirstCol, LastCol, DestCol, Count, 255);
    const Integer block = LastCol - FirstCol + 1;
    const Integer shift = CheckRoom(LastUsedCol(FCellList), DestCol, block, Count, 255);
    if (shift == 0) return;
    FCellList.MakeAllRecords();

    for (Integer r = 0; r < FCellList.Count(); r++) {
        TCellRecordList* list = FCellList.Items(r);
        if (!list) continue;
        for (Integer i = 0; i < list->Count(); i++) {
            TCellRecord* cell = list->Items(i);
            if (cell->GetColumn() >= DestCol) cell->SetColumn(static_cast<Word>(cell->GetColumn() + shift));
        }
        // The sources are noted as pointers before anything is inserted, since indexes into the
        // list would shift with each insertion.
        std::vector<const TCellRecord*> sources;
        for (Integer i = 0; i < list->Count(); i++) {
            const TCellRecord* cell = list->Items(i);
            const Integer c = cell->GetColumn();
            // Undoes the move to compare with the columns the caller named: with DestCol 3 and
            // shift 2, a cell now in column 6 stood in 4.
            const Integer original = c >= DestCol + shift ? c - shift : c;
            if (original >= FirstCol && original <= LastCol && (!OnlyFormulas || cell->Id == xlr::FORMULA))
                sources.push_back(cell);
        }
        // Copies wait here until all are made, so the list does not change while its cells serve
        // as sources and no copy is taken for a source.
        std::vector<std::unique_ptr<TBaseRecord>> copies;
        for (Integer k = 0; k < Count; k++)
            for (const TCellRecord* cell : sources) {
                const Integer c = cell->GetColumn();
                const Integer original = c >= DestCol + shift ? c - shift : c;
                std::unique_ptr<TBaseRecord> copy = TBaseRecord::CopyTo(cell);
                // The offset is the target column less the present one. For columns 1 to 2 copied
                // to 4, the second copy (k = 1) of column 2 belongs in 4 + 2 + 1 = 7, an offset of
                // 5.
                static_cast<TCellRecord*>(copy.get())
                    ->ArrangeCopyRowsAndCols(0, DestCol + k * block + original - FirstCol - c);
                copies.push_back(std::move(copy));
            }
        for (auto& copy : copies) {
            Integer index = 0;
            // The gap is free, so Find meets no cell there and leaves the index that keeps the
            // list in column order.
            list->Find(static_cast<TCellRecord&>(*copy).GetColumn(), index);
            list->Insert(index, std::unique_ptr<TBaseRowColRecord>(static_cast<TCellRecord*>(copy.release())));
        }
        // ArrangeCols passes over rows without a record, so a row with cells must have one by
        // then.
        if (HasCells(list) && !FRowList.HasRow(r)) FRowList.AddRow(r);
    }
    ArrangeCols();
    if (TColInfoList* cols = FCellList.FColInfoList) {
        // The settings are moved before they are copied, the same order as for the cells.
        // Inserting formulas alone moves them but makes no copies.
        cols->ArrangeInsertCols(DestCol, shift, SheetInfo);
        if (!OnlyFormulas) cols->CopyCols(FirstCol, LastCol, DestCol, Count, SheetInfo, shift);
    }
}

void TCells::ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                      const TSheetInfo& SheetInfo)
{
    // Only changes of another sheet pass through here; this sheet's own rows
    // and columns move by InsertAndCopyRows / InsertAndCopyCols.
    if (SheetInfo.InsSheet >= 0 && SheetInfo.InsSheet == SheetInfo.FormulaSheet) return;
    // Packed rows hold no formulas: nothing in them refers to another sheet.
    for (Integer r = 0; r < FCellList.Count(); r++)
        if (FCellList.Packed().IsPacked(r))
            continue;
        else if (TCellRecordList* list = FCellList.Items(r))
            list->ArrangeInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, SheetInfo);
}

void TCells::ClearFormulaResults()
{
    // Every cell of the sheet passes here on a recalculating save.
    static thread_local TRecordClassFacts formulas(IsFormulaClass);
    // Packed rows are tested before Items is called, which would turn them into records for
    // nothing.
    for (Integer r = 0; r < FCellList.Count(); r++)
        if (FCellList.Packed().IsPacked(r))
            continue;
        else if (TCellRecordList* list = FCellList.Items(r))
            for (Integer i = 0; i < list->Count(); i++)
                if (TCellRecord* cell = list->Items(i); cell && formulas.Of(*cell))
                    static_cast<TFormulaRecord*>(cell)->ClearResult();
}

// Gives each row with cells a row record with matching bounds. SaveToStream and TotalSize both
// start with this, so that the size counts the same rows as are written.
void TCells::FixRows()
{
    for (Integer r = 0; r < FCellList.Count(); r++)
        if (FCellList.RowHasCells(r) && !FRowList.HasRow(r)) {
            FRowList.AddRow(r);
            ArrangeRowCols(r);
        }
}

void TCells::CalcUsedRange(TXlsCellRange& Range)
{
    // The answer for an empty sheet: a Bottom of -1 makes the loops over the range do nothing, and
    // WriteDimensions turns the -1 bounds into 0.
    Range = TXlsCellRange{0, 0, -1, -1};
    const Integer last = LastUsedRow(FCellList, FRowList);
    if (last < 0) return;
    Integer top = 0;
    while (top < last && !FRowList.HasRow(top) && !FCellList.RowHasCells(top)) top++;
    // Starts at 0 because an empty row states an upper bound of 0, which gives -1 as its last
    // column. The left edge is not searched for: it is reported as 0.
    Integer right = 0;
    for (Integer r = top; r <= last; r++)
        if (FRowList.HasRow(r)) right = std::max<Integer>(right, FRowList.Facts(r).MaxCol() - 1);
    // ROW records of other writers may understate their bounds; cells are never cut.
    right = std::max(right, LastUsedCol(FCellList));
    Range = TXlsCellRange{0, top, std::max(right, 0), last};
}

// Lower and upper bounds are written as first and one past the last, so rows 2 to 9 go out as 2
// and 10. The 18 bytes are a 4-byte header and 14 bytes of data; a short write raises.
void TCells::WriteDimensions(TStream& Stream, const TXlsCellRange& Range)
{
    Byte rec[18];
    SetWord(rec, 0, xlr::DIMENSIONS);
    SetWord(rec, 2, 14);
    SetLongWord(rec, 4, static_cast<std::uint32_t>(std::max(Range.Top, 0)));
    SetLongWord(rec, 8, static_cast<std::uint32_t>(std::max(Range.Bottom + 1, 0)));
    SetWord(rec, 12, static_cast<Word>(std::max(Range.Left, 0)));
    SetWord(rec, 14, static_cast<Word>(std::max(Range.Right + 1, 0)));
    SetWord(rec, 16, 0);
    if (Stream.Write(rec, 18) != 18) throw EExcelException(ErrCantWrite);
}

void TCells::SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range, bool Flag)
{
    WriteDimensions(Stream, Range);
    const Integer last = std::min(Range.Bottom, RowCount() - 1);
    // Rows go out in blocks of up to 32, first the row records of the block, then its cells. Rows
    // 0 to 70 make the blocks 0..31, 32..63 and 64..70.
    for (Integer b = std::max(Range.Top, 0); b <= last; b += 32) {
        const Integer e = std::min(b + 31, last);
        FRowList.SaveRows(Stream, b, e, Range.Left, Range.Right);
        // Packed rows are written from the packed form, so saving does not unpack them.
        for (Integer r = b; r <= e; r++)
            if (FCellList.FPacked.IsPacked(r))
                FCellList.FPacked.SaveRow(&Stream, r, Range);
            else if (TCellRecordList* list = FCellList.Items(r))
                list->SaveRangeToStream(Stream, Range, Flag);
    }
}

void TCells::SaveToStream(TStream& Stream, bool Flag)
{
    // Row records are completed before the range is reckoned and written, since cells of a row
    // lacking one would go out without it.
    FixRows();
    TXlsCellRange range;
    CalcUsedRange(range);
    SaveRangeToStream(Stream, range, Flag);
}

// Must count just what SaveRangeToStream writes, so a change to one has to be made in the other.
// The blocks of 32 rows do not matter here, as they affect the order and not the total.
Int64 TCells::TotalRangeSize(const TXlsCellRange& Range)
{
    Int64 size = DimensionsSize();
    const Integer last = std::min(Range.Bottom, RowCount() - 1);
    for (Integer r = std::max(Range.Top, 0); r <= last; r++) {
        size += FRowList.RowSize(r);
        // With a null stream SaveRow is called just for the size it returns.
        if (FCellList.FPacked.IsPacked(r))
            size += FCellList.FPacked.SaveRow(nullptr, r, Range);
        else if (TCellRecordList* list = FCellList.Items(r))
            size += list->TotalRangeSize(Range);
    }
    return size;
}

Int64 TCells::TotalSize()
{
    // Asking for the size can thus change the sheet, by adding missing row records.
    FixRows();
    TXlsCellRange range;
    CalcUsedRange(range);
    return TotalRangeSize(range);
}

// ---- TRangeList -------------------------------------------------------------------------------

TRangeList::TRangeList() = default;
// Defined outside the class: destroying the owned entries needs the full TRangeEntry type at this
// point.
TRangeList::~TRangeList() = default;

TRangeEntry* TRangeList::Items(Integer Index) const
{
    // A bad index raises here, whereas the cell list's Items answers null for one.
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    return FList[Index].get();
}

void TRangeList::Add(std::unique_ptr<TRangeEntry> Entry)
{
    FList.push_back(std::move(Entry));
}

void TRangeList::Delete(Integer Index)
{
    // Called for its index check alone: erasing at a bad position would be undefined.
    Items(Index);
    FList.erase(FList.begin() + Index);
}

void TRangeList::Clear()
{
    FList.clear();
}

void TRangeList::CopyFrom(const TRangeList& Source)
{
    // The entries are appended to those already held, with no clearing first. Copying from itself
    // is refused because push_back would invalidate the loop over the same vector.
    if (&Source == this) throw EExcelException(ErrInternal);
    for (const auto& e : Source.FList) FList.push_back(TRangeEntry::CopyTo(e.get()));
}

void TRangeList::SaveToStream(TStream& Stream)
{
    for (auto& e : FList) e->SaveToStream(Stream);
}

void TRangeList::SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range)
{
    for (auto& e : FList) e->SaveRangeToStream(Stream, Range);
}

Int64 TRangeList::TotalSize() const
{
    Int64 size = 0;
    for (const auto& e : FList) size += e->TotalSize();
    return size;
}

// Counterpart of SaveRangeToStream: the entries' sizes for the same Range must add up to what they
// write.
Int64 TRangeList::TotalRangeSize(const TXlsCellRange& Range) const
{
    Int64 size = 0;
    for (const auto& e : FList) size += e->TotalRangeSize(Range);
    return size;
}

void TRangeList::ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                          const TSheetInfo& SheetInfo)
{
    for (auto& e : FList) e->ArrangeInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, SheetInfo);
}

// Each entry works out its own copies; the list itself gains no entries here.
void TRangeList::InsertAndCopyRowsOrCols(Integer First, Integer Last, Integer Dest, Integer Count, bool IsColumns,
                                         const TSheetInfo& SheetInfo)
{
    for (auto& e : FList) e->InsertAndCopyRowsOrCols(First, Last, Dest, Count, IsColumns, SheetInfo);
}

void TRangeList::DeleteRowsOrCols(Integer Start, Integer Count, bool IsColumns, const TSheetInfo& SheetInfo)
{
    // Entries adjust themselves and stay in the list, even if the deletion leaves one with nothing
    // in it.
    for (auto& e : FList) e->DeleteRowsOrCols(Start, Count, IsColumns, SheetInfo);
}
