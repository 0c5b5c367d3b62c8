// Filtering: how the conditions of a filter join, which text of a cell they
// test, the rows a filter never hides, progress, switching a filter on and
// off, and the rows a Python script keeps from the same table.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "TableTestUtil.h"
#include "support/PeerTools.h"

namespace rez_grid_filter_test {

namespace {

// SetFilter copies these fields into one TFilterData. The cases fill the struct by position, so
// the order of the fields matters; with the defaults an item needs only a column and a condition.
struct TItem {
    int Column;
    std::string Condition;
    TFilterOperation Operation = foSHORT;
    std::string Prefix = "", Suffix = "";
    bool CaseSensitive = true;
    TFilterCells Data = fcVirtual;
};

// One data row per text in column 1 (and column 2 when given as "a|b");
// column 0 holds the row's number.
std::unique_ptr<TRezUzevirOraz> Table(const std::vector<std::string>& Texts) {
    // Row 0 is the fixed row, so text i goes into row i + 1 and the table needs one row more than
    // there are texts.
    auto G = NewTable(3, int(Texts.size()) + 1);
    for (size_t i = 0; i < Texts.size(); ++i) {
        const int R = int(i) + 1;
        G->SetCellEx(0, R, std::to_string(R));
        const std::size_t Bar = Texts[i].find('|');
        // Without a bar, Bar is npos and substr takes the whole text. "D|" does reach column 2,
        // with an empty string.
        G->SetCellEx(1, R, Texts[i].substr(0, Bar));
        if (Bar != std::string::npos) G->SetCellEx(2, R, Texts[i].substr(Bar + 1));
    }
    return G;
}

// Replaces the conditions but hides and shows nothing by itself. MatchFilter reads the new list at
// once, while the rows shown change only when SetFilterActive next goes from off to on.
void SetFilter(TRezUzevirOraz& G, const std::vector<TItem>& Items) {
    G.Filter()->Clear();
    for (const TItem& I : Items) {
        TFilterData* F = G.Filter()->Add();
        F->SetColumn(short(I.Column));
        F->SetCondition(I.Condition);
        F->SetOperation(I.Operation);
        F->SetPrefix(I.Prefix);
        F->SetSuffix(I.Suffix);
        F->SetCaseSensitive(I.CaseSensitive);
        F->SetData(I.Data);
    }
}

// Column 1 of the rows shown.
std::vector<std::string> Shown(TRezUzevirOraz& G, int Col = 1) {
    std::vector<std::string> V;
    for (int r = G.FixedRows(); r < G.RowCount() - G.FixedFooters(); ++r) V.push_back(G.GetCellEx(Col, r));
    return V;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(RezGridFilter, ConditionsJoinInListOrder) {
    // In the xor case row A gives true xor true and is hidden, B and D give false xor false, and
    // only C gives false xor true. In "or then short" A and B pass the first two items, but the
    // last one decides alone, and only B has y in column 2.
    const struct {
        const char* Name;
        std::vector<TItem> Items;
        Texts Expected;
    } Cases[] = {
        // The first fails: the second, which every row passes, is not asked.
        {"short", {{1, "A"}, {1, "*"}}, {"A"}},
        {"none then or", {{1, "A", foNONE}, {1, "B", foOR}}, {"A", "B"}},
        {"and", {{1, "?", foNONE}, {2, "x", foAND}}, {"A", "C"}},
        {"xor", {{1, "A", foNONE}, {2, "x", foXOR}}, {"C"}},
        // A short item after a passing one still decides alone.
        {"or then short", {{1, "A", foNONE}, {1, "B", foOR}, {2, "y", foSHORT}}, {"B"}},
        {"case", {{1, "a", foSHORT, "", "", false}}, {"A"}},
        {"not", {{1, "!A"}}, {"B", "C", "D"}},
        {"empty list", {}, {"A", "B", "C", "D"}},
    };
    for (const auto& C : Cases) {
        auto G = Table({"A|x", "B|y", "C|x", "D|"});
        SetFilter(*G, C.Items);
        G->SetFilterActive(true);
        EXPECT_EQ(Shown(*G), C.Expected) << C.Name;
        G->SetFilterActive(false);
        EXPECT_EQ(Shown(*G), (Texts{"A", "B", "C", "D"})) << C.Name;
    }
}

TEST(RezGridFilter, TheTextTestedLosesPrefixAndSuffixAndFollowsTheDataChoice) {
    // For the condition ">9" the text "$15" loses its prefix and passes as the number 15; compared
    // as text, "15" would sort before "9".
    const struct {
        const char* Name;
        std::string Cell;
        TItem Item;
        bool Passes;
    } Cases[] = {
        {"suffix at the end", "12 kg", {1, "12", foSHORT, "", " kg"}, true},
        // Its first occurrence is not at the end: nothing is removed.
        {"suffix twice", "12 kg kg", {1, "12 kg", foSHORT, "", " kg"}, false},
        {"suffix twice, whole", "12 kg kg", {1, "\"12 kg kg\"", foSHORT, "", " kg"}, true},
        {"prefix", "$15", {1, ">9", foSHORT, "$"}, true},
        {"prefix not at the start", "a$15", {1, "15", foSHORT, "$"}, false},
        {"stripped", "<b>bold</b>", {1, "bold", foSHORT, "", "", true, fcStripHTML}, true},
        {"not stripped", "<b>bold</b>", {1, "bold", foSHORT, "", "", true, fcNormal}, false},
        {"wide text", EncodeWideStr(u"日本語"), {1, "日本*"}, true},
        {"unbalanced parenthesis", "B", {1, "(A"}, false},
        {"unbalanced quote", "B", {1, "\"A"}, false},
        {"only parentheses", "B", {1, "(((("}, false},
    };
    for (const auto& C : Cases) {
        auto G = Table({""});
        G->SetCellEx(1, 1, C.Cell);
        SetFilter(*G, {C.Item});
        bool Passes = false;
        // MatchFilter judges one row without hiding anything, so the filter need not be active. A
        // malformed condition such as "(A" must give false, not an exception.
        EXPECT_NO_THROW(Passes = G->MatchFilter(1)) << C.Name;
        EXPECT_EQ(Passes, C.Passes) << C.Name;
    }
}

TEST(RezGridFilter, DisplayedStoredAndOwnerTexts) {
    auto G = Table({"raw"});
    // The default fcVirtual tests what this handler returns, so "shown" matches although the cell
    // stores "raw"; fcNormal below reads the stored text.
    G->OnGetDisplText = [](TObject*, int, int, std::string& V) { V = "shown"; };
    SetFilter(*G, {{1, "shown"}});
    EXPECT_TRUE(G->MatchFilter(1));
    SetFilter(*G, {{1, "raw", foSHORT, "", "", true, fcNormal}});
    EXPECT_TRUE(G->MatchFilter(1));
    // The owner has the last word, either way.
    G->OnCustomFilter = [](TObject*, int ARow, bool& Allow) {
        EXPECT_EQ(ARow, 1);
        Allow = !Allow;
    };
    // The condition on "raw" still holds, so Allow arrives as true and the handler turns it round.
    // The same happens below with an empty list, which passes every row.
    EXPECT_FALSE(G->MatchFilter(1));
    G->Filter()->Clear();
    EXPECT_FALSE(G->MatchFilter(1));
}

TEST(RezGridFilter, FixedAndFooterRowsStayAndTheFixedRowCountComesBack) {
    auto G = Table({"A", "B", "C", "footer"});
    G->SetFixedFooters(1);
    G->SetCellEx(1, 0, "head");
    SetFilter(*G, {{1, "nothing"}});
    G->SetFilterActive(true);
    // The fixed row and the footer are all that remain; the footer moves up from row 4 to row 1.
    EXPECT_EQ(G->RowCount(), 2);
    EXPECT_EQ(G->GetCellEx(1, 0), "head");
    EXPECT_EQ(G->GetCellEx(1, 1), "footer");
    EXPECT_EQ(G->NumHiddenRows(), 3);
    G->SetFilterActive(false);
    EXPECT_EQ(G->RowCount(), 5);
    EXPECT_EQ(G->FixedRows(), 1);
    EXPECT_EQ(Shown(*G), (Texts{"A", "B", "C"}));
    EXPECT_EQ(G->GetCellEx(1, 4), "footer");
}

TEST(RezGridFilter, EveryNormalRowHiddenLeavesTheFixedRow) {
    auto G = Table({"A", "B"});
    SetFilter(*G, {{1, "Z"}});
    G->SetFilterActive(true);
    // There is no footer here, so only row 0 is left. The fixed row count must be 1 again
    // afterwards, or Shown() would start at the wrong row.
    EXPECT_EQ(G->RowCount(), 1);
    G->SetFilterActive(false);
    EXPECT_EQ(G->FixedRows(), 1);
    EXPECT_EQ(Shown(*G), (Texts{"A", "B"}));
}

TEST(RezGridFilter, ProgressCountsEveryRowAndTheHidingOnce) {
    Texts Rows(200, "A");
    auto G = Table(Rows);
    std::vector<int> Seen;
    G->OnFilterProgress = [&](TObject*, short P) { Seen.push_back(P); };
    G->SetFilterActive(true);
    // No conditions are set, yet each of the 200 rows reports once and the hiding adds one call.
    // Row 1 is 0.5 percent and must report 1, row 100 gives 50 and row 200 gives 100. The size is
    // asserted first because the indices below rely on it.
    ASSERT_EQ(Seen.size(), 201u);
    EXPECT_EQ(Seen[0], 1);
    EXPECT_EQ(Seen[99], 50);
    EXPECT_EQ(Seen[199], 100);
    EXPECT_EQ(Seen[200], 100);
    EXPECT_TRUE(std::is_sorted(Seen.begin(), Seen.end()));
}

TEST(RezGridFilter, SwitchingOnAgainDoesNotFilterAnew) {
    auto G = Table({"A", "B", "C"});
    SetFilter(*G, {{1, "A|B"}});
    G->SetFilterActive(true);
    SetFilter(*G, {{1, "A"}});
    // The filter is already on, so this call changes nothing; the new condition takes effect at
    // the next switch from off to on.
    G->SetFilterActive(true);
    EXPECT_EQ(Shown(*G), (Texts{"A", "B"}));
    G->SetFilterActive(false);
    G->SetFilterActive(true);
    EXPECT_EQ(Shown(*G), (Texts{"A"}));
    EXPECT_TRUE(G->FilterActive());
}

TEST(RezGridFilter, SwitchingOffShowsContractedNodeChildrenToo) {
    auto G = Table({"N", "a", "b", "M", "c"});
    // The count of 3 includes the node row itself: rows 1 to 3 are N, a and b, and contracting
    // hides a and b.
    G->AddNode(1, 3);
    G->ContractNode(1);
    ASSERT_EQ(Shown(*G), (Texts{"N", "M", "c"}));
    SetFilter(*G, {{1, "M|N"}});
    G->SetFilterActive(true);
    EXPECT_EQ(Shown(*G), (Texts{"N", "M"}));
    // Every hidden row returns, also a and b, which the node had hidden before the filter went on.
    G->SetFilterActive(false);
    EXPECT_EQ(Shown(*G), (Texts{"N", "a", "b", "M", "c"}));
}

TEST(RezGridFilter, FilteringClearsAHiddenSelectionAndSwitchingOffLeavesItAlone) {
    auto G = Table({"A", "B", "C"});
    // Hidden before the filter goes on, so the check after it shows that switching on clears the
    // flag.
    G->HideSelection();
    SetFilter(*G, {{1, "B"}});
    G->SetFilterActive(true);
    EXPECT_FALSE(G->SelectionHidden());
    G->HideSelection();
    G->SetFilterActive(false);
    EXPECT_FALSE(G->SelectionHidden());
    EXPECT_EQ(Shown(*G), (Texts{"A", "B", "C"}));
}

// The rows a Python script keeps from the same TSV under the same plain,
// prefix, suffix and wildcard conditions.
TEST(RezGridFilter, KeepsTheRowsAPythonScriptKeeps) {
    peer::TempDir Dir;
    const std::string Tsv = Dir.File("rows.tsv");
    const char* Words[] = {"apple", "banana", "Bread", "cherry", "apricot", "b?x", "berry", "a*b", "日本", "avocado"};
    auto G = NewTable(4, 301);
    {
        // The enclosing block closes the stream, so the file is complete before the script reads
        // it.
        std::ofstream Out(Tsv);
        for (int r = 1; r <= 300; ++r) {
            const std::string W = Words[(r * 7) % 10];
            // Every 17th row doubles the suffix: row 170 holds "10 kg kg", which loses nothing and
            // so fails "1?", while the plain "10 kg" of row 10 passes.
            const std::string Kg = std::to_string((r * 13) % 40) + " kg" + (r % 17 == 0 ? " kg" : "");
            // Every fifth row starts with "XD-", so the prefix "ID-" is not removed there and the
            // condition "7" must not match.
            const std::string Id = (r % 5 ? "ID-" : "XD-") + std::to_string(r % 9);
            G->SetCellEx(0, r, std::to_string(r));
            G->SetCellEx(1, r, W);
            G->SetCellEx(2, r, Kg);
            G->SetCellEx(3, r, Id);
            Out << r << '\t' << W << '\t' << Kg << '\t' << Id << '\n';
        }
    }
    // Each scenario: items as "column|condition|prefix|suffix|case|operation".
    const std::vector<std::vector<TItem>> Scenarios = {
        {{1, "b*"}},
        {{1, "B*", foSHORT, "", "", false}},
        {{1, "banana"}},
        {{1, "a\\*b"}},
        {{1, "?e*y"}},
        {{1, "日*"}},
        {{2, "1?", foSHORT, "", " kg"}},
        {{2, "3", foSHORT, "", " kg"}},
        {{3, "7", foSHORT, "ID-"}},
        {{1, "a*", foNONE}, {2, "2*", foOR, "", " kg"}},
        {{1, "*e*", foNONE}, {3, "?", foAND, "ID-"}},
    };
    std::string Args;
    for (const auto& S : Scenarios) {
        std::string Conditions;
        // Each scenario becomes one argument, its items joined by ';'. No field may contain '|' or
        // ';', and the operation travels as its enum value, so renumbering TFilterOperation
        // changes what the script receives.
        for (const TItem& I : S)
            Conditions += (Conditions.empty() ? "" : ";") + std::to_string(I.Column) + "|" + I.Condition + "|" + I.Prefix + "|" +
                    I.Suffix + "|" + (I.CaseSensitive ? "1" : "0") + "|" + std::to_string(int(I.Operation));
        Args += " " + peer::Quote(Conditions);
    }
    int Code = 0;
    const auto Lines = peer::PythonLines(std::string(WENDOLAX_TEST_DATA) + "/../rezgrid/filter_peer.py",
                                         peer::Quote(Tsv) + Args, Code);
    ASSERT_EQ(Code, 0) << (Lines.empty() ? "" : Lines[0]);
    ASSERT_EQ(Lines.size(), Scenarios.size());
    for (size_t i = 0; i < Scenarios.size(); ++i) {
        SetFilter(*G, Scenarios[i]);
        G->SetFilterActive(true);
        std::string Ours;
        for (const std::string& R : Shown(*G, 0)) Ours += (Ours.empty() ? "" : " ") + R;
        EXPECT_EQ(Ours, Lines[i]) << "scenario " << i;
        // Two empty results would agree without proving anything.
        EXPECT_FALSE(Ours.empty()) << "scenario " << i;
        // Without this the next SetFilterActive(true) would find the filter on and keep the old
        // rows.
        G->SetFilterActive(false);
    }
}

// Rows hidden before and after rows already hidden: the hidden rows stay in
// the order of their real indices and come back in place.
TEST(RezGridFilter, RowsHiddenAroundContractedChildrenComeBackInPlace) {
    auto G = Table({"A", "B", "N", "a", "b", "C"});
    G->AddNode(3, 3);
    G->ContractNode(3);
    ASSERT_EQ(Shown(*G), (Texts{"A", "B", "N", "C"}));
    SetFilter(*G, {{1, "B|N"}});
    G->SetFilterActive(true);
    EXPECT_EQ(Shown(*G), (Texts{"B", "N"}));
    std::vector<int> Idx;
    for (int i = 0; i < G->HiddenRowList()->Count(); ++i)
        Idx.push_back(static_cast<TGridItem*>(G->HiddenRowList()->Items(i))->Idx());
    // The node had hidden rows 4 and 5; the filter adds row 1 before them and row 6 after them.
    EXPECT_EQ(Idx, (std::vector<int>{1, 4, 5, 6}));
    // Shown row 2 is N, whose real row is 3.
    EXPECT_EQ(G->RemapRowInv(2), 3);
    G->SetFilterActive(false);
    EXPECT_EQ(Shown(*G), (Texts{"A", "B", "N", "a", "b", "C"}));
    EXPECT_EQ(Shown(*G, 0), (Texts{"1", "2", "3", "4", "5", "6"}));
}

}  // namespace rez_grid_filter_test
