// The search bar under the table: its settings, its panel and the table's
// handlers of the panel's controls.
#include "RezGrid.h"

#include <algorithm>

#include "Reveduz.h"
#include "RezObj.h"
#include "Windows.h"

namespace {

// Ties the search settings to the bar's panel and turns the panel's events into searches of the
// table. The settings announce a change through OnChange, and SearchChanged copies them to the
// panel's colours, captions, hints and heights. The panel forwards clicks, Return and typing
// through its own events. The table's handlers build the find options in SearchBarParams, call
// Find, scroll to the hit and report the outcome. FFindPos holds the last hit between calls, and a
// negative X in it means there is none.
constexpr int SearchEditLeft = 25;
constexpr int SearchEditWidth = 110;
constexpr int SearchButtonHeight = 23;
constexpr int MatchCaseHeight = 17;
constexpr int SearchBarHeight = 32;

}  // namespace

// ---- Settings ------------------------------------------------------------------------------

TSearchFooter::TSearchFooter() : FFont(std::make_unique<TFont>()) {}

TSearchFooter::~TSearchFooter() = default;

// A null source or one of another class changes nothing. FLastSearch and OnChange lie outside FV,
// so they keep their own values.
void TSearchFooter::Assign(TPersistent* Source) {
    auto* S = dynamic_cast<TSearchFooter*>(Source);
    if (!S) return;
    // FV is copied as a whole, so the one value that must survive is saved first and put back. A
    // field added to FV is copied without any change here.
    const bool AutoSearch = FV.AutoSearch;
    FV = S->FV;
    FV.AutoSearch = AutoSearch;
    FFont->Assign(*S->FFont);
}

// Null leaves the font as it is, but OnChange still fires.
void TSearchFooter::SetFont(const TFont* Value) {
    if (Value) FFont->Assign(*Value);
    Changed();
}

// ---- The search edit -----------------------------------------------------------------------

TRetEdit::TRetEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TRetEdit::CreateParams(TCreateParams& Params) {
    TEdit::CreateParams(Params);
    // The edit control takes ES_MULTILINE only when its window is created, so it has to be set
    // here, after the base class has filled in the style.
    Params.Style |= ES_MULTILINE;
}

void TRetEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // As a multi-line edit: Return comes here, not to the form's default button.
        TEdit::Dispatch(Message);
        // The base class answers first and the flag is added to its result. In the other order its
        // answer would overwrite the flag.
        Message.Result |= DLGC_WANTALLKEYS;
        return;
    case WM_KEYDOWN:
        // One press of Return arrives twice, as WM_KEYDOWN and then as WM_CHAR. This half starts
        // the search, the WM_CHAR half below only tells OnKeyPress.
        if ((Message.WParam & 0xFFFF) == VK_RETURN) {
            if (OnReturn) OnReturn(this);
            Message.Result = 1;
            return;
        }
        break;
    case WM_CHAR:
        if ((Message.WParam & 0xFFFF) == VK_RETURN) {
            if (OnKeyPress) {
                // Key is not read again after the call, so a handler that changes it has no effect
                // on the edit.
                wchar_t Key = VK_RETURN;
                OnKeyPress(this, Key);
            }
            Message.Result = 0;
            return;
        }
        break;
    default: break;
    }
    TEdit::Dispatch(Message);
}

// ---- The panel -----------------------------------------------------------------------------

TSearchPanel::TSearchPanel(TComponent* AOwner) : TPanel(AOwner) {
    SetVisible(false);
    SetAlign(alBottom);
    SetBevelOuter(bvNone);
    SetPanelBorderWidth(0);
    SetCaption("");
    SetHeight(0);

    // The button keeps a pointer to the event member, not a copy of its handler. The event is
    // looked up at each click, so handlers may be assigned after the panel is built. Sender is the
    // panel, not the button.
    auto NewButton = [this](TNotifyEvent TSearchPanel::*Event) {
        auto* B = new TRezGridButton(this);
        B->SetParent(this);
        B->OnClick = [this, Event](TObject*) {
            if (this->*Event) (this->*Event)(this);
        };
        return B;
    };
    FClose = NewButton(&TSearchPanel::OnExitClick);
    FEdit = new TRetEdit(this);
    FEdit->SetParent(this);
    FEdit->OnChange = [this](TObject*) { EditChanged(); };
    FEdit->OnReturn = [this](TObject*) {
        if (OnForwardClick) OnForwardClick(this);
    };
    FForward = NewButton(&TSearchPanel::OnForwardClick);
    FBackward = NewButton(&TSearchPanel::OnBackwardClick);
    FHighlight = NewButton(&TSearchPanel::OnHighlightClick);
    FMatchCase = new TCheckBox(this);
    FMatchCase->SetParent(this);
    PlaceControls();
}

// Needs every control to exist, hence its place at the end of the constructor. CreateWnd runs it
// again, so bounds or glyphs set elsewhere before then are replaced.
void TSearchPanel::PlaceControls() {
    FClose->SetBounds(5, 7, 14, 14);
    FClose->SetShowCaption(false);
    FClose->SetGlyph(GridGlyph("RZGCLOSE"));
    FClose->SetGlyphHot(GridGlyph("RZGCLOSEH"));
    FClose->SetGlyphDown(GridGlyph("RZGCLOSED"));

    // Right to left, a panel 400 wide puts the edit at 400 - 110 - 25 = 265, which leaves the same
    // 25 pixels on its other side.
    const int EditLeft =
        UseRightToLeftAlignment() ? Width() - SearchEditWidth - SearchEditLeft : SearchEditLeft;
    FEdit->SetBounds(EditLeft, 6, SearchEditWidth, FEdit->Height());

    struct TPlace {
        TRezGridButton* Button;
        int Left;
        const char *Glyph, *Disabled;
    };
    // Each button is 90 wide with a gap of 5: 140 + 90 + 5 = 235, and 235 + 95 = 330. A change of
    // width has to move the later places too.
    for (const TPlace& P : {TPlace{FForward, 140, "RZGARDOWN", "RZGARDOWND"},
                            TPlace{FBackward, 235, "RZGARUP", "RZGARUPD"},
                            TPlace{FHighlight, 330, "RZGHI", "RZGHID"}}) {
        P.Button->SetBounds(P.Left, 5, 90, SearchButtonHeight);
        P.Button->SetGlyph(GridGlyph(P.Glyph));
        P.Button->SetGlyphDisabled(GridGlyph(P.Disabled));
        P.Button->SetEnabled(!FEdit->Text().empty());
    }
    FHighlight->SetStyle(tasCheck);
    FHighlight->Font()->SetStyle(TFontStyles{});
    // Without the highlight button the box moves into its place at 330. SearchChanged repeats both
    // numbers, so they must be changed together.
    FMatchCase->SetBounds(FHighlight->Visible() ? 425 : 330, 8, FMatchCase->Width(), FMatchCase->Height());
}

void TSearchPanel::CreateWnd() {
    TPanel::CreateWnd();
    PlaceControls();
}

bool TSearchPanel::HighlightDown() const { return FHighlight->Down(); }

// The buttons are switched before the event fires, so its handler already finds them matching the
// new text.
void TSearchPanel::EditChanged() {
    const bool Any = !FEdit->Text().empty();
    FForward->SetEnabled(Any);
    FBackward->SetEnabled(Any);
    FHighlight->SetEnabled(Any);
    if (OnEditChange) OnEditChange(this);
}

void TSearchPanel::SetColorTo(TColor Value) {
    FColorTo = Value;
    Invalidate();
}

// The fill covers the whole client area, so nothing the base class painted there remains.
void TSearchPanel::Paint() {
    TPanel::Paint();
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    if (FColorTo == clNone) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Color());
        C->FillRect(R);
    } else {
        DrawGradient(C, Color(), FColorTo, 32, R, false);
    }
}

// ---- The table's side ------------------------------------------------------------------------

bool TRezUzevirOraz::SearchFooterVisible() { return FSearchFooter->Visible(); }

void TRezUzevirOraz::AlignSearchPanel() {
    if (!SearchFooterVisible() || !FSearchPanel) return;
    // Passing through alNone makes the second call a real change of alignment, which docks the
    // panel at the bottom anew.
    FSearchPanel->SetAlign(alNone);
    FSearchPanel->SetAlign(alBottom);
    FSearchPanel->Invalidate();
    // The edit is a window of its own: a change of size repaints it.
    TRetEdit* E = FSearchPanel->EditControl();
    E->SetWidth(E->Width() + 1);
    E->SetWidth(E->Width() - 1);
}

void TRezUzevirOraz::SearchChanged(TObject*) {
    TSearchFooter* F = FSearchFooter.get();
    TSearchPanel* P = FSearchPanel;
    if (!P) return;
    // Has to come before SetVisible below: the test recognises the moment of closing by a panel
    // still shown while the settings already say hidden.
    if (P->HighlightDown() && P->Visible() && !F->Visible()) UnHilightInGrid(false);

    P->SetColor(F->Color());
    P->SetColorTo(F->ColorTo());
    P->SetVisible(F->Visible());

    TRezGridButton* Next = P->ForwardButton();
    TRezGridButton* Prev = P->BackwardButton();
    TRezGridButton* High = P->HighlightButton();
    TRezGridButton* Close = P->CloseButton();
    Next->SetCaption(F->FindNextCaption());
    Prev->SetCaption(F->FindPrevCaption());
    P->MatchCase()->SetCaption(F->MatchCaseCaption());
    High->SetCaption(F->HighLightCaption());
    // The hints are taken by address. That holds because the getters return references into the
    // settings, not temporaries. An empty hint also switches off its display.
    for (auto [B, Hint] : {std::pair{Close, &F->HintClose()}, std::pair{Next, &F->HintFindNext()},
                           std::pair{Prev, &F->HintFindPrev()}, std::pair{High, &F->HintHighlight()}}) {
        B->SetHint(*Hint);
        B->SetShowHint(!Hint->empty());
    }
    P->SetFont(F->Font());
    // The toggle's caption stays regular whatever the bar's font.
    High->Font()->Assign(*F->Font());
    High->Font()->SetStyle(TFontStyles{});

    for (TRezGridButton* B : {Next, Prev, High}) {
        switch (FControlLook->ControlStyle()) {
        case csFlat: B->SetFlat(true); break;
        case csWinXP:
            if (!FAutoThemeAdapt) {
                B->SetAutoXPStyle(true);
                B->SetFlat(false);
            }
            break;
        case csClassic:
            B->SetAutoXPStyle(false);
            B->SetFlat(false);
            break;
        default: break;
        }
        // Comes after the switch so that theme adaption has the last word: with csClassic the
        // button is first made non-flat, then flat again here.
        if (FAutoThemeAdapt) {
            B->SetAutoThemeAdapt(true);
            B->SetFlat(true);
        }
    }

    // Visibility is settled first, because the box's place and all the heights below are worked
    // out from it.
    High->SetVisible(F->ShowHighLight());
    Close->SetVisible(F->ShowClose());
    P->MatchCase()->SetVisible(F->ShowMatchCase());
    Prev->SetVisible(F->ShowFindPrev());
    Next->SetVisible(F->ShowFindNext());
    P->MatchCase()->SetLeft(High->Visible() ? 425 : 330);

    // A hidden control gets height 0, and the constant restores it when it is shown again.
    for (TRezGridButton* B : {Next, Prev, High}) B->SetHeight(B->Visible() ? SearchButtonHeight : 0);
    P->MatchCase()->SetHeight(P->MatchCase()->Visible() ? MatchCaseHeight : 0);
    P->SetHeight(F->Visible() ? SearchBarHeight : 0);
}

TFindParams TRezUzevirOraz::SearchBarParams(bool Backward) {
    const TSearchFooter* F = FSearchFooter.get();
    TFindParams P{fnAutoGoto};
    if (Backward) P << fnBackward;
    if (FSearchPanel->HighlightDown()) P << fnIgnoreHTMLTags;
    if (FSearchPanel->MatchCase()->Checked()) P << fnMatchCase;
    if (F->SearchActiveColumnOnly()) P << fnFindInCurrentCol;
    if (F->SearchMatchStart()) P << fnMatchStart;
    // With 5 columns, 0 to 4 are accepted; 5 or the default -1 leaves the search without a preset
    // column. FFindPresetCol is then left unchanged, so it counts only together with the flag.
    if (F->SearchColumn() >= 0 && ColCount() > F->SearchColumn()) {
        FFindPresetCol = F->SearchColumn();
        P << fnFindInPresetCol;
    }
    return P;
}

void TRezUzevirOraz::KeepRowAboveSearchBar() {
    const int Visible = VisibleRowCount();
    // With one fixed row, top row 1 and 10 of 50 rows visible, rows 1 to 9 need nothing. Row 10
    // lies under the bar, so the top row becomes 3. When all rows fit there is nothing to scroll.
    if (Row() <= TopRow() + Visible - 2 || Visible + FixedRows() >= RowCount()) return;
    // Never past the last top row: the rows below it would be empty space.
    const int LastTop = std::max(FixedRows(), RowCount() - Visible);
    SetTopRow(std::min(TopRow() + 2, LastTop));
}

// Searches while typing. It ends early if the handler clears DefaultSearch or AutoSearch is off,
// which leaves searching to the buttons.
void TRezUzevirOraz::SearchEditChange(TObject*) {
    TRetEdit* Edit = FSearchPanel->EditControl();
    const std::string Text = Edit->Text();
    bool DefaultSearch = true;
    if (OnSearchEditChange) OnSearchEditChange(this, Text, DefaultSearch);
    if (!DefaultSearch || !FSearchFooter->AutoSearch()) return;

    const TFindParams P = SearchBarParams(false);
    if (!Text.empty()) {
        // Each change of text searches afresh from {-1, -1}, not from the last hit. The action is
        // reported for a miss too, with a negative X.
        FFindPos = Find(TPoint{-1, -1}, Text, P);
        DoSearchFooterAction(Text, FFindPos.X, FFindPos.Y, saFindFirst);
        if (FFindPos.X < 0) {
            Edit->SetColor(clRed);
            UnHilightInGrid(false);
        } else {
            Edit->SetColor(clWindow);
            ScrollInView(FFindPos.X, FFindPos.Y);
            // The old marks belong to the previous text and go before the new ones are set.
            UnHilightInGrid(false);
            if (FSearchPanel->HighlightDown()) HilightInGrid(false, false, Text);
        }
    } else {
        Edit->SetColor(clWindow);
        UnHilightInGrid(false);
    }
    // Runs after ScrollInView, which may have left the current row at the bottom edge.
    KeepRowAboveSearchBar();
}

void TRezUzevirOraz::SearchForward(TObject*) { SearchBarStep(false); }

void TRezUzevirOraz::SearchBackward(TObject*) { SearchBarStep(true); }

void TRezUzevirOraz::SearchBarStep(bool Backward) {
    const std::string Text = FSearchPanel->EditControl()->Text();
    if (!FSearchFooter->AutoSearch()) {
        // With AutoSearch off nothing has searched for the typed text yet, so a text other than
        // the last one starts over instead of continuing from an old hit.
        if (Text != FSearchFooter->LastSearch()) FFindPos = TPoint{-1, -1};
        FSearchFooter->SetLastSearch(Text);
    }
    FFindPos = Find(FFindPos, Text, SearchBarParams(Backward));
    if (FFindPos.X >= 0) {
        // Backward, ScrollInView decides the final top row. Forward, the row is lifted above the
        // bar after scrolling, since a hit further down tends to end at the bottom edge.
        if (Backward) KeepRowAboveSearchBar();
        ScrollInView(FFindPos.X, FFindPos.Y);
        if (!Backward) KeepRowAboveSearchBar();
    }
    DoSearchFooterAction(Text, FFindPos.X, FFindPos.Y, Backward ? saFindPrevious : saFindNext);
    FSearchPanel->Repaint();
}

void TRezUzevirOraz::SearchHighLight(TObject*) {
    if (FSearchPanel->HighlightDown())
        HilightInGrid(false, false, FSearchPanel->EditControl()->Text());
    else
        UnHilightInGrid(false);
}

void TRezUzevirOraz::SearchExit(TObject*) {
    // The handler runs while the settings still say visible. SetVisible then fires OnChange.
    if (OnSearchFooterClose) OnSearchFooterClose(this);
    FSearchFooter->SetVisible(false);
}
