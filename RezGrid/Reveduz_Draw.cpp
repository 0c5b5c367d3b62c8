// Drawing routines of the Reveduz unit.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Controls.h"
#include "Graphics.h"
#include "Reveduz.h"
#include "Reveduz_Internal.h"
#include "UxTheme.h"

namespace {

// Paints the parts of a cell on a canvas the caller supplies: gradients, bitmaps, buttons,
// progress bars, pies, gauges and error underlines. The routines keep no data between calls; what
// passes from one to the next is the canvas state, so each sets the pen, brush or font it needs
// and many leave them changed. DrawBitmapTransp puts the brush back, and DrawErrorLines the pen
// and font. DrawVistaGradient and GaugeBar both build on DrawGradient, which paints bands of solid
// colour. The colour clNone mostly means "not given" and turns off a second colour, a fill or a
// border.
struct Rgb {
    int R, G, B;
};

// ColorToRGB comes first because a system colour holds an index, not channels, and splitting it
// directly would give a meaningless colour.
Rgb RgbOf(TColor Color)
{
    const TColor c = ColorToRGB(Color);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// Rectangle and Polygon outline with the pen and fill with the brush. Giving both the same colour
// makes the shape one solid area, without an edge in a colour left by earlier drawing. The pen
// width is not touched.
void SetPenAndBrush(TCanvas* Canvas, TColor Color)
{
    Canvas->Pen()->SetColor(Color);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->Brush()->SetStyle(bsSolid);
}

// Margins wider than half the rectangle turn it inside out: a width of 3 shrunk by 2 on each side
// becomes -1. Callers therefore test the result, or its length, before drawing in it.
TRect Shrunk(const TRect& R, int DX, int DY) { return {R.Left + DX, R.Top + DY, R.Right - DX, R.Bottom - DY}; }

// Text centred on one line in R without a background.
void CentredText(TCanvas* Canvas, const std::string& Text, const TRect& R)
{
    TRect r = R;
    // The brush stays clear on return, so whoever fills next must set a solid style again.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->DrawText(Text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal)
{
    if (ToColor == clNone) {
        SetPenAndBrush(Canvas, FromColor);
        Canvas->Rectangle(R);
        return;
    }
    // At least one step, as the increments and the band size below are divided by it.
    Steps = std::max(Steps, 1);
    const Rgb from = RgbOf(FromColor), to = RgbOf(ToColor);
    // Dividing by Steps, not Steps - 1, means the last band stops one increment short of ToColor:
    // from 0 to 255 in 128 steps it gets 253.
    const double incR = double(to.R - from.R) / Steps;
    const double incG = double(to.G - from.G) / Steps;
    const double incB = double(to.B - from.B) / Steps;
    const double band = double(Horizontal ? R.Width() : R.Height()) / Steps;
    // One pixel more than the rounded size, so that rounding never leaves a gap between two bands.
    // The next band paints over the surplus; that of the last band may reach past R.
    const int length = Round(band) + 1;
    for (int i = 0; i < Steps; ++i) {
        // Worked out from i each time, not added up, so that rounding errors do not grow along the
        // gradient.
        const int start = Round(i * band);
        // A band that the next one covers whole (more bands than pixels) leaves no trace.
        if (i + 1 < Steps && Round((i + 1) * band) == start)
            continue;
        SetPenAndBrush(Canvas, RGB(from.R + Round(i * incR), from.G + Round(i * incG), from.B + Round(i * incB)));
        if (Horizontal)
            Canvas->Rectangle(R.Left + start, R.Top, R.Left + start + length, R.Bottom);
        else
            Canvas->Rectangle(R.Left, R.Top + start, R.Right, R.Top + start + length);
    }
}

// Paints the fill first and the border over it. Direction true runs the colours from top to
// bottom, the opposite sense of DrawGradient's Horizontal, hence the negation in the calls. With a
// mirror colour the area is split into two halves with a gradient each; otherwise one gradient or
// a plain fill covers it.
void DrawVistaGradient(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor MirrorColor,
                       TColor MirrorColorTo, bool Direction, TColor BorderColor, bool SideLinesOnly, bool Fill)
{
    if (Fill && Color != clNone) {
        if (MirrorColor != clNone) {
            // The halves share their dividing coordinate, so they neither overlap nor leave a gap.
            // An odd size gives the extra pixel to the second: a height of 25 splits into 12 and
            // 13.
            TRect first = R, second = R;
            if (Direction)
                first.Bottom = second.Top = R.Top + R.Height() / 2;
            else
                first.Right = second.Left = R.Left + R.Width() / 2;
            DrawGradient(Canvas, Color, ColorTo, 128, first, !Direction);
            DrawGradient(Canvas, MirrorColor, MirrorColorTo, 128, second, !Direction);
        } else if (ColorTo != clNone) {
            DrawGradient(Canvas, Color, ColorTo, 128, R, !Direction);
        } else {
            SetPenAndBrush(Canvas, Color);
            Canvas->Rectangle(R.Left, R.Top, R.Right, R.Bottom + 1);
        }
    }
    if (BorderColor == clNone)
        return;
    if (SideLinesOnly) {
        Canvas->Pen()->SetColor(BorderColor);
        Canvas->Pen()->SetStyle(psSolid);
        Canvas->MoveTo(R.Left, R.Top);
        Canvas->LineTo(R.Left, R.Bottom);
        // The right side of a rectangle is exclusive, so its last column is Right - 1.
        Canvas->MoveTo(R.Right - 1, R.Top);
        Canvas->LineTo(R.Right - 1, R.Bottom);
    } else {
        // FrameRect draws with the brush, not the pen, so the border colour goes there.
        Canvas->Brush()->SetColor(BorderColor);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->FrameRect(R);
    }
}

// Gives the colour at Pos on a scale from Start to End. A Pos outside the scale is extrapolated,
// and only the clamp to 0..255 bounds it: a channel going from 100 to 200 over 0..10 is 250 at Pos
// 15. Equal ends return FromColor, which also avoids a division by zero.
TColor GradientAt(TColor FromColor, TColor ToColor, int Start, int End, int Pos)
{
    if (ToColor == clNone || End == Start)
        return FromColor;
    const Rgb from = RgbOf(FromColor), to = RgbOf(ToColor);
    // Multiplied before dividing, so that the middle of black to white is 127.5 exactly.
    const long double span = static_cast<long double>(End) - Start;
    auto channel = [&](int F, int T) {
        return std::clamp(F + Round((T - F) * static_cast<long double>(Pos) / span), 0, 255);
    };
    return RGB(channel(from.R, to.R), channel(from.G, to.G), channel(from.B, to.B));
}

TColor DarkenColor(TColor Color)
{
    const Rgb c = RgbOf(Color);
    return RGB(c.R / 2, c.G / 2, c.B / 2);
}

// The top left pixel names the transparent colour. BrushCopy replaces the pixels of that colour
// with the brush colour, so BackColor shows there, not what was on the canvas before. The image is
// stretched to R.
void DrawBitmapTransp(TCanvas* Canvas, const TBitmap* Bitmap, TColor BackColor, const TRect& R)
{
    if (!Bitmap || Bitmap->Empty())
        return;
    TBrush brush;
    // The caller's brush is copied before it is changed, to be put back after drawing.
    brush.Assign(*Canvas->Brush());
    Canvas->Brush()->SetColor(BackColor);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->BrushCopy(R, Bitmap, Rect(0, 0, Bitmap->Width(), Bitmap->Height()), Bitmap->Pixel(0, 0));
    Canvas->SetBrush(&brush);
}

void DrawBitmapResourceTransp(TCanvas* Canvas, TColor BackColor, const TRect& R, const std::string& ResourceName)
{
    TBitmap bitmap;
    bitmap.LoadFromResourceName(0, ResourceName);
    DrawBitmapTransp(Canvas, &bitmap, BackColor, R);
}

namespace {

// Draws Part of theme class ClassName; false when no theme draws it.
bool DrawThemed(TCanvas* Canvas, HWND Handle, const char* ClassName, int Part, int State, const TRect& R)
{
    if (!IsThemeActive())
        return false;
    // A null handle means that the theme has nothing for this class; the false result then sends
    // the caller to its classic drawing.
    HTHEME theme = OpenThemeData(Handle, ClassName);
    if (!theme)
        return false;
    const bool drawn = DrawThemeBackground(theme, Canvas, Part, State, R);
    // Closed whether or not the drawing succeeded, so the handle does not leak when the caller
    // falls back.
    CloseThemeData(theme);
    return drawn;
}

UINT FrameState(UINT Glyph, bool Down, bool Flat)
{
    return Glyph | (Down ? DFCS_PUSHED : 0) | (Flat ? DFCS_FLAT : 0);
}

}  // namespace

// The theme is tried first and the classic frame control is the fallback. Flat reaches only the
// fallback, since the themed part has no such state here.
void DrawComboButton(TCanvas* Canvas, HWND Handle, const TRect& R, bool Down, bool Flat)
{
    if (!DrawThemed(Canvas, Handle, "COMBOBOX", CP_DROPDOWNBUTTON, Down ? CBXS_PRESSED : CBXS_NORMAL, R))
        Canvas->DrawFrameControl(R, DFC_SCROLL, FrameState(DFCS_SCROLLCOMBOBOX, Down, Flat));
}

void DrawSpinButtons(TCanvas* Canvas, HWND Handle, const TRect& R, bool Down, bool Flat)
{
    // Each half is drawn and falls back on its own, and Down presses both. With an odd height the
    // lower button is one pixel taller.
    const int middle = R.Top + R.Height() / 2;
    const TRect up(R.Left, R.Top, R.Right, middle), down(R.Left, middle, R.Right, R.Bottom);
    if (!DrawThemed(Canvas, Handle, "SPIN", SPNP_UP, Down ? UPS_PRESSED : UPS_NORMAL, up))
        Canvas->DrawFrameControl(up, DFC_SCROLL, FrameState(DFCS_SCROLLUP, Down, Flat));
    if (!DrawThemed(Canvas, Handle, "SPIN", SPNP_DOWN, Down ? DNS_PRESSED : DNS_NORMAL, down))
        Canvas->DrawFrameControl(down, DFC_SCROLL, FrameState(DFCS_SCROLLDOWN, Down, Flat));
}

void DrawTriangle(TCanvas* Canvas, int X, int Y, TColor Color)
{
    SetPenAndBrush(Canvas, Color);
    // Points downwards: the base runs from X - 3 to X + 3 at height Y and the tip lies 3 below.
    Canvas->Polygon({Point(X - 3, Y), Point(X + 3, Y), Point(X, Y + 3)});
}

// Zero lies in the middle; positive values grow to the right and negative ones to the left. In a
// cell 104 wide the margins leave 100, so half is 50, and -40 with a Range of 100 gives a length
// of -20: a bar of 20 pixels left of the middle.
void DrawRangeIndicator(TCanvas* Canvas, const TRect& R, int Value, TColor PosColor, TColor NegColor,
                        bool ShowValue, int Range)
{
    const TRect r = Shrunk(R, 2, 2);
    const int half = r.Width() / 2;
    const int middle = r.Left + half;
    // A range of 0 leaves no room for a bar. Counted wide, so that the
    // most negative range has a size too.
    const long long range = std::llabs(static_cast<long long>(Range));
    // The sign of Range does not matter, as its size bounds both sides. A range of 0 forces the
    // value, and the number shown, to 0.
    const int value = static_cast<int>(std::clamp<long long>(Value, -range, range));
    const int length = range == 0 ? 0 : Round(double(value) * half / double(range));
    if (length > 0) {
        SetPenAndBrush(Canvas, PosColor);
        Canvas->FillRect(TRect(middle, r.Top, middle + length, r.Bottom));
    } else if (length < 0) {
        SetPenAndBrush(Canvas, NegColor);
        Canvas->FillRect(TRect(middle + length, r.Top, middle, r.Bottom));
    }
    if (ShowValue)
        CentredText(Canvas, IntToStr(value), r);   // the value as clipped to the range
}

// Turns a position into a whole percentage from 0 to 100: 30 between 10 and 50 is 20 * 100 / 40 =
// 50. A Max below Min works too, as both differences change sign.
int ProgressPercentage(double Position, int Min, int Max)
{
    // A position beyond either end shows that end; an empty range is done
    // once the position reaches it.
    if (Max == Min)
        return Position >= Max ? 100 : 0;
    const double perc = (Position - Min) * 100.0 / (double(Max) - Min);
    // Written as a negation so that a position that is not a number also ends here and never
    // reaches Round.
    if (!(perc > 0))
        return 0;
    if (perc >= 100)
        return 100;
    return Round(perc);
}

void DrawProgressLin(TCanvas* Canvas, const TRect& R, TColor Color, TColor TextColor, TColor ColorTo,
                     TColor TextColorTo, double Position, int Min, int Max, int MarginX, int MarginY,
                     const std::string& Fmt, TColor BorderColor, bool FlipText)
{
    SetPenAndBrush(Canvas, Color);
    Canvas->Font()->SetColor(TextColor);
    const int perc = ProgressPercentage(Position, Min, Max);
    std::string text;
    // The default text is the percentage, but a format gets Position itself. A d or u anywhere in
    // Fmt passes it as an integer, because Format needs an argument of the kind its specifier
    // names.
    if (Fmt.empty())
        text = IntToStr(perc) + "%";
    else if (Fmt.find_first_of("du") != std::string::npos)
        text = Format(Fmt, {Round64(Position)});
    else
        text = Format(Fmt, {Position});

    const TRect r = Shrunk(R, MarginX, MarginY);
    if (IsRectEmpty(r))
        return;
    // Cut down to whole pixels: 33 percent of 50 is 16. The full width is reached only at 100
    // percent, so below that there is a rest to draw.
    const int done = r.Width() * perc / 100;
    const TRect completed(r.Left, r.Top, r.Left + done, r.Bottom);
    const TRect rest(r.Left + done, r.Top, r.Right, r.Bottom);
    if (done > 0)
        Canvas->FillRect(completed);
    // Without a second colour the rest keeps what was already on the canvas.
    if (ColorTo != clNone && done < r.Width()) {
        Canvas->Brush()->SetColor(ColorTo);
        Canvas->FillRect(rest);
    }

    const TSize size = Canvas->TextExtent(text);
    const int x = r.Left + (r.Width() - size.cx) / 2;
    const int offset = (r.Height() - size.cy) / 2;
    const int y = FlipText ? r.Top - offset : r.Top + offset;
    // The same text is drawn twice at the same place, clipped first to the completed part and then
    // to the rest. A letter across the boundary thus changes colour in the middle. The clear brush
    // keeps the fills visible behind it.
    Canvas->Brush()->SetStyle(bsClear);
    if (done > 0)
        Canvas->TextRect(completed, x, y, text);
    if (done < r.Width()) {
        Canvas->Font()->SetColor(TextColorTo == clNone ? TextColor : TextColorTo);
        Canvas->TextRect(rest, x, y, text);
    }

    if (BorderColor != clNone) {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(BorderColor);
        Canvas->FrameRect(r);
    }
    // Leaves the brush solid in Color, the same state as after the early return for an empty area.
    Canvas->Brush()->SetColor(Color);
    Canvas->Brush()->SetStyle(bsSolid);
}

void DrawProgressPie(TCanvas* Canvas, const TRect& R, TColor Color, int Value, bool ShowValue)
{
    // Circle, radii and flood fill must share this colour, since the fill stops only where it
    // meets it.
    constexpr TColor Grey = 8421504;
    if (IsRectEmpty(R))
        return;
    Value = std::clamp(Value, 0, 100);
    Canvas->Pen()->SetColor(Grey);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    // Only the outline: a brush left at the pie colour by an earlier pie
    // would otherwise fill the whole circle before the sector is filled.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Ellipse(R);

    // Measured between pixel centres, as Right and Bottom are exclusive: a width of 21 from 0
    // gives centre 10 and radius 10, reaching pixels 0 to 20.
    const double cx = R.Left + (R.Width() - 1) / 2.0, cy = R.Top + (R.Height() - 1) / 2.0;
    const double rx = (R.Width() - 1) / 2.0, ry = (R.Height() - 1) / 2.0;
    const TPoint centre(int(std::lround(cx)), int(std::lround(cy)));
    // Angle runs clockwise from twelve o'clock, and Scale is 0 at the centre and 1 on the circle.
    // The cosine is subtracted because Y grows downwards. A value of 25 gives a quarter turn and
    // so the rightmost point.
    auto at = [&](double Angle, double Scale) {
        return TPoint(int(std::lround(cx + rx * Scale * std::sin(Angle))),
                      int(std::lround(cy - ry * Scale * std::cos(Angle))));
    };
    const double angle = Value / 100.0 * 2 * std::numbers::pi;
    // At 100 the end falls on noon again, both radii coincide and the fill takes the whole circle.
    const TPoint noon = at(0, 1), end = at(angle, 1);
    Canvas->MoveTo(centre.X, centre.Y);
    Canvas->LineTo(noon.X, noon.Y);
    Canvas->MoveTo(centre.X, centre.Y);
    Canvas->LineTo(end.X, end.Y);

    if (Value > 0) {
        // Seed inside the sector, clear of the radii and the circle.
        Canvas->Brush()->SetColor(Color);
        Canvas->Brush()->SetStyle(bsSolid);
        // Tries points along the line that halves the sector. In a narrow sector a point may land
        // on a grey line, where a border fill would paint nothing; -1 marks a pixel outside the
        // drawable area. If no point serves, the sector stays unfilled.
        for (double scale : {0.6, 0.75, 0.45, 0.85, 0.3}) {
            const TPoint seed = at(angle / 2, scale);
            const TColor here = Canvas->Pixels(seed.X, seed.Y);
            if (here != -1 && here != Grey) {
                Canvas->FloodFill(seed.X, seed.Y, Grey, fsBorder);
                break;
            }
        }
    }
    if (ShowValue)
        CentredText(Canvas, IntToStr(Value) + "%", R);
}

namespace {

struct Level {
    TColor Color, ColorTo;
};

Level LevelOf(const TGaugeSettings& S, int Index)
{
    switch (Index) {
    case 0: return {S.Level0Color, S.Level0ColorTo};
    case 1: return {S.Level1Color, S.Level1ColorTo};
    case 2: return {S.Level2Color, S.Level2ColorTo};
    default: return {S.Level3Color, S.Level3ColorTo};
    }
}

// Draws the stretch [From, To) of the bar's length in the level's colours.
class GaugeBar {
public:
    GaugeBar(TCanvas* Canvas, const TRect& Inner, const TGaugeSettings& S) : C(Canvas), In(Inner), S(S) {}

    int Length() const { return Vertical() ? In.Height() : In.Width(); }

    void Part(int From, int To, const Level& L)
    {
        if (To <= From)
            return;
        // A smooth bar is one piece; otherwise the stretch is cut into blocks.
        if (S.CompletionSmooth) {
            Fill(From, To, L);
            return;
        }
        // Blocks of a step's size, one pixel apart, the last cut at To.
        const int block = std::max(2, Length() / std::max(1, S.Steps));
        // Blocks are counted from the start of the bar, not from From, so stacked parts keep one
        // common grid. With blocks of 10, a part from 34 to 55 fills 34-39, 40-49 and 50-55,
        // leaving pixels 39 and 49 as gaps.
        for (int b = From - From % block; b < To; b += block)
            Fill(std::max(b, From), std::min(b + block - 1, To), L);
    }

private:
    bool Vertical() const { return S.Orientation == goVertical; }

    void Fill(int From, int To, const Level& L)
    {
        // Happens when a part starts on a gap pixel: From 39 with blocks of 10 yields 39 to 39.
        if (To <= From)
            return;
        // A vertical bar grows upwards, so its lengths are measured from the bottom.
        const TRect r = Vertical() ? TRect(In.Left, In.Bottom - To, In.Right, In.Bottom - From)
                                   : TRect(In.Left + From, In.Top, In.Left + To, In.Bottom);
        if (!S.ShowGradient) {
            SetPenAndBrush(C, L.Color);
            C->FillRect(r);
            return;
        }
        // Across the thickness: to the second colour and back.
        TRect a = r, b = r;
        if (Vertical())
            a.Right = b.Left = r.Left + r.Width() / 2;
        else
            a.Bottom = b.Top = r.Top + r.Height() / 2;
        const TRect clip = C->ClipRect();
        // DrawGradient can paint a pixel beyond its area, which would fill the gap between blocks.
        // The old clip region is put back afterwards.
        C->IntersectClipRect(r);
        DrawGradient(C, L.Color, L.ColorTo, 16, a, Vertical());
        DrawGradient(C, L.ColorTo, L.Color, 16, b, Vertical());
        C->SelectClipRect(clip);
    }

    TCanvas* C;
    TRect In;
    // Held by reference, so the settings must outlive the bar.
    const TGaugeSettings& S;
};

}  // namespace

void DrawGauge(TCanvas* Canvas, const TRect& R, int Position, const TGaugeSettings& Settings)
{
    Canvas->Brush()->SetColor(Settings.Color);
    Canvas->Brush()->SetStyle(bsSolid);
    // Without a border the outline takes the background colour, as Rectangle draws one in any
    // case.
    Canvas->Pen()->SetColor(Settings.ShowBorder ? Settings.BorderColor : Settings.Color);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Rectangle(R);

    GaugeBar bar(Canvas, Shrunk(R, 1, 1), Settings);
    const int length = bar.Length();
    // An empty gauge ends here: the box is drawn, but no percentage text, even when ShowPercentage
    // is set.
    if (Position <= 0 || length <= 0)
        return;
    const int perc = std::min(Position, 100);
    const int done = Round(double(length) * perc / 100);
    const int level1 = std::clamp(Settings.Level1Perc, 0, 100), level2 = std::clamp(Settings.Level2Perc, 0, 100);

    if (Settings.Stacked) {
        // Both limits are capped at the filled length, and the second is never below the first, so
        // no part overlaps another. For a length of 200 at 80 percent with levels 50 and 70, done
        // is 160 and the parts are 0-100, 100-140 and 140-160.
        const int t1 = std::min(done, Round(double(length) * level1 / 100));
        const int t2 = std::min(done, std::max(t1, Round(double(length) * level2 / 100)));
        bar.Part(0, t1, LevelOf(Settings, 0));
        bar.Part(t1, t2, LevelOf(Settings, 1));
        bar.Part(t2, done, LevelOf(Settings, 2));
    } else {
        // The last level marks a full bar.
        const int level = perc < level1 ? 0 : perc < level2 ? 1 : perc < 100 ? 2 : 3;
        // One level colours the whole bar: with limits 50 and 70, 60 percent takes level 1.
        bar.Part(0, done, LevelOf(Settings, level));
    }

    if (Settings.ShowPercentage) {
        Canvas->Font()->SetColor(Settings.FontColor);
        // Shows Position as given, so 120 reads "120%" over a full bar.
        CentredText(Canvas, IntToStr(Position) + "%", R);
    }
}

void DrawErrorLines(TWinControl* Parent, TCanvas* Canvas, const std::string& Text, const TRect& R, int ErrPos,
                    int ErrLen, int YOffset)
{
    if (ErrPos < 0 || ErrLen <= 0)
        return;
    // ErrPos and ErrLen count characters, but substr below cuts bytes, and a UTF-8 character may
    // take several.
    const std::size_t from = reveduz::ByteOfChar(Text, std::size_t(ErrPos));
    if (from >= Text.size())
        return;
    // A length past the end gives the text's size, so the line stops with the text.
    const std::size_t to = reveduz::ByteOfChar(Text, std::size_t(ErrPos) + std::size_t(ErrLen));
    // Measured as the edit control lays the line out: in the parent's font.
    TFont font;
    font.Assign(*Canvas->Font());
    if (Parent)
        Canvas->Font()->Assign(*Parent->Font());
    const int x1 = R.Left + Canvas->TextWidth(Text.substr(0, from));
    const int x2 = R.Left + Canvas->TextWidth(Text.substr(0, to));
    Canvas->Font()->Assign(font);

    TPen pen;
    pen.Assign(*Canvas->Pen());
    Canvas->Pen()->SetColor(clRed);
    Canvas->Pen()->SetWidth(2);
    Canvas->Pen()->SetStyle(psSolid);
    const int y = R.Top + YOffset;
    Canvas->MoveTo(x1, y + 2);
    bool up = true;
    // Zigzags in steps of 3 pixels between y + 2 and y, with the last step cut at x2. From 10 to
    // 20 the points are 13, 16, 19 and 20.
    for (int x = x1; x < x2;) {
        x = std::min(x + 3, x2);
        Canvas->LineTo(x, up ? y : y + 2);
        up = !up;
    }
    Canvas->SetPen(&pen);
}
