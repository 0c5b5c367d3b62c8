// The table's own key-down handling around the class library's navigation:
// scroll-only mode, Enter and F2 into editors, cell controls by Space,
// Home/End, fixed cells skipped, rows appended, inserted and deleted, the
// clipboard keys and select-all.
#include <string>
#include <vector>

#include "Forms.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "RezGrid_EditControls.h"
#include "RezGrid_Search.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace {

// The top bit of the key state marks a key that is down, which makes the signed result negative.
bool KeyMapHeld(int VirtKey) { return GetKeyState(VirtKey) < 0; }

// The tag is matched in any letter case. Only a to z are folded, so the bytes of UTF-8 text stay
// as they are.
bool KeyMapHasControlTag(const std::string& Text) {
    std::string U = Text;
    for (char& C : U)
        if (C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
    return U.find("<CONTROL") != std::string::npos;
}

}  // namespace

// The message goes through a TMessage and back, so that a key or result changed during the
// dispatch reaches the caller.
void TRezUzevirOraz::WMKeyUp(TWMKey& Msg) {
    TMessage M = Msg.ToMessage();
    TBaseGrid::Dispatch(M);
    Msg.CharCode = Word(M.WParam & 0xFFFF);
    Msg.Result = M.Result;
}

// A key passes through stages in a fixed order: scroll-only mode, editors, cell controls,
// Home/End, nodes and tabs, fixed cells, appending. What is left goes to the class library through
// PassOn, and the clipboard, insert, select-all, marking and delete keys act after that.
// Msg.CharCode carries the state between stages: a stage that sets it to zero has used up the key,
// and the later tests no longer match. Stages that finish the work themselves return early.
void TRezUzevirOraz::WMKeyDown(TWMKey& Msg) {
    // Kept from before any move: Shift+Home/End selects from EntryRow, KeepLeftCol restores
    // EntryLeft, and EntryKey survives the skip of fixed cells, which clears the key.
    const int EntryRow = Row(), EntryLeft = LeftCol();
    const Word EntryKey = Msg.CharCode;
    const int RealCol = RemapCol(Col());
    // The state to compare with at the end, where SelectionChanged is called only if the selection
    // differs.
    FPaintedSelection = Selection();
    const bool Ctrl = KeyMapHeld(VK_CONTROL), Shift = KeyMapHeld(VK_SHIFT), Alt = KeyMapHeld(VK_MENU);
    TShiftState ShiftState;
    if (Shift) ShiftState << ssShift;
    if (Alt) ShiftState << ssAlt;
    if (Ctrl) ShiftState << ssCtrl;
    const TGridOptions Opt = Options();
    const bool RowSelect = Opt.Contains(goRowSelect);
    auto Key = [&Msg] { return Msg.CharCode; };
    auto Is = [&Msg](int K) { return Msg.CharCode == K; };
    const bool EnterOrF2 = Is(VK_RETURN) || Is(VK_F2);
    const bool KeepScroll =
        (Is(VK_PRIOR) || Is(VK_NEXT) || Is(VK_UP) || Is(VK_DOWN)) && RowSelect && FNavigation->KeepHorizScroll();

    // Branches that do not reach the class library call this themselves. The handler gets a copy,
    // so what it writes there does not change the key being processed.
    auto FireKeyDown = [&] {
        if (!OnKeyDown) return;
        Word Copy = Key();
        OnKeyDown(this, Copy, ShiftState);
    };
    // Clearing the key stops later stages from acting on it, and the result of 1 marks the message
    // as handled.
    auto Swallow = [&] {
        FireKeyDown();
        Msg.CharCode = 0;
        Msg.Result = 1;
    };
    // The key is read back because the dispatch may have changed or cleared it, and the stages
    // after it test the new value.
    auto PassOn = [&] {
        TMessage M = Msg.ToMessage();
        TBaseGrid::Dispatch(M);
        Msg.CharCode = Word(M.WParam & 0xFFFF);
        Msg.Result = M.Result;
    };
    // Going to the first or last row by Home or End can scroll sideways; this puts the left column
    // back in row-select mode.
    auto KeepLeftCol = [&] {
        if (!RowSelect || !FNavigation->KeepHorizScroll()) return;
        StartUpdate();
        SetLeftCol(EntryLeft);
        ResetUpdate();
    };

    // In this mode the keys move the view and leave the current cell alone, so the method returns
    // before any selecting or editing.
    if (FNavigation->MoveScrollOnly() &&
        (Is(VK_PRIOR) || Is(VK_NEXT) || Is(VK_END) || Is(VK_HOME) || Is(VK_UP) || Is(VK_DOWN))) {
        const int Visible = VisibleRowCount(), Top = TopRow();
        switch (Key()) {
        // With one fixed row and 10 visible, a top row of 15 goes to 5, while a top row of 8 goes
        // to 1, the first row that can scroll.
        case VK_PRIOR: SetTopRow(Visible + FixedRows() < Top ? Top - Visible : FixedRows()); break;
        case VK_NEXT:
            if (Visible + Top < RowCount()) SetTopRow(Top + Visible);
            break;
        // With 100 rows and 10 visible the top row becomes 90, which shows rows 90 to 99.
        case VK_END: SetTopRow(RowCount() - Visible); break;
        case VK_HOME: SetTopRow(FixedRows()); break;
        case VK_UP:
            if (FixedRows() < Top) SetTopRow(Top - 1);
            break;
        default:
            if (Visible + Top < RowCount()) SetTopRow(Top + 1);
            break;
        }
        Msg.Result = 1;
        return;
    }

    // The vertical keys of row-select mode leave the horizontal scroll as it
    // was; the lock makes that one repaint.
    struct TScrollKeep {
        TRezUzevirOraz* G;
        int Left;
        bool Held;
        // Held makes this run once: the explicit call after the dispatch does the work and the
        // destructor then does nothing. On an early return or an exception the destructor does it,
        // so BeginUpdate always gets its EndUpdate.
        void Release() {
            if (!Held) return;
            Held = false;
            G->SetLeftCol(Left);
            G->EndUpdate();
        }
        ~TScrollKeep() { Release(); }
    } Keep{this, EntryLeft, KeepScroll};
    if (KeepScroll) BeginUpdate();

    // The keyboard must open an editor even where the mouse needs a double click. The setting is
    // switched on only for this block, and PutBack restores the old value however the block ends.
    if (EnterOrF2 && FMouseActions->EditOnDblClickOnly()) {
        const bool Old = FMouseActions->RangeSelectAndEdit();
        FMouseActions->SetRangeSelectAndEdit(true);
        struct TPutBack {
            TMouseActions* A;
            bool V;
            ~TPutBack() { A->SetRangeSelectAndEdit(V); }
        } PutBack{FMouseActions.get(), Old};
        if (IsEditable(RealCol, Row())) {
            SetOptions(Options() << goEditing);
            ShowInplaceEdit();
        }
    }
    // Editing is off until the key asks for it. A cell that cannot be edited swallows the key;
    // otherwise goEditing is switched on and stays on after this method.
    if (EnterOrF2 && FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing)) {
        if (!IsEditable(RealCol, Row())) {
            Swallow();
            return;
        }
        SetOptions(Options() << goEditing);
        ShowInplaceEdit();
    }
    if (Is('F') && Ctrl && FSearchFooter->Visible() && FSearchPanel && FSearchPanel->EditControl() &&
        FSearchPanel->EditControl()->CanFocus())
        FSearchPanel->EditControl()->SetFocus();
    if (EnterOrF2) {
        if (Options().Contains(goEditing) && !IsEditable(RealCol, Row())) {
            Swallow();
            return;
        }
        const std::string Text = GetCellEx(RealCol, Row());
        if (TextType(Text, FEnableHTML) == ttHTML && KeyMapHasControlTag(Text)) {
            Msg.Result = 1;   // the cell's form controls take it
            return;
        }
    }
    // Enter on a cell without an editor goes on only when the form previews keys, so that the
    // form's handling still gets it.
    if (Is(VK_RETURN) && !IsEditable(RealCol, Row())) {
        TCustomForm* Form = GetParentForm(this);
        if (Form && Form->KeyPreview())
            PassOn();
        else
            Swallow();
        return;
    }

    if ((Is(VK_RETURN) || Is(VK_SPACE)) && HasStaticEdit(RealCol, Row())) {
        // The row is held so that the toggle, the event and the repaint all concern the same cell,
        // even if a handler moves the current row.
        const int R = Row();
        // Permission starts from the grid's settings and GetCellReadOnly can then change it for
        // this cell. CheckAlwaysActive and RadioAlwaysActive let Space toggle without it.
        bool Permission = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
        GetCellReadOnly(RealCol, R, Permission);
        if (Is(VK_SPACE) && HasCheckBox(RealCol, R) && (Permission || FControlLook->CheckAlwaysActive())) {
            ToggleCheck(RealCol, R, true);
            if (FShowModified->Enabled()) {
                SetRowModified(R, true);
                RepaintCell(0, R);
            }
            bool State = false;
            // The state is read back after the toggle, so the event reports the new value.
            GetCheckBoxState(RealCol, RealRowIndex(R), State);
            if (OnCheckBoxClick) OnCheckBoxClick(this, RealCol, R, State);
        }
        if (Is(VK_SPACE) && IsRadio(RealCol, R) && (Permission || FControlLook->RadioAlwaysActive())) {
            ToggleRadio(RealCol, R, true);
            int Idx = -1;
            GetRadioIdx(RealCol, R, Idx);
            if (OnRadioClick) OnRadioClick(this, RealCol, R, Idx);
        }
        if (Permission && HasButton(RealCol, R) && OnButtonClick) OnButtonClick(this, RealCol, R);
        RepaintCell(Col(), R);
    }

    const THomeEndAction HomeEnd = FNavigation->HomeEndKey();
    // With only the header row left there is no data row to go to, so Home and End are left to the
    // class library.
    const bool OnlyHeader = FFixedRowAlways && RowCount() == 1;
    // Row() has already moved when this runs, hence EntryRow as the start. Shift+Home from row 5
    // with one fixed row and 10 columns selects columns 0 to 9 between rows 5 and 1. Without
    // Shift, earlier marked rows are dropped first.
    auto SelectRowsFrom = [&](int ToRow) {
        if (!Shift && FMouseActions->DisjunctRowSelect()) {
            ClearRowSelect();
            SelectToRowSelect(false);
        }
        if (Shift) {
            SetSelection(TGridRect{0, EntryRow, ColCount() - 1, ToRow});
            if (FMouseActions->DisjunctRowSelect()) SelectToRowSelect(false);
        }
    };
    if ((Is(VK_HOME) || Is(VK_END)) &&
        (HomeEnd == heFirstLastRow || (HomeEnd == heFirstLastColumn && RowSelect)) && OnlyHeader) {
        PassOn();
        return;
    }
    if (Is(VK_HOME) && HomeEnd == heFirstLastRow) {
        SetRow(FixedRows());
        SelectBaseCell();
        SelectRowsFrom(FixedRows());
        FireKeyDown();
        Msg.Result = 0;
        KeepLeftCol();
        return;
    }
    if (Is(VK_HOME) && HomeEnd == heFirstLastColumn && RowSelect) {
        SetCol(FixedColsVis());
        SelectBaseCell();
        SetLeftCol(FixedColsVis());
        FireKeyDown();
        Msg.Result = 0;
        return;
    }
    if (Is(VK_END) && HomeEnd == heFirstLastRow) {
        const bool Floating = FFloatingFooter->Visible();
        // Footer rows are not a target: with 20 rows, a floating footer or one fixed footer makes
        // row 18 the last.
        SetRow(Floating && RowCount() > 2 ? RowCount() - 2 : RowCount() - 1 - FFixedFooters);
        if (FFixedFooters > 0 && !Floating) SetTopRow(RowCount() - VisibleRowCount());
        SelectBaseCell();
        SelectRowsFrom(Row());
        if (Floating) SetTopRow(RowCount() - VisibleRowCount());
        FireKeyDown();
        Msg.Result = 0;
        KeepLeftCol();
        return;
    }
    if (Is(VK_END) && HomeEnd == heFirstLastColumn && RowSelect) {
        SetCol(ColCount() - 1);
        SelectBaseCell();
        // With 12 columns and 5 visible the left column becomes 7, so the last one shows.
        SetLeftCol(ColCount() - VisibleColCount());
        Msg.Result = 0;
        FireKeyDown();
        return;
    }

    const bool NodeRow = IsNode(Row());
    // On a merged node row, Right opens the node and Left closes it. The key is not used up and
    // goes on to the stages below.
    if (NodeRow && IsMergedCell(RealCol, Row())) {
        if (Is(VK_RIGHT)) ExpandNode(RealRowIndex(Row()));
        if (Is(VK_LEFT)) ContractNode(RealRowIndex(Row()));
    }
    // With whole rows selected the sideways keys scroll the view by one column, within the fixed
    // columns and the last column. Without LeftRightRowSelect the key ends here; with it, only
    // Ctrl scrolls and the key goes on.
    if ((Is(VK_LEFT) || Is(VK_RIGHT)) && RowSelect && !IsNode(Row()) && ColCount() > VisibleColCount()) {
        auto ScrollSideways = [&] {
            if (Is(VK_LEFT) && FixedCols() < LeftCol()) SetLeftCol(LeftCol() - 1);
            if (Is(VK_RIGHT) && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
        };
        if (!FNavigation->LeftRightRowSelect()) {
            ScrollSideways();
            FireKeyDown();
            Msg.Result = 0;
            return;
        }
        if (Ctrl) ScrollSideways();
    }

    if (Is(VK_TAB) && Options().Contains(goTabs)) {
        TabEdit(Shift);
        return;
    }

    if (FNavigation->SkipFixedCells()) {
        // Dir is a copy, mirrored for right-to-left layout, so the key passed on later keeps its
        // own code.
        Word Dir = Key();
        if (UseRightToLeftAlignment() && (Dir == VK_LEFT || Dir == VK_RIGHT)) Dir = Dir == VK_LEFT ? VK_RIGHT : VK_LEFT;
        const int C = Col(), R = Row();
        switch (Dir) {
        case VK_LEFT:
            // Only a fixed neighbour is handled here; an ordinary one is left to the class
            // library. From column 5 with 3 and 4 fixed, the cell moves to 2. If the fixed cells
            // run to the edge, the cell stays, but the key is used up all the same, so that
            // nothing else moves onto them.
            if (C > FixedCols() && IsFixed(C - 1, R)) {
                int c = C - 1;
                while (c >= FixedCols() && IsFixed(c, R)) --c;
                if (c >= FixedCols()) SetCol(c);
                FireKeyDown();
                Msg.CharCode = 0;
            }
            break;
        case VK_RIGHT: {
            const int Bound = ColCount() - FFixedRightCols;
            if (C + 1 < Bound && IsFixed(C + 1, R)) {
                int c = C + 1;
                while (c < Bound && IsFixed(c, R)) ++c;
                if (c < Bound) SetCol(c);
                FireKeyDown();
                Msg.CharCode = 0;
            }
            break;
        }
        case VK_UP:
            if (R > FixedRows() && IsFixed(C, R - 1)) {
                int r = R - 1;
                while (r >= FixedRows() && IsFixed(C, r)) --r;
                if (r >= FixedRows()) SetRow(r);
                FireKeyDown();
                Msg.CharCode = 0;
            }
            break;
        case VK_DOWN: {
            const int Bound = RowCount() - FFixedFooters;
            // The test reaches into the footer rows while the search stops before them. With 10
            // rows and one fixed footer, Down on row 8 finds row 9 fixed, stays on 8 and uses up
            // the key.
            if (R + 1 < RowCount() && R < Bound && IsFixed(C, R + 1)) {
                int r = R + 1;
                while (r < Bound && IsFixed(C, r)) ++r;
                if (r < Bound) SetRow(r);
                FireKeyDown();
                Msg.CharCode = 0;
            }
            break;
        }
        default: break;
        }
    }

    // Down as it came: above a footer row the skip of fixed cells has
    // taken the key from the class library, not the append.
    const bool Floating = FFloatingFooter->Visible();
    // The last data row lies just above the footers: row 8 of 10 with one fixed or floating
    // footer, row 9 with none.
    const bool AtEnd = Row() == RowCount() - 1 - FFixedFooters || (Floating && Row() == RowCount() - 2);
    if (EntryKey == VK_DOWN && AtEnd && FNavigation->AppendOnArrowDown()) {
        bool CanAdd = true;
        QueryAddRow(CanAdd);
        if (CanAdd) {
            // Hidden columns have cells too and must be emptied and copied along with the visible
            // ones.
            const int AllCols = ColCount() + NumHiddenColumns();
            auto EmptyRow = [&](int R) {
                for (int c = 0; c < AllCols; ++c) {
                    SetGridCell(c, R, "");
                    SetGridObject(c, R, nullptr);
                }
            };
            if (!Floating) {
                DoAppendRow();
                EmptyRow(RowCount() - 1);
            } else {
                // The floating footer is the last row, so its texts are saved, the row is added
                // behind it, the old footer row is emptied and the texts go into the new last row.
                // With 10 rows, row 9 becomes the empty data row and row 10 the footer.
                std::vector<std::string> Footer;
                for (int c = 0; c < AllCols; ++c) Footer.push_back(GetGridCell(c, RowCount() - 1));
                DoAppendRow();
                EmptyRow(RowCount() - 2);
                for (int c = 0; c < AllCols; ++c) SetGridCell(c, RowCount() - 1, Footer[std::size_t(c)]);
            }
            const bool MoveHere = Floating || FFixedFooters > 0;
            if (MoveHere) SetRow(Row() + 1);
            if (Floating) CalcFooter(-1);
            // Without a footer the class library's Down moves into the new row below.
            if (OnAutoAddRow) OnAutoAddRow(this, MoveHere ? Row() : RowCount() - 1);
        }
    }

    if (FSelectionRectangle && !(Selection() == FPaintedSelection)) {
        InvalidateGridRect(Selection());
        FPaintedSelection = Selection();
    }

    // Typing while the last rows show above the search bar keeps them there.
    const bool NavigationKey = Key() >= VK_PRIOR && Key() <= VK_DOWN;
    // True when the view is at its end: with 50 rows and 10 visible, from top row 40 on.
    const bool HoldTop = FSearchFooter->Visible() && RowCount() - VisibleRowCount() <= TopRow() &&
                         !Is(VK_SHIFT) && !Is(VK_MENU) && !NavigationKey;
    const int TopBefore = TopRow();
    if (HoldTop) BeginUpdate();
    // A key used up by an earlier stage must not move the cell a second time.
    if (Key() != 0) {
        try {
            PassOn();
        } catch (...) {
            // The lock must be released before the exception leaves, or the grid would stay
            // locked.
            if (HoldTop) EndUpdate();
            throw;
        }
    }
    if (HoldTop) {
        // Both conditions are tested again because the dispatch may have hidden the search bar or
        // moved the view.
        if (FSearchFooter->Visible() && RowCount() - VisibleRowCount() <= TopRow()) SetTopRow(TopBefore);
        EndUpdate();
    }

    if ((Is(VK_DOWN) || Is(VK_NEXT)) && FSearchFooter->Visible() && FSearchPanel && Row() == RowCount() - 1) {
        // The search panel covers the bottom of the grid, so the last row is scrolled up until it
        // clears it. With a client height of 300 and a panel of 30 the limit is 272. The loop also
        // ends when the top row no longer moves.
        const int Limit = ClientHeight() - FSearchPanel->Height() + 2;
        while (CellRect(Col(), Row()).Bottom > Limit) {
            const int Top = TopRow();
            SetTopRow(Top + 1);
            if (TopRow() == Top) break;
        }
    }
    Keep.Release();

    const bool RowPersistent = FMouseActions->DisjunctRowSelect() && FMouseActions->RowSelectPersistent();
    // Read after the dispatch, so it names the row the key moved to. Persistent marks use the
    // remapped index instead of the row on screen.
    const int RowIdx = RowPersistent ? RemapRowInv(Row()) : Row();

    if (FNavigation->AllowClipboardShortCuts()) {
        enum { None, Cut, Copy, Paste } Op = None;
        // The order decides when both keys are held: Ctrl+Shift+Insert copies, because Ctrl is
        // tested first.
        if (Ctrl && Is('X'))
            Op = Cut;
        else if (Ctrl && Is('V'))
            Op = Paste;
        else if (Ctrl && (Is(VK_INSERT) || Is('C')))
            Op = Copy;
        else if (Shift && Is(VK_INSERT))
            Op = Paste;
        else if (Shift && Is(VK_DELETE))
            Op = Cut;
        if (Op != None) {
            bool Allow = true;
            const TClipboardEvent& Event = Op == Cut ? OnClipboardCut : Op == Copy ? OnClipboardCopy : OnClipboardPaste;
            // The handler can refuse the operation through Allow; without a handler it goes ahead.
            if (Event) Event(this, Allow);
            if (!Allow) return;
            if (Op == Cut)
                CutSelectionToClipboard();
            else if (Op == Copy)
                CopySelectionToClipboard();
            else
                PasteSelectionFromClipboard();
            return;
        }
    }

    if (Is(VK_INSERT) && FNavigation->AllowInsertRow() && !Ctrl && !Shift && !Alt) {
        bool CanInsert = true;
        QueryInsertRow(Row(), CanInsert);
        if (!CanInsert) return;
        if (FNavigation->InsertPosition() == pInsertBefore) {
            DoInsertRow(RealRowIndex(Row()));
        } else if (FFixedRowAlways && FixedRows() == RowCount()) {
            DoInsertRow(RealRowIndex(Row()));
            SetRow(1);
        } else {
            // The new row goes below the current one, and the current row then moves down to it.
            DoInsertRow(RealRowIndex(Row() + 1));
            if (Row() + 1 < RowCount()) SetRow(Row() + 1);
        }
        CalcFooter(-1);
    }

    if (Is('A') && Ctrl) {
        if (!Options().Contains(goRowSelect) && !Options().Contains(goRangeSelect)) return;
        // The rectangle leaves out the fixed columns and rows on all sides, so headers and footers
        // are not selected.
        const TGridRect All{FixedColsVis(), FixedRows(), ColCount() - 1 - FFixedRightCols,
                            RowCount() - 1 - FFixedFooters};
        if (FMouseActions->DisjunctRowSelect())
            for (int r = All.Top; r <= All.Bottom; ++r) SetRowSelect(r, true);
        UpdateOnSelection(All);
        SetSelection(All);
        FocusCell(All.Right, All.Bottom);
        // The click on the last cell selects only: its check box, button,
        // anchor or editor must not act because of select-all.
        {
            TRestoreFlag SelectOnly(FSelectOnlyPress, true);
            const TRect R = CellRect(All.Right, All.Bottom);
            // Two pixels inside the corner, so that the click falls within the last cell.
            const LPARAM At = MAKELPARAM(unsigned(R.Left + 2), unsigned(R.Top + 2));
            Perform(WM_LBUTTONDOWN, MK_LBUTTON, At);
            Perform(WM_LBUTTONUP, 0, At);
        }
        FocusCell(All.Right, All.Bottom);
        // Set again because the click on a single cell can replace the selection made before it.
        SetSelection(All);
        return;
    }

    // The key is tested again because the dispatch may have cleared it. A plain move leaves only
    // the new row or column marked, Shift marks the range, and Ctrl adds to the earlier marks.
    if (NavigationKey && Key() != 0) {
        const bool Plain = !Shift && !Ctrl;
        if (FMouseActions->DisjunctRowSelect()) {
            if (Plain) ClearRowSelect();
            if (Shift)
                SelectToRowSelect(true);
            else
                SetRowSelect(RowIdx, true);
        }
        if (FMouseActions->DisjunctColSelect()) {
            if (Plain) ClearColSelect();
            if (Shift)
                SelectToColSelect(true);
            else
                SetColSelect(Col(), true);
        }
    }
    if (Is(VK_SPACE)) {
        if (FMouseActions->DisjunctRowSelect()) SetRowSelect(RowIdx, !GetRowSelect(RowIdx));
        if (FMouseActions->DisjunctColSelect()) SetColSelect(Col(), !GetColSelect(Col()));
    }

    // At least one data row must exist. With a fixed header and a floating footer, 3 rows leave
    // one to delete and 2 leave none.
    if (Is(VK_DELETE) && FNavigation->AllowDeleteRow() && !Alt && RowCount() - FixedRows() - FFixedFooters - (Floating ? 1 : 0) > 0) {
        bool CanDelete = true;
        if (OnCanDeleteRow) OnCanDeleteRow(this, Row(), CanDelete);
        if (!CanDelete) return;
        DoDeleteRow(Row());
        // After the last data row is deleted the current row can be the floating footer, so it
        // moves up by one.
        if (Floating && Row() == RowCount() - 1) SetRow(RowCount() - 2);
        InitValidate(Col(), Row());
        CalcFooter(-1);
    }

    // Only when the key came through the dispatch uncleared is the cell's validation set up and
    // its first form control entered.
    if (EnterOrF2 && Key() != 0) {
        InitValidate(Col(), Row());
        if (HasHTMLControl(GetCellEx(RemapCol(Col()), Row()))) AdvanceHTMLEdit(Col(), Row(), "");
    }

    const TGridRect Now = Selection();
    if (!(Now == FPaintedSelection)) SelectionChanged(Now.Left, Now.Top, Now.Right, Now.Bottom);
}
