// Edges and frame controls (check boxes, radio buttons, push buttons, scroll
// and combo arrows) drawn with the canvas's own primitives in the standard
// system colours.
#include <algorithm>
#include <cmath>

#include "Graphics.h"

namespace {

// Keeps the caller's pen and brush around a drawing routine.
class TStateSaver {
public:
    // Copies both objects into members of its own, so later changes to the canvas's pen and brush
    // leave the saved ones alone. The canvas must outlive the saver, because the destructor writes
    // back through the pointer.
    explicit TStateSaver(TCanvas* C) : FCanvas(C)
    {
        FPen.Assign(*C->Pen());
        FBrush.Assign(*C->Brush());
    }
    ~TStateSaver()
    {
        FCanvas->Pen()->Assign(FPen);
        FCanvas->Brush()->Assign(FBrush);
    }

private:
    TCanvas* FCanvas;
    TPen FPen;
    TBrush FBrush;
};

// Leaves the brush solid and in Color, so DrawEdge and DrawFrameControl put a TStateSaver on the
// stack before any of these helpers runs.
void Fill(TCanvas* C, const TRect& R, TColor Color)
{
    C->Brush()->SetColor(Color);
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(R);
}

// One ring of an edge: top and left in TopLeft, bottom and right (with the
// top-right and bottom-left corners) in BottomRight.
void Ring(TCanvas* C, const TRect& R, unsigned Sides, TColor TopLeft, TColor BottomRight)
{
    // Shrink can leave a narrow rectangle empty or inverted; without this test the one-pixel
    // strips would still be painted, outside it.
    if (IsRectEmpty(R))
        return;
    // Stops one pixel short so that the corner keeps the BottomRight colour: for (0,0,10,10) this
    // strip covers columns 0 to 8 and the right strip takes column 9 from row 0 down.
    if (Sides & BF_TOP)
        Fill(C, TRect(R.Left, R.Top, R.Right - 1, R.Top + 1), TopLeft);
    if (Sides & BF_LEFT)
        Fill(C, TRect(R.Left, R.Top, R.Left + 1, R.Bottom - 1), TopLeft);
    if (Sides & BF_RIGHT)
        Fill(C, TRect(R.Right - 1, R.Top, R.Right, R.Bottom), BottomRight);
    if (Sides & BF_BOTTOM)
        Fill(C, TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), BottomRight);
}

// Moves in just the sides a ring was drawn on, so the next ring lies directly inside it and an
// undrawn side still reaches the rectangle's edge.
void Shrink(TRect& R, unsigned Sides)
{
    if (Sides & BF_LEFT)
        ++R.Left;
    if (Sides & BF_TOP)
        ++R.Top;
    if (Sides & BF_RIGHT)
        --R.Right;
    if (Sides & BF_BOTTOM)
        --R.Bottom;
}

// A filled triangle pointing in Direction (DFCS_SCROLLUP ...), centred in R, Size rows deep.
void Arrow(TCanvas* C, const TRect& R, unsigned Direction, int Size, TColor Color)
{
    int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    // With Size 4, half runs 3, 2, 1, 0 and the strips are 7, 5, 3 and 1 pixels long. For
    // DFCS_SCROLLUP they climb from row cy + 2 to row cy - 1, which puts the tip on top; the other
    // directions step the same way along their own axis.
    for (int k = 0; k < Size; ++k) {
        int half = Size - 1 - k;  // widest row first
        switch (Direction) {
        case DFCS_SCROLLUP:
            Fill(C, TRect(cx - half, cy + Size / 2 - k, cx + half + 1, cy + Size / 2 - k + 1), Color);
            break;
        case DFCS_SCROLLLEFT:
            Fill(C, TRect(cx + Size / 2 - k, cy - half, cx + Size / 2 - k + 1, cy + half + 1), Color);
            break;
        case DFCS_SCROLLRIGHT:
            Fill(C, TRect(cx - Size / 2 + k, cy - half, cx - Size / 2 + k + 1, cy + half + 1), Color);
            break;
        default:  // down and the combo box's drop-down arrow
            Fill(C, TRect(cx - half, cy - Size / 2 + k, cx + half + 1, cy - Size / 2 + k + 1), Color);
            break;
        }
    }
}

// The square a check box or radio button takes at the left of R, centred vertically.
TRect GlyphSquare(const TRect& R)
{
    // The shorter dimension gives the side and the spare pixels are halved on both axes: a 20 by
    // 13 rectangle yields a 13-pixel square starting 3 pixels from the left.
    int size = std::min(R.Width(), R.Height());
    int top = R.Top + (R.Height() - size) / 2;
    int left = R.Left + (R.Width() - size) / 2;
    return Bounds(left, top, size, size);
}

void CheckBox(TCanvas* C, const TRect& R, unsigned State)
{
    TRect box = GlyphSquare(R);
    const bool inactive = State & DFCS_INACTIVE;
    // A three-state box turns grey only together with DFCS_CHECKED, which is how its third state
    // differs from a plain tick; unchecked it keeps the window colour.
    const bool grey = (State & DFCS_PUSHED) || inactive || ((State & DFCS_BUTTON3STATE) && (State & DFCS_CHECKED));
    if (State & (DFCS_FLAT | DFCS_MONO)) {
        Ring(C, box, BF_RECT, (State & DFCS_MONO) ? clWindowFrame : clBtnShadow,
             (State & DFCS_MONO) ? clWindowFrame : clBtnShadow);
        Shrink(box, BF_RECT);
    } else {
        // The sunken edge is two rings deep and the flat or mono frame one, so a 13-pixel box
        // keeps an inside of 9 or 11 pixels. BF_ADJUST hands that inside back in b.
        TRect b = box;
        DrawEdge(C, b, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        box = b;
    }
    Fill(C, box, grey ? clBtnFace : clWindow);
    if (State & DFCS_CHECKED) {
        // A check mark seven pixels wide, three thick.
        static const int rise[7] = {2, 3, 4, 3, 2, 1, 0};
        // The offsets in rise count downwards, so the mark drops two rows and then climbs four. In
        // a 13-pixel sunken box at 0 the inside runs from 2 to 11, ox is 6 - 3 = 3, and the mark
        // fills columns 3 to 9 with one free column on either side.
        int ox = (box.Left + box.Right) / 2 - 3, oy = (box.Top + box.Bottom) / 2 - 3;
        TColor mark = inactive || (State & DFCS_BUTTON3STATE) ? clGrayText : clWindowText;
        for (int i = 0; i < 7; ++i)
            Fill(C, TRect(ox + i, oy + rise[i], ox + i + 1, oy + rise[i] + 3), mark);
    }
}

void RadioButton(TCanvas* C, const TRect& R, unsigned State)
{
    // Drawn pixel by pixel: a one-pixel rim, sunken (shadow at the top-left,
    // highlight at the bottom-right) unless flat, and a dot when checked.
    TRect box = GlyphSquare(R);
    const bool inactive = State & DFCS_INACTIVE;
    const bool flat = State & (DFCS_FLAT | DFCS_MONO);
    // Kept in floating point so that odd sizes have their centre in the middle of a pixel. A
    // 13-pixel box has r = 6.5: pixels from 5.3 outwards form the rim, and those nearer than about
    // 2.17 form a dot five pixels across.
    const double r = box.Width() / 2.0, cx = box.Left + r, cy = box.Top + r;
    const TColor face = (State & DFCS_PUSHED) || inactive ? clBtnFace : clWindow;
    const TColor rimFlat = (State & DFCS_MONO) ? clWindowFrame : clBtnShadow;
    const TColor dot = inactive ? clGrayText : clWindowText;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double d = std::sqrt(dx * dx + dy * dy);
            // Pixels outside the circle are skipped, so whatever was behind the corners of the
            // square stays visible.
            if (d >= r)
                continue;
            TColor c;
            // The sign of dx + dy splits the rim along the diagonal from bottom-left to top-right;
            // pixels exactly on it count as the highlight side.
            if (d >= r - 1.2)
                c = flat ? rimFlat : (dx + dy < 0 ? clBtnShadow : clBtnHighlight);
            else if ((State & DFCS_CHECKED) && d < r / 3)
                c = dot;
            else
                c = face;
            Fill(C, TRect(x, y, x + 1, y + 1), c);
        }
}

// R is a copy, so narrowing it to the inside leaves the caller's rectangle whole for placing an
// arrow.
void ButtonFace(TCanvas* C, TRect R, unsigned State)
{
    const bool down = State & (DFCS_PUSHED | DFCS_CHECKED);
    if (State & DFCS_MONO) {
        Ring(C, R, BF_RECT, clWindowFrame, clWindowFrame);
        Shrink(R, BF_RECT);
    } else if (State & DFCS_FLAT) {
        Ring(C, R, BF_RECT, clBtnShadow, clBtnShadow);
        Shrink(R, BF_RECT);
    } else {
        DrawEdge(C, R, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    }
    Fill(C, R, clBtnFace);
}

}  // namespace

bool TCanvas::DrawEdge(TRect& Rect, unsigned Edge, unsigned Flags)
{
    if (Flags & BF_DIAGONAL)
        return false;
    // Restores pen and brush on every return below, after the fills have changed the brush.
    TStateSaver saver(this);
    TRect r = Rect;
    const unsigned sides = Flags & BF_RECT;
    const unsigned outer = Edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    const unsigned inner = Edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    // BF_MONO takes precedence over BF_FLAT when both are set. In either case raised and sunken
    // edges look alike; the bits merely decide how many rings are drawn.
    if (Flags & (BF_FLAT | BF_MONO)) {
        TColor c = (Flags & BF_MONO) ? clWindowFrame : clBtnShadow;
        TColor in = (Flags & BF_MONO) ? clWindow : clBtnFace;
        if (outer) {
            Ring(this, r, sides, c, c);
            Shrink(r, sides);
        }
        if (inner) {
            Ring(this, r, sides, in, in);
            Shrink(r, sides);
        }
    } else {
        // BF_SOFT swaps the two light colours of the raised rings and has no effect on sunken
        // ones.
        const bool soft = Flags & BF_SOFT;
        if (outer) {
            if (outer & BDR_RAISEDOUTER)
                Ring(this, r, sides, soft ? clBtnHighlight : cl3DLight, cl3DDkShadow);
            else
                Ring(this, r, sides, clBtnShadow, clBtnHighlight);
            Shrink(r, sides);
        }
        if (inner) {
            if (inner & BDR_RAISEDINNER)
                Ring(this, r, sides, soft ? cl3DLight : clBtnHighlight, clBtnShadow);
            else
                Ring(this, r, sides, cl3DDkShadow, cl3DLight);
            Shrink(r, sides);
        }
    }
    if ((Flags & BF_MIDDLE) && !IsRectEmpty(r))
        Fill(this, r, (Flags & BF_MONO) ? clWindow : clBtnFace);
    // The caller's rectangle changes only on request: (0,0,20,10) with EDGE_RAISED and BF_RECT
    // comes back as (2,2,18,8), one pixel per ring and side.
    if (Flags & BF_ADJUST)
        Rect = r;
    return true;
}

bool TCanvas::DrawFrameControl(const TRect& Rect, unsigned Type, unsigned State)
{
    if (IsRectEmpty(Rect))
        return false;
    TStateSaver saver(this);
    if (Type == DFC_BUTTON) {
        // The low five bits hold the kind of button and the higher ones its condition. Anything
        // but a push or radio button is drawn as a check box.
        const unsigned kind = State & 0x1F;
        if (kind == DFCS_BUTTONPUSH)
            ButtonFace(this, Rect, State);
        else if (kind == DFCS_BUTTONRADIO)
            RadioButton(this, Rect, State);
        else
            CheckBox(this, Rect, State);
        return true;
    }
    if (Type == DFC_SCROLL) {
        ButtonFace(this, Rect, State);
        unsigned direction = State & 0x1F;
        if (direction == DFCS_SCROLLCOMBOBOX)
            direction = DFCS_SCROLLDOWN;
        if (direction > DFCS_SCROLLRIGHT)
            return false;
        // A 16-pixel button gets an arrow 4 rows deep and 7 pixels wide; the lower bound keeps at
        // least one pixel on very small buttons.
        int size = std::max(1, std::min(Rect.Width(), Rect.Height()) / 4);
        TRect glyph = Rect;
        if (State & (DFCS_PUSHED | DFCS_CHECKED))
            OffsetRect(glyph, 1, 1);
        // An inactive arrow is embossed: the highlight copy goes down first, one pixel lower and
        // to the right, so the shadow-coloured one covers it where they overlap.
        if (State & DFCS_INACTIVE) {
            TRect shadow = glyph;
            OffsetRect(shadow, 1, 1);
            Arrow(this, shadow, direction, size, clBtnHighlight);
            Arrow(this, glyph, direction, size, clBtnShadow);
        } else {
            Arrow(this, glyph, direction, size, clBtnText);
        }
        return true;
    }
    return false;
}

bool DrawEdge(TCanvas* Canvas, TRect& Rect, unsigned Edge, unsigned Flags)
{
    return Canvas->DrawEdge(Rect, Edge, Flags);
}

bool DrawFrameControl(TCanvas* Canvas, const TRect& Rect, unsigned Type, unsigned State)
{
    return Canvas->DrawFrameControl(Rect, Type, State);
}
