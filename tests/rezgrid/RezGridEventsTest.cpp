// Per-cell queries and owner events: a recording owner shows the argument
// order each event receives and when it fires; the saved and loaded text of
// a cell; colours, editability and the row-level dispatchers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Reveduz.h"
#include "RezGrid.h"
#include "TableTestUtil.h"

namespace rez_grid_events_test {

namespace {

// Options() is read into a local set, changed and handed back, so the other options stay as they
// were. The read-only tests call this first: a cell that has a record counts as not editable while
// editing is off everywhere, which would hide the effect of the read-only flag they look at.
void AllowEditing(TRezUzevirOraz& G) {
    TGridOptions O = G.Options();
    O << goEditing;
    G.SetOptions(O);
}

}  // namespace

// ---- Saved and loaded text -------------------------------------------------------------------

TEST(RezGridSaveCell, SettingsAfterConstruction) {
    auto G = NewTable();
    // These three defaults are the ground the later save tests stand on: with no setting touched,
    // a save writes the displayed text, keeps HTML tags and turns rich text into plain text.
    EXPECT_TRUE(G->SaveDisplayText());
    EXPECT_TRUE(G->SaveHTMLTags());
    EXPECT_FALSE(G->SaveRichText());
}

// The third argument of AddCheckBox is the state and the fourth says whether the box keeps that
// state as cell text. A plain box has no text, so SaveCell has to make one from the state, and
// only when the cell is empty.
TEST(RezGridSaveCell, EmptyPlainCheckBoxSavesItsState) {
    auto G = NewTable();
    G->AddCheckBox(1, 1, true, false);
    G->AddCheckBox(1, 2, false, false);
    G->AddCheckBox(1, 3, true, false);
    // The box in this cell is checked, yet its own text wins: without this rule "kept" would be
    // lost and "Y" written in its place.
    G->SetCells(1, 3, "kept");
    EXPECT_EQ(G->SaveCell(1, 1), "Y");
    EXPECT_EQ(G->SaveCell(1, 2), "N");
    // A check box with text of its own saves the text.
    EXPECT_EQ(G->SaveCell(1, 3), "kept");
    // The owner's check texts are the ones saved.
    G->OnGetCheckTrue = [](TObject*, int, int, std::string& V) { V = "○"; };
    // Same cell and same box as the first check. The text is made at each save, so a handler
    // attached later changes the result without touching the cell.
    EXPECT_EQ(G->SaveCell(1, 1), "○");
    // A data check box holds its text already.
    G->AddCheckBox(2, 1, false, true);
    // The state is false, so the check-true handler that is still attached plays no part and the
    // saved text stays "N".
    EXPECT_EQ(G->SaveCell(2, 1), "N");
}

// One stored text is saved twice. With display text on, the owner's handler turns "raw" into
// "[raw]" on the way out; with it off, the handler is still attached but the stored text goes out
// as it is.
TEST(RezGridSaveCell, DisplayedOrRawText) {
    auto G = NewTable();
    G->SetGridCell(1, 1, "raw");
    G->OnGetDisplText = [](TObject*, int, int, std::string& V) { V = "[" + V + "]"; };
    EXPECT_EQ(G->SaveCell(1, 1), "[raw]");
    G->SetSaveDisplayText(false);
    EXPECT_EQ(G->SaveCell(1, 1), "raw");
}

// Tags and rich text have separate switches, and each case starts from a fresh table so no setting
// carries over. The last case guards ordinary text: with tag stripping on, the lone "<" in "a < b"
// must not be taken for the start of a tag.
TEST(RezGridSaveCell, HtmlAndRichTextByTheSettings) {
    struct Case {
        const char* Name;
        std::string Text;
        bool KeepTags, KeepRich;
        std::string Want;
    };
    const std::string Rtf = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 MS Gothic;}}{\\colortbl;\\red0\\green0\\blue0;}"
                            "\\f0\\fs18 Duct \\b A\\b0\\par second\\'82\\'a0 \\u12354?\\par\n}";
    const Case cases[] = {
        {"html kept", "<B>bold</B> text", true, false, "<B>bold</B> text"},
        {"html stripped", "<B>bold</B> text", false, false, "bold text"},
        {"rich to plain", Rtf, true, false, "Duct A\r\nsecondあ あ"},
        {"rich kept", Rtf, true, true, Rtf},
        {"plain text untouched", "a < b", false, false, "a < b"},
    };
    for (const Case& c : cases) {
        auto G = NewTable();
        G->SetSaveHTMLTags(c.KeepTags);
        G->SetSaveRichText(c.KeepRich);
        // SetGridCell writes the text straight into the cell, so whatever differs in the result
        // comes from SaveCell and the two switches.
        G->SetGridCell(1, 1, c.Text);
        EXPECT_EQ(G->SaveCell(1, 1), c.Want) << c.Name;
    }
}

// Traces the order inside SaveCell: "<I>x</I>" is stripped to "x", the handler receives "x", adds
// "!", and "x!" is returned with no further conversion after it.
TEST(RezGridSaveCell, OwnerHasTheLastWord) {
    auto G = NewTable();
    G->SetSaveHTMLTags(false);
    G->SetGridCell(3, 2, "<I>x</I>");
    std::vector<std::string> Seen;
    G->OnSaveCell = [&](TObject* Sender, int ACol, int ARow, std::string& V) {
        EXPECT_EQ(Sender, G.get());
        // The text is noted before the handler changes it, so Seen holds what the table passed in.
        // Comparing the whole vector also shows that one save asks the owner once.
        Seen.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + ":" + V);
        V += "!";
    };
    EXPECT_EQ(G->SaveCell(3, 2), "x!");
    // (ACol, ARow), after the table's own conversions.
    EXPECT_EQ(Seen, std::vector<std::string>{"3,2:x"});
}

// LoadCell runs the owner first and stores afterwards, so "b" becomes "<b>" before it reaches the
// cell. The tags stay in the stored text: the save settings have no part in loading.
TEST(RezGridLoadCell, OwnerChangesTheTextThenItIsStoredRaw) {
    auto G = NewTable();
    // The block starts at (1,1) and is two columns wide, so (2,1) is a covered cell. Loading into
    // it shows whether the text lands there or is redirected to the base.
    G->MergeCells(1, 1, 2, 1);
    std::vector<std::string> Seen;
    G->OnLoadCell = [&](TObject*, int ACol, int ARow, std::string& V) {
        Seen.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + ":" + V);
        V = "<" + V + ">";
    };
    G->LoadCell(2, 1, "b");
    EXPECT_EQ(Seen, std::vector<std::string>{"2,1:b"});
    // Raw: the cell itself, not the base cell of its merged block.
    EXPECT_EQ(G->GetGridCell(2, 1), "<b>");
    EXPECT_EQ(G->GetGridCell(1, 1), "");
    // With the handler cleared, the text has to be stored unchanged.
    G->OnLoadCell = nullptr;
    G->LoadCell(0, 4, "plain");
    EXPECT_EQ(G->GetGridCell(0, 4), "plain");
}

// ---- Argument orders -------------------------------------------------------------------------

namespace {

// Records every owner event of the table as "Name(args)".
struct TRecordingOwner {
    std::vector<std::string> Log;

    static std::string Args(std::initializer_list<int> L) {
        std::string S;
        // The comma goes in front of every number but the first, so {3, 2} gives "3,2" and a
        // single {2} gives "2".
        for (int V : L) S += (S.empty() ? "" : ",") + std::to_string(V);
        return S;
    }
    void Put(const std::string& Name, const std::string& A) { Log.push_back(Name + "(" + A + ")"); }

    // The handlers leave their reference arguments untouched, so the table carries on with the
    // values it prepared and the recording does not steer the call under test. The numbers are
    // logged in the order they arrive; A and B stand for first and second, not for column and row.
    void Attach(TRezUzevirOraz& G) {
        TObject* Self = &G;
        // Events pass their sender as TObject*, so the table's address is converted once and
        // compared in that type. The handlers copy this lambda, which is why it can be a local of
        // Attach.
        auto Check = [Self](TObject* Sender) { EXPECT_EQ(Sender, Self); };
        G.OnSelectionChanged = [=, this](TObject* S, int L, int T, int R, int B) {
            Check(S);
            Put("SelectionChanged", Args({L, T, R, B}));
        };
        G.OnAutoInsertRow = [=, this](TObject* S, int R) { Check(S); Put("AutoInsertRow", Args({R})); };
        G.OnAutoDeleteRow = [=, this](TObject* S, int R) { Check(S); Put("AutoDeleteRow", Args({R})); };
        G.OnSaveCell = [=, this](TObject* S, int A, int B, std::string&) { Check(S); Put("SaveCell", Args({A, B})); };
        G.OnLoadCell = [=, this](TObject* S, int A, int B, std::string&) { Check(S); Put("LoadCell", Args({A, B})); };
        G.OnCanEditCell = [=, this](TObject* S, int A, int B, bool&) { Check(S); Put("CanEditCell", Args({A, B})); };
        G.OnSearchFooterAction = [=, this](TObject* S, const std::string& V, int A, int B, TSearchAction Act) {
            Check(S);
            // The action is logged as its number, so saFindNext appears as the final 2 in the
            // expected "v,3,2,2".
            Put("SearchFooterAction", V + "," + Args({A, B, int(Act)}));
        };
        G.OnGridHint = [=, this](TObject* S, int A, int B, std::string&) { Check(S); Put("GridHint", Args({A, B})); };
        G.OnGridWideHint = [=, this](TObject* S, int A, int B, std::u16string&) {
            Check(S);
            Put("GridWideHint", Args({A, B}));
        };
        G.OnGetCellColor = [=, this](TObject* S, int A, int B, TGridDrawState, TBrush*, TFont*) {
            Check(S);
            Put("GetCellColor", Args({A, B}));
        };
        G.OnGetCellPrintColor = [=, this](TObject* S, int A, int B, TGridDrawState, TBrush*, TFont*) {
            Check(S);
            Put("GetCellPrintColor", Args({A, B}));
        };
        G.OnGetCellBorder = [=, this](TObject* S, int A, int B, TPen*, TCellBorders&) {
            Check(S);
            Put("GetCellBorder", Args({A, B}));
        };
        G.OnGetCellPrintBorder = [=, this](TObject* S, int A, int B, TPen*, TCellBorders&) {
            Check(S);
            Put("GetCellPrintBorder", Args({A, B}));
        };
        G.OnGetAlignment = [=, this](TObject* S, int A, int B, TAlignment&, TVAlignment&) {
            Check(S);
            Put("GetAlignment", Args({A, B}));
        };
        G.OnGetFormat = [=, this](TObject* S, int A, TSortStyle&, std::string&, std::string&) {
            // This event is about a whole column, so there is no row to log.
            Check(S);
            Put("GetFormat", Args({A}));
        };
        G.OnGetEditorType = [=, this](TObject* S, int A, int B, TEditorType&) {
            Check(S);
            Put("GetEditorType", Args({A, B}));
        };
        G.OnIsFixedCell = [=, this](TObject* S, int A, int B, bool&) { Check(S); Put("IsFixedCell", Args({A, B})); };
        G.OnIsPasswordCell = [=, this](TObject* S, int A, int B, bool&) {
            Check(S);
            Put("IsPasswordCell", Args({A, B}));
        };
        G.OnGetWordWrap = [=, this](TObject* S, int A, int B, bool&) { Check(S); Put("GetWordWrap", Args({A, B})); };
        G.OnHasComboBox = [=, this](TObject* S, int A, int B, bool&) { Check(S); Put("HasComboBox", Args({A, B})); };
        G.OnHasSpinEdit = [=, this](TObject* S, int A, int B, bool&) { Check(S); Put("HasSpinEdit", Args({A, B})); };
        G.OnGetCheckTrue = [=, this](TObject* S, int A, int B, std::string&) {
            Check(S);
            Put("GetCheckTrue", Args({A, B}));
        };
        G.OnGetCheckFalse = [=, this](TObject* S, int A, int B, std::string&) {
            Check(S);
            Put("GetCheckFalse", Args({A, B}));
        };
        // No row or column comes with this event; the empty argument text yields "CanAddRow()".
        G.OnCanAddRow = [=, this](TObject* S, bool&) { Check(S); Put("CanAddRow", ""); };
        G.OnCanInsertRow = [=, this](TObject* S, int R, bool&) { Check(S); Put("CanInsertRow", Args({R})); };
        G.OnDateTimeChange = [=, this](TObject* S, int A, int B, TDateTime D) {
            Check(S);
            // The cast drops the time of day and keeps the day number, so the 45000 passed in by
            // the test is logged without a fraction.
            Put("DateTimeChange", Args({A, B, int(D)}));
        };
        G.OnDatePickerCloseUp = [=, this](TObject* S, int A, int B) {
            Check(S);
            Put("DatePickerCloseUp", Args({A, B}));
        };
    }
};

}  // namespace

// Column 3 and row 2 everywhere, so each entry shows which comes first:
// "(2,3)" is (ARow, ACol), "(3,2)" is (ACol, ARow).
TEST(RezGridEvents, EachEventFiresOnceWithItsArgumentOrder) {
    struct Case {
        const char* Name;
        std::function<void(TRezUzevirOraz&)> Run;
        // The full log is compared, not searched: a second firing, a missing one or a stray event
        // of another kind fails the case.
        std::vector<std::string> Want;
    };
    const Case cases[] = {
        {"SelectionChanged", [](TRezUzevirOraz& G) { G.SelectionChanged(1, 2, 3, 4); },
         {"SelectionChanged(1,2,3,4)"}},
        {"DoInsertRow", [](TRezUzevirOraz& G) { G.DoInsertRow(2); }, {"AutoInsertRow(2)"}},
        {"DoDeleteRow", [](TRezUzevirOraz& G) { G.DoDeleteRow(2); }, {"AutoDeleteRow(2)"}},
        {"SaveCell", [](TRezUzevirOraz& G) { G.SaveCell(3, 2); }, {"SaveCell(3,2)"}},
        {"LoadCell", [](TRezUzevirOraz& G) { G.LoadCell(3, 2, "v"); }, {"LoadCell(3,2)"}},
        {"DoCanEditCell", [](TRezUzevirOraz& G) { bool B = true; G.DoCanEditCell(3, 2, B); }, {"CanEditCell(2,3)"}},
        {"GetCellReadOnly", [](TRezUzevirOraz& G) { bool B = true; G.GetCellReadOnly(3, 2, B); }, {"CanEditCell(2,3)"}},
        {"DoSearchFooterAction", [](TRezUzevirOraz& G) { G.DoSearchFooterAction("v", 3, 2, saFindNext); },
         {"SearchFooterAction(v,3,2,2)"}},
        {"GetCellHint",
         [](TRezUzevirOraz& G) {
             // One call serves both hints. The plain event has to come first, because a wide hint
             // given afterwards replaces the plain text.
             std::string H;
             std::u16string W;
             G.GetCellHint(3, 2, H, W);
         },
         {"GridHint(2,3)", "GridWideHint(2,3)"}},
        {"GetCellColor",
         [](TRezUzevirOraz& G) {
             TBrush B;
             TFont F;
             G.GetCellColor(3, 2, TGridDrawState(), &B, &F);
         },
         {"GetCellColor(2,3)"}},
        {"GetCellPrintColor",
         [](TRezUzevirOraz& G) {
             TBrush B;
             TFont F;
             G.GetCellPrintColor(3, 2, TGridDrawState(), &B, &F);
         },
         {"GetCellPrintColor(2,3)"}},
        {"GetCellBorder",
         [](TRezUzevirOraz& G) {
             TPen P;
             TCellBorders B;
             G.GetCellBorder(3, 2, &P, B);
         },
         {"GetCellBorder(2,3)"}},
        {"GetCellPrintBorder",
         [](TRezUzevirOraz& G) {
             TPen P;
             TCellBorders B;
             G.GetCellPrintBorder(3, 2, &P, B);
         },
         {"GetCellPrintBorder(2,3)"}},
        {"GetCellAlign",
         [](TRezUzevirOraz& G) {
             TAlignment H = taLeftJustify;
             TVAlignment V = vtaTop;
             G.GetCellAlign(3, 2, H, V);
         },
         {"GetAlignment(2,3)"}},
        {"GetColFormat",
         [](TRezUzevirOraz& G) {
             TSortStyle S = ssAutomatic;
             std::string P, X;
             G.GetColFormat(3, S, P, X);
         },
         {"GetFormat(3)"}},
        {"GetCellEditor", [](TRezUzevirOraz& G) { TEditorType E = edNormal; G.GetCellEditor(3, 2, E); },
         {"GetEditorType(3,2)"}},
        {"GetCellFixed", [](TRezUzevirOraz& G) { bool F = false; G.GetCellFixed(3, 2, F); }, {"IsFixedCell(2,3)"}},
        {"GetCellPassword", [](TRezUzevirOraz& G) { bool P = false; G.GetCellPassword(3, 2, P); },
         {"IsPasswordCell(2,3)"}},
        {"GetCellWordWrap", [](TRezUzevirOraz& G) { bool W = false; G.GetCellWordWrap(3, 2, W); },
         {"GetWordWrap(3,2)"}},
        {"HasCombo", [](TRezUzevirOraz& G) { G.HasCombo(3, 2); }, {"HasComboBox(3,2)"}},
        {"HasSpinEdit", [](TRezUzevirOraz& G) { G.HasSpinEdit(3, 2); }, {"HasSpinEdit(3,2)"}},
        {"GetCheckTrue", [](TRezUzevirOraz& G) { G.GetCheckTrue(3, 2); }, {"GetCheckTrue(3,2)"}},
        {"GetCheckFalse", [](TRezUzevirOraz& G) { G.GetCheckFalse(3, 2); }, {"GetCheckFalse(3,2)"}},
        {"QueryAddRow", [](TRezUzevirOraz& G) { bool B = true; G.QueryAddRow(B); }, {"CanAddRow()"}},
        {"QueryInsertRow", [](TRezUzevirOraz& G) { bool B = true; G.QueryInsertRow(2, B); }, {"CanInsertRow(2)"}},
        {"DateTimePickerChange",
         [](TRezUzevirOraz& G) {
             // DateTimePickerChange takes no cell and reports the focused one, so the focus has to
             // be set first. Moving the focus must itself log nothing, since the expected log
             // holds a single entry.
             G.FocusCell(3, 2);
             G.DateTimePickerChange(45000);
         },
         {"DateTimeChange(3,2,45000)"}},
        {"DatePickerCloseUp",
         [](TRezUzevirOraz& G) {
             // The cell again comes from the focus. Note the order against the date change event:
             // close-up reports (ARow, ACol), so the same cell reads "2,3".
             G.FocusCell(3, 2);
             G.DatePickerCloseUp();
         },
         {"DatePickerCloseUp(2,3)"}},
        // Queries without an event of their own stay silent.
        {"CalcCell", [](TRezUzevirOraz& G) { G.CalcCell(3, 2); }, {}},
        {"GetFilter", [](TRezUzevirOraz& G) { G.GetFilter(3); }, {}},
    };
    for (const Case& c : cases) {
        // Six by six makes both (3,2) and (2,3) real data cells, so a swapped order shows up as a
        // wrong entry and not as an index outside the table. A new table and recorder per case
        // keep earlier events out of the log.
        auto G = NewTable(6, 6);
        TRecordingOwner Owner;
        Owner.Attach(*G);
        c.Run(*G);
        EXPECT_EQ(Owner.Log, c.Want) << c.Name;
    }
}

// Each query passes its value to the owner by reference and must return what the owner left there.
// The variables start at something other than the expected answer, so a handler that was not
// called would be noticed.
TEST(RezGridEvents, OwnerAnswersComeBack) {
    auto G = NewTable(6, 6);
    G->OnGetAlignment = [](TObject*, int, int, TAlignment& H, TVAlignment& V) {
        H = taRightJustify;
        V = vtaBottom;
    };
    G->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edComboList; };
    G->OnGetWordWrap = [](TObject*, int, int, bool& W) { W = false; };
    // Outside column 3 the handler writes back what it received. That lets the check on column 2
    // show that the table had already put "Y" there before asking.
    G->OnGetCheckTrue = [](TObject*, int ACol, int, std::string& V) { V = ACol == 3 ? "○" : V; };
    G->OnGridHint = [](TObject*, int, int, std::string& H) { H = "plain"; };
    G->OnHasComboBox = [](TObject*, int ACol, int, bool& H) { H = ACol == 3; };
    TAlignment H = taLeftJustify;
    TVAlignment V = vtaTop;
    G->GetCellAlign(3, 2, H, V);
    EXPECT_EQ(H, taRightJustify);
    EXPECT_EQ(V, vtaBottom);
    TEditorType E = edNormal;
    G->GetCellEditor(3, 2, E);
    EXPECT_EQ(E, edComboList);
    bool W = true;
    G->GetCellWordWrap(3, 2, W);
    EXPECT_FALSE(W);
    EXPECT_EQ(G->GetCheckTrue(3, 2), "○");
    EXPECT_EQ(G->GetCheckTrue(2, 2), "Y");
    // There is no handler for the unchecked text, so the default stands even though the checked
    // text is answered by the owner.
    EXPECT_EQ(G->GetCheckFalse(3, 2), "N");
    EXPECT_TRUE(G->HasCombo(3, 2));
    EXPECT_FALSE(G->HasCombo(2, 2));
    std::string Hint;
    std::u16string Wide;
    G->GetCellHint(3, 2, Hint, Wide);
    EXPECT_EQ(Hint, "plain");
    // A wide hint replaces the plain one in its encoded form.
    G->OnGridWideHint = [](TObject*, int, int, std::u16string& W) { W = u"ダクト"; };
    G->GetCellHint(3, 2, Hint, Wide);
    EXPECT_EQ(Hint, EncodeWideStr(u"ダクト"));
}

// The table settles fixed cells by itself and asks the owner only about the others. The handler
// calls everything fixed, so the flag alone cannot tell who decided; the Asked count does.
TEST(RezGridEvents, FixedCellsAreDecidedBeforeTheOwnerIsAsked) {
    auto G = NewTable(6, 6);
    int Asked = 0;
    G->OnIsFixedCell = [&](TObject*, int, int, bool& F) {
        ++Asked;
        F = true;
    };
    struct Case {
        int Col, Row;
        int Asked;
    };
    // One fixed column and one fixed row: their cells never reach the owner.
    const Case cases[] = {{0, 3, 0}, {3, 0, 0}, {3, 3, 1}};
    for (const Case& c : cases) {
        Asked = 0;
        bool F = false;
        G->GetCellFixed(c.Col, c.Row, F);
        EXPECT_TRUE(F) << c.Col << "," << c.Row;
        EXPECT_EQ(Asked, c.Asked) << c.Col << "," << c.Row;
    }
    // A cell that comes in fixed stays so without asking.
    Asked = 0;
    bool F = true;
    G->GetCellFixed(3, 3, F);
    EXPECT_TRUE(F);
    EXPECT_EQ(Asked, 0);

    // Spin buttons: fixed cells never reach the owner either.
    int SpinAsked = 0;
    G->OnHasSpinEdit = [&](TObject*, int, int, bool& H) {
        ++SpinAsked;
        H = true;
    };
    EXPECT_FALSE(G->HasSpinEdit(0, 3));
    EXPECT_FALSE(G->HasSpinEdit(3, 0));
    EXPECT_TRUE(G->HasSpinEdit(3, 3));
    // Three queries were made and only the one for data cell (3,3) got through to the handler.
    EXPECT_EQ(SpinAsked, 1);
}

// With row selection by mouse on, column 0 is centred. The rule goes by the real column number,
// not by the position on screen, so hiding column 0 must not pass the centring on to its
// neighbour.
TEST(RezGridEvents, RowSelectionCentresRealColumnZeroOnly) {
    struct Case {
        bool RowSelect, HideFirst;
        int Col;
        TAlignment Want;
    };
    const Case cases[] = {
        {true, false, 0, taCenter},
        {true, false, 1, taLeftJustify},
        {false, false, 0, taLeftJustify},
        // With column 0 hidden, real column 1 is shown first but has no box.
        {true, true, 1, taLeftJustify},
        {true, true, 0, taCenter},
    };
    for (const Case& c : cases) {
        auto G = NewTable(6, 4);
        G->MouseActions()->SetHotmailRowSelect(c.RowSelect);
        if (c.HideFirst) G->HideColumn(0);
        // Left is the value that comes in, so a Want of taLeftJustify means the query left the
        // alignment alone.
        TAlignment H = taLeftJustify;
        TVAlignment V = vtaTop;
        G->GetCellAlign(c.Col, 2, H, V);
        EXPECT_EQ(H, c.Want) << c.RowSelect << c.HideFirst << c.Col;
    }
}

// ---- Defaults without an owner ---------------------------------------------------------------

TEST(RezGridEvents, WithoutOwnerThePreparedValuesStand) {
    auto G = NewTable();
    EXPECT_EQ(G->GetCheckTrue(1, 1), "Y");
    EXPECT_EQ(G->GetCheckFalse(1, 1), "N");
    // Changes the table-wide text for a checked box, which is the value an owner's handler would
    // be given to alter.
    G->SetCheckTrue("1");
    EXPECT_EQ(G->GetCheckTrue(1, 1), "1");
    // Combo and spin buttons only when the look asks for them.
    G->SetDefaultEditor(edComboList);
    // A combo editor by itself is not enough: the button also needs the look setting turned on
    // below. Both conditions have to hold.
    EXPECT_FALSE(G->HasCombo(1, 1));
    G->ControlLook()->SetDropDownAlwaysVisible(true);
    EXPECT_TRUE(G->HasCombo(1, 1));
    G->SetDefaultEditor(edNumeric);
    // The drop-down setting is still on here, so it is the change of editor to edNumeric that
    // takes the button away.
    EXPECT_FALSE(G->HasCombo(1, 1));
    G->SetDefaultEditor(edSpinEdit);
    EXPECT_FALSE(G->HasSpinEdit(1, 1));
    G->ControlLook()->SetSpinButtonsAlwaysVisible(true);
    EXPECT_TRUE(G->HasSpinEdit(1, 1));
    // Even with the spin look and editor set, cells in the fixed column and the fixed row get no
    // spin button.
    EXPECT_FALSE(G->HasSpinEdit(0, 1));
    EXPECT_FALSE(G->HasSpinEdit(1, 0));
    bool CanAdd = true;
    G->QueryAddRow(CanAdd);
    // With no owner to object, the value that came in is returned, so adding a row is allowed.
    EXPECT_TRUE(CanAdd);
    EXPECT_FALSE(G->GetFilter(1));
}

// ---- Colours ---------------------------------------------------------------------------------

TEST(RezGridCellColor, RecordBrushOnlyForCellsWithoutOwnBackground) {
    struct Case {
        const char* Name;
        std::function<void(TRezUzevirOraz&)> Decorate;
        bool Red;
    };
    const Case cases[] = {
        {"text only", [](TRezUzevirOraz&) {}, true},
        {"comment", [](TRezUzevirOraz& G) { G.AddComment(2, 2, "note"); }, true},
        {"empty graphic", [](TRezUzevirOraz& G) { G.AddMarker(2, 2, 0, 1); }, true},
        {"check box", [](TRezUzevirOraz& G) { G.AddCheckBox(2, 2, true, false); }, false},
        {"data check box", [](TRezUzevirOraz& G) { G.AddCheckBox(2, 2, true, true); }, false},
        {"button", [](TRezUzevirOraz& G) { G.AddButton(2, 2, 20, 16, "go", haLeft, vaTop); }, false},
        {"progress", [](TRezUzevirOraz& G) { G.AddProgress(2, 2, clBlue, clWhite); }, false},
        {"rotated", [](TRezUzevirOraz& G) { G.SetRotated(2, 2, 90); }, false},
        {"radio", [](TRezUzevirOraz& G) { G.CreateRadio(2, 2, 0, 0); }, false},
        {"bare graphic", [](TRezUzevirOraz& G) { G.CreateCellGraphic(2, 2); }, true},
        {"icon", [](TRezUzevirOraz& G) { G.AddIcon(2, 2, nullptr, haLeft, vaTop); }, true},
        {"image index", [](TRezUzevirOraz& G) { G.CreateCellGraphic(2, 2)->SetImageIdx(1, haLeft, vaTop); }, true},
        {"images",
         [](TRezUzevirOraz& G) { G.CreateCellGraphic(2, 2)->SetMultiImage(2, 2, true, haLeft, vaTop, nullptr); },
         true},
        {"bitmap", [](TRezUzevirOraz& G) { G.AddBitmap(2, 2, nullptr, false, haLeft, vaTop); }, false},
        {"picture", [](TRezUzevirOraz& G) { G.AddPicture(2, 2, nullptr, false, Stretch, 0, haLeft, vaTop); }, false},
        {"data image", [](TRezUzevirOraz& G) { G.CreateCellGraphic(2, 2)->SetDataImage(1, haLeft, vaTop); }, false},
        {"pie", [](TRezUzevirOraz& G) { G.AddProgressPie(2, 2, clBlue, 50); }, false},
    };
    for (const Case& c : cases) {
        auto G = NewTable();
        G->SetCells(2, 2, "x");
        c.Decorate(*G);
        TCellProperties* P = G->GetCellProperties(2, 2);
        P->SetBrushColor(clRed);
        P->SetFontColor(clGreen);
        TBrush B;
        B.SetColor(clYellow);
        TFont F;
        G->GetCellColor(2, 2, TGridDrawState(), &B, &F);
        EXPECT_EQ(B.Color(), c.Red ? clRed : clYellow) << c.Name;
        // The record's font applies to every kind.
        EXPECT_EQ(F.Color(), clGreen) << c.Name;
    }
}

// Follows the sequence incoming value, then record, then owner. A record field at its "not set"
// value must let the incoming one through, while the italic style, which is set, has to be
// applied.
TEST(RezGridCellColor, RecordFontValuesAndTheOwnerLast) {
    auto G = NewTable();
    TCellProperties* P = G->GetCellProperties(1, 1);
    P->SetFontColor(clNone);
    P->SetFontSize(0);
    P->SetFontName("");
    P->SetFontStyle(TFontStyles{fsItalic});
    P->SetBrushColor(clNone);
    TBrush B;
    B.SetColor(clYellow);
    TFont F;
    F.SetColor(clBlue);
    F.SetSize(11);
    F.SetName("IPAGothic");
    TColor SeenBrush = 0;
    G->OnGetCellColor = [&](TObject*, int, int, TGridDrawState, TBrush* AB, TFont* AF) {
        // Noting the brush inside the handler shows what the owner is given: the incoming yellow,
        // since the record's clNone changed nothing.
        SeenBrush = AB->Color();
        AF->SetSize(14);
    };
    G->GetCellColor(1, 1, TGridDrawState(), &B, &F);
    // clNone, 0 and empty mean "not set".
    EXPECT_EQ(B.Color(), clYellow);
    EXPECT_EQ(F.Color(), clBlue);
    EXPECT_EQ(F.Name(), "IPAGothic");
    EXPECT_TRUE(F.Style().Contains(fsItalic));
    EXPECT_EQ(SeenBrush, clYellow);
    // The 14 is the owner's; nothing applied after the handler puts back the 11 that came in.
    EXPECT_EQ(F.Size(), 14);
}

// With the focus on (3,2), the marked cells are the header of its row, (0,2), and the header of
// its column, (3,0). Other headers stay plain, and so does the focused cell itself, which this
// setting does not colour.
TEST(RezGridCellColor, ActiveCellHeadersTakeTheActiveLook) {
    auto G = NewTable(6, 6);
    G->SetActiveCellShow(true);
    G->SetActiveCellColor(clAqua);
    G->FocusCell(3, 2);
    struct Case {
        int Col, Row;
        bool Active;
    };
    const Case cases[] = {{0, 2, true}, {3, 0, true}, {0, 3, false}, {2, 0, false}, {3, 2, false}};
    for (const Case& c : cases) {
        TBrush B;
        B.SetColor(clWhite);
        TFont F;
        G->GetCellColor(c.Col, c.Row, TGridDrawState(), &B, &F);
        EXPECT_EQ(B.Color(), c.Active ? clAqua : clWhite) << c.Col << "," << c.Row;
        EXPECT_EQ(F.Style().Contains(fsBold), c.Active) << c.Col << "," << c.Row;
    }
}

// ---- Editability -----------------------------------------------------------------------------

TEST(RezGridReadOnly, RecordDecidesFirstAndTheOwnerLast) {
    auto G = NewTable();
    AllowEditing(*G);
    G->GetCellProperties(2, 2)->SetReadOnly(true);
    // Starts as true so that false afterwards can only have come from the handler, which shows the
    // record had spoken before the owner was asked.
    bool SeenEditable = true;
    bool Allow = false;
    G->OnCanEditCell = [&](TObject*, int, int, bool& CanEdit) {
        SeenEditable = CanEdit;
        if (Allow) CanEdit = true;
    };
    bool Editable = true;
    G->GetCellReadOnly(2, 2, Editable);
    EXPECT_FALSE(SeenEditable);
    EXPECT_FALSE(Editable);
    Allow = true;
    Editable = true;
    G->GetCellReadOnly(2, 2, Editable);
    EXPECT_TRUE(Editable);
    // A cell without a record is left to the owner.
    Allow = false;
    // Cell (3,3) has no record and Allow is off again, so the true that comes back is the incoming
    // value, passed through both steps unchanged.
    Editable = true;
    G->GetCellReadOnly(3, 3, Editable);
    EXPECT_TRUE(SeenEditable);
    EXPECT_TRUE(Editable);
}

// The block covers columns 1 to 2 and rows 1 to 2, and only its base (1,1) is marked read-only. A
// query for (2,2) must use the base's record and also report the base to the owner, or parts of
// one visible cell could be edited and others not.
TEST(RezGridReadOnly, MergedCellAsksAboutItsBaseCell) {
    auto G = NewTable();
    AllowEditing(*G);
    G->MergeCells(1, 1, 2, 2);
    G->GetCellProperties(1, 1)->SetReadOnly(true);
    std::string Seen;
    G->OnCanEditCell = [&](TObject*, int ARow, int ACol, bool&) {
        Seen = std::to_string(ARow) + "," + std::to_string(ACol);
    };
    bool Editable = true;
    G->GetCellReadOnly(2, 2, Editable);
    EXPECT_FALSE(Editable);
    EXPECT_EQ(Seen, "1,1");
}

// Any one of the three switches is enough to keep the cell editable: the goEditing option,
// EditAllowed, or selecting and editing by mouse. The answer turns to false only when all three
// are off.
TEST(RezGridReadOnly, WithoutEditingOptionRecordCellsAreNotEditable) {
    struct Case {
        bool Editing, EditAllowed, RangeEdit;
        bool Want;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, false, true},
        {false, true, false, true},
        {false, false, true, true},
    };
    for (const Case& c : cases) {
        auto G = NewTable();
        TGridOptions O = G->Options();
        // The option is removed explicitly in the other branch, so the case does not depend on
        // what a new table starts with.
        if (c.Editing) O << goEditing; else O >> goEditing;
        G->SetOptions(O);
        G->SetEditAllowed(c.EditAllowed);
        G->MouseActions()->SetRangeSelectAndEdit(c.RangeEdit);
        // Called for its side effect: asking for the properties gives the cell a record, and the
        // rule tested here applies to cells that have one.
        G->GetCellProperties(1, 1);
        bool Editable = true;
        G->GetCellReadOnly(1, 1, Editable);
        EXPECT_EQ(Editable, c.Want) << c.Editing << c.EditAllowed << c.RangeEdit;
    }
}

// ---- Rows ------------------------------------------------------------------------------------

TEST(RezGridRowEvents, DeletingTheOnlyDataRowEmptiesIt) {
    auto G = NewTable(3, 2);   // one fixed row, one data row
    G->SetCells(1, 1, "duct");
    G->AddCheckBox(2, 1, true, true);
    int Fired = 0;
    G->OnAutoDeleteRow = [&](TObject*, int ARow) {
        EXPECT_EQ(ARow, 1);
        ++Fired;
    };
    G->DoDeleteRow(1);
    EXPECT_EQ(G->RowCount(), 2);
    EXPECT_EQ(G->Cells(1, 1), "");
    EXPECT_EQ(G->Cells(2, 1), "");
    EXPECT_EQ(Fired, 1);
}

// Shows when the row really goes. Of two data rows one is removed, 3 to 2. With the fixed row kept
// always, even the only data row goes, 2 to 1. With a footer, three rows are one fixed, one data
// and one footer, so the single data row is emptied and the count stays 3.
TEST(RezGridRowEvents, DeletingRemovesOtherwise) {
    struct Case {
        const char* Name;
        int Rows;
        bool FixedRowAlways;
        int Footers;
        int WantRows;
    };
    const Case cases[] = {
        {"two data rows", 3, false, 0, 2},
        {"fixed row always", 2, true, 0, 1},
        {"one data row above a footer", 3, false, 1, 3},
    };
    for (const Case& c : cases) {
        auto G = NewTable(3, c.Rows);
        G->SetFixedRowAlways(c.FixedRowAlways);
        // Footer rows count in RowCount but not as data rows, so the footer has to be declared
        // before the deletion for the last data row to be recognised.
        G->SetFixedFooters(c.Footers);
        G->SetCells(1, 1, "a");
        G->DoDeleteRow(1);
        EXPECT_EQ(G->RowCount(), c.WantRows) << c.Name;
    }
}

// A row inserted at 2 takes that index itself and pushes the old row 2 down, so "b" moves to row 3
// and the count goes from 4 to 5. The event carries the index of the new, empty row.
TEST(RezGridRowEvents, InsertAndAppend) {
    auto G = NewTable(3, 4);
    G->SetCells(1, 2, "b");
    int Fired = -1;
    G->OnAutoInsertRow = [&](TObject*, int ARow) { Fired = ARow; };
    G->DoInsertRow(2);
    EXPECT_EQ(G->RowCount(), 5);
    EXPECT_EQ(G->Cells(1, 2), "");
    EXPECT_EQ(G->Cells(1, 3), "b");
    EXPECT_EQ(Fired, 2);
    // Appending needs no index and adds one more row to the five there are now.
    G->DoAppendRow();
    EXPECT_EQ(G->RowCount(), 6);
}

// ---- Record defaults -------------------------------------------------------------------------

TEST(RezGridDefaultProps, BandsAndGradientsAreNotFrozenIntoRecords) {
    auto G = NewTable();
    G->SetColor(clLime);
    EXPECT_EQ(G->GetCellProperties(1, 1)->BrushColor(), clLime);
    G->Bands()->SetActive(true);
    EXPECT_EQ(G->GetCellProperties(1, 2)->BrushColor(), clNone);
    EXPECT_EQ(G->GetCellProperties(1, 2)->BrushColorTo(), clNone);
    // Bands are switched off before the gradient is set, so the last check depends on the gradient
    // alone.
    G->Bands()->SetActive(false);
    G->BackGround()->SetDisplay(bdGradientVert);
    EXPECT_EQ(G->GetCellProperties(1, 3)->BrushColor(), clNone);
}

// ---- Grouped tables --------------------------------------------------------------------------

namespace {

// Row 1 heads a group of four rows (1..4) in which row 3 heads its own
// group; row 5 is a summary row. Column 1 is the group column.
class TGroupedTable : public TRezUzevirOraz {
public:
    TGroupedTable() : TRezUzevirOraz(nullptr) {
        SetColCount(4);
        SetRowCount(7);
        // The group column is set directly on the base class's field; the node count shown in the
        // text and the group checks below depend on it being 1.
        FGroupColumn = 1;
    }
    bool HasNodes() override { return true; }
    bool IsNode(int ARow) override { return ARow == 1 || ARow == 3; }
    bool IsSummary(int ARow) override { return ARow == 5; }
    // The span counts the node row itself: 4 for row 1 means rows 1 to 4, and 2 for row 3 means
    // rows 3 and 4. Rows that head no group answer -1.
    int GetNodeSpan(int ARow) override { return ARow == 1 ? 4 : ARow == 3 ? 2 : -1; }
};

}  // namespace

// The count is added to the displayed text, and only where a node row meets the group column.
// (2,1) fails on the column and (1,2) on the row, so their "x" comes back unchanged.
TEST(RezGridGrouping, NodeRowsShowTheirChildCount) {
    TGroupedTable G;
    G.SetCells(1, 1, "1F");
    G.SetCells(2, 1, "other");
    EXPECT_EQ(G.Cells(1, 1), "1F");   // off until asked for
    G.Grouping()->SetShowGroupCount(true);
    std::string V = "1F";
    G.GetDisplText(1, 1, V);
    EXPECT_EQ(V, "1F (2)");   // rows 2 and 4; row 3 is a node itself
    V = "x";
    G.GetDisplText(2, 1, V);
    EXPECT_EQ(V, "x");
    V = "x";
    G.GetDisplText(1, 2, V);
    EXPECT_EQ(V, "x");
    // The format is joined directly to the text, giving "1F[2]" with no blank between, so a format
    // that wants one has to bring it along.
    G.Grouping()->SetGroupCountFormat("[%d]");
    V = "1F";
    G.GetDisplText(1, 1, V);
    EXPECT_EQ(V, "1F[2]");
}

// A header line goes below a node row and a summary line above a summary row, each with its own
// colour and width. In the header row, column 0 gets no line although column 1 does.
TEST(RezGridGrouping, HeaderAndSummaryLines) {
    TGroupedTable G;
    G.Grouping()->SetHeaderUnderline(true);
    G.Grouping()->SetHeaderLineColor(clRed);
    G.Grouping()->SetHeaderLineWidth(2);
    G.Grouping()->SetSummaryLine(true);
    G.Grouping()->SetSummaryLineColor(clBlue);
    G.Grouping()->SetSummaryLineWidth(3);
    struct Case {
        int Col, Row;
        bool Top, Bottom;
        TColor Color;
        int Width;
    };
    const Case cases[] = {
        {1, 1, false, true, clRed, 2},  {0, 1, false, false, clBlack, 1},
        {2, 5, true, false, clBlue, 3}, {2, 2, false, false, clBlack, 1},
    };
    for (const Case& c : cases) {
        // A new pen is black and 1 wide. The cases without a line expect just that, so the query
        // must leave the pen alone when it adds no border.
        TPen P;
        TCellBorders B;
        G.GetCellBorder(c.Col, c.Row, &P, B);
        EXPECT_EQ(B.Contains(cbTop), c.Top) << c.Col << "," << c.Row;
        EXPECT_EQ(B.Contains(cbBottom), c.Bottom) << c.Col << "," << c.Row;
        EXPECT_EQ(P.Color(), c.Color) << c.Col << "," << c.Row;
        EXPECT_EQ(P.Width(), c.Width) << c.Col << "," << c.Row;
    }
}

// The indent is the level times the step, here 2 * 12 = 24. The level is read from the record in
// column 0 of the row; a row without that record, or a negative row, gives 0.
TEST(RezGridGrouping, NodeIndentFollowsTheLevelInColumnZero) {
    TGroupedTable G;
    G.CellNode()->SetNodeIndent(12);
    EXPECT_EQ(G.NodeIndent(2), 0);   // no record
    G.GetCellProperties(0, 2)->SetNodeLevel(2);
    EXPECT_EQ(G.NodeIndent(2), 24);
    EXPECT_EQ(G.NodeIndent(-1), 0);
    // The same level in a table that has no nodes must give 0, so a leftover level cannot shift
    // the text of an ungrouped table.
    auto Plain = NewTable();
    Plain->GetCellProperties(0, 2)->SetNodeLevel(2);
    EXPECT_EQ(Plain->NodeIndent(2), 0);   // without nodes
}

}  // namespace rez_grid_events_test
