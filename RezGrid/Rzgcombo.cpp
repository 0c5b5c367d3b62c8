/*
 * Paints a flat look over the standard combo box by stepping in before and after the inherited
 * message handling. On WM_PAINT the background and button are drawn first and the inherited
 * painting follows; borders go on the whole window after the inherited handler has run. Hover and
 * focus choose between the plain and the sunken border, so the messages that change them redraw
 * it. Clip regions keep the drawing steps from painting over each other and are reset after each
 * pass.
 */
#include "Rzgcombo.h"

#include "RezGrid.h"
#include "SysUtils.h"
#include "UxTheme.h"
#include "Windows.h"

namespace {

constexpr int ComboVersion = (1 << 24) | (2 << 16) | (1 << 8) | 0;

bool ComCtl6OrLater()
{
    // The major version is in the high word, so 6.10 arrives as 0x0006000A and the shift yields 6.
    // A result of -1 means the version could not be read and counts as older.
    const int version = GetFileVersion("COMCTL32.DLL");
    return version != -1 && ((version >> 16) & 0xFF) > 5;
}

bool MouseButtonDown()
{
    // GetKeyState returns a negative value while the key is down.
    return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0;
}

}  // namespace

// The colour fields start with the current values, so an enable message that comes before any
// disable has something valid to restore.
TRZGCustomCombo::TRZGCustomCombo(TComponent* AOwner)
    : TComboBox(AOwner),
      FOldColor(Color()),
      FOldParentColor(ParentColor()),
      FButtonWidth(GetSystemMetrics(SM_CXVSCROLL) + 4)
{
}

int TRZGCustomCombo::GetVersionNr() const
{
    return ComboVersion;
}

std::string TRZGCustomCombo::Version() const
{
    // Unsigned, so that shifting down the top byte brings in no sign bits.
    const unsigned v = unsigned(GetVersionNr());
    return IntToStr(int(v >> 24)) + "." + IntToStr(int((v >> 16) & 0xFF)) + "." + IntToStr(int((v >> 8) & 0xFF)) +
           "." + IntToStr(int(v & 0xFF));
}

void TRZGCustomCombo::SetButtonWidth(int Value)
{
    // A value out of range is ignored, not clamped: 40 leaves the previous width in place.
    if (Value < 14 || Value > 32)
        return;
    FButtonWidth = Value;
    Invalidate();
}

void TRZGCustomCombo::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    SetCtl3D(!Value);
    Invalidate();
}

void TRZGCustomCombo::SetEtched(bool Value)
{
    if (FEtched == Value)
        return;
    FEtched = Value;
    Invalidate();
}

void TRZGCustomCombo::SetDropWidth(int Value)
{
    FDropWidth = Value;
    if (Value >= 1)
        Perform(CB_SETDROPPEDWIDTH, WPARAM(Value), 0);
}

bool TRZGCustomCombo::Is3DBorderControl() const
{
    if (ComponentState().Contains(csDesigning))
        return false;
    return (FMouseInControl || Focused()) && FFocusBorder;
}

void TRZGCustomCombo::DrawControlBorder(TCanvas* Canvas)
{
    TRect r(0, 0, Width(), Height());
    const bool sunken = Is3DBorderControl();
    const TColor a = sunken ? clBtnFace : Parent() ? Parent()->Color() : clBtnFace;
    const TColor b = Color();
    Canvas->Brush()->SetStyle(bsSolid);
    if (sunken) {
        // BF_ADJUST asks for r to be shrunk to the inside of the edge, so the two frames that
        // follow form the second and third rings instead of covering it.
        Canvas->DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        Canvas->Brush()->SetColor(a);
        Canvas->FrameRect(r);
        InflateRect(r, -1, -1);
        Canvas->Brush()->SetColor(b);
        Canvas->FrameRect(r);
        return;
    }
    Canvas->Brush()->SetColor(a);
    Canvas->FrameRect(r);
    // The themed common controls draw the inner line themselves.
    if (!(FIsWinXP && ComCtl6OrLater())) {
        InflateRect(r, -1, -1);
        Canvas->FrameRect(r);
    }
}

void TRZGCustomCombo::DrawButtonBorder(TCanvas* Canvas)
{
    if (FIsWinXP)
        return;
    const int cw = ClientWidth(), ch = ClientHeight();
    // Cuts the inside of the button out of the clip region, so the edge drawn below cannot paint
    // over it. With a client width of 100 and a button width of 21 the hole runs from 83 to 96,
    // and the edge starts at 77.
    Canvas->ExcludeClipRect(TRect(cw - FButtonWidth + 4, 4, cw - 4, ch - 4));
    TRect r(0, 0, Width(), Height());
    r.Left += cw - FButtonWidth - 4;
    InflateRect(r, -2, -2);
    r.Right += 1;
    r.Bottom += 2;
    TRect edge = r;
    Canvas->DrawEdge(edge, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT);
    Canvas->ExcludeClipRect(r);
}

void TRZGCustomCombo::DrawBorders()
{
    if (!FFlat || !Peer())
        return;
    TCanvas* c = Peer()->WindowCanvas();
    if (!c)
        return;
    DrawControlBorder(c);
    // The button position is worked out from the right edge, which fits only left-to-right layout,
    // and a simple combo has no button.
    if (Style() != csSimple && BiDiMode() == bdLeftToRight)
        DrawButtonBorder(c);
    // Drops the exclusions made by DrawButtonBorder, which would otherwise limit later drawing on
    // this canvas.
    c->ResetClip();
}

// Must run before the inherited painting, since it fills the whole client area.
void TRZGCustomCombo::PaintFlat()
{
    TCanvas* c = Peer() ? Peer()->Canvas() : nullptr;
    if (c && Style() != csSimple) {
        const int cw = ClientWidth(), ch = ClientHeight();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(ClientRect());
        if (BiDiMode() == bdLeftToRight) {
            TRect r(0, 0, Width(), Height());
            r.Left = cw - FButtonWidth;
            if (!FIsWinXP) {
                r.Top += 1;
                r.Bottom -= 1;
                OffsetRect(r, -2, 1);
                c->DrawFrameControl(r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
                // Keeps the inherited painting that follows off the button just drawn. Dispatch
                // resets the clip afterwards.
                c->ExcludeClipRect(TRect(cw - FButtonWidth - 4, 0, cw + 2, ch));
            } else {
                InflateRect(r, -1, -1);
                // Without an active theme the handle is null and no button is drawn here. An
                // opened handle has to be closed again.
                if (HTHEME theme = OpenThemeData(WindowHandle(), "combobox")) {
                    DrawThemeBackground(theme, c, CP_DROPDOWNBUTTON, MouseButtonDown() ? CBXS_PRESSED : CBXS_NORMAL,
                                        r);
                    CloseThemeData(theme);
                }
            }
        }
    }
}

void TRZGCustomCombo::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
        if (FFlat) {
            if (Enabled()) {
                // Setting Color clears ParentColor in the VCL, so the saved ParentColor is put
                // back last.
                SetColor(FOldColor);
                SetParentColor(FOldParentColor);
            } else {
                // A disabled flat combo takes its parent's colour.
                FOldParentColor = ParentColor();
                // Both values are saved before SetParentColor(true), which replaces Color with the
                // parent's.
                FOldColor = Color();
                SetParentColor(true);
            }
        }
        break;
    case WM_PAINT:
        if (FFlat) {
            PaintFlat();
            TComboBox::Dispatch(Message);
            if (TCanvas* c = Peer() ? Peer()->Canvas() : nullptr)
                c->ResetClip();
            return;
        }
        break;
    default:
        break;
    }
    // The inherited handler runs first, so the borders drawn below end up on top of its output.
    TComboBox::Dispatch(Message);
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        if (!FMouseInControl && Enabled()) {
            FMouseInControl = true;
            DrawBorders();
        }
        if (FAutoFocus && CanFocus())
            SetFocus();
        break;
    case CM_MOUSELEAVE:
        if (FMouseInControl && Enabled()) {
            FMouseInControl = false;
            DrawBorders();
        }
        break;
    // Is3DBorderControl depends on the focus, so the border is redrawn whenever that changes.
    case CM_ENTER:
    case CM_EXIT:
        if (!ComponentState().Contains(csDesigning))
            DrawBorders();
        break;
    case CN_COMMAND:
        // The button looks different while the list is open, so only its strip is repainted,
        // without erasing the background.
        if (HIWORD(Message.WParam) == CBN_DROPDOWN || HIWORD(Message.WParam) == CBN_CLOSEUP) {
            TRect r = ClientRect();
            r.Left = r.Right - FButtonWidth;
            InvalidateRect(r, false);
        }
        break;
    case WM_NCPAINT:
        if (FFlat)
            DrawBorders();
        break;
    default:
        break;
    }
}
