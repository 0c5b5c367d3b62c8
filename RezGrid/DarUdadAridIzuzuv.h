// Date-time pickers with a flat one-pixel border, and the table's date and
// time editor: a date picker with a borderless time picker in its right end.
#pragma once

#include <string>

#include "ComCtrls.h"
#include "Graphics.h"

// Whether the system has GetLocaleInfoEx (Vista or later).
bool HasGetLocaleInfoEx();
// The most significant 32 bits of a file's version, -1 without a version resource.
int GetFileVersionMS(const std::string& FileName);
// Width and height of Text on one line in Font.
TSize TextExtentOf(const std::string& Text, const TFont& Font);

class TCustomDateTimePicker : public TDateTimePicker {
public:
    explicit TCustomDateTimePicker(TComponent* AOwner);

    // The border the control draws itself (not the window's).
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    virtual void SetBorderStyle(TFormBorderStyle Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    bool IsComCtl6() const { return FIsComCtl6; }

protected:
    void Dispatch(TMessage& Message) override;

private:
    void NCPaintProc();
    TFormBorderStyle FBorderStyle = bsNone;
    TColor FBorderColor = clBlack;
    bool FIsComCtl6;
};

enum TRezDateTimeKind { dkDate, dkTime, dkDateTime };

class TDarUdadAridIzuzuv : public TCustomDateTimePicker {
public:
    explicit TDarUdadAridIzuzuv(TComponent* AOwner);
    ~TDarUdadAridIzuzuv() override;

    TRezDateTimeKind Kind() const { return FKind; }
    void SetKind(TRezDateTimeKind Value);
    // The date of this picker with the time of the companion.
    TDateTime DateTime() { return GetDateTimeEx(); }
    void SetDateTime(TDateTime Value) { SetDateTimeEx(Value); }
    TDateTime Time() const { return GetTimeEx(); }
    void SetTime(TDateTime Value) { SetTimeEx(Value); }
    TDateTime GetDateTimeEx();
    virtual void SetDateTimeEx(TDateTime Value);
    TDateTime GetTimeEx() const;
    void SetTimeEx(TDateTime Value);
    void SetBorderStyle(TFormBorderStyle Value) override;
    // The time part; nullptr until the kind has been dkDateTime.
    TCustomDateTimePicker* TimePicker() const { return FTimePicker; }

    int GetVersionNr() const;
    std::string Version() const;
    void SetVersion(const std::string&) {}

    // The time part changed.
    TNotifyEvent OnTimeChange;

    virtual void TimePickerChanged();
    virtual void TimePickerClicked();
    virtual void TimePickerKeyPress(TObject* Sender, wchar_t& Key);

protected:
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;

private:
    void ApplyKind(TRezDateTimeKind Value);
    void CreateTimePicker();
    void UpdateTimePicker();
    TRezDateTimeKind FKind = dkDateTime;
    TCustomDateTimePicker* FTimePicker = nullptr;   // owned
};
