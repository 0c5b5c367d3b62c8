// Validation of an edited value, the advance to the next cell after Enter,
// and the grid's own key presses (Escape, Enter, the incremental row lookup).
#include "CodePage.h"
#include "RezGrid.h"
#include "Rzgcheck.h"
#include "SysUtils.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace {

// Puts a value back however the scope is left: a refused value or a
// throwing owner handler must not leave the grid validating, or with the
// advance on Enter switched off.
template <class T>
class TValidatePutBack {
public:
    // The old value is copied in the initialiser list, before the body overwrites it, so nested
    // guards on one variable unwind in reverse order to what each of them found.
    TValidatePutBack(T& Ref, T During) : FRef(Ref), FSaved(Ref) { Ref = During; }
    ~TValidatePutBack() { FRef = FSaved; }
    // A copied guard would write the saved value back a second time, at the end of its own scope.
    TValidatePutBack(const TValidatePutBack&) = delete;
    TValidatePutBack& operator=(const TValidatePutBack&) = delete;

private:
    // The guard keeps a reference, so the guarded variable has to outlive it.
    T& FRef;
    T FSaved;
};

// The same idea for a setting that is reached through a getter and a setter and so cannot be bound
// by reference.
class TAdvanceOnEnterOff {
public:
    // N is read at once and used again in the destructor: it must not be null and must outlive the
    // guard.
    explicit TAdvanceOnEnterOff(TNavigation* N) : FNav(N), FSaved(N->AdvanceOnEnter()) { N->SetAdvanceOnEnter(false); }
    ~TAdvanceOnEnterOff() { FNav->SetAdvanceOnEnter(FSaved); }
    TAdvanceOnEnterOff(const TAdvanceOnEnterOff&) = delete;
    TAdvanceOnEnterOff& operator=(const TAdvanceOnEnterOff&) = delete;

private:
    TNavigation* FNav;
    bool FSaved;
};

// The kinds that open an editor control of their own, not the text editor.
bool IsEditorControlKind(TEditorType E) {
    // Only the listed kinds answer false. A kind added to the enumeration counts as a control of
    // its own until it is listed here.
    switch (E) {
    case edNormal: case edNumeric: case edPositiveNumeric: case edFloat: case edCapital:
    case edMixedCase: case edPassword: case edLowerCase: case edUpperCase: case edNone: case edDataCheckBox:
        return false;
    default:
        return true;
    }
}

// The last character of UTF-8 text removed whole.
void DropLastCharacter(std::string& S) {
    if (S.empty()) return;
    // Bytes of the form 10xxxxxx continue a character, so the loop walks back to its lead byte.
    // For the bytes 61 C3 A9, n starts at 2, moves to 1 at C3, and the erase leaves 61.
    std::size_t n = S.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(S[n]) & 0xC0) == 0x80) --n;
    S.erase(n);
}

}  // namespace

// ---- Validation ------------------------------------------------------------------------------

void TRezUzevirOraz::InitValidate(int ACol, int ARow) {
    // The column is kept as displayed, while the texts are read through RemapCol. Outside the
    // table the position is kept all the same, but both old texts become empty.
    FValidateCol = ACol;
    FValidateRow = ARow;
    if (ACol >= 0 && ACol < ColCount() && ARow >= 0 && ARow < RowCount()) {
        const int RC = RemapCol(ACol);
        FValidateOldText = GetCellEx(RC, ARow);
        FValidateOldWideText = GetWideCells(RC, ARow);
    } else {
        FValidateOldText.clear();
        FValidateOldWideText.clear();
    }
    // ReopenRefused puts this state back after it has reopened the editor.
    FValidateSavedFlag = FShowSelection;
}

// The comparison uses the text the cell ends up with, not what was typed: a refused entry that
// falls back to the old text marks nothing. FCellsModified is set even without fixed columns; the
// row's own mark needs one, since it is shown in column 0.
void TRezUzevirOraz::MarkValidatedRow(int ARow, const std::string& Old, const std::string& Stored) {
    if (Stored == Old) return;
    FCellsModified = true;
    if (FixedCols() == 0) return;
    // Hidden rows are counted in the upper bound, so a row number beyond the visible count is
    // still accepted here.
    if (ARow < 0 || ARow >= RowCount() + NumHiddenRows()) return;
    SetRowModified(ARow, true);
    if (FShowModified->Enabled()) RepaintCell(0, ARow);
}

// Brings the current cell back to the refused one and opens its editor again. It is called from
// within a running validation, after the cell has received the text to be mended.
void TRezUzevirOraz::ReopenRefused(int ARow, bool Replaced) {
    if (FValidateCol >= 0 && FValidateCol < ColCount() && ARow >= 0 && ARow < RowCount()) {
        // FInternalSelect is raised for this one move and falls back at the end of the block,
        // before the editor is shown.
        TValidatePutBack<bool> Internal(FInternalSelect, true);
        MoveCurrent(FValidateCol, ARow, true, true);
    }
    // Validation counts as finished and the edit as pending again before the editor opens. Without
    // both flags the next ValidateCell would return true at its first test and the mended value
    // would go unchecked.
    FValidating = false;
    FEditCached = true;
    ShowInplaceEdit();
    if (!Replaced && FValidateCol != Col()) InvalidateEditor();
    FShowSelection = FValidateSavedFlag;
    // Refused as the focus left for another control (a click there), or
    // with the keyboard in a box of the refusal, closed or still closing:
    // the keys stay here, where the value is mended.
    TWinControl* Focus = FindControl(GetFocus());
    // The walk up the parents accepts the grid itself and any control inside it, such as its
    // editor. When no control is found for the focused window, the loop does not run and the grid
    // takes the focus.
    bool Here = false;
    for (TWinControl* W = Focus; W && !Here; W = W->Parent()) Here = W == this;
    if (!Here && CanFocus()) SetFocus();
}

// Returns true without checking when no edit is pending or a validation is already running, so a
// handler that causes another validation does not recurse. Otherwise the result is the handler's
// verdict, and false is returned even if a replacement text was stored.
bool TRezUzevirOraz::ValidateCell(const std::string& Value) {
    if (!FEditCached || FValidating) return true;
    // Cleared first, so one edit is validated once; ReopenRefused sets it again for a refused
    // value.
    FEditCached = false;
    TValidatePutBack<bool> Validating(FValidating, true);
    // Position taken once, with the real column; FValidateCol itself stays a displayed column.
    const int ACol = RemapCol(FValidateCol), ARow = FValidateRow;
    FValidateNewText = Value;
    // Handlers may move the focus and arm another cell meanwhile.
    const std::string Old = FValidateOldText;
    // Without a handler the value counts as accepted.
    bool Valid = true;

    // An unchanged text skips handlers and storing unless FValidateAlways asks for them.
    if (Value != Old || FValidateAlways) {
        const bool Changed = Value != Old;
        std::string V = Value;
        {
            // Both guards last only for this block. Meanwhile Enter does not advance, and
            // TextBeforeEdit can give the handler the old text of this cell.
            TAdvanceOnEnterOff NoAdvance(FNavigation.get());
            TValidatePutBack<TBeforeEdit> Before(FBeforeEdit, TBeforeEdit{ACol, ARow, Old});
            // Correction comes before the handler, which therefore judges the corrected text and
            // has the last word on V.
            if (FCellChecker && FCellChecker->AutoCorrect()) V = FCellChecker->Correct(ACol, ARow, V);
            if (OnCellValidate) OnCellValidate(this, ACol, ARow, V, Valid);
        }
        if (Valid) {
            UpdateCell(ACol, ARow);
            // Error marks are added after acceptance, so the handler does not see them; the marked
            // text is what the undo entry and the cell receive.
            if (FCellChecker && FCellChecker->AutoMarkError()) V = FCellChecker->MarkError(ACol, ARow, V);
            MarkValidatedRow(ARow, Old, V);
            // Changes are registered only when the undo object is of this type; with another type
            // or none the cast gives null.
            if (auto* Undo = dynamic_cast<TRizUrizEduvUzur*>(UndoRedo()))
                Undo->RegisterChange(ACol, ARow, Old, V);
            FValidateNewText = V;
            // Stored before the change is told, so that listeners and the
            // footer see the value the cell keeps.
            // The cell mostly holds the value already: storing it again
            // would only reload the open editor.
            if (GetCellEx(ACol, ARow) != V) SetCellEx(ACol, ARow, V);
            // If BaseCell names a different cell than the edited one, that cell receives the text
            // too, again only when it differs.
            const TPoint B = BaseCell(ACol, ARow);
            if (B != TPoint{ACol, ARow} && GetCellEx(B.X, B.Y) != V) SetCellEx(B.X, B.Y, V);
            // Changed compares the typed text with the old one, so a run forced by FValidateAlways
            // on the same text announces nothing.
            if (Changed) CellsChanged(TRect{ACol, ARow, ACol, ARow});
        } else {
            HideEditor();
            // A refusal may carry a replacement. With old text 10 and typed 12x, a handler that
            // refuses and sets V to 12 leaves 12 in the cell; one that leaves V alone brings back
            // 10. A text altered by AutoCorrect counts as a replacement as well.
            const bool Replaced = V != Value;
            const std::string Back = Replaced ? V : Old;
            SetCellEx(ACol, ARow, Back);
            MarkValidatedRow(ARow, Old, Back);
            ReopenRefused(ARow, Replaced);
        }
        FValidateOldText = GetCellEx(ACol, ARow);
    }
    // The record moves on to whichever cell is current now, which need not be the one just
    // validated.
    InitValidate(Col(), Row());
    return Valid;
}

// Answers only while ValidateCell runs its checker and handler, and only for that cell. ACol is
// the real column, as stored there; on false, Text is left as it was.
bool TRezUzevirOraz::TextBeforeEdit(int ACol, int ARow, std::string& Text) const {
    if (FBeforeEdit.Col != ACol || FBeforeEdit.Row != ARow) return false;
    Text = FBeforeEdit.Text;
    return true;
}

// The UTF-16 counterpart of ValidateCell, with the same flags and refusal path, but without the
// checker, the undo entry and the copy to the base cell.
bool TRezUzevirOraz::ValidateCellWide(const std::u16string& Value) {
    if (!FEditCached || FValidating) return true;
    FEditCached = false;
    TValidatePutBack<bool> Validating(FValidating, true);
    const int ACol = RemapCol(FValidateCol), ARow = FValidateRow;
    bool Valid = true;
    if (Value != FValidateOldWideText || FValidateAlways) {
        const bool Changed = Value != FValidateOldWideText;
        std::u16string V = Value;
        UpdateCell(ACol, ARow);
        if (OnCellValidateWide) OnCellValidateWide(this, ACol, ARow, V, Valid);
        // An accepted text is kept as the handler left it; a refused one is kept only if the
        // handler altered it, otherwise the old text returns.
        const std::u16string Stored = Valid ? V : (V != Value ? V : FValidateOldWideText);
        if (Stored != FValidateOldWideText) {
            FCellsModified = true;
            if (FixedCols() > 0 && FShowModified->Enabled() && ARow >= 0 && ARow < RowCount() + NumHiddenRows()) {
                SetRowModified(ARow, true);
                RepaintCell(0, ARow);
            }
        }
        if (Valid) {
            SetWideCells(ACol, ARow, V);
            if (Changed) CellsChanged(TRect{ACol, ARow, ACol, ARow});
        } else {
            HideEditor();
            SetWideCells(ACol, ARow, Stored);
            ReopenRefused(ARow, V != Value);
        }
        FValidateOldWideText = GetWideCells(ACol, ARow);
    }
    InitValidate(Col(), Row());
    return Valid;
}

// The row plays no part, because the footer is recalculated for a whole column.
void TRezUzevirOraz::UpdateCell(int ACol, int) { CalcFooter(ACol); }

// ---- Advance ---------------------------------------------------------------------------------

bool TRezUzevirOraz::AdvanceStep(int& ACol, int& ARow, bool Forward) {
    // Moves the position by one step in displayed columns and does not ask whether the cell
    // reached is editable; AdvanceEdit does that. False ends the whole advance.
    const int FirstCol = FixedColsVis();
    // With 6 columns and one visible fixed column at the right, LastCol is 6 - 1 - 1 = 4.
    const int LastCol = ColCount() - 1 - NumFixedRightVis();
    const int FirstRow = FixedRows();
    const int LastRow = RowCount() - 1 - FFixedFooters;
    // The span counts the columns covered beyond the cell's own: 0 for a plain cell, so a step
    // right is 1 + Span. From column 3 with a span of 2 it leads to column 6.
    const int Span = CellSpan(RemapCol(ACol), ARow).X;
    auto RowHasEditable = [this, FirstCol, LastCol](int R) {
        for (int c = FirstCol; c <= LastCol; ++c)
            if (IsEditable(c, R)) return true;
        return false;
    };
    auto ColHasEditable = [this, FirstRow](int C) {
        for (int r = FirstRow; r < RowCount(); ++r)
            if (IsEditable(C, r)) return true;
        return false;
    };

    if (Forward && FNavigation->AdvanceDirection() == adLeftRight) {
        // A wide cell that reaches the last column already ends the row: with LastCol 5, column 4
        // and a span of 1 give 5, and the step wraps.
        if (ACol + Span >= LastCol) {
            if (ARow < LastRow) {
                ACol = FirstCol;
                ++ARow;
            } else if (FNavigation->AdvanceInsert()) {
                // The owner may refuse the new row; the position then returns to the first column
                // of the same row.
                bool CanAdd = true;
                QueryAddRow(CanAdd);
                ACol = FirstCol;
                if (CanAdd) {
                    AddRow();
                    ++ARow;
                    // The reported row lies above the fixed footers: with 11 rows after adding and
                    // one footer, it is 11 - 1 - 1 = 9.
                    if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - 1 - FFixedFooters);
                    if (!RowHasEditable(ARow)) return false;
                }
            } else {
                ACol = FirstCol;
                ARow = FirstRow;
            }
        } else {
            ACol += 1 + Span;
        }
    } else if (Forward) {
        if (ARow >= LastRow) {
            if (ACol < LastCol) {
                ++ACol;
                if (ACol >= ColCount()) ACol = FirstCol;
                ARow = FirstRow;
            } else if (FNavigation->AdvanceInsert()) {
                SetColCount(ColCount() + 1);
                ACol += 1 + Span;
                ARow = FirstRow;
                if (OnAutoInsertCol) OnAutoInsertCol(this, ColCount() - 1 - FFixedRightCols);
                // As a new row without an editable cell, a new column without
                // one ends the advance instead of growing the table again.
                if (ACol >= ColCount() || !ColHasEditable(ACol)) {
                    Invalidate();
                    return false;
                }
            } else {
                ACol = FirstCol;
                ARow = FirstRow;
            }
            Invalidate();
        } else {
            ++ARow;
        }
    } else if (FNavigation->AdvanceDirection() == adLeftRight) {
        // Backward steps wrap from the first cell to the last and never add rows or columns.
        if (ACol <= FirstCol) {
            ARow = ARow <= FirstRow ? LastRow : ARow - 1;
            ACol = LastCol;
        } else {
            --ACol;
        }
    } else {
        if (ARow <= FirstRow) {
            ACol = ACol <= FirstCol ? LastCol : ACol - 1;
            ARow = LastRow;
        } else {
            --ARow;
        }
    }
    return ACol >= 0 && ACol < ColCount() && ARow >= 0 && ARow < RowCount();
}

void TRezUzevirOraz::RenewRowSelect() {
    if (!FMouseActions->DisjunctRowSelect()) return;
    ClearRowSelect();
    SetRowSelect(Row(), true);
}

// Steps on until an editable cell is found, lets the handlers object, then moves there and opens
// the editor if asked. Always overrides the AdvanceOnEnter setting, which ValidateCell switches
// off while its handler runs.
void TRezUzevirOraz::AdvanceEdit(int ACol, int ARow, bool Always, bool FromEditor, bool Forward, bool Repeated,
                                 bool ShowEditor) {
    if (!FNavigation->AdvanceOnEnter() && !Always) return;
    if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing)) SetOptions(Options() << goEditing);
    // A repeated call keeps the first call's starting cell, which the full-circle test and the
    // events below refer to.
    if (!Repeated) {
        FAdvanceFromCol = ACol;
        FAdvanceFromRow = ARow;
    }
    FEditStartChar = 0;

    // Read-only cells are passed over; one full pass over the table at most,
    // so that a table without an editable cell leaves the current cell alone.
    const long long MaxSteps = static_cast<long long>(ColCount()) * RowCount() + 1;
    int NewCol = ACol, NewRow = ARow;
    bool CanEdit = false;
    // The limit is fixed before the loop, so rows added on the way do not extend it: 3 columns and
    // 4 rows allow 13 steps.
    for (long long Step = 0; Step < MaxSteps && !CanEdit; ++Step) {
        if (!AdvanceStep(NewCol, NewRow, Forward)) return;
        if (NewCol == FAdvanceFromCol && NewRow == FAdvanceFromRow && Step > 0) return;
        // Despite its name, GetCellReadOnly is read here as leaving true for a cell that may be
        // edited; false sends the loop on.
        CanEdit = true;
        GetCellReadOnly(RemapCol(NewCol), NewRow, CanEdit);
    }
    if (!CanEdit) return;

    bool Allow = true;
    // Both events take the row before the column, the reverse of this method's own parameters. The
    // second is asked only if the first agreed.
    if (OnAutoAdvance) OnAutoAdvance(this, FAdvanceFromRow, FAdvanceFromCol, NewRow, NewCol, Allow);
    if (Allow && OnCellChanging) OnCellChanging(this, FAdvanceFromRow, FAdvanceFromCol, NewRow, NewCol, Allow);
    {
        TValidatePutBack<bool> Advancing(FAdvancing, true);
        // The range is tested again because the handlers have run since the target was found.
        if (Allow && NewCol >= 0 && NewCol < ColCount() && NewRow >= 0 && NewRow < RowCount())
            FocusCell(NewCol, NewRow);
        else
            SelectCell(ACol, ARow);
    }
    // The guard restores what it found, which may be true in a nested call; here the flag is
    // cleared in any case.
    FAdvancing = false;

    if (!ShowEditor) return;
    // The position is read afresh, since the move need not have ended on the requested cell.
    const int C = Col(), R = Row();
    const bool StaticNew = HasStaticEdit(RemapCol(C), R);
    if (!FromEditor && !StaticNew) {
        RenewRowSelect();
        return;
    }
    if (!IsEditable(C, R)) return;
    TCustomGrid::ShowEditor();
    if (StaticNew) {
        const bool StaticStart = ACol >= 0 && ACol < ColCount() && ARow >= 0 && ARow < RowCount() &&
                                 HasStaticEdit(RemapCol(ACol), ARow);
        if (!StaticStart) {
            // The static control of the new cell works by its own click.
            const TRect Cell = CellRect(C, R);
            Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Cell.Left + 2, Cell.Top + 2));
            Perform(WM_LBUTTONUP, 0, MAKELPARAM(Cell.Left + 2, Cell.Top + 2));
            if (FNavigation->AdvanceDirection() == adTopBottom) HideEditor();
        }
        FAdvancing = false;
        bool Changing = true;
        if (OnCellChanging) OnCellChanging(this, ARow, ACol, Row(), Col(), Changing);
        // This concerns the cell that was left: if it used an editor control of its own kind, the
        // editor is hidden after the move.
        TEditorType Start = FDefaultEditor;
        if (ACol >= 0 && ACol < ColCount() && ARow >= 0 && ARow < RowCount())
            GetCellEditor(RemapCol(ACol), ARow, Start);
        if (IsEditorControlKind(Start)) HideEditor();
    }
    RenewRowSelect();
}

void TRezUzevirOraz::HideEditor() {
    TValidatePutBack<bool> NoEntry(FSkipEnter, true);
    TBaseGrid::HideEditor();
    // An editor the grid could not reload (a cell stored while a validation
    // ran) is hidden all the same.
    TInplaceEdit* E = InplaceEditor();
    if (E && E->Visible()) {
        // Focus is asked for before hiding, because a hidden window cannot keep it; the grid then
        // takes it over so that keys still arrive.
        const bool HadFocus = E->Focused();
        E->Hide();
        if (HadFocus && CanFocus()) SetFocus();
    }
}

// Moves from one control to the next within the cell's markup. A draw call in hit-test mode finds
// the control's place; if there is no next control or it is not found, the grid takes the focus.
void TRezUzevirOraz::AdvanceHTMLEdit(int ACol, int ARow, const std::string& ControlID) {
    const int RealCol = RemapCol(ACol);
    const std::string Markup = GetCellEx(RealCol, ARow);
    const std::string Next = GetNextControlID(Markup, ControlID);
    if (!Next.empty()) {
        TRect R = CellRect(ACol, ARow);
        // With the cell's left edge at 100, an offset of 2 and a check box of 15, the text starts
        // at 100 + 1 + 2 + 15 = 118.
        R = TRect(R.Left + 1 + FXYOffset.X, R.Top + 1 + FXYOffset.Y, R.Right, R.Bottom);
        if (HasCheckBox(RealCol, ARow)) R.Left += FControlLook->CheckSize();
        THTMLDrawArgs A;
        A.Canvas = Canvas();
        A.Text = Markup;
        A.Bounds = R;
        A.Images = FGridImages;
        A.PictureContainer = FPictureContainer;
        A.PictureCache = FPictureCache.get();
        // No mouse point is given; the control is looked up by its ID.
        A.HitX = A.HitY = -1;
        A.HitTestOnly = true;
        A.ControlID = Next;
        A.WordWrap = !FEnhTextSize;
        HTMLDrawEx(A);
        if (A.ControlID == Next) {
            ControlEnter(Markup, A.ControlType, Next, A.ControlValue, A.ControlRect, ACol, RealCol, ARow);
            return;
        }
    }
    if (CanFocus()) SetFocus();
}

// ---- Keys ------------------------------------------------------------------------------------

void TRezUzevirOraz::KeyPress(wchar_t& Key) {
    // The pending edit is undone before the handler hears of Escape, and the base class does not
    // receive the key.
    if (Key == 27) {
        if (Options().Contains(goEditing) && FEditCached) RestoreCache();
        if (OnKeyPress) OnKeyPress(this, Key);
        return;
    }
    if (Key == 13 && !FNavigation->AdvanceOnEnter() && !IsEditable(Col(), Row())) {
        if (OnKeyPress) OnKeyPress(this, Key);
        // Cleared after the handler, so whatever it put into Key is dropped too.
        Key = 0;
        return;
    }
    // This covers Enter typed while the focus is not on the grid itself, and cells with a static
    // control. Always is false, so AdvanceEdit returns at once when the advance on Enter is off.
    if (Key == 13 && (!Focused() || HasStaticEdit(RemapCol(Col()), Row()))) {
        AdvanceEdit(Col(), Row(), false, false, true, false, FEditControlShown);
        // Asked again because the current cell may have changed; the test now concerns the cell
        // arrived at.
        if (HasStaticEdit(RemapCol(Col()), Row())) {
            if (OnKeyPress) OnKeyPress(this, Key);
            if (FNavigation->AdvanceOnEnter()) ShowInplaceEdit();
        }
        return;
    }
    // Typed characters serve the row lookup only while editing is off.
    if (!Options().Contains(goEditing) && FNavigation->AutoGotoWhenSorted()) {
        // Typing a and then b looks up AB in incremental mode, but only B otherwise, where each
        // key starts a new text.
        if (FNavigation->AutoGotoIncremental()) {
            if (Key == 8)
                DropLastCharacter(FSearchText);
            else
                FSearchText += Utf32ToUtf8(std::u32string(1, char32_t(Key)));
            FSearchIdleTicks = 0;
        } else {
            FSearchText = Key == 8 ? std::string() : Utf32ToUtf8(std::u32string(1, char32_t(Key)));
        }
        // An emptied text is not looked up. After a miss the text is dropped, so the next key
        // starts a new lookup.
        const int Found = FSearchText.empty() ? -1 : Search(AnsiUpperCase(FSearchText));
        if (Found >= 0)
            SetRow(Found);
        else
            FSearchText.clear();
    }
    // The base class still gets the key after a lookup.
    TBaseGrid::KeyPress(Key);
}
