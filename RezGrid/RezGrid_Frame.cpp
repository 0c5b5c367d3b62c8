// TRezUzevirOraz: what is painted outside the cells: the empty client area
// right of and below them, the flat frame over the window border, and the
// dotted line that follows a column or row being sized.
#include "RezGrid.h"

#include <algorithm>

#include "Reveduz.h"
#include "RezGrid_Settings.h"

namespace {

// Paints within Clip and gives the canvas back its own clipping.
template <class F>
void Clipped(TCanvas* C, const TRect& Clip, F Paint) {
    const TRect Old = C->ClipRect();
    const TSize S = C->Size();
    const bool Whole = Old.Left <= 0 && Old.Top <= 0 && Old.Right >= S.cx && Old.Bottom >= S.cy;
    C->IntersectClipRect(Clip);
    Paint();
    if (Whole)
        C->ResetClip();
    else
        C->SelectClipRect(Old);
}

// Dotted black in XOR: drawn twice at one place it is gone again.
void XorLine(TCanvas* C, int X1, int Y1, int X2, int Y2) {
    TPen Saved;
    Saved.Assign(*C->Pen());
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetStyle(psDot);
    C->Pen()->SetMode(pmXor);
    C->Pen()->SetWidth(1);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
    C->Pen()->Assign(Saved);
}

}  // namespace

void TRezUzevirOraz::PaintBackground() {
    if (TopRow() + VisibleRowCount() < RowCount() && LeftCol() + VisibleColCount() < ColCount()) return;
    TBackGround* B = FBackGround.get();
    const bool Empty = B->Bitmap()->Empty();
    const bool Gradient = B->Display() == bdGradientHorz || B->Display() == bdGradientVert;
    if (Empty && (!Gradient || B->ColorTo() == clNone)) return;

    const TRect Client = ClientRect();
    std::vector<TRect> Parts;
    if (LeftCol() + VisibleColCount() >= ColCount()) {
        TRect R = CellRect(ColCount() - 1, TopRow());
        InflateRect(R, 1, 1);
        if (Client.Right > R.Right) Parts.push_back(TRect(R.Right, Client.Top, Client.Right, Client.Bottom));
    }
    if (TopRow() + VisibleRowCount() >= RowCount()) {
        TRect R = CellRect(LeftCol(), RowCount() - 1);
        InflateRect(R, 1, 1);
        if (Client.Bottom > R.Bottom) Parts.push_back(TRect(Client.Left, R.Bottom, Client.Right, Client.Bottom));
    }
    if (Parts.empty()) return;

    TRect Area = Client;
    if (SearchFooterVisible()) Area.Bottom -= 32;
    if (FFloatingFooter->Visible()) Area.Bottom -= FFloatingFooter->Height();

    TCanvas* C = Canvas();
    for (const TRect& Part : Parts) {
        Clipped(C, Part, [&] {
            if (Empty) {
                DrawGradient(C, B->Color(), B->ColorTo(), 128, Area, B->Display() == bdGradientHorz);
            } else if (B->Display() == bdTile) {
                if (B->Cells() == bcFixed) return;
                TPoint Origin(Client.Left, Client.Top);
                if (B->Cells() == bcNormal) {
                    const TRect First = CellRect(FixedCols(), FixedRows());
                    Origin = TPoint(First.Left, First.Top);
                }
                Origin.X += FXYOffset.X;
                Origin.Y += FXYOffset.Y;
                const int W = B->Bitmap()->Width(), H = B->Bitmap()->Height();
                if (W <= 0 || H <= 0) return;
                // Tiles are laid from the origin; the first ones may start left of or above the area.
                int X0 = Origin.X - ((Origin.X - Area.Left) / W + 1) * W;
                int Y0 = Origin.Y - ((Origin.Y - Area.Top) / H + 1) * H;
                while (X0 + W <= Part.Left) X0 += W;
                while (Y0 + H <= Part.Top) Y0 += H;
                for (int y = Y0; y < std::min(Part.Bottom, Area.Bottom); y += H)
                    for (int x = X0; x < Part.Right; x += W) C->Draw(x, y, B->Bitmap());
            } else {
                C->Draw(B->Left(), B->Top(), B->Bitmap());
            }
        });
    }
}

void TRezUzevirOraz::NCPaintProc() {
    const TGridLook L = FLook;
    if (L != glSoft && L != glDUZ && L != glXP && L != glListView && L != glVista) return;
    if (BorderStyle() != bsSingle || FFlat || !HandleAllocated()) return;
    TCanvas* C = Peer()->WindowCanvas();
    if (!C) return;
    const int W = Width(), H = Height();
    TPen Saved;
    Saved.Assign(*C->Pen());
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetMode(pmCopy);
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(FIsThemed ? TColor(0xB99D7F) : TColor(0x808080));
    C->MoveTo(1, H);
    C->LineTo(1, 1);
    C->LineTo(W - 2, 1);
    C->LineTo(W - 2, H - 2);
    C->LineTo(1, H - 2);
    if (Parent()) {
        // A flat line in the parent's colour over the outer 3D edge.
        C->Pen()->SetColor(Parent()->Color());
        C->MoveTo(0, H);
        C->LineTo(0, 0);
        C->LineTo(W - 1, 0);
        C->LineTo(W - 1, H - 1);
        C->LineTo(0, H - 1);
    }
    C->Pen()->Assign(Saved);
}

void TRezUzevirOraz::DrawSizingLine(int X) {
    XorLine(Canvas(), X, 0, X, std::max(Height(), CellRect(0, RowCount() - 1).Bottom));
}

void TRezUzevirOraz::DrawSizingLineR(int Y) {
    XorLine(Canvas(), 0, Y, std::max(Width(), CellRect(ColCount() - 1, 0).Right), Y);
}
