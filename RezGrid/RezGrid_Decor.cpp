// TRezUzevirOraz: the wallpaper behind cells, the borders an owner asks for
// and the sort indicator of a header cell.
#include "RezGrid.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Reveduz.h"
#include "Windows.h"

namespace {

// LineTo leaves out the end pixel, so X2 and Y2 are exclusive, and the pen position stays at (X2,
// Y2). DrawSortIndicator relies on that position to carry on an outline with bare LineTo calls.
void Line(TCanvas* C, int X1, int Y1, int X2, int Y2) {
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
}

// The bitmap once, its top-left corner at (Left, Top).
void WallPaperFixed(TCanvas* C, TBitmap* B, int Left, int Top, const TRect& R) {
    const int W = B->Width(), H = B->Height();
    if (W <= 0 || H <= 0) return;
    const TRect I(Left, Top, Left + W, Top + H);
    if (R.Right <= I.Left || R.Left >= I.Right || R.Bottom <= I.Top || R.Top >= I.Bottom) return;
    C->SetBkMode(TRANSPARENT);
    TRect D = R;
    // S is R in bitmap coordinates. Both rectangles are then cut by the same amounts, so the copy
    // is never stretched. With Left 10 and R from 0 to 50, D becomes 10 to 50 and S 0 to 40.
    TRect S(R.Left - Left, R.Top - Top, R.Right - Left, R.Bottom - Top);
    if (R.Left - Left < 1) {
        D.Left = Left;
        S.Left = 0;
        S.Right = D.Right - D.Left;
    }
    if (R.Top - Top < 1) {
        D.Top = Top;
        S.Top = 0;
        S.Bottom = D.Bottom - D.Top;
    }
    // The far edges are cut the same way: a 100 pixel wide bitmap at Left 0 and R from 80 to 150
    // give S.Left 80, so D and S both end at 100.
    if (D.Right - D.Left + S.Left > W) {
        D.Right = D.Left + W - S.Left;
        S.Right = W;
    }
    if (D.Bottom - D.Top + S.Top > H) {
        D.Bottom = D.Top + H - S.Top;
        S.Bottom = H;
    }
    // Nothing to copy once the rectangle lies left of or above the image.
    if (D.Right <= D.Left || D.Bottom <= D.Top) return;
    C->CopyRect(D, B->Canvas(), S);
}

// Tiles from (R.Left - 1 - PhaseX, R.Top - 1 - PhaseY) on, clipped to R.
void WallPaperTile(TCanvas* C, TBitmap* B, const TRect& R, int PhaseX, int PhaseY) {
    const int W = B->Width(), H = B->Height();
    // An empty bitmap must leave here, as a step of 0 would keep the loops below from ever ending.
    if (W <= 0 || H <= 0) return;
    C->SetBkMode(TRANSPARENT);
    // The phases say how many bitmap pixels are already used up at R's corner. With R.Left 100,
    // PhaseX 30 and W 50 the first tile spans 70 to 120; its cut copies bitmap columns 30 to 50 to
    // 100 to 120, and the next tile starts at 120.
    for (int y = R.Top - PhaseY; y < R.Bottom; y += H) {
        for (int x = R.Left - PhaseX; x < R.Right; x += W) {
            TRect D(x, y, std::min(x + W, R.Right), std::min(y + H, R.Bottom));
            TRect S(0, 0, D.Right - D.Left, D.Bottom - D.Top);
            // The first tile of a row and the first row start inside the bitmap.
            if (D.Left < R.Left) {
                S.Left += R.Left - D.Left;
                D.Left = R.Left;
            }
            if (D.Top < R.Top) {
                S.Top += R.Top - D.Top;
                D.Top = R.Top;
            }
            S.Right = S.Left + (D.Right - D.Left);
            S.Bottom = S.Top + (D.Bottom - D.Top);
            // A tile that lies wholly before R is empty after the cut, as with a bitmap one pixel
            // wide and a phase of 1.
            if (D.Right > D.Left && D.Bottom > D.Top) C->CopyRect(D, B->Canvas(), S);
        }
    }
}

// Mixes the two colours channel by channel, Pos / Span of the way from From to To. ColorToRGB
// comes first because system colours hold no channels to shift out. Pos is held within 0 to Span,
// and a Span of 0 or less yields From. A channel going from 200 to 100 at Pos 50 of 200 becomes
// 175.
TColor Blend(TColor From, TColor To, int Pos, int Span) {
    const unsigned F = unsigned(ColorToRGB(From)), T = unsigned(ColorToRGB(To));
    if (Span <= 0) return TColor(F);
    Pos = std::clamp(Pos, 0, Span);
    unsigned Out = 0;
    for (int Shift = 0; Shift <= 16; Shift += 8) {
        const int A = int((F >> Shift) & 0xFF), B = int((T >> Shift) & 0xFF);
        const int V = A + int(std::lround(double(B - A) * Pos / Span));
        Out |= unsigned(std::clamp(V, 0, 255)) << Shift;
    }
    return TColor(Out);
}

}  // namespace

// ---- Wallpaper ----------------------------------------------------------------------------------

void TRezUzevirOraz::DrawWallPaperFixed(const TRect& R) {
    WallPaperFixed(Canvas(), FBackGround->Bitmap(), FBackGround->Left(), FBackGround->Top(), R);
}

// With both phases 1, R's corner shows the bitmap's pixel (1, 1).
void TRezUzevirOraz::DrawWallPaperTile(const TRect& R) { WallPaperTile(Canvas(), FBackGround->Bitmap(), R, 1, 1); }

// The image's place does not depend on the cell, so each cell cuts its own part out of one picture
// and neighbours fit together.
void TRezUzevirOraz::DrawCellWallPaperFixed(TCanvas* C, const TRect& R) {
    WallPaperFixed(C, FBackGround->Bitmap(), FBackGround->Left(), FBackGround->Top(), R);
}

// Makes the tiles run on from cell to cell: the phase is the summed size of the columns and rows
// before this one, modulo the bitmap's size. Two columns of 64 before the cell and a bitmap 50
// wide give 128 % 50 = 28. With bcNormal the count starts after the fixed columns and rows. The
// size check has to precede the modulo, which would otherwise divide by zero.
void TRezUzevirOraz::DrawCellWallPaperTile(TCanvas* C, int ACol, int ARow, const TRect& R) {
    TBitmap* B = FBackGround->Bitmap();
    const int W = B->Width(), H = B->Height();
    if (W <= 0 || H <= 0) return;
    const bool Normal = FBackGround->Cells() == bcNormal;
    long X = 0, Y = 0;
    for (int c = Normal ? FixedCols() : 0; c < ACol; ++c) X += ColWidths(c);
    for (int r = Normal ? FixedRows() : 0; r < ARow; ++r) Y += RowHeights(r);
    WallPaperTile(C, B, R, int(X % W), int(Y % H));
}

// Draws the cell's slice of one gradient that spans the whole client area, so R must be in client
// coordinates. For a client width of 400 and R from 100 to 200, the slice runs from the colour at
// 100 / 400 to the one at 199 / 400.
void TRezUzevirOraz::DrawCellBackGroundGradient(TCanvas* C, const TRect& R) {
    const bool Horz = FBackGround->Display() == bdGradientHorz;
    const TColor From = FBackGround->Color(), To = FBackGround->ColorTo();
    const int Span = Horz ? ClientWidth() : ClientHeight();
    TRect G = R;
    if (Horz) --G.Right;
    else --G.Bottom;
    // The end colour is the one of the last pixel drawn, so that neighbouring
    // slices continue each other.
    const TColor A = Blend(From, To, Horz ? G.Left : G.Top, Span);
    const TColor B = Blend(From, To, Horz ? G.Right : G.Bottom, Span);
    C->Brush()->SetColor(B);
    C->Pen()->SetColor(B);
    DrawGradient(C, A, B, 128, G, Horz);
}

// ---- Borders ------------------------------------------------------------------------------------

void TRezUzevirOraz::DrawCellBorders(TCanvas* C, int ACol, int ARow, const TRect& Rect) {
    // GetCellBorder works directly on the canvas pen, so the pen is saved first and put back on
    // both ways out.
    TPen Saved;
    Saved.Assign(*C->Pen());
    TCellBorders Borders;
    GetCellBorder(ACol, ARow, C->Pen(), Borders);
    if (Borders.Empty() && !OnGetCellBorderProp) {
        C->SetPen(&Saved);
        return;
    }
    TPen L, T, R, B;
    // Each side starts from a copy of that pen, so the event can restyle one side without touching
    // the others. It gets no access to Borders, which alone decides the sides drawn.
    L.Assign(*C->Pen());
    T.Assign(*C->Pen());
    R.Assign(*C->Pen());
    B.Assign(*C->Pen());
    if (OnGetCellBorderProp) OnGetCellBorderProp(this, ARow, ACol, &L, &T, &R, &B);
    const int W = C->Pen()->Width();
    const int GW = GridLineWidth();
    // Half the pen width, rounded up, moves the lines inward: 1 for a width of 1, 2 for a width of
    // 3. The width is that of the canvas pen, not of the pens the event may have changed.
    const int dx = Options().Contains(goVertLine) ? (W + 1) / 2 : 0;
    const int dy = Options().Contains(goHorzLine) ? (W + 1) / 2 : 0;
    const TRect X(Rect.Left + dx, Rect.Top + dy, Rect.Right - dx, Rect.Bottom - dy);
    if (Borders.Contains(cbLeft)) {
        C->SetPen(&L);
        Line(C, X.Left, X.Top, X.Left, X.Bottom);
    }
    if (Borders.Contains(cbRight)) {
        C->SetPen(&R);
        Line(C, X.Right - 1, X.Top, X.Right - 1, X.Bottom);
    }
    if (Borders.Contains(cbTop)) {
        C->SetPen(&T);
        // With grid lines the top border moves back up by their width: for Rect.Top 20, a pen of 1
        // and GW 1, X.Top is 21 and the line lies at 20.
        if (GW == 0) Line(C, X.Left, X.Top + 1, X.Right, X.Top + 1);
        else Line(C, X.Left, X.Top - GW, X.Right, X.Top - GW);
    }
    if (Borders.Contains(cbBottom)) {
        C->SetPen(&B);
        Line(C, X.Left - 1 - GW, X.Bottom - 1, X.Right, X.Bottom - 1);
    }
    C->SetPen(&Saved);
}

// ---- Sort indicator -----------------------------------------------------------------------------

void TRezUzevirOraz::DrawSortIndicator(TCanvas* C, int ACol, int X, int Y) {
    const TSortSettings& S = *FSortSettings;
    if (S.IndexShow()) {
        // The entry's position is the sort rank, drawn counting from 1, and its top bit marks
        // descending order. A column not in the list gets no indicator.
        const int Index = FSortIndexes->FindIndex(ACol);
        if (Index < 0) return;
        const bool Descending = (unsigned(FSortIndexes->GetInteger(Index)) & 0x80000000u) != 0;
        C->Brush()->SetColor(S.IndexColor());
        C->SetBkMode(TRANSPARENT);
        C->Font()->SetColor(clBlack);
        C->Font()->SetSize(6);
        const std::string N = std::to_string(Index + 1);
        // Both glyphs must be set, or the triangle serves both directions.
        const bool Glyphs = !S.IndexUpGlyph()->Empty() && !S.IndexDownGlyph()->Empty();
        // The glyph follows the direction, as the triangle does.
        TBitmap* G = Descending ? S.IndexDownGlyph() : S.IndexUpGlyph();
        if (Glyphs) {
            DrawBitmapTransp(C, G, C->Brush()->Color(), TRect(X - 7, Y - 7, X - 7 + G->Width(), Y - 7 + G->Height()));
        } else {
            C->Pen()->SetColor(S.IndexColor());
            if (Descending) C->Polygon({TPoint(X - 7, Y - 5), TPoint(X + 7, Y - 5), TPoint(X, Y + 8)});
            else C->Polygon({TPoint(X - 6, Y + 8), TPoint(X + 6, Y + 8), TPoint(X, Y - 4)});
            C->Pen()->SetColor(clBlack);
        }
        C->SetBkMode(TRANSPARENT);
        // The number sits two pixels higher in the triangle pointing down, whose wide side is at
        // the top.
        if (Descending) C->TextOut(X - 2, Y - 4, N);
        else C->TextOut(X - 2, Y - 2, N);
        return;
    }
    // Without ranks the direction comes from the settings alone; ACol plays no part from here on.
    const bool Descending = S.Direction() == sdDescending;
    if (!S.UpGlyph()->Empty() && !S.DownGlyph()->Empty()) {
        TBitmap* G = Descending ? S.DownGlyph() : S.UpGlyph();
        DrawBitmapTransp(C, G, C->Brush()->Color(), TRect(X - 4, Y - 4, X - 4 + G->Width(), Y - 4 + G->Height()));
        C->SetBkColor(FixedColor());
        return;
    }
    C->Pen()->SetWidth(1);
    if (Descending) {
        C->Pen()->SetColor(clWhite);
        // The outline is one continuous path: white down to the tip, then grey from where Line
        // stopped, so no other drawing may come between these calls.
        Line(C, X + 4, Y - 4, X, Y + 4);
        C->Pen()->SetColor(TColor(0x808080));
        C->LineTo(X - 4, Y - 4);
        C->LineTo(X + 4, Y - 4);
    } else {
        C->Pen()->SetColor(clWhite);
        Line(C, X - 4, Y + 4, X + 4, Y + 4);
        C->LineTo(X, Y - 4);
        C->Pen()->SetColor(TColor(0x808080));
        C->LineTo(X - 4, Y + 4);
    }
    C->Pen()->SetColor(clBlack);
}
