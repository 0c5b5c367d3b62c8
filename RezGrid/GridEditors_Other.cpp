// The grid's other editor controls: edit-buttons, the spin edit, the check
// box, the date picker, the button and the wide-text editors. Each hands the
// moving keys to the grid and writes and validates its value before the
// cursor leaves the cell.
#include <string>
#include <type_traits>

#include "Clipbrd.h"
#include "CodePage.h"
#include "GridEditors.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace {

bool OtherEditIsOneOf(Word Key, std::initializer_list<Word> Keys) {
    for (Word K : Keys)
        if (K == Key) return true;
    return false;
}

int OtherEditChars(const std::string& S) { return static_cast<int>(Utf8Length(S)); }

// Enter and Esc always reach the editor; Tab when the grid tabs through cells.
void OtherWantSpecialKey(TRezUzevirOraz* G, TMessage& Message) {
    const Word Key = static_cast<Word>(Message.WParam);
    if (Key == VK_RETURN || Key == VK_ESCAPE || (Key == VK_TAB && G->Options().Contains(goTabs))) Message.Result = 1;
}

// A character eaten without a beep.
void OtherDropChar(TMessage& Message) {
    Message.WParam &= ~WPARAM(0xFFFF);
    Message.Result = 0;
}

// The editor kind's character rule: the numeric edit-buttons follow the text
// editor's numeric kinds.
TEditorType OtherTextKindOf(TEditorType Kind) {
    switch (Kind) {
    case edNumericEditBtn:
        return edNumeric;
    case edFloatEditBtn:
        return edFloat;
    default:
        return edNormal;
    }
}

// Enter under AdvanceOnEnter: the edit ends and the grid moves on.
void OtherAdvanceOnEnter(TRezUzevirOraz* G, Word& Key) {
    G->HideInplaceEdit();
    if (G->CanFocus()) G->SetFocus();
    Key = 0;
    G->AdvanceEdit(G->Col(), G->Row(), false, true, true, false, false);
}

// Tab under goTabs: the edit ends (Value, when given, stored in the cell)
// and the grid tabs on.
void OtherTabOut(TRezUzevirOraz* G, Word& Key, TShiftState Shift, const std::string* Value) {
    G->HideInplaceEdit();
    if (G->CanFocus()) G->SetFocus();
    if (Value) G->SetCurrentCell(*Value);
    Key = 0;
    G->TabEdit(Shift.Contains(ssShift));
}

// How the family's key-down treats one editor's text.
struct TOtherEditText {
    std::function<std::string()> Get;
    // Shows the text with the caret at its end.
    std::function<void(const std::string&)> Show;
};

// The keys of the family's key-down that concern the grid (Tab, Enter, Esc,
// the page keys, Up and Down), once the editor has chosen them: the text
// written and validated before the cursor leaves, a refusal keeping the
// editor open on the stored text, Esc putting back Restore, then the
// grid ending the edit.
void OtherGridKey(TRezUzevirOraz* G, bool& Validating, TWinControl* Editor, Word& Key, TShiftState Shift,
                  bool AdvanceStep, const std::string& Restore, const TOtherEditText& T) {
    if (OtherEditIsOneOf(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
        const std::string Value = T.Get();
        {
            // Written as the value to validate, not as a new edit.
            TRestoreFlag Writing(Validating, true);
            G->SetCurrentCell(Value);
        }
        if (!G->ValidateCell(Value)) {
            T.Show(G->GetCurrentCell());
            Editor->Invalidate();
            Key = 0;
            return;
        }
        T.Show(G->GetCurrentCell());
    }
    if (Key == VK_RETURN && AdvanceStep && G->Navigation()->AdvanceOnEnter()) {
        OtherAdvanceOnEnter(G, Key);
        return;
    }
    if (Key == VK_TAB && G->Options().Contains(goTabs)) {
        OtherTabOut(G, Key, Shift, nullptr);
        return;
    }
    if (Key == VK_ESCAPE) T.Show(Restore);
    G->DoneInplaceEdit(Key, Shift);
    Key = 0;
}

// The wide editors' keys: Tab, Enter, Up and Down validate the wide text
// (WriteFirst: stored into the cell before), Esc puts back the cell's.
template <class TUniEditor>
void OtherUniGridKey(TRezUzevirOraz* G, TUniEditor* Editor, Word& Key, TShiftState Shift, bool WriteFirst) {
    const int RC = G->RemapCol(G->Col()), Row = G->Row();
    auto ShowCell = [&] {
        Editor->SetText(G->GetWideCells(RC, Row));
        Editor->SetSelStart(OtherEditChars(Utf16ToUtf8(Editor->Text())));
    };
    if (OtherEditIsOneOf(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
        const std::u16string Value = Editor->Text();
        if (WriteFirst) G->SetWideCells(RC, Row, Value);
        if (!G->ValidateCellWide(Value)) {
            ShowCell();
            Editor->Invalidate();
            Key = 0;
            return;
        }
        if (Key == VK_TAB && G->Options().Contains(goTabs)) {
            OtherTabOut(G, Key, Shift, nullptr);
            return;
        }
    }
    if (Key == VK_ESCAPE) ShowCell();
    G->DoneInplaceEdit(Key, Shift);
    Key = 0;
}

}  // namespace

// ---- TGridEditBtn --------------------------------------------------------------------------------

TGridEditBtn::TGridEditBtn(TComponent* AOwner, TRezUzevirOraz* AGrid) : TGridEditorControl(AOwner, AGrid) {
    OnClickBtn = [this](TObject* Sender) { ExtClick(Sender); };
}

void TGridEditBtn::ExtClick(TObject*) {
    SetText(Grid()->EllipsClick(Text()));
    SelectAll();
    Invalidate();
}

void TGridEditBtn::KeyDown(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = Grid();
    if (G->OnKeyDown) G->OnKeyDown(G, Key, Shift);
    FSelStartOnKeyDown = SelStart();
    if (Shift.Contains(ssCtrl) ||
        !OtherEditIsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})) {
        TZudEditBtn::KeyDown(Key, Shift);
        return;
    }
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    OtherGridKey(G, G->FValidating, this, Key, Shift, true, G->FRestoreText,
                 {[this] { return Text(); },
                  [this](const std::string& S) {
                      SetText(S);
                      SetSelStart(OtherEditChars(S));
                  }});
}

void TGridEditBtn::WalkOut(Word& Key, bool Forward) {
    TRezUzevirOraz* G = Grid();
    Key = 0;
    const int Col = G->Col(), Row = G->Row();
    const int Next = Forward ? Col + G->CellSpan(G->RemapCol(Col), Row).X + 1 : Col - 1;
    const bool Inside = Forward ? Next < G->ColCount() : Col > G->FixedCols();
    if (Inside && G->HasStaticEdit(G->RemapCol(Next), Row)) {
        if (G->ValidateCell(Text())) {
            G->HideInplaceEdit();
            G->SetCol(Next);
        }
        return;
    }
    if (G->CanFocus()) G->SetFocus();
    AdvanceAlongRow(G, Col, Row, Forward);
    if (G->Navigation()->CursorWalkAlwaysEdit()) G->ShowEditor();
}

void TGridEditBtn::KeyUp(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = Grid();
    if (G->OnKeyUp) G->OnKeyUp(G, Key, Shift);
    const bool Walk = G->Navigation()->CursorWalkEditor() && SelLength() == 0 && !Shift.Contains(ssShift) &&
                      !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    if (Walk && Key == VK_RIGHT && FSelStartOnKeyDown == OtherEditChars(Text()))
        WalkOut(Key, true);
    else if (Walk && Key == VK_LEFT && FSelStartOnKeyDown == 0 && SelStart() == 0)
        WalkOut(Key, false);
    TZudEditBtn::KeyUp(Key, Shift);
}

void TGridEditBtn::KeyPress(wchar_t& Key) {
    TRezUzevirOraz* G = Grid();
    if (G->OnKeyPress) G->OnKeyPress(G, Key);
    TZudEditBtn::KeyPress(Key);
}

void TGridEditBtn::Change() {
    TZudEditBtn::Change();
    TRezUzevirOraz* G = Grid();
    if (G->OnEditChange) G->OnEditChange(G, G->RemapCol(G->Col()), G->Row(), Text());
}

void TGridEditBtn::DoExit() {
    Grid()->HideInplaceEdit();
    TZudEditBtn::DoExit();
}

void TGridEditBtn::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CHAR:
        WMChar(Message);
        return;
    case WM_PASTE:
        WMPaste(Message);
        return;
    case CM_WANTSPECIALKEY:
        TZudEditBtn::Dispatch(Message);
        OtherWantSpecialKey(Grid(), Message);
        return;
    default:
        TZudEditBtn::Dispatch(Message);
        return;
    }
}

void TGridEditBtn::WMChar(TMessage& Message) {
    const wchar_t Key = wchar_t(Message.WParam & 0xFFFF);
    if (Key == 13) {
        OtherDropChar(Message);
        return;
    }
    const TEditorType Kind = OtherTextKindOf(Grid()->FEditorType);
    switch (NumericCharVerdict(Kind, Key, Text(), SelStart(), SelText(), GetKeyState(VK_CONTROL) < 0)) {
    case ncPass:
        TZudEditBtn::Dispatch(Message);
        return;
    case ncRefuse:
        MessageBeep(0);
        [[fallthrough]];
    case ncDrop:
        Message.WParam &= ~WPARAM(0xFFFF);
        Message.Result = 1;
        return;
    }
}

void TGridEditBtn::WMPaste(TMessage& Message) {
    TRezUzevirOraz* G = Grid();
    if (!Clipboard().HasFormat(CF_TEXT)) return;
    std::string Value = Clipboard().AsText();
    bool Allow = true;
    if (G->OnClipboardPaste) G->OnClipboardPaste(this, Allow);
    if (Allow && G->OnClipboardBeforePasteCell)
        G->OnClipboardBeforePasteCell(this, G->RemapCol(G->Col()), G->Row(), Value, Allow);
    if (!Allow) return;
    // A numeric cell takes a paste only when the text stays a number.
    const TEditorType Kind = OtherTextKindOf(G->FEditorType);
    if (Kind != edNormal) {
        std::u32string T = Utf8ToUtf32(Text());
        const std::size_t Start = std::min<std::size_t>(static_cast<std::size_t>(SelStart()), T.size());
        const std::size_t Len = std::min<std::size_t>(static_cast<std::size_t>(SelLength()), T.size() - Start);
        T.replace(Start, Len, Utf8ToUtf32(Value.substr(0, Value.find('\0'))));
        if (!IsValidUtf8(Value) || !NumericKindTakes(Kind, Utf32ToUtf8(T))) {
            MessageBeep(0);
            return;
        }
    }
    TZudEditBtn::Dispatch(Message);
}

// ---- TGridUnitEditBtn ----------------------------------------------------------------------------

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner, TRezUzevirOraz* AGrid) : TGridEditorControl(AOwner, AGrid) {}

void TGridUnitEditBtn::SplitUnit(const std::string& S, std::string& Number, std::string& Unit) {
    Number.clear();
    Unit.clear();
    std::size_t i = 0;
    for (; i < S.size(); ++i) {
        const char Ch = S[i];
        if (!CheckSignedNum(Ch) && Ch != FormatSettings().ThousandSeparator &&
            Ch != FormatSettings().DecimalSeparator)
            break;
    }
    Number = S.substr(0, i);
    Unit = S.substr(i);
}

void TGridUnitEditBtn::ShowValue(const std::string& S) {
    std::string Number, Unit;
    SplitUnit(S, Number, Unit);
    SetUnitID(Unit);
    SetText(Number);
    SetSelStart(OtherEditChars(Number));
}

void TGridUnitEditBtn::KeyDown(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = Grid();
    if (!OtherEditIsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})) {
        TZudUnitEditBtn::KeyDown(Key, Shift);
        return;
    }
    // The cell holds number and unit together: both are written, validated
    // and put back, never the number alone.
    OtherGridKey(G, G->FValidating, this, Key, Shift, true, G->GetCurrentCell(),
                 {[this] { return Text() + UnitID(); }, [this](const std::string& S) { ShowValue(S); }});
}

void TGridUnitEditBtn::DoExit() {
    Grid()->HideInplaceEdit();
    TZudUnitEditBtn::DoExit();
}

void TGridUnitEditBtn::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_CHAR && (Message.WParam & 0xFFFF) == 13) {
        OtherDropChar(Message);
        return;
    }
    TZudUnitEditBtn::Dispatch(Message);
    if (Message.Msg == CM_WANTSPECIALKEY) OtherWantSpecialKey(Grid(), Message);
}

// ---- TGridSpin -----------------------------------------------------------------------------------

TGridSpin::TGridSpin(TComponent* AOwner, TRezUzevirOraz* AGrid) : TGridEditorControl(AOwner, AGrid) {
    SetMinValue(0);
    SetMaxValue(100);
    SetIncrement(1);
}

void TGridSpin::TellStep(bool Up) {
    TRezUzevirOraz* G = Grid();
    const int RC = G->RemapCol(G->Col()), Row = G->Row();
    switch (SpinType()) {
    case sptNormal:
        if (G->OnSpinClick) G->OnSpinClick(G, RC, Row, Value(), Up);
        break;
    case sptFloat:
        if (G->OnFloatSpinClick) G->OnFloatSpinClick(G, RC, Row, FloatValue(), Up);
        break;
    case sptDate:
        if (G->OnDateSpinClick) G->OnDateSpinClick(G, RC, Row, DateValue(), Up);
        break;
    case sptTime:
        if (G->OnTimeSpinClick) G->OnTimeSpinClick(G, RC, Row, TimeValue(), Up);
        break;
    }
}

void TGridSpin::UpClick(TObject* Sender) {
    TZudSpinEdit::UpClick(Sender);
    TellStep(true);
}

void TGridSpin::DownClick(TObject* Sender) {
    TZudSpinEdit::DownClick(Sender);
    TellStep(false);
}

bool TGridSpin::LimitKey(Word Key) {
    if (!OtherEditIsOneOf(Key, {VK_PRIOR, VK_NEXT, VK_HOME, VK_END})) return false;
    const bool Float = SpinType() == sptFloat;
    if (!Float && SpinType() != sptNormal) return false;
    const bool Up = Key == VK_PRIOR || Key == VK_HOME;
    if (Float) {
        const double V = FloatValue();
        const double Max = MaxFloatValue(), Min = MinFloatValue();
        // 99.9 + 0.1 may come out a hair above 100: still within.
        const double Slack = 1e-9;
        if (Key == VK_PRIOR && V + IncrementFloat() <= Max + Slack) SetFloatValue(V + IncrementFloat());
        if (Key == VK_NEXT && V - IncrementFloat() >= Min - Slack) SetFloatValue(V - IncrementFloat());
        if (Key == VK_HOME) SetFloatValue(Max);
        if (Key == VK_END) SetFloatValue(Min);
    } else {
        const int V = Value();
        if (Key == VK_PRIOR && V + Increment() <= MaxValue()) SetValue(V + Increment());
        if (Key == VK_NEXT && V - Increment() >= MinValue()) SetValue(V - Increment());
        if (Key == VK_HOME) SetValue(MaxValue());
        if (Key == VK_END) SetValue(MinValue());
    }
    // The owner hears of these keys through OnSpinClick, a float spin too.
    TRezUzevirOraz* G = Grid();
    if (G->OnSpinClick) G->OnSpinClick(G, G->RemapCol(G->Col()), G->Row(), Value(), Up);
    return true;
}

void TGridSpin::KeyDown(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = Grid();
    if (LimitKey(Key)) {
        Key = 0;
        return;
    }
    if (G->OnKeyDown) G->OnKeyDown(G, Key, Shift);
    if (Shift.Contains(ssCtrl) || !OtherEditIsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN})) {
        TZudSpinEdit::KeyDown(Key, Shift);
        return;
    }
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    OtherGridKey(G, G->FValidating, this, Key, Shift, false, G->FRestoreText,
                 {[this] { return Text(); },
                  [this](const std::string& S) {
                      SetText(S);
                      // The value as the text reads, in the spin's own form.
                      if (SpinType() == sptNormal) {
                          SetValue(StrToIntDef(S, 0));
                      } else if (SpinType() == sptFloat) {
                          double V = 0;
                          SetFloatValue(TryStrToFloat(S, V) ? V : 0.0);
                      }
                      SetSelStart(OtherEditChars(Text()));
                  }});
}

void TGridSpin::KeyPress(wchar_t& Key) {
    if (Key == 13) Key = 0;
    TZudSpinEdit::KeyPress(Key);
}

void TGridSpin::Change() {
    TZudSpinEdit::Change();
    TRezUzevirOraz* G = Grid();
    if (G->OnEditChange) G->OnEditChange(G, G->RemapCol(G->Col()), G->Row(), Text());
}

void TGridSpin::DoExit() {
    Grid()->HideInplaceEdit();
    TZudSpinEdit::DoExit();
}

void TGridSpin::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_CHAR && OtherEditIsOneOf(Word(Message.WParam & 0xFFFF), {9, 13})) {
        OtherDropChar(Message);
        return;
    }
    // The spin edit steps on these keys before any key event; in a cell Up
    // and Down belong to the grid, and the page keys to the limits.
    const bool Number = SpinType() == sptNormal || SpinType() == sptFloat;
    if (Message.Msg == WM_KEYDOWN &&
        (OtherEditIsOneOf(Word(Message.WParam), {VK_UP, VK_DOWN}) ||
         (Number && OtherEditIsOneOf(Word(Message.WParam), {VK_PRIOR, VK_NEXT})))) {
        TCustomMaskEdit::Dispatch(Message);
        return;
    }
    TZudSpinEdit::Dispatch(Message);
    if (Message.Msg == CM_WANTSPECIALKEY) OtherWantSpecialKey(Grid(), Message);
}

// ---- TGridCheckBox -------------------------------------------------------------------------------

TGridCheckBox::TGridCheckBox(TComponent* AOwner, TRezUzevirOraz* AGrid) : TGridEditorControl(AOwner, AGrid) {}

void TGridCheckBox::KeyDown(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = Grid();
    if (Key == VK_SPACE) {
        SetChecked(!Checked());
        Key = 0;
        return;
    }
    if (!OtherEditIsOneOf(Key, {VK_RETURN, VK_PRIOR, VK_NEXT, VK_END, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) {
        TCheckBox::KeyDown(Key, Shift);
        return;
    }
    G->HideInplaceEdit();
    if (G->CanFocus()) G->SetFocus();
    if (Key == VK_RETURN) G->AdvanceEdit(G->Col(), G->Row(), false, true, true, false, false);
    if (Key == VK_UP || Key == VK_DOWN) G->KeyDown(Key, Shift);
    Key = 0;
}

void TGridCheckBox::DoExit() {
    Grid()->HideInplaceEdit();
    TCheckBox::DoExit();
}

void TGridCheckBox::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_LBUTTONDOWN) SetChecked(!Checked());
    TCheckBox::Dispatch(Message);
    // The keys that end the edit are the box's, not the form's.
    if (Message.Msg == CM_WANTSPECIALKEY &&
        OtherEditIsOneOf(Word(Message.WParam), {VK_RETURN, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}))
        Message.Result = 1;
}

// ---- TGridDatePicker -----------------------------------------------------------------------------

TGridDatePicker::TGridDatePicker(TComponent* AOwner, TRezUzevirOraz* AGrid) : TGridEditorControl(AOwner, AGrid) {}

void TGridDatePicker::KeyDown(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = Grid();
    // An open calendar keeps every key (Esc and Enter close it), as the
    // calendar's own window would.
    if (DroppedDown() || !OtherEditIsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END})) {
        TDateTimePicker::KeyDown(Key, Shift);
        return;
    }
    if (Key == VK_ESCAPE) {
        // A cell text that is no date leaves the picker's value as it is.
        const std::string Cell = G->GetCurrentCell();
        TDateTime D = 0;
        if (Kind() == dtkTime) {
            if (TryStrToTime(Cell, D)) SetTime(D);
        } else if (TryStrToDate(Cell, D)) {
            SetDate(D);
        }
    }
    if (Key == VK_RETURN && G->Navigation()->AdvanceOnEnter()) {
        OtherAdvanceOnEnter(G, Key);
        return;
    }
    if (Key == VK_TAB && G->Options().Contains(goTabs)) {
        const std::string Value = Text();
        OtherTabOut(G, Key, Shift, &Value);
        return;
    }
    G->DoneInplaceEdit(Key, Shift);
    Key = 0;
}

void TGridDatePicker::DoExit() {
    Grid()->HideInplaceEdit();
    TDateTimePicker::DoExit();
}

void TGridDatePicker::FrameInWindowColour() {
    TCanvas* C = Peer() ? Peer()->WindowCanvas() : nullptr;
    if (!C) return;
    TBrush Saved;
    Saved.Assign(*C->Brush());
    C->Brush()->SetColor(clWindow);
    C->Brush()->SetStyle(bsSolid);
    TRect R{0, 0, Width(), Height()};
    C->FrameRect(R);
    C->FrameRect(TRect{1, 1, Width() - 1, Height() - 1});
    C->Brush()->Assign(Saved);
}

void TGridDatePicker::WndProc(TMessage& Message) {
    if (Message.Msg == CM_WANTSPECIALKEY) {
        TDateTimePicker::WndProc(Message);
        OtherWantSpecialKey(Grid(), Message);
        return;
    }
    TDateTimePicker::WndProc(Message);
    if (Message.Msg == WM_NCPAINT) {
        FrameInWindowColour();
        Message.Result = 0;
    }
}

// ---- TGridButton ---------------------------------------------------------------------------------

TGridButton::TGridButton(TComponent* AOwner, TRezUzevirOraz* AGrid) : TGridEditorControl(AOwner, AGrid) {}

void TGridButton::Press() {
    TRezUzevirOraz* G = Grid();
    SetCaption(G->EllipsClick(Caption()));
    G->SetCurrentCell(Caption());
}

void TGridButton::Leave() {
    TRezUzevirOraz* G = Grid();
    // Cleared first: the focus leaving the hidden button must not end an
    // edit that writes nothing.
    G->FEditControlShown = false;
    SetVisible(false);
    SetEnabled(false);
    if (G->CanFocus()) G->SetFocus();
}

void TGridButton::KeyDown(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = Grid();
    if (Key == VK_SPACE) {
        Press();
        Key = 0;
        return;
    }
    if (Key == VK_ESCAPE) {
        Leave();
        Key = 0;
        return;
    }
    if (OtherEditIsOneOf(Key, {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) {
        const Word Sent = Key;
        Key = 0;
        Leave();
        G->Perform(WM_KEYDOWN, WPARAM(Sent), 0);
        G->Perform(WM_KEYUP, WPARAM(Sent), 0);
        return;
    }
    TButton::KeyDown(Key, Shift);
}

void TGridButton::DoExit() {
    Grid()->HideInplaceEdit();
    TButton::DoExit();
}

void TGridButton::Dispatch(TMessage& Message) {
    TButton::Dispatch(Message);
    switch (Message.Msg) {
    case WM_LBUTTONUP:
        Press();
        break;
    case CM_WANTSPECIALKEY:
        if (OtherEditIsOneOf(Word(Message.WParam), {VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}))
            Message.Result = 1;
        break;
    default:
        break;
    }
}

// ---- TGridUniEdit, TGridUniEditBtn, TGridUniMemo -------------------------------------------------

template <class TUniBase>
void TGridWideEditor<TUniBase>::KeyDown(Word& Key, TShiftState Shift) {
    constexpr bool Memo = std::is_same_v<TUniBase, TZudUniMemo>;
    const bool GridKey = Memo ? Key == VK_TAB || Key == VK_ESCAPE
                              : OtherEditIsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_UP, VK_DOWN});
    if (!GridKey) {
        TUniBase::KeyDown(Key, Shift);
        return;
    }
    OtherUniGridKey(this->Grid(), this, Key, Shift, !std::is_same_v<TUniBase, TZudUniEdit>);
}

template <class TUniBase>
void TGridWideEditor<TUniBase>::DoExit() {
    // The text goes into the cell as the editor hides, and no text of this
    // cell is left for the next one.
    this->Grid()->HideInplaceEdit();
    this->SetText(std::u16string());
    TUniBase::DoExit();
}

template <class TUniBase>
void TGridWideEditor<TUniBase>::Dispatch(TMessage& Message) {
    TRezUzevirOraz* G = this->Grid();
    if (Message.Msg == WM_CHAR) {
        // Tab never types; Enter only where the editor keeps lines.
        const Word Ch = Word(Message.WParam & 0xFFFF);
        if (Ch == 9 || (Ch == 13 && !std::is_same_v<TUniBase, TZudUniMemo>)) {
            OtherDropChar(Message);
            return;
        }
    }
    TUniBase::Dispatch(Message);
    if (Message.Msg == CM_WANTSPECIALKEY) OtherWantSpecialKey(G, Message);
    // Focus gained: the whole text selected, or the caret at its end.
    if (Message.Msg == WM_SETFOCUS && !G->Navigation()->EditSelectAll())
        this->SetSelStart(OtherEditChars(Utf16ToUtf8(this->Text())));
}

template class TGridWideEditor<TZudUniEdit>;
template class TGridWideEditor<TZudUniEditBtn>;
template class TGridWideEditor<TZudUniMemo>;

TGridUniMemo::TGridUniMemo(TComponent* AOwner, TRezUzevirOraz* AGrid) : TGridWideEditor(AOwner, AGrid) {
    // Enter breaks the line inside the memo.
    SetWantReturns(true);
}
