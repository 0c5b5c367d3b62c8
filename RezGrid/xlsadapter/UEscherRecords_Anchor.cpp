// Shape anchors: the cells a shape covers, their moves with rows and columns,
// and the positions in sheet units that keep a shape in place while row
// heights and column widths change.
#include <algorithm>
#include <cmath>
#include <limits>

#include "UEscherRecords.h"
#include "UXlsSheet.h"

namespace {

// Highest zero-based indices: 65536 rows and 256 columns. A table of starts holds one entry more
// than there are cells, the last being the total, hence the sizes MaxCol + 2 and MaxRow + 2.
constexpr Integer MaxRow = 65535;
constexpr Integer MaxCol = 255;
// Nine 16-bit words: the flag, then column, offset, row and offset for each of the two corners.
constexpr Integer AnchorSize = 18;

Int64 Nearest(double Value)
{
    // Halves to even, as the default rounding mode does.
    return static_cast<Int64>(std::nearbyint(Value));
}

// Positions are summed in 64 bits but saved in 32, so a value out of range stops at the limit
// instead of wrapping.
std::int32_t Clamp32(Int64 Value)
{
    return static_cast<std::int32_t>(std::clamp<Int64>(Value, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max()));
}

Word ClampWord(Int64 Value, Int64 Low, Int64 High)
{
    // Low must not exceed High, and both must fit a Word, or the result is undefined or cut off.
    return static_cast<Word>(std::clamp(Value, Low, High));
}

}  // namespace

// ---- TAnchorCoords -------------------------------------------------------------------

TAnchorCoords::TAnchorCoords(TSheet* aSheet) : FSheet(dynamic_cast<TWorkSheet*>(aSheet))
{
    // Points at the sheet's row table instead of copying it, so the sheet must outlive this
    // object. A null sheet, or one that is not a TWorkSheet, leaves FSheet null, and positions
    // then come out as 0.
    if (FSheet) FRowStartOf = &FSheet->RowStarts();
}

Int64 TAnchorCoords::ColWidth(Integer Col)
{
    return FSheet->GetColWidth(Col, true);
}

Int64 TAnchorCoords::RowHeight(Integer Row)
{
    return FSheet->GetRowHeight(Row, true);
}

// Dx counts 1024ths of the column's width. With columns 100 wide, column 2 and Dx 512 give 200 +
// 50 = 250. The table of starts is not rebuilt once filled, so a change of width calls for a new
// object.
Int64 TAnchorCoords::ColPos(Integer Col, Integer Dx)
{
    if (!FSheet) return 0;
    if (FColStart.empty()) {
        FColStart.resize(MaxCol + 2, 0);
        for (Integer c = 0; c <= MaxCol; c++) FColStart[c + 1] = FColStart[c] + ColWidth(c);
    }
    Col = std::clamp(Col, 0, MaxCol);
    return FColStart[Col] + Nearest(static_cast<double>(ColWidth(Col)) * Dx / 1024.0);
}

// Entry r + 1 is entry r plus the height of row r. Asking for row 3 on an empty table stores 0 and
// then reads the heights of rows 0 to 2 only.
void TAnchorCoords::SumRowsTo(Integer Row)
{
    if (Rows().empty()) Rows().push_back(0);
    while (static_cast<Integer>(Rows().size()) <= Row) {
        const Integer r = static_cast<Integer>(Rows().size()) - 1;
        Rows().push_back(Rows().back() + RowHeight(r));
    }
}

// Dy counts 255ths of the row's height: with rows 20 high, row 2 and Dy 51 give 40 + 4 = 44.
Int64 TAnchorCoords::RowPos(Integer Row, Integer Dy)
{
    if (!FSheet) return 0;
    Row = std::clamp(Row, 0, MaxRow);
    SumRowsTo(Row);
    return Rows()[Row] + Nearest(static_cast<double>(RowHeight(Row)) * Dy / 255.0);
}

// Inverse of ColPos. With columns 100 wide, X 250 lies past the start at 200 and before the one at
// 300, so it gives column 2 and Dx 512. An X left of the sheet gives column 0, offset 0.
void TAnchorCoords::XToCol(Int64 X, Word& Col, Word& Dx)
{
    Col = 0;
    Dx = 0;
    if (!FSheet || X < 0) return;
    ColPos(0, 0);  // sums the columns
    // The last column starting at or before X.
    const auto end = FColStart.begin() + MaxCol + 1;
    // Columns of zero width share their start with the next column; taking the last equal start
    // skips them. The search leaves out the final total, so an X beyond the sheet falls in the
    // last column.
    const Integer c = static_cast<Integer>(std::upper_bound(FColStart.begin(), end, X) - FColStart.begin()) - 1;
    const Int64 w = ColWidth(c);
    Col = static_cast<Word>(c);
    // A column of zero width keeps offset 0, which also avoids dividing by zero.
    if (w >= 1) Dx = ClampWord(Nearest(static_cast<double>(X - FColStart[c]) / static_cast<double>(w) * 1024.0), 0, 1024);
}

void TAnchorCoords::YToRow(Int64 Y, Word& Row, Word& Dy)
{
    Row = 0;
    Dy = 0;
    if (!FSheet || Y < 0) return;
    if (Rows().empty()) Rows().push_back(0);
    // Sum only as far as Y reaches.
    while (Rows().size() < static_cast<size_t>(MaxRow) + 2 && Rows().back() <= Y) {
        const Integer r = static_cast<Integer>(Rows().size()) - 1;
        Rows().push_back(Rows().back() + RowHeight(r));
    }
    // The table may end with the total height, which is not the start of a row and must stay out
    // of the search.
    const size_t rows = std::min(Rows().size(), static_cast<size_t>(MaxRow) + 1);
    const Integer r =
        static_cast<Integer>(std::upper_bound(Rows().begin(), Rows().begin() + rows, Y) - Rows().begin()) - 1;
    const Int64 h = RowHeight(r);
    Row = static_cast<Word>(r);
    if (h >= 1) Dy = ClampWord(Nearest(static_cast<double>(Y - Rows()[r]) / static_cast<double>(h) * 255.0), 0, 255);
}

// ---- TEscherClientAnchorRecord ---------------------------------------------------------

TClientAnchor TEscherClientAnchorRecord::GetAnchor() const
{
    TClientAnchor a;
    if (Data.size() < AnchorSize) return a;
    a.Flag = GetWord(Data, 0);
    a.Col1 = GetWord(Data, 2);
    a.Dx1 = GetWord(Data, 4);
    a.Row1 = GetWord(Data, 6);
    a.Dy1 = GetWord(Data, 8);
    a.Col2 = GetWord(Data, 10);
    a.Dx2 = GetWord(Data, 12);
    a.Row2 = GetWord(Data, 14);
    a.Dy2 = GetWord(Data, 16);
    return a;
}

namespace {
// Word order must match GetAnchor. Callers check the size of Data first.
void WriteAnchor(TRecordData& Data, const TClientAnchor& a)
{
    const Word w[] = {a.Flag, a.Col1, a.Dx1, a.Row1, a.Dy1, a.Col2, a.Dx2, a.Row2, a.Dy2};
    for (int i = 0; i < 9; i++) SetWord(Data, 2 * i, w[i]);
}
}  // namespace

void TEscherClientAnchorRecord::SetAnchor(const TClientAnchor& Anchor, TAnchorCoords* Coords)
{
    // Throws before anything is written, so a refused change leaves the record as it was.
    if (!Loaded() || Data.size() < AnchorSize) throw EExcelException(ErrChangingEscher);
    WriteAnchor(Data, Anchor);
    // The saved positions must follow the new anchor, or a later restore would bring back the old
    // size or place.
    SaveObjectCoords(Coords);
}

void TEscherClientAnchorRecord::SetAnchor(const TClientAnchor& Anchor, TSheet* dSheet)
{
    TAnchorCoords coords(dSheet);
    SetAnchor(Anchor, &coords);
}

bool TEscherClientAnchorRecord::Inside(Integer FirstRow, Integer LastRow, Integer FirstCol, Integer LastCol) const
{
    if (Data.size() < AnchorSize) return false;
    const TClientAnchor a = GetAnchor();
    // Bounds are inclusive and both corners must fit: a shape on rows 2 to 5 is not inside rows 2
    // to 4.
    return a.Row1 >= FirstRow && a.Row2 <= LastRow && a.Col1 >= FirstCol && a.Col2 <= LastCol;
}

bool TEscherClientAnchorRecord::AllowCopy(Integer FirstRow, Integer LastRow, Integer FirstCol, Integer LastCol) const
{
    return (Flag() == 0 || Flag() == 2) && Inside(FirstRow, LastRow, FirstCol, LastCol);
}

bool TEscherClientAnchorRecord::AllowDelete(Integer FirstRow, Integer LastRow, Integer FirstCol,
                                            Integer LastCol) const
{
    return Flag() == 0 && Inside(FirstRow, LastRow, FirstCol, LastCol);
}

void TEscherClientAnchorRecord::SaveObjectCoords(TAnchorCoords* Coords)
{
    if (!Coords || !Coords->Valid() || Data.size() < AnchorSize || Flag() == 0) return;
    const TClientAnchor a = GetAnchor();
    // Order is left, right, top, bottom; RestoreObjectCoords relies on it.
    SavedCoords[0] = Clamp32(Coords->ColPos(a.Col1, a.Dx1));
    SavedCoords[1] = Clamp32(Coords->ColPos(a.Col2, a.Dx2));
    SavedCoords[2] = Clamp32(Coords->RowPos(a.Row1, a.Dy1));
    SavedCoords[3] = Clamp32(Coords->RowPos(a.Row2, a.Dy2));
}

void TEscherClientAnchorRecord::SaveObjectCoords(TSheet* dSheet)
{
    TAnchorCoords coords(dSheet);
    SaveObjectCoords(&coords);
}

// Works from positions saved before the row heights or column widths changed. It does not save
// them again, so rounding does not build up over repeated restores.
void TEscherClientAnchorRecord::RestoreObjectCoords(TAnchorCoords* Coords)
{
    if (!Coords || !Coords->Valid() || Data.size() < AnchorSize) return;
    TClientAnchor a = GetAnchor();
    const Word flag = a.Flag & 3;
    if (flag == 0) return;
    // Widened before subtracting, since the difference of two 32-bit values can overflow 32 bits.
    const Int64 width = Int64(SavedCoords[1]) - SavedCoords[0];
    const Int64 height = Int64(SavedCoords[3]) - SavedCoords[2];
    if (flag == 3) {
        Coords->XToCol(SavedCoords[0], a.Col1, a.Dx1);
        Coords->YToRow(SavedCoords[2], a.Row1, a.Dy1);
        Coords->XToCol(SavedCoords[1], a.Col2, a.Dx2);
        Coords->YToRow(SavedCoords[3], a.Row2, a.Dy2);
    } else {
        // The near corner stays on its cell and the far one is measured from it. With a width of
        // 150 from the start of column 1 at 100, widening that column from 100 to 200 moves the
        // far corner from column 2, Dx 512 to column 1, Dx 768.
        Coords->XToCol(Coords->ColPos(a.Col1, a.Dx1) + width, a.Col2, a.Dx2);
        Coords->YToRow(Coords->RowPos(a.Row1, a.Dy1) + height, a.Row2, a.Dy2);
    }
    WriteAnchor(Data, a);
}

void TEscherClientAnchorRecord::RestoreObjectCoords(TSheet* dSheet)
{
    TAnchorCoords coords(dSheet);
    RestoreObjectCoords(&coords);
}

// A negative count deletes. Flag 0 moves each corner by itself, so the shape can stretch or
// shrink; flags 1 and 2 move both together; flag 3 returns to its saved position.
void TEscherClientAnchorRecord::MoveAnchor(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                           bool Forced, TAnchorCoords* Coords)
{
    if (Data.size() < AnchorSize) return;
    TClientAnchor a = GetAnchor();
    // Forced changes only the treatment in this call; the flag stored in the record is written
    // back as it was.
    const Word flag = Forced ? 2 : (a.Flag & 3);
    if (flag == 3) return RestoreObjectCoords(Coords);

    // One corner coordinate: moves when at or after the change; a corner that
    // was inside a deleted block lands on the first cell after it, offset 0.
    auto move = [](Word& V, Word& D, Integer Pos, Integer Count, Integer Max) {
        // Deleting 3 rows at 10 takes row 11 to 8, which is before 10, so it becomes row 10 with
        // offset 0. Row 13 becomes 10 and keeps its offset.
        if (Count == 0 || V < Pos) return;
        const Int64 moved = Int64(V) + Count;
        if (moved < Pos) D = 0;
        V = ClampWord(moved, Pos, Max);
    };
    if (flag == 0) {
        move(a.Row1, a.Dy1, aRowPos, aRowCount, MaxRow);
        move(a.Row2, a.Dy2, aRowPos, aRowCount, MaxRow);
        move(a.Col1, a.Dx1, aColPos, aColCount, MaxCol);
        move(a.Col2, a.Dx2, aColPos, aColCount, MaxCol);
        WriteAnchor(Data, a);
        return;
    }
    // Flags 1 and 2: the far corner follows the near one at the same distance.
    auto moveBoth = [&move](Word& V1, Word& D1, Word& V2, Integer Pos, Integer Count, Integer Max) {
        // A change past the near corner moves neither cell here, even inside the shape; unless
        // forced, the restore at the end sets the far corner from the saved size.
        if (Count == 0 || V1 < Pos) return;
        const Int64 old = V1;
        move(V1, D1, Pos, Count, Max);
        // Uses the distance the near corner really moved, not Count: deleting 3 rows at 10 takes a
        // shape on 11 to 15 to 10 to 14.
        V2 = ClampWord(Int64(V2) + (Int64(V1) - old), V1, Max);
    };
    moveBoth(a.Row1, a.Dy1, a.Row2, aRowPos, aRowCount, MaxRow);
    moveBoth(a.Col1, a.Dx1, a.Col2, aColPos, aColCount, MaxCol);
    // Must come before the save or restore below, as both read the anchor back from Data.
    WriteAnchor(Data, a);
    // A forced move (a note's box) keeps its size and its new place.
    if (Forced)
        SaveObjectCoords(Coords);
    else
        RestoreObjectCoords(Coords);
}

void TEscherClientAnchorRecord::ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos,
                                                         Integer aColCount, const TSheetInfo& SheetInfo, bool Forced,
                                                         TSheet* dSheet)
{
    if (SheetInfo.InsSheet != SheetInfo.FormulaSheet) return;
    TAnchorCoords local(dSheet);
    // Coordinates shared through the cache let several anchors reuse one set of column sums; the
    // local object costs little when unused, as its sums are made on demand.
    TAnchorCoords* coords = DwgCache->Coords ? DwgCache->Coords : &local;
    MoveAnchor(aRowPos, aRowCount, aColPos, aColCount, Forced, coords);
}

std::unique_ptr<TEscherRecord> TEscherClientAnchorRecord::DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs,
                                                                   Integer ColOfs, TSheet* dSheet)
{
    std::unique_ptr<TEscherRecord> copy = TEscherDataRecord::DoCopyTo(NewDwgCache, RowOfs, ColOfs, dSheet);
    auto* anchor = static_cast<TEscherClientAnchorRecord*>(copy.get());
    // The restore below takes the copy's size from these.
    anchor->SavedCoords = SavedCoords;
    if (anchor->Data.size() < AnchorSize) return copy;
    TClientAnchor a = anchor->GetAnchor();
    // Added in 64 bits so that a negative offset stops at row 0 instead of wrapping round.
    a.Row1 = ClampWord(Int64(a.Row1) + RowOfs, 0, MaxRow);
    a.Row2 = ClampWord(Int64(a.Row2) + RowOfs, 0, MaxRow);
    a.Col1 = ClampWord(Int64(a.Col1) + ColOfs, 0, MaxCol);
    a.Col2 = ClampWord(Int64(a.Col2) + ColOfs, 0, MaxCol);
    WriteAnchor(anchor->Data, a);
    TAnchorCoords local(dSheet);
    // With flags 1 and 2 the copy keeps the source's size in sheet units, even over cells of other
    // sizes. With flag 0 neither call changes it, so it keeps the shifted cells.
    TAnchorCoords* coords = NewDwgCache->Coords ? NewDwgCache->Coords : &local;
    // A fixed shape's copy stays on its own cells, not on top of the source.
    if ((a.Flag & 3) == 3)
        anchor->SaveObjectCoords(coords);
    else
        anchor->RestoreObjectCoords(coords);
    return copy;
}
