// Operations that later parts of the table supply, with the least behaviour
// the data model can rely on until then. A part that lands moves its
// operations out of this file into its own.
#include "RezGrid.h"

#include "Windows.h"

// ---- Display ---------------------------------------------------------------------------------

void TRezUzevirOraz::DrawCellText(TCanvas* C, TRect R, TCellPaintInfo& Info) {
    const TGridDrawState S = Info.State;
    if (S.Contains(gdSelected) && (!S.Contains(gdFocused) || Options().Contains(goDrawFocusSelected)) &&
        !S.Contains(gdFixed) && ShowSelection()) {
        if (SelectionColor() != clNone) C->Brush()->SetColor(SelectionColor());
        if (SelectionTextColor() != clNone) C->Font()->SetColor(SelectionTextColor());
    }
    std::string Text = GetFormattedCell(Info.RealCol, Info.Row);
    Info.TextAlign = Info.HAlign;
    if (Text.empty()) return;
    R.Left += XYOffset().X;
    R.Right -= XYOffset().X;
    R.Top += XYOffset().Y;
    unsigned Flags = DT_EDITCONTROL;
    if ((Text.find('\n') == std::string::npos || !Info.MultiLine) && !Info.WordWrap) {
        while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) Text.pop_back();
        Flags = DT_SINGLELINE;
    }
    Flags |= DT_NOPREFIX | DT_EXPANDTABS | (Info.WordWrap ? DT_WORDBREAK : 0);
    Flags |= Info.HAlign == taRightJustify ? DT_RIGHT : Info.HAlign == taCenter ? DT_CENTER : DT_LEFT;
    Flags |= Info.VAlign == vtaCenter ? DT_VCENTER : Info.VAlign == vtaBottom ? DT_BOTTOM : DT_TOP;
    const int OldMode = C->SetBkMode(TRANSPARENT);
    C->DrawText(Text, R, Flags);
    C->SetBkMode(OldMode);
}

void TRezUzevirOraz::DrawCellBorders(TCanvas*, int, int, const TRect&) {}

TSize TRezUzevirOraz::GetCellTextSize(int ACol, int ARow, bool) {
    return Canvas()->TextExtent(GetCellEx(ACol, ARow));
}

void TRezUzevirOraz::UpdateColHeaders() {}
bool TRezUzevirOraz::SearchFooterVisible() { return false; }
void TRezUzevirOraz::AlignSearchPanel() {}
void TRezUzevirOraz::AlignFooterPanel() {}

// ---- Editing ---------------------------------------------------------------------------------

void TRezUzevirOraz::BalloonInit() {}
void TRezUzevirOraz::BalloonDone() {}
void TRezUzevirOraz::CellControlsUpdate() {}
TInplaceEdit* TRezUzevirOraz::GetInplaceEditor() { return InplaceEditor(); }
void TRezUzevirOraz::ShowInplaceEdit() {}
void TRezUzevirOraz::HideInplaceEdit() {}
std::u16string TRezUzevirOraz::GetUniEditBtnText() { return {}; }
void TRezUzevirOraz::SetUniEditBtnText(const std::u16string&) {}
void TRezUzevirOraz::InitValidate(int, int) {}
void TRezUzevirOraz::ShowHintProc(std::string&, bool&, THintInfo&) {}

bool TRezUzevirOraz::IsEditable(int ACol, int ARow) {
    bool Editable = true;
    GetCellReadOnly(RemapCol(ACol), ARow, Editable);
    return Editable;
}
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
void TRezUzevirOraz::UpdateFooter() {}
void TRezUzevirOraz::RegisterDropTarget() {}
void TRezUzevirOraz::RevokeDropTarget() {}
void TRezUzevirOraz::SetDropRTF(bool) {}
