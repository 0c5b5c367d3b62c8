// The Unicode edit, memo and edit-button.
#include "ZudUni.h"

#include "CodePage.h"

// Carries text between controls, which hold it as UTF-8, and callers, who use UTF-16, and turns a
// memo's settings into window styles and dialog-key answers. The setters for scroll bars, wrapping
// and Enter store the value and recreate the window, so that CreateParams runs again with it. The
// wish for Tab changes no style and is read in Dispatch at each dialog-code query.
WideString WideGetWindowText(const TControl* Control)
{
    return Utf8ToUtf16(Control->Text());
}

void WideSetWindowText(TControl* Control, const WideString& Text)
{
    // TControl::SetText tells the control only of a real change.
    Control->SetText(Utf16ToUtf8(Text));
}

void WideKeyPress(wchar_t& Key, const std::function<void(wchar_t&)>& Handler)
{
    // A typed U+0416 (1046) reaches the handler as 255. If the handler writes another character,
    // say 'x', that one is kept and 1046 is dropped.
    const wchar_t typed = Key;
    if (typed > 255)
        Key = 255;
    Handler(Key);
    // Left at 255: the handler let the character pass. Cleared: it took it.
    if (typed > 255 && Key == 255)
        Key = typed;
}

// ---- TZudUniCustomMemo ------------------------------------------------------------------

TZudUniCustomMemo::TZudUniCustomMemo(TComponent* AOwner) : TCustomUNIEdit(AOwner)
{
    SetAutoSize(false);
    SetBounds(Left(), Top(), 200, 100);
}

void TZudUniCustomMemo::SetScrollBars(TScrollStyle Value)
{
    if (FScrollBars == Value)
        return;
    FScrollBars = Value;
    RecreateWnd();
}

void TZudUniCustomMemo::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    RecreateWnd();
}

void TZudUniCustomMemo::SetWantReturns(bool Value)
{
    if (FWantReturns == Value)
        return;
    FWantReturns = Value;
    RecreateWnd();
}

void TZudUniCustomMemo::CreateParams(TCreateParams& Params)
{
    TCustomUNIEdit::CreateParams(Params);
    Params.Style |= ES_MULTILINE;
    // ES_AUTOHSCROLL lets a line run on past the right edge, so wrapping needs it off. Without
    // wrapping the inherited choice stands.
    if (FWordWrap)
        Params.Style &= ~ES_AUTOHSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        Params.Style |= WS_HSCROLL;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        Params.Style |= WS_VSCROLL;
    // The window asks for Enter (and every dialog key) only with this style.
    if (FWantReturns)
        Params.Style |= ES_WANTRETURN;
}

void TZudUniCustomMemo::Dispatch(TMessage& Message)
{
    TCustomUNIEdit::Dispatch(Message);
    if (Message.Msg == WM_GETDLGCODE) {
        // The inherited answer is corrected after the fact. The Tab bit is forced either way, and
        // DLGC_WANTALLKEYS is masked off without FWantReturns, since it would claim Enter from the
        // dialog in spite of the missing style.
        Message.Result = FWantTabs ? Message.Result | DLGC_WANTTAB : Message.Result & ~LRESULT(DLGC_WANTTAB);
        if (!FWantReturns)
            Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
    }
}

// ---- TZudUniEditBtn ---------------------------------------------------------------------

TZudUniEditBtn::TZudUniEditBtn(TComponent* AOwner) : TUniEditOf(AOwner)
{
    TControl::SetText(std::string());
}
