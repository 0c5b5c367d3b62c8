// Standard controls of the class library as headless objects: labels,
// edits, buttons, check and radio buttons, combo boxes. A window host may
// show each through a native widget (a view) that reads the control's
// properties and reports what the user did through the User* calls.
#pragma once

#include <memory>
#include <string>

#include "Classes.h"
#include "Controls.h"

// The native widget showing a standard control: told whenever a property it
// shows changes.
class TNativeView {
public:
    virtual ~TNativeView() = default;
    virtual void PropertiesChanged() = 0;
};

class TNativeViewHolder {
public:
    TNativeView* NativeView() const { return FView; }
    void SetNativeView(TNativeView* View) { FView = View; }

protected:
    void ViewChanged()
    {
        if (FView)
            FView->PropertiesChanged();
    }
    TNativeView* FView = nullptr;
};

// The input method of an edit: a null context switches it off (half-width
// entry only), any other gives it back. Returns the context it had.
using HIMC = void*;
HIMC ImmAssociateContext(HWND Wnd, HIMC Context);

// ---- TLabel --------------------------------------------------------------------------------

class TLabel : public TGraphicControl, public TNativeViewHolder {
public:
    explicit TLabel(TComponent* AOwner);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;

private:
    void AdjustBounds();
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    bool FWordWrap = false;
    bool FTransparent = false;
};

// ---- TEdit ---------------------------------------------------------------------------------

class TCustomEdit : public TWinControl, public TNativeViewHolder {
public:
    explicit TCustomEdit(TComponent* AOwner);
    // 0: no limit. Limits what the user types, not Text set in code.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // The selection in characters (code points) of Text. The caret sits at
    // its end, or at its start when it was made backwards (Shift+Home).
    int SelStart() const { return FSelStart; }
    // Puts the caret there, nothing selected.
    void SetSelStart(int Value);
    int SelLength() const { return FSelLength; }
    // Selects from SelStart on, the caret at the end.
    void SetSelLength(int Value);
    bool CaretAtSelStart() const { return FCaretAtStart; }
    void SelectAll();
    std::string SelText() const;
    // Replaces the selection (inserts at the caret when there is none); the
    // caret ends after the new text. OnChange when the text changed.
    void SetSelText(const std::string& Value);
    // Through the desktop's clipboard: a password edit gives nothing away,
    // a read-only one takes nothing.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // Input method off (half-width entry only).
    bool ImeDisabled() const { return FImeDisabled; }
    void SetImeDisabled(bool Value);
    // Shown for every character instead of the text ('\0': the text itself).
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char Value);
    // The user changed the text in the native widget.
    void UserEdited(const std::string& NewText, int CaretPos);
    // The user moved the caret or the selection in the native widget.
    void UserSelected(int Start, int Length, bool CaretAtStart);

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void Dispatch(TMessage& Message) override;

private:
    void TypeChar(wchar_t Key);
    int FMaxLength = 0;
    bool FReadOnly = false;
    int FSelStart = 0;
    int FSelLength = 0;
    bool FCaretAtStart = false;
    bool FImeDisabled = false;
    char FPasswordChar = '\0';
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

// ---- Buttons ---------------------------------------------------------------------------------

class TButton : public TWinControl, public TNativeViewHolder {
public:
    explicit TButton(TComponent* AOwner);
    // Enter on the form clicks the default button, Esc the cancel button.
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    // Given to the form (ending ShowModal) when the button is clicked.
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    // The user pressed the button (mouse, space, Enter/Esc, accelerator).
    void Click() override;

protected:
    void Dispatch(TMessage& Message) override;

private:
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// Check box and radio button: Checked set in code fires OnClick as a user's click does.
class TButtonControl : public TWinControl, public TNativeViewHolder {
public:
    explicit TButtonControl(TComponent* AOwner);
    bool Checked() const { return FChecked; }
    virtual void SetChecked(bool Value);
    // The user clicked the control.
    virtual void UserClick() = 0;

protected:
    void Dispatch(TMessage& Message) override;
    bool FChecked = false;
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    TCheckBoxState State() const { return FChecked ? cbChecked : cbUnchecked; }
    void UserClick() override { SetChecked(!FChecked); }
};

// One radio button checked per parent: checking one unchecks its siblings.
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    void SetChecked(bool Value) override;
    void UserClick() override { SetChecked(true); }
};

// ---- TComboBox -------------------------------------------------------------------------------

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBox : public TWinControl, public TNativeViewHolder {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    TStrings* Items() const { return FItems.get(); }
    void SetItems(const TStrings* Value) { FItems->Assign(const_cast<TStrings*>(Value)); }
    // Set in code: no OnClick and no OnChange. -1: nothing chosen.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    // A drop-down list's Text is its chosen item: setting it chooses the
    // item of that text (or none).
    void SetText(const std::string& Value);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value);
    // Width of the dropped list in pixels (0: the control's width).
    int DroppedWidth() const { return FDroppedWidth; }
    void SetDroppedWidth(int Value);
    bool DroppedDown() const { return FDroppedDown; }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = Value; }

    // What the user did in the native widget.
    void UserDropDown();
    void UserCloseUp();
    // Chose item Index from the list: OnClick, then OnChange.
    void UserSelect(int Index);
    // Typed into a drop-down's edit: OnChange.
    void UserEdited(const std::string& NewText);

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnSelect;

protected:
    virtual void Change();
    void Dispatch(TMessage& Message) override;

private:
    void ItemsChanged();
    void SetTextQuietly(const std::string& Value);
    std::unique_ptr<TStringList> FItems;
    TComboBoxStyle FStyle = csDropDown;
    int FItemIndex = -1;
    int FDropDownCount = 8;
    int FDroppedWidth = 0;
    bool FDroppedDown = false;
    int FMaxLength = 0;
};

// ---- TGroupBox -------------------------------------------------------------------------------

// A framed container with its caption on the top edge of the frame; its
// children are aligned inside the frame.
class TGroupBox : public TCustomControl, public TNativeViewHolder {
public:
    explicit TGroupBox(TComponent* AOwner);

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
};

// ---- TListBox --------------------------------------------------------------------------------

class TListBox : public TWinControl, public TNativeViewHolder {
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;
    TStrings* Items() const { return FItems.get(); }
    void SetItems(const TStrings* Value) { FItems->Assign(const_cast<TStrings*>(Value)); }
    // Set in code: no OnClick. -1: nothing chosen; out of range gives -1.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    // The first line shown.
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    bool Sorted() const { return FItems->Sorted(); }
    void SetSorted(bool Value) { FItems->SetSorted(Value); }
    void Clear() { FItems->Clear(); }
    // The item at a client point, or -1.
    int ItemAtPos(TPoint Pos) const;

    // The user chose item Index (mouse, arrow keys, or the native widget): OnClick.
    void UserSelect(int Index);

protected:
    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    void ItemsChanged();
    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;
    int FTopIndex = 0;
    int FItemHeight = 13;
};
