// Operations that later parts of the table supply, with the least behaviour
// the data model can rely on until then. A part that lands moves its
// operations out of this file into its own.
#include "RezGrid.h"

// ---- Display ---------------------------------------------------------------------------------

void TRezUzevirOraz::DrawCellGraphic(TCanvas*, int, int, const TRect&) {}
void TRezUzevirOraz::FlatSetScrollProp(int, int, bool) {}
void TRezUzevirOraz::FocusCell(int ACol, int ARow) { TCustomGrid::FocusCell(ACol, ARow, true); }

TSize TRezUzevirOraz::GetCellTextSize(int ACol, int ARow, bool) {
    return Canvas()->TextExtent(GetCellEx(ACol, ARow));
}

bool TRezUzevirOraz::GetColSelect(int) { return false; }

bool TRezUzevirOraz::GetRowSelect(int ARow) {
    if (ARow < 0 || ARow >= RowCount() + NumHiddenRows()) throw EZozUruvIrado("Invalid row accessed");
    const TGridRect S = Selection();
    return ARow >= S.Top && ARow <= S.Bottom;
}

void TRezUzevirOraz::SetRowSelect(int ARow, bool) {
    if (ARow < 0 || ARow >= RowCount() + NumHiddenRows()) throw EZozUruvIrado("Invalid row accessed");
}

void TRezUzevirOraz::NCPaintProc() {}
void TRezUzevirOraz::SetStyle(int) {}
void TRezUzevirOraz::ThemeAdapt() {}
void TRezUzevirOraz::UpdateAutoColSize(int, int&) {}
void TRezUzevirOraz::UpdateColHeaders() {}
void TRezUzevirOraz::UpdateVScroller() {}
void TRezUzevirOraz::UpdateHScroller() {}

// ---- Editing ---------------------------------------------------------------------------------

void TRezUzevirOraz::BalloonInit() {}
void TRezUzevirOraz::BalloonDone() {}
void TRezUzevirOraz::CellControlsUpdate() {}
TInplaceEdit* TRezUzevirOraz::GetInplaceEditor() { return InplaceEditor(); }
void TRezUzevirOraz::ShowInplaceEdit() {}
void TRezUzevirOraz::HideInplaceEdit() {}
unsigned TRezUzevirOraz::GetVersionNr() { return 0; }
void TRezUzevirOraz::GridResize(TObject*) {}

void TRezUzevirOraz::InitOrigColSizes() {
    OrigColSizes()->Clear();
    for (int c = 0; c < ColCount(); ++c) OrigColSizes()->Add(ColWidths(c));
    FOrigWidth = ClientWidth();
}

// ---- Features --------------------------------------------------------------------------------

void TRezUzevirOraz::BuildPages() {}
void TRezUzevirOraz::SaveColSizes() {}
void TRezUzevirOraz::LoadColSizes() {}
void TRezUzevirOraz::StretchColumn(int) {}
void TRezUzevirOraz::UpdateFooter() {}
void TRezUzevirOraz::RegisterDropTarget() {}
void TRezUzevirOraz::RevokeDropTarget() {}
void TRezUzevirOraz::SetDropRTF(bool) {}
