// TRezUzevirOraz: numbers in cells, per-cell properties, the current cell's
// text, header and combo lists, merged-column grouping, sorted-row indices
// and the footer row. Cells hold text only; numbers are converted at each use.
#include "GridEditors.h"
#include "RezGrid.h"

#include "HTMLHintWindow.h"

#include <algorithm>

#include "ComCtrls.h"
#include "Reveduz.h"
#include "SysUtils.h"
#include "Zezedozo.h"

namespace {

// Both messages go out in EZozUruvIrado, the type DoCalcFooter catches to blank a minimum or
// maximum cell, so a change of exception type has to reach that handler too.
const char* const NoInteger = "Cell does not contain integer value";
const char* const NoFloat = "Cell does not contain a float value";

// An empty text and a lone "-" count as 0, so a blank cell or a number whose sign alone has been
// typed raises nothing. Other text goes to TryStrToInt as it stands, and what that refuses throws.
int IntOfText(const std::string& T) {
    if (T.empty() || T == "-") return 0;
    int Value = 0;
    if (!TryStrToInt(T, Value)) throw EZozUruvIrado(NoInteger);
    return Value;
}

// The same rules as IntOfText, but RemoveSeps runs first, so the tests for empty and "-" see the
// text without its separators.
double FloatOfText(const std::string& Text) {
    const std::string T = RemoveSeps(Text);
    if (T.empty() || T == "-") return 0;
    double Value = 0;
    if (!TryStrToFloat(T, Value)) throw EZozUruvIrado(NoFloat);
    return Value;
}

// Text comes by value because CLFToLF changes it in place; the caption in the header list keeps
// its own line breaks.
void ShowHeader(TRezUzevirOraz& G, int ACol, int ARow, std::string Text) {
    CLFToLF(Text);
    G.SetCellEx(ACol, ARow, Text);
}

}  // namespace

// ---- Numbers -------------------------------------------------------------------------------

void TRezUzevirOraz::SetInts(int ACol, int ARow, int Value) { SetCellEx(ACol, ARow, IntToStr(Value)); }

// Throws EZozUruvIrado when the cell holds text that is no integer, so callers that read mixed
// columns need a handler.
int TRezUzevirOraz::GetInts(int ACol, int ARow) { return IntOfText(GetCellEx(ACol, ARow)); }

// The cell keeps just what FFloatFormat leaves of the number. With "%.2f" the value 1.239 is
// stored as "1.24", and GetFloats then reads 1.24, not the value that was set.
void TRezUzevirOraz::SetFloats(int ACol, int ARow, double Value) {
    SetCellEx(ACol, ARow, Format(FFloatFormat, {Value}));
}

// The same conversion written through SetCellsEx instead of SetCellEx. Read such a value back with
// GetAllFloats, which goes through the matching GetCellsEx.
void TRezUzevirOraz::SetAllFloats(int ACol, int ARow, double Value) {
    SetCellsEx(ACol, ARow, Format(FFloatFormat, {Value}));
}

double TRezUzevirOraz::GetFloats(int ACol, int ARow) { return FloatOfText(GetCellEx(ACol, ARow)); }

double TRezUzevirOraz::GetAllFloats(int ACol, int ARow) { return FloatOfText(GetCellsEx(ACol, ARow)); }

// The leading :: picks the free function. Without it the name would find this member again, with
// the same parameters, and the call would recurse without end.
bool TRezUzevirOraz::GetControlValue(const std::string& HTML, const std::string& ControlID, std::string& Value) {
    return ::GetControlValue(HTML, ControlID, Value);
}

// HTML is changed in place by the free function; the :: is needed here for the same reason as in
// GetControlValue.
bool TRezUzevirOraz::SetControlValue(std::string& HTML, const std::string& ControlID, const std::string& Value) {
    return ::SetControlValue(HTML, ControlID, Value);
}

// Value starts empty and the success flag is dropped, so the caller gets the text as
// GetControlValue left it and no sign of whether the control was found.
std::string TRezUzevirOraz::GetCtrlVal(int ACol, int ARow, const std::string& ControlID) {
    std::string Value;
    GetControlValue(GetCellEx(ACol, ARow), ControlID, Value);
    return Value;
}

// Works on a copy of the cell's text and writes it back only when the control's value could be
// set; otherwise the cell is not written at all.
void TRezUzevirOraz::SetCtrlVal(int ACol, int ARow, const std::string& ControlID, const std::string& Value) {
    std::string HTML = GetCellEx(ACol, ARow);
    if (SetControlValue(HTML, ControlID, Value)) SetCellEx(ACol, ARow, HTML);
}

std::string TRezUzevirOraz::GetStrippedCell(int ACol, int ARow) { return HTMLStrip(GetCellEx(ACol, ARow)); }

// ---- Per-cell properties -------------------------------------------------------------------

TColor TRezUzevirOraz::GetColors(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->BrushColor() : clNone;
}

void TRezUzevirOraz::SetColors(int ACol, int ARow, TColor Value) {
    GetCellProperties(ACol, ARow)->SetBrushColor(Value);
    // ACol is the real column, as the records count them, while RepaintCell wants the displayed
    // one, hence DisplColIndex. The repaint is left out while an update is open (FUpdateCount
    // above 0); the setters below repaint without that test.
    if (FUpdateCount == 0) RepaintCell(DisplColIndex(ACol), ARow);
}

TColor TRezUzevirOraz::ColorsTo(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->BrushColorTo() : clNone;
}

void TRezUzevirOraz::SetColorsTo(int ACol, int ARow, TColor Value) {
    GetCellProperties(ACol, ARow)->SetBrushColorTo(Value);
    RepaintCell(DisplColIndex(ACol), ARow);
}

// A cell without a record reports GradientVertical, the same direction IsPlainRecord takes for a
// plain record.
TCellGradientDirection TRezUzevirOraz::GradientDir(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->GradientDirection() : GradientVertical;
}

void TRezUzevirOraz::SetGradientDir(int ACol, int ARow, TCellGradientDirection Value) {
    GetCellProperties(ACol, ARow)->SetGradientDirection(Value);
    RepaintCell(DisplColIndex(ACol), ARow);
}

TColor TRezUzevirOraz::FontColors(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->FontColor() : clNone;
}

void TRezUzevirOraz::SetFontColors(int ACol, int ARow, TColor Value) {
    GetCellProperties(ACol, ARow)->SetFontColor(Value);
    RepaintCell(DisplColIndex(ACol), ARow);
}

TFontStyles TRezUzevirOraz::FontStyles(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->FontStyle() : TFontStyles();
}

void TRezUzevirOraz::SetFontStyles(int ACol, int ARow, TFontStyles Value) {
    GetCellProperties(ACol, ARow)->SetFontStyle(Value);
    RepaintCell(DisplColIndex(ACol), ARow);
}

std::string TRezUzevirOraz::FontNames(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->FontName() : std::string();
}

void TRezUzevirOraz::SetFontNames(int ACol, int ARow, const std::string& Value) {
    GetCellProperties(ACol, ARow)->SetFontName(Value);
    RepaintCell(DisplColIndex(ACol), ARow);
}

// 0 means that the cell has no record and so no size of its own.
int TRezUzevirOraz::FontSizes(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->FontSize() : 0;
}

void TRezUzevirOraz::SetFontSizes(int ACol, int ARow, int Value) {
    GetCellProperties(ACol, ARow)->SetFontSize(Value);
    RepaintCell(DisplColIndex(ACol), ARow);
}

TAlignment TRezUzevirOraz::Alignments(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->Alignment() : taLeftJustify;
}

void TRezUzevirOraz::SetAlignments(int ACol, int ARow, TAlignment Value) {
    GetCellProperties(ACol, ARow)->SetAlignment(Value);
    RepaintCell(DisplColIndex(ACol), ARow);
}

// Goes through GetCellProperties rather than Props, so the answer comes from a record in every
// case and there is no fallback value here. That is also why the method is not const.
bool TRezUzevirOraz::ReadOnly(int ACol, int ARow) { return GetCellProperties(ACol, ARow)->ReadOnly(); }

void TRezUzevirOraz::SetReadOnly(int ACol, int ARow, bool Value) {
    GetCellProperties(ACol, ARow)->SetReadOnly(Value);
}

bool TRezUzevirOraz::WordWraps(int ACol, int ARow) { return GetCellProperties(ACol, ARow)->WordWrap(); }

// Stores the flag without a repaint, unlike SetAlignments; a caller that wants the new wrapping on
// screen at once has to ask for the repaint.
void TRezUzevirOraz::SetWordWraps(int ACol, int ARow, bool Value) {
    GetCellProperties(ACol, ARow)->SetWordWrap(Value);
}

TControl* TRezUzevirOraz::GetCellControls(int ACol, int ARow) const {
    const TCellProperties* P = Props(ACol, ARow);
    return P ? P->Control() : nullptr;
}

// Keeps three things in step: the entry in FCellControls, the pointer in the cell's record and
// FCellControlCount. Passing nullptr takes the control out of the cell.
void TRezUzevirOraz::SetCellControls(int ACol, int ARow, TControl* Control) {
    // The control list is searched and filled by real row, while the record is reached with ARow
    // as given; mixing the two would miss the entry once rows are remapped.
    const int RealRow = RealRowIndex(ARow);
    const int Index = FCellControls->ControlIndex(ACol, RealRow);
    // Taking a control away looks the record up with Props, so clearing a cell that has no record
    // does not create one.
    TCellProperties* P = Control ? GetCellProperties(ACol, ARow) : Props(ACol, ARow);
    // Read before the pointer changes, because the count depends on it. With 2 controls in the
    // table, replacing one leaves 2, filling an empty cell gives 3 and clearing a filled one gives
    // 1.
    const bool Had = P && P->Control();
    if (!Control) {
        if (Index >= 0) FCellControls->RemoveControl(Index);
        if (Had) --FCellControlCount;
        if (P) P->SetControl(nullptr);
        return;
    }
    // The old entry goes before the new one is added, so the cell does not end up with two entries
    // in the list.
    if (Index >= 0) FCellControls->RemoveControl(Index);
    if (!Had) ++FCellControlCount;
    FCellControls->AddControl(ACol, RealRow, Control);
    P->SetControl(Control);
    // The parent is set before the bounds, since a control's position is relative to its parent.
    Control->SetParent(this);
    const TRect R = GetCellRect(DisplColIndex(ACol), ARow);
    // One pixel short in both directions, so a cell of 64 by 20 gets a control of 63 by 19 and its
    // right and bottom edges stay uncovered.
    Control->SetBounds(R.Left, R.Top, R.Width() - 1, R.Height() - 1);
}

// A record that holds a decoration, an object, a control, a merge, a flag
// or a look a new record would not have is kept when its colour goes.
bool TRezUzevirOraz::IsPlainRecord(const TCellProperties* P) const {
    if (P->GraphicObject() || P->CellObject() || P->Control()) return false;
    // -1 is the span of a cell that belongs to no merged block.
    if (P->CellSpanX() != -1 || P->CellSpanY() != -1 || !P->IsBaseCell()) return false;
    if (P->ReadOnly() || P->CalcType() != acNONE || P->NodeLevel() != 0 || P->Editor() != edNormal) return false;
    if (P->BorderWidth() != 0 || P->BrushStyle() != bsSolid) return false;
    // No colour and the table's own colour both count as plain; any other brush colour keeps the
    // record.
    if (P->BrushColor() != clNone && P->BrushColor() != Color()) return false;
    if (P->BrushColorTo() != clNone) return false;
    if (P->FontColor() != clNone && P->FontColor() != Font()->Color()) return false;
    // Font name, size and style are compared with the table's present font, so a record made under
    // an earlier font counts as having a look of its own.
    if (P->FontName() != Font()->Name() || P->FontSize() != Font()->Size() || P->FontStyle() != Font()->Style())
        return false;
    if (P->Alignment() != taLeftJustify || P->WordWrap() != FCellWordWrap) return false;
    if (P->VAlignment() != vtaTop && P->VAlignment() != FVAlignment) return false;
    return P->GradientDirection() == GradientVertical;
}

// With a colour, each cell of the row right of the fixed columns gets it in its record. With
// clNone only existing records are touched, and those left plain are removed. Apply is a plain
// function pointer, so the lambdas passed to it cannot capture anything.
void TRezUzevirOraz::SetRowProp(int ARow, TColor Color, void (*Apply)(TCellProperties*, TColor)) {
    // The loop runs over real column indexes up to GetAllColCount, not ColCount, because Props and
    // GetCellProperties are addressed by them.
    const int AllCols = GetAllColCount();
    for (int c = FixedCols(); c < AllCols; ++c) {
        if (Color != clNone) {
            Apply(GetCellProperties(c, ARow), Color);
            continue;
        }
        TCellProperties* P = Props(c, ARow);
        if (!P) continue;
        // The colour is cleared before the test, because IsPlainRecord would otherwise see it and
        // keep the record. A cell that also has a red font stays recorded; one that had just this
        // colour loses its record. P must not be used after ClearPropCell.
        Apply(P, clNone);
        if (IsPlainRecord(P)) ClearPropCell(c, ARow);
    }
    // One repaint for the whole row after the loop instead of one per cell.
    RepaintRow(ARow);
}

void TRezUzevirOraz::SetRowColor(int ARow, TColor Color) {
    SetRowProp(ARow, Color, [](TCellProperties* P, TColor C) { P->SetBrushColor(C); });
}

void TRezUzevirOraz::SetRowColorTo(int ARow, TColor Color) {
    SetRowProp(ARow, Color, [](TCellProperties* P, TColor C) { P->SetBrushColorTo(C); });
}

void TRezUzevirOraz::SetRowFontColor(int ARow, TColor Color) {
    SetRowProp(ARow, Color, [](TCellProperties* P, TColor C) { P->SetFontColor(C); });
}

// ---- Current cell and edit text ------------------------------------------------------------

std::string TRezUzevirOraz::GetCurrentCell() {
    // Col() counts displayed columns. RemapCol turns it into the real one, and BaseCell then leads
    // from inside a merged block to the cell that holds its text. SetCurrentCell takes the same
    // path, so reading and writing meet in one cell.
    const TPoint B = BaseCell(RemapCol(Col()), Row());
    return GetGridCell(B.X, B.Y);
}

void TRezUzevirOraz::SetCurrentCell(const std::string& Value) {
    const TPoint B = BaseCell(RemapCol(Col()), Row());
    SetCellEx(B.X, B.Y, Value);
}

// Col() is passed as it is, because SetEditText does the remapping itself; doing it here too would
// apply it twice.
void TRezUzevirOraz::SetEditCell(const std::string& Value) { SetEditText(Col(), Row(), Value); }

// ACol is a displayed column. The mask 0xFF keeps the low byte of the alignment, the part compared
// with taRightJustify.
std::string TRezUzevirOraz::GetEditText(int ACol, int ARow) {
    const TPoint B = BaseCell(RemapCol(ACol), ARow);
    // The text editor shows the text aligned as the cell does.
    if (auto* E = dynamic_cast<TVirIvidaziDuzi*>(InplaceEditor()))
        E->SetVAlign((GetCellAlignment(B.X, B.Y) & 0xFF) == taRightJustify);
    const std::string Text = TBaseGrid::GetEditText(B.X, B.Y);
    // Without FEditWithTags the editor gets "12" for a cell holding "<b>12</b>". SetEditText
    // passes on what it is given, so a text edited in that form goes back without its tags.
    return FEditWithTags ? Text : HTMLStrip(Text);
}

void TRezUzevirOraz::SetEditText(int ACol, int ARow, const std::string& Value) {
    const TPoint B = BaseCell(RemapCol(ACol), ARow);
    TBaseGrid::SetEditText(B.X, B.Y, Value);
}

// ---- Rich-text cells -----------------------------------------------------------------------

void TRezUzevirOraz::CellToRich(int ACol, int ARow, TRichEdit* RichEdit) {
    const std::string Text = GetCellEx(ACol, ARow);
    // An empty cell clears the control directly, and no empty stream is handed to the rich-text
    // loader.
    if (Text.empty()) {
        RichEdit->Clear();
        return;
    }
    TStringStream Stream(Text);
    RichEdit->LoadFromStream(&Stream);
}

// The result is the control's own stream as a string, which RichToCell stores as cell text and
// CellToRich loads again.
std::string TRezUzevirOraz::RichToString(TRichEdit* RichEdit) {
    TStringStream Stream;
    RichEdit->SaveToStream(&Stream);
    return Stream.DataString();
}

void TRezUzevirOraz::RichToCell(int ACol, int ARow, TRichEdit* RichEdit) {
    SetCellEx(ACol, ARow, RichToString(RichEdit));
}

void TRezUzevirOraz::RichSelChange(TObject* Sender) {
    if (OnRichEditSelectionChange) OnRichEditSelectionChange(Sender);
}

// ---- Header lists --------------------------------------------------------------------------

void TRezUzevirOraz::SetColumnHeaders(TStrings* Value) {
    FColumnHeaders->Assign(Value);
    // The old captions are blanked first, so that a shorter list leaves none behind: going from
    // five captions to three empties columns 3 and 4.
    if (FixedRows() > 0) ClearColumnHeaders();
    ShowColumnHeaders();
}

void TRezUzevirOraz::ShowColumnHeaders() {
    // Without a fixed row, row 0 holds data, and writing captions there would overwrite it.
    if (FixedRows() <= 0) return;
    // Captions beyond the last column are ignored; columns beyond the last caption are left as
    // they are.
    const int N = std::min(FColumnHeaders->Count(), TotalColCount());
    for (int i = 0; i < N; ++i) ShowHeader(*this, i, 0, FColumnHeaders->Strings(i));
}

void TRezUzevirOraz::ClearColumnHeaders() {
    for (int c = 0; c < ColCount(); ++c) SetCellEx(c, 0, "");
}

void TRezUzevirOraz::SetRowHeaders(TStrings* Value) {
    FRowHeaders->Assign(Value);
    // Unlike the column headers, old row captions are cleared only at design time. In a running
    // program the rows past the end of the new list keep their text.
    if (ComponentState().Contains(csDesigning) && FixedCols() > 0) ClearRowHeaders();
    ShowRowHeaders();
}

void TRezUzevirOraz::ShowRowHeaders() {
    // Without a fixed column, column 0 holds data and must not receive captions.
    if (FixedCols() <= 0) return;
    const int N = std::min(FRowHeaders->Count(), RowCount());
    for (int i = 0; i < N; ++i) ShowHeader(*this, 0, i, FRowHeaders->Strings(i));
}

void TRezUzevirOraz::ClearRowHeaders() {
    for (int r = 0; r < RowCount(); ++r) SetCellEx(0, r, "");
}

void TRezUzevirOraz::ColHeaderChanged(TObject*) {
    UpdateColHeaders();
    ShowColumnHeaders();
}

void TRezUzevirOraz::RowHeaderChanged(TObject*) { ShowRowHeaders(); }

void TRezUzevirOraz::SetLookupItems(TStrings* Value) {
    // nullptr is ignored and the present items stay; to empty the list, pass an empty one.
    if (Value) FLookupItems->Assign(Value);
}

void TRezUzevirOraz::SetFixedFont(const TFont* Value) {
    FFixedFont->Assign(*Value);
    Invalidate();
}

// ---- Combo item list -----------------------------------------------------------------------

void TRezUzevirOraz::ClearComboString() { FComboItems->Clear(); }

void TRezUzevirOraz::AddComboString(const std::string& S) { FComboItems->Add(S); }

void TRezUzevirOraz::AddComboStringObject(const std::string& S, TObject* Obj) { FComboItems->AddObject(S, Obj); }

// Removes the first match that IndexOf finds, so one call takes out one of several equal items.
// False means that the text was not in the list.
bool TRezUzevirOraz::RemoveComboString(const std::string& S) {
    const int Index = FComboItems->IndexOf(S);
    if (Index < 0) return false;
    FComboItems->Delete(Index);
    return true;
}

// A text that is not in the list leaves the former selection in place and returns false.
bool TRezUzevirOraz::SetComboSelectionString(const std::string& S) {
    const int Index = FComboItems->IndexOf(S);
    if (Index < 0) return false;
    FComboSelection = Index;
    return true;
}

void TRezUzevirOraz::SetComboSelection(int Index) { FComboSelection = Index; }

int TRezUzevirOraz::GetComboCount() const { return FComboItems->Count(); }

// ---- Merged-column grouping ------------------------------------------------------------------

void TRezUzevirOraz::MergedColumnsChanged(TObject*) {
    // The list has already changed when this runs and no longer tells which columns were merged
    // before. So the split goes over all columns first, and only then are the listed ones merged
    // again.
    UndoColumnMerge();
    ApplyColumnMerge();
}

void TRezUzevirOraz::UndoColumnMerge() {
    for (int c = 0; c < ColCount(); ++c) SplitColumnCells(c);
}

void TRezUzevirOraz::ApplyColumnMerge() {
    // The second argument is true for the first listed column alone, so the order of the list
    // matters as well as its contents.
    for (int i = 0; i < FMergedColumns->Count(); ++i) MergeColumnCells(FMergedColumns->GetInteger(i), i == 0);
}

void TRezUzevirOraz::MultiImageChanged(TObject*, int ACol, int ARow) { RepaintCell(DisplColIndex(ACol), ARow); }

// ---- Sorted-row indices --------------------------------------------------------------------

int TRezUzevirOraz::SortedRowIndex(int ARow) {
    // FSortXRef gives the row stored at position ARow, and RemapRowInv turns that into a displayed
    // row. With the list 4, 2, 3 and ARow 1 the result is RemapRowInv(2). A row outside the list
    // is only remapped.
    if (ARow >= 0 && ARow < FSortXRef->Count()) return RemapRowInv(FSortXRef->GetInteger(ARow));
    return RemapRowInv(ARow);
}

// The search the other way: the position at which ARow is stored. With the list 4, 2, 3, row 3
// gives 2, and a row that is not listed gives the length, 3. An empty list returns ARow unchanged.
int TRezUzevirOraz::UnSortedRowIndex(int ARow) {
    const int N = FSortXRef->Count();
    if (N == 0) return ARow;
    for (int i = 0; i < N; ++i)
        if (FSortXRef->GetInteger(i) == ARow) return i;
    return N;
}

std::string TRezUzevirOraz::GetUnSortedCell(int ACol, int ARow) {
    // A row equal to the count is still looked up, since the list may hold that value: with 2, 3,
    // 1 row 3 maps to position 1. Rows above the count are used as they are.
    return GetCellEx(ACol, ARow <= FSortXRef->Count() ? UnSortedRowIndex(ARow) : ARow);
}

void TRezUzevirOraz::SetUnSortedCell(int ACol, int ARow, const std::string& Value) {
    // The same mapping as in GetUnSortedCell, so that both reach the same cell; change them
    // together.
    SetCellEx(ACol, ARow <= FSortXRef->Count() ? UnSortedRowIndex(ARow) : ARow, Value);
}

// ---- Other operations ----------------------------------------------------------------------

void TRezUzevirOraz::SetCursorEx(TCursor Value) {
    SetCursor(Value);
    FGridCursor = Value;
}

std::string TRezUzevirOraz::GetVersion() {
    const unsigned V = GetVersionNr();
    return Format("%d.%d.%d.%d", {int(V >> 24 & 0xFF), int(V >> 16 & 0xFF), int(V >> 8 & 0xFF), int(V & 0xFF)});
}

int TRezUzevirOraz::GetPrintColWidth(int ACol) const {
    if (ACol < 0) throw EZozUruvIrado("Columns is not in valid range");
    // A column past the end of the list gives 0 rather than an error, which covers the time while
    // FPrintColWidths is still empty.
    return ACol < int(FPrintColWidths.size()) ? FPrintColWidths[ACol] : 0;
}

int TRezUzevirOraz::GetPrintColOffset(int ACol) const {
    if (ACol < 0) throw EZozUruvIrado("Columns is not in valid range");
    return ACol < int(FPrintColOffsets.size()) ? FPrintColOffsets[ACol] : 0;
}

void TRezUzevirOraz::SetIntegralHeight(bool Value) {
    FIntegralHeight = Value;
    // The bounds do not change; passing them again sends the size through SetBounds with the new
    // flag already set.
    SetBounds(Left(), Top(), Width(), Height());
}

// The platform keeps one hint window class; the choice is remembered for
// the hint display.
void TRezUzevirOraz::SetUseHTMLHints(bool Value) {
    FUseHTMLHints = Value;
    // The application's hints, every control's: the last table to set it decides.
    if (Value)
        HintWindowClass = [](TComponent* AOwner) -> THintWindow* { return new THTMLHintWindow(AOwner); };
    else
        HintWindowClass = [](TComponent* AOwner) { return new THintWindow(AOwner); };
}

void TRezUzevirOraz::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                     TGridDrawInfo& FixedInfo) {
    // The base class decides first whether the mouse is on a sizing border; the events below can
    // only veto what it found. Without a handler Allow stays true.
    TBaseGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs, FixedInfo);
    const TGridCoord Cell = MouseCoord(X, Y);
    bool Allow = true;
    if (State == gsColSizing && Cell.Y >= 0 && Cell.Y < FixedRows() && OnColumnSize)
        OnColumnSize(this, Index, Allow);
    else if (State == gsRowSizing && Cell.X >= 0 && Cell.X < FixedCols() && OnRowSize)
        OnRowSize(this, Index, Allow);
    // gsNormal cancels the sizing, so the drag does not start.
    if (!Allow) State = gsNormal;
}

void TRezUzevirOraz::UpdateActiveCells(int OldCol, int OldRow, int NewCol, int NewRow) {
    // Only the header cells in row 0 and column 0 are repainted. The old position is needed as
    // well as the new one, or its header would keep the look of the active cell.
    RepaintCell(OldCol, 0);
    RepaintCell(NewCol, 0);
    RepaintCell(0, OldRow);
    RepaintCell(0, NewRow);
}

// ---- Footer row ----------------------------------------------------------------------------

void TRezUzevirOraz::CalcFooter(int ACol) { DoCalcFooter(ACol); }

// Fills the last row from the calculation type in each cell's record. A negative ACol means all
// columns, otherwise just that one is calculated.
void TRezUzevirOraz::DoCalcFooter(int ACol) {
    const TFloatingFooter& Footer = *FFloatingFooter;
    if (!Footer.Visible() || Footer.FooterStyle() != fsFixedLastRow || !Footer.EnableCalculation()) return;
    // Writing the footer row reports a footer update, which comes back here.
    if (FCalcingFooter || RowCount() < 1) return;
    FCalcingFooter = true;
    try {
        const int R = RowCount() - 1;
        // Hidden rows lengthen the range past the shown ones. With 10 rows, one of them fixed, R
        // is 9 and the range is rows 1 to 8, a count of 8. With 3 hidden rows included it is rows
        // 1 to 11, a count of 11.
        const int h = Footer.CalculateHiddenRows() ? NumHiddenRows() : 0;
        const int First = ACol < 0 ? 0 : ACol;
        const int Last = ACol < 0 ? GetAllColCount() - 1 : ACol;
        for (int c = First; c <= Last; ++c) {
            const TCellProperties* P = Props(c, R);
            if (!P) continue;
            switch (P->CalcType()) {
            case acSUM: SetFloats(c, R, ColumnSum(c, FixedRows(), R - 1 + h)); break;
            case acAVG: SetFloats(c, R, ColumnAvg(c, FixedRows(), R - 1 + h)); break;
            case acCOUNT: SetInts(c, R, R - FixedRows() + h); break;
            case acMIN:
            case acMAX:
                // A column without a number has no extreme to show.
                try {
                    // The handler sits inside the loop, so one column without numbers does not
                    // keep the columns after it from being calculated.
                    const double V = P->CalcType() == acMIN ? ColumnMin(c, FixedRows(), R - 1 + h)
                                                            : ColumnMax(c, FixedRows(), R - 1 + h);
                    SetFloats(c, R, V);
                } catch (const EZozUruvIrado&) {
                    SetCellEx(c, R, "");
                }
                break;
            case acCUSTOM: {
                // The table's own event goes first, and the footer's is asked only when the table
                // has none. With neither, Value stays empty and the cell is blanked. The row
                // reported includes the hidden rows, like the ranges above.
                std::string Value;
                if (OnFooterCalc)
                    OnFooterCalc(this, c, R + h, Value);
                else if (Footer.OnCalcFooter)
                    Footer.OnCalcFooter(this, c, R + h, Value);
                SetCellEx(c, R, Value);
                break;
            }
            case acNONE:
            case acSPREAD: break;
            }
        }
    } catch (...) {
        // The flag has to fall on this path too, or later calls would return at the top and the
        // footer would stop updating.
        FCalcingFooter = false;
        throw;
    }
    FCalcingFooter = false;
}
