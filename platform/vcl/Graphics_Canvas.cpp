// The canvas base and the raster canvas on 32-bit pixels. Lines, rectangles,
// fills and copies are drawn pixel by pixel here so that the class library's
// rules hold exactly (right and bottom edges and line end points excluded,
// pen modes on every pixel); curves, text and picture scaling go through QPainter.
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <utility>

#include "Graphics_Qt.h"

// ---- TCanvas ------------------------------------------------------------------------------------

TCanvas::TCanvas() : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
}

TCanvas::~TCanvas() = default;

void TCanvas::MoveTo(int X, int Y) { FPenPos = {X, Y}; }

// Draws at the graphic's own size by way of StretchDraw; null and empty graphics are ignored.
void TCanvas::Draw(int X, int Y, const TGraphic* Graphic)
{
    if (Graphic && !Graphic->Empty())
        StretchDraw(Bounds(X, Y, Graphic->Width(), Graphic->Height()), Graphic);
}

// An explicit setting holds while the brush keeps the style and colour it had at that moment;
// afterwards the brush decides again. For example, SetBkMode(TRANSPARENT) under a solid brush
// lapses to OPAQUE when the brush gets another colour.
int TCanvas::BkMode() const
{
    if (FBkSet && FBkBrushStyle == FBrush->Style() && FBkBrushColor == FBrush->Color())
        return FBkMode;
    return FBrush->Style() == bsSolid ? OPAQUE : TRANSPARENT;
}

TColor TCanvas::BkColor() const
{
    if (FBkSet && FBkBrushStyle == FBrush->Style() && FBkBrushColor == FBrush->Color())
        return FBkColor;
    return FBrush->Color();
}

// The colour in force is fixed together with the new mode, since both share one validity test.
// Returns the mode that was in force, whether set or derived.
int TCanvas::SetBkMode(int Mode)
{
    int old = BkMode();
    FixBackground(Mode, BkColor());
    return old;
}

TColor TCanvas::SetBkColor(TColor Color)
{
    TColor old = BkColor();
    FixBackground(BkMode(), Color);
    return old;
}

// The brush style and colour are stored as a snapshot; BkMode and BkColor compare against it to
// notice a later brush change.
void TCanvas::FixBackground(int Mode, TColor Color)
{
    FBkMode = Mode;
    FBkColor = Color;
    FBkSet = true;
    FBkBrushStyle = FBrush->Style();
    FBkBrushColor = FBrush->Color();
}

int SetBkMode(TCanvas* Canvas, int Mode) { return Canvas->SetBkMode(Mode); }
TColor SetBkColor(TCanvas* Canvas, TColor Color) { return Canvas->SetBkColor(Color); }

void TCanvas::Changing()
{
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
}

// ---- Raster helpers ---------------------------------------------------------------------------------

struct TBitmapCanvas::TImpl {
    // Filled by the constructor that takes a size. For a canvas on someone else's image it stays
    // empty, and Target then points to data that must outlive the canvas.
    std::unique_ptr<TImageData> Own;
    TImageData* Target = nullptr;
    // In device coordinates, already mirrored for right-to-left layout.
    QRegion Clip;
    // Kept apart from Clip because an empty region with this flag set hides everything, while no
    // region hides nothing.
    bool HasClip = false;
    int StylePos = 0;   // position in the pen's dash pattern, kept along a path

    QImage& Img() const { return Target->Image; }
    bool Inside(int X, int Y) const
    {
        const QImage& i = Target->Image;
        return X >= 0 && Y >= 0 && X < i.width() && Y < i.height() && (!HasClip || Clip.contains(QPoint(X, Y)));
    }
};

namespace {

constexpr QRgb RgbMask = 0x00FFFFFF;

// The pen mode applied to one pixel (RGB only; the result is opaque).
QRgb Mix(TPenMode Mode, QRgb P, QRgb D)
{
    QRgb r;
    switch (Mode) {
    case pmBlack: r = 0; break;
    case pmWhite: r = RgbMask; break;
    case pmNop: r = D; break;
    case pmNot: r = ~D; break;
    case pmCopy: r = P; break;
    case pmNotCopy: r = ~P; break;
    case pmMergePenNot: r = P | ~D; break;
    case pmMaskPenNot: r = P & ~D; break;
    case pmMergeNotPen: r = ~P | D; break;
    case pmMaskNotPen: r = ~P & D; break;
    case pmMerge: r = P | D; break;
    case pmNotMerge: r = ~(P | D); break;
    case pmMask: r = P & D; break;
    case pmNotMask: r = ~(P & D); break;
    case pmXor: r = P ^ D; break;
    case pmNotXor: r = ~(P ^ D); break;
    default: r = P; break;
    }
    // The inverting modes also flip the alpha byte, so it is dropped and set to opaque for all
    // modes.
    return (r & RgbMask) | 0xFF000000u;
}

// Tests bounds and clip for each pixel, so line code may pass coordinates outside the image.
void Plot(TBitmapCanvas::TImpl& I, int X, int Y, QRgb Color, TPenMode Mode)
{
    if (!I.Inside(X, Y))
        return;
    QRgb* line = reinterpret_cast<QRgb*>(I.Img().scanLine(Y));
    line[X] = Mix(Mode, Color, line[X]);
}

// Whether the brush paints device pixel (X, Y): solid everywhere, hatches on their lines.
bool BrushCovers(TBrushStyle Style, int X, int Y)
{
    // Hatches repeat every 8 pixels from the device origin, not from the shape, so neighbouring
    // fills join up. At (19, 11) both remainders are 3, which lies on the bsFDiagonal line.
    int x = X & 7, y = Y & 7;
    switch (Style) {
    case bsSolid: return true;
    case bsClear: return false;
    case bsHorizontal: return y == 0;
    case bsVertical: return x == 0;
    case bsFDiagonal: return x == y;
    case bsBDiagonal: return x == 7 - y;
    case bsCross: return x == 0 || y == 0;
    case bsDiagCross: return x == y || x == 7 - y;
    }
    return false;
}

// The rectangles of R (device coordinates) that the clip region lets through.
template <class F>
void ForClipped(const TBitmapCanvas::TImpl& I, QRect R, F Fn)
{
    // Cutting to the image first lets the callbacks write scan lines without bounds tests. The
    // rectangles of a QRegion do not overlap, so a pixel is visited once, which matters for modes
    // such as pmXor.
    R = R.intersected(I.Img().rect());
    if (R.isEmpty())
        return;
    if (!I.HasClip) {
        Fn(R);
        return;
    }
    for (const QRect& c : I.Clip.intersected(R))
        Fn(c);
}

void FillDevice(TBitmapCanvas::TImpl& I, const QRect& R, const TBrush& Brush, TPenMode Mode)
{
    if (Brush.Style() == bsClear)
        return;
    const QRgb c = ToQRgb(Brush.Color());
    ForClipped(I, R, [&](const QRect& r) {
        // bottom() and right() of a QRect are inclusive, hence the <= in both loops.
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(I.Img().scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x)
                if (BrushCovers(Brush.Style(), x, y))
                    line[x] = Mix(Mode, c, line[x]);
        }
    });
}

// Passing width and height keeps the right and bottom edges excluded: Left 10 and Right 20 cover
// pixels 10 to 19.
QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

TRect Normalized(TRect R)
{
    if (R.Left > R.Right)
        std::swap(R.Left, R.Right);
    if (R.Top > R.Bottom)
        std::swap(R.Top, R.Bottom);
    return R;
}

// Dash patterns of the cosmetic pen styles: on, off, on, off ... pixels.
std::vector<int> DashPattern(TPenStyle Style)
{
    switch (Style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// Pos may run past one period. For psDashDot the period is 24, so position 40 becomes 16; taking
// off 9 and 6 leaves 1, inside the third entry, which is on. An empty pattern is solid and must
// return before the modulo.
bool PatternOn(const std::vector<int>& Pattern, int Pos)
{
    if (Pattern.empty())
        return true;
    int total = 0;
    for (int n : Pattern)
        total += n;
    Pos %= total;
    for (size_t i = 0; i < Pattern.size(); ++i) {
        if (Pos < Pattern[i])
            return i % 2 == 0;
        Pos -= Pattern[i];
    }
    return true;
}

// pmBlack and pmWhite fall to the default, where PenColorFor supplies the fixed colour for the
// pen.
QPainter::CompositionMode CompositionOf(TPenMode Mode)
{
    switch (Mode) {
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

QColor PenColorFor(const TPen& Pen)
{
    if (Pen.Mode() == pmBlack)
        return QColor(Qt::black);
    if (Pen.Mode() == pmWhite)
        return QColor(Qt::white);
    return QColor(ToQRgb(Pen.Color()));
}

}  // namespace

// ---- TBitmapCanvas ---------------------------------------------------------------------------------

TBitmapCanvas::TBitmapCanvas(int Width, int Height, TColor Background) : FImpl(std::make_unique<TImpl>())
{
    FImpl->Own = std::make_unique<TImageData>();
    FImpl->Own->Image = NewImage(Width, Height, Background);
    FImpl->Target = FImpl->Own.get();
}

// The image is borrowed: TBitmap::Canvas passes its own data here and keeps ownership.
TBitmapCanvas::TBitmapCanvas(TImageData* Target) : FImpl(std::make_unique<TImpl>())
{
    FImpl->Target = Target;
}

TBitmapCanvas::~TBitmapCanvas() = default;

TSize TBitmapCanvas::Size() const { return {FImpl->Img().width(), FImpl->Img().height()}; }

// Without a measurer set on this canvas, the common one from FontTextMeasurer is used.
TTextMeasurer& TBitmapCanvas::Measurer() { return FMeasurer ? *FMeasurer : FontTextMeasurer(); }

namespace {

// Logical to device coordinates: mirrored about the width in right-to-left layout.
struct TMap {
    bool RTL;
    int W;
    // A pixel index mirrors with the extra 1: at width 100, pixel 0 becomes 99.
    int X(int V) const { return RTL ? W - 1 - V : V; }
    TRect Rect(TRect R) const
    {
        R = Normalized(R);
        // Edges mirror without the 1 because the right edge is excluded: at width 100, 10 to 20
        // becomes 80 to 90, which is pixels 80 to 89.
        if (RTL)
            R = TRect(W - R.Right, R.Top, W - R.Left, R.Bottom);
        return R;
    }
};

TMap MapOf(const TCanvas& C) { return {(C.Layout() & LAYOUT_RTL) != 0, C.Size().cx}; }

// A line in device coordinates from (X1, Y1) towards (X2, Y2), end excluded.
void DeviceLine(TBitmapCanvas::TImpl& I, int X1, int Y1, int X2, int Y2, const TPen& Pen, const TCanvas& C)
{
    if (Pen.Style() == psClear || Pen.Mode() == pmNop)
        return;
    const QRgb pen = ToQRgb(Pen.Color());
    const std::vector<int> pattern = DashPattern(Pen.Style());
    const bool opaqueGaps = C.BkMode() == OPAQUE;
    const QRgb gap = ToQRgb(C.BkColor());
    // Integer error stepping, with dy kept negative. From (0, 0) to (3, 1) it starts with err = 2
    // and plots (0, 0), (1, 0) and (2, 1), then stops on reaching (3, 1).
    int dx = std::abs(X2 - X1), dy = -std::abs(Y2 - Y1);
    int sx = X1 < X2 ? 1 : -1, sy = Y1 < Y2 ? 1 : -1;
    int err = dx + dy;
    int x = X1, y = Y1;
    // The test comes before plotting, so the end point stays unpainted and a line of no length
    // paints nothing.
    while (x != X2 || y != Y2) {
        if (PatternOn(pattern, I.StylePos))
            Plot(I, x, y, pen, Pen.Mode());
        else if (opaqueGaps)
            Plot(I, x, y, gap, Pen.Mode());
        // Advances for gaps and clipped pixels too, so the dash phase carries on into the next
        // segment and does not depend on clipping.
        ++I.StylePos;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace

// Runs Fn with a painter on the surface, clipped, aliased, in the pen's mode.
template <class F>
static void Paint(TBitmapCanvas& C, bool Mirror, TPenMode Mode, F Fn)
{
    TBitmapCanvas::TImpl& I = C.Impl();
    // A QPainter cannot be opened on a null image, so drawing on an empty surface ends here.
    if (I.Img().isNull())
        return;
    QPainter p(&I.Img());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Set before the mirroring transform, because the painter would otherwise map the region,
    // which is already in device coordinates.
    if (I.HasClip)
        p.setClipRegion(I.Clip);
    p.setCompositionMode(CompositionOf(Mode));
    // The transform mirrors logical coordinates about the width. Callers that pass Mirror must not
    // map their points through TMap as well.
    if (Mirror && (C.Layout() & LAYOUT_RTL))
        p.setTransform(QTransform(-1, 0, 0, 1, C.Size().cx, 0));
    Fn(p);
}

static QPen QtPen(const TPen& Pen)
{
    if (Pen.Style() == psClear || Pen.Mode() == pmNop)
        return QPen(Qt::NoPen);
    QPen p(PenColorFor(Pen));
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
    p.setWidth(Pen.Width() <= 1 ? 0 : Pen.Width());
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    switch (Pen.Style()) {
    case psDash: p.setStyle(Qt::DashLine); break;
    case psDot: p.setStyle(Qt::DotLine); break;
    case psDashDot: p.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: p.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    return p;
}

// Serves the shapes drawn by QPainter; rectangles and flood fills take their hatches from
// BrushCovers.
static QBrush QtBrush(const TBrush& Brush)
{
    QColor c(ToQRgb(Brush.Color()));
    switch (Brush.Style()) {
    case bsSolid: return QBrush(c);
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    }
    return QBrush(Qt::NoBrush);
}

void TBitmapCanvas::FillRect(const TRect& Rect)
{
    Changing();
    // Uses pmCopy, so the pen mode has no effect here, unlike the interior of Rectangle.
    FillDevice(*FImpl, ToQRect(MapOf(*this).Rect(Rect)), *Brush(), pmCopy);
    Changed();
}

void TBitmapCanvas::FrameRect(const TRect& Rect)
{
    if (Brush()->Style() == bsClear)
        return;
    Changing();
    TRect r = MapOf(*this).Rect(Rect);
    if (!IsRectEmpty(r)) {
        const TBrush& b = *Brush();
        FillDevice(*FImpl, QRect(r.Left, r.Top, r.Width(), 1), b, pmCopy);
        // The size tests keep the four strips from overlapping. A rectangle 10 wide and 5 high
        // gets full rows 0 and 4 and side strips in rows 1 to 3; with height 1 the top row is the
        // whole frame.
        if (r.Height() > 1)
            FillDevice(*FImpl, QRect(r.Left, r.Bottom - 1, r.Width(), 1), b, pmCopy);
        if (r.Height() > 2) {
            FillDevice(*FImpl, QRect(r.Left, r.Top + 1, 1, r.Height() - 2), b, pmCopy);
            if (r.Width() > 1)
                FillDevice(*FImpl, QRect(r.Right - 1, r.Top + 1, 1, r.Height() - 2), b, pmCopy);
        }
    }
    Changed();
}

void TBitmapCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    Changing();
    const TPen& pen = *Pen();
    TRect logical = Normalized(TRect(X1, Y1, X2, Y2));
    if (pen.Style() == psClear) {
        // Without a pen the window system fills one pixel less to the right and below.
        --logical.Right;
        --logical.Bottom;
    }
    // Mapped after the shrinking above, so in right-to-left layout the dropped column is the one
    // at the device's left.
    TRect r = MapOf(*this).Rect(logical);
    const bool outline = pen.Style() != psClear && pen.Mode() != pmNop;
    const int w = outline ? std::max(1, pen.Width()) : 0;
    // Interior in the brush, combined by the pen mode as the window system does.
    TRect inner = r;
    // The interior leaves out the outline, so with a mode such as pmXor no pixel is combined
    // twice.
    InflateRect(inner, -w, -w);
    if (!IsRectEmpty(inner))
        FillDevice(*FImpl, ToQRect(inner), *Brush(), pen.Mode());
    if (outline && !IsRectEmpty(r)) {
        FImpl->StylePos = 0;
        // Four lines in a circuit, each without its end point, so a corner is plotted once: 4 by 3
        // gives 3 + 2 + 3 + 2 = 10 pixels. One-pixel-wide or one-pixel-high rectangles would have
        // lines of no length and take the other branch.
        if (w == 1 && r.Width() > 1 && r.Height() > 1) {
            DeviceLine(*FImpl, r.Left, r.Top, r.Right - 1, r.Top, pen, *this);
            DeviceLine(*FImpl, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1, pen, *this);
            DeviceLine(*FImpl, r.Right - 1, r.Bottom - 1, r.Left, r.Bottom - 1, pen, *this);
            DeviceLine(*FImpl, r.Left, r.Bottom - 1, r.Left, r.Top, pen, *this);
        } else {
            // A frame w pixels thick inside the rectangle.
            TBrush penBrush;
            penBrush.SetColor(pen.Mode() == pmBlack ? clBlack : pen.Mode() == pmWhite ? clWhite : pen.Color());
            QRegion ring(ToQRect(r));
            // When the pen is thicker than the rectangle allows, inner is empty and the outline
            // fills everything.
            if (!IsRectEmpty(inner))
                ring -= QRegion(ToQRect(inner));
            for (const QRect& q : ring)
                FillDevice(*FImpl, q, penBrush, pen.Mode());
        }
    }
    Changed();
}

void TBitmapCanvas::MoveTo(int X, int Y)
{
    // A new path starts at the beginning of the dash pattern; LineTo leaves the position alone so
    // that joined segments continue it.
    FImpl->StylePos = 0;
    TCanvas::MoveTo(X, Y);
}

void TBitmapCanvas::LineTo(int X, int Y)
{
    Changing();
    TMap m = MapOf(*this);
    TPoint from = PenPos();
    // Thin lines are mapped here and plotted exactly. Wide ones pass logical points, because Paint
    // mirrors them.
    if (Pen()->Width() <= 1) {
        DeviceLine(*FImpl, m.X(from.X), from.Y, m.X(X), Y, *Pen(), *this);
    } else {
        Paint(*this, true, Pen()->Mode(), [&](QPainter& p) {
            p.setPen(QtPen(*Pen()));
            p.drawLine(from.X, from.Y, X, Y);
        });
    }
    // Stays in logical coordinates. The end pixel was left out of a thin line, and the next LineTo
    // begins with it.
    SetPenPos({X, Y});
    Changed();
}

void TBitmapCanvas::Polyline(const std::vector<TPoint>& Points)
{
    if (Points.size() < 2)
        return;
    TPoint saved = PenPos();
    TCanvas::MoveTo(Points[0].X, Points[0].Y);
    FImpl->StylePos = 0;
    // LineTo raises the change notifications, once per segment, and moves the pen position, which
    // is why it was saved.
    for (size_t i = 1; i < Points.size(); ++i)
        LineTo(Points[i].X, Points[i].Y);
    SetPenPos(saved);  // Polyline neither uses nor moves the pen position
}

void TBitmapCanvas::Polygon(const std::vector<TPoint>& Points)
{
    if (Points.size() < 2)
        return;
    Changing();
    QPolygon poly;
    for (const TPoint& pt : Points)
        poly << QPoint(pt.X, pt.Y);
    Paint(*this, true, Pen()->Mode(), [&](QPainter& p) {
        p.setPen(QtPen(*Pen()));
        p.setBrush(QtBrush(*Brush()));
        // With the odd-even rule, areas that the outline encloses twice stay unfilled. Qt closes
        // the figure from the last point to the first.
        p.drawPolygon(poly, Qt::OddEvenFill);
    });
    Changed();
}

void TBitmapCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    Changing();
    TRect r = Normalized(TRect(X1, Y1, X2, Y2));
    Paint(*this, true, Pen()->Mode(), [&](QPainter& p) {
        p.setPen(QtPen(*Pen()));
        p.setBrush(QtBrush(*Brush()));
        // Qt's outline reaches one pixel beyond the given width and height, so both are reduced by
        // 1 to keep the right and bottom edges excluded.
        p.drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    });
    Changed();
}

namespace {

// Angle in sixteenths of a degree of the radial through (X, Y), counter-clockwise from 3 o'clock.
int RadialAngle(const TRect& R, int X, int Y)
{
    double cx = (R.Left + R.Right) / 2.0, cy = (R.Top + R.Bottom) / 2.0;
    // Y grows downwards on the surface, so it is negated to count counter-clockwise. In the
    // rectangle (0, 0, 100, 100) the point (50, 0) gives 90 degrees, returned as 1440.
    double a = std::atan2(-(Y - cy), X - cx) * 180.0 / M_PI;
    if (a < 0)
        a += 360;
    return static_cast<int>(std::lround(a * 16));
}

// Start and counter-clockwise span of an arc from radial 3 to radial 4.
std::pair<int, int> ArcAngles(const TRect& R, int X3, int Y3, int X4, int Y4)
{
    int a = RadialAngle(R, X3, Y3), b = RadialAngle(R, X4, Y4);
    int span = b - a;
    // Keeps the span counter-clockwise and positive: from 4320 to 1440 the difference -2880
    // becomes 2880, half a turn. Equal radials give the full ellipse.
    if (span <= 0)
        span += 360 * 16;
    return {a, span};
}

}  // namespace

void TBitmapCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Changing();
    TRect r = Normalized(TRect(X1, Y1, X2, Y2));
    // Plain variables: clang 14 refuses structured bindings captured by a lambda.
    const std::pair<int, int> angles = ArcAngles(r, X3, Y3, X4, Y4);
    const int start = angles.first, span = angles.second;
    Paint(*this, true, Pen()->Mode(), [&](QPainter& p) {
        p.setPen(QtPen(*Pen()));
        p.setBrush(QtBrush(*Brush()));
        p.drawPie(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), start, span);
    });
    Changed();
}

void TBitmapCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4)
{
    Changing();
    TRect r = Normalized(TRect(X1, Y1, X2, Y2));
    // Plain variables: clang 14 refuses structured bindings captured by a lambda.
    const std::pair<int, int> angles = ArcAngles(r, X3, Y3, X4, Y4);
    const int start = angles.first, span = angles.second;
    Paint(*this, true, Pen()->Mode(), [&](QPainter& p) {
        p.setPen(QtPen(*Pen()));
        p.drawArc(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), start, span);
    });
    Changed();
}

// Fills by horizontal runs: a seed is widened to a full run, painted, and each matching run in the
// rows above and below adds one seed. The explicit stack avoids deep recursion on large areas.
void TBitmapCanvas::FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle)
{
    TImpl& I = *FImpl;
    QImage& img = I.Img();
    const int x0 = MapOf(*this).X(X);
    if (!I.Inside(x0, Y) || Brush()->Style() == bsClear)
        return;
    Changing();
    const int w = img.width(), h = img.height();
    const QRgb target = ToQRgb(Color) & RgbMask;
    const QRgb fill = ToQRgb(Brush()->Color());
    const TBrushStyle style = Brush()->Style();
    // Painted pixels may still match, for example between hatch lines or when the fill colour
    // equals Color, so visited ones are marked to make the loop end.
    std::vector<std::uint8_t> done(static_cast<size_t>(w) * h, 0);
    auto pixel = [&](int x, int y) { return reinterpret_cast<QRgb*>(img.scanLine(y))[x]; };
    auto matches = [&](int x, int y) {
        if (done[static_cast<size_t>(y) * w + x] || !I.Inside(x, y))
            return false;
        bool same = (pixel(x, y) & RgbMask) == target;
        // fsSurface spreads over pixels of the given colour; otherwise the fill spreads until it
        // meets that colour as a border.
        return FillStyle == fsSurface ? same : !same;
    };
    std::vector<std::pair<int, int>> stack{{x0, Y}};
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        // A seed may have been covered by another run since it was pushed.
        if (!matches(sx, sy))
            continue;
        int l = sx, r = sx;
        while (l > 0 && matches(l - 1, sy))
            --l;
        while (r + 1 < w && matches(r + 1, sy))
            ++r;
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(sy));
        for (int x = l; x <= r; ++x) {
            done[static_cast<size_t>(sy) * w + x] = 1;
            if (BrushCovers(style, x, sy))
                line[x] = fill;
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            for (int x = l; x <= r; ++x)
                if (matches(x, ny)) {
                    stack.push_back({x, ny});
                    // Skips the rest of this run, so it yields one seed. If columns 2 to 4 and 7
                    // to 8 match, 2 and 7 are pushed.
                    while (x + 1 <= r && matches(x + 1, ny))
                        ++x;
                }
        }
    }
    Changed();
}

void TBitmapCanvas::DrawFocusRect(const TRect& Rect)
{
    TRect r = MapOf(*this).Rect(Rect);
    if (IsRectEmpty(r))
        return;
    Changing();
    // Every other pixel of the frame, by device position, inverted.
    auto dot = [&](int x, int y) {
        // Inverting by position parity means that drawing the same rectangle again restores the
        // colours.
        if (((x + y) & 1) == 0)
            Plot(*FImpl, x, y, RgbMask, pmXor);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        // On a frame one pixel high the top and bottom rows coincide, and a second inversion would
        // undo the first. The test for the right column does the same for width.
        if (r.Bottom - 1 > r.Top)
            dot(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        if (r.Right - 1 > r.Left)
            dot(r.Right - 1, y);
    }
    Changed();
}

// Reads ignore the clip region, unlike SetPixels, whose write goes through Plot. Outside the
// surface the result is -1.
TColor TBitmapCanvas::Pixels(int X, int Y) const
{
    const QImage& img = FImpl->Img();
    int x = MapOf(*this).X(X);
    if (x < 0 || Y < 0 || x >= img.width() || Y >= img.height())
        return -1;
    return FromQRgb(reinterpret_cast<const QRgb*>(img.constScanLine(Y))[x]);
}

void TBitmapCanvas::SetPixels(int X, int Y, TColor Color)
{
    Changing();
    Plot(*FImpl, MapOf(*this).X(X), Y, ToQRgb(Color), pmCopy);
    Changed();
}

// Glyphs of Text with the top-left of the text cell at logical (X, Y), kept
// readable in right-to-left layout; clipped to Clip when given.
static void PaintGlyphs(TBitmapCanvas& C, int X, int Y, const std::string& Text, const TRect* Clip)
{
    if (Text.empty())
        return;
    const TFont& font = *C.Font();
    TMap m = MapOf(C);
    int width = C.Measurer().TextWidth(font, Text);
    // The cell is mirrored but the letters are not: at surface width 200, X = 10 and text width
    // 50, drawing starts at 140 and ends at 190.
    int x = m.RTL ? m.W - X - width : X;
    QFont qf = ToQFont(font);
    Paint(C, false, pmCopy, [&](QPainter& p) {
        if (Clip) {
            QRegion r(ToQRect(m.Rect(*Clip)));
            // setClipRegion replaces what Paint has set, so the canvas clip has to be intersected
            // again here.
            p.setClipRegion(C.Impl().HasClip ? C.Impl().Clip.intersected(r) : r);
        }
        p.setFont(qf);
        p.setPen(QColor(ToQRgb(font.Color())));
        QFontMetrics fm(qf);
        if (font.Orientation() != 0) {
            p.translate(x, Y);
            // Orientation is in tenths of a degree counter-clockwise, while Qt turns clockwise:
            // 450 becomes -45.
            p.rotate(-font.Orientation() / 10.0);
            // drawText expects the baseline, so the ascent is added to start from the top of the
            // cell.
            p.drawText(QPoint(0, fm.ascent()), ToQString(Text));
        } else {
            p.drawText(QPoint(x, Y + fm.ascent()), ToQString(Text));
        }
    });
}

void TBitmapCanvas::TextOut(int X, int Y, const std::string& Text)
{
    Changing();
    TSize ext = TextExtent(Text);
    // Only unrotated text gets a background, since the filled cell is an upright rectangle.
    if (BkMode() == OPAQUE && Font()->Orientation() == 0) {
        TBrush bk;
        bk.SetColor(BkColor());
        FillDevice(*FImpl, ToQRect(MapOf(*this).Rect(Bounds(X, Y, ext.cx, ext.cy))), bk, pmCopy);
    }
    PaintGlyphs(*this, X, Y, Text, nullptr);
    // Moves the pen to the end of the text so that output can continue there. The base method is
    // called directly, which leaves the dash position untouched.
    TCanvas::MoveTo(X + ext.cx, Y);
    Changed();
}

void TBitmapCanvas::TextRect(const TRect& Rect, int X, int Y, const std::string& Text)
{
    Changing();
    // Fills the whole rectangle with the brush, not just the text cell with BkColor as TextOut
    // does. The pen position is not moved.
    if (Brush()->Style() == bsSolid)
        FillDevice(*FImpl, ToQRect(MapOf(*this).Rect(Rect)), *Brush(), pmCopy);
    PaintGlyphs(*this, X, Y, Text, &Rect);
    Changed();
}

void TBitmapCanvas::DrawTextLine(int X, int Y, const std::string& Text, const TRect& Clip, unsigned Format)
{
    // Raises no change notifications itself.
    PaintGlyphs(*this, X, Y, Text, (Format & DT_NOCLIP) ? nullptr : &Clip);
}

void TBitmapCanvas::StretchDraw(const TRect& Rect, const TGraphic* Graphic)
{
    if (!Graphic || Graphic->Empty())
        return;
    Changing();
    // The graphic calls back into DrawImage with its pixels. DrawImage does not notify, so the
    // pair of calls here covers it.
    Graphic->Draw(this, Rect);
    Changed();
}

void TBitmapCanvas::DrawImage(const TImageData& Image, const TRect& Dest, const TRect& Source, bool Transparent,
                              TColor TransparentColor)
{
    if (Image.Image.isNull() || IsRectEmpty(Dest) || IsRectEmpty(Source))
        return;
    // A copy, so that clearing the transparent colour below does not alter the graphic.
    QImage src = Image.Image.copy(ToQRect(Source));
    if (Transparent && TransparentColor != clNone) {
        const QRgb key = ToQRgb(TransparentColor) & RgbMask;
        src = src.convertToFormat(ImageFormat);
        for (int y = 0; y < src.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(src.scanLine(y));
            for (int x = 0; x < src.width(); ++x)
                if ((line[x] & RgbMask) == key)
                    line[x] = 0;
        }
    }
    QRect dest = ToQRect(MapOf(*this).Rect(Dest));
    // The destination is already mirrored and Paint is told not to mirror, so pictures move to the
    // other side but keep their orientation.
    Paint(*this, false, pmCopy, [&](QPainter& p) { p.drawImage(dest, src); });
}

namespace {

QRgb Rop3(TCopyMode Mode, QRgb S, QRgb D, QRgb P)
{
    QRgb r;
    switch (Mode) {
    case cmBlackness: r = 0; break;
    case cmWhiteness: r = RgbMask; break;
    case cmDstInvert: r = ~D; break;
    case cmNotSrcCopy: r = ~S; break;
    case cmNotSrcErase: r = ~(S | D); break;
    case cmSrcAnd: r = S & D; break;
    case cmSrcErase: r = S & ~D; break;
    case cmSrcInvert: r = S ^ D; break;
    case cmSrcPaint: r = S | D; break;
    case cmMergeCopy: r = S & P; break;
    case cmMergePaint: r = ~S | D; break;
    case cmPatCopy: r = P; break;
    case cmPatInvert: r = P ^ D; break;
    case cmPatPaint: r = P | ~S | D; break;
    default: r = S; break;
    }
    // As in Mix, the inverted alpha bits are discarded and the result is opaque.
    return (r & RgbMask) | 0xFF000000u;
}

// Copies Src's SrcRect (device) into Dest (device), nearest pixel when stretched.
void BlitDevice(TBitmapCanvas::TImpl& I, const QRect& Dest, const QImage& Src, const QRect& SrcRect, TCopyMode Mode,
                QRgb Pattern)
{
    if (Dest.isEmpty() || SrcRect.isEmpty())
        return;
    ForClipped(I, Dest, [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // Measured from Dest, not from the clipped part, so clipping does not shift the
            // picture. In 64 bits the product cannot overflow. Stretching 4 source pixels over 10,
            // offset 5 reads pixel 5 * 4 / 10 = 2.
            long long sy = SrcRect.top() + static_cast<long long>(y - Dest.top()) * SrcRect.height() / Dest.height();
            QRgb* line = reinterpret_cast<QRgb*>(I.Img().scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                long long sx = SrcRect.left() + static_cast<long long>(x - Dest.left()) * SrcRect.width() / Dest.width();
                // Positions outside the source image count as white.
                QRgb s = 0xFFFFFFFFu;
                if (sx >= 0 && sy >= 0 && sx < Src.width() && sy < Src.height())
                    s = reinterpret_cast<const QRgb*>(Src.constScanLine(static_cast<int>(sy)))[sx];
                line[x] = Rop3(Mode, s, line[x], Pattern);
            }
        }
    });
}

}  // namespace

void TBitmapCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect)
{
    auto* src = dynamic_cast<TBitmapCanvas*>(Source);
    // Sources of another canvas type, and null, are ignored without a notification.
    if (!src)
        return;
    Changing();
    // A copy first: source and destination may overlap.
    TRect s = MapOf(*src).Rect(SourceRect);
    QImage part = src->FImpl->Img().copy(ToQRect(s));
    BlitDevice(*FImpl, ToQRect(MapOf(*this).Rect(Dest)), part, QRect(0, 0, s.Width(), s.Height()), CopyMode(),
               ToQRgb(Brush()->Color()));
    Changed();
}

void TBitmapCanvas::BrushCopy(const TRect& Dest, const TBitmap* Bitmap, const TRect& Source, TColor Color)
{
    if (!Bitmap || !Bitmap->ImageData())
        return;
    Changing();
    TRect s = Normalized(Source);
    // Works on a copy, so the source bitmap keeps its colours while pixels equal to Color, alpha
    // aside, take the brush colour.
    QImage part = Bitmap->ImageData()->Image.copy(ToQRect(s)).convertToFormat(ImageFormat);
    const QRgb key = ToQRgb(Color) & RgbMask, brush = ToQRgb(Brush()->Color());
    for (int y = 0; y < part.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] & RgbMask) == key)
                line[x] = brush;
    }
    BlitDevice(*FImpl, ToQRect(MapOf(*this).Rect(Dest)), part, part.rect(), cmSrcCopy, 0);
    Changed();
}

TRect TBitmapCanvas::ClipRect() const
{
    QRect b = FImpl->HasClip ? FImpl->Clip.boundingRect() : FImpl->Img().rect();
    // Built from left plus width because right() of a QRect is the last pixel inside, while TRect
    // excludes its right edge.
    TRect r(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
    return MapOf(*this).Rect(r);  // mirroring is its own inverse
}

// Replaces any earlier region. It may reach beyond the image, since drawing is cut to the image
// separately.
void TBitmapCanvas::SelectClipRect(const TRect& Rect)
{
    FImpl->Clip = QRegion(ToQRect(MapOf(*this).Rect(Rect)));
    FImpl->HasClip = true;
}

void TBitmapCanvas::UnionClipRect(const TRect& Rect)
{
    if (!FImpl->HasClip)
        return;  // no region: everything is already visible
    FImpl->Clip = FImpl->Clip.united(ToQRect(MapOf(*this).Rect(Rect)));
}

void TBitmapCanvas::IntersectClipRect(const TRect& Rect)
{
    QRegion r(ToQRect(MapOf(*this).Rect(Rect)));
    // Without a region the whole image is the starting area. A rectangle with no overlap leaves an
    // empty region, and nothing is drawn until the clip is changed.
    FImpl->Clip = FImpl->HasClip ? FImpl->Clip.intersected(r) : r.intersected(FImpl->Img().rect());
    FImpl->HasClip = true;
}

void TBitmapCanvas::ExcludeClipRect(const TRect& Rect)
{
    // Subtraction needs something to subtract from, so an unclipped canvas starts from the whole
    // image.
    QRegion base = FImpl->HasClip ? FImpl->Clip : QRegion(FImpl->Img().rect());
    FImpl->Clip = base.subtracted(ToQRect(MapOf(*this).Rect(Rect)));
    FImpl->HasClip = true;
}

void TBitmapCanvas::ResetClip()
{
    FImpl->Clip = QRegion();
    // Clearing the flag is what makes everything visible again; an empty region alone would hide
    // all drawing.
    FImpl->HasClip = false;
}

void TBitmapCanvas::SaveToPngFile(const std::string& FileName) const
{
    // save reports failure by its return value, which is turned into an exception here; an empty
    // surface fails this way too.
    if (!FImpl->Img().save(QString::fromStdString(FileName), "PNG"))
        throw EFCreateError(Format("Cannot create file \"%s\"", {FileName}));
}
