// Printing: page layout in 0.1 mm units (y upward, the page's top at 0),
// page drawing, the print and preview entry points and text measuring.
#include <cmath>
#include <ctime>

#include "CellGraphic.h"
#include "ComCtrls.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "RezObj.h"
#include "Zezedozo.h"
#include "RezGrid_Settings.h"
#include "SysUtils.h"
#include "Windows.h"

namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double V) { return static_cast<int>(std::nearbyint(V)); }

bool AtTop(TPrintPosition P) { return P == ppTopLeft || P == ppTopRight || P == ppTopCenter; }
bool AtBottom(TPrintPosition P) { return P == ppBottomLeft || P == ppBottomRight || P == ppBottomCenter; }

std::string WithoutProtocol(const std::string& S)
{
    // The first "://" is cut together with all before it, otherwise a leading "mailto:". Text with
    // neither comes back whole.
    size_t at = S.find("://");
    if (at != std::string::npos)
        return S.substr(at + 3);
    if (S.rfind("mailto:", 0) == 0)
        return S.substr(7);
    return S;
}

}

// One layout or drawing pass of BuildPages: the working values its nested
// routines share.
class TPrintPass {
public:
    // The pass keeps references to the grid and its print settings and a plain pointer to the
    // canvas. It owns none of them, so they must outlive it.
    TPrintPass(TRezUzevirOraz& G, TCanvas* C, TPrintMethod M, int Total, bool Sel)
        : G(G), C(C), Method(M), PageTotal(Total), SelectedOnly(Sel), S(*G.PrintSettings())
    {
    }
    int Run();

    // ---- logical <-> device
    TMapMode Map() const { return TMapMode{G.FPrintMapMode, G.FPrintDpi}; }
    // The mapping is built anew from the grid's fields at each conversion. The mode is set by Run
    // and the resolution by TPrintMapping, so converting before both are in place gives wrong
    // positions.
    int DX(int X) const { return Map().LPtoDPx(X); }
    int DY(int Y) const { return Map().LPtoDPy(Y); }
    TRect DR(const TRect& R) const { return Map().LPtoDP(R); }
    int LW(int W) const { return Map().DPtoLPx(W); }
    void SetFontHeight(TFont* F, int Height)
    {
        // A negative height asks Windows for the character height, and 0 would mean a default
        // size, hence the minimum of one pixel. FontHeight follows the canvas font in print units,
        // which Extent depends on. A canvas font set in another way leaves it stale.
        F->SetHeight(-std::max(1, std::abs(DX(Height))));
        if (F == C->Font())
            FontHeight = std::abs(Height);
    }
    // Texts are measured at a fixed fine resolution, so that a layout is the
    // same on a 96 dpi preview and on a 1200 dpi printer.
    TSize Extent(const std::string& T)
    {
        constexpr double Fine = 1200;
        int Device = C->Font()->Height();
        // A font of 35 units is measured at 35 * 1200 / 254, that is 165 pixels. A width of 1000
        // pixels then comes back as 1000 * 254 / 1200, or 212 units. The device height is restored
        // before returning.
        C->Font()->SetHeight(-std::max(1, static_cast<int>(std::lround(FontHeight * Fine / 254))));
        TSize E = C->TextExtent(T);
        C->Font()->SetHeight(Device);
        return {static_cast<int>(std::lround(E.cx * 254 / Fine)), static_cast<int>(std::lround(E.cy * 254 / Fine))};
    }
    int TextW(const std::string& T) { return Extent(T).cx; }
    int TextH(const std::string& T) { return Extent(T).cy; }
    // Print units, kept by SetFontHeight. The starting value is what MapFontHeight yields for 10
    // points unscaled: 10 * 254 / 72 rounds to 35.
    int FontHeight = 35;

    // The two calculating methods run through the same layout without drawing, which is how the
    // page count is known before the first page is drawn.
    bool Drawing() const { return Method == prPrint || Method == prPreview; }
    // Dots per inch of the grid's own (screen) canvas: its pixels are what
    // the columns, pictures and markup images measure.
    double ScreenDpi() const
    {
        const int Dpi = G.Canvas() ? G.Canvas()->Font()->PixelsPerInch() : 0;
        return Dpi > 0 ? Dpi : 96.0;
    }
    // Device x of a line whose ink ends at the page's right edge.
    int EdgeLine() const { return DevicePageRight - std::max(1, C->Pen()->Width()) / 2 - 1; }
    // Page counts from 0 and the range from 1, both ends included. Pages outside the range are
    // still laid out, so numbering and breaks do not depend on the range.
    bool PageInRange() const { return Page + 1 >= G.FPrintPageFrom && Page + 1 <= G.FPrintPageTo; }
    bool Draws() const { return Drawing() && PageInRange(); }

    bool IsPrintedRow(int Row);
    bool IsPrintedCol(int Col);
    void CalcPrintColWidths();
    TPoint MeasurePrintCell(int RealCol, int Row);
    int PrintRowHeight(int Row);
    int PrintPageCells(int Y, int FirstCol, int LastCol, int Row);
    void PrintCellText(int Col, int Row, const TRect& R, int Pitch);
    TPoint GraphicSize(int RealCol, int Row);
    TRect PlaceGraphic(int RealCol, int Row, const std::string& Text, TAlignment HA, const TRect& Cell, TRect& Box);
    void PrintGraphic(int RealCol, int Row, const TRect& Cell, const TRect& Where);
    TPoint MeasureHTML(const std::string& T, int Box);
    void DrawHTML(const std::string& T, const TRect& Box);
    void PrintCellBorders(int Col, int Row, TRect R, int Pitch);
    void PrintHeaderFooter();
    std::string PageNumberText() const;
    void DrawPageFrame(int FirstCol, int LastCol, int Y);
    void StartNewPage(bool Announce);
    void PrintRowOfStrip(int Row);
    void Bands();
    std::string CellText(int Col, int Row);
    void CellLook(int RealCol, int Row, TAlignment& HA, TVAlignment& VA, bool& WW);

    // Widths and offsets live in the grid, in print units. The reference is valid as long as the
    // vectors keep their size, which Run sets once at its start.
    int& Width(int Col) { return G.FPrintColWidths[Col]; }
    int& Offset(int Col) { return G.FPrintColOffsets[Col]; }

    TRezUzevirOraz& G;
    TCanvas* C;
    TPrintMethod Method;
    int PageTotal;
    bool SelectedOnly;
    TPrintSettings& S;

    // Print units per screen pixel. Run replaces this value with one for the real screen
    // resolution before measuring columns.
    double PixelToPrint = 254.0 / 96;
    int Spacing = 20, TextHeight = 0, Pad = 0, HeaderLine = 0, FooterLine = 0;
    int PageWidth = 0, PageHeight = 0;
    int DevicePageRight = 0;   // the page's right edge on the canvas, exact to the device pixel
    double Scale = 1.0;
    // Page runs through the whole job from 0. A strip is a run of columns that fits side by side
    // on one page. PageInStrip starts again with each strip.
    int Page = 0, FirstCol = 0, LastCol = 0, Strip = 0, PageInStrip = 0;
    bool MultiStrip = false, RepeatCols = false, Cancelled = false;
    int FixedColsWidth = 0, Y = 0, HeaderHeight = 0, FooterHeight = 0;
    // The height of one row is remembered, as Run asks for the next row's height to find the page
    // break and PrintPageCells asks again to print it. No row matches the initial -1.
    int CachedRow = -1, CachedHeight = 0;
};

// The cell's graphic in print units; none unless graphics print.
TPoint TPrintPass::GraphicSize(int RealCol, int Row)
{
    if (!S.PrintGraphics() || !G.GetCellGraphic(RealCol, Row))
        return TPoint(0, 0);
    // The picture's screen pixels become print units: 16 pixels at 96 dpi are 16 * 2.6458, rounded
    // to 42.
    TPoint P = G.GetPrintGraphicSize(RealCol, Row, 1.0);
    return TPoint(RoundEven(P.X * PixelToPrint), RoundEven(P.Y * PixelToPrint));
}

// Markup is laid out on the device and its extent brought back to print units.
TPoint TPrintPass::MeasureHTML(const std::string& T, int Box)
{
    THTMLDrawArgs A;
    A.Canvas = C;
    A.Text = T;
    // A box of 65535 means no width limit and is passed on as it is. Other widths are converted to
    // device pixels, and the resulting extent comes back through LW.
    A.Bounds = TRect(0, 0, Box == 65535 ? Box : DX(Box), 65535);
    A.Images = G.GridImages();
    A.PictureContainer = G.PictureContainer();
    A.MeasureOnly = true;
    A.Printing = true;
    A.PrintScale = G.FPrintDpi / ScreenDpi();
    HTMLDrawEx(A);
    return TPoint(LW(A.TextWidth), LW(A.TextHeight));
}

void TPrintPass::DrawHTML(const std::string& T, const TRect& Box)
{
    THTMLDrawArgs A;
    A.Canvas = C;
    A.Text = T;
    A.Bounds = DR(Box);
    A.HitX = A.Bounds.Left;
    A.HitY = A.Bounds.Top;
    A.Images = G.GridImages();
    A.PictureContainer = G.PictureContainer();
    A.Printing = true;
    // Markup images are sized for the screen and grow by the ratio of the resolutions: 600 dpi
    // against 96 gives 6.25.
    A.PrintScale = G.FPrintDpi / ScreenDpi();
    HTMLDrawEx(A);
}

// The graphic's rectangle in the cell (print units, y upward); Box, the text's
// room, gives way to it.
TRect TPrintPass::PlaceGraphic(int RC, int Row, const std::string& Text, TAlignment HA, const TRect& Cell, TRect& Box)
{
    // The graphic is used without a null test, so the caller must know the cell has one. As y
    // points upward, Top is greater than Bottom and heights are subtracted going down.
    TCellGraphic* Gr = G.GetCellGraphic(RC, Row);
    TPoint Sz = GraphicSize(RC, Row);
    int W = Sz.X, H = Sz.Y;
    int L = Cell.Left, T = Cell.Top, Rt = Cell.Right, B = Cell.Bottom;
    TRect GR(L, T, L + W, T - H);
    switch (Gr->CellHAlign) {
    case haLeft:
    case haBeforeText:
        // One screen pixel is left free at the cell's edge. With L at 100 and W at 42 the graphic
        // lies from 103 to 145, and the text's box begins at 145.
        GR.Left = L + RoundEven(PixelToPrint);
        GR.Right = GR.Left + W;
        Box.Left = GR.Right;
        break;
    case haRight:
    case haAfterText:
        GR.Right = Box.Right;
        GR.Left = GR.Right - W;
        Box.Right = GR.Left;
        break;
    case haCenter:
        // A centred graphic leaves the box as it is, and so does a full one, so text and graphic
        // share the same room.
        GR.Left = L + (Rt - L - W) / 2;
        GR.Right = GR.Left + W;
        break;
    case haFull:
        GR.Left = Box.Left;
        GR.Right = Box.Right;
        break;
    }
    switch (Gr->CellVAlign) {
    case vaTop:
        GR.Top = T;
        GR.Bottom = T - H;
        break;
    case vaBottom:
        GR.Bottom = B;
        GR.Top = B + H;
        break;
    case vaCenter:
        // With T at -100, B at -200 and H at 40, the spare 60 units are halved: the top is at -130
        // and the bottom at -170.
        GR.Top = T - (T - B - H) / 2;
        GR.Bottom = GR.Top - H;
        break;
    case vaUnderText:
        // The graphic stands on the cell's bottom and the box ends at its top. The case for a
        // graphic above the text mirrors this.
        GR.Bottom = B;
        GR.Top = B + H;
        Box.Bottom = GR.Top;
        break;
    case vaAboveText:
        GR.Top = T;
        GR.Bottom = T - H;
        Box.Top = GR.Bottom;
        break;
    case vaFull:
        GR.Top = T;
        GR.Bottom = B;
        break;
    }
    bool Check = Gr->CellType == ctCheckBox || Gr->CellType == ctDataCheckBox || Gr->CellType == ctVirtCheckBox ||
                 Gr->CellType == ctRowCheckBox;
    // A check box standing alone takes over the alignment the text would have had. PrintCellText
    // blanks the text of a data check box, so those come here too. Left-aligned ones keep the
    // place chosen above.
    if (Check && Text.empty()) {
        if (HA == taRightJustify)
            GR.Left = Rt - RoundEven(PixelToPrint) - W;
        else if (HA == taCenter)
            GR.Left = L + (Rt - L - W) / 2;
        GR.Right = GR.Left + W;
    }
    return GR;
}

// The cell's graphic through the painters of the screen, on device rectangles.
void TPrintPass::PrintGraphic(int RC, int Row, const TRect& Cell, const TRect& Where)
{
    TCellGraphic* Gr = G.GetCellGraphic(RC, Row);
    // Most kinds are drawn into their placed rectangle. Radio groups and linear progress bars take
    // the whole cell instead.
    TRect D = DR(Where);
    double DeviceScale = G.FPrintDpi / ScreenDpi();
    auto* Images = dynamic_cast<TImageList*>(G.GridImages());
    // Images are drawn at screen size on the cell's colour, then stretched.
    auto Stretched = [&](const std::vector<int>& Indexes, bool Across) {
        if (!Images || Indexes.empty())
            return;
        int N = int(Indexes.size());
        // The strip holds the images side by side or on top of each other: three images of 16 by
        // 16 going down make a bitmap of 16 by 48. An index outside the list leaves its place in
        // the background colour, so the others do not shift.
        TBitmap B(Across ? Images->Width() * N : Images->Width(), Across ? Images->Height() : Images->Height() * N);
        B.Canvas()->Brush()->SetColor(C->Brush()->Color() == clNone ? clWhite : C->Brush()->Color());
        B.Canvas()->FillRect(TRect(0, 0, B.Width(), B.Height()));
        for (int i = 0; i < N; ++i)
            if (Indexes[i] >= 0 && Indexes[i] < Images->Count())
                Images->Draw(B.Canvas(), Across ? i * Images->Width() : 0, Across ? 0 : i * Images->Height(), Indexes[i]);
        PrintBitmap(C, D, &B);
    };
    switch (Gr->CellType) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: {
        bool Enabled = true;
        G.GetCellReadOnly(RC, Row, Enabled);
        // Plain and row check boxes keep their state in the graphic. The other kinds are checked
        // when the cell's text equals the cell's "true" text.
        bool Checked = Gr->CellType == ctCheckBox || Gr->CellType == ctRowCheckBox
                           ? Gr->CellBoolean
                           : G.GetCellEx(RC, Row) == G.GetCheckTrue(RC, Row);
        G.DrawCellCheckBox(C, D, Checked, Enabled, G.ControlLook()->ControlStyle());
        break;
    }
    case ctRadio: {
        bool Enabled = true;
        G.GetCellReadOnly(RC, Row, Enabled);
        TStrings* Items = G.GetRadioStrings(RC, Row);
        // Without a list of captions the number of buttons is read from CellAngle.
        int Num = Items ? Items->Count() : Gr->CellAngle;
        G.DrawRadio(C, DR(Cell), Num, Gr->CellIndex, Gr->CellBoolean, !Enabled, Items, false, RC, Row,
                    G.ControlLook()->ControlStyle(), DeviceScale, false);
        break;
    }
    case ctBitmap:
        if (auto* Bmp = dynamic_cast<TBitmap*>(Gr->CellObject()); Bmp && !Bmp->Empty())
            PrintBitmap(C, D, Bmp);
        break;
    case ctPicture:
        if (const auto* Pic = dynamic_cast<const TPicture*>(Gr->CellObject()); Pic && Pic->Graphic())
            C->StretchDraw(D, Pic->Graphic());
        break;
    case ctFilePicture:
        if (const auto* Pic = dynamic_cast<const TFilePicture*>(Gr->CellObject()))
            Pic->DrawPicture(C, D);
        break;
    case ctIcon:
        if (Gr->CellIcon())
            C->StretchDraw(D, Gr->CellIcon());
        break;
    case ctImageList: Stretched({Gr->CellIndex}, true); break;
    case ctDataImage: {
        int V = 0;
        // The cell's number counts from CellIndex: "3" with a CellIndex of 10 draws image 13. Text
        // that is not a whole number draws nothing.
        if (TryStrToInt(G.GetCellEx(RC, Row), V))
            Stretched({V + Gr->CellIndex}, true);
        break;
    }
    case ctImages:
        if (const auto* List = dynamic_cast<const TIntList*>(Gr->CellObject())) {
            std::vector<int> Indexes;
            for (int i = 0; i < List->Count(); ++i)
                Indexes.push_back(List->GetInteger(i));
            Stretched(Indexes, Gr->CellBoolean);
        }
        break;
    case ctProgress: {
        double V = 0;
        TryStrToFloat(G.GetCellEx(RC, Row), V);
        const TControlLook& CL = *G.ControlLook();
        DrawProgressLin(C, DR(Cell), Gr->CellColor, Gr->CellTextColor, Gr->CellColorTo, Gr->CellTextColorTo, V,
                        Gr->CellErrFrom, Gr->CellErrLen, RoundEven(CL.ProgressMarginX() * DeviceScale),
                        RoundEven(CL.ProgressMarginY() * DeviceScale), Gr->CellText, CL.ProgressBorderColor(), false);
        break;
    }
    case ctProgressPie: DrawProgressPie(C, D, Gr->CellColor, Gr->CellAngle, true); break;
    default: break;
    }
}

// The cell's print font (at its print height), brush and alignments.
void TPrintPass::CellLook(int RealCol, int Row, TAlignment& HA, TVAlignment& VA, bool& WW)
{
    TGridDrawState State;
    TColor ColorTo = clNone, Mirror = clNone, MirrorTo = clNone;
    TCellGradientDirection GD{};
    // The settings' font is the starting point that the cell's own properties work on. The height
    // is mapped last, because it depends on the size they leave behind and on the current print
    // scale.
    C->Font()->Assign(*S.Font());
    G.GetVisualProperties(RealCol, Row, State, true, false, false, C->Brush(), ColorTo, Mirror, MirrorTo, C->Font(),
                          HA, VA, WW, GD);
    SetFontHeight(C->Font(), G.MapFontHeight(C->Font()->Size()));
}

std::string TPrintPass::CellText(int Col, int Row)
{
    std::string T = G.GetFormattedCell(Col, Row);
    // A formula prints its result. A link loses its protocol if links are shown without it.
    // Measuring and drawing both fetch their text here, so what is measured is what is printed.
    switch (TextType(T, G.EnableHTML())) {
    case ttFormula: return G.CalcCell(Col, Row);
    case ttURL: return G.URLShow() && !G.URLFull() ? WithoutProtocol(T) : T;
    default: return T;
    }
}

bool TPrintPass::IsPrintedRow(int Row)
{
    if (!SelectedOnly)
        return true;
    // With separate row selection each row has its own mark, looked up through the inverse row
    // mapping if the selection is persistent. Otherwise the selection rectangle counts, both edges
    // included.
    if (G.MouseActions()->DisjunctRowSelect())
        return G.GetRowSelect(G.MouseActions()->RowSelectPersistent() ? G.RemapRowInv(Row) : Row);
    TGridRect Sel = G.Selection();
    return Row >= Sel.Top && Row <= Sel.Bottom;
}

bool TPrintPass::IsPrintedCol(int Col)
{
    if (!SelectedOnly)
        return true;
    if (G.MouseActions()->DisjunctColSelect())
        return Col < int(G.FColSelect.size()) && G.FColSelect[Col];
    TGridRect Sel = G.Selection();
    return Col >= Sel.Left && Col <= Sel.Right;
}

// Gives the cell's size in print units and leaves the canvas with the cell's font. Column widths
// and row heights are both built from it.
TPoint TPrintPass::MeasurePrintCell(int RealCol, int Row)
{
    std::string T = CellText(RealCol, Row);
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = false;
    CellLook(RealCol, Row, HA, VA, WW);
    int Angle = 0;
    bool Rotated = G.IsRotated(RealCol, Row, Angle);
    TPoint Graphic = GraphicSize(RealCol, Row);
    TTextType Kind = TextType(T, G.EnableHTML());
    // Markup is limited by the column when automatic sizing is off: a column of 64 pixels at 96
    // dpi gives 76 * 2.6458, rounded to 201. The value 65535 stands for no limit.
    int ColumnBox = S.NoAutoSize() ? RoundEven((G.ColWidths(G.RemapColInv(RealCol)) + 12) * PixelToPrint) : 65535;
    if (Kind == ttRTF)
        T = RtfToPlainText(T);
    if (T.empty())
        T = "gh";
    TPoint Size;
    if (Kind == ttHTML) {
        Size = MeasureHTML(T, ColumnBox);
    } else if (WW && S.NoAutoSize() && !Rotated) {
        int Box = G.CellExt(RealCol, Row).X > 1 ? 65535 : Width(RealCol);
        // DT_CALCRECT draws nothing and stretches R's bottom to the wrapped text, whose height is
        // then brought back to print units. The column width is already known here, since without
        // automatic sizing it comes from the screen column. A cell merged across columns is not
        // held to one column.
        TRect R(0, 0, DX(Box), 0);
        C->DrawText(T, R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        Size = TPoint(Box, LW(R.Bottom - R.Top));
    } else {
        std::string Rest = T, Line;
        int Lines = 0, W = 0;
        do {
            GetNextLine(Rest, G.Multilinecells(), Line);
            // The graphic's width is added to each line, so the widest line sets the width. The
            // height is that of one line times the number of lines.
            W = std::max(W, TextW(Line) + Graphic.X);
            ++Lines;
        } while (!Rest.empty());
        Size = TPoint(W, TextH("gh") * Lines);
    }
    if (Rotated) {
        double A = Angle * M_PI / 180;
        // The size becomes that of the upright box around the turned text: 200 by 40 at 90 degrees
        // gives 40 by 200.
        int W = RoundEven(std::abs(Size.X * std::cos(A))) + RoundEven(std::abs(Size.Y * std::sin(A)));
        int H = RoundEven(std::abs(Size.X * std::sin(A))) + RoundEven(std::abs(Size.Y * std::cos(A)));
        Size = TPoint(W, H);
    }
    Size.X = std::max(Size.X, Graphic.X);
    Size.Y = std::max(Size.Y, Graphic.Y);
    // The handler comes last, after rotation and the graphic's minimum.
    if (G.OnCustomCellSize)
        G.OnCustomCellSize(&G, C, RealCol, Row, Size, true);
    return Size;
}

void TPrintPass::CalcPrintColWidths()
{
    const TGridRect& R = G.FPrintRect;
    for (int c = R.Left; c <= R.Right; ++c)
        Width(c) = 0;
    if (S.NoAutoSize()) {
        for (int c = R.Left; c <= R.Right; ++c)
            if (IsPrintedCol(c))
                Width(c) = std::max(0, RoundEven((G.ColWidths(c) - 4) * PixelToPrint));
        return;
    }
    auto MeasureRow = [&](int Row) {
        for (int c = R.Left; c <= R.Right; ++c) {
            if (!IsPrintedCol(c))
                continue;
            int W = S.UseFixedWidth() ? S.FixedWidth() : MeasurePrintCell(G.RemapCol(c), Row).X;
            // A cell merged across columns does not widen its column, or the first column of the
            // merge would grow to the full text.
            bool HMerged = G.IsMergedCell(c, Row) && G.CellExt(c, Row).X > 1;
            if (W > Width(c) && !HMerged)
                Width(c) = W;
        }
    };
    // Fixed rows above the printed range appear on the pages as well, so the columns must be wide
    // enough for them. Those inside the range are measured by the next loop.
    if (S.RepeatFixedRows())
        for (int r = 0; r < std::min(G.FixedRows(), R.Top); ++r)
            MeasureRow(r);
    for (int r = R.Top; r <= R.Bottom; ++r)
        MeasureRow(r);
}

// The ways to a height are tried in this order: the screen row, the fixed setting, the remembered
// row, and last the tallest cell. A row of 20 pixels at 96 dpi gives 53 - 4 = 49 units.
int TPrintPass::PrintRowHeight(int Row)
{
    if (S.NoAutoSizeRow())
        return std::max(0, RoundEven(G.RowHeights(Row) * PixelToPrint) - 4);
    if (S.UseFixedHeight())
        return S.FixedHeight();
    if (Row == CachedRow)
        return CachedHeight;
    int H = 0, Last = 0;
    for (int c = G.FPrintRect.Left; c <= G.FPrintRect.Right; ++c) {
        // A cell merged over several rows spreads its height over them and must not stretch one
        // row.
        if (G.IsMergedCell(c, Row) && G.CellExt(c, Row).Y > 1)
            continue;
        Last = MeasurePrintCell(G.RemapCol(c), Row).Y;
        H = std::max(H, Last);
    }
    if (H <= 0)
        H = Last;
    if (G.OnPrintSetRowHeight)
        G.OnPrintSetRowHeight(&G, Row, H);
    CachedRow = Row;
    CachedHeight = H;
    return H;
}

// The layers go on in a set order: background, text, graphic, then the owner's event. R is in
// print units and D is the same cell on the device. Font and brush are given back as they were.
void TPrintPass::PrintCellText(int Col, int Row, const TRect& R, int Pitch)
{
    int RC = G.RemapCol(Col);
    TFont SavedFont;
    SavedFont.Assign(*C->Font());
    TBrush SavedBrush;
    SavedBrush.Assign(C->Brush());
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = false;
    C->Brush()->SetColor(clWhite);
    C->Brush()->SetStyle(bsSolid);
    CellLook(RC, Row, HA, VA, WW);
    TCellGraphic* Graphic = S.PrintGraphics() ? G.GetCellGraphic(RC, Row) : nullptr;
    // The text of a data check box is its state, shown by the mark and not printed as well.
    std::string T = Graphic && Graphic->CellType == ctDataCheckBox ? std::string() : CellText(RC, Row);
    TTextType Kind = TextType(T, G.EnableHTML());

    TRect D = DR(R);
    // White and clear cells need no fill on the page. The pen takes the brush's colour, so the
    // rectangle has no outline of its own.
    if (C->Brush()->Style() != bsClear && C->Brush()->Color() != clWhite) {
        TPen Saved;
        Saved.Assign(C->Pen());
        C->Pen()->SetColor(C->Brush()->Color());
        C->Pen()->SetWidth(1);
        C->Rectangle(D);
        C->Pen()->Assign(&Saved);
    }
    // The text is drawn with a clear brush, and PrintGraphic later needs the cell's colour as
    // background for stretched images, so it is kept here.
    TColor CellBrush = C->Brush()->Color();
    C->Brush()->SetStyle(bsClear);
    TRect Box = R, GraphicRect;
    if (Graphic) {
        if (Graphic->CellType == ctRadio)
            T.clear();
        // This has to happen before any text is drawn, as it takes the graphic's room out of Box.
        // A radio group's text is already blank by then.
        GraphicRect = PlaceGraphic(RC, Row, T, HA, R, Box);
    }
    int LineH = TextH("gh") + S.RowSpacing();
    // An eighth is added between lines. A text height of 40 without row spacing makes 45, which
    // matches the H / 8 that PrintPageCells adds to the row.
    LineH += LineH / 8;
    int Angle = 0;
    bool Rotated = G.IsRotated(RC, Row, Angle);
    if (Rotated)
        C->Font()->SetOrientation(-10 * Angle);
    int Lines = LinesInText(T, G.Multilinecells());
    if (T.empty()) {
        // a radio group or a data check box: its graphic alone
    } else if (Kind == ttHTML) {
        DrawHTML(T, Box);
    } else if (Kind == ttRTF) {
        G.RTFPaint(RC, Row, C, DR(Box));
    } else if (WW && S.NoAutoSize() && !Rotated) {
        Box.Left += RoundEven(2 * PixelToPrint);
        unsigned Fmt = DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX;
        if (HA == taRightJustify) {
            Fmt |= DT_RIGHT;
            Box.Right -= 4;
        } else if (HA == taCenter) {
            Fmt |= DT_CENTER;
            Box.Left += 4;
            Box.Right -= 4;
        } else {
            Box.Left += 4;
        }
        TRect DB = DR(Box);
        C->DrawText(T, DB, Fmt);
    } else if (Lines <= 1) {
        if (Rotated) {
            TRect At = DR(Box);
            // CalcTextPos turns the box into a starting point for the turned text. TextRect then
            // clips it to the cell's device rectangle.
            G.CalcTextPos(At, Angle, T, HA, VA);
            C->TextRect(D, At.Left, At.Top, T);
        } else {
            unsigned Fmt = DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL;
            // Without automatic sizing a column can be narrower than its text, which then ends in
            // an ellipsis.
            if (S.NoAutoSize())
                Fmt |= DT_END_ELLIPSIS;
            if (HA == taRightJustify) {
                Fmt |= DT_RIGHT;
                Box.Right -= 4;
            } else if (HA == taCenter) {
                Fmt |= DT_CENTER;
            } else {
                Box.Left += 4;
            }
            TRect DB = DR(Box);
            C->DrawText(T, DB, Fmt);
        }
    } else {
        int Step = LineH - S.RowSpacing();
        int Start = 0;
        // Vertical alignment applies to cells that are not merged downward. In a pitch of 200 two
        // lines of 45 start (200 - 90) / 2 = 55 below the top when centred.
        if (G.CellExt(Col, Row).Y <= 1) {
            if (VA == vtaCenter)
                Start = (Pitch - Lines * Step) / 2;
            else if (VA == vtaBottom)
                Start = Pitch - Lines * Step;
        }
        std::string Rest = T, Line;
        // Subtracting moves down the page, both here for the starting offset and after each line.
        int Ly = Box.Top - Start;
        do {
            GetNextLine(Rest, G.Multilinecells(), Line);
            int W = TextW(Line);
            int X = HA == taRightJustify ? Box.Right - 4 - W
                    : HA == taCenter     ? Box.Left + (Box.Right - Box.Left - W) / 2
                                         : Box.Left + 4;
            C->TextRect(D, DX(X), DY(Ly), Line);
            Ly -= Step;
        } while (!Rest.empty());
    }
    if (Graphic) {
        C->Brush()->SetColor(CellBrush);
        PrintGraphic(RC, Row, R, GraphicRect);
    }
    if (G.OnCustomCellDraw)
        G.OnCustomCellDraw(&G, C, RC, Row, TGridDrawState(), D, true);
    C->Font()->Assign(SavedFont);
    C->Brush()->Assign(&SavedBrush);
}

// The set of sides starts from the border setting, is reduced for merged cells, and passes through
// GetCellPrintBorder before anything is drawn. The pen is restored at the end.
void TPrintPass::PrintCellBorders(int Col, int Row, TRect R, int Pitch)
{
    TPen Saved;
    Saved.Assign(C->Pen());
    TCellBorders B;
    TPrintBorders PB = S.Borders();
    if (PB == pbSingle || PB == pbDouble)
        B << cbTop << cbLeft << cbRight << cbBottom;
    else if (PB == pbHorizontal || PB == pbAroundHorizontal)
        B << cbTop << cbBottom;
    else if (PB == pbVertical || PB == pbAroundVertical)
        B << cbLeft << cbRight;
    TPoint Ext = G.CellExt(Col, Row);
    // Inside a merge the lines across its direction are dropped, as they would cut through the
    // text. Every cell of a merge passes through here, the base cell included.
    if (Ext.X > 1)
        B >> cbLeft >> cbRight;
    if (Ext.Y > 1)
        B >> cbTop >> cbBottom;
    if (G.IsMergedCell(Col, Row)) {
        TPoint Base = G.BaseCell(Col, Row);
        if (Ext.Y <= 1 && Base.Y != Row)
            B >> cbTop;
        if (Ext.X <= 1 && Base.X != Col)
            B >> cbLeft;
        // The base cell gets its top and left back, which the steps above may have taken, so the
        // merged block has its outer lines there.
        if (G.IsBaseCell(Col, Row) && (PB == pbSingle || PB == pbDouble))
            B << cbTop << cbLeft;
    }
    C->Pen()->SetWidth(1);
    G.GetCellPrintBorder(G.RemapCol(Col), Row, C->Pen(), B);
    // Pen widths are print units; the canvas draws device pixels.
    C->Pen()->SetWidth(std::max(1, DX(C->Pen()->Width() * (Method == prPrint ? RoundEven(PixelToPrint) : 1))));
    // Lower on the page means a smaller y. A cell that would run below the page, such as a tall
    // merged one, is cut to this row's pitch and loses its bottom line.
    if (R.Bottom < PageHeight + S.FooterSize()) {
        R.Bottom = R.Top - Pitch;
        B >> cbBottom;
    }
    int StripRight = Offset(LastCol + 1);
    int PenW = LW(C->Pen()->Width());
    // A column wider than the page is cut at the page's edge: its right line
    // ends on the sheet's last device pixel.
    bool Cut = R.Right > PageWidth;
    if (Cut)
        R.Right = StripRight;
    int Right = Cut ? EdgeLine() : DX(R.Right);
    if (B.Contains(cbLeft)) {
        C->MoveTo(DX(R.Left), DY(R.Top));
        C->LineTo(DX(R.Left), DY(R.Bottom));
    }
    if (B.Contains(cbRight)) {
        // The right line lies a pen's width inside the cell, beside the next cell's left line. The
        // last column has no neighbour and keeps its line at the edge.
        int X = Cut ? Right : DX(Col == G.ColCount() - 1 ? R.Right : R.Right - PenW);
        C->MoveTo(X, DY(R.Top));
        C->LineTo(X, DY(R.Bottom));
    }
    if (B.Contains(cbTop)) {
        C->MoveTo(DX(R.Left), DY(R.Top));
        C->LineTo(Right, DY(R.Top));
    }
    if (B.Contains(cbBottom)) {
        C->MoveTo(DX(R.Left), DY(R.Bottom));
        C->LineTo(Right, DY(R.Bottom));
    }
    C->Pen()->Assign(&Saved);
}

// Prints one row from column First to Last and returns how far y moves down. The pitch is returned
// even when nothing is drawn, so calculating passes and skipped pages advance exactly as drawn
// ones do.
int TPrintPass::PrintPageCells(int Top, int First, int Last, int Row)
{
    // Fonts are scaled by this factor through MapFontHeight while the row is handled. It goes back
    // to 1 at the end, so the header and footer keep their own size.
    G.FPrintScale = Scale;
    int H = PrintRowHeight(Row);
    // A row height of 40 with a padding of 5 and no row spacing gives 40 + 5 + 10 = 55.
    int Pitch = H + H / 8 + 2 * Pad + S.RowSpacing();
    if (Draws()) {
        for (int c = First; c <= Last; ++c) {
            if (!IsPrintedCol(c))
                continue;
            TPoint Ext = G.CellExt(c, Row);
            int Right = Offset(c);
            // A cell merged to the right adds the widths of the columns it covers. The other two
            // conditions stop at the last column and at the end of the width list.
            for (int k = 0; k < std::max(1, Ext.X) && c + k <= G.ColCount() - 1 && c + k < int(G.FPrintColWidths.size()); ++k)
                Right += Width(c + k) + Spacing;
            int Height = Pitch;
            if (Ext.Y > 1) {
                if (S.NoAutoSizeRow()) {
                    Height = 0;
                    // With screen heights each covered row adds its own pitch. Otherwise the rows
                    // are taken to be as high as this one: three rows at 55 give 165.
                    for (int r = Row; r < Row + Ext.Y && r < G.RowCount(); ++r) {
                        int t = static_cast<int>((G.RowHeights(r) - 4) * PixelToPrint);
                        Height += t + t / 8 + 2 * Pad + S.RowSpacing();
                    }
                } else {
                    Height = Ext.Y * Pitch;
                }
            }
            TRect R(Offset(c), Top, Right, Top - Height);
            // The base cell prints the text for the whole merge, and each covered cell still
            // handles its own borders.
            if (G.IsBaseCell(c, Row))
                PrintCellText(c, Row, R, Pitch);
            PrintCellBorders(c, Row, R, Pitch);
        }
    }
    G.FPrintScale = 1.0;
    return Pitch;
}

std::string TPrintPass::PageNumberText() const
{
    // If the columns do not fit on one page, the number has two parts: "2-1" is the second page of
    // the first strip. Otherwise, with a separator such as "/", page 1 of 5 reads "1/5" when both
    // offsets are 0.
    if (MultiStrip)
        return IntToStr(PageInStrip + 1) + "-" + IntToStr(Strip + 1);
    if (!S.PageNumSep().empty() && PageTotal > 1)
        return IntToStr(Page + 1 + S.PageNumberOffset()) + S.PageNumSep() + IntToStr(PageTotal + S.MaxPagesOffset());
    return IntToStr(Page + 1 + S.PageNumberOffset());
}

void TPrintPass::PrintHeaderFooter()
{
    if (!Draws())
        return;
    // Indexed by print position, so the array needs a slot for each value of TPrintPosition.
    std::string Texts[7];
    auto Add = [&](TPrintPosition P, const std::string& Item) {
        if (P == ppNone)
            return;
        // At the left a new item goes in front, elsewhere it goes behind. Time is added before
        // date, so the left side reads date then time and the right side time then date.
        if (P == ppTopLeft || P == ppBottomLeft)
            Texts[P] = Item + " " + Texts[P];
        else
            Texts[P] = Texts[P] + " " + Item;
    };
    TDateTime Now = ::Now();
    Add(S.Time(), FormatDateTime("hh:nn", Now));
    Add(S.Date(), FormatDateTime(S.DateFormat(), Now));
    Add(S.PageNr(), S.PagePrefix() + " " + PageNumberText() + " " + S.PageSuffix());
    Add(S.Title(), S.TitleText());
    // The first title line joins the title text itself. The further ones are drawn one below the
    // other by Put.
    if (S.TitleLines()->Count() > 0)
        Add(S.Title(), S.TitleLines()->Strings(0));
    C->Brush()->SetStyle(bsClear);
    auto Band = [&](const TFont* F, int BaseY, TPrintPosition L, TPrintPosition Rt, TPrintPosition Ce) {
        C->Font()->Assign(*F);
        SetFontHeight(C->Font(), G.MapFontHeight(F->Size()));
        int Line = TextH("gh");
        auto Put = [&](TPrintPosition P, const std::string& T) {
            auto XOf = [&](const std::string& X) {
                int W = TextW(X);
                // The right position keeps 20 units besides the margin: a page of 1900 with a text
                // of 200 and a margin of 100 starts it at 1580. Each title line is aligned by its
                // own width.
                return P == L ? S.LeftSize() : P == Rt ? PageWidth - W - 20 - S.RightSize() : (PageWidth - W) / 2;
            };
            if (!T.empty())
                C->TextOut(DX(XOf(T)), DY(BaseY), T);
            if (S.Title() == P)
                for (int i = 1; i < S.TitleLines()->Count(); ++i) {
                    std::string TL = S.TitleLines()->Strings(i);
                    C->TextOut(DX(XOf(TL)), DY(BaseY - i * Line), TL);
                }
        };
        Put(L, Texts[L]);
        Put(Rt, Texts[Rt]);
        Put(Ce, Texts[Ce]);
    };
    Band(S.HeaderFont(), -S.HeaderSize(), ppTopLeft, ppTopRight, ppTopCenter);
    // PageHeight is negative here, so adding moves up from the page's bottom: -2800 + 40 + 5 + 100
    // puts the footer at -2655.
    Band(S.FooterFont(), PageHeight + FooterLine + Pad + S.FooterSize(), ppBottomLeft, ppBottomRight, ppBottomCenter);
    C->Font()->Assign(*S.Font());
}

void TPrintPass::DrawPageFrame(int First, int Last, int Bottom)
{
    if (!Draws())
        return;
    // The same height at which Run starts the first row, so the frame closes on the top line of
    // the rows.
    int Top = -HeaderHeight - S.TitleSpacing();
    Bottom += Pad / 2;
    // With repeated fixed columns the page begins at column 0 and not at the strip's first column.
    int Left = RepeatCols ? Offset(0) : Offset(First);
    int Right = Offset(Last + 1);
    bool Cut = Right > PageWidth;
    TPrintBorders PB = S.Borders();
    // The right edge of a strip wider than the page is drawn on the last visible pixel. Other
    // positions are converted as usual.
    auto XD = [&](int X) { return Cut && X == Right ? EdgeLine() : DX(X); };
    auto Line = [&](int X1, int Y1, int X2, int Y2) {
        C->MoveTo(XD(X1), DY(Y1));
        C->LineTo(XD(X2), DY(Y2));
    };
    if (PB == pbAround || PB == pbAroundVertical || PB == pbAroundHorizontal) {
        Line(Left, Top, Right, Top);
        Line(Right, Top, Right, Bottom);
        Line(Right, Bottom, Left, Bottom);
        Line(Left, Bottom, Left, Top);
    }
    if (PB == pbDouble || PB == pbHorizontal || PB == pbAroundHorizontal)
        Line(Left, Bottom, Right, Bottom);
    if ((PB == pbDouble || PB == pbVertical || PB == pbAroundVertical) && RepeatCols)
        for (int c = 0; c < G.FixedCols(); ++c)
            Line(Offset(c), Top, Offset(c), Bottom);
}

// Announce is false at a strip change: the strip's start announces its first page.
void TPrintPass::StartNewPage(bool Announce)
{
    // Page still holds the finished page counted from 0, so the next one counted from 1 is Page +
    // 2.
    int Next = Page + 2;
    if (Next < G.FPrintPageFrom || Next > G.FPrintPageTo)
        return;
    // The document opens with its first sheet ready. With a range starting at 3, the step from
    // page 2 to page 3 must not eject a sheet, because nothing has been printed yet.
    if (Method == prPrint && Page + 1 >= G.FPrintPageFrom && Printer()->Printing())
        Printer()->NewPage();
    if (Announce && Drawing() && G.OnPrintPage)
        G.OnPrintPage(&G, C, Next, PageWidth, PageHeight);
}

// Room for a band is reserved when one of the four items stands in it. Otherwise the header keeps
// its margin alone.
void TPrintPass::Bands()
{
    bool Top = AtTop(S.Time()) || AtTop(S.Date()) || AtTop(S.PageNr()) || AtTop(S.Title());
    bool Bottom = AtBottom(S.Time()) || AtBottom(S.Date()) || AtBottom(S.PageNr()) || AtBottom(S.Title());
    // The first title line shares the header's or footer's own line, so each further one adds a
    // line. With 5 padding, lines of 40, a margin of 100 and two title lines at the top, the
    // header takes 5 + 40 + 100 + 40 = 185.
    int ExtraLines = std::max(0, S.TitleLines()->Count() - 1);
    HeaderHeight = Top ? Pad + HeaderLine + S.HeaderSize() + (AtTop(S.Title()) ? ExtraLines * HeaderLine : 0)
                       : S.HeaderSize();
    FooterHeight = Bottom ? 2 * (Pad + FooterLine) + S.FooterSize() + (AtBottom(S.Title()) ? ExtraLines * FooterLine : 0)
                          : Pad + FooterLine + S.FooterSize();
}

void TPrintPass::PrintRowOfStrip(int Row)
{
    // The repeated fixed columns share the row's line.
    if (RepeatCols)
        PrintPageCells(Y, 0, G.FixedCols() - 1, Row);
    // The strip's own columns move Y down; the call for the fixed columns leaves it, so both parts
    // stay on one line.
    Y -= PrintPageCells(Y, FirstCol, LastCol, Row);
}

// Splits the columns into strips and each strip into pages, and returns the number of pages.
// Calculating and drawing go through the same steps, so the count from the first pass holds for
// the second if the handlers answer alike.
int TPrintPass::Run()
{
    TGridRect& R = G.FPrintRect;
    G.FPrintMapMode = MM_LOMETRIC;
    G.FPrintScale = 1.0;
    // One slot more than there are columns: Offset(LastCol + 1) is the right edge of a strip, also
    // after the last column.
    int Need = std::max(G.ColCount(), R.Right + 1) + 1;
    G.FPrintColWidths.assign(Need, 0);
    G.FPrintColOffsets.assign(Need, 0);

    TFont SavedFont;
    SavedFont.Assign(*C->Font());
    TPen SavedPen;
    SavedPen.Assign(C->Pen());
    C->Pen()->SetColor(clBlack);
    C->Pen()->SetStyle(S.BorderStyle());
    C->Pen()->SetWidth(S.Borders() == pbDouble ? 10 : 2);
    auto Measure = [&](const TFont* F) {
        // The lambda leaves its font on the canvas, so the settings' text font is measured last
        // and stays selected.
        C->Font()->Assign(*F);
        SetFontHeight(C->Font(), G.MapFontHeight(F->Size()));
        return TextH("gh");
    };
    HeaderLine = Measure(S.HeaderFont());
    FooterLine = Measure(S.FooterFont());
    TextHeight = Measure(S.Font());
    Pad = TextHeight / 8;
    Spacing = S.UseFixedWidth() ? 0 : S.ColumnSpacing() + 20;
    PixelToPrint = 254.0 / ScreenDpi();

    switch (Method) {
    case prPrint: {
        TRect Clip = Map().DPtoLP(C->ClipRect());
        PageWidth = Clip.Right - Clip.Left;
        PageHeight = Clip.Bottom;
        DevicePageRight = C->ClipRect().Right;
        break;
    }
    case prCalcPrint:
        // Here FPreviewRect already holds the paper size in 0.1 mm counted downward, set by
        // PrivatePrintRect. The height is negated because y points upward.
        PageWidth = G.FPreviewRect.Right - G.FPreviewRect.Left;
        PageHeight = -G.FPreviewRect.Bottom - G.FPreviewRect.Top;
        break;
    default:
        // The device edge must be taken before the next line, which converts FPreviewRect in
        // place. A second pass therefore needs the rectangle set anew.
        DevicePageRight = G.FPreviewRect.Right;
        G.FPreviewRect = Map().DPtoLP(G.FPreviewRect);
        PageWidth = G.FPreviewRect.Right - G.FPreviewRect.Left;
        PageHeight = G.FPreviewRect.Bottom - G.FPreviewRect.Top;
        break;
    }

    CalcPrintColWidths();
    int Total = 0, Count = 0;
    for (int c = R.Left; c <= R.Right; ++c)
        if (IsPrintedCol(c))
            Total += Width(c) + Spacing, ++Count;
    Scale = 1.0;
    if (S.FitToPage() != fpNever) {
        // Spacing keeps its size and the column widths alone are scaled. On a page of 1900 with
        // margins of 100, two columns totalling 1080 with 80 of spacing give (1900 - 200 - 80) /
        // 1000 = 1.62. The test before the division keeps columns of zero width from dividing by
        // zero.
        int AllSpacing = (R.Right - R.Left + 1) * Spacing;
        if (Total != AllSpacing)
            Scale = double(PageWidth - S.RightSize() - S.LeftSize() - AllSpacing) / (Total - AllSpacing);
        // Shrinking refuses a factor above 1 and growing one below 1, so a grid of 1.62 stays
        // unscaled under fpShrink.
        if (S.FitToPage() == fpShrink && Scale > 1.0)
            Scale = 1.0;
        if (S.FitToPage() == fpGrow && Scale < 1.0)
            Scale = 1.0;
        if (S.FitToPage() == fpCustom && Scale != 1.0 && G.OnFitToPage) {
            bool Allow = true;
            G.OnFitToPage(&G, Scale, Allow);
            if (!Allow)
                Scale = 1.0;
        }
        // The spacing alone wider than the page: print unscaled rather than negative.
        if (Scale <= 0)
            Scale = 1.0;
        if (Scale != 1.0)
            for (int c = R.Left; c <= R.Right; ++c)
                Width(c) = static_cast<int>(Width(c) * Scale);
    }
    for (int c = R.Left; c <= R.Right; ++c)
        if (G.OnPrintSetColumnWidth)
            G.OnPrintSetColumnWidth(&G, c, Width(c));

    bool FullRange = G.FixedRows() >= R.Top && G.RowCount() - 1 - G.FixedFooters() <= R.Bottom;
    Page = 0;
    Strip = 0;
    int Start = R.Left;
    while (Start <= R.Right) {
        FirstCol = Start;
        PageInStrip = 0;
        // A strip that starts with the range's first column prints the fixed columns as part of
        // itself if they are in the range. Repeating them there would show them twice.
        RepeatCols = S.RepeatFixedCols() && G.FixedCols() > 0 && (FirstCol != R.Left || R.Left >= G.FixedCols());
        FixedColsWidth = 0;
        if (RepeatCols)
            for (int c = 0; c < G.FixedCols(); ++c)
                FixedColsWidth += Width(c) + Spacing;
        int Used = FixedColsWidth;
        LastCol = FirstCol - 1;
        int c = FirstCol;
        // A page that starts its columns at the left margin has that much less room.
        const int Room = PageWidth - S.RightSize() - (S.Centered() ? 0 : S.LeftSize());
        while (Used <= Room && c <= R.Right) {
            // Columns that are not printed take no room but are passed over within the strip. With
            // room for 1800 and columns of 700 each, two fit and the third starts the next strip.
            int Add = IsPrintedCol(c) ? Width(c) + Spacing : 0;
            if (Used + Add > Room)
                break;
            Used += Add;
            LastCol = c++;
        }
        // Every strip holds a column, or the layout would never advance.
        if (LastCol < FirstCol) {
            LastCol = FirstCol;
            Used += Width(FirstCol) + Spacing;
        }
        if (LastCol < R.Right)
            MultiStrip = true;
        int Off = S.Centered() ? 0 : S.LeftSize();
        if (S.Centered() && Used < PageWidth)
            Off += (PageWidth - Used) / 2;
        if (RepeatCols) {
            int F = Off;
            for (int k = 0; k < G.FixedCols(); ++k) {
                Offset(k) = F;
                F += Width(k) + Spacing;
            }
        }
        int X = Off + FixedColsWidth;
        // The loop goes one past the last column to store the strip's right edge. A skipped column
        // gets the same offset as the one after it.
        for (int k = FirstCol; k <= LastCol + 1 && k < int(G.FPrintColOffsets.size()); ++k) {
            Offset(k) = X;
            if (k <= LastCol && IsPrintedCol(k))
                X += Width(k) + Spacing;
        }

        Bands();
        if (Drawing() && G.OnPrintPage)
            G.OnPrintPage(&G, C, Page + 1, PageWidth, PageHeight);
        int Row = R.Top;
        bool Fresh = true, EndedOnBreak = false;
        while (Row <= R.Bottom && !Cancelled) {
            G.ExportNotification(FullRange ? esExportNewRow : esExportSelRow, Row);
            // Header and repeated rows wait until a row follows, and all positions on the page are
            // counted from the Y set here.
            if (Fresh) {
                Y = -HeaderHeight;
                PrintHeaderFooter();
                Y -= S.TitleSpacing();
                // On a page whose own rows begin with the fixed rows, these come through the
                // normal loop. Repeating them would print them twice.
                if (S.RepeatFixedRows() && G.FixedRows() > 0 && Row != 0 && !(Page == 0 && R.Top < G.FixedRows()))
                    for (int f = 0; f < G.FixedRows(); ++f)
                        PrintRowOfStrip(f);
                Fresh = false;
            }
            EndedOnBreak = false;
            if (IsPrintedRow(Row))
                PrintRowOfStrip(Row);
            ++Row;
            bool NewPage = false;
            // Row has already moved on, so the handler is asked about a break before this row, not
            // after the one just printed.
            if (G.OnPrintNewPage)
                G.OnPrintNewPage(&G, Row, NewPage);
            bool Remain = Row <= R.Bottom;
            // The limit lies above the footer. With PageHeight at -2800, a footer of 190 and Y at
            // -2580, a next row of 40 would end at -2620, below -2610, and goes to a new page.
            bool Full = Remain && Y - PrintRowHeight(Row) < PageHeight + FooterHeight;
            if (Drawing() && (Full || !Remain || NewPage)) {
                if (G.OnPrintPageDone)
                    G.OnPrintPageDone(&G, C, Row, Y, Page + 1, PageWidth, PageHeight);
                if (G.OnPrintCancel)
                    G.OnPrintCancel(&G, Page + 1, Cancelled);
            }
            // A cancelled job opens no further page.
            if ((Full || NewPage) && Remain && !Cancelled) {
                // The order matters: the frame belongs to the finished page and StartNewPage
                // counts from it, so Page moves on after both.
                DrawPageFrame(FirstCol, LastCol, Y);
                StartNewPage(true);
                ++Page;
                ++PageInStrip;
                Bands();
                Fresh = true;
                EndedOnBreak = true;
            }
        }
        if (!EndedOnBreak)
            DrawPageFrame(FirstCol, LastCol, Y);
        Start = LastCol + 1;
        if (Start <= R.Right && !Cancelled)
            StartNewPage(false);
        // Every strip ends with a page that no break has counted, so this brings Page to the
        // number of pages so far. The next strip begins on a fresh page.
        ++Page;
        ++Strip;
        if (Cancelled)
            break;
    }
    C->Font()->Assign(SavedFont);
    C->Pen()->Assign(&SavedPen);
    G.FPrintScale = 1.0;
    return Page;
}

int TRezUzevirOraz::BuildPages(TCanvas* Canvas, TPrintMethod Method, int PageTotal, bool SelectedOnly)
{
    // Each call gets a new pass, so no count, cached height or cancel flag carries over from the
    // calculating to the drawing pass. The widths and offsets in the grid are rebuilt by Run.
    TPrintPass Pass(*this, Canvas, Method, PageTotal, SelectedOnly);
    return Pass.Run();
}

// ---- Entry points ---------------------------------------------------------------------------------

namespace {
// Both ends are included, so 10 columns give 0 to 9.
TGridRect Whole(TRezUzevirOraz& G) { return TGridRect{0, 0, G.ColCount() - 1, G.RowCount() - 1}; }
}

// The 0.1 mm mapping of a canvas of Dpi dots per inch for one job; the
// previous mapping comes back however the job ends.
class TPrintMapping {
public:
    // The old mapping is saved in the initializers, before the body overwrites it.
    TPrintMapping(TRezUzevirOraz& G, int Dpi) : G(G), Mode(G.FPrintMapMode), SavedDpi(G.FPrintDpi)
    {
        G.FPrintMapMode = MM_LOMETRIC;
        G.FPrintDpi = Dpi;
    }
    ~TPrintMapping()
    {
        G.FPrintMapMode = Mode;
        G.FPrintDpi = SavedDpi;
        // MapFontHeight uses this scale outside a job too, so it goes back to 1 even when a pass
        // ended halfway.
        G.FPrintScale = 1.0;
    }

private:
    TRezUzevirOraz& G;
    int Mode, SavedDpi;
};

void TRezUzevirOraz::Print() { PrivatePrintRect(Whole(*this), false); }
void TRezUzevirOraz::PrintSelection() { PrivatePrintRect(Selection(), false); }
void TRezUzevirOraz::PrintRect(const TGridRect& R) { PrivatePrintRect(R, false); }
// The whole grid is the range, and the pass picks the selected rows and columns itself. This
// differs from PrintSelection, which narrows the range.
void TRezUzevirOraz::PrintSelectedRows() { PrivatePrintRect(Whole(*this), true); }
void TRezUzevirOraz::PrintSelectedCols() { PrivatePrintRect(Whole(*this), true); }

// Prints in two passes over one document: the first counts the pages, the second draws those in
// the range. OnPrintStart comes between them and can change the range or call off the job.
void TRezUzevirOraz::PrivatePrintRect(const TGridRect& Range, bool SelectedOnly)
{
    TPrinter* P = Printer();
    ExportNotification(esExportStart, -1);
    FPrintRect = Range;
    // The orientation must be set before the page size is read below, as turning the page swaps
    // width and height.
    if (!FPrintSettings->UseDefaultOrientation())
        P->SetOrientation(FPrintSettings->Orientation());
    // The page in 0.1 mm for the calculating pass: 4960 pixels at 600 dpi are 2099.7, rounded to
    // 2100.
    FPreviewRect = TRect(0, 0, RoundEven(P->PageWidth() * 254.0 / P->LogPixelsX()),
                         RoundEven(P->PageHeight() * 254.0 / P->LogPixelsY()));
    P->SetTitle(FPrintSettings->JobName());
    P->BeginDoc();
    {
        // The inner block ends the mapping before EndDoc, and also on the early return and on an
        // exception.
        TPrintMapping Mapping(*this, P->LogPixelsX());
        try {
            int Count = BuildPages(P->Canvas(), prCalcPrint, -1, SelectedOnly);
            // The whole job is the range unless the handler changes it.
            FPrintPageFrom = 1;
            FPrintPageTo = Count;
            FPrintPageCount = Count;
            if (OnPrintStart) {
                // The document opened for counting is dropped before the handler runs, so that a
                // job called off leaves nothing to print. If the job goes on, a new document is
                // started for the drawing pass.
                P->Abort();
                OnPrintStart(this, Count, FPrintPageFrom, FPrintPageTo);
                // Zero at either end, or an end before the start, means no printing. The
                // notification is sent here too, so each start has its matching end.
                if (FPrintPageFrom == 0 || FPrintPageTo == 0 || FPrintPageTo < FPrintPageFrom) {
                    ExportNotification(esExportDone, -1);
                    return;
                }
                P->BeginDoc();
            }
            FPrintPageCount = FPrintPageTo;
            BuildPages(P->Canvas(), prPrint, Count, SelectedOnly);
        } catch (...) {
            // No half-written document under the output name.
            if (P->Printing())
                P->Abort();
            // The error goes on to the caller once the document is dropped.
            throw;
        }
    }
    P->EndDoc();
    ExportNotification(esExportDone, -1);
}

void TRezUzevirOraz::PrintPreview(TCanvas* Canvas, const TRect& Rect)
{
    PrivatePrintPreviewRect(Canvas, Rect, Whole(*this), false);
}
void TRezUzevirOraz::PrintPreviewRect(TCanvas* Canvas, const TRect& Rect, const TGridRect& R)
{
    PrivatePrintPreviewRect(Canvas, Rect, R, false);
}
void TRezUzevirOraz::PrintPreviewSelection(TCanvas* Canvas, const TRect& Rect)
{
    PrivatePrintPreviewRect(Canvas, Rect, Selection(), false);
}
void TRezUzevirOraz::PrintPreviewSelectedRows(TCanvas* Canvas, const TRect& Rect)
{
    PrivatePrintPreviewRect(Canvas, Rect, Whole(*this), true);
}
void TRezUzevirOraz::PrintPreviewSelectedCols(TCanvas* Canvas, const TRect& Rect)
{
    PrivatePrintPreviewRect(Canvas, Rect, Whole(*this), true);
}

// Counts the pages and then draws on the caller's canvas, both at the fixed preview resolution.
// Unlike printing, there is no document to open or close.
void TRezUzevirOraz::PrivatePrintPreviewRect(TCanvas* Canvas, const TRect& Rect, const TGridRect& Range,
                                             bool SelectedOnly)
{
    ExportNotification(esExportStart, -1);
    FPrintRect = Range;
    {
        TPrintMapping Mapping(*this, PreviewPixelsPerInch);
        FPreviewRect = Rect;
        int Count = BuildPages(Canvas, prCalcPreview, -1, SelectedOnly);
        FPrintPageCount = Count;
        int From = 1, To = Count;
        if (OnPrintStart)
            OnPrintStart(this, Count, From, To);
        // A From below 1 or a To before From skips the drawing. The closing notification is still
        // sent.
        if (From >= 1 && To >= From) {
            // The first pass converted this rectangle to print units, so the second one needs the
            // device rectangle again.
            FPreviewRect = Rect;
            BuildPages(Canvas, prPreview, Count, SelectedOnly);
        }
    }
    ExportNotification(esExportDone, -1);
}

void TRezUzevirOraz::PrintDraw(TCanvas* Canvas, const TRect& Rect) { PrintDrawRect(Canvas, Rect, Whole(*this)); }

void TRezUzevirOraz::PrintDrawRect(TCanvas* Canvas, const TRect& Rect, const TGridRect& R)
{
    FPrintRect = R;
    FPreviewRect = Rect;
    // A range of one page draws the first page alone. StartNewPage sees page 2 as outside the
    // range and does not feed the printer.
    FPrintPageFrom = FPrintPageTo = FPrintPageCount = 1;
    TPrintMapping Mapping(*this, PreviewPixelsPerInch);
    // With prPrint the page size is taken from the canvas's clipping area.
    BuildPages(Canvas, prPrint, 1, false);
}

// ---- Measuring --------------------------------------------------------------------------------------

int TRezUzevirOraz::MapFontHeight(int Size) const { return -RoundEven(Size * 254.0 / 72 * FPrintScale); }

// The way back from print units to points, without the print scale: 35 * 72 / 254 is 9.9, rounded
// to 10.
int TRezUzevirOraz::MapFontSize(int Height) const { return RoundEven(Height * 72.0 / 254); }

// Replaces Rect.Left and Rect.Top by the point where turned text must start to lie in the box as
// aligned. The right and bottom edges move in by the 2 pixel margin.
void TRezUzevirOraz::CalcTextPos(TRect& Rect, int Angle, const std::string& Text, TAlignment Align,
                                 TVAlignment VAlign)
{
    TSize Ext = Canvas()->TextExtent(Text);
    int L = Rect.Left + 2, T = Rect.Top + 2, R = Rect.Right - 2, B = Rect.Bottom - 2;
    double A = Angle * M_PI / 180;
    // The sides of the turned text, split along x and y. A text of 100 by 20 at 90 degrees has Cx
    // = 0, Sy = 20, Sx = 100 and Cy = 0.
    int Cx = std::abs(RoundEven(std::cos(A) * Ext.cx)), Sy = std::abs(RoundEven(std::sin(A) * Ext.cy));
    int Sx = std::abs(RoundEven(std::sin(A) * Ext.cx)), Cy = std::abs(RoundEven(std::cos(A) * Ext.cy));
    // Each quarter turn puts another corner of the text at the starting point, so each has its own
    // row in the table. Angles above 270 use the last row.
    int Q = Angle <= 90 ? 1 : Angle <= 180 ? 2 : Angle <= 270 ? 3 : 4;
    // Minus half of the free height. For the text of 100 by 20 at 90 degrees between T = 2 and B =
    // 202 it is -50, so the centred start is 2 + 50 + 100 = 152 and the text spans 52 to 152.
    int VC = (T - B + Cy + Sx) / 2;
    struct TRow { int Left, Right, Centre, Top, Middle, Bottom; };
    const TRow Table[4] = {
        {L, R - Cx - Sy, L + (R - L - Sy - Cx) / 2, T + Sx, T - VC + Sx, B - Cy},
        {L + Cx, R - Sy, R - (R - L + Sy - Cx) / 2, T + Sx + Cy, T - VC + Sx + Cy, B},
        {L + Sy + Cx, R, R - (R - L - Sy - Cx) / 2, T + Cy, T - VC + Cy, B - Sx},
        {L + Sy, R - Cx, L + (R - L + Sy - Cx) / 2, T, T - VC, B - Cy - Sx},
    };
    const TRow& Row = Table[Q - 1];
    Rect.Left = Align == taLeftJustify ? Row.Left : Align == taRightJustify ? Row.Right : Row.Centre;
    Rect.Top = VAlign == vtaTop ? Row.Top : VAlign == vtaCenter ? Row.Middle : Row.Bottom;
    Rect.Right = R;
    Rect.Bottom = B;
}
