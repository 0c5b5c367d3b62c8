// The recording canvas: a log of every call with its arguments.
#include "Graphics.h"

namespace {

// These tables are indexed directly with the enum values, so their order must follow the enum
// declarations and a new value needs its name at the same place.
const char* const PenStyleNames[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                                     "psInsideFrame"};
const char* const PenModeNames[] = {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                                    "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen",
                                    "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"};
const char* const BrushStyleNames[] = {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                       "bsBDiagonal", "bsCross", "bsDiagCross"};
const char* const FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

std::string R(const TRect& Rect)
{
    return Format("(%d,%d,%d,%d)", {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom});
}

std::string Points(const std::vector<TPoint>& Pts)
{
    // Points are joined by commas without a trailing one, as in (0,0),(5,5); an empty list gives
    // an empty string.
    std::string s;
    for (const TPoint& p : Pts)
        s += std::string(s.empty() ? "" : ",") + Format("(%d,%d)", {p.X, p.Y});
    return s;
}

std::string Hex(unsigned V) { return Format("$%x", {V}); }

std::string GraphicText(const TGraphic* G)
{
    if (!G)
        return "nil";
    return Format("%s %dx%d", {G->ClassName(), G->Width(), G->Height()});
}

}  // namespace

// The clip starts as the whole surface, the same state ResetClip returns to.
TRecordingCanvas::TRecordingCanvas(int Width, int Height) : FSize(Width, Height), FClip(0, 0, Width, Height) {}

std::vector<std::string> TRecordingCanvas::LogOf(const std::string& Operation) const
{
    // The name must be followed directly by a bracket, so asking for Draw finds "Draw(" but not
    // "DrawText(" or "DrawEdge(". The length is compared before that character is read.
    std::vector<std::string> r;
    for (const auto& l : FLog)
        if (l.compare(0, Operation.size(), Operation) == 0 && l.size() > Operation.size() &&
            l[Operation.size()] == '(')
            r.push_back(l);
    return r;
}

// The single gate for nearly all entries. While FQuiet is set it drops the line and the Changing
// and Changed notices with it; DrawTextLine alone goes round it.
void TRecordingCanvas::Add(std::string Line)
{
    if (FQuiet)
        return;
    Changing();
    FLog.push_back(std::move(Line));
    Changed();
}

std::string TRecordingCanvas::PenText() const
{
    const TPen& p = *Pen();
    return Format("pen=%s,%d,%s,%s", {ColorToString(p.Color()), p.Width(), PenStyleNames[p.Style()],
                                       PenModeNames[p.Mode()]});
}

std::string TRecordingCanvas::BrushText() const
{
    const TBrush& b = *Brush();
    return Format("brush=%s,%s", {ColorToString(b.Color()), BrushStyleNames[b.Style()]});
}

std::string TRecordingCanvas::FontText() const
{
    const TFont& f = *Font();
    // Set styles are joined with a plus, as in [fsBold+fsItalic]; a plain font shows [].
    std::string styles;
    for (int i = fsBold; i <= fsStrikeOut; ++i)
        if (f.Style().Contains(static_cast<TFontStyle>(i)))
            styles += std::string(styles.empty() ? "" : "+") + FontStyleNames[i];
    return Format("font=%s,%d,%s,[%s]", {f.Name(), f.Size(), ColorToString(f.Color()), styles});
}

void TRecordingCanvas::FillRect(const TRect& Rect) { Add(std::string("FillRect") + R(Rect) + " " + BrushText()); }
void TRecordingCanvas::FrameRect(const TRect& Rect) { Add(std::string("FrameRect") + R(Rect) + " " + BrushText()); }

void TRecordingCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    Add(std::string("Rectangle") + R(TRect(X1, Y1, X2, Y2)) + " " + PenText() + " " + BrushText());
}

void TRecordingCanvas::MoveTo(int X, int Y)
{
    // The base class records the pen position here, while LineTo sets it itself through SetPenPos.
    TCanvas::MoveTo(X, Y);
    Add(Format("MoveTo(%d,%d)", {X, Y}));
}

void TRecordingCanvas::LineTo(int X, int Y)
{
    Add(Format("LineTo(%d,%d) ", {X, Y}) + PenText());
    SetPenPos({X, Y});
}

void TRecordingCanvas::Polyline(const std::vector<TPoint>& Pts) { Add(std::string("Polyline(") + Points(Pts) + ") " + PenText()); }

void TRecordingCanvas::Polygon(const std::vector<TPoint>& Pts)
{
    Add(std::string("Polygon(") + Points(Pts) + ") " + PenText() + " " + BrushText());
}

void TRecordingCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    Add(std::string("Ellipse") + R(TRect(X1, Y1, X2, Y2)) + " " + PenText() + " " + BrushText());
}

void TRecordingCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Add(Format("Pie(%d,%d,%d,%d,%d,%d,%d,%d) ", {X1, Y1, X2, Y2, X3, Y3, X4, Y4}) + PenText() + " " + BrushText());
}

void TRecordingCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Add(Format("Arc(%d,%d,%d,%d,%d,%d,%d,%d) ", {X1, Y1, X2, Y2, X3, Y3, X4, Y4}) + PenText());
}

void TRecordingCanvas::FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle)
{
    Add(Format("FloodFill(%d,%d,%s,%s) ", {X, Y, ColorToString(Color), FillStyle == fsSurface ? "fsSurface" : "fsBorder"}) +
        BrushText());
}

void TRecordingCanvas::DrawFocusRect(const TRect& Rect) { Add(std::string("DrawFocusRect") + R(Rect)); }

// There is no surface to read back, so every position gives -1, whatever SetPixels has logged.
TColor TRecordingCanvas::Pixels(int, int) const { return -1; }

void TRecordingCanvas::SetPixels(int X, int Y, TColor Color)
{
    Add(Format("SetPixels(%d,%d,%s)", {X, Y, ColorToString(Color)}));
}

void TRecordingCanvas::TextOut(int X, int Y, const std::string& Text)
{
    Add(Format("TextOut(%d,%d,\"%s\") ", {X, Y, Text}) + FontText() + " " + BrushText());
    // Leaves the pen at the end of the text: output at X = 10 that measures 30 wide moves it to
    // 40.
    SetPenPos({X + TextWidth(Text), Y});
}

void TRecordingCanvas::TextRect(const TRect& Rect, int X, int Y, const std::string& Text)
{
    Add(std::string("TextRect(") + R(Rect) + Format(",%d,%d,\"%s\") ", {X, Y, Text}) + FontText() + " " + BrushText());
}

int TRecordingCanvas::DrawText(const std::string& Text, TRect& Rect, unsigned Format)
{
    // Goes through DrawTextEx without parameters, so both calls write one entry, under the name
    // DrawText.
    return DrawTextEx(Text, Rect, Format, nullptr);
}

int TRecordingCanvas::DrawTextEx(const std::string& Text, TRect& Rect, unsigned Format, DRAWTEXTPARAMS* Params)
{
    // The parameter Format hides the function of that name here, hence the plain concatenation.
    // Rect is logged as passed in, before the layout can change it.
    Add("DrawText(\"" + Text + "\"," + R(Rect) + "," + Hex(Format) + ") " + FontText() + " " + BrushText());
    // The layout gives the height and the calculated rectangle; its drawing is not logged.
    FQuiet = true;
    int h = TCanvas::DrawTextEx(Text, Rect, Format, Params);
    FQuiet = false;
    return h;
}

void TRecordingCanvas::DrawTextLine(int X, int Y, const std::string& Text, const TRect&, unsigned)
{
    // Written straight to the log, so a line appears even while DrawTextEx has FQuiet set, and
    // without change notices. The leading spaces set it apart from real calls and have to be part
    // of the name given to LogOf.
    FLog.push_back(Format("  line(%d,%d,\"%s\")", {X, Y, Text}));
}

void TRecordingCanvas::Draw(int X, int Y, const TGraphic* Graphic)
{
    Add(Format("Draw(%d,%d,", {X, Y}) + GraphicText(Graphic) + ")");
}

void TRecordingCanvas::StretchDraw(const TRect& Rect, const TGraphic* Graphic)
{
    Add(std::string("StretchDraw(") + R(Rect) + "," + GraphicText(Graphic) + ")");
}

void TRecordingCanvas::CopyRect(const TRect& Dest, TCanvas*, const TRect& SourceRect)
{
    // Dest, the source rectangle and the copy mode are logged; the source canvas leaves no trace
    // in the entry.
    Add(std::string("CopyRect(") + R(Dest) + "," + R(SourceRect) + "," + Hex(static_cast<unsigned>(CopyMode())) + ")");
}

void TRecordingCanvas::BrushCopy(const TRect& Dest, const TBitmap* Bitmap, const TRect& Source, TColor Color)
{
    Add(std::string("BrushCopy(") + R(Dest) + "," + GraphicText(Bitmap) + "," + R(Source) + "," + ColorToString(Color) + ") " +
        BrushText());
}

bool TRecordingCanvas::DrawEdge(TRect& Rect, unsigned Edge, unsigned Flags)
{
    Add(std::string("DrawEdge(") + R(Rect) + "," + Hex(Edge) + "," + Hex(Flags) + ")");
    // The base method paints its rings through FillRect, whose entries are muted here so that an
    // edge stays one line in the log. It still has to run for its result and the adjusted
    // rectangle.
    FQuiet = true;
    bool r = TCanvas::DrawEdge(Rect, Edge, Flags);  // adjusts Rect for BF_ADJUST
    FQuiet = false;
    return r;
}

bool TRecordingCanvas::DrawFrameControl(const TRect& Rect, unsigned Type, unsigned State)
{
    // Unlike DrawEdge it has no rectangle to hand back, so the base method isn't run and the
    // result is true for any arguments.
    Add(std::string("DrawFrameControl(") + R(Rect) + Format(",%d,", {static_cast<int>(Type)}) + Hex(State) + ")");
    return true;
}

void TRecordingCanvas::SelectClipRect(const TRect& Rect)
{
    // Replaces the clip instead of narrowing it, cut to the surface; the log keeps the rectangle
    // as it was asked for.
    IntersectRect(FClip, Rect, TRect(0, 0, FSize.cx, FSize.cy));
    Add(std::string("SelectClipRect") + R(Rect));
}

void TRecordingCanvas::UnionClipRect(const TRect& Rect)
{
    // The union is again one bounding box: (0,0,10,10) with (20,0,30,10) becomes (0,0,30,10),
    // including the gap between them.
    UnionRect(FClip, FClip, Rect);
    Add(std::string("UnionClipRect") + R(Rect));
}

void TRecordingCanvas::IntersectClipRect(const TRect& Rect)
{
    IntersectRect(FClip, FClip, Rect);
    Add(std::string("IntersectClipRect") + R(Rect));
}

void TRecordingCanvas::ExcludeClipRect(const TRect& Rect)
{
    // Only the bounding box is kept; it shrinks when a whole side is cut off.
    TRect c = FClip;
    // A side moves only when Rect spans the full height: from (0,0,100,50), excluding (0,0,30,50)
    // leaves (30,0,100,50), while a hole such as (40,10,60,20) changes nothing.
    if (Rect.Top <= c.Top && Rect.Bottom >= c.Bottom) {
        // The second test stops a rectangle lying wholly to the left from pulling the edge
        // outwards, and min keeps the edge from passing the right one.
        if (Rect.Left <= c.Left && Rect.Right > c.Left)
            c.Left = std::min(Rect.Right, c.Right);
        if (Rect.Right >= c.Right && Rect.Left < c.Right)
            c.Right = std::max(Rect.Left, c.Left);
    }
    // The same for top and bottom, when Rect spans the width that is left after the step above.
    if (Rect.Left <= c.Left && Rect.Right >= c.Right) {
        if (Rect.Top <= c.Top && Rect.Bottom > c.Top)
            c.Top = std::min(Rect.Bottom, c.Bottom);
        if (Rect.Bottom >= c.Bottom && Rect.Top < c.Bottom)
            c.Bottom = std::max(Rect.Top, c.Top);
    }
    // A clip that was covered completely is stored as a default TRect, not as a leftover of zero
    // width somewhere on the surface.
    FClip = IsRectEmpty(c) ? TRect() : c;
    Add(std::string("ExcludeClipRect") + R(Rect));
}

void TRecordingCanvas::ResetClip()
{
    FClip = TRect(0, 0, FSize.cx, FSize.cy);
    Add("ResetClip()");
}

void TRecordingCanvas::SetLayout(unsigned Value)
{
    TCanvas::SetLayout(Value);
    Add(std::string("SetLayout(") + Hex(Value) + ")");
}

int TRecordingCanvas::SetBkMode(int Mode)
{
    // Logged first, then passed on: the base class keeps the mode and supplies the return value,
    // as it does for SetBkColor.
    Add(Format("SetBkMode(%d)", {Mode}));
    return TCanvas::SetBkMode(Mode);
}

TColor TRecordingCanvas::SetBkColor(TColor Color)
{
    Add("SetBkColor(" + ColorToString(Color) + ")");
    return TCanvas::SetBkColor(Color);
}
