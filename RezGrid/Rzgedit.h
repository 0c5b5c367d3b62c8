// Edits with a push button at their right edge: the table's edit-button
// editors, and a variant that shows a unit beside the value and picks it
// from a pop-up list on its button.
#pragma once

#include <memory>
#include <string>

#include "Buttons.h"
#include "Classes.h"
#include "Controls.h"
#include "StdCtrls.h"

// A speed button drawn flat (a thin edge) or as the theme's push button.
class TRezSpeedButton : public TSpeedButton {
public:
    explicit TRezSpeedButton(TComponent* AOwner);
    bool IsWinXP() const { return FIsWinXP; }
    void SetIsWinXP(bool Value);
    // Its own flat look, not the speed button's hover edge.
    bool Flat() const { return FFlatLook; }
    void SetFlat(bool Value);
    // The mouse is over the button.
    bool Hot() const { return FHot; }
    // Down while held over it, or staying down.
    bool IsDown() const { return State() == bsDown || State() == bsExclusive; }

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;

private:
    bool FIsWinXP = false;
    bool FFlatLook = false;
    bool FHot = false;
};

// A window that holds an editor's buttons. After a click the focus goes to
// FocusControl when that takes it, else to the holder when it is a tab stop.
class TButtonHolder : public TWinControl {
public:
    explicit TButtonHolder(TComponent* AOwner);
    ~TButtonHolder() override;
    // Borrowed; cleared when that control goes.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void FocusAfterClick();

private:
    TWinControl* FFocusControl = nullptr;
};

// Places an edit's button (holder) at its right edge, its own width kept:
// inside the border of a 3-D edit, else flush with the edge.
void PlaceEdgeButton(TWinControl* Edit, TControl* Button);

// The window that holds the button of an edit-button; its speed button
// fills it. A left-button release on the speed button raises OnClick, then
// the focus moves on.
class TZudEditButton : public TButtonHolder {
public:
    explicit TZudEditButton(TComponent* AOwner);

    TRezSpeedButton* SpeedButton() const { return FButton; }
    TBitmap* Glyph() const { return FButton->Glyph(); }
    void SetGlyph(const TBitmap* Value) { FButton->SetGlyph(Value); }
    const std::string& ButtonCaption() const { return FButton->Caption(); }
    void SetButtonCaption(const std::string& Value) { FButton->SetCaption(Value); }
    TNumGlyphs NumGlyphs() const { return FButton->NumGlyphs(); }
    void SetNumGlyphs(TNumGlyphs Value) { FButton->SetNumGlyphs(Value); }
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Loaded() override;

protected:
    void Dispatch(TMessage& Message) override;

private:
    void AdjustButton();
    void ButtonMouseUp(TMouseButton Button);
    TRezSpeedButton* FButton;   // owned through the component tree
    bool FFlat = false;
};

// A single-line edit with an embedded button at its right edge; F4 or the
// button raises OnClickBtn. The text starts as "0".
class TZudEditBtn : public TCustomEdit {
public:
    explicit TZudEditBtn(TComponent* AOwner);
    ~TZudEditBtn() override;

    // The holder of the button (owned by the edit); nullptr once destroyed.
    TZudEditButton* Button() const { return FButton; }
    // 0 until set, though the button starts 18 pixels wide.
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    const std::string& ButtonCaption() const;
    void SetButtonCaption(const std::string& Value);
    TBitmap* Glyph() const;
    void SetGlyph(const TBitmap* Value);
    // Whether characters may be typed, pasted or cut.
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    bool RightAlign() const { return FRightAlign; }
    void SetRightAlign(bool Value);
    bool IsWinXP() const { return FIsWinXP; }
    void SetIsWinXP(bool Value);
    // The text area, client coordinates, as the layout sets it.
    TRect EditRect() const;

    // Sender: the button holder for a click, the edit for F4.
    TNotifyEvent OnClickBtn;

    virtual void BtnClick(TObject* Sender);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Places the button and the text area after a resize.
    void Resized();
    int MinHeight() const;
    void SetEditRect();

    int FUnitSpace = 0;   // room left for the unit text

private:
    TZudEditButton* FButton;
    int FButtonWidth = 0;
    bool FEditorEnabled = true;
    bool FRightAlign = false;
    bool FIsWinXP = false;
};

// An edit-button that shows UnitID beside the value; its button pops up
// Units and the chosen one becomes UnitID. OnClickBtn is not raised.
class TZudUnitEditBtn : public TZudEditBtn {
public:
    explicit TZudUnitEditBtn(TComponent* AOwner);
    ~TZudUnitEditBtn() override;

    TStringList* Units() const { return FUnits.get(); }
    // Copies the strings; nullptr is ignored.
    void SetUnits(const TStrings* Value);
    const std::string& UnitID() const { return FUnitID; }
    void SetUnitID(const std::string& Value);
    int UnitSpace() const { return FUnitSpace; }
    void SetUnitSpace(int Value);
    // Where the unit text is drawn, client coordinates.
    TRect UnitRect() const;

    void BtnClick(TObject* Sender) override;

protected:
    void Dispatch(TMessage& Message) override;

private:
    void PaintUnit();
    std::unique_ptr<TStringList> FUnits;
    std::string FUnitID;
};
