// TRezUzevirOraz: the per-cell queries that painting, editing, saving and
// printing ask, each applying the table's own rule and the cell's record
// first and then the owner's event; the saved and loaded text of a cell.
#include "RezGrid.h"

#include "ComCtrls.h"
#include "Reveduz.h"
#include "Zezedozo.h"


// ---- Kinds and small dispatchers ----------------------------------------------------------------

TCellType TRezUzevirOraz::GetCellType(int ACol, int ARow) {
    // The class name must match exactly, which is what makes the cast at the end valid; other
    // objects give ctEmpty. That test precedes the one for column 0, so a foreign object there
    // gives ctEmpty even when rows have check boxes.
    if (ACol < 0 || ARow < 0) return ctEmpty;
    TObject* Obj = GetGraphicObjectEx(ACol, ARow);
    if (Obj && ClassNameOf(Obj) != "TCellGraphic") return ctEmpty;
    if (ACol == 0 && FMouseActions->HotmailRowSelect()) return ctRowCheckBox;
    return Obj ? static_cast<TCellGraphic*>(Obj)->CellType : ctEmpty;
}

void TRezUzevirOraz::SelectionChanged(int ALeft, int ATop, int ARight, int ABottom) {
    if (OnSelectionChanged) OnSelectionChanged(this, ALeft, ATop, ARight, ABottom);
}

void TRezUzevirOraz::EditProgress(const std::string&, TPoint, int) {}

// With nodes, the place of ARow decides: a parent row of -1 means the top level, anything else
// makes the new row a child. The event comes last, when the row already exists.
void TRezUzevirOraz::DoInsertRow(int ARow) {
    if (!HasNodes()) {
        InsertRows(ARow, 1, true);
    } else {
        const int Parent = GetParentRow(ARow);
        if (Parent == -1) InsertNormalRow(ARow);
        else InsertChildRow(ARow, 0);
    }
    if (OnAutoInsertRow) OnAutoInsertRow(this, ARow);
}

// In a grid without nodes, 3 rows with 1 fixed row and 1 footer leave a single data row, which is
// cleared; with 4 rows the row is removed. FixedRowAlways lifts this, as GetCellFixed can cope
// with a grid of nothing but fixed rows. Grids with nodes have no such limit here.
void TRezUzevirOraz::DoDeleteRow(int ARow) {
    if (!HasNodes()) {
        // The last data row stays, emptied, so the table keeps a row to type in.
        if (RowCount() - FixedRows() - FixedFooters() == 1 && !FixedRowAlways()) ClearRows(ARow, 1);
        else RemoveRowsInternal(ARow, 1);
    } else if (GetParentRow(ARow) == -1) {
        RemoveNormalRow(ARow);
    } else {
        RemoveChildRow(ARow);
    }
    if (OnAutoDeleteRow) OnAutoDeleteRow(this, ARow);
}

std::string TRezUzevirOraz::CalcCell(int ACol, int ARow) { return GetCellEx(ACol, ARow); }

// ---- Saved and loaded text --------------------------------------------------------------------

std::string TRezUzevirOraz::SaveCell(int ACol, int ARow) {
    // The source is either the formatted or the stored text. Clean-up and the owner's event follow
    // in that order, so the event sees what is about to be saved.
    std::string Text = FSaveDisplayText ? GetFormattedCell(ACol, ARow) : GetGridCell(ACol, ARow);
    // A check box without text is saved as its true or false text; one that has text keeps it,
    // whatever its state.
    if (Text.empty())
        if (const TCellGraphic* G = GetCellGraphic(ACol, ARow); G && G->CellType == ctCheckBox)
            Text = G->CellBoolean ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow);
    // Markup is stripped unless the matching save flag asks to keep it. The type is determined
    // after the check box text is filled in, so that text is treated alike.
    switch (TextType(Text, true)) {
    case ttHTML:
        if (!FSaveHTMLTags) Text = HTMLStrip(Text);
        break;
    case ttRTF:
        if (!FSaveRichText) Text = RtfToPlainText(Text);
        break;
    default:
        break;
    }
    if (OnSaveCell) OnSaveCell(this, ACol, ARow, Text);
    return Text;
}

void TRezUzevirOraz::LoadCell(int ACol, int ARow, const std::string& Value) {
    std::string Text = Value;
    // The handler works on a copy, and what the copy holds afterwards is stored.
    if (OnLoadCell) OnLoadCell(this, ACol, ARow, Text);
    SetGridCell(ACol, ARow, Text);
}

// ---- Owner decisions ----------------------------------------------------------------------------

void TRezUzevirOraz::DoCanEditCell(int ACol, int ARow, bool& CanEdit) {
    // The event takes the row before the column, the reverse of this method. Both are plain
    // integers, so a mix-up would compile. Other events here keep the column first; check each one
    // before adding a call.
    if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, CanEdit);
}

void TRezUzevirOraz::DoSearchFooterAction(const std::string& Value, int ACol, int ARow, TSearchAction Action) {
    if (OnSearchFooterAction) OnSearchFooterAction(this, Value, ACol, ARow, Action);
}

void TRezUzevirOraz::GetCellHint(int ACol, int ARow, std::string& Hint, std::u16string& WideHint) {
    if (OnGridHint) OnGridHint(this, ARow, ACol, Hint);
    if (OnGridWideHint) OnGridWideHint(this, ARow, ACol, WideHint);
    // A wide hint, when there is one, replaces the plain hint even if the owner set both.
    if (!WideHint.empty()) Hint = EncodeWideStr(WideHint);
}

// Three layers are applied in turn, each over the one before: the look of the active row and
// column, the cell's own record, and the owner's event. Changing the order changes which one wins.
void TRezUzevirOraz::GetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont) {
    if (FActiveCellShow) {
        // ACol is a real column but Col() a displayed one, so it is converted before they are
        // compared.
        const int DC = RemapColInv(ACol);
        // With the current cell at column 3, row 5, this marks column 0 of row 5 and row 0 of
        // column 3, provided the grid has fixed columns or rows there.
        if ((DC == 0 && ARow == Row() && FixedCols() > 0) || (ARow == 0 && DC == Col() && FixedRows() > 0)) {
            AFont->Assign(*FActiveCellFont);
            ABrush->SetColor(FActiveCellColor);
        }
    }
    if (const TCellProperties* P = Props(ACol, ARow)) {
        // Cells whose decoration draws its own background keep the brush.
        const TCellType T = GetCellType(ACol, ARow);
        const bool OwnBrush = T == ctIcon || T == ctNone || T == ctImageList || T == ctEmpty || T == ctImages ||
                              T == ctComment;
        if (OwnBrush && P->BrushColor() != clNone) ABrush->SetColor(P->BrushColor());
        // clNone, an empty style, size 0 and an empty name mean that the record has no value of
        // its own, and the font keeps what it came with.
        if (P->FontColor() != clNone) AFont->SetColor(P->FontColor());
        if (!P->FontStyle().Empty()) AFont->SetStyle(P->FontStyle());
        if (P->FontSize() != 0) AFont->SetSize(P->FontSize());
        if (!P->FontName().empty()) AFont->SetName(P->FontName());
    }
    if (OnGetCellColor) OnGetCellColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TRezUzevirOraz::GetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont) {
    // Active look and record colours are not applied here; whatever the caller has put into brush
    // and font stands unless the owner changes it.
    if (OnGetCellPrintColor) OnGetCellPrintColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TRezUzevirOraz::GetCellBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders) {
    // Borders is replaced, not added to, so a header or summary row loses the borders passed in
    // and keeps one line. Column 0 gets neither line, and a row that is both takes the header's.
    // The owner's event can still change the result.
    if (ACol >= 1 && IsNode(ARow) && FGrouping->HeaderUnderline()) {
        Borders = TCellBorders{cbBottom};
        APen->SetColor(FGrouping->HeaderLineColor());
        APen->SetWidth(FGrouping->HeaderLineWidth());
    } else if (ACol >= 1 && IsSummary(ARow) && FGrouping->SummaryLine()) {
        Borders = TCellBorders{cbTop};
        APen->SetColor(FGrouping->SummaryLineColor());
        APen->SetWidth(FGrouping->SummaryLineWidth());
    }
    if (OnGetCellBorder) OnGetCellBorder(this, ARow, ACol, APen, Borders);
}

void TRezUzevirOraz::GetCellPrintBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders) {
    if (OnGetCellPrintBorder) OnGetCellPrintBorder(this, ARow, ACol, APen, Borders);
}

void TRezUzevirOraz::GetCellAlign(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign) {
    if (ACol == 0 && FMouseActions->HotmailRowSelect()) HAlign = taCenter;
    if (OnGetAlignment) OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

void TRezUzevirOraz::GetColFormat(int ACol, TSortStyle& Style, std::string& Prefix, std::string& Suffix) {
    if (OnGetFormat) OnGetFormat(this, ACol, Style, Prefix, Suffix);
}

// Editor must hold a valid kind on entry, because it stays as it is without a handler. HasCombo
// and HasSpinEdit start it with FDefaultEditor.
void TRezUzevirOraz::GetCellEditor(int ACol, int ARow, TEditorType& Editor) {
    if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, Editor);
}

void TRezUzevirOraz::GetCellFixed(int ACol, int ARow, bool& IsFixed) {
    // ACol is a displayed column. The row count test covers a grid with nothing but its fixed rows
    // left: with FRestoreFixedRows 1 and RowCount 1, row 0 stays fixed even if FixedRows() has
    // dropped to 0. Columns work the same way.
    IsFixed = IsFixed ||
              (FFixedRowAlways && ARow <= FRestoreFixedRows && RowCount() == FRestoreFixedRows) ||
              (FFixedColAlways && ACol < FRestoreFixedCols && ColCount() == FRestoreFixedCols) ||
              ACol < FixedCols() || ARow < FixedRows();
    // Cells already found fixed are not put to the owner, so the event can add fixed cells but not
    // free one.
    if (!IsFixed && OnIsFixedCell) OnIsFixedCell(this, ARow, ACol, IsFixed);
}

void TRezUzevirOraz::GetCellReadOnly(int ACol, int ARow, bool& Editable) {
    const TPoint B = BaseCell(ACol, ARow);
    // Editable goes in and out. A record can take the permission away but not grant it, and is
    // skipped when the caller already says false.
    if (const TCellProperties* P = Props(B.X, B.Y); P && Editable) {
        Editable = !P->ReadOnly();
        if (!Options().Contains(goEditing) && !FEditAllowed && !FMouseActions->RangeSelectAndEdit())
            Editable = false;
    }
    // The owner is asked last and in either case, so the event also sees cells that are refused so
    // far. It gets the base cell of a merge.
    DoCanEditCell(B.X, B.Y, Editable);
}

void TRezUzevirOraz::GetCellPassword(int ACol, int ARow, bool& IsPassword) {
    if (OnIsPasswordCell) OnIsPasswordCell(this, ARow, ACol, IsPassword);
}

void TRezUzevirOraz::GetCellWordWrap(int ACol, int ARow, bool& WordWrap) {
    if (OnGetWordWrap) OnGetWordWrap(this, ACol, ARow, WordWrap);
}

bool TRezUzevirOraz::HasCombo(int ACol, int ARow) {
    // A handler decides alone: neither the editor kind nor DropDownAlwaysVisible is looked at once
    // one is set.
    if (OnHasComboBox) {
        bool HasComboBox = false;
        OnHasComboBox(this, ACol, ARow, HasComboBox);
        return HasComboBox;
    }
    if (!FControlLook->DropDownAlwaysVisible()) return false;
    TEditorType E = FDefaultEditor;
    GetCellEditor(ACol, ARow, E);
    return E == edComboEdit || E == edComboList || E == edUniComboEdit || E == edUniComboList;
}

bool TRezUzevirOraz::HasSpinEdit(int ACol, int ARow) {
    // Fixed cells are ruled out before the owner is asked, which HasCombo does not do.
    if (ACol < FixedCols() || ARow < FixedRows()) return false;
    if (OnHasSpinEdit) {
        bool HasSpin = false;
        OnHasSpinEdit(this, ACol, ARow, HasSpin);
        return HasSpin;
    }
    if (!FControlLook->SpinButtonsAlwaysVisible()) return false;
    TEditorType E = FDefaultEditor;
    GetCellEditor(ACol, ARow, E);
    return E == edSpinEdit || E == edFloatSpinEdit || E == edTimeSpinEdit || E == edDateSpinEdit;
}

// The grid-wide text is the default and the owner may replace it per cell. SaveCell writes the
// result for a ticked box without text.
std::string TRezUzevirOraz::GetCheckTrue(int ACol, int ARow) {
    std::string Value = FCheckTrue;
    if (OnGetCheckTrue) OnGetCheckTrue(this, ACol, ARow, Value);
    return Value;
}

std::string TRezUzevirOraz::GetCheckFalse(int ACol, int ARow) {
    std::string Value = FCheckFalse;
    if (OnGetCheckFalse) OnGetCheckFalse(this, ACol, ARow, Value);
    return Value;
}

bool TRezUzevirOraz::GetFilter(int) { return false; }

void TRezUzevirOraz::QueryAddRow(bool& CanAdd) {
    // Without a handler the caller's value stands, so CanAdd has to be set before the call.
    if (OnCanAddRow) OnCanAddRow(this, CanAdd);
}

void TRezUzevirOraz::QueryInsertRow(int ARow, bool& CanInsert) {
    if (OnCanInsertRow) OnCanInsertRow(this, ARow, CanInsert);
}

void TRezUzevirOraz::DoAppendRow() { SetRowCount(RowCount() + 1); }

void TRezUzevirOraz::ExportNotification(TGridExportState, int) {}

void TRezUzevirOraz::ImportNotification(TGridImportState, int) {}

void TRezUzevirOraz::DateTimePickerChange(TDateTime ADateTime) {
    // The same event that WMNotify raises for a change in the native picker, so a handler can be
    // reached by either way.
    if (OnDateTimeChange) OnDateTimeChange(this, Col(), Row(), ADateTime);
}

void TRezUzevirOraz::DatePickerCloseUp() {
    // The event runs while the picker is still open. The closing after it is what stores the date
    // in the cell.
    if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
    if (FMouseActions->DirectDateClose()) HideInplaceEdit();
}

// ---- Overrides of the base grid ---------------------------------------------------------------

void TRezUzevirOraz::GetDefaultProps(int ACol, int ARow, TFont* AFont, TBrush* ABrush, TColor& AColorTo,
                                     TColor& AMirrorColor, TColor& AMirrorColorTo, TAlignment& HA, TVAlignment& VA,
                                     bool& WW, TCellGradientDirection& GD) {
    // The base class supplies the starting values, and GetVisualProperties then lays the grid's
    // own look over them, so the calls cannot be swapped.
    TBaseGrid::GetDefaultProps(ACol, ARow, AFont, ABrush, AColorTo, AMirrorColor, AMirrorColorTo, HA, VA, WW, GD);
    TGridDrawState State;
    GetVisualProperties(ACol, ARow, State, false, false, false, ABrush, AColorTo, AMirrorColor, AMirrorColorTo,
                        AFont, HA, VA, WW, GD);
    // A record must not freeze a band, background or selection colour as its own.
    const TBackGroundDisplay BD = FBackGround->Display();
    if (FBands->Active() || BD == bdGradientHorz || BD == bdGradientVert || State.Contains(gdSelected)) {
        // clNone is the value GetCellColor reads as no colour of its own, so a record made from
        // these defaults lets the band or background through.
        ABrush->SetColor(clNone);
        AColorTo = clNone;
    }
}

void TRezUzevirOraz::GetDisplText(int ACol, int ARow, std::string& Value) {
    TBaseGrid::GetDisplText(ACol, ARow, Value);
    if (!FGrouping->ShowGroupCount() || ACol != FGroupColumn || !IsNode(ARow)) return;
    int Count = 0;
    // Counts the rows below the node up to the end of its span, without nested nodes. A node in
    // row 4 with a span of 6 covers rows 5 to 9; if row 7 is itself a node, the count is 4. The
    // row count bounds the loop too.
    const int Span = GetNodeSpan(ARow);
    for (int r = ARow + 1; r < ARow + Span && r < RowCount(); ++r)
        if (!IsNode(r)) ++Count;
    const std::string& Fmt = FGrouping->GroupCountFormat();
    // Without a format, a count of 4 appends " (4)". With one, the count is its single argument,
    // and the result is appended with no space added.
    Value += Fmt.empty() ? " (" + IntToStr(Count) + ")" : Format(Fmt, {Count});
}

int TRezUzevirOraz::NodeIndent(int ARow) {
    if (!HasNodes() || ARow < 0) return 0;
    const TCellProperties* P = Props(0, ARow);
    // The level is kept in the record of column 0. Level 2 with an indent of 16 gives 32; a row
    // without a record is not indented.
    return P ? P->NodeLevel() * FCellNode->NodeIndent() : 0;
}
