// Standard controls of the class library as headless objects: labels,
// edits, buttons, check and radio buttons, combo boxes. A window host may
// show each through a native widget (a view) that reads the control's
// properties and reports what the user did through the User* calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "CodePage.h"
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

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Edit-control style bits beside the ES_* ones of Windows.h.
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_NOHIDESEL = 0x0100;

// A single-line edit; a descendant's CreateParams may make it multi-line
// (ES_MULTILINE: lines break at CR LF, and wrap at the formatting rectangle
// unless ES_AUTOHSCROLL), right-aligned or centred, or let it take Enter
// (ES_WANTRETURN). Positions count characters of the UTF-8 text; CR and LF
// count one each. The EM_* messages work with or without a window.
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
    // Selects the whole text when the edit is entered (not by a click).
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    // The height follows the font: set now, and again when the font of the
    // shown edit changes.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Typed letters (and the text when set) in upper or lower case.
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    // The selection is shown only while the edit has the focus.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    // Left, right or centred text (the window is made again).
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

    // Where the text is laid out, in client coordinates: EM_SETRECT sets it
    // until the next resize; by default the client area less one pixel.
    TRect FormattingRect() const;
    int LineCount();
    // The line of character Index (clamped to the text).
    int LineFromChar(int Index);
    // Client position of the top-left of character Index (the end of the
    // text for Index past it).
    TPoint PosFromChar(int Index);
    // The character whose left half or the one before whose right half lies
    // under P, on the line under P (clamped to the lines); Line gets the line.
    int CharFromPos(TPoint P, int* Line = nullptr);
    // What the edit shows: the text, or the password character for each character.
    std::string ShownText();
    // A memo shows its lines in a text widget whether or not they wrap.
    virtual bool IsMemo() const { return false; }

    // The user changed the text in the native widget.
    void UserEdited(const std::string& NewText, int CaretPos);
    // The user moved the caret or the selection in the native widget.
    void UserSelected(int Start, int Length, bool CaretAtStart);

    TNotifyEvent OnChange;

protected:
    // OnChange; reached through EN_CHANGE reflected from the parent.
    virtual void Change();
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Types Key at the caret as the window does (Backspace deletes, Enter
    // breaks the line of a multi-line edit, other control characters do
    // nothing); false when nothing changed.
    virtual bool TypeChar(wchar_t Key);
    // Whether a native widget types the keys it shows itself (a masked edit
    // types every key through TypeChar).
    virtual bool TypesNatively() const { return FCharCase == ecNormal; }
    // Sets the text and selection at once, as typing does.
    void Replace(const std::string& Text, int SelStart, int SelLength);

private:
    struct TLine {
        int Start;    // first character
        int Length;   // characters shown, the line break not counted
    };
    std::vector<TLine> Lines(const std::u32string& Shown);
    int LineLeft(const std::u32string& Shown, const TLine& Line);
    void AdjustHeight();
    void EditMessage(TMessage& Message);
    int FMaxLength = 0;
    bool FReadOnly = false;
    int FSelStart = 0;
    int FSelLength = 0;
    bool FCaretAtStart = false;
    bool FImeDisabled = false;
    char FPasswordChar = '\0';
    bool FAutoSelect = true;
    bool FAutoSize = true;
    TEditCharCase FCharCase = ecNormal;
    bool FHideSelection = true;
    TAlignment FAlignment = taLeftJustify;
    bool FRectSet = false;
    TRect FRect;
    TUtf16Joiner FTypedHalves;   // a character posted as two halves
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

// The item of a list that a word typed at once names: the one equal to it,
// or else the first that it begins (letters in either case); -1 for none.
int TypedItemIndex(const TStrings& Items, const std::string& Word);

// A combo box. What the user does reaches the parent as WM_COMMAND with the
// CBN_* code (CBN_SELCHANGE, CBN_EDITCHANGE, CBN_DROPDOWN, CBN_CLOSEUP) and
// comes back to the combo as CN_COMMAND, which fires the events. The CB_*
// messages work with or without a window; item indexes outside the list
// give CB_ERR. EM_CHARFROMPOS, in the combo's client coordinates, answers
// for the edit part (-1 in the low word for a drop-down list).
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
    // Opening the list sends CBN_DROPDOWN before it shows, closing it
    // CBN_CLOSEUP after.
    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool Value);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    // A drop-down combo stays at its closed height (the edit part and its
    // frame) whatever height it is given; only csSimple takes it.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Height of a line of the list in pixels.
    int ItemHeight() const;
    void SetItemHeight(int Value);
    // The selection in the edit part, in characters; none in a drop-down list.
    int SelStart() const { return FSelStart; }
    void SetSelStart(int Value);
    int SelLength() const { return FSelLength; }
    void SetSelLength(int Value);
    std::string SelText() const;
    // Counts the changes of Items, so that a view copies them only when changed.
    unsigned ItemsVersion() const { return FItemsVersion; }
    // A table's editor, whose list drops on the press in a cell: the release
    // of that press where it was pressed leaves the list open.
    bool HoldsDropRelease() const { return FHoldsDropRelease; }
    void SetHoldsDropRelease(bool Value) { FHoldsDropRelease = Value; }

    // What the user did in the native widget.
    void UserDropDown();
    void UserCloseUp();
    // Chose item Index from the list: CBN_SELCHANGE (OnClick, then OnSelect
    // or OnChange).
    void UserSelect(int Index);
    // Typed into a drop-down's edit: CBN_EDITCHANGE (OnChange).
    void UserEdited(const std::string& NewText);
    // A word an input method committed on a drop-down list: the item it
    // names (TypedItemIndex) chosen as from the list; false, and nothing
    // chosen, when it names none.
    bool UserTypedWord(const std::string& Word);
    void UserSelected(int Start, int Length);

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnSelect;

protected:
    virtual void Change();
    virtual void DropDown();
    virtual void CloseUp();
    virtual void Select();
    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    void ItemsChanged();
    void SetTextQuietly(const std::string& Value);
    void ComboMessage(TMessage& Message);
    void TypeChar(wchar_t Key);
    std::unique_ptr<TStringList> FItems;
    TComboBoxStyle FStyle = csDropDown;
    int FItemIndex = -1;
    int FDropDownCount = 8;
    int FDroppedWidth = 0;
    bool FDroppedDown = false;
    int FMaxLength = 0;
    int FItemHeight = 0;   // 0: from the font
    int FEditHeight = 15;  // the edit part; CB_SETITEMHEIGHT(-1)
    int FSelStart = 0;
    int FSelLength = 0;
    unsigned FItemsVersion = 0;
    bool FHoldsDropRelease = false;
    TUtf16Joiner FTypedHalves;   // a character posted as two halves
};

// Item Index of the combo of window Combo, read as a caller of the window
// would: CB_GETLBTEXTLEN, then CB_GETLBTEXT into a buffer of that size.
// Empty for an index outside the list.
std::string ComboItemText(HWND Combo, int Index);

// Pixels from a combo's left edge to the first character of its edit part
// (the frame and the edit's margin).
constexpr int ComboEditTextLeft = 4;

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
