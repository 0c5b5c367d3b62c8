// The edit link: an application's own editor for edCustom cells, over the
// cell or on the pop-up form, with its keys handed back to the table.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "EditLink.h"
#include "Forms.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Windows.h"

namespace edit_link_test {
namespace {

// Drives a table whose column 2 is edited by an application's own control, and checks when the
// table calls the link and where the text ends up. The link under test wraps a plain edit and logs
// the calls it gets; keys pressed in that edit go back through the link to the table. The fixture
// opens a cell, the test types and closes, and the cell's text, the focus and the log are
// compared. Work that the table posts for later, such as a start character or freeing a pop-up's
// editor, happens only when Flush delivers the messages.
void Flush() {
    while (DeliverPostedMessage()) {
    }
}

// Gives a rectangle as text so that it can be compared as part of a log line.
std::string Str(const TRect& R) {
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
           std::to_string(R.Bottom);
}

// A link over a plain edit, as an application writes one: the edit's keys
// and exit go to the link; every call the table makes is logged.
class TLogLink : public TEditLink {
public:
    // The log is held by reference and must outlive the link.
    TLogLink(TComponent* AOwner, std::vector<std::string>& ALog) : TEditLink(AOwner), Log(ALog) {}
    // The edit is made without an owner, so the link has to free it.
    ~TLogLink() override { delete Edit; }

    TWinControl* GetEditControl() override { return Edit; }
    void CreateEditor(TWinControl* AParent) override {
        Log.push_back(AParent == Grid() ? "CreateEditor grid" : "CreateEditor " + AParent->Name());
        // An edit that is still there is used again and only gets the new parent, so its handlers
        // are attached once.
        if (!Edit) {
            Edit = new TEdit(nullptr);
            Edit->OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { EditKeyDown(S, Key, Shift); };
            Edit->OnExit = [this](TObject* S) { EditExit(S); };
        }
        Edit->SetParent(AParent);
    }
    void DestroyEditor() override {
        Log.push_back("DestroyEditor");
        delete Edit;
        // The pointer is cleared so that the next CreateEditor makes a new edit and the destructor
        // does not free the old one again.
        Edit = nullptr;
    }
    void SetRect(const TRect& R) override {
        // The rectangle is logged as the table passes it; the inherited method then places the
        // edit.
        Log.push_back("SetRect " + Str(R));
        TEditLink::SetRect(R);
    }
    void SetVisible(bool Value) override {
        Log.push_back(std::string("SetVisible ") + (Value ? "1" : "0"));
        TEditLink::SetVisible(Value);
    }
    void SetFocus(bool Value) override {
        Log.push_back(std::string("SetFocus ") + (Value ? "1" : "0"));
        TEditLink::SetFocus(Value);
    }
    void SetProperties() override { Log.push_back("SetProperties"); }
    void SetCellProps(TColor AColor, TFont* AFont) override {
        Log.push_back("SetCellProps " + std::to_string(AColor) + (AFont ? " font" : ""));
    }
    std::string GetEditorValue() override {
        Log.push_back("GetEditorValue");
        return Edit ? Edit->Text() : std::string();
    }
    void SetEditorValue(const std::string& Value) override {
        Log.push_back("SetEditorValue " + Value);
        // The throw comes after the log entry and before the text is set, at a point where the
        // editor has already been made and shown.
        if (ThrowOnValue) throw std::runtime_error("no value");
        if (Edit) Edit->SetText(Value);
    }

    std::vector<std::string>& Log;
    TEdit* Edit = nullptr;   // owned
    bool ThrowOnValue = false;
};

class TLinkGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::Dispatch;
};

// A 5 x 6 grid whose column 2 is edited through the link.
class Link : public TShownTable<TLinkGrid, TNullWindowPeer> {
protected:
    void SetUp() override {
        TShownTable::SetUp();
        G->SetRowCount(6);
        G->SetOptions(G->Options() << goEditing);
        L = new TLogLink(Form.get(), Log);
        G->SetEditLink(L);
        // Columns other than 2 keep the editor type passed in, so moving to a neighbour leaves the
        // link.
        G->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& E) {
            if (ACol == 2) E = edCustom;
        };
        // The validator logs each value it is asked about and refuses just the text "bad".
        G->OnCellValidate = [this](TObject*, int C, int R, std::string& V, bool& Valid) {
            Log.push_back("CellValidate " + std::to_string(C) + "," + std::to_string(R) + " " + V);
            Valid = V != "bad";
        };
        for (int r = 1; r < 6; ++r) G->SetCells(2, r, "v" + std::to_string(r));
        // The form is shown and the grid focused because the tests check where the focus goes.
        Form->Show();
        G->SetFocus();
    }
    void Open(int C, int R) {
        // An earlier edit may have left the focus elsewhere. The log is cleared only after the
        // move to the cell, so that it starts with the calls of the opening itself.
        if (!G->Focused()) G->SetFocus();
        G->FocusCell(C, R);
        Log.clear();
        G->ShowInplaceEdit();
    }
    // Key to the link's edit as a key press reaches it.
    Word Press(Word Key, TShiftState Shift = {}) {
        // EditKeyDown takes the key by reference and sets it to 0 when it uses it. The copy is
        // returned, so 0 means taken and the key itself means left to the control.
        Word K = Key;
        L->EditKeyDown(L->Edit, K, Shift);
        return K;
    }

    TLogLink* L = nullptr;   // owned by the form
    std::vector<std::string> Log;
};

}  // namespace

TEST_F(Link, OpensInPlaceInTheFixedOrderAndClosesIntoTheCell) {
    G->OnGetEditorProp = [this](TObject*, int C, int R, TEditLink* A) {
        Log.push_back("GetEditorProp " + std::to_string(C) + "," + std::to_string(R) + (A == L ? " link" : ""));
    };
    Open(2, 3);
    const TRect R = G->CellRect(2, 3);
    // OnGetEditorProp is called twice: first before the editor exists, when only the link can be
    // set up, and again before the value goes in, when the control can be reached. The focus comes
    // last.
    const std::vector<std::string> Opened{"GetEditorProp 2,3 link",
                                          "CreateEditor grid",
                                          "SetRect " + Str(R),
                                          "SetVisible 1",
                                          "SetCellProps " + std::to_string(G->Color()) + " font",
                                          "SetProperties",
                                          "GetEditorProp 2,3 link",
                                          "SetEditorValue v3",
                                          "SetFocus 1"};
    EXPECT_EQ(Log, Opened);
    ASSERT_NE(L->Edit, nullptr);
    EXPECT_EQ(G->EditControl(), L->Edit);
    EXPECT_TRUE(L->Edit->Focused());
    // The edit stops one pixel short of the cell's right and bottom edges.
    EXPECT_EQ(L->Edit->BoundsRect(), TRect(R.Left, R.Top, R.Right - 1, R.Bottom - 1));
    EXPECT_EQ(L->Grid(), G);
    EXPECT_EQ(L->EditCell(), TPoint(2, 3));

    // The table's filter is in front of the edit while it is open.
    G->SetOptions(G->Options() << goTabs);
    EXPECT_TRUE(L->Edit->Perform(WM_GETDLGCODE) & DLGC_WANTTAB);

    L->Edit->SetText("new");
    Log.clear();
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(2, 3), "new");
    EXPECT_FALSE(G->EditControlShown());
    EXPECT_FALSE(L->Edit->Visible());
    EXPECT_FALSE(L->Edit->Perform(WM_GETDLGCODE) & DLGC_WANTTAB);   // filter removed
    ASSERT_GE(Log.size(), 2u);
    // The value is read before the edit is hidden.
    EXPECT_EQ(Log[0], "GetEditorValue");
    EXPECT_EQ(Log[1], "SetVisible 0");
}

TEST_F(Link, KeysGoToTheGridUnlessTheLinkWantsThem) {
    struct Case {
        const char* Name;
        Word Key;
        // Points at the link flag the case switches on; null leaves them all off.
        bool TEditLink::*Want;
        bool Taken;   // the edit ends
    };
    // With its flag set, a key stays in the control. Without it the key ends the edit, except
    // Home, which stays either way, and a letter, which is ordinary typing.
    const Case Cases[] = {
        {"Home", VK_HOME, nullptr, false},
        {"Home wanted", VK_HOME, &TEditLink::WantKeyHomeEnd, false},
        {"End", VK_END, nullptr, true},
        {"End wanted", VK_END, &TEditLink::WantKeyHomeEnd, false},
        {"Down", VK_DOWN, nullptr, true},
        {"Down wanted", VK_DOWN, &TEditLink::WantKeyUpDown, false},
        {"Left", VK_LEFT, nullptr, true},
        {"Left wanted", VK_LEFT, &TEditLink::WantKeyLeftRight, false},
        {"PgDn", VK_NEXT, nullptr, true},
        {"PgDn wanted", VK_NEXT, &TEditLink::WantKeyPriorNext, false},
        {"Esc wanted", VK_ESCAPE, &TEditLink::WantKeyEscape, false},
        {"Enter wanted", VK_RETURN, &TEditLink::WantKeyReturn, false},
        {"Tab", VK_TAB, nullptr, true},
        {"A", 'A', nullptr, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // All cases share one link, so the flags of the case before are cleared first.
        L->WantKeyHomeEnd = L->WantKeyUpDown = L->WantKeyLeftRight = L->WantKeyPriorNext = L->WantKeyEscape =
            L->WantKeyReturn = false;
        if (C.Want) L->*C.Want = true;
        Open(2, 2);
        ASSERT_TRUE(G->EditControlShown());
        L->Edit->SetText("typed");
        const Word Left = Press(C.Key);
        EXPECT_EQ(!G->EditControlShown(), C.Taken);
        if (C.Taken) {
            EXPECT_EQ(G->Cells(2, 2), "typed");
        } else {
            EXPECT_EQ(Left, C.Key);   // the control keeps it
            // The edit is still open here and is closed by hand so that the next case starts from
            // a closed one.
            G->HideInplaceEdit();
        }
        G->SetCells(2, 2, "v2");
    }
}

TEST_F(Link, EnterMovesOnEvenWithoutAdvanceOnEnterAndShiftEnterGoesBack) {
    ASSERT_FALSE(G->Navigation()->AdvanceOnEnter());
    struct Case {
        TShiftState Shift;
        int Col;
    };
    // From column 2, Enter goes to 3 and Shift+Enter to 1, with the row unchanged.
    for (const Case& C : {Case{{}, 3}, Case{TShiftState{ssShift}, 1}}) {
        SCOPED_TRACE(C.Col);
        Open(2, 2);
        L->Edit->SetText("entered");
        EXPECT_EQ(Press(VK_RETURN, C.Shift), 0);
        EXPECT_EQ(G->Cells(2, 2), "entered");
        EXPECT_EQ(G->Col(), C.Col);
        EXPECT_EQ(G->Row(), 2);
        // Closes an editor the move may have opened in the new cell before the text is put back.
        G->HideInplaceEdit();
        G->SetCells(2, 2, "v2");
    }
}

TEST_F(Link, ArrowsAndTabMoveTheCurrentCellAsTheyDoInTheGrid) {
    Open(2, 2);
    Press(VK_DOWN);
    EXPECT_EQ(G->Row(), 3);
    EXPECT_EQ(G->Col(), 2);
    EXPECT_TRUE(G->Focused());
    // The closed edit is disabled as well as hidden, and the focus is back on the grid.
    EXPECT_FALSE(L->Edit->Enabled());

    G->SetOptions(G->Options() << goTabs);
    Open(2, 2);
    Press(VK_TAB);
    EXPECT_EQ(G->Col(), 3);
}

TEST_F(Link, EscapePutsBackTheTextTheCellOpenedWith) {
    Open(2, 4);
    L->Edit->SetText("changed");
    // Escape is used up as well, and the typed text is dropped in favour of the one the cell had
    // on opening.
    EXPECT_EQ(Press(VK_ESCAPE), 0);
    EXPECT_FALSE(G->EditControlShown());
    EXPECT_EQ(G->Cells(2, 4), "v4");
    EXPECT_EQ(G->Row(), 4);
}

TEST_F(Link, ARefusedValueReopensTheLinkOnTheSameCell) {
    Open(2, 1);
    L->Edit->SetText("bad");
    Log.clear();
    EXPECT_EQ(Press(VK_RETURN), 0);
    EXPECT_TRUE(G->EditControlShown());
    EXPECT_EQ(G->EditorType(), edCustom);
    EXPECT_EQ(G->Row(), 1);
    EXPECT_EQ(G->Col(), 2);
    EXPECT_TRUE(L->Edit->Visible());
    EXPECT_TRUE(L->Edit->Focused());
    EXPECT_EQ(G->Cells(2, 1), "v1");
    // Refusing a value opens the link again and so logs a whole opening; the test looks for single
    // entries and not for a fixed list. The editor gets the stored "v1" back, not the refused
    // text.
    EXPECT_NE(std::find(Log.begin(), Log.end(), "CellValidate 2,1 bad"), Log.end());
    EXPECT_NE(std::find(Log.begin(), Log.end(), "SetEditorValue v1"), Log.end());

    // A good value then ends the edit.
    L->Edit->SetText("good");
    Press(VK_RETURN);
    EXPECT_EQ(G->Cells(2, 1), "good");
}

TEST_F(Link, TheStartCharacterReachesTheControlAfterItOpens) {
    G->FocusCell(2, 2);
    std::vector<Word> Chars;
    G->Perform(WM_CHAR, 'x', 0);
    ASSERT_TRUE(G->EditControlShown());
    // The handler can be attached after the opening and still see the character, because the
    // character is posted and not sent. Nothing arrives before Flush.
    L->Edit->OnKeyPress = [&](TObject*, wchar_t& Key) { Chars.push_back(Word(Key)); };
    Flush();
    EXPECT_EQ(Chars, std::vector<Word>{'x'});
}

TEST_F(Link, PopupOpensAtTheCellOrWhereBothCoordinatesSay) {
    L->EditStyle = esPopup;
    L->PopupWidth = 120;
    L->PopupHeight = 80;
    struct Case {
        int Left, Top;
        bool AtCell;
    };
    // A position counts only if both coordinates are given: with -1 in either one the form opens
    // at the cell's top left corner, turned into screen coordinates.
    const Case Cases[] = {{-1, -1, true}, {-1, 100, true}, {300, -1, true}, {300, 100, false}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Left) + "," + std::to_string(C.Top));
        L->PopupLeft = C.Left;
        L->PopupTop = C.Top;
        Open(2, 3);
        TCustomForm* F = L->PopupForm();
        ASSERT_NE(F, nullptr);
        const TRect R = G->CellRect(2, 3);
        const TPoint Want = C.AtCell ? G->ClientToScreen(TPoint{R.Left, R.Top}) : TPoint{300, 100};
        EXPECT_EQ(F->Left(), Want.X);
        EXPECT_EQ(F->Top(), Want.Y);
        EXPECT_EQ(F->Width(), 120);
        EXPECT_EQ(F->Height(), 80);
        EXPECT_EQ(F->Name(), "gridform");
        EXPECT_EQ(F->Owner(), Application);
        EXPECT_EQ(F->BorderStyle(), bsNone);
        EXPECT_TRUE(F->Visible());
        ASSERT_NE(L->Edit, nullptr);
        EXPECT_EQ(L->Edit->Parent(), F);
        // The edit fills the form less one pixel each way: 120 x 80 gives 119 x 79.
        EXPECT_EQ(L->Edit->BoundsRect(), TRect(0, 0, 119, 79));
        // The form losing the activation ends the edit.
        L->Edit->SetText("p" + std::to_string(C.Left));
        F->Perform(WM_ACTIVATE, WA_INACTIVE);
        EXPECT_FALSE(G->EditControlShown());
        EXPECT_FALSE(F->Visible());
        // The editor is destroyed by a posted message, so it goes only once the queue has been
        // run.
        Flush();
        EXPECT_EQ(L->Edit, nullptr);   // destroyed after the pop-up edit
        EXPECT_EQ(G->Cells(2, 3), "p" + std::to_string(C.Left));
    }
}

// Enter in the pop-up's own edit ends the edit: the edit loses the focus,
// the form hides, and the edit is freed only once its key is over.
TEST_F(Link, EnterInThePopupEndsTheEditAndFreesTheEditorAfterTheKey) {
    L->EditStyle = esPopup;
    L->PopupWidth = 100;
    L->PopupHeight = 24;
    Open(2, 2);
    ASSERT_NE(L->Edit, nullptr);
    ASSERT_TRUE(L->Edit->Focused());
    L->Edit->SetText("typed");
    // The key goes in as a window message, so the edit's own key handling is still running while
    // the edit ends. Freeing the control at that moment would pull it from under its caller.
    L->Edit->Perform(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(G->Col(), 3);   // moved on to the next cell
    EXPECT_NE(G->EditorType(), edCustom);
    EXPECT_FALSE(L->PopupForm()->Visible());
    EXPECT_EQ(G->Cells(2, 2), "typed");
    Flush();
    EXPECT_EQ(L->Edit, nullptr);
}

TEST_F(Link, AutoPopupWidthTakesTheCellsWidth) {
    L->EditStyle = esPopup;
    L->AutoPopupWidth = true;
    L->PopupHeight = 40;
    G->SetColWidths(2, 77);
    Open(2, 1);
    ASSERT_NE(L->PopupForm(), nullptr);
    // The cell's width is written into PopupWidth itself, so a width set there before would not
    // survive the opening.
    EXPECT_EQ(L->PopupWidth, G->CellRect(2, 1).Width());
    EXPECT_EQ(L->PopupForm()->Width(), L->PopupWidth);
    G->HideInplaceEdit();
}

TEST_F(Link, TwoGridsUsingPopupsInTurnEachMakeAFormOfTheirOwn) {
    std::vector<std::string> Log2;
    auto* G2 = new TLinkGrid(Form.get());
    G2->SetParent(Form.get());
    G2->SetBounds(0, 310, 400, 80);
    G2->SetOptions(G2->Options() << goEditing);
    G2->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edCustom; };
    auto* L2 = new TLogLink(Form.get(), Log2);
    G2->SetEditLink(L2);
    L->EditStyle = L2->EditStyle = esPopup;
    L->PopupWidth = L2->PopupWidth = 60;
    L->PopupHeight = L2->PopupHeight = 30;

    // From the second round on each opening finds the other link's form in place, so the handover
    // is tried both ways. The texts differ by round, so a value left from an earlier one cannot
    // pass.
    for (int Round = 0; Round < 3; ++Round) {
        SCOPED_TRACE(Round);
        const std::string A = "a" + std::to_string(Round), B = "b" + std::to_string(Round);
        G->SetFocus();
        Open(2, 1);
        ASSERT_NE(L->PopupForm(), nullptr);
        L->Edit->SetText(A);
        L->PopupForm()->Perform(WM_ACTIVATE, WA_INACTIVE);
        EXPECT_EQ(G->Cells(2, 1), A);
        if (Round == 1) Flush();   // once with the editor gone, else still waiting to go

        G2->SetFocus();
        G2->FocusCell(1, 1);
        G2->ShowInplaceEdit();
        // The first link's form went; that link forgot it.
        EXPECT_EQ(L->PopupForm(), nullptr);
        ASSERT_NE(L2->PopupForm(), nullptr);
        // Both links use the same form name under Application, so there can be just one such form
        // at a time and it must be that of the link opened last.
        EXPECT_EQ(Application->FindComponent("gridform"), L2->PopupForm());
        L2->Edit->SetText(B);
        L2->PopupForm()->Perform(WM_ACTIVATE, WA_INACTIVE);
        EXPECT_EQ(G2->Cells(1, 1), B);
    }
    // A link going takes its form along: no handler is left pointing at it.
    delete L2;
    EXPECT_EQ(Application->FindComponent("gridform"), nullptr);
    EXPECT_EQ(G2->EditLink(), nullptr);
}

TEST_F(Link, AThrowingSetEditorValueLeavesTheGridAbleToEdit) {
    L->ThrowOnValue = true;
    G->FocusCell(2, 1);
    // The exception reaches the caller, but the grid must first undo the half-finished opening, or
    // it would go on believing that an editor is shown.
    EXPECT_THROW(G->ShowInplaceEdit(), std::runtime_error);
    EXPECT_FALSE(G->EditControlShown());
    if (L->Edit) EXPECT_FALSE(L->Edit->Visible());

    L->ThrowOnValue = false;
    Open(2, 2);
    ASSERT_TRUE(G->EditControlShown());
    EXPECT_TRUE(L->Edit->Focused());
    L->Edit->SetText("fine");
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(2, 2), "fine");
}

TEST_F(Link, WithoutALinkAnEdCustomCellShowsNothingAndStoresNothing) {
    G->SetEditLink(nullptr);
    // The validator writes to the same log, so it is taken off; an empty log then means that the
    // detached link was not called.
    G->OnCellValidate = nullptr;
    Open(2, 1);
    EXPECT_EQ(G->EditControl(), nullptr);
    G->HideInplaceEdit();
    EXPECT_EQ(G->Cells(2, 1), "v1");
    EXPECT_TRUE(Log.empty());
}

TEST_F(Link, AFreedLinkIsForgotten) {
    // The link leaves its owner when it is destroyed, so the form does not free it a second time.
    // The grid has to drop its pointer too.
    delete L;
    L = nullptr;
    EXPECT_EQ(G->EditLink(), nullptr);
    G->FocusCell(2, 1);
    G->ShowInplaceEdit();   // nothing to open, nothing to crash on
    EXPECT_EQ(G->EditControl(), nullptr);
}

// A link over a combo: its list notifications reach OnComboChange.
class TComboLink : public TEditLink {
public:
    using TEditLink::TEditLink;
    ~TComboLink() override { delete Combo; }
    TWinControl* GetEditControl() override { return Combo; }
    void CreateEditor(TWinControl* AParent) override {
        // The combo is made once and kept for later openings; the destructor frees it.
        if (!Combo) Combo = new TComboBox(nullptr);
        Combo->SetParent(AParent);
    }
    std::string GetEditorValue() override { return Combo->Text(); }
    TComboBox* Combo = nullptr;
};

TEST_F(Link, ALinkCombosItemReachesOnComboChangeWhole) {
    auto* CL = new TComboLink(Form.get());
    G->SetEditLink(CL);
    std::vector<std::string> Seen;
    G->OnComboChange = [&](TObject*, int C, int R, int I, const std::string& S) {
        Seen.push_back(std::to_string(C) + "," + std::to_string(R) + " " + std::to_string(I) + " " + S);
    };
    Open(2, 2);
    ASSERT_NE(CL->Combo, nullptr);
    // A text of 300 characters shows that the item arrives at full length and is not cut to a
    // fixed size.
    const std::string Long(300, 'w');
    CL->Combo->Items()->Add("short");
    CL->Combo->Items()->Add(Long);
    CL->Combo->UserSelect(1);
    CL->Combo->UserSelect(0);
    EXPECT_EQ(Seen, (std::vector<std::string>{"2,2 1 " + Long, "2,2 0 short"}));
    G->HideInplaceEdit();
    // Item 0 was picked last, so its text is what closing the edit stores in the cell.
    EXPECT_EQ(G->Cells(2, 2), "short");
}

}  // namespace edit_link_test
