/*
 * Draws, times and lays out a pair of arrow buttons and lets them, or the arrow and page keys,
 * step an edit's value. The edit keeps the current value as its text: a step reads and parses that
 * text, adds the increment, clamps where limits apply and writes the text back. A button press
 * travels from the mouse handler through the button pair's events to the virtual UpClick and
 * DownClick, then DoInc or DoDec, and ends in Step; keys enter at DoInc or DoDec. For dates and
 * times the caret position picks the field to step, so the setters put the caret back.
 */
#include "Rzgspin.h"

#include <algorithm>
#include <cmath>

#include "Clipbrd.h"
#include "UxTheme.h"
#include "Windows.h"

namespace {

constexpr unsigned InitRepeatPause = 400;   // ms before the first repeat
constexpr unsigned RepeatPause = 100;       // ms between repeats

// 1-based position of C in S from From (1-based) on; 0 when absent.
int PosFrom(const std::string& S, char C, int From = 1)
{
    // Callers pass 1-based positions: in "12:30:45" the first ':' is at 3, and a search from 4
    // finds the next at 6. A start beyond the end finds nothing and gives 0.
    if (From < 1)
        From = 1;
    const std::size_t p = S.find(C, std::size_t(From - 1));
    return p == std::string::npos ? 0 : int(p) + 1;
}

bool Covered(int Index, int SelStart, int SelLength)
{
    // Index and SelStart are 0-based and the end is exclusive, so an empty selection covers
    // nothing.
    return Index >= SelStart && Index < SelStart + SelLength;
}

// Whether S holds C somewhere the selection does not cover.
bool HoldsUncovered(const std::string& S, char C, int SelStart, int SelLength)
{
    for (int i = 0; i < int(S.size()); ++i)
        if (S[std::size_t(i)] == C && !Covered(i, SelStart, SelLength))
            return true;
    return false;
}

TDateTime TimeOfDay(TDateTime Value)
{
    // The whole part of a TDateTime is the day and the fraction the time: 1.25 gives 0.25, which
    // is 06:00. Rounding down keeps the result at or above zero for negative values too, so -0.25
    // gives 0.75.
    return Value - std::floor(Value);
}

}  // namespace

// ---- TRezTimerSpeedButton -------------------------------------------------------------------

TRezTimerSpeedButton::TRezTimerSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TRezTimerSpeedButton::SetButtonDirection(TButtonDirection Value)
{
    FDirection = Value;
    Invalidate();
}

void TRezTimerSpeedButton::SetIsWinXP(bool Value)
{
    FIsWinXP = Value;
    Invalidate();
}

void TRezTimerSpeedButton::Click()
{
    // The base class clicks when the mouse is released over the button. FReleasing blocks that
    // click, since it would add a second step to every short press.
    if (!FReleasing)
        TSpeedButton::Click();
}

void TRezTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The base call comes first because it fires OnMouseDown, through which the button pair takes
    // the first step. The repeat timer is armed only after that step has run.
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (FTimeBtnState.Contains(tbAllowTimer)) {
        if (!FRepeatTimer)
            FRepeatTimer = new TTimer(this);
        FRepeatTimer->OnTimer = [this](TObject*) { TimerExpired(); };
        // Each press must restore the long pause, because TimerExpired leaves the interval at the
        // short one. A button held for 600 ms steps at about 0, 400, 500 and 600 ms.
        FRepeatTimer->SetInterval(InitRepeatPause);
        FRepeatTimer->SetEnabled(true);
    }
    if (Parent())
        Parent()->InvalidateRect(Parent()->ClientRect(), true);
}

void TRezTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    // The timer is only stopped, not freed, so the next press reuses it. It is still null if no
    // press has needed it.
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    if (Parent())
        Parent()->InvalidateRect(Parent()->ClientRect(), true);
}

void TRezTimerSpeedButton::TimerExpired()
{
    FRepeatTimer->SetInterval(RepeatPause);
    // When the pointer is dragged off the button no step is made, but the timer keeps running, so
    // stepping resumes once the button is down again.
    if (State() == bsDown && MouseCapture()) {
        try {
            Click();
        } catch (...) {
            // Without this stop, a handler that throws would be called again on the next tick and
            // raise its error every 100 ms.
            FRepeatTimer->SetEnabled(false);
            throw;
        }
    }
}

void TRezTimerSpeedButton::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONUP) {
        // The press stepped already: the release clicks nothing.
        FReleasing = true;
        // FReleasing has to be cleared on both ways out. If it stayed set after an exception,
        // Click would do nothing from then on, for the repeat and the keyboard as well.
        try {
            TSpeedButton::Dispatch(Message);
        } catch (...) {
            FReleasing = false;
            throw;
        }
        FReleasing = false;
        return;
    }
    TSpeedButton::Dispatch(Message);
    if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
        FHot = Message.Msg == CM_MOUSEENTER;
        Repaint();
    }
}

void TRezTimerSpeedButton::Paint()
{
    const bool pressed = State() == bsDown;
    if (FIsWinXP) {
        HWND wnd = Parent() ? Parent()->WindowHandle() : nullptr;
        if (HTHEME theme = OpenThemeData(wnd, "spin")) {
            // The order must match TButtonDirection: bdLeft, bdRight, bdUp, bdDown. Left is the
            // "down" part and right the "up" part of a horizontal pair. The UPS_ states used below
            // have the same numbers for all four parts.
            static const int parts[] = {SPNP_DOWNHORZ, SPNP_UPHORZ, SPNP_UP, SPNP_DOWN};   // by direction
            DrawThemeBackground(theme, Canvas(), parts[FDirection], pressed ? UPS_PRESSED : FHot ? UPS_HOT : UPS_NORMAL,
                                ClientRect());
            CloseThemeData(theme);
        }
        return;
    }
    // Left and right arrows are drawn by the system as scroll arrows and use no glyph. Up and down
    // fall through to the base class, which paints the glyph.
    if (FDirection == bdLeft || FDirection == bdRight) {
        const UINT arrow = FDirection == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
        Canvas()->DrawFrameControl(ClientRect(), DFC_SCROLL,
                                   arrow | (pressed ? DFCS_PUSHED : 0) | (TSpeedButton::Flat() ? DFCS_FLAT : 0));
        return;
    }
    TSpeedButton::Paint();
}

// ---- TZudSpinButton --------------------------------------------------------------------------

TZudSpinButton::TZudSpinButton(TComponent* AOwner) : TButtonHolder(AOwner)
{
    // Both buttons must exist before SetBounds is called, because it lays them out through
    // AdjustSize.
    FUpButton = CreateButton(bdUp, "ZudSpinUp");
    FDownButton = CreateButton(bdDown, "ZudSpinDown");
    FFocusedButton = FUpButton;
    SetBounds(0, 0, 15, 25);
}

TRezTimerSpeedButton* TZudSpinButton::CreateButton(TButtonDirection Direction, const char* GlyphName)
{
    auto* b = new TRezTimerSpeedButton(this);
    b->SetTimerState(TTimeBtnStates{tbAllowTimer});
    b->SetButtonDirection(Direction);
    try {
        TBitmap glyph;
        glyph.LoadFromResourceName(0, GlyphName);
        b->SetGlyph(&glyph);
        b->SetNumGlyphs(1);
    } catch (const EResNotFound&) {
        // Without its glyph file the button is still usable.
    }
    // OnMouseDown carries the first step of a press. OnClick carries the later ones: timer
    // repeats, keys and calls from code. Both end in BtnClick.
    b->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
    b->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState, int, int) {
        BtnMouseDown(Sender, Button);
    };
    b->SetVisible(true);
    b->SetEnabled(true);
    b->SetParent(this);
    return b;
}

void TZudSpinButton::SetGlyphOf(TRezTimerSpeedButton* Button, const TBitmap* Value, const char* GlyphName)
{
    // A caller's bitmap leaves the glyph count as it is, while the default arrow resets it to 1.
    // An error in loading the default is passed on to the caller here, unlike in CreateButton.
    if (Value) {
        Button->SetGlyph(Value);
        return;
    }
    TBitmap glyph;
    glyph.LoadFromResourceName(0, GlyphName);
    Button->SetGlyph(&glyph);
    Button->SetNumGlyphs(1);
    Button->Invalidate();
}

void TZudSpinButton::SetUpGlyph(const TBitmap* Value)
{
    SetGlyphOf(FUpButton, Value, "ZudSpinUp");
}

void TZudSpinButton::SetDownGlyph(const TBitmap* Value)
{
    SetGlyphOf(FDownButton, Value, "ZudSpinDown");
}

void TZudSpinButton::SetIsWinXP(bool Value)
{
    FUpButton->SetIsWinXP(Value);
    FDownButton->SetIsWinXP(Value);
}

void TZudSpinButton::SetDirection(TSpinDirection Value)
{
    if (FDirection == Value)
        return;
    // The direction must be stored before the width changes, since setting the width lays the
    // buttons out by FDirection. With the old horizontal value still in place, a width of 15 would
    // be raised to 20.
    FDirection = Value;
    RecreateWnd();
    if (Value == spVertical) {
        SetWidth(15);
        FUpButton->SetButtonDirection(bdUp);
        FDownButton->SetButtonDirection(bdDown);
    } else {
        SetWidth(20);
        FUpButton->SetButtonDirection(bdRight);
        FDownButton->SetButtonDirection(bdLeft);
    }
}

void TZudSpinButton::AdjustSize(int& W, int& H)
{
    // While the form is loading, nothing is laid out; Loaded does it once the properties are in.
    if (!FUpButton || ComponentState().Contains(csLoading))
        return;
    if (FDirection == spVertical) {
        W = std::max(W, 15);
        FUpButton->SetBounds(0, 0, W, H / 2);
        // The lower button starts on the last row of the upper one, so their borders share a line.
        // For 15 x 25, the upper is 12 high and the lower starts at 11 with height 14, ending
        // exactly at 25.
        FDownButton->SetBounds(0, FUpButton->Height() - 1, W, H - FUpButton->Height() + 1);
    } else {
        W = std::max(W, 20);
        FDownButton->SetBounds(0, 0, W / 2, H);
        FUpButton->SetBounds(W / 2 + 1, 0, W / 2, H);
    }
}

void TZudSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    int w = AWidth, h = AHeight;
    AdjustSize(w, h);
    TButtonHolder::SetBounds(ALeft, ATop, w, h);
}

void TZudSpinButton::Loaded()
{
    TButtonHolder::Loaded();
    int w = Width(), h = Height();
    AdjustSize(w, h);
    // AdjustSize has already placed the buttons, so only a width it had to enlarge still needs
    // applying to the holder itself.
    if (w != Width() || h != Height())
        TButtonHolder::SetBounds(Left(), Top(), w, h);
}

void TZudSpinButton::BtnClick(TObject* Sender)
{
    if (Sender == FUpButton) {
        if (OnUpClick)
            OnUpClick(this);
    } else if (OnDownClick) {
        OnDownClick(this);
    }
}

void TZudSpinButton::SetFocusBtn(TRezTimerSpeedButton* Button)
{
    // Without a tab stop the pair never shows a focus mark, so the focused button stays as it was.
    if (!TabStop() || !CanFocus() || Button == FFocusedButton)
        return;
    // TimerState returns a copy, so a changed set has to be written back with SetTimerState. Only
    // the focus flag is touched; tbAllowTimer must survive or the button would stop repeating.
    TTimeBtnStates old = FFocusedButton->TimerState();
    old >> tbFocusRect;
    FFocusedButton->SetTimerState(old);
    FFocusedButton = Button;
    // If the pair has no focus yet, the mark is not set here; the WM_SETFOCUS handler adds it to
    // whichever button is current by then.
    if (Focused()) {
        TTimeBtnStates now = FFocusedButton->TimerState();
        now << tbFocusRect;
        FFocusedButton->SetTimerState(now);
        Invalidate();
    }
}

void TZudSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button)
{
    if (Button != mbLeft)
        return;
    SetFocusBtn(static_cast<TRezTimerSpeedButton*>(Sender));
    FocusAfterClick();
    // The press itself is the first step.
    BtnClick(Sender);
}

void TZudSpinButton::KeyDown(Word& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_SPACE:
        FFocusedButton->Click();
        break;
    case VK_UP:
        SetFocusBtn(FUpButton);
        FUpButton->Click();
        break;
    case VK_DOWN:
        SetFocusBtn(FDownButton);
        FDownButton->Click();
        break;
    default:
        break;
    }
    TButtonHolder::KeyDown(Key, Shift);
}

void TZudSpinButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Asking for the arrow keys keeps a dialog from using them to move the focus, so they
        // reach KeyDown.
        Message.Result = DLGC_WANTARROWS;
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        TButtonHolder::Dispatch(Message);
        TTimeBtnStates s = FFocusedButton->TimerState();
        if (Message.Msg == WM_SETFOCUS)
            s << tbFocusRect;
        else
            s >> tbFocusRect;
        FFocusedButton->SetTimerState(s);
        FFocusedButton->Invalidate();
        return;
    }
    default:
        break;
    }
    TButtonHolder::Dispatch(Message);
    if (Message.Msg == WM_SIZE) {
        // Only the placing of the buttons is wanted here, so the adjusted sizes are dropped and
        // the holder is not resized again from inside its own size message.
        int w = Width(), h = Height();
        AdjustSize(w, h);
    }
}

// ---- TZudSpinEdit -----------------------------------------------------------------------------

TZudSpinEdit::TZudSpinEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    // With csSetCaption in place, naming the control in the designer would overwrite its text, and
    // the text is the value.
    FControlStyle >> csSetCaption;
    FButton = new TZudSpinButton(this);
    FButton->SetWidth(15);
    FButton->SetHeight(17);
    FButton->SetVisible(true);
    FButton->SetParent(this);
    FButton->SetFocusControl(this);
    // Virtual, so a derived editor's steps are reached.
    FButton->OnUpClick = [this](TObject* Sender) { UpClick(Sender); };
    FButton->OnDownClick = [this](TObject* Sender) { DownClick(Sender); };
    // DateValue treats this starting "0" like an empty text and returns the present moment, so a
    // new control switched to dates begins at today.
    TCustomMaskEdit::SetText("0");
}

TZudSpinEdit::~TZudSpinEdit()
{
    // The owner frees the button.
    FButton = nullptr;
}

void TZudSpinEdit::UpClick(TObject*)
{
    DoInc(false);
}

void TZudSpinEdit::DownClick(TObject*)
{
    DoDec(false);
}

int TZudSpinEdit::CheckValue(int Value) const
{
    // With the default limits of 0 and 100, a value of 150 becomes 100 and -1 becomes 0. Both
    // limits are themselves allowed.
    if (FMaxValue == FMinValue)
        return Value;
    if (Value < FMinValue)
        return FMinValue;
    if (Value > FMaxValue)
        return FMaxValue;
    return Value;
}

double TZudSpinEdit::CheckFloatValue(double Value) const
{
    if (FMaxFloatValue == FMinFloatValue)
        return Value;
    if (Value < FMinFloatValue)
        return FMinFloatValue;
    if (Value > FMaxFloatValue)
        return FMaxFloatValue;
    return Value;
}

TDateTime TZudSpinEdit::CheckDateValue(TDateTime Value) const
{
    if (FMaxDateValue == FMinDateValue)
        return Value;
    if (Value < FMinDateValue)
        return FMinDateValue;
    if (Value > FMaxDateValue)
        return FMaxDateValue;
    return Value;
}

int TZudSpinEdit::Value()
{
    int v = 0;
    return TryStrToInt(Text(), v) ? v : FMinValue;
}

void TZudSpinEdit::SetValue(int Value)
{
    SetText(IntToStr(CheckValue(Value)));
    if (!FEditorEnabled)
        SelectAll();
}

double TZudSpinEdit::FloatValue()
{
    double v = 0;
    // The integer minimum, as the control always did.
    return TryStrToFloat(Text(), v) ? v : double(FMinValue);
}

void TZudSpinEdit::SetFloatValue(double Value)
{
    const double v = CheckFloatValue(Value);
    // A precision of 2 writes 2.5 with two decimals, as 2.50, while 0 uses the general format and
    // shows only the digits the value needs.
    SetText(FPrecision == 0 ? FloatToStrF(v, ffGeneral, 15, 0) : FloatToStrF(v, ffFixed, 15, FPrecision));
}

TDateTime TZudSpinEdit::DateValue()
{
    const std::string text = Text();
    if (text.empty() || text == "0")
        return Now();
    TDateTime v = 0;
    return TryStrToDate(text, v) ? v : FMinDateValue;
}

void TZudSpinEdit::SetDateValue(TDateTime Value)
{
    // During loading the value is only remembered, neither clamped nor shown; Loaded writes it to
    // the text afterwards.
    FDateValue = Value;
    if (ComponentState().Contains(csLoading))
        return;
    FDateValue = CheckDateValue(Value);
    // Replacing the text moves the caret, and StepDate uses the caret to choose the field. Without
    // restoring it, a second step could change a different part of the date.
    const int caret = SelStart();
    SetText(FormatDateTime(FormatSettings().ShortDateFormat, FDateValue));
    SetSelStart(caret);
}

TDateTime TZudSpinEdit::TimeValue()
{
    TDateTime v = 0;
    return TryStrToTime(Text(), v) ? TimeOfDay(v) : 0.0;
}

void TZudSpinEdit::SetTimeValue(TDateTime Value)
{
    FTimeValue = Value;
    if (ComponentState().Contains(csLoading))
        return;
    const int caret = SelStart();
    // A step past midnight may pass in a value above 1. Only its time of day is shown, so 23:30
    // plus one hour reads 00:30.
    SetText(FormatDateTime(FormatSettings().LongTimeFormat, TimeOfDay(Value)));
    SetSelStart(caret);
}

void TZudSpinEdit::SetSpinType(TZudSpinType Value)
{
    FSpinType = Value;
    switch (Value) {
    // The parameter hides the method of the same name, hence this->. Text that does not parse in
    // the new type becomes that getter's fallback: "2.5" switched to sptNormal turns into the
    // minimum.
    case sptNormal: SetValue(this->Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
    }
}

void TZudSpinEdit::SetPrecision(int Value)
{
    FPrecision = Value;
    // The number is read back from the text, so decimals dropped by a lower precision do not
    // return when it is raised again.
    if (FSpinType == sptFloat)
        SetFloatValue(FloatValue());
}

void TZudSpinEdit::NudgeWidth()
{
    // The layout runs on a resize.
    SetWidth(Width() + 1);
    SetWidth(Width() - 1);
}

void TZudSpinEdit::SetDirection(TSpinDirection Value)
{
    if (FDirection == Value)
        return;
    FDirection = Value;
    // The button pair changes width with its direction, so it goes first; the nudge then lays out
    // the text area against the new width.
    if (FButton)
        FButton->SetDirection(Value);
    NudgeWidth();
}

void TZudSpinEdit::SetSpinTransparent(bool Value)
{
    if (FButton) {
        FButton->UpButton()->SetTransparent(Value);
        FButton->DownButton()->SetTransparent(Value);
    }
    FSpinTransparent = Value;
    NudgeWidth();
}

void TZudSpinEdit::SetSpinFlat(bool Value)
{
    if (FButton) {
        FButton->UpButton()->SetFlat(Value);
        FButton->DownButton()->SetFlat(Value);
    }
    FSpinFlat = Value;
}

void TZudSpinEdit::SetEditAlign(TEditAlign Value)
{
    FEditAlign = Value;
    // The alignment is a window style that CreateParams sets, so it takes effect only when the
    // window is created anew.
    RecreateWnd();
}

void TZudSpinEdit::SetIsWinXP(bool Value)
{
    FIsWinXP = Value;
    if (FButton)
        FButton->SetIsWinXP(Value);
}

void TZudSpinEdit::Loaded()
{
    // The base call must come first: it ends the loading state, and the date and time setters
    // write no text while that state lasts.
    TCustomMaskEdit::Loaded();
    if (FSpinType == sptDate)
        SetText(FormatDateTime(FormatSettings().ShortDateFormat, FDateValue));
    else if (FSpinType == sptTime)
        SetText(FormatDateTime(FormatSettings().LongTimeFormat, TimeOfDay(FTimeValue)));
    // Reads the text just written back through the getter and setter of the type, which applies
    // the loaded limits and number format.
    SetSpinType(FSpinType);
}

void TZudSpinEdit::DoInc(bool Big)
{
    Step(1, Big);
}

void TZudSpinEdit::DoDec(bool Big)
{
    Step(-1, Big);
}

void TZudSpinEdit::Step(int Sign, bool Big)
{
    if (ReadOnly()) {
        MessageBeep(0);
        return;
    }
    switch (FSpinType) {
    case sptNormal: SetValue(Value() + Sign * FIncrement); break;
    // Big matters only for floats, where the page keys move by a whole 1.0. The other types take
    // the same step for page and arrow keys.
    case sptFloat: SetFloatValue(FloatValue() + Sign * (Big ? 1.0 : FIncrementFloat)); break;
    case sptTime: StepTime(Sign); break;
    case sptDate: StepDate(Sign); break;
    }
}

void TZudSpinEdit::StepTime(int Sign)
{
    const std::string text = Text();
    const char ts = FormatSettings().TimeSeparator;
    const int s = SelStart();
    const int p1 = PosFrom(text, ts);
    const int p2 = p1 > 0 ? PosFrom(text, ts, p1 + 1) : 0;
    double step;
    // The caret is 0-based and the separators 1-based. In "12:34:56" they are at 3 and 6, so
    // carets 0 to 2 step hours, 3 to 5 minutes and 6 onward seconds. Text without a separator
    // steps seconds.
    if (s < p1)
        step = 1.0 / 24;
    else if (p2 > s)
        step = 1.0 / (24 * 60);
    else
        step = 1.0 / (24 * 60 * 60);
    if (Sign > 0) {
        SetTimeValue(TimeValue() + step);
        return;
    }
    // Below midnight wraps to the previous evening.
    TDateTime t = TimeValue() + 1.0 - step;
    // A whole day was added first so that the subtraction cannot go negative. One hour before
    // 00:00 gives 23/24, which is 23:00; for 10:00 the sum is 1 + 9/24, and the extra day comes
    // off here.
    if (t > 1.0)
        t -= 1.0;
    SetTimeValue(t);
}

void TZudSpinEdit::StepDate(int Sign)
{
    const std::string format = UpperCase(FormatSettings().ShortDateFormat);
    const std::size_t m = format.find('M'), d = format.find('D');
    // Only the order of month and day is taken from the format: "dd/mm/yyyy" gives false and
    // "mm/dd/yyyy" gives true. It decides what the first two fields mean below.
    FMonthFirst = m != std::string::npos && (d == std::string::npos || m < d);
    const std::string text = Text();
    const char ds = FormatSettings().DateSeparator;
    const int s = SelStart();
    const int p1 = PosFrom(text, ds);
    const int p2 = p1 > 0 ? PosFrom(text, ds, p1 + 1) : 0;
    enum { Day, Month, Year } part;
    // The caret rule is the one in StepTime. In "05/11/2020" the separators are at 3 and 6, so a
    // caret at 4 steps the second field, which is the month when the day comes first.
    if (s < p1)
        part = FMonthFirst ? Month : Day;
    else if (p2 > s)
        part = FMonthFirst ? Day : Month;
    else
        part = Year;
    const TDateTime current = DateValue();
    switch (part) {
    case Month: SetDateValue(IncMonth(current, Sign)); break;
    case Day: SetDateValue(current + Sign); break;
    case Year: {
        Word y = 0, mo = 0, dd = 0;
        DecodeDate(current, y, mo, dd);
        const int year = int(y) + Sign;
        // A year outside the range EncodeDate accepts ends the step and leaves the text alone.
        if (year < 1 || year > 9999)
            return;
        // 29 February steps to the 28th of a year without one, as a month step would.
        dd = Word(std::min<int>(dd, DaysInAMonth(Word(year), mo)));
        SetDateValue(EncodeDate(Word(year), mo, dd));
        break;
    }
    }
}

bool TZudSpinEdit::IsValidChar(wchar_t& Key)
{
    if (Key == VK_BACK)
        return FEditorEnabled;
    const TFormatSettings& f = FormatSettings();
    const wchar_t d = wchar_t(f.DecimalSeparator), t = wchar_t(f.ThousandSeparator);
    const wchar_t ts = wchar_t(f.TimeSeparator), ds = wchar_t(f.DateSeparator);
    const bool digit = Key >= '0' && Key <= '9';
    const bool numeric = FSpinType == sptNormal || FSpinType == sptFloat;
    // In number fields, a time or date separator that is also the decimal, thousand or sign
    // character must not be refused for being a separator.
    auto sharesASign = [&](wchar_t Sep) { return (Sep == d || Sep == t || Sep == '-' || Sep == '+') && numeric; };
    // Enter is left out of the accepted control characters because the window is a multiline edit,
    // which would take it as a line break.
    bool valid = Key == d || Key == t || Key == ts || Key == ds || digit || Key == '-' || (Key < 32 && Key != VK_RETURN);
    if (Key == ts && FSpinType != sptTime && !sharesASign(ts))
        valid = false;
    if (Key == ds && FSpinType != sptDate && !sharesASign(ds))
        valid = false;
    const std::string text = Text();
    const int selStart = SelStart(), selLength = SelLength();
    // Typing replaces the selection, so a sign inside it does not count: with all of "-5"
    // selected, a new '-' is accepted. Otherwise a minus is allowed only at the very start and
    // only once.
    if (Key == '-' && (HoldsUncovered(text, '-', selStart, selLength) || selStart > 0))
        valid = false;
    if (FSpinType == sptNormal && !(digit || Key == '-'))
        valid = false;
    if (FSpinType == sptFloat && Key != VK_ESCAPE && Key != VK_RETURN && Key != VK_BACK) {
        if (Key == t)
            valid = false;
        if (Key == d && HoldsUncovered(text, char(d), selStart, selLength))
            valid = false;
        // With precision 2 and "1.25", dp is 2 and the length 4 reaches dp + 2, so typing after
        // the separator is refused. Before the separator, or over a selection, it is still
        // possible.
        const int dp = PosFrom(text, char(d));
        if (FPrecision > 0 && dp > 0 && selStart >= dp && selLength == 0 && int(text.size()) >= dp + FPrecision)
            valid = false;
    }
    if (FSpinType == sptTime && Key == ts && std::count(text.begin(), text.end(), char(ts)) >= 2)
        valid = false;
    if (!FEditorEnabled && Key >= 32)
        valid = false;
    return valid;
}

void TZudSpinEdit::KeyPress(wchar_t& Key)
{
    if (!IsValidChar(Key)) {
        // A zero key tells the rest of the chain that the character was dropped, so the base class
        // never receives it.
        Key = 0;
        MessageBeep(0);
    }
    if (Key != 0)
        TCustomMaskEdit::KeyPress(Key);
}

void TZudSpinEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_RETURN && FReturnIsTab) {
        Key = VK_TAB;
        // The Tab is posted, not handled here, so that it comes through the message loop, where
        // moving between controls is done.
        PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    // Delete produces no character message, so IsValidChar cannot stop it and it has to be
    // cancelled here.
    if (Key == VK_DELETE && !FEditorEnabled)
        Key = 0;
    TCustomMaskEdit::KeyDown(Key, Shift);
}

void TZudSpinEdit::CreateParams(TCreateParams& Params)
{
    TCustomMaskEdit::CreateParams(Params);
    // Windows honours EM_SETRECTNP, used by SetEditRect, only for multiline edits. WS_CLIPCHILDREN
    // keeps the edit from painting over the buttons inside it.
    Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
    if (FEditAlign == eaRight)
        Params.Style = (Params.Style | ES_RIGHT) & ~ES_CENTER;
    else if (FEditAlign == eaCenter)
        Params.Style = (Params.Style | ES_CENTER) & ~ES_RIGHT;
}

void TZudSpinEdit::CreateWnd()
{
    TCustomMaskEdit::CreateWnd();
    Resized();
}

void TZudSpinEdit::SetEditRect()
{
    const int d = BorderStyle() == bsNone ? 1 : 0;
    const int buttonWidth = FButton ? FButton->Width() : 0;
    // Keeps the text clear of the buttons: a client width of 100 with a 15-pixel button pair and a
    // border gives a right edge of 83.
    TRect r(d, d, ClientWidth() - buttonWidth - 2 - d, ClientHeight() + 1);
    Perform(EM_SETRECTNP, 0, LPARAM(&r));
}

int TZudSpinEdit::MinHeight() const
{
    TTextMeasurer& m = FontTextMeasurer();
    const int own = m.LineHeight(*Font());
    // The padding is a quarter of the smaller of the default and own line heights. With 16 for the
    // control's font, 13 for the default and a border, the result is 16 + 3 + 2 + 4 = 25.
    const int smaller = std::min(m.LineHeight(TFont()), own);
    // Four system border heights of one pixel each.
    return own + smaller / 4 + 2 + (BorderStyle() == bsSingle ? 4 : 0);
}

void TZudSpinEdit::Resized()
{
    if (Height() < MinHeight()) {
        // The new height brings another WM_SIZE, which runs this method again and does the layout,
        // so this pass stops here.
        SetHeight(MinHeight());
        return;
    }
    if (FButton)
        PlaceEdgeButton(this, FButton);
    SetEditRect();
}

void TZudSpinEdit::ClampOnExit()
{
    switch (FSpinType) {
    case sptNormal: {
        const int v = Value();
        // Text is rewritten only when its value is out of range, so an accepted entry such as
        // "007" stays as typed.
        if (CheckValue(v) != v)
            SetValue(v);
        break;
    }
    case sptFloat: {
        const double v = FloatValue();
        if (CheckFloatValue(v) != v)
            SetFloatValue(v);
        break;
    }
    case sptDate: {
        const TDateTime v = DateValue();
        if (CheckDateValue(v) != v)
            SetDateValue(v);
        break;
    }
    case sptTime:
        // A time of day is never held against the date limits.
        break;
    }
}

void TZudSpinEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_KEYDOWN:
        switch (Message.WParam) {
        // Steps go through the virtual DoInc and DoDec, so a derived editor sees the keys and the
        // buttons alike.
        case VK_PRIOR: DoInc(true); break;
        case VK_NEXT: DoDec(true); break;
        case VK_UP: DoInc(false); break;
        case VK_DOWN: DoDec(false); break;
        default: TCustomMaskEdit::Dispatch(Message); return;
        }
        // Consumed: no OnKeyDown, and the window does not move its caret.
        Message.WParam = 0;
        Message.Result = 0;
        return;
    case WM_CHAR:
        if (FExcelStyleDecimalSeparator && Message.WParam == '.' && IsKeypadKey(Message.LParam))
            Message.WParam = WPARAM(Byte(FormatSettings().DecimalSeparator));
        break;
    case WM_PASTE:
    case WM_CUT:
        if (!FEditorEnabled || ReadOnly()) {
            Message.Result = 1;
            return;
        }
        break;
    case CM_ENTER:
        // GetKeyState is negative while the button is held. Entering by a click therefore keeps
        // the caret where the user clicked, unless typing is disabled, in which case everything is
        // selected.
        if (AutoSelect() && (GetKeyState(VK_LBUTTON) >= 0 || !FEditorEnabled))
            SelectAll();
        break;
    default:
        break;
    }
    // Layout and clamping follow the base handling. Cases above that return early never get this
    // far.
    TCustomMaskEdit::Dispatch(Message);
    switch (Message.Msg) {
    case WM_SIZE: Resized(); break;
    case CM_EXIT: ClampOnExit(); break;
    default: break;
    }
}
