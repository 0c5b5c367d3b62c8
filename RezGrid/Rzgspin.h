// The spin edit: a one-line edit whose value (an integer, a float, a date
// or a time held as its text) steps up and down with the arrow keys, the
// page keys or a pair of auto-repeating arrow buttons at its right edge.
#pragma once

#include <memory>
#include <string>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Mask.h"
#include "Rzgedit.h"
#include "SysSet.h"
#include "SysUtils.h"

enum TZudSpinType { sptNormal, sptFloat, sptDate, sptTime };
enum TSpinDirection { spVertical, spHorizontal };
enum TEditAlign { eaLeft, eaRight, eaCenter };
enum TTimeBtnState { tbFocusRect, tbAllowTimer };
using TTimeBtnStates = Set<TTimeBtnState, tbFocusRect, tbAllowTimer>;
enum TButtonDirection { bdLeft, bdRight, bdUp, bdDown };

// A speed button that clicks itself again while held: after 400 ms, then
// every 100 ms, as long as it is down and has the mouse.
class TRezTimerSpeedButton : public TSpeedButton {
public:
    explicit TRezTimerSpeedButton(TComponent* AOwner);
    TTimeBtnStates TimerState() const { return FTimeBtnState; }
    void SetTimerState(TTimeBtnStates Value) { FTimeBtnState = Value; }
    TButtonDirection ButtonDirection() const { return FDirection; }
    void SetButtonDirection(TButtonDirection Value);
    bool IsWinXP() const { return FIsWinXP; }
    void SetIsWinXP(bool Value);
    bool Hot() const { return FHot; }
    // Made on the first press; owned by the button.
    TTimer* RepeatTimer() const { return FRepeatTimer; }
    // A click from the repeat, the keyboard or code; the mouse release clicks nothing.
    void Click() override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;

private:
    void TimerExpired();
    TTimeBtnStates FTimeBtnState;
    TButtonDirection FDirection = bdUp;
    bool FIsWinXP = false;
    bool FHot = false;
    bool FReleasing = false;
    TTimer* FRepeatTimer = nullptr;
};

// The pair of arrow buttons. A press on either steps at once (OnUpClick or
// OnDownClick) and keeps stepping while held.
class TZudSpinButton : public TButtonHolder {
public:
    explicit TZudSpinButton(TComponent* AOwner);

    TSpinDirection Direction() const { return FDirection; }
    void SetDirection(TSpinDirection Value);
    TBitmap* UpGlyph() const { return FUpButton->Glyph(); }
    // nullptr: the default arrow.
    void SetUpGlyph(const TBitmap* Value);
    TBitmap* DownGlyph() const { return FDownButton->Glyph(); }
    void SetDownGlyph(const TBitmap* Value);
    TNumGlyphs UpNumGlyphs() const { return FUpButton->NumGlyphs(); }
    void SetUpNumGlyphs(TNumGlyphs Value) { FUpButton->SetNumGlyphs(Value); }
    TNumGlyphs DownNumGlyphs() const { return FDownButton->NumGlyphs(); }
    void SetDownNumGlyphs(TNumGlyphs Value) { FDownButton->SetNumGlyphs(Value); }
    TRezTimerSpeedButton* UpButton() const { return FUpButton; }
    TRezTimerSpeedButton* DownButton() const { return FDownButton; }
    TRezTimerSpeedButton* FocusedButton() const { return FFocusedButton; }
    void SetIsWinXP(bool Value);

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Loaded() override;

    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

protected:
    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    TRezTimerSpeedButton* CreateButton(TButtonDirection Direction, const char* GlyphName);
    // Value, or the default arrow GlyphName for nullptr.
    static void SetGlyphOf(TRezTimerSpeedButton* Button, const TBitmap* Value, const char* GlyphName);
    void BtnClick(TObject* Sender);
    void BtnMouseDown(TObject* Sender, TMouseButton Button);
    void SetFocusBtn(TRezTimerSpeedButton* Button);
    // Lays the buttons out in W x H; W grows to the smallest width the direction allows.
    void AdjustSize(int& W, int& H);
    TRezTimerSpeedButton* FUpButton;
    TRezTimerSpeedButton* FDownButton;
    TRezTimerSpeedButton* FFocusedButton;
    TSpinDirection FDirection = spVertical;
};

class TZudSpinEdit : public TCustomMaskEdit {
public:
    explicit TZudSpinEdit(TComponent* AOwner);
    ~TZudSpinEdit() override;

    // The button pair (owned by the edit); nullptr once destroyed.
    TZudSpinButton* Button() const { return FButton; }

    TZudSpinType SpinType() const { return FSpinType; }
    // Rewrites the text through the new type's getter and setter, changed or not.
    void SetSpinType(TZudSpinType Value);
    // Getters read the text (falling back on a parse failure); setters clamp
    // to the limits (not the time setter) and write the text.
    int Value();
    void SetValue(int Value);
    double FloatValue();
    void SetFloatValue(double Value);
    TDateTime DateValue();
    void SetDateValue(TDateTime Value);
    TDateTime TimeValue();
    void SetTimeValue(TDateTime Value);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value) { FMinValue = Value; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value) { FMaxValue = Value; }
    double MinFloatValue() const { return FMinFloatValue; }
    void SetMinFloatValue(double Value) { FMinFloatValue = Value; }
    double MaxFloatValue() const { return FMaxFloatValue; }
    void SetMaxFloatValue(double Value) { FMaxFloatValue = Value; }
    // 0 and 0: no limit.
    TDateTime MinDateValue() const { return FMinDateValue; }
    void SetMinDateValue(TDateTime Value) { FMinDateValue = Value; }
    TDateTime MaxDateValue() const { return FMaxDateValue; }
    void SetMaxDateValue(TDateTime Value) { FMaxDateValue = Value; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int Value) { FIncrement = Value; }
    double IncrementFloat() const { return FIncrementFloat; }
    void SetIncrementFloat(double Value) { FIncrementFloat = Value; }
    // Decimals shown for floats; 0: the general format.
    int Precision() const { return FPrecision; }
    void SetPrecision(int Value);
    TSpinDirection Direction() const { return FDirection; }
    void SetDirection(TSpinDirection Value);
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    // Enter moves on as Tab does.
    bool ReturnIsTab() const { return FReturnIsTab; }
    void SetReturnIsTab(bool Value) { FReturnIsTab = Value; }
    // The keypad's decimal key types the locale's decimal separator.
    bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
    void SetExcelStyleDecimalSeparator(bool Value) { FExcelStyleDecimalSeparator = Value; }
    TEditAlign EditAlign() const { return FEditAlign; }
    void SetEditAlign(TEditAlign Value);
    bool SpinFlat() const { return FSpinFlat; }
    void SetSpinFlat(bool Value);
    bool SpinTransparent() const { return FSpinTransparent; }
    void SetSpinTransparent(bool Value);
    bool IsWinXP() const { return FIsWinXP; }
    void SetIsWinXP(bool Value);
    // The text area, client coordinates.
    TRect EditRect() const { return FormattingRect(); }

    // The clamps; equal limits clamp nothing.
    int CheckValue(int Value) const;
    double CheckFloatValue(double Value) const;
    TDateTime CheckDateValue(TDateTime Value) const;

    void Loaded() override;

    virtual void DoInc(bool Big);
    virtual void DoDec(bool Big);
    virtual bool IsValidChar(wchar_t& Key);
    virtual void UpClick(TObject* Sender);
    virtual void DownClick(TObject* Sender);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;

private:
    void Step(int Sign, bool Big);
    void StepTime(int Sign);
    void StepDate(int Sign);
    void SetEditRect();
    int MinHeight() const;
    void Resized();
    void ClampOnExit();
    void NudgeWidth();
    TZudSpinButton* FButton;
    TZudSpinType FSpinType = sptNormal;
    int FMinValue = 0;
    int FMaxValue = 100;
    double FMinFloatValue = 0.0;
    double FMaxFloatValue = 100.0;
    TDateTime FMinDateValue = 0;
    TDateTime FMaxDateValue = 0;
    int FIncrement = 1;
    double FIncrementFloat = 0.1;
    int FPrecision = 0;
    TSpinDirection FDirection = spVertical;
    bool FEditorEnabled = true;
    bool FReturnIsTab = false;
    bool FExcelStyleDecimalSeparator = false;
    TEditAlign FEditAlign = eaLeft;
    bool FSpinFlat = false;
    bool FSpinTransparent = false;
    bool FIsWinXP = false;
    bool FMonthFirst = false;
    TDateTime FDateValue = 0;   // as last set; what Loaded writes
    TDateTime FTimeValue = 0;
};

// The spin edit with its edit mask in use.
class TRezMaskSpinEdit : public TZudSpinEdit {
public:
    using TZudSpinEdit::TZudSpinEdit;
};
