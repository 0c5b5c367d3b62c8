// The floating footer: its settings and the panel under the table that shows
// the last row, one column of the current row or a markup template.
#include "RezGrid.h"

#include <algorithm>

#include "Forms.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace {
const TColor FrameGrey = TColor(0x808080);

void Line(TCanvas* C, int X1, int Y1, int X2, int Y2) {
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
}

// Pen and brush alike, as the footer fills its areas.
void Fill(TCanvas* C, const TRect& R, TColor Color) {
    // FillRect uses the brush alone; the pen is left in Color for what is drawn next, so callers
    // set it again before their lines.
    C->Pen()->SetColor(Color);
    C->Brush()->SetColor(Color);
    C->Brush()->SetStyle(bsSolid);
    // Mirrored returns rectangles with Left greater than Right, so the edges are put in order
    // here.
    C->FillRect(TRect(std::min(R.Left, R.Right), R.Top, std::max(R.Left, R.Right), R.Bottom));
}
}  // namespace

// ---- Settings ------------------------------------------------------------------------------

void TFloatingFooter::Assign(TPersistent* Source) {
    auto* S = dynamic_cast<TFloatingFooter*>(Source);
    // A source of another type, or null, changes nothing.
    if (!S) return;
    FCalculateHiddenRows = S->FCalculateHiddenRows;
    FColor = S->FColor;
    FColumn = S->FColumn;
    FCustomTemplate = S->FCustomTemplate;
    FFooterStyle = S->FFooterStyle;
    // Comes after FFooterStyle, because SetVisible reads the style to decide about the fixed
    // footer row.
    SetVisible(S->FVisible);
    SetShowHint(S->FShowHint);
}

void TFloatingFooter::SetVisible(bool Value) {
    FVisible = Value;
    TFooterPanel* P = FOwner->FFooterPanel;
    // The panel is one pixel lower than the set height: 22 gives 21. The lower limit keeps a
    // height of 0 from turning negative.
    P->SetHeight(Value ? std::max(FHeight - 1, 0) : 0);
    P->SetVisible(Value);
    // The table's last row is held as a fixed footer only while the panel shows that row; the
    // preview styles leave it among the normal rows.
    FOwner->SetFixedFooters(P->Visible() && FFooterStyle == fsFixedLastRow ? 1 : 0);
    FOwner->FFooterLastRow = FFooterStyle == fsFixedLastRow && Value;
    FOwner->Invalidate();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle Value) {
    FFooterStyle = Value;
    FOwner->FFooterLastRow = Value == fsFixedLastRow && FVisible;
    FOwner->Invalidate();
    Invalidate();
}

void TFloatingFooter::SetHeight(int Value) {
    // A value below 1 is stored but does not reach the panel.
    FHeight = Value;
    // A hidden footer keeps its panel 0 high.
    if (FOwner->FFooterPanel && Value >= 1 && FVisible) FOwner->FFooterPanel->SetHeight(Value - 1);
}

void TFloatingFooter::SetColor(TColor Value) {
    FColor = Value;
    Invalidate();
}

void TFloatingFooter::SetBorderColor(TColor Value) {
    if (Value == FBorderColor) return;
    FBorderColor = Value;
    Invalidate();
}

void TFloatingFooter::SetColumn(int Value) {
    FColumn = Value;
    Invalidate();
}

void TFloatingFooter::SetCustomTemplate(const std::string& Value) {
    FCustomTemplate = Value;
    Invalidate();
}

void TFloatingFooter::SetShowHint(bool Value) {
    FShowHint = Value;
    FOwner->FFooterPanel->SetShowHint(Value);
}

// The calculation of a column is kept in the properties of its cell in the last row, so it depends
// on the row count at the time of the call. A cell without properties reads as acNONE.
TColumnCalcType TFloatingFooter::ColumnCalc(int ACol) const {
    const TCellProperties* P = FOwner->Props(ACol, FOwner->RowCount() - 1);
    return P ? P->CalcType() : acNONE;
}

void TFloatingFooter::SetColumnCalc(int ACol, TColumnCalcType Value) {
    FOwner->GetCellProperties(ACol, FOwner->RowCount() - 1)->SetCalcType(Value);
    // Recalculates just this column, so the footer cell agrees with its new type at once.
    FOwner->CalcFooter(ACol);
}

void TFloatingFooter::Invalidate() {
    if (FOwner->FFooterPanel) FOwner->FFooterPanel->Invalidate();
}

void TRezUzevirOraz::UpdateFooter() {
    if (FFooterPanel) FFooterPanel->Invalidate();
}

// ---- Panel ---------------------------------------------------------------------------------

TFooterPanel::TFooterPanel(TComponent* AOwner)
    : TPanel(AOwner), FGrid(dynamic_cast<TRezUzevirOraz*>(AOwner)) {
    // The other methods use FGrid without a check and rely on this one.
    if (!FGrid) throw EComponentError("The footer panel's owner must be a table");
    SetVisible(false);
    SetAlign(alBottom);
    SetBevelOuter(bvNone);
    SetPanelBorderWidth(0);
    SetHeight(0);
}

void TFooterPanel::CreateWnd() {
    TPanel::CreateWnd();
    const TFloatingFooter* F = FGrid->FloatingFooter();
    // The table makes its panel before its footer settings.
    if (F) SetHeight(F->Visible() ? std::max(F->Height() - 1, 0) : 0);
}

std::vector<int> TFooterPanel::ShownColumns() const {
    std::vector<int> Cols;
    // Fixed columns come first, then the scrolled ones from LeftCol on. The maximum below keeps a
    // fixed column from being listed twice: 2 fixed, LeftCol 5 and 8 columns give 0, 1, 5, 6, 7.
    // Columns past the right edge are included, so FooterWidth can exceed the panel.
    const int Fixed = std::min(FGrid->FixedCols(), FGrid->ColCount());
    for (int c = 0; c < Fixed; ++c) Cols.push_back(c);
    for (int c = std::max(FGrid->LeftCol(), Fixed); c < FGrid->ColCount(); ++c) Cols.push_back(c);
    return Cols;
}

int TFooterPanel::FooterWidth() const {
    int W = 0;
    for (int c : ShownColumns()) W += FGrid->ColWidths(c);
    return W;
}

int TFooterPanel::MirroredX(int X) { return UseRightToLeftAlignment() ? ClientWidth() - X : X; }

TRect TFooterPanel::Mirrored(TRect R) {
    if (!UseRightToLeftAlignment()) return R;
    // The edges change sides and come out in falling order: in a client width of 300, 10 to 60
    // becomes 290 to 240.
    R.Left = ClientWidth() - R.Left;
    R.Right = ClientWidth() - R.Right;
    return R;
}

TRect TFooterPanel::FooterArea(int W) {
    const TRect C = ClientRect();
    if (UseRightToLeftAlignment()) return TRect(C.Right - W, C.Top, C.Right, C.Bottom);
    return TRect(C.Left, C.Top, C.Left + W, C.Bottom);
}

void TFooterPanel::FillRest(const TRect& Area) {
    // When the columns are wider than the panel, the rest has swapped edges; Fill orders them and
    // the strip falls outside the client area.
    const TRect C = ClientRect();
    if (UseRightToLeftAlignment())
        Fill(Canvas(), TRect(C.Left, C.Top, Area.Left, C.Bottom), FGrid->Color());
    else
        Fill(Canvas(), TRect(Area.Right, C.Top, C.Right, C.Bottom), FGrid->Color());
}

void TFooterPanel::PaintFramedArea(const TRect& Area) {
    TCanvas* C = Canvas();
    C->Pen()->SetWidth(1);
    Fill(C, Area, FGrid->FloatingFooter()->Color());
    // Grey runs along the bottom and up the right side, white along the top and down the left,
    // which makes the area look raised. LineTo goes on from the last point, so the order of the
    // calls matters.
    C->Pen()->SetColor(FrameGrey);
    C->MoveTo(Area.Left, Area.Bottom);
    C->LineTo(Area.Right - 1, Area.Bottom);
    C->LineTo(Area.Right - 1, Area.Top);
    C->Pen()->SetColor(clWhite);
    C->LineTo(Area.Left, Area.Top);
    C->LineTo(Area.Left, Area.Bottom);
}

void TFooterPanel::Paint() {
    // Taken over before any geometry, since the areas and mirrored positions depend on the reading
    // direction.
    SetBiDiMode(FGrid->BiDiMode());
    const TFloatingFooter* F = FGrid->FloatingFooter();
    // Each painter returns the x where its columns end, and the border line stops there.
    int Right = 0;
    switch (F->FooterStyle()) {
    case fsFixedLastRow: Right = PaintLastRow(); break;
    case fsColumnPreview: Right = PaintColumnPreview(); break;
    case fsCustomPreview: Right = PaintCustomPreview(); break;
    }
    if (F->BorderColor() != clNone) {
        Canvas()->Pen()->SetColor(F->BorderColor());
        Line(Canvas(), MirroredX(0), 0, Right, 0);
    }
}

int TFooterPanel::PaintLastRow() {
    TCanvas* C = Canvas();
    TRezUzevirOraz* G = FGrid;
    const std::vector<int> Cols = ShownColumns();
    const int Fixed = std::min(G->FixedCols(), G->ColCount());
    const TRect Client = ClientRect();
    const TRect Area = FooterArea(FooterWidth());
    Fill(C, Area, G->FloatingFooter()->Color());
    FillRest(Area);

    const TGridOptions Opt = G->Options();
    const bool Soft = G->Look() == glSoft && !G->Flat();
    const int Top = Client.Top, Bottom = Client.Bottom;
    int X = 0;
    for (int c : Cols) {
        // In the soft look each column gets a white left and top edge; otherwise MoveTo only
        // carries the pen to the same corner, so the grey right edge starts correctly either way.
        // A first column 60 wide has its left edge at 0 and its grey line at 59.
        C->Pen()->SetColor(clWhite);
        C->MoveTo(MirroredX(X), Bottom);
        if (Opt.Contains(goFixedVertLine) && Soft) C->LineTo(MirroredX(X), Top);
        else C->MoveTo(MirroredX(X), Top);
        X += G->ColWidths(c);
        if (Opt.Contains(goFixedHorzLine) && Soft) C->LineTo(MirroredX(X - 1), Top);
        else C->MoveTo(MirroredX(X - 1), Top);
        C->Pen()->SetColor(FrameGrey);
        if (Opt.Contains(goFixedVertLine)) C->LineTo(MirroredX(X - 1), Bottom);
    }

    const int R = G->RowCount() - 1;
    // Tells the table that its cells are being drawn for the footer. It has to be cleared on both
    // ways out, or later painting of the table would still see it set.
    G->SetFooterPainting(true);
    TRect Cell = Client;
    int Right = 0;
    try {
        for (int c : Cols) {
            const bool Scrolled = c >= Fixed;
            // A merged cell takes its right edge from the table's own rectangle, not from the
            // width of one column.
            if (G->IsMergedCell(c, R)) Cell.Right = G->CellRect(c, R).Right - 1;
            else Cell.Right = Cell.Left + G->ColWidths(c) - 1;
            // Cell keeps counting from left to right; only the copy used for painting is mirrored.
            const TRect Shown = Mirrored(Cell);
            if (Scrolled) {
                if (G->OnGetCellColor) {
                    // clNone marks "no answer": the area is filled only if the handler sets a
                    // colour. A colour stored for the cell is filled afterwards and so covers the
                    // handler's.
                    C->Brush()->SetColor(clNone);
                    G->OnGetCellColor(G, R, G->RealColIndex(c), TGridDrawState{gdFixed}, C->Brush(), C->Font());
                    if (C->Brush()->Color() != clNone) Fill(C, Shown, C->Brush()->Color());
                }
                if (const TColor Own = G->GetColors(G->RealColIndex(c), R); Own != clNone) Fill(C, Shown, Own);
            }
            // Inside a merged block just the base cell draws content. OnFooterPaint replaces the
            // drawing of scrolled columns; fixed ones are drawn by the table.
            if (G->IsBaseCell(c, R)) {
                if (Scrolled && G->OnFooterPaint)
                    G->OnFooterPaint(this, c, C, Shown);
                else
                    G->DrawGridCell(C, c, R, Shown, TGridDrawState{gdFixed});
            }
            Right = Cell.Right;
            Cell.Left = Cell.Right + 1;
        }
    } catch (...) {
        G->SetFooterPainting(false);
        throw;
    }
    G->SetFooterPainting(false);
    return MirroredX(Right);
}

int TFooterPanel::PaintColumnPreview() {
    TRezUzevirOraz* G = FGrid;
    const TFloatingFooter* F = G->FloatingFooter();
    const TRect Area = FooterArea(FooterWidth());
    PaintFramedArea(Area);
    // A column the table does not have leaves the frame empty.
    if (F->Column() >= 0 && F->Column() < G->ColCount()) {
        // The cell comes from the current row, so the selection's text colour is black while it is
        // drawn on the footer's colour, and is put back also when drawing throws.
        const TColor SelText = G->FSelectionTextColor;
        G->FSelectionTextColor = clBlack;
        G->SetFooterPainting(true);
        try {
            if (G->OnFooterPaint)
                G->OnFooterPaint(this, F->Column(), Canvas(), Area);
            else
                G->DrawGridCell(Canvas(), F->Column(), G->Row(), Area, TGridDrawState{});
        } catch (...) {
            G->SetFooterPainting(false);
            G->FSelectionTextColor = SelText;
            throw;
        }
        G->SetFooterPainting(false);
        G->FSelectionTextColor = SelText;
    }
    FillRest(Area);
    return UseRightToLeftAlignment() ? Area.Left : Area.Right;
}

int TFooterPanel::PaintCustomPreview() {
    TRezUzevirOraz* G = FGrid;
    const TFloatingFooter* F = G->FloatingFooter();
    const TRect Area = FooterArea(FooterWidth());
    PaintFramedArea(Area);
    const TColor SelText = G->FSelectionTextColor;
    G->FSelectionTextColor = clBlack;
    try {
        // The designer shows the template as it was typed, with its column tags unreplaced.
        if (ComponentState().Contains(csDesigning)) {
            TRect R = Area;
            Canvas()->DrawText(F->CustomTemplate(), R, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        } else {
            THTMLDrawArgs A;
            A.Canvas = Canvas();
            A.Text = HTMLColReplace(F->CustomTemplate());
            A.Bounds = TRect(Area.Left, Area.Top + 2, Area.Right, Area.Bottom + 2);
            A.Images = G->GridImages();
            A.PictureContainer = G->PictureContainer();
            A.PictureCache = G->FPictureCache.get();
            A.AnchorColor = G->URLColor();
            A.ShadowColor = FrameGrey;
            A.WordWrap = !G->EnhTextSize();
            A.HitX = A.Bounds.Left;
            A.HitY = A.Bounds.Top;
            HTMLDrawEx(A);
        }
    } catch (...) {
        G->FSelectionTextColor = SelText;
        throw;
    }
    G->FSelectionTextColor = SelText;
    FillRest(Area);
    return UseRightToLeftAlignment() ? Area.Left : Area.Right;
}

std::string TFooterPanel::HTMLColReplace(const std::string& Template) {
    std::string Result, Rest = Template;
    // With "40" in column 2 of the current row, "Sum <#2>" becomes "Sum 40". Inserted text goes
    // straight to Result and is not scanned again, so a tag inside a cell is not replaced.
    for (std::size_t Open; (Open = Rest.find("<#")) != std::string::npos;) {
        Result += Rest.substr(0, Open);
        const std::size_t Close = Rest.find('>', Open + 2);
        // An unclosed tag ends the substitution; it stays as text.
        if (Close == std::string::npos) {
            Result += Rest.substr(Open);
            return Result;
        }
        const std::string Number = Rest.substr(Open + 2, Close - Open - 2);
        Rest.erase(0, Close + 1);
        int Col;
        // A tag without a valid column number is dropped and nothing takes its place.
        if (TryStrToInt(Number, Col) && Col >= 0 && Col < FGrid->ColCount())
            Result += FGrid->GetCellEx(Col, FGrid->Row());
    }
    return Result + Rest;
}

int TFooterPanel::ColumnAt(int X) {
    // The extra 1 maps pixels, not edges: the rightmost pixel, ClientWidth() - 1, becomes 0.
    if (UseRightToLeftAlignment()) X = ClientWidth() - 1 - X;
    int Sum = 0, Col = -1;
    for (int c : ShownColumns()) {
        // With widths 60 and 40, X = 70 passes the first column and gives the second, while X =
        // 100 lies past the sum and gives -1. A negative X stops before the first column and gives
        // -1 too.
        if (X < Sum) break;
        Col = c;
        Sum += FGrid->ColWidths(c);
    }
    return X < Sum ? Col : -1;
}

void TFooterPanel::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_HINTSHOW: {
        auto* Info = reinterpret_cast<THintInfo*>(Message.LParam);
        const int Col = Info ? ColumnAt(Info->CursorPos.X) : -1;
        if (Info && FGrid->OnGridHint && Col >= 0)
            FGrid->OnGridHint(FGrid, FGrid->RowCount() - 1, Col, Info->HintStr);
        // In this message 0 lets the hint appear and 1 suppresses it.
        Message.Result = ShowHint() ? 0 : 1;
        FHintCol = ShowHint() ? Col : -1;
        return;
    }
    case CM_MOUSELEAVE:
        FHintCol = -1;
        TPanel::Dispatch(Message);
        return;
    default:
        TPanel::Dispatch(Message);
        return;
    }
}

void TFooterPanel::MouseMove(TShiftState Shift, int X, int Y) {
    TPanel::MouseMove(Shift, X, Y);
    if (!ShowHint()) return;
    const int Col = ColumnAt(X);
    // Another column's hint is asked for anew.
    if (Col != FHintCol && FHintCol >= 0) {
        // Cancelling makes the application ask again through CM_HINTSHOW, which sets FHintCol
        // anew. Storing the column here keeps further moves within it from cancelling again.
        Application->CancelHint();
        FHintCol = Col;
    }
}

void TFooterPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TPanel::MouseUp(Button, Shift, X, Y);
    if (FGrid->OnClick) FGrid->OnClick(FGrid);
    // The row goes first in this event. A click beside the columns still fires it, with column -1,
    // so handlers must expect that value.
    if (FGrid->OnClickCell) FGrid->OnClickCell(FGrid, FGrid->RowCount() - 1, ColumnAt(X));
}
