/*
 * Answers version and theme queries from one process-wide facts record and paints the themed parts
 * itself with plain canvas calls. OpenThemeData turns a class name into a handle, and
 * DrawThemeBackground turns the handle back into a class, checks the part, draws it and restores
 * the canvas. Whether themes are active is tested only when a handle is opened, so a handle
 * obtained earlier still draws after they are switched off.
 */
#include "UxTheme.h"

#include <algorithm>
#include <vector>

#include "Graphics.h"
#include "SysUtils.h"

// Created on the first call, so it is ready even for callers that run during static
// initialisation.
TPlatformFacts& PlatformFacts()
{
    static TPlatformFacts facts;
    return facts;
}

// Assigns in place, so references taken earlier stay valid and see the defaults.
void ResetPlatformFacts() { PlatformFacts() = TPlatformFacts(); }

bool GetVersionEx(OSVERSIONINFO* Info)
{
    if (!Info)
        return false;
    const TPlatformFacts& f = PlatformFacts();
    Info->dwMajorVersion = f.MajorVersion;
    Info->dwMinorVersion = f.MinorVersion;
    Info->dwBuildNumber = f.BuildNumber;
    Info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    Info->szCSDVersion.clear();
    return true;
}

// ---- Visual themes ----------------------------------------------------------------

namespace {

// The values index the array in HandleOf. A new class also needs a larger array, an entry in
// ClassOf and a name in OpenThemeData.
enum class ThemeClass { ComboBox, Spin, Header, Button, Progress };

// One handle per class; the handles only carry which class they draw.
HTHEME HandleOf(ThemeClass C)
{
    // Only the addresses matter: static storage keeps each handle unique and unchanged for the
    // life of the process.
    static char handles[5];
    return reinterpret_cast<HTHEME>(&handles[static_cast<int>(C)]);
}

// C is left untouched when the handle is null or unknown.
bool ClassOf(HTHEME Theme, ThemeClass& C)
{
    for (ThemeClass c : {ThemeClass::ComboBox, ThemeClass::Spin, ThemeClass::Header, ThemeClass::Button,
                          ThemeClass::Progress})
        if (Theme == HandleOf(c)) {
            C = c;
            return true;
        }
    return false;
}

// The scheme's button faces: top and bottom of the face, frame and glyph.
struct Face {
    TColor Top, Bottom, Frame, Glyph;
};

// Combo button, spin, header and push button share these numbers. State 1 and any unlisted state
// take the default, normal face.
Face FaceOf(int State)
{
    switch (State) {
    case 2:  // hot
        return {RGB(0xF4, 0xF8, 0xFF), RGB(0xC6, 0xD8, 0xFD), RGB(0x9C, 0xB4, 0xEE), RGB(0x4D, 0x61, 0x85)};
    case 3:  // pressed
        return {RGB(0x9C, 0xB4, 0xEE), RGB(0xBE, 0xD0, 0xF8), RGB(0x7E, 0x9A, 0xDE), RGB(0x4D, 0x61, 0x85)};
    case 4:  // disabled
        return {RGB(0xF7, 0xF7, 0xF4), RGB(0xEC, 0xEC, 0xE6), RGB(0xE0, 0xDF, 0xD6), RGB(0xC9, 0xC7, 0xBA)};
    default:
        return {RGB(0xE2, 0xEB, 0xFE), RGB(0xB4, 0xC8, 0xF6), RGB(0xA8, 0xBE, 0xF2), RGB(0x4D, 0x61, 0x85)};
    }
}

// Runs from A at I = 0 to B at I = N, multiplying before dividing to keep precision: Mix(226, 180,
// 5, 10) is 203. The guard avoids dividing by zero for a face one row high.
int Mix(int A, int B, int I, int N) { return N <= 0 ? A : A + (B - A) * I / N; }

void DrawFace(TCanvas& C, const TRect& R, const Face& F)
{
    const int h = R.Height();
    for (int y = 0; y < h; ++y) {
        TColor c = RGB(Mix(GetRValue(F.Top), GetRValue(F.Bottom), y, h - 1),
                       Mix(GetGValue(F.Top), GetGValue(F.Bottom), y, h - 1),
                       Mix(GetBValue(F.Top), GetBValue(F.Bottom), y, h - 1));
        C.Pen()->SetColor(c);
        C.MoveTo(R.Left, R.Top + y);
        C.LineTo(R.Right, R.Top + y);
    }
    // Drawn last, so that the frame covers the ends of the gradient rows.
    C.Brush()->SetColor(F.Frame);
    C.FrameRect(R);
}

// A filled arrow of Size rows, its point up or down, centred in R.
void DrawArrow(TCanvas& C, const TRect& R, int Size, bool Up, TColor Color)
{
    const int cx = R.Left + R.Width() / 2;
    const int top = R.Top + (R.Height() - Size) / 2;
    C.Pen()->SetColor(Color);
    for (int i = 0; i < Size; ++i) {
        // With Size 4 pointing down, half runs 3, 2, 1, 0 and the rows are 7, 5, 3 and 1 pixels
        // wide; the + 1 below allows for a line leaving out its end point.
        const int half = Up ? i : Size - 1 - i;
        C.MoveTo(cx - half, top + i);
        C.LineTo(cx + half + 1, top + i);
    }
}

// The same pointing right or left.
void DrawSideArrow(TCanvas& C, const TRect& R, int Size, bool Right, TColor Color)
{
    const int cy = R.Top + R.Height() / 2;
    const int left = R.Left + (R.Width() - Size) / 2;
    C.Pen()->SetColor(Color);
    for (int i = 0; i < Size; ++i) {
        // Here i counts columns from the left, so a right arrow starts at its widest and narrows
        // to the point.
        const int half = Right ? Size - 1 - i : i;
        C.MoveTo(left + i, cy - half);
        C.LineTo(left + i, cy + half + 1);
    }
}

// A check box or radio button: states 1-4 unchecked, 5-8 checked; within
// each four normal, hot, pressed, disabled.
void DrawToggle(TCanvas& C, const TRect& R, bool Radio, int State)
{
    const bool checked = State >= 5;
    // States 4 and 8 both give 3 here; state 7 gives 2 and is merely pressed.
    const bool disabled = (State - 1) % 4 == 3;
    const TColor frame = disabled ? RGB(0xCA, 0xC8, 0xBB) : RGB(0x1C, 0x51, 0x80);
    const TColor mark = disabled ? RGB(0xCA, 0xC8, 0xBB) : RGB(0x21, 0xA1, 0x21);
    C.Brush()->SetColor(disabled ? RGB(0xF4, 0xF4, 0xF4) : RGB(0xF6, 0xF6, 0xF3));
    C.Pen()->SetColor(frame);
    if (Radio)
        C.Ellipse(R);
    else
        C.Rectangle(R);
    if (!checked)
        return;
    C.Brush()->SetColor(mark);
    C.Pen()->SetColor(mark);
    TRect in = R;
    // Negative amounts shrink the copy: a 13-pixel box is inset by 3 on each side, leaving a
    // 7-pixel mark.
    InflateRect(in, -std::max(2, R.Width() / 4), -std::max(2, R.Height() / 4));
    if (Radio)
        C.Ellipse(in);
    else
        C.FillRect(in);
}

// The bar's trough or its filled chunk.
void DrawProgressPart(TCanvas& C, const TRect& R, bool Chunk)
{
    C.Brush()->SetColor(Chunk ? RGB(0x25, 0xB0, 0x06) : RGB(0xFF, 0xFF, 0xFF));
    // A chunk's outline has its fill colour, so only the trough shows a border.
    C.Pen()->SetColor(Chunk ? RGB(0x25, 0xB0, 0x06) : RGB(0xBE, 0xBE, 0xBE));
    C.Rectangle(R);
}

}  // namespace

bool IsThemeActive() { return PlatformFacts().ThemeActive; }

bool GetCurrentThemeName(std::string* ThemeFileName, std::string* ColorName, std::string* SizeName)
{
    const TPlatformFacts& f = PlatformFacts();
    const bool on = f.ThemeActive;
    if (ThemeFileName)
        *ThemeFileName = on ? f.ThemeFileName : "";
    if (ColorName)
        *ColorName = on ? f.ThemeColorScheme : "";
    if (SizeName)
        *SizeName = on ? f.ThemeSize : "";
    return on;
}

HTHEME OpenThemeData(HWND, const std::string& ClassList)
{
    if (!IsThemeActive())
        return nullptr;
    std::size_t start = 0;
    // The <= lets an empty list or a trailing ";" yield one empty name, which matches nothing. For
    // "Foo; button" the first pass fails and the second, trimmed and upper-cased, finds the button
    // class.
    while (start <= ClassList.size()) {
        std::size_t end = ClassList.find(';', start);
        if (end == std::string::npos)
            end = ClassList.size();
        const std::string name = UpperCase(Trim(ClassList.substr(start, end - start)));
        if (name == "COMBOBOX")
            return HandleOf(ThemeClass::ComboBox);
        if (name == "SPIN")
            return HandleOf(ThemeClass::Spin);
        if (name == "HEADER")
            return HandleOf(ThemeClass::Header);
        if (name == "BUTTON")
            return HandleOf(ThemeClass::Button);
        if (name == "PROGRESS")
            return HandleOf(ThemeClass::Progress);
        // After the last name this is size + 1, which ends the loop.
        start = end + 1;
    }
    return nullptr;
}

// Nothing is released; the result only tells whether the handle is one of ours, so closing it
// twice gives true both times.
bool CloseThemeData(HTHEME Theme)
{
    ThemeClass c;
    return Theme && ClassOf(Theme, c);
}

bool DrawThemeBackground(HTHEME Theme, TCanvas* Canvas, int PartId, int StateId, const TRect& Rect,
                         const TRect* ClipRect)
{
    ThemeClass cls;
    if (!Canvas || !ClassOf(Theme, cls) || IsRectEmpty(Rect))
        return false;
    // The range tests rely on consecutive part numbers. PP_BAR and PP_CHUNK are 1 and 3, so they
    // are compared singly and part 2 is refused. Every refusal comes before the canvas is touched.
    const bool combo = cls == ThemeClass::ComboBox && PartId == CP_DROPDOWNBUTTON;
    const bool spin = cls == ThemeClass::Spin && PartId >= SPNP_UP && PartId <= SPNP_DOWNHORZ;
    const bool header = cls == ThemeClass::Header && PartId == HP_HEADERITEM;
    const bool button = cls == ThemeClass::Button && PartId >= BP_PUSHBUTTON && PartId <= BP_CHECKBOX;
    const bool progress = cls == ThemeClass::Progress && (PartId == PP_BAR || PartId == PP_CHUNK);
    if (!combo && !spin && !header && !button && !progress)
        return false;

    // The helpers recolour the canvas's own pen and brush and move its pen position, so all three
    // are saved first, along with the clip before it is narrowed.
    TPen pen;
    pen.Assign(*Canvas->Pen());
    TBrush brush;
    brush.Assign(*Canvas->Brush());
    const TPoint penPos = Canvas->PenPos();
    const TRect oldClip = Canvas->ClipRect();
    if (ClipRect)
        Canvas->IntersectClipRect(*ClipRect);

    // The helpers set colours only; without this a caller's dashed, wide or inverting pen would
    // show in the part.
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetMode(pmCopy);
    Canvas->Pen()->SetWidth(1);
    Canvas->Brush()->SetStyle(bsSolid);
    if (button && PartId != BP_PUSHBUTTON)
        DrawToggle(*Canvas, Rect, PartId == BP_RADIOBUTTON, StateId);
    else if (progress)
        DrawProgressPart(*Canvas, Rect, PartId == PP_CHUNK);
    const Face face = FaceOf(button && PartId != BP_PUSHBUTTON ? 1 : StateId);
    if (!progress && !(button && PartId != BP_PUSHBUTTON))
        DrawFace(*Canvas, Rect, face);
    // Glyph sizes follow the room available, within limits: a combo button 17 wide computes 6 and
    // is capped at 4, one 9 wide gets 2, and one 5 wide is raised from 0 to 1. Headers and push
    // buttons get no glyph.
    if (combo)
        DrawArrow(*Canvas, Rect, std::max(1, std::min(4, (Rect.Width() - 4) / 2)), false, face.Glyph);
    else if (spin && PartId >= SPNP_UPHORZ)
        DrawSideArrow(*Canvas, Rect, std::max(1, std::min(3, (Rect.Width() - 2) / 2)), PartId == SPNP_UPHORZ,
                      face.Glyph);
    else if (spin)
        DrawArrow(*Canvas, Rect, std::max(1, std::min(3, (Rect.Height() - 2) / 2)), PartId == SPNP_UP,
                  face.Glyph);

    // The saved clip is selected outright, since another intersection could not widen it again.
    if (ClipRect)
        Canvas->SelectClipRect(oldClip);
    Canvas->SetPen(&pen);
    Canvas->SetBrush(&brush);
    Canvas->SetPenPos(penPos);
    return true;
}
