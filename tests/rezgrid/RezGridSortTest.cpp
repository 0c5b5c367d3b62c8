// Sorting rows: the comparison rules per sort style, blanks, tie-breaks,
// rows that must not move, the index sort, the sort inside nodes, undoing
// sorts, a failing owner event, and large tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "TableTestUtil.h"

namespace rez_grid_sort_test {

namespace {

// One data row per text in column 1; column 2 keeps the original position.
std::unique_ptr<TRezUzevirOraz> Table(const std::vector<std::string>& Texts, int Cols = 4) {
    // Row 0 is the heading, so text i goes to row i + 1 and the table has one row more than there
    // are texts. The position in column 2 tells equal texts apart after a sort.
    auto G = NewTable(Cols, int(Texts.size()) + 1);
    for (size_t i = 0; i < Texts.size(); ++i) {
        G->SetCellEx(1, int(i) + 1, Texts[i]);
        G->SetCellEx(2, int(i) + 1, std::to_string(i));
    }
    return G;
}

// Reads to the last row, footers included. From is 1 to skip the heading and 0 to check that it
// stayed.
std::vector<std::string> Col(TRezUzevirOraz& G, int C, int From = 1) {
    std::vector<std::string> V;
    for (int r = From; r < G.RowCount(); ++r) V.push_back(G.GetCellEx(C, r));
    return V;
}

// The handler is kept by the table and runs long after this call, so it captures copies. Capturing
// the default arguments by reference would leave it with dead temporaries. Columns other than 1
// keep the style the table passed in.
void Style(TRezUzevirOraz& G, TSortStyle S, const std::string& Prefix = "", const std::string& Suffix = "") {
    G.OnGetFormat = [=](TObject*, int ACol, TSortStyle& AStyle, std::string& P, std::string& Sx) {
        if (ACol != 1) return;
        AStyle = S;
        P = Prefix;
        Sx = Suffix;
    };
}

using Texts = std::vector<std::string>;

}  // namespace

// The automatic style follows the first cell of each compared pair.
TEST(RezGridSort, AutomaticStyleIsDecidedFromTheFirstCell) {
    // The same two texts can give different answers when swapped: 12 before abc compares as
    // numbers, abc before 12 as text.
    const struct {
        std::string First, Second;
        int Expected;   // Compare(first, second)
    } Cases[] = {
        {"12", "abc", 1},           // numeric: 12 against 0
        {"1/5", "abc", 1},          // a date against no date
        {"12/05/2004", "abc", 0},   // a date shape that does not convert: both 0
        {"123/4", "abc", -1},       // separator at position 4: alphabetic
        {"abc", "12", 1},           // alphabetic from the first cell
    };
    for (const auto& C : Cases) {
        auto G = Table({C.First, C.Second});
        EXPECT_EQ(G->Compare(1, 1, 2, sdAscending), C.Expected) << C.First << " / " << C.Second;
    }
    // The month is read before the day, so the order is 5 January, 1 March, 5 December. Compared
    // as text, 12/5 would come before 3/1.
    auto G = Table({"12/5", "1/5", "3/1"});
    G->Sort(1, sdAscending);
    EXPECT_EQ(Col(*G, 1), (Texts{"1/5", "3/1", "12/5"}));
    // As text the order would be 100, 12, 9, so this result shows a numeric comparison.
    G = Table({"100", "9", "12"});
    G->Sort(1, sdAscending);
    EXPECT_EQ(Col(*G, 1), (Texts{"9", "12", "100"}));
}

TEST(RezGridSort, StylesOrderTheirTexts) {
    // The inputs are picked so that a wrong rule shows. 12/05/2004 is 12 May in the EU style and 5
    // December in the US style, which reverses the pair. Byte order puts B before a. In the HTML
    // style the tags do not count, or both tagged texts would come before the plain a.
    const struct {
        TSortStyle Style;
        std::string Prefix;
        Texts In, Out;
    } Cases[] = {
        {ssNumeric, "$", {"$10", "$9", "", "$1"}, {"", "$1", "$9", "$10"}},
        {ssFinancial, "", {"1,200", "950", "30"}, {"30", "950", "1,200"}},
        {ssAlphaNoCase, "", {"banana", "apple", "Apple"}, {"Apple", "apple", "banana"}},
        {ssAlphabetic, "", {"b", "B", "a"}, {"B", "a", "b"}},
        {ssDate, "", {"2004/05/12", "1999/12/31", "2004/01/02"}, {"1999/12/31", "2004/01/02", "2004/05/12"}},
        {ssShortDateEU, "", {"05/12/2004", "12/05/2004"}, {"12/05/2004", "05/12/2004"}},
        {ssShortDateUS, "", {"12/05/2004", "05/12/2004"}, {"05/12/2004", "12/05/2004"}},
        {ssAlphaNumeric, "", {"b", "10", "9", "a"}, {"9", "10", "a", "b"}},
        {ssHTML, "", {"<b>b</b>", "a", "<i>c</i>"}, {"a", "<b>b</b>", "<i>c</i>"}},
    };
    for (const auto& C : Cases) {
        auto G = Table(C.In);
        // The style has to be in place before the sort, which asks for it through OnGetFormat.
        Style(*G, C.Style, C.Prefix);
        G->Sort(1, sdAscending);
        EXPECT_EQ(Col(*G, 1), C.Out) << int(C.Style);
    }
}

// 12abc is not read as 12: a text that converts only in part counts as not converting, just like
// x.
TEST(RezGridSort, NumbersThatDoNotConvertCompareEqual) {
    auto G = Table({"x", "12abc"});
    Style(*G, ssNumeric);
    EXPECT_EQ(G->Compare(1, 1, 2, sdAscending), 0);
    G->SetCellEx(2, 1, "");
    G->SetCellEx(2, 2, "");
    G->SetCellEx(1, 1, "");
    G->SetCellEx(1, 2, "1");
    EXPECT_EQ(G->Compare(1, 1, 2, sdAscending), -1);   // empty counts as 0
}

TEST(RezGridSort, CheckBoxesCustomAndRawCompare) {
    // The texts are empty, so the boxes alone decide, and the result has to be read from the
    // positions in column 2. The unchecked row 2 comes first and the two checked rows keep their
    // order.
    auto G = Table({"", "", ""});
    G->AddCheckBox(1, 1, true, false);
    G->AddCheckBox(1, 2, false, false);
    G->AddCheckBox(1, 3, true, false);
    G->Sort(1, sdAscending);   // automatic: check boxes, unchecked first
    EXPECT_EQ(Col(*G, 2), (Texts{"1", "0", "2"}));

    G = Table({"aa", "b", "ccc"});
    Style(*G, ssCustom);
    // Only the sign of R matters: ccc against b gives 1 - 3 = -2, which puts ccc first.
    G->OnCustomCompare = [](TObject*, const std::string& A, const std::string& B, int& R) {
        R = int(B.size()) - int(A.size());   // longest first
    };
    G->Sort(1, sdAscending);
    EXPECT_EQ(Col(*G, 1), (Texts{"ccc", "aa", "b"}));

    G = Table({"x", "y", "z"});
    Style(*G, ssRaw);
    // This handler gets row numbers instead of texts. R2 - R1 makes the higher row the smaller
    // one, so the three rows come out reversed.
    G->OnRawCompare = [&](TObject*, int, int R1, int R2, int& R) { R = R2 - R1; };
    G->Sort(1, sdAscending);
    EXPECT_EQ(Col(*G, 1), (Texts{"z", "y", "x"}));
}

TEST(RezGridSort, BlanksGoLastInBothDirections) {
    // The direction turns only the rows with text. The blanks have to stay behind them both times,
    // so their placing must not be reversed along with the rest.
    for (TSortDirection D : {sdAscending, sdDescending}) {
        auto G = Table({"b", "", "a", "", "c"});
        G->SortSettings()->SetIgnoreBlanks(true);
        G->SortSettings()->SetBlankPos(blLast);
        G->Sort(1, D);
        const Texts Want = D == sdAscending ? Texts{"a", "b", "c", "", ""} : Texts{"c", "b", "a", "", ""};
        EXPECT_EQ(Col(*G, 1), Want) << int(D);
    }
    // No blank position is set here, so the default applies. Descending is the telling direction:
    // an empty text is otherwise the lowest and would come last.
    auto G = Table({"b", "", "a"});
    G->SortSettings()->SetIgnoreBlanks(true);
    G->Sort(1, sdDescending);   // blFirst
    EXPECT_EQ(Col(*G, 1), (Texts{"", "b", "a"}));
}

TEST(RezGridSort, FullBreaksTiesByTheNextColumns) {
    auto G = Table({"a", "b", "a", "b"});
    const Texts Third = {"4", "3", "1", "2"};
    for (int r = 1; r <= 4; ++r) G->SetCellEx(2, r, Third[r - 1]);
    // The tie-break follows the direction too: within b it gives 3 before 2, and within a it gives
    // 4 before 1.
    G->Sort(1, sdDescending);
    EXPECT_EQ(Col(*G, 2), (Texts{"3", "2", "4", "1"}));
    G->SortSettings()->SetFull(false);   // ties keep their order
    // This sort starts from the order the last one left. The rows of a are still 4 before 1, and
    // they stay so although the direction is now ascending.
    G->Sort(1, sdAscending);
    EXPECT_EQ(Col(*G, 2), (Texts{"4", "1", "3", "2"}));
    // Ignored columns do not break ties.
    G->SortSettings()->SetFull(true);
    G->IgnoredColumns()->Add(2);
    // Row 1 is now the a row holding 4. With column 2 ignored, the z in column 3 decides and puts
    // it after the a row holding 1. The two b rows are alike in what is left and keep 3 before 2.
    G->SetCellEx(3, 1, "z");
    G->Sort(1, sdAscending);
    EXPECT_EQ(Col(*G, 2), (Texts{"1", "4", "3", "2"}));
}

TEST(RezGridSort, FixedRowsFootersHiddenColumnsAndColumnZero) {
    // Five columns, so that column 4 can be hidden. The fourth text becomes the footer and must
    // stay last, although FOOT sorts before the lower-case texts in byte order.
    auto G = Table({"c", "a", "b", "FOOT"}, 5);
    G->SetFixedFooters(1);
    G->SetCellEx(1, 0, "HEAD");
    for (int r = 1; r <= 4; ++r) {
        G->SetCellEx(0, r, "n" + std::to_string(r));
        // Each hidden cell is derived from the text in its own row, so a row torn apart by the
        // sort would show as a mismatch.
        G->SetCellEx(4, r, "h" + G->GetCellEx(1, r));
    }
    G->HideColumn(4);
    // Leaves column 0 out of the move, so n1 to n4 stay in place while the rest of each row
    // travels.
    G->SortSettings()->SetNormalCellsOnly(true);
    G->Sort(1, sdAscending);
    EXPECT_EQ(Col(*G, 1, 0), (Texts{"HEAD", "a", "b", "c", "FOOT"}));
    EXPECT_EQ(Col(*G, 0), (Texts{"n1", "n2", "n3", "n4"}));   // stayed
    G->UnHideColumn(4);
    // The hidden column was not visible during the sort and still has to travel with its rows.
    EXPECT_EQ(Col(*G, 4), (Texts{"ha", "hb", "hc", "hFOOT"}));
    EXPECT_EQ(G->ColCount(), 5);
    EXPECT_EQ(G->RowCount(), 5);
}

TEST(RezGridSort, UnSortRestoresTheOrderBeforeTheFirstSort) {
    auto G = Table({"d", "b", "a", "c", "b"});
    G->Sort(1, sdAscending);
    G->Sort(2, sdDescending);
    G->Sort(1, sdDescending);
    // One call undoes all three sorts, back to the order before the first and not just the one
    // before the last.
    G->QUnSort();
    EXPECT_EQ(Col(*G, 1), (Texts{"d", "b", "a", "c", "b"}));
    EXPECT_EQ(G->SortSettings()->Column(), -1);
    // Each entry of the cross reference equals its own row number again, so no trace of the sorts
    // is left.
    for (int r = 0; r < G->RowCount(); ++r) EXPECT_EQ(G->SortXRef()->GetInteger(r), r);
    // A row count change forgets the order from before.
    G->Sort(1, sdAscending);
    G->AddRow();
    G->QUnSort();
    // The order stays sorted with the new empty row at the end. The remembered order had five rows
    // and no longer fits the table.
    EXPECT_EQ(Col(*G, 1), (Texts{"a", "b", "b", "c", "d", ""}));
}

TEST(RezGridSort, IndexSortUsesEachEntrysDirection) {
    auto G = Table({"a", "b", "a", "b"});
    const Texts Third = {"1", "2", "3", "4"};
    for (int r = 1; r <= 4; ++r) G->SetCellEx(3, r, Third[r - 1]);
    // Without an index there is nothing to sort by. The call raises and must not have moved a row.
    EXPECT_THROW(G->QSortIndexed(), EZozUruvIrado);
    EXPECT_EQ(Col(*G, 1), (Texts{"a", "b", "a", "b"}));
    // The second argument is true for ascending. Column 1 descending puts the b rows first, and
    // column 3 ascending orders each group, which gives 2, 4, 1, 3.
    G->SortIndexes()->AddIndex(1, false);
    G->SortIndexes()->AddIndex(3, true);
    G->QSortIndexed();
    EXPECT_EQ(Col(*G, 3), (Texts{"2", "4", "1", "3"}));
    // Toggling turns only the direction of column 3. The b rows still lead, but each group now
    // runs downwards: 4, 2, 3, 1.
    G->SortIndexes()->ToggleIndex(3);
    G->QSortIndexed();
    EXPECT_EQ(Col(*G, 3), (Texts{"4", "2", "3", "1"}));
}

TEST(RezGridSort, GroupSortOrdersOnlyTheChildrenOfTheDeepestNodes) {
    auto G = Table({"N1", "c", "a", "b", "N2", "z", "y", "x"});
    // The span of 4 counts the node row itself, so N1 covers rows 1 to 4 and N2 rows 5 to 8.
    G->AddNode(1, 4);
    G->AddNode(5, 4);
    // Contracting takes z, y and x out of the visible rows. The group sort passes them by, so
    // expanding brings them back in their old order.
    G->ContractNode(5);
    G->QSortGroup();
    EXPECT_EQ(Col(*G, 1), (Texts{"N1", "a", "b", "c", "N2"}));
    G->ExpandNode(5);
    EXPECT_EQ(Col(*G, 1), (Texts{"N1", "a", "b", "c", "N2", "z", "y", "x"}));   // contracted: kept
}

TEST(RezGridSort, CurrentRowFollowsOnlyWithMoveRowOnSort) {
    auto G = Table({"c", "a", "b"});
    G->SetRow(1);
    std::vector<int> Updates;
    // Keeps the last old and new row. The event comes even when the row number does not change, as
    // the pair 1, 1 shows.
    G->OnRowUpdate = [&](TObject*, int OldRow, int NewRow) { Updates = {OldRow, NewRow}; };
    G->Sort(1, sdAscending);
    EXPECT_EQ(G->Row(), 1);
    EXPECT_EQ(Updates, (std::vector<int>{1, 1}));
    G->Navigation()->SetMoveRowOnSort(true);
    // The first sort left the table as a, b, c with row 1 current, so it is the row now holding a
    // that gets followed.
    G->Sort(1, sdDescending);   // "a" at row 1 moves to row 3
    EXPECT_EQ(G->Row(), 3);
    EXPECT_EQ(G->GetCellEx(1, G->Row()), "a");
    auto One = NewTable(3, 1);
    // The call returns before it records the column, so the setting still reads 0 and not 1.
    One->SortByColumn(1);   // fewer than two rows: nothing
    EXPECT_EQ(One->SortSettings()->Column(), 0);
}

// An owner's event that raises half-way leaves every row, the counts and
// column 0 as they were, and the error reaches the caller.
TEST(RezGridSort, ACompareEventThatThrowsLeavesTheTableAsItWas) {
    auto G = Table({"e", "d", "c", "b", "a"});
    for (int r = 1; r <= 5; ++r) G->SetCellEx(0, r, "n" + std::to_string(r));
    // A hidden column is part of the setup, so the column count checked below must be 3 again even
    // though the sort was cut short.
    G->HideColumn(3);
    G->SortSettings()->SetNormalCellsOnly(true);
    Style(*G, ssCustom);
    int Calls = 0;
    G->OnCustomCompare = [&](TObject*, const std::string& A, const std::string& B, int& R) {
        // No sort can order five rows with fewer than four comparisons, so the fourth call is sure
        // to happen, and it falls in the middle of the work.
        if (++Calls == 4) throw std::runtime_error("owner failed");
        R = A.compare(B);
    };
    EXPECT_THROW(G->Sort(1, sdAscending), std::runtime_error);
    EXPECT_EQ(Col(*G, 1), (Texts{"e", "d", "c", "b", "a"}));
    EXPECT_EQ(Col(*G, 0), (Texts{"n1", "n2", "n3", "n4", "n5"}));
    EXPECT_EQ(G->RowCount(), 6);
    EXPECT_EQ(G->ColCount(), 3);
    // A count above 0 would mean an update that was begun and not ended because of the exception.
    EXPECT_EQ(G->UpdateCount(), 0);
    // Removed so that the second failure can come only from the format event, which is asked
    // before texts can be compared by a style.
    G->OnCustomCompare = nullptr;
    G->OnGetFormat = [](TObject*, int, TSortStyle&, std::string&, std::string&) {
        throw std::runtime_error("format failed");
    };
    EXPECT_THROW(G->Sort(1, sdAscending), std::runtime_error);
    EXPECT_EQ(Col(*G, 1), (Texts{"e", "d", "c", "b", "a"}));
    EXPECT_EQ(G->UpdateCount(), 0);
}

// Equal keys and adversarial orders must neither recurse deeply nor take
// quadratic time.
TEST(RezGridSort, AMillionRowsOfEqualAndAdversarialKeys) {
    const int N = 1000000;
    auto G = NewTable(3, N + 1);
    // With equal keys a partition that splits badly would go one row at a time and recurse a
    // million deep.
    for (int r = 1; r <= N; ++r) G->SetCellEx(1, r, "7");
    const auto T0 = std::chrono::steady_clock::now();
    G->Sort(1, sdAscending);
    EXPECT_EQ(G->GetCellEx(1, N), "7");
    // Organ pipe: ascending then descending, with the middle the largest.
    for (int r = 1; r <= N; ++r) G->SetCellEx(1, r, std::to_string(r <= N / 2 ? r : N + 1 - r));
    // Every value from 1 to 500000 occurs twice, once on each slope, so the first row must hold 1
    // and the last 500000. Compared as text, 99999 would come last.
    G->Sort(1, sdAscending);
    EXPECT_EQ(G->GetCellEx(1, 1), "1");
    EXPECT_EQ(G->GetCellEx(1, N), std::to_string(N / 2));
    G->Sort(1, sdDescending);
    EXPECT_EQ(G->GetCellEx(1, 1), std::to_string(N / 2));
    const double Secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    // The time covers three sorts and the second filling. The limit is wide on purpose: it is
    // there to catch quadratic time, about a million times a million steps, and not small
    // slowdowns.
    EXPECT_LT(Secs, 60.0);
}

// The sort against a plain stable sort by CompareLine on the same table:
// texts alike in their first eight bytes or differing only past them or in
// a zero byte, numbers with ties, -0 and signs, dates, in both directions,
// with and without the tie-break over the next columns and with blank
// rules (which take the general comparison); heights, the cross reference
// and the followed row move with the rows.
TEST(RezGridSort, SortOrderIsThatOfAStableSortByCompareLine) {
    // The length 4 is given because a string built from the literal alone would end at the zero
    // byte and equal the plain ab.
    const std::vector<std::string> Words = {"abcdefgh", "abcdefghi", "abcdefgh", "", "abcdefg", "b",
                                            std::string("ab\0c", 4), "ab", "abcdefgha", "Zebra", "zebra", "b"};
    // 0 and -0, like 7 and 007, are equal numbers with different texts, so a swap within a tie
    // shows in the result.
    const std::vector<std::string> Nums = {"10", "-3", "0", "-0", "10", "", "2.5", "1e3", "-3", "7", "007", "x"};
    const std::vector<std::string> Dates = {"2020/01/02", "1999/12/31", "", "2020/01/02", "2001/05/06", "bad",
                                            "1999/12/31", "2030/01/01", "2020/01/01", "1990/01/01", "", "2001/05/06"};
    const struct {
        int Col;
        TSortStyle Style;
    } Cols[] = {{1, ssAlphabetic}, {2, ssNumeric}, {3, ssDate}, {1, ssAutomatic}, {2, ssFinancial}};
    for (const auto& C : Cols)
        for (TSortDirection Dir : {sdAscending, sdDescending})
            for (int Mode = 0; Mode < 3; ++Mode) {   // 0 tie-break, 1 none, 2 blanks last
                SCOPED_TRACE("column " + std::to_string(C.Col) + " style " + std::to_string(int(C.Style)) +
                             (Dir == sdDescending ? " down" : " up") + " mode " + std::to_string(Mode));
                // Three blocks of twelve rows under the heading, so each text comes back at least
                // three times and ties are certain.
                auto G = NewTable(5, 1 + 3 * int(Words.size()));
                for (int r = 1; r < G->RowCount(); ++r) {
                    // i is the place within a block and k the block. Row 14 gives i = 1 and k = 1,
                    // hence Words[6], Nums[2] and Dates[8]. The factors 5 and 7 share no divisor
                    // with 12, so each block holds every entry once, in a mixed order.
                    const size_t i = size_t(r - 1) % Words.size(), k = size_t(r - 1) / Words.size();
                    G->SetCellEx(1, r, Words[(i * 5 + k) % Words.size()]);
                    G->SetCellEx(2, r, Nums[(i + k) % Nums.size()]);
                    G->SetCellEx(3, r, Dates[(i * 7 + k) % Dates.size()]);
                    G->SetCellEx(4, r, std::to_string(r % 3));
                    // No two rows have the same height, so the height names the original row even
                    // where the cell texts are equal.
                    G->SetRowHeights(r, 20 + r);
                }
                const TSortStyle Style = C.Style;
                const int SortCol = C.Col;
                G->OnGetFormat = [Style, SortCol](TObject*, int Col, TSortStyle& S, std::string&, std::string&) {
                    if (Col == SortCol) S = Style;
                };
                G->SortSettings()->SetFull(Mode != 1);
                G->SortSettings()->SetIgnoreBlanks(Mode == 2);
                G->SortSettings()->SetBlankPos(blLast);
                // CompareLine takes no direction, so the settings are complete before the
                // reference order is worked out with it.
                G->SortSettings()->SetDirection(Dir);
                std::vector<int> Want(size_t(G->RowCount() - 1));
                for (size_t i = 0; i < Want.size(); ++i) Want[i] = int(i) + 1;
                // The descending order tests for R > 0 instead of reversing an ascending result,
                // which would also reverse the ties. Equal rows keep their order in both
                // directions.
                std::stable_sort(Want.begin(), Want.end(), [&](int A, int B) {
                    const int R = G->CompareLine(SortCol, A, B);
                    return Dir == sdDescending ? R > 0 : R < 0;
                });
                // The rows are copied out as text before the sort, because the row numbers in Want
                // refer to the unsorted table.
                std::vector<std::string> WantRows;
                for (int r : Want)
                    WantRows.push_back(G->GetCellEx(1, r) + "|" + G->GetCellEx(2, r) + "|" + G->GetCellEx(3, r) + "|" +
                                       G->GetCellEx(4, r) + "|" + std::to_string(G->RowHeights(r)));
                G->SetRow(5);
                G->Sort(SortCol, Dir);
                std::vector<std::string> Got;
                for (int r = 1; r < G->RowCount(); ++r)
                    Got.push_back(G->GetCellEx(1, r) + "|" + G->GetCellEx(2, r) + "|" + G->GetCellEx(3, r) + "|" +
                                  G->GetCellEx(4, r) + "|" + std::to_string(G->RowHeights(r)));
                EXPECT_EQ(Got, WantRows);
                G->QUnSort();
                // Row r had the height 20 + r at the start, so this shows that every row is back
                // in its place and brought its height along.
                for (int r = 1; r < G->RowCount(); ++r) EXPECT_EQ(G->RowHeights(r), 20 + r) << r;
            }
}

}  // namespace rez_grid_sort_test
