#include "Artwork.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {
constexpr TColor KBackground = RGB(255, 0, 255);   // transparent
constexpr TColor KOutline = RGB(40, 48, 64);
constexpr TColor KSteel = RGB(176, 184, 196);
constexpr TColor KSteelDark = RGB(120, 128, 142);
constexpr TColor KAir = RGB(40, 120, 220);
constexpr TColor KFan = RGB(236, 240, 246);
constexpr TColor KRoof = RGB(200, 64, 48);
constexpr TColor KWall = RGB(250, 236, 200);

void Clear(TBitmap& Bitmap, int Width, int Height)
{
    Bitmap.SetSize(Width, Height);
    TCanvas* c = Bitmap.Canvas();
    c->Brush()->SetColor(KBackground);
    c->FillRect(TRect(0, 0, Width, Height));
}

void Clear(TBitmap& Bitmap, int Size)
{
    Clear(Bitmap, Size, Size);
}

void Fill(TCanvas* C, TColor Pen, TColor Brush)
{
    C->Pen()->SetColor(Pen);
    C->Pen()->SetWidth(1);
    C->Brush()->SetColor(Brush);
}

// Three blades round (Cx, Cy), each a pie slice of the given radius.
void Blades(TCanvas* C, int Cx, int Cy, int Radius, double Turn)
{
    constexpr double pi = 3.14159265358979323846;
    for (int b = 0; b < 3; ++b) {
        const double a0 = Turn + b * 2 * pi / 3;
        const double a1 = a0 + pi / 4;
        // Counter-clockwise from the first radial to the second.
        C->Pie(Cx - Radius, Cy - Radius, Cx + Radius, Cy + Radius,
               Cx + int(std::lround(Radius * std::cos(a0))), Cy - int(std::lround(Radius * std::sin(a0))),
               Cx + int(std::lround(Radius * std::cos(a1))), Cy - int(std::lround(Radius * std::sin(a1))));
    }
}

// An arrow pointing right: a shaft and a head.
void Arrow(TCanvas* C, int X, int Y, int Length)
{
    Fill(C, KAir, KAir);
    C->Rectangle(X, Y - 1, X + Length - 5, Y + 2);
    C->Polygon({TPoint(X + Length - 6, Y - 5), TPoint(X + Length, Y), TPoint(X + Length - 6, Y + 5)});
}
// A two-headed arrow between two points, with short bars at its ends.
void Dimension(TCanvas* C, TPoint From, TPoint To)
{
    C->MoveTo(From.X, From.Y);
    C->LineTo(To.X, To.Y);
    const double dx = To.X - From.X, dy = To.Y - From.Y;
    const double len = std::hypot(dx, dy);
    if (len < 1)
        return;
    const double ux = dx / len, uy = dy / len;
    for (const auto& [tip, sign] : {std::pair{To, 1.0}, std::pair{From, -1.0}}) {
        const double bx = tip.X - sign * 6 * ux, by = tip.Y - sign * 6 * uy;
        C->Polygon({tip, TPoint(int(std::lround(bx - 3 * uy)), int(std::lround(by + 3 * ux))),
                    TPoint(int(std::lround(bx + 3 * uy)), int(std::lround(by - 3 * ux)))});
    }
}

// The letters are strokes: text would need the window system's fonts.
void LetterR(TCanvas* C, int X, int Y)
{
    C->Polyline({TPoint(X, Y + 9), TPoint(X, Y + 1)});
    C->Polyline({TPoint(X, Y + 4), TPoint(X + 3, Y + 1), TPoint(X + 6, Y + 1)});
}

void LetterD(TCanvas* C, int X, int Y)
{
    C->Polyline({TPoint(X, Y), TPoint(X, Y + 10), TPoint(X + 4, Y + 10), TPoint(X + 7, Y + 7), TPoint(X + 7, Y + 3),
                 TPoint(X + 4, Y), TPoint(X, Y)});
}
}  // namespace

void DrawProgramIcon(TBitmap& Bitmap)
{
    Clear(Bitmap, 32);
    TCanvas* c = Bitmap.Canvas();
    Fill(c, KOutline, KWall);
    c->Rectangle(5, 14, 27, 30);
    Fill(c, KOutline, KRoof);
    c->Polygon({TPoint(1, 15), TPoint(16, 2), TPoint(30, 15)});
    Fill(c, KOutline, KFan);
    c->Ellipse(9, 16, 23, 30);
    Fill(c, KOutline, KAir);
    Blades(c, 16, 23, 6, 0.3);
    Fill(c, KOutline, KOutline);
    c->Ellipse(14, 21, 18, 25);
}

void DrawCalculationPicture(TBitmap& Bitmap)
{
    Clear(Bitmap, 80);
    TCanvas* c = Bitmap.Canvas();
    // The duct, with its joint rings.
    Fill(c, KOutline, KSteel);
    c->Rectangle(2, 40, 78, 66);
    Fill(c, KOutline, KSteelDark);
    for (int x : {14, 62})
        c->Rectangle(x, 38, x + 5, 68);
    // The fan inside it.
    Fill(c, KOutline, KFan);
    c->Ellipse(27, 40, 53, 66);
    Fill(c, KOutline, KAir);
    Blades(c, 40, 53, 11, 0.5);
    Fill(c, KOutline, KOutline);
    c->Ellipse(37, 50, 43, 56);
    // Air coming in and going out.
    Arrow(c, 3, 47, 10);
    Arrow(c, 3, 59, 10);
    Arrow(c, 66, 47, 11);
    Arrow(c, 66, 59, 11);
    // The gauge reading the pressure loss, on a pipe down to the duct.
    Fill(c, KOutline, KSteelDark);
    c->Rectangle(38, 30, 43, 41);
    Fill(c, KOutline, clWhite);
    c->Ellipse(24, 2, 57, 35);
    Fill(c, KOutline, KOutline);
    for (int i = 0; i <= 4; ++i) {
        constexpr double pi = 3.14159265358979323846;
        const double a = pi * (1.0 - i / 4.0);
        c->MoveTo(40 + int(std::lround(12 * std::cos(a))), 18 - int(std::lround(12 * std::sin(a))));
        c->LineTo(40 + int(std::lround(15 * std::cos(a))), 18 - int(std::lround(15 * std::sin(a))));
    }
    c->Pen()->SetColor(KRoof);
    c->Pen()->SetWidth(2);
    c->MoveTo(40, 18);
    c->LineTo(49, 10);
    Fill(c, KOutline, KOutline);
    c->Ellipse(38, 16, 43, 21);
}

void DrawBendPicture(TBitmap& Bitmap)
{
    Clear(Bitmap, 160, 110);
    TCanvas* c = Bitmap.Canvas();
    // Centre of the bend, the duct's inner and outer radii: r = 60, D = 40.
    const int cx = 50, cy = 100, inner = 40, outer = 80;
    // The straight leg coming in from the left and the one leaving downwards.
    Fill(c, KOutline, KSteel);
    c->Rectangle(4, cy - outer, cx + 1, cy - inner + 1);
    c->Rectangle(cx + inner, cy - 1, cx + outer + 1, 110);
    // The quarter bend: the outer pie, less the inner one.
    c->Pie(cx - outer, cy - outer, cx + outer + 1, cy + outer + 1, cx + outer, cy, cx, cy - outer);
    Fill(c, KBackground, KBackground);
    c->Pie(cx - inner, cy - inner, cx + inner + 1, cy + inner + 1, cx + inner, cy, cx, cy - inner);
    Fill(c, KOutline, KBackground);
    c->Arc(cx - inner, cy - inner, cx + inner + 1, cy + inner + 1, cx + inner, cy, cx, cy - inner);
    // The bend's centre.
    c->MoveTo(cx - 4, cy);
    c->LineTo(cx + 5, cy);
    c->MoveTo(cx, cy - 4);
    c->LineTo(cx, cy + 5);
    // r: from the centre to the duct's centre line, at 45 degrees.
    Fill(c, KRoof, KRoof);
    c->Pen()->SetWidth(2);
    const int middle = (inner + outer) / 2;
    const int reach = int(std::lround(middle * std::sqrt(0.5)));
    Dimension(c, TPoint(cx, cy), TPoint(cx + reach, cy - reach));
    LetterR(c, cx + reach / 2 + 6, cy - reach / 2 + 2);
    // D: across the straight leg.
    Fill(c, KAir, KAir);
    c->Pen()->SetWidth(2);
    Dimension(c, TPoint(24, cy - outer + 1), TPoint(24, cy - inner - 1));
    LetterD(c, 30, cy - (inner + outer) / 2 - 5);
}
