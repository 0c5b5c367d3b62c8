/*
 * Draws a flat edge over a date-time picker and, in a second class, joins date and time editing by
 * laying a child time picker over a date picker. The edge is painted after the inherited handling
 * of paint messages. Value, colour, font and size changes meet in UpdateTimePicker, which copies
 * state to the companion and places it. In dkDateTime the companion holds the time that counts,
 * and it is merged into this picker only when the full value is read. The companion is made once
 * the window exists or the kind is set to dkDateTime, so the code checks for null before using it.
 */
#include "DarUdadAridIzuzuv.h"

#include <cmath>

#include "CodePage.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "UxTheme.h"

namespace {

constexpr int PickerVersion = (1 << 24) | 1;
constexpr TColor ThemedEditBorder = TColor(0xB99D7F);

bool ComCtl6Loaded()
{
    // The major version sits in the high word: 0x0006000A gives 6, which passes. The -1 of a
    // failed lookup must be ruled out first, as its masked bits would read as 255.
    const int version = GetFileVersionMS("COMCTL32.DLL");
    return version != -1 && ((version >> 16) & 0xFF) > 5;
}

// The first Count characters of Text.
std::string Leading(const std::string& Text, std::size_t Count)
{
    // Counting in UTF-32 keeps a multi-byte character from being cut in half.
    const std::u32string chars = Utf8ToUtf32(Text);
    return chars.size() <= Count ? Text : Utf32ToUtf8(chars.substr(0, Count));
}

}  // namespace

bool HasGetLocaleInfoEx()
{
    return PlatformFacts().MajorVersion >= 6;
}

int GetFileVersionMS(const std::string& FileName)
{
    return GetFileVersion(FileName);
}

TSize TextExtentOf(const std::string& Text, const TFont& Font)
{
    TBitmapCanvas canvas(1, 1);
    canvas.SetFont(&Font);
    TRect r(0, 0, 1000, 200);
    // DT_CALCRECT draws nothing and only resizes r to fit the text, so a canvas of one pixel is
    // enough.
    canvas.DrawText(Text, r, DT_CALCRECT | DT_SINGLELINE);
    return TSize{r.Width(), r.Height()};
}

// ---- TCustomDateTimePicker -------------------------------------------------------------------

TCustomDateTimePicker::TCustomDateTimePicker(TComponent* AOwner)
    : TDateTimePicker(AOwner), FIsComCtl6(ComCtl6Loaded())
{
    SetCtl3D(false);
}

void TCustomDateTimePicker::SetBorderStyle(TFormBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    Invalidate();
}

void TCustomDateTimePicker::SetBorderColor(TColor Value)
{
    if (FBorderColor == Value)
        return;
    FBorderColor = Value;
    Invalidate();
}

void TCustomDateTimePicker::NCPaintProc()
{
    // The flat edge belongs to the non-3D look only; with Ctl3D on, the inherited painting stands.
    if (Ctl3D() || !Peer())
        return;
    TCanvas* c = Peer()->WindowCanvas();
    if (!c)
        return;
    const int w = Width(), h = Height();
    TPen saved;
    saved.Assign(*c->Pen());
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetWidth(1);
    // Without a border of its own the edge takes the parent's colour and vanishes.
    if (FBorderStyle == bsNone && Parent())
        c->Pen()->SetColor(Parent()->Color());
    else
        c->Pen()->SetColor(FIsComCtl6 ? ThemedEditBorder : FBorderColor);
    // For a 100 by 20 control this runs up x = 0, along y = 0, down x = 99 and back along y = 19.
    c->MoveTo(0, h);
    c->LineTo(0, 0);
    c->LineTo(w - 1, 0);
    c->LineTo(w - 1, h - 1);
    c->LineTo(0, h - 1);
    if (FBorderStyle == bsSingle && Parent())
        c->Pen()->SetColor(Parent()->Color());
    // A second line just inside the left and top edges, in the parent's colour for both styles.
    // For bsSingle the outer line keeps the border colour.
    if ((FBorderStyle == bsNone || FBorderStyle == bsSingle) && Parent()) {
        c->MoveTo(1, h - 2);
        c->LineTo(1, 1);
        c->LineTo(w - 1, 1);
    }
    c->Pen()->Assign(saved);
}

void TCustomDateTimePicker::Dispatch(TMessage& Message)
{
    // The inherited handling goes first, since its painting would otherwise cover the edge.
    TDateTimePicker::Dispatch(Message);
    switch (Message.Msg) {
    case WM_NCPAINT:
        NCPaintProc();
        Message.Result = 0;
        break;
    case WM_PAINT:
        NCPaintProc();
        break;
    case CM_CTL3DCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
}

// ---- TDarUdadAridIzuzuv ------------------------------------------------------------------------

TDarUdadAridIzuzuv::TDarUdadAridIzuzuv(TComponent* AOwner) : TCustomDateTimePicker(AOwner)
{
    TCustomDateTimePicker::SetBorderStyle(bsSingle);
    SetCtl3D(true);
}

TDarUdadAridIzuzuv::~TDarUdadAridIzuzuv()
{
    delete FTimePicker;
    FTimePicker = nullptr;
}

int TDarUdadAridIzuzuv::GetVersionNr() const
{
    return PickerVersion;
}

std::string TDarUdadAridIzuzuv::Version() const
{
    // Unsigned, so that the top byte shifts down without a sign. 0x01000001 reads as 1.0.0.1.
    const unsigned v = unsigned(GetVersionNr());
    return IntToStr(int(v >> 24)) + "." + IntToStr(int((v >> 16) & 0xFF)) + "." + IntToStr(int((v >> 8) & 0xFF)) +
           "." + IntToStr(int(v & 0xFF));
}

void TDarUdadAridIzuzuv::SetKind(TRezDateTimeKind Value)
{
    if (FKind == Value)
        return;
    ApplyKind(Value);
}

// Works even when the kind is unchanged, which CreateWnd needs: FKind starts as dkDateTime, and
// SetKind would return before making the companion. For dkDateTime this picker itself shows the
// date. Leaving that kind hides the companion but does not free it.
void TDarUdadAridIzuzuv::ApplyKind(TRezDateTimeKind Value)
{
    FKind = Value;
    TDateTimePicker::SetKind(Value == dkTime ? dtkTime : dtkDate);
    if (Value == dkDateTime)
        CreateTimePicker();
    UpdateTimePicker();
}

void TDarUdadAridIzuzuv::CreateWnd()
{
    TCustomDateTimePicker::CreateWnd();
    // The mode and the companion are made again with the window.
    ApplyKind(FKind);
}

void TDarUdadAridIzuzuv::CreateTimePicker()
{
    if (FTimePicker)
        return;
    FTimePicker = new TCustomDateTimePicker(this);
    FTimePicker->SetBounds(0, 0, 90, 17);
    FTimePicker->SetVisible(false);
    FTimePicker->SetParent(this);
    FTimePicker->SetEnabled(Enabled());
    FTimePicker->TDateTimePicker::SetKind(dtkTime);
    // It starts from this picker's value: a time set before the window was made is kept.
    FTimePicker->TDateTimePicker::SetDateTime(TDateTimePicker::DateTime());
    // This picker's OnChange runs before OnTimeChange, and both get this picker as the sender, not
    // the companion.
    FTimePicker->OnChange = [this](TObject*) {
        TimePickerChanged();
        if (OnTimeChange)
            OnTimeChange(this);
    };
    FTimePicker->OnClick = [this](TObject*) { TimePickerClicked(); };
    FTimePicker->OnKeyPress = [this](TObject* Sender, wchar_t& Key) { TimePickerKeyPress(Sender, Key); };
}

void TDarUdadAridIzuzuv::UpdateTimePicker()
{
    // While designing, a companion that has no window is dropped instead of updated.
    if (ComponentState().Contains(csDesigning) && FTimePicker && !FTimePicker->HandleAllocated()) {
        delete FTimePicker;
        FTimePicker = nullptr;
    }
    if (!FTimePicker)
        return;
    FTimePicker->SetColor(Color());
    FTimePicker->SetEnabled(Enabled());
    FTimePicker->SetFont(Font());
    FTimePicker->SetVisible(FKind == dkDateTime);
    // The time must go in before the next line, because GetDateTimeEx copies the companion's time
    // back into this picker. Outside dkDateTime the other order would overwrite this picker's time
    // with the companion's old one.
    FTimePicker->TDateTimePicker::SetTime(GetTimeEx());
    FTimePicker->TDateTimePicker::SetDateTime(GetDateTimeEx());
    const std::string text = FTimePicker->TDateTimePicker::Text();
    // The width follows the text shown plus 31 pixels. With text 60 wide in a picker of 200, w is
    // 91 and the left edge falls at 75 in the first branch below, at 88 in the second.
    const int w = TextExtentOf(Leading(text, 255), *FTimePicker->Font()).cx + 31;
    if (HasGetLocaleInfoEx()) {
        // The class library's picker here has no bevels: no inset for them.
        const int m = 0;
        FTimePicker->SetBounds(Width() - w - 34 - m, 1, w, Height() - 2 - m);
    } else {
        FTimePicker->SetBounds(Width() - w - 21, -2, w, Height());
    }
}

// Reading has a side effect: the companion's time is stored in this picker first, so the result
// joins this date with that time. Hence the method is not const.
TDateTime TDarUdadAridIzuzuv::GetDateTimeEx()
{
    if (FTimePicker)
        TDateTimePicker::SetTime(FTimePicker->TDateTimePicker::Time());
    return TDateTimePicker::DateTime();
}

void TDarUdadAridIzuzuv::SetDateTimeEx(TDateTime Value)
{
    TDateTimePicker::SetDateTime(Value);
    // Both pickers take the value; otherwise the next GetDateTimeEx would bring back the
    // companion's old time.
    if (FTimePicker)
        FTimePicker->TDateTimePicker::SetDateTime(Value);
}

TDateTime TDarUdadAridIzuzuv::GetTimeEx() const
{
    // The companion counts only in dkDateTime; in the other kinds this picker's own time is the
    // answer.
    if (FKind == dkDateTime && FTimePicker)
        return FTimePicker->TDateTimePicker::Time();
    return TDateTimePicker::Time();
}

void TDarUdadAridIzuzuv::SetTimeEx(TDateTime Value)
{
    TDateTimePicker::SetTime(Value);
    if (FTimePicker)
        FTimePicker->TDateTimePicker::SetTime(Value);
    // Comes after both times are set, since it reads the companion's time and fits the width to
    // the new text.
    UpdateTimePicker();
}

void TDarUdadAridIzuzuv::SetBorderStyle(TFormBorderStyle Value)
{
    TCustomDateTimePicker::SetBorderStyle(Value);
    UpdateTimePicker();
}

void TDarUdadAridIzuzuv::TimePickerChanged()
{
    if (OnChange)
        OnChange(this);
}

void TDarUdadAridIzuzuv::TimePickerClicked()
{
    if (OnClick)
        OnClick(this);
}

void TDarUdadAridIzuzuv::TimePickerKeyPress(TObject*, wchar_t&) {}

void TDarUdadAridIzuzuv::Dispatch(TMessage& Message)
{
    TCustomDateTimePicker::Dispatch(Message);
    switch (Message.Msg) {
    case WM_SIZE:
    case CM_COLORCHANGED:
        // The companion is placed from the right end and has its own colour, so a new size or
        // colour here must be passed on.
        UpdateTimePicker();
        break;
    case CM_ENABLEDCHANGED:
        if (FTimePicker)
            FTimePicker->SetEnabled(Enabled());
        break;
    default:
        break;
    }
}
