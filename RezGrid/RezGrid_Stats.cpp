// TRezUzevirOraz: sums, averages, minima and maxima over column and row
// ranges, the selection as text, automatic numbering, sizing columns and
// rows to their contents, fitting the columns to the control, and swapping
// columns and rows.
#include "RezGrid.h"

#include <algorithm>
#include <cmath>

#include "ComCtrls.h"
#include "Reveduz.h"
#include "SysUtils.h"
#include "Windows.h"

namespace {

// Reads, measures and rearranges the cells of the grid. The column and row figures run through
// ColumnStat and RowStat, which share NumberAt to decide whether a cell holds a number. The three
// selection texts share SelectionText and differ in the callback that supplies one cell's text.
// Sizing and swapping work with two column indices: the displayed one for widths, and the real one
// from RemapCol for contents and merging. The measuring methods set a cell's font before they
// measure it, and the swaps move contents first, then what is tied to the position, such as sizes
// and cell controls.
const char* const NotAFloat = "Cell does not contain a float value";

// Rounding half to even.
int RoundEven(double V) { return int(std::nearbyint(V)); }

}  // namespace

// ---- Column and row statistics ---------------------------------------------------------------

// Text without any number in it (empty, or letters only, which the
// tolerant reading would take as 0) counts as no value.
bool TRezUzevirOraz::NumberAt(int ACol, int ARow, bool AllRows, double& Value) {
    // The emptiness test and the reading below must use the same row numbering, so AllRows picks
    // the matching pair: GetCellsEx with GetAllFloats for real rows, GetCellEx with GetFloats for
    // visible ones.
    if (RemoveSeps(AllRows ? GetCellsEx(ACol, ARow) : GetCellEx(ACol, ARow)).empty()) return false;
    try {
        Value = AllRows ? GetAllFloats(ACol, ARow) : GetFloats(ACol, ARow);
        return true;
    } catch (const EZozUruvIrado&) {
        // A text that cannot be read as a number makes the caller skip the cell rather than end
        // the whole calculation.
        return false;
    }
}

// Does one pass over the rows for sum, minimum and maximum alike. Rows without a number are left
// out; if none has one, a sum is 0 while minimum and maximum throw EZozUruvIrado.
double TRezUzevirOraz::ColumnStat(int ACol, int FromRow, int ToRow, TStatKind Kind) {
    // A range past the last visible row counts real rows, hidden ones included.
    const int LastVisible = RowCount() - 1 - (FFloatingFooter->Visible() ? 1 : 0);
    // With RowCount 10 and a visible floating footer, LastVisible is 8, so ToRow 8 reads visible
    // rows and ToRow 9 switches the whole range to real rows.
    const bool AllRows = ToRow > LastVisible;
    double Result = 0;
    // Needed because Result starts at 0: without it the minimum of 5 and 3 would come out as 0.
    // The first number found is taken as it is, and later ones are compared with it.
    bool Seeded = false;
    ExportNotification(esExportStart, -1);
    for (int r = FromRow; r <= ToRow; ++r) {
        // Node, summary and merge tests take a display index, while r may be a real one here; the
        // value itself is still read by r further down.
        const int d = AllRows ? DisplRowIndex(r) : r;
        const bool Hidden = AllRows && IsHiddenRow(r);
        // Group nodes and summary rows are left out so that a subtotal is not counted along with
        // its details. A hidden row skips this test, having no displayed row to ask about.
        if (FGroupColumn != -1 && !Hidden && (IsNode(d) || IsSummary(d))) continue;
        // A merged cell counts once, at its base cell.
        if (!IsBaseCell(ACol, d)) continue;
        ExportNotification(esExportNewRow, r);
        double V = 0;
        if (!NumberAt(ACol, r, AllRows, V)) continue;
        if (Kind == TStatKind::Sum)
            Result += V;
        else if (!Seeded || (Kind == TStatKind::Min ? V < Result : V > Result))
            Result = V;
        Seeded = true;
    }
    ExportNotification(esExportDone, -1);
    // Thrown after the esExportDone notification, so a listener sees the end of the run in this
    // case too.
    if (!Seeded && Kind != TStatKind::Sum) throw EZozUruvIrado(NotAFloat);
    return Result;
}

double TRezUzevirOraz::ColumnSum(int ACol, int FromRow, int ToRow) {
    return ColumnStat(ACol, FromRow, ToRow, TStatKind::Sum);
}

// Divides by the number of rows in the range, whether or not each holds a number: 10, an empty
// cell and 20 give 30 / 3 = 10. An empty range returns 0 before the division.
double TRezUzevirOraz::ColumnAvg(int ACol, int FromRow, int ToRow) {
    if (ToRow < FromRow) return 0;
    return ColumnSum(ACol, FromRow, ToRow) / (ToRow - FromRow + 1);
}

double TRezUzevirOraz::ColumnMin(int ACol, int FromRow, int ToRow) {
    return ColumnStat(ACol, FromRow, ToRow, TStatKind::Min);
}

double TRezUzevirOraz::ColumnMax(int ACol, int FromRow, int ToRow) {
    return ColumnStat(ACol, FromRow, ToRow, TStatKind::Max);
}

// The figure comes wholly from the OnGroupCalc handler; without one it is 0.
double TRezUzevirOraz::ColumnCustomCalc(int ACol, int FromRow, int ToRow) {
    double Res = 0;
    if (OnGroupCalc) OnGroupCalc(this, ACol, FromRow, ToRow, Res);
    return Res;
}

// The counterpart of ColumnStat along one row, with the same rules for cells without a number. It
// reads visible rows and sends no export notifications.
double TRezUzevirOraz::RowStat(int ARow, int FromCol, int ToCol, TStatKind Kind) {
    double Result = 0;
    bool Seeded = false;
    for (int c = FromCol; c <= ToCol; ++c) {
        double V = 0;
        if (!IsBaseCell(c, ARow) || !NumberAt(c, ARow, false, V)) continue;
        if (Kind == TStatKind::Sum)
            Result += V;
        else if (!Seeded || (Kind == TStatKind::Min ? V < Result : V > Result))
            Result = V;
        Seeded = true;
    }
    if (!Seeded && Kind != TStatKind::Sum) throw EZozUruvIrado(NotAFloat);
    return Result;
}

double TRezUzevirOraz::RowSum(int ARow, int FromCol, int ToCol) { return RowStat(ARow, FromCol, ToCol, TStatKind::Sum); }

// Divides by the number of columns in the range, as ColumnAvg does by rows, and gives 0 for an
// empty range.
double TRezUzevirOraz::RowAvg(int ARow, int FromCol, int ToCol) {
    if (ToCol < FromCol) return 0;
    return RowSum(ARow, FromCol, ToCol) / (ToCol - FromCol + 1);
}

double TRezUzevirOraz::RowMin(int ARow, int FromCol, int ToCol) { return RowStat(ARow, FromCol, ToCol, TStatKind::Min); }

double TRezUzevirOraz::RowMax(int ARow, int FromCol, int ToCol) { return RowStat(ARow, FromCol, ToCol, TStatKind::Max); }

// ---- Selection -------------------------------------------------------------------------------

std::string TRezUzevirOraz::SelectedCellText(int ACol, int ARow) {
    std::string S = GetCellEx(ACol, ARow);
    // RTF is recognised by an opening brace followed by a backslash. It is turned into plain text
    // before the line count below, which must see the lines of the text and not those of the
    // markup.
    if (S.find("{\\") != std::string::npos) S = RtfToPlainText(S);
    if (LinesInText(S, Multilinecells()) > 1 && FQuoteMultiLineCells) LineFeedsToCSV(S);
    return S;
}

std::string TRezUzevirOraz::SelectedText() {
    return SelectionText([this](int c, int r) { return SelectedCellText(c, r); });
}

// ClipCellTexts fills two strings for a cell; this method keeps the first and SelectedClipCells
// the second, so both texts have the same layout of rows and columns.
std::string TRezUzevirOraz::SelectedClipText() {
    return SelectionText([this](int c, int r) {
        std::string Text, Own;
        ClipCellTexts(RemapCol(c), r, Text, Own);
        return Text;
    });
}

std::string TRezUzevirOraz::SelectedClipCells() {
    return SelectionText([this](int c, int r) {
        std::string Text, Own;
        ClipCellTexts(RemapCol(c), r, Text, Own);
        return Own;
    });
}

// Joins the cells with tabs and the rows with CR LF, asking CellText for each cell by displayed
// column and row. A block of two by two cells gives a, tab, b, line break, c, tab, d, with nothing
// after the last cell.
std::string TRezUzevirOraz::SelectionText(const std::function<std::string(int, int)>& CellText) {
    TGridRect Sel = GetSelectionEx();
    // When whole rows are to be dragged, the range is widened to every column, the fixed ones
    // included.
    if (Options().Contains(goRowSelect) && FDragDropSettings->OleEntireRows()) {
        Sel.Left = 0;
        Sel.Right = ColCount() - 1;
    }
    std::string Result;
    auto AddRow = [&](int r) {
        for (int c = Sel.Left; c <= Sel.Right; ++c) {
            Result += CellText(c, r);
            if (c < Sel.Right) Result += '\t';
        }
    };
    if (!FMouseActions->DisjunctRowSelect()) {
        for (int r = Sel.Top; r <= Sel.Bottom; ++r) {
            AddRow(r);
            if (r < Sel.Bottom) Result += "\r\n";
        }
        return Result;
    }
    for (int r = FixedRows(); r < RowCount(); ++r) {
        // With persistent row selection the flags are kept under the remapped row, so r has to be
        // converted before the lookup. The text is still taken from r.
        const int Flag = FMouseActions->RowSelectPersistent() ? RemapRowInv(r) : r;
        if (!GetRowSelect(Flag)) continue;
        AddRow(r);
        if (r != Sel.Bottom) Result += "\r\n";
    }
    return Result;
}

// Fixed cells never count as selected. Separately selected rows are asked first, then separately
// selected columns, and the plain rectangle applies when neither mode is on.
bool TRezUzevirOraz::IsSelected(int ACol, int ARow) {
    if (ACol < FixedCols() || ARow < FixedRows()) return false;
    if (FMouseActions->DisjunctRowSelect()) return GetRowSelect(ARow);
    if (FMouseActions->DisjunctColSelect()) return GetColSelect(ACol);
    const TGridRect S = GetSelectionEx();
    return ACol >= S.Left && ACol <= S.Right && ARow >= S.Top && ARow <= S.Bottom;
}

// ---- Automatic numbering ---------------------------------------------------------------------

void TRezUzevirOraz::AutoNumberCol(int ACol) {
    if (RowCount() < 1) return;
    const int Last = RowCount() - 1 - FFixedFooters;
    for (int r = FixedRows() + FAutoNumberStart; r <= Last; ++r) {
        const int Number = r - FixedRows() + 1 + FAutoNumberOffset;
        // Reversing mirrors the target row and keeps the number. With one fixed row and Last 5, r
        // = 1 writes 1 into row 5 and r = 5 writes 5 into row 1.
        SetInts(ACol, FAutoNumberReverse ? Last - r + FixedRows() : r, Number);
    }
}

void TRezUzevirOraz::AutoNumberRow(int ARow) {
    if (ColCount() < 1) return;
    const int Last = ColCount() - 1 - FFixedRightCols;
    for (int c = FixedCols() + FAutoNumberStart; c <= Last; ++c) {
        const int Number = c - FixedCols() + 1 + FAutoNumberOffset;
        SetInts(FAutoNumberReverse ? Last - c + FixedCols() : c, ARow, Number);
    }
}

// ---- Sizing to contents ----------------------------------------------------------------------

// Fixed cells measure in FixedFont, others in the table's font; the owner
// may change it as for drawing, and the zoom step applies on top.
void TRezUzevirOraz::SetMeasureFont(int ACol, int ARow) {
    TCanvas* C = Canvas();
    const int DisplCol = DisplColIndex(ACol);
    // ACol is a real column, so it is turned into a displayed one before the comparison with the
    // fixed columns.
    const bool Fixed = DisplCol < FixedCols() || ARow < FixedRows();
    C->SetFont(Fixed ? FFixedFont.get() : Font());
    TGridDrawState State;
    if (Fixed) State << gdFixed;
    GetCellColor(ACol, ARow, State, C->Brush(), C->Font());
    // Has to follow GetCellColor, so that the zoom step is added to the size the owner has chosen.
    C->Font()->SetSize(C->Font()->Size() + FZoom);
}

// Takes a displayed column and finds its widest cell over all visible rows, fixed ones included.
// With OnlyGrow a column that is already wide enough is left alone.
void TRezUzevirOraz::SizeToWidth(int ACol, bool OnlyGrow) {
    const int rc = RemapCol(ACol);
    const int Lines = 2 * (GridLineWidth() + 1);
    int Widest = 0;
    for (int r = 0; r < RowCount(); ++r) {
        // A cell merged across columns has its text spread over several widths, so it must not
        // widen this one column.
        if (IsXMergedCell(rc, r)) continue;
        SetMeasureFont(rc, r);
        const TPoint G = GetCellGraphicSize(rc, r);
        int w = G.X + GetCellTextSize(rc, r, false).cx;
        // Leaves room for the drop-down button that is drawn all the time.
        if (FControlLook->DropDownAlwaysVisible() && HasCombo(rc, r)) w += 16;
        // Takes off beforehand what is added after the loop, so that a graphic filling the cell
        // yields exactly its own width. With a line width of 1, Lines is 4; with an offset of 2, a
        // graphic 50 wide counts as 44 and ends at 50.
        if (const TCellGraphic* CG = GetCellGraphic(rc, r); CG && CG->CellHAlign == haFull)
            w = G.X - (Lines + FXYOffset.X);
        Widest = std::max(Widest, w);
    }
    int Width = Widest + FXYOffset.X + Lines;
    if (OnlyGrow && ColWidths(ACol) >= Width) return;
    UpdateAutoColSize(ACol, Width);
    // The limits are applied last, after UpdateAutoColSize has been called.
    SetColWidths(ACol, CheckLimits(Width, FMinColWidth, FMaxColWidth));
}

void TRezUzevirOraz::AutoSizeColumns(bool DoFixedCols, int Extra) {
    for (int c = DoFixedCols ? 0 : FixedCols(); c < ColCount(); ++c) {
        AutoSizeCol(c);
        // Clamped once more, since Extra is added to a width that AutoSizeCol has already set.
        if (Extra != 0) SetColWidths(c, CheckLimits(ColWidths(c) + Extra, FMinColWidth, FMaxColWidth));
    }
}

void TRezUzevirOraz::SizeToHeight(int ARow, bool OnlyGrow) {
    // Must be read before the height changes: it is compared at the end to see whether this very
    // change made the table scroll.
    const bool AllVisibleBefore = VisibleRowCount() + FixedRows() >= RowCount();
    const int Lines = 2 * (GridLineWidth() + 1);
    int Tallest = 0;
    for (int c = 0; c < ColCount(); ++c) {
        const int rc = RemapCol(c);
        // Cells merged across rows are skipped, because their text has more than this row's height
        // to stand in.
        if (IsYMergedCell(rc, ARow) || IsIgnoredColumn(rc)) continue;
        SetMeasureFont(rc, ARow);
        int t = GetCellTextSize(rc, ARow, GetWordWrapEx()).cy;
        const int g = GetCellGraphicSize(rc, ARow).Y;
        const TCellType Kind = GetCellType(rc, ARow);
        // The box stands for the text of a data check box.
        if ((Kind == ctDataCheckBox || Kind == ctVirtCheckBox) && g > 0) t = 0;
        int h = t + g;
        if (IsMergedCell(rc, ARow) && !IsBaseCell(rc, ARow)) h = 0;
        const TCellGraphic* CG = GetCellGraphic(rc, ARow);
        if (CG && (CG->CellVAlign == vaFull || FSizeToGraphic)) {
            h = g - (Lines + FXYOffset.Y);
            if (Kind == ctCheckBox || Kind == ctDataCheckBox) h = DefaultRowHeight();
        }
        Tallest = std::max(Tallest, h);
    }
    const int Height = Tallest + 2 * GridLineWidth() + FXYOffset.Y;
    if (OnlyGrow && RowHeights(ARow) >= Height) return;
    const bool Editing = EditorMode();
    SetRowHeights(ARow, CheckLimits(Height, FMinRowHeight, FMaxRowHeight));
    // An editor open over a table that now scrolls is placed again.
    if (AllVisibleBefore && Editing && FSizeWhileTyping->Height() && VisibleRowCount() + FixedRows() < RowCount())
        ShowInplaceEdit();
}

// Sets the height from a number of lines without measuring the cells. The sample text has a part
// above and a part below the line, and an eighth is added as spacing: 16 becomes 18, so three
// lines with an Extra of 4 give 58.
void TRezUzevirOraz::SizeToLines(int ARow, int Lines, int Extra) {
    TCanvas* C = Canvas();
    C->SetFont(ARow < FixedRows() ? FFixedFont.get() : Font());
    int h = C->TextHeight("gh");
    h += h / 8;
    SetRowHeights(ARow, CheckLimits(h * Lines + Extra, FMinRowHeight, FMaxRowHeight));
}

void TRezUzevirOraz::AutoSizeRows(bool DoFixedRows, int Extra) {
    if (RowCount() < 1) return;
    ExportNotification(esExportStart, -1);
    for (int r = DoFixedRows ? 0 : FixedRows(); r < RowCount(); ++r) {
        ExportNotification(esExportNewRow, r);
        // With word wrap the height depends on the column widths and must be measured; without it,
        // counting the line breaks is enough.
        if (GetWordWrapEx()) {
            AutoSizeRow(r);
            SetRowHeights(r, CheckLimits(RowHeights(r) + Extra, FMinRowHeight, FMaxRowHeight));
        } else {
            SizeToLines(r, MaxLinesInRow(r), Extra);
        }
    }
    ExportNotification(esExportDone, -1);
}

// Sizes columns and rows in one pass over the cells. It only enlarges, since each cell is compared
// with the size reached so far; a column or row that is already larger keeps its size.
void TRezUzevirOraz::AutoSizeCells(bool DoFixedCells, int ExtraX, int ExtraY) {
    BeginUpdate();
    try {
        for (int c = DoFixedCells ? 0 : FixedCols(); c < ColCount(); ++c) {
            const int rc = RemapCol(c);
            for (int r = DoFixedCells ? 0 : FixedRows(); r < RowCount(); ++r) {
                SetMeasureFont(rc, r);
                const TSize T = GetCellTextSize(rc, r, false);
                const TPoint G = GetCellGraphicSize(rc, r);
                const int w = CheckLimits(T.cx + G.X + ExtraX + FXYOffset.X, FMinColWidth, FMaxColWidth);
                const int h = CheckLimits(T.cy + G.Y + ExtraY + FXYOffset.Y, FMinRowHeight, FMaxRowHeight);
                if (!IsXMergedCell(rc, r) && w > ColWidths(c)) SetColWidths(c, w);
                if (!IsYMergedCell(rc, r) && h > RowHeights(r)) SetRowHeights(r, h);
            }
        }
    } catch (...) {
        // EndUpdate must match BeginUpdate on this path too, or the grid would stay in its update
        // state after an exception.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---- Fitting the columns to the control ------------------------------------------------------

void TRezUzevirOraz::AutoFitColumns() {
    const int Cols = ColCount();
    if (Cols < 1) return;
    const bool VertBar = ScrollBars() == ssVertical || ScrollBars() == ssBoth;
    // The bar's width is taken off when the bar is always shown, or when it is allowed and the
    // rows do not fit.
    const int sb = FScrollBarAlways == saVert || (VertBar && VisibleRowCount() + FixedRows() < RowCount())
                       ? GetSystemMetrics(SM_CXVSCROLL)
                       : 0;
    int b = 0;
    if (BorderStyle() == bsSingle) b = Ctl3D() && !FFlat ? 4 : 2;
    int l = 0;
    const TGridOptions O = Options();
    if (O.Contains(goVertLine)) l = (Cols - FixedCols() - FFixedRightCols) * GridLineWidth();
    if (O.Contains(goFixedVertLine)) l += FixedCols() + FFixedRightCols;

    if (Cols == 1) {
        SetColWidths(0, std::max(0, Width() - (sb + 5)));
        return;
    }
    long long Total = 0;
    for (int c = 0; c < Cols; ++c) Total += ColWidths(c);
    // Nothing to spread when every column is zero wide.
    if (Total <= 0) return;
    const double Factor = double(Width() - sb - b - l) / double(Total);
    long long Scaled = 0;
    for (int c = 0; c < Cols; ++c) Scaled += RoundEven(ColWidths(c) * Factor);
    // Three columns of 100 with room for 200 scale to 67 each, so Scaled is 201 and Factor2 is
    // 0.67. The widths come to 201, and the Remainder of -1 brings the widest column to 66.
    const double Factor2 = double(Scaled) / double(Total);
    for (int c = 0; c < Cols; ++c) SetColWidths(c, std::max(0, RoundEven(ColWidths(c) * Factor2)));

    long long Sum = 0;
    for (int c = 0; c < Cols; ++c) Sum += ColWidths(c);
    // The grid lines take their share of the width too.
    int Remainder = int(Width() - (Sum + sb + b + l));
    // A larger remainder is first shared evenly: 7 pixels over three columns give 2 to each, and
    // the last one goes to the widest.
    if (Cols < Remainder) {
        for (int c = 0; c < Cols; ++c) SetColWidths(c, ColWidths(c) + Remainder / Cols);
        Remainder %= Cols;
    }
    int Widest = 0;
    for (int c = 1; c < Cols; ++c)
        if (ColWidths(c) > ColWidths(Widest)) Widest = c;
    SetColWidths(Widest, std::max(0, ColWidths(Widest) + Remainder));
}

// ---- Swapping --------------------------------------------------------------------------------

// In the store itself: a spare column or row beyond the counts may hold a
// hidden column's cells.
void TRezUzevirOraz::SwapColumns(int ACol1, int ACol2) {
    if (ACol1 == ACol2 || ACol1 < 0 || ACol2 < 0 || ACol1 >= ColCount() || ACol2 >= ColCount()) return;
    // Contents and cell controls go by the real column, widths and the sort column by the
    // displayed one; the two must not be mixed here.
    const int rc1 = RemapCol(ACol1), rc2 = RemapCol(ACol2);
    TBaseGrid::SwapCols(rc1, rc2);
    const int W1 = ColWidths(ACol1);
    SetColWidths(ACol1, ColWidths(ACol2));
    SetColWidths(ACol2, W1);
    if (FSortSettings->Column() == ACol1)
        FSortSettings->SetColumn(ACol2);
    else if (FSortSettings->Column() == ACol2)
        FSortSettings->SetColumn(ACol1);
    for (int i = 0; i < FCellControls->Count(); ++i) {
        TControlItem* Item = FCellControls->GetControl(i);
        // The else matters: a control just moved to rc2 would otherwise be moved straight back.
        if (Item->X == rc1)
            Item->X = rc2;
        else if (Item->X == rc2)
            Item->X = rc1;
    }
    CellControlsUpdate();
    Invalidate();
}

void TRezUzevirOraz::SwapRows(int ARow1, int ARow2) {
    if (ARow1 == ARow2 || ARow1 < 0 || ARow2 < 0 || ARow1 >= RowCount() || ARow2 >= RowCount()) return;
    TBaseGrid::SwapRows(ARow1, ARow2);
    const int H1 = RowHeights(ARow1);
    SetRowHeights(ARow1, RowHeights(ARow2));
    SetRowHeights(ARow2, H1);
    // Cell controls are kept by real row, so the displayed rows are converted before the
    // comparison.
    const int Real1 = RealRowIndex(ARow1), Real2 = RealRowIndex(ARow2);
    for (int i = 0; i < FCellControls->Count(); ++i) {
        TControlItem* Item = FCellControls->GetControl(i);
        if (Item->Y == Real1)
            Item->Y = Real2;
        else if (Item->Y == Real2)
            Item->Y = Real1;
    }
    CellControlsUpdate();
}

// The exchange step of sorting. Whatever is kept per row has to move along with the row, or it
// would belong to another row after the sort.
void TRezUzevirOraz::SortSwapRows(int ARow1, int ARow2) {
    ++FSortSwapCount;
    const auto SwapInList = [](TIntList& L, int A, int B) {
        // A list may be shorter than the row count; a pair not wholly inside it is left alone.
        if (A < 0 || B < 0 || L.Count() <= A || L.Count() <= B) return;
        const int V = L.GetInteger(A);
        L.SetInteger(A, L.GetInteger(B));
        L.SetInteger(B, V);
    };
    SwapInList(*FSortXRef, ARow1, ARow2);
    // When one column is sorted on its own, its texts and objects change places and the rows stay
    // put, so heights, selection and FSortRow are not touched.
    if (FSortSettings->SingleColumn()) {
        const int c = RemapCol(FSortSettings->Column());
        const std::string T = GetGridCell(c, ARow1);
        SetGridCell(c, ARow1, GetGridCell(c, ARow2));
        SetGridCell(c, ARow2, T);
        TObject* O1 = GetGridObject(c, ARow1);
        TObject* O2 = GetGridObject(c, ARow2);
        SetGridObject(c, ARow1, O2);
        SetGridObject(c, ARow2, O1);
        return;
    }
    TBaseGrid::SwapRows(ARow1, ARow2);
    if (RowHeights(ARow1) != RowHeights(ARow2)) {
        const int H1 = RowHeights(ARow1);
        SetRowHeights(ARow1, RowHeights(ARow2));
        SetRowHeights(ARow2, H1);
    }
    if (FMouseActions->DisjunctRowSelect() && FNavigation->MoveRowOnSort()) {
        // With hidden rows the selection flags are addressed by real row, otherwise the given row
        // is used directly.
        const bool Hidden = NumHiddenRows() > 0;
        const int i1 = Hidden ? RealRowIndex(ARow1) : ARow1;
        const int i2 = Hidden ? RealRowIndex(ARow2) : ARow2;
        const bool S1 = GetRowSelect(i1);
        SetRowSelect(i1, GetRowSelect(i2));
        SetRowSelect(i2, S1);
    }
    if (FShowModified->Enabled()) SwapInList(*FModifiedRows, ARow1, ARow2);
    // FSortRow follows the row it points to.
    if (FSortRow == ARow1)
        FSortRow = ARow2;
    else if (FSortRow == ARow2)
        FSortRow = ARow1;
}
