/*
 * Keeps a date-time value, its check mark and the open state of the calendar, in step with the
 * native widget. Setters called by code refresh the view, and of these SetDroppedDown alone
 * notifies the parent. The User... methods take what the widget reports, ignore what is already
 * known and notify the parent without refreshing the view. The parent's notification comes back to
 * Dispatch as CN_NOTIFY, and the events fire there.
 */
#include <cmath>

#include "ComCtrls.h"

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 186, 21);
    SetTabStop(true);
    SetBorderStyle(bsSingle);
    SetColor(clWindow);
    SetParentColor(false);
    FDateTime = Now();
    TControl::SetText(Text());
}

void TDateTimePicker::SetKind(TDateTimeKind Value)
{
    FKind = Value;
    // Closed without DTN_CLOSEUP: a picker that loses its calendar this way sends no notification.
    if (!HasCalendar())
        FDroppedDown = false;
    TControl::SetText(Text());
    ViewChanged();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value)
{
    FDateMode = Value;
    if (!HasCalendar())
        FDroppedDown = false;
    ViewChanged();
}

void TDateTimePicker::SetDateTime(TDateTime Value)
{
    FDateTime = Value;
    TControl::SetText(Text());
    ViewChanged();
}

TDateTime TDateTimePicker::Date() const
{
    return std::floor(FDateTime);
}

TDateTime TDateTimePicker::Time() const
{
    return FDateTime - std::floor(FDateTime);
}

void TDateTimePicker::SetDate(TDateTime Value)
{
    // Whole days are the date and the fraction is the time: with 45000.75 (18:00) held,
    // SetDate(45010.3) gives 45010.75.
    SetDateTime(std::floor(Value) + Time());
}

void TDateTimePicker::SetTime(TDateTime Value)
{
    SetDateTime(Date() + (Value - std::floor(Value)));
}

void TDateTimePicker::SetShowCheckbox(bool Value)
{
    FShowCheckbox = Value;
    ViewChanged();
}

void TDateTimePicker::SetChecked(bool Value)
{
    FChecked = Value;
    ViewChanged();
}

std::string TDateTimePicker::Text() const
{
    const TFormatSettings& f = FormatSettings();
    return FormatDateTime(FKind == dtkDate ? f.ShortDateFormat : f.LongTimeFormat, FDateTime);
}

SYSTEMTIME TDateTimePicker::SystemTime() const
{
    SYSTEMTIME st;
    DecodeDate(FDateTime, st.wYear, st.wMonth, st.wDay);
    DecodeTime(FDateTime, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    // DayOfWeek counts from 1 = Sunday, SYSTEMTIME from 0 = Sunday, so Saturday goes from 7 to 6.
    st.wDayOfWeek = Word(DayOfWeek(FDateTime) - 1);
    return st;
}

void TDateTimePicker::Notify(UINT Code)
{
    NMHDR header;
    NotifyParent(header, Code);
}

void TDateTimePicker::NotifyChange()
{
    NMDATETIMECHANGE change;
    // Unchecked, st stays all zero, while FDateTime keeps its value for when the box is checked
    // again.
    if (FChecked)
        change.st = SystemTime();
    else
        change.dwFlags = GDT_NONE;
    NotifyParent(change.nmhdr, DTN_DATETIMECHANGE);
}

void TDateTimePicker::SetDroppedDown(bool Value)
{
    if (Value == FDroppedDown || (Value && !HasCalendar()))
        return;
    // Set before the view is refreshed: if the widget reports the opening back through
    // UserDropDown, it finds the state already set and sends no second notification.
    FDroppedDown = Value;
    ViewChanged();
    Notify(Value ? DTN_DROPDOWN : DTN_CLOSEUP);
}

void TDateTimePicker::UserChanged(TDateTime Value)
{
    if (Value == FDateTime)
        return;
    FDateTime = Value;
    TControl::SetText(Text());
    NotifyChange();
}

void TDateTimePicker::UserChecked(bool Value)
{
    if (Value == FChecked)
        return;
    FChecked = Value;
    NotifyChange();
}

void TDateTimePicker::UserDropDown()
{
    if (FDroppedDown || !HasCalendar())
        return;
    FDroppedDown = true;
    Notify(DTN_DROPDOWN);
}

void TDateTimePicker::UserCloseUp()
{
    if (!FDroppedDown)
        return;
    FDroppedDown = false;
    Notify(DTN_CLOSEUP);
}

void TDateTimePicker::Change()
{
    if (OnChange)
        OnChange(this);
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift)
{
    // The inherited handling comes first and may change Key, which is a reference; the tests below
    // see the result.
    TWinControl::KeyDown(Key, Shift);
    if (Key == VK_F4 || (Key == VK_DOWN && Shift.Contains(ssAlt))) {
        if (HasCalendar()) {
            SetDroppedDown(true);
            // Zero marks the key as used, also when the calendar was already open. Without a
            // calendar the key is left as it is.
            Key = 0;
        }
        return;
    }
    // Headless the calendar closes on the keys that close the native one.
    if (!NativeView() && FDroppedDown && (Key == VK_ESCAPE || Key == VK_RETURN)) {
        SetDroppedDown(false);
        Key = 0;
    }
}

void TDateTimePicker::Dispatch(TMessage& Message)
{
    if (Message.Msg == CN_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
        if (header && header->code == DTN_DATETIMECHANGE)
            Change();
        else if (header && header->code == DTN_DROPDOWN && OnDropDown)
            OnDropDown(this);
        else if (header && header->code == DTN_CLOSEUP && OnCloseUp)
            OnCloseUp(this);
        return;
    }
    TWinControl::Dispatch(Message);
    if (Message.Msg == CM_ENABLEDCHANGED)
        ViewChanged();
}
