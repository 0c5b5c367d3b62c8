/*
 * Measures, places, shows and paints a hint window in one of two ways: as HTML markup, or as a
 * single line of wide text when the hint is encoded Unicode. Activation runs one measuring pass,
 * stores the text size and the decoded wide text, then positions and shows the window. Painting
 * relies on those stored values instead of measuring again, and the wide text doubles as the
 * switch between the two drawing paths, so activation has to come before the first paint.
 */
#include "HTMLHintWindow.h"

#include "CodePage.h"
#include "Reveduz.h"
#include "Zezedozo.h"

namespace {

constexpr int MaxHintWidth = 1024 - 16;

bool IsWideHint(const std::string& S) { return TextType(S, false) == ttUnicode; }

// The markup arguments hints are measured and drawn with.
THTMLDrawArgs HintArgs(TCanvas* C, const std::string& Hint, const TRect& R, HWND Wnd) {
    THTMLDrawArgs A;
    A.Canvas = C;
    A.Text = Hint;
    A.Bounds = R;
    A.HitX = A.HitY = 0;
    A.FocusAnchorIndex = -1;
    A.HoverAnchorIndex = 0;
    A.ShadowOffset = 1;
    A.MeasureOnly = true;
    A.WordWrap = true;
    A.PrintScale = 0;
    A.AnchorColor = clBlue;
    A.HoverBackColor = clNone;
    A.HoverTextColor = clNone;
    A.ShadowColor = TColor(0x808080);
    // Window handles carry only 32 significant bits on 64-bit Windows too, so the narrowing loses
    // nothing.
    A.WindowHandle = unsigned(reinterpret_cast<std::uintptr_t>(Wnd));
    return A;
}

}  // namespace

std::string& HTMLHintFontName() {
    static std::string Name = "Tahoma";
    return Name;
}

THTMLHintWindow::THTMLHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

void THTMLHintWindow::CreateParams(TCreateParams& Params) {
    THintWindow::CreateParams(Params);
    // Paint draws its own edge lines, and the sizes worked out in ActivateHint leave no room for a
    // system border.
    Params.Style &= ~WS_BORDER;
}

bool THTMLHintWindow::Measure(const std::string& AHint, TRect Bounds, int& Width, int& Height) {
    TCanvas* C = Canvas();
    C->Font()->Assign(*Font());
    if (IsWideHint(AHint)) {
        C->Font()->SetName(HTMLHintFontName());
        // DT_CALCRECT draws nothing and writes the text's extent into Bounds, a by-value copy, so
        // the caller's rectangle stays as it was. With DT_SINGLELINE the width given on entry does
        // not limit the result.
        Height = C->DrawTextEx(Utf16ToUtf8(DecodeWideStr(AHint)), Bounds, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE,
                               nullptr);
        Width = Bounds.Width();
        return true;
    }
    THTMLDrawArgs A = HintArgs(C, AHint, Bounds, WindowHandle());
    HTMLDrawEx(A);
    Width = A.TextWidth;
    Height = A.TextHeight;
    return false;
}

TRect THTMLHintWindow::CalcHintRect(int MaxWidth, const std::string& AHint, void*) {
    int W = 0, H = 0;
    Measure(AHint, TRect(0, 0, MaxWidth, 0), W, H);
    return TRect(0, 0, W, H);
}

void THTMLHintWindow::ActivateHint(TRect Rect, const std::string& AHint) {
    SetCaption(AHint);
    int HMargin = 16;
    const int VMargin = 4;
    TRect Work = Rect;
    Work.Right = Work.Left + MaxHintWidth;
    int W = 0, H = 0;
    if (Measure(AHint, Work, W, H)) {
        FWideCaption = DecodeWideStr(AHint);
        HMargin = 8;
    } else {
        // A wide text left from an earlier hint would send Paint down the wrong path.
        FWideCaption.clear();
    }
    FTextWidth = W;
    Rect.Right = Rect.Left + W + HMargin;
    FTextHeight = H;
    Rect.Bottom = Rect.Top + H + VMargin;

    const int ScreenW = GetSystemMetrics(SM_CXVIRTUALSCREEN), ScreenH = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (ScreenW < Rect.Right) {
        // Moves the window left by its overhang plus 2: on a screen 1920 wide, Left 1800 and a
        // width of 200 give Right 2000, so Left becomes 1718 and Right 1918.
        Rect.Left = ScreenW - Rect.Right + Rect.Left - 2;
        Rect.Right = Rect.Left + W + HMargin;
    }
    if (ScreenH < Rect.Bottom) {
        Rect.Bottom = ScreenH - 2;
        Rect.Top = Rect.Bottom - H - VMargin;
    }
    SetBoundsRect(Rect);
    HandleNeeded();
    const TPoint P = ClientOrigin();
    SetWindowPos(WindowHandle(), HWND_TOPMOST, P.X, P.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate();
}

void THTMLHintWindow::Paint() {
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(ColorToRGB(Color()));
    C->FillRect(R);
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(cl3DLight);
    C->Polyline({Point(R.Left, R.Bottom - 2), Point(R.Left, R.Top), Point(R.Right - 1, R.Top)});
    C->Pen()->SetColor(cl3DDkShadow);
    C->Polyline({Point(R.Left, R.Bottom - 1), Point(R.Right - 1, R.Bottom - 1), Point(R.Right - 1, R.Top - 1)});

    TRect T;
    T.Left = R.Left + 4;
    // For markup the window is 16 wider than the text and the two insets take 8, so 8 spare pixels
    // remain and lines that fitted when measured still fit.
    T.Right = R.Right - 4;
    T.Top = R.Top + (R.Height() - FTextHeight) / 2;
    T.Bottom = T.Top + FTextHeight + 8;
    C->Brush()->SetColor(Color());
    C->Font()->Assign(*Font());
    if (!FWideCaption.empty()) {
        C->Font()->SetName(HTMLHintFontName());
        const int Mode = C->SetBkMode(TRANSPARENT);
        C->DrawTextEx(Utf16ToUtf8(FWideCaption), T, DT_NOPREFIX | DT_SINGLELINE, nullptr);
        C->SetBkMode(Mode);
        return;
    }
    THTMLDrawArgs A = HintArgs(C, Caption(), T, WindowHandle());
    A.MeasureOnly = false;
    // Drawn as measured, with word wrap: a long hint is not cut off.
    A.WordWrap = true;
    HTMLDrawEx(A);
}

void THTMLHintWindow::CMTextChanged(TMessage&) { Invalidate(); }

void THTMLHintWindow::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_TEXTCHANGED) {
        CMTextChanged(Message);
        return;
    }
    THintWindow::Dispatch(Message);
}
