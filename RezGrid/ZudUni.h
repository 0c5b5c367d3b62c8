// Unicode text for the grid's editors: a list of UTF-16 strings with an
// 8-bit view of it, and the Unicode edit, memo, combo box and edit-button.
// The controls keep their text in the class library's UTF-8 and show it in
// native Unicode widgets; what they add is the wide view (Text, SelText as
// UTF-16) and the key-press rule of the Unicode editors: a character above
// U+00FF reaches OnKeyPress as character 255, and the control still types
// the real character.
#pragma once

#include <memory>
#include <string>

#include "Classes.h"
#include "CodePage.h"
#include "Grids.h"
#include "Rzgedit.h"
#include "StdCtrls.h"

using WideString = std::u16string;

// The locale the comparisons use: Japanese, whatever the machine says.
constexpr unsigned LOCALE_USER_DEFAULT_JAPANESE = 0x0411;

// Case-insensitive comparison of wide texts in Locale: -1, 0 or 1. Letters
// fold as in AnsiCompareText (ASCII and full-width Latin); texts order by
// UTF-16 code unit.
int CompareLocaleText(const WideString& A, const WideString& B, unsigned Locale);

class TWideStrings;

// The 8-bit (UTF-8 here) view of a wide list: five operations forwarded,
// every other string-list operation built on them. Objects stay behind.
class TAnsiStringsForWideStrings : public TStrings {
public:
    explicit TAnsiStringsForWideStrings(TWideStrings* Owner) : FWideStrings(Owner) {}
    int Count() const override;
    std::string Strings(int Index) const override;
    void Insert(int Index, const std::string& S) override;
    void Delete(int Index) override;
    void Clear() override;

private:
    TWideStrings* FWideStrings;   // the owner
};

// An ordered list of wide strings, each with an object (borrowed). The
// storage, and the checking of indexes, is a descendant's.
class TWideStrings : public TPersistent {
public:
    TWideStrings();
    ~TWideStrings() override;
    TWideStrings(const TWideStrings&) = delete;
    TWideStrings& operator=(const TWideStrings&) = delete;

    TAnsiStringsForWideStrings* AnsiStrings() const { return FAnsiStrings.get(); }

    virtual WideString Get(int Index) const = 0;
    virtual int GetCapacity() const { return GetCount(); }
    virtual int GetCount() const = 0;
    virtual TObject* GetObject(int Index) const;
    virtual WideString GetTextStr() const;
    // Replaces item Index, keeping its object.
    virtual void Put(int Index, const WideString& S);
    virtual void PutObject(int Index, TObject* AObject);
    virtual void SetCapacity(int) {}
    virtual void SetTextStr(const WideString& Value);
    virtual void SetLanguage(unsigned Value) { FLanguage = Value; }
    virtual int Add(const WideString& S);
    virtual int AddObject(const WideString& S, TObject* AObject);
    virtual void AddStrings(const TStrings* Strings);
    virtual void AddStrings(const TWideStrings* Strings);
    virtual void Clear() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Exchange(int Index1, int Index2);
    // A copy of Text (the caller owns it).
    virtual WideString GetText() const { return GetTextStr(); }
    virtual int IndexOf(const WideString& S) const;
    virtual void Insert(int Index, const WideString& S) = 0;
    virtual void Move(int CurIndex, int NewIndex);
    // SetTextStr of the null-terminated text.
    virtual void SetText(const char16_t* Text);

    void Assign(TPersistent* Source) override;

    int Count() const { return GetCount(); }
    WideString Strings(int Index) const { return Get(Index); }
    void SetStrings(int Index, const WideString& S) { Put(Index, S); }
    TObject* Objects(int Index) const { return GetObject(Index); }
    void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }
    unsigned Language() const { return FLanguage; }
    int Capacity() const { return GetCapacity(); }

    void Append(const WideString& S) { Add(S); }
    // Counted: SetUpdateState(true) on the first begin, (false) on the last end.
    void BeginUpdate();
    void EndUpdate();
    // Same count and every item equal code unit for code unit.
    bool Equals(const TWideStrings* Strings) const;
    // Raises EStringListError with Msg formatted with Data ("%d").
    [[noreturn]] void Error(const std::string& Msg, int Data) const;

    // Items separated by commas; one with a character up to space, a quote
    // or a comma in double quotes (inner quotes doubled); a list of one
    // empty item is "".
    WideString GetCommaText() const;
    void SetCommaText(const WideString& Value);
    WideString CommaText() const { return GetCommaText(); }
    // Every item followed by CR LF; set: split at LF, VT, FF, CR, CR LF,
    // U+2028 and U+2029, no empty item for a break at the end.
    WideString Text() const { return GetTextStr(); }

    // "name=value" items.
    WideString GetName(int Index) const;
    WideString Names(int Index) const { return GetName(Index); }
    WideString GetValue(const WideString& Name) const;
    WideString Values(const WideString& Name) const { return GetValue(Name); }
    // An empty value deletes the item; otherwise replaces it or appends one.
    void SetValue(const WideString& Name, const WideString& Value);
    void SetValues(const WideString& Name, const WideString& Value) { SetValue(Name, Value); }
    int IndexOfName(const WideString& Name) const;
    int IndexOfObject(const TObject* AObject) const;
    void InsertObject(int Index, const WideString& S, TObject* AObject);

    // The "WideStrings" property: a list of wide strings; read also takes
    // 8-bit entries. A damaged list raises EReadError and leaves this one as it was.
    void ReadData(TReader* Reader);
    void WriteData(TWriter* Writer);

protected:
    virtual void SetUpdateState(bool Updating) { (void)Updating; }
    void AssignTo(TPersistent* Dest) override;
    void DefineProperties(TFiler* Filer) override;
    int UpdateCount() const { return FUpdateCount; }

private:
    std::unique_ptr<TAnsiStringsForWideStrings> FAnsiStrings;
    int FUpdateCount = 0;
    unsigned FLanguage = LOCALE_USER_DEFAULT_JAPANESE;
};

// ---- Unicode edit and memo --------------------------------------------------------------------

// The control's text as UTF-16, and set from it (CM_TEXTCHANGED when it changed).
WideString WideGetWindowText(const TControl* Control);
void WideSetWindowText(TControl* Control, const WideString& Text);

// Holds a character above U+00FF back from the key-press event: the
// handler sees 255 and the real character goes on unless it was replaced.
void WideKeyPress(wchar_t& Key, const std::function<void(wchar_t&)>& Handler);

// The wide view of an edit of the class library: Text and SelText as UTF-16,
// and the key-press rule above.
template <class TEditBase>
class TUniEditOf : public TEditBase {
public:
    explicit TUniEditOf(TComponent* AOwner) : TEditBase(AOwner) { this->Font()->SetCharset(255); }
    WideString Text() const { return WideGetWindowText(this); }
    void SetText(const WideString& Value) { WideSetWindowText(this, Value); }
    WideString SelText() const { return Utf8ToUtf16(TEditBase::SelText()); }
    // Replaces the selection (not undoable).
    void SetSelText(const WideString& Value) { TEditBase::SetSelText(Utf16ToUtf8(Value)); }

protected:
    void KeyPress(wchar_t& Key) override
    {
        WideKeyPress(Key, [this](wchar_t& K) { TEditBase::KeyPress(K); });
    }
};

class TCustomUNIEdit : public TUniEditOf<TCustomEdit> {
public:
    using TUniEditOf::TUniEditOf;
};

class TZudUniEdit : public TCustomUNIEdit {
public:
    using TCustomUNIEdit::TCustomUNIEdit;
};

class TZudUniCustomMemo : public TCustomUNIEdit {
public:
    explicit TZudUniCustomMemo(TComponent* AOwner);
    bool IsMemo() const override { return true; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

protected:
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value);
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }

private:
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = false;
    bool FWantReturns = false;
    bool FWantTabs = false;
};

class TZudUniMemo : public TZudUniCustomMemo {
public:
    using TZudUniCustomMemo::TZudUniCustomMemo;
};

// ---- Unicode combo box -------------------------------------------------------------------------

class TCustomUNIComboBox;

// The combo's items as wide strings. An item the combo does not hold reads
// as the empty text; an add or insert the combo refuses raises
// EOutOfResources "行を挿入できません"; Delete and the objects check their
// index (EStringListError).
class TComboBoxStrings : public TWideStrings {
public:
    explicit TComboBoxStrings(TCustomUNIComboBox* ComboBox) : FComboBox(ComboBox) {}
    WideString Get(int Index) const override;
    int GetCount() const override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* AObject) override;
    int Add(const WideString& S) override;
    // Index -1 appends.
    void Insert(int Index, const WideString& S) override;
    // Empties the list; the edit's text stays.
    void Clear() override;
    void Delete(int Index) override;
    // Case-insensitive, as the combo finds an exact item.
    int IndexOf(const WideString& S) const override;

protected:
    void SetUpdateState(bool Updating) override;

private:
    TStrings* Store() const;
    TCustomUNIComboBox* FComboBox;   // the owner
};

// A combo box with wide items and text. A chosen item sets Text, then
// OnClick, then OnChange; Enter or Esc on an open list closes it and goes
// no further; exceptions while the edit or list part handles a message are
// shown by Application->HandleException and stop there.
class TCustomUNIComboBox : public TComboBox {
public:
    explicit TCustomUNIComboBox(TComponent* AOwner);
    ~TCustomUNIComboBox() override;
    TComboBoxStrings* Items() const { return FItems.get(); }
    void SetItems(TWideStrings* Value) { FItems->Assign(Value); }
    WideString Text() const { return WideGetWindowText(this); }
    void SetText(const WideString& Value);
    // Empty for a drop-down list (no edit part).
    WideString SelText() const;
    // Replaces the edit part's selection; nothing in a drop-down list.
    void SetSelText(const WideString& Value);
    bool Sorted() const;
    void SetSorted(bool Value);

protected:
    // Every character message of the edit part, before the key-press
    // event; a character above U+00FF shows as 255 here too.
    virtual void DoEditCharMsg(TWMKey& Message) { (void)Message; }
    // Raises OnKeyPress only (Backspace too).
    void KeyPress(wchar_t& Key) override;
    void Dispatch(TMessage& Message) override;

private:
    void PartMessage(TMessage& Message);
    void EditChar(TMessage& Message);
    std::unique_ptr<TComboBoxStrings> FItems;
};

// The Unicode combo drawn flat: a thin frame, a sunken border while hot or
// focused (FocusBorder), a flat, etched or themed drop-down button.
class TRZGUniCustomCombo : public TCustomUNIComboBox {
public:
    explicit TRZGUniCustomCombo(TComponent* AOwner);
    // Takes the focus when the mouse enters.
    bool AutoFocus() const { return FAutoFocus; }
    void SetAutoFocus(bool Value) { FAutoFocus = Value; }
    // Setting it sets Ctl3D to the opposite.
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool Etched() const { return FEtched; }
    void SetEtched(bool Value);
    // Pixels at the right edge; only 14 to 32 are taken.
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    bool FocusBorder() const { return FFocusBorder; }
    void SetFocusBorder(bool Value) { FFocusBorder = Value; }
    // Width of the dropped list; 0 or less leaves the control's.
    int DropWidth() const { return FDropWidth; }
    void SetDropWidth(int Value);
    // The grid's theme setting: a themed drop-down button.
    bool IsWinXP() const { return FIsWinXP; }
    void SetIsWinXP(bool Value) { FIsWinXP = Value; }
    bool MouseInControl() const { return FMouseInControl; }

protected:
    void Dispatch(TMessage& Message) override;
    bool Is3DBorderControl() const;
    bool Is3DBorderButton() const;
    void DrawBorders();

private:
    void PaintFlat(TCanvas* Canvas);
    void DrawControlBorder(TCanvas* Canvas);
    void DrawButtonBorder(TCanvas* Canvas);
    bool FAutoFocus = false;
    bool FFlat = true;
    bool FEtched = false;
    TColor FOldColor;
    bool FOldParentColor;
    int FButtonWidth;
    bool FFocusBorder = false;
    bool FMouseInControl = false;
    int FDropWidth = 0;
    bool FIsWinXP = false;
};

class TRZGUniComboBox : public TRZGUniCustomCombo {
public:
    using TRZGUniCustomCombo::TRZGUniCustomCombo;
};

// ---- Unicode edit-button --------------------------------------------------------------------

// The edit-button (F4 and the embedded button raise OnClickBtn, a locked
// editor takes no typing) holding wide text, which starts empty.
class TZudUniEditBtn : public TUniEditOf<TZudEditBtn> {
public:
    explicit TZudUniEditBtn(TComponent* AOwner);
};
