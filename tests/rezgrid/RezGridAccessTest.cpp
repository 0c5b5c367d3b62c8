// Typed cell access, per-cell properties, the row colour forms, header and
// combo lists, the current cell's text, sorted-row indices, the version
// text and the footer row calculation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ComCtrls.h"
#include "RezGrid.h"
#include "TableTestUtil.h"
#include "RowsTestGrid.h"

namespace rez_grid_access_test {

// ---- Numbers ----------------------------------------------------------------------------------

TEST(RezGridAccess, GetIntsReadsWholeIntegersOnly) {
    // Empty text and a lone minus read as 0. Otherwise the whole text must be an integer, so even
    // the thousands comma in "1,000" is refused, unlike in GetFloats.
    auto G = NewTable(3, 3);
    struct Case {
        const char* Text;
        int Want;
        bool Fails;
    };
    const Case cases[] = {
        {"", 0, false}, {"-", 0, false}, {"12", 12, false}, {"-7", -7, false},
        {"12a", 0, true}, {"1.5", 0, true}, {"abc", 0, true}, {"1,000", 0, true},
    };
    for (const Case& c : cases) {
        G->SetCellEx(1, 1, c.Text);
        if (c.Fails) {
            // The exception is caught by hand because its message is compared too. Reaching the
            // line after the call means nothing was thrown, and that is recorded as a failure.
            try {
                G->GetInts(1, 1);
                ADD_FAILURE() << c.Text << " read as an integer";
            } catch (const EZozUruvIrado& E) {
                EXPECT_EQ(E.Message(), "Cell does not contain integer value") << c.Text;
            }
        } else {
            EXPECT_EQ(G->GetInts(1, 1), c.Want) << c.Text;
        }
    }
}

// Commas are dropped, brackets make the number negative, and outer blanks and a trailing unit are
// ignored. What remains must still be complete: an exponent without digits, a second decimal point
// or a trailing minus is an error.
TEST(RezGridAccess, GetFloatsIsTolerantButRejectsNonNumbers) {
    auto G = NewTable(3, 3);
    struct Case {
        const char* Text;
        double Want;
        bool Fails;
    };
    const Case cases[] = {
        {"1,234.5", 1234.5, false}, {"(2.5)", -2.5, false}, {"", 0, false},        {"-", 0, false},
        {"12.5kg", 12.5, false},    {" 3 ", 3, false},      {"-1,000", -1000, false}, {"1.2.3", 0, true},
        {"1e", 0, true},            {"5-", 0, true},
    };
    for (const Case& c : cases) {
        G->SetCellEx(1, 1, c.Text);
        if (c.Fails) {
            try {
                G->GetFloats(1, 1);
                ADD_FAILURE() << c.Text << " read as a number";
            } catch (const EZozUruvIrado& E) {
                EXPECT_EQ(E.Message(), "Cell does not contain a float value") << c.Text;
            }
        } else {
            EXPECT_DOUBLE_EQ(G->GetFloats(1, 1), c.Want) << c.Text;
        }
    }
}

// The default format rounds to two decimals, so -1234.567 is stored as -1234.57. The cell keeps
// only this text, and later reads cannot recover the lost digits. SetInts does not use the format.
TEST(RezGridAccess, SetFloatsWritesWithTheFloatFormat) {
    auto G = NewTable(3, 3);
    G->SetFloats(1, 1, 2.5);
    EXPECT_EQ(G->GetCellEx(1, 1), "2.50");
    G->SetFloats(1, 1, -1234.567);
    EXPECT_EQ(G->GetCellEx(1, 1), "-1234.57");
    G->SetFloatFormat("%.3f");
    G->SetFloats(2, 1, 1.0 / 3);
    EXPECT_EQ(G->GetCellEx(2, 1), "0.333");
    G->SetInts(2, 2, -42);
    EXPECT_EQ(G->GetCellEx(2, 2), "-42");
}

// The All forms take real row numbers, while GetCellEx takes the displayed ones. With row 2
// hidden, real row 3 moves up to display row 2, and the hidden row can still be read and written
// under its own number.
TEST(RezGridAccess, AllFormsReachHiddenRows) {
    auto G = NewTable(3, 5);
    G->SetCellEx(1, 2, "1,5");   // not a number: "1,5" reads as 15
    G->HideRow(2);
    G->SetAllFloats(1, 3, 7.25);   // real row 3 is display row 2
    EXPECT_EQ(G->GetCellEx(1, 2), "7.25");
    EXPECT_DOUBLE_EQ(G->GetAllFloats(1, 2), 15);
    G->SetAllFloats(1, 2, 0.5);
    G->UnHideRow(2);
    EXPECT_EQ(G->GetCellEx(1, 2), "0.50");
}

// ---- Per-cell properties ------------------------------------------------------------------------

TEST(RezGridAccess, PropertyGettersWithoutARecordCreateNone) {
    auto G = NewTable(3, 3);
    EXPECT_EQ(G->Colors(1, 1), clNone);
    EXPECT_EQ(G->ColorsTo(1, 1), clNone);
    EXPECT_EQ(G->FontColors(1, 1), clNone);
    EXPECT_EQ(G->FontSizes(1, 1), 0);
    EXPECT_EQ(G->FontNames(1, 1), "");
    EXPECT_TRUE(G->FontStyles(1, 1).Empty());
    EXPECT_EQ(G->Alignments(1, 1), taLeftJustify);
    EXPECT_EQ(G->GradientDir(1, 1), GradientVertical);
    EXPECT_EQ(G->GetCellControls(1, 1), nullptr);
    // This has to stand after the plain getters and before ReadOnly, since it shows that none of
    // the calls so far has made a record.
    EXPECT_FALSE(G->HasCellProperties(1, 1));
    // These two create the record.
    EXPECT_FALSE(G->ReadOnly(1, 1));
    EXPECT_TRUE(G->HasCellProperties(1, 1));
    EXPECT_TRUE(G->WordWraps(2, 2));
    EXPECT_TRUE(G->HasCellProperties(2, 2));
}

// Each value differs from what a cell without a record answers, so a setter that did nothing would
// be noticed. That is why word wrap, which is on by default, is switched off here.
TEST(RezGridAccess, PropertySettersKeepTheirValuesPerCell) {
    auto G = NewTable(4, 4);
    G->SetColors(1, 1, clRed);
    G->SetColorsTo(1, 1, clBlue);
    G->SetFontColors(1, 1, clGreen);
    G->SetFontSizes(1, 1, 14);
    G->SetFontNames(1, 1, "IPAGothic");
    G->SetFontStyles(1, 1, TFontStyles{fsBold});
    G->SetAlignments(1, 1, taRightJustify);
    G->SetGradientDir(1, 1, GradientHorizontal);
    G->SetReadOnly(1, 1, true);
    G->SetWordWraps(1, 1, false);
    EXPECT_EQ(G->Colors(1, 1), clRed);
    EXPECT_EQ(G->ColorsTo(1, 1), clBlue);
    EXPECT_EQ(G->FontColors(1, 1), clGreen);
    EXPECT_EQ(G->FontSizes(1, 1), 14);
    EXPECT_EQ(G->FontNames(1, 1), "IPAGothic");
    EXPECT_TRUE(G->FontStyles(1, 1).Contains(fsBold));
    EXPECT_EQ(G->Alignments(1, 1), taRightJustify);
    EXPECT_EQ(G->GradientDir(1, 1), GradientHorizontal);
    EXPECT_TRUE(G->ReadOnly(1, 1));
    EXPECT_FALSE(G->WordWraps(1, 1));
    // The neighbour is untouched.
    EXPECT_EQ(G->FontSizes(2, 1), 0);
    EXPECT_FALSE(G->ReadOnly(2, 1));
}

TEST(RezGridAccess, CellControlsArePlacedAndRemoved) {
    auto G = NewTable(4, 6);
    // Hiding row 1 makes display row 3 the real row 4. The control is set and fetched by display
    // position, but its list entry keeps the real row.
    G->HideRow(1);
    TControl Ctl(nullptr);
    G->SetCellControls(2, 3, &Ctl);
    EXPECT_EQ(G->CellControls(2, 3), &Ctl);
    EXPECT_EQ(Ctl.Parent(), G.get());
    EXPECT_EQ(G->CellControlCount(), 1);
    ASSERT_EQ(G->CellControlList()->Count(), 1);
    EXPECT_EQ(G->CellControlList()->GetControl(0)->Y, 4);   // the real row
    const TRect R = G->GetCellRect(2, 3);
    EXPECT_EQ(Ctl.Left(), R.Left);
    // The control is one pixel smaller than the cell in both directions.
    EXPECT_EQ(Ctl.Width(), R.Width() - 1);
    EXPECT_EQ(Ctl.Height(), R.Height() - 1);
    G->SetCellControls(2, 3, &Ctl);   // again: still one
    EXPECT_EQ(G->CellControlList()->Count(), 1);
    EXPECT_EQ(G->CellControlCount(), 1);
    // Passing nullptr removes the list entry and lowers the count. The control object itself is
    // not deleted; it belongs to this test.
    G->SetCellControls(2, 3, nullptr);
    EXPECT_EQ(G->CellControls(2, 3), nullptr);
    EXPECT_EQ(G->CellControlList()->Count(), 0);
    EXPECT_EQ(G->CellControlCount(), 0);
    // The control is a local declared after the grid, so it is destroyed first and is detached
    // from its parent before that.
    Ctl.SetParent(nullptr);
}

// ---- Rich-text cells ---------------------------------------------------------------------------------

TEST(RezGridAccess, RichTextCellsGoThroughTheRichEdit) {
    auto G = NewTable(4, 4);
    TRichEdit Rich(nullptr);
    const std::string Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 IPAGothic;}}\\f0 \\b Duct\\b0\\par \\u12480?\\u12463?\\u12488?\\par\n}";
    G->SetCellEx(1, 1, Rtf);
    G->CellToRich(1, 1, &Rich);
    EXPECT_EQ(Rich.Text(), "Duct\r\nダクト");
    // Unchanged content is saved as it was read, formatting included.
    EXPECT_EQ(G->RichToString(&Rich), Rtf);

    // Plain text becomes rich text that reads back as the same text.
    struct Case {
        std::string Text;
    };
    const Case cases[] = {{"plain"}, {"給気\r\n{排気}\\ \t㎡"}, {"𠀋 beyond 16 bits"}, {"ends with a break\r\n"}, {""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        G->SetCellEx(2, 1, c.Text);
        G->CellToRich(2, 1, &Rich);
        EXPECT_EQ(Rich.Text(), c.Text);
        // The result goes to a different cell, so the plain source in column 2 is not what gets
        // read back below.
        G->RichToCell(3, 1, &Rich);
        const std::string Stored = G->GetCellEx(3, 1);
        EXPECT_EQ(Stored.compare(0, 5, "{\\rtf"), 0) << Stored;
        EXPECT_EQ(RtfToPlainText(Stored), c.Text);
        // This stays off for the remaining cases. It affects only what SaveCell returns;
        // RichToCell still stores RTF, as the prefix check shows on the next pass.
        G->SetSaveRichText(false);
        EXPECT_EQ(G->SaveCell(3, 1), c.Text);
    }
    // Code-page escapes and characters written as they stand mix; a character
    // that stands as the fallback of "\uN" is skipped whole.
    struct RtfCase {
        const char* Rtf;
        const char* Text;
    };
    const RtfCase rtf[] = {
        {"{\\rtf1\\ansi\\ansicpg932 排気 \\'8b\\'8b\\'8b\\'43}", "排気 給気"},
        {"{\\rtf1\\uc1 \\u12480ダクト}", "ダクト"},
        {"{\\rtf1 {\\*\\comment 隠し}見える}", "見える"},
    };
    for (const RtfCase& k : rtf) {
        SCOPED_TRACE(k.Rtf);
        EXPECT_EQ(RtfToPlainText(k.Rtf), k.Text);
    }

    // An empty cell clears what the rich edit held.
    Rich.SetText("old");
    G->SetCellEx(2, 2, "");
    G->CellToRich(2, 2, &Rich);
    EXPECT_EQ(Rich.Text(), "");
}

// ---- Row colour forms -------------------------------------------------------------------------------

TEST(RezGridAccess, RowColorCoversEveryCellFromTheFixedColumnsOnHiddenOnesIncluded) {
    auto G = NewTable(5, 4);
    // With one column hidden only four are shown, yet index 4 must be coloured as well, so the
    // loop runs over all five.
    G->HideColumn(3);
    G->SetRowColor(2, clYellow);
    EXPECT_FALSE(G->HasCellProperties(0, 2));   // fixed column
    for (int c = 1; c < 5; ++c) EXPECT_EQ(G->Colors(c, 2), clYellow) << c;
    G->SetRowFontColor(2, clRed);
    G->SetRowColorTo(2, clBlue);
    EXPECT_EQ(G->FontColors(4, 2), clRed);
    EXPECT_EQ(G->ColorsTo(4, 2), clBlue);
    EXPECT_EQ(G->Colors(1, 1), clNone);   // other rows untouched
}

// A record that keeps more than its colour survives clNone; one that only
// held the colour goes.
TEST(RezGridAccess, RowColorNoneKeepsRecordsThatHoldMore) {
    // Each of columns 1 to 6 holds something besides the colour: a read-only flag, a merge over
    // two columns, an object, a font size and a calculation. Column 7 has the colour alone, so its
    // record is the one that disappears.
    auto G = NewTable(8, 4);
    const int R = 2;
    G->SetRowColor(R, clYellow);
    G->SetReadOnly(1, R, true);
    G->MergeCells(2, R, 2, 1);                // columns 2 and 3
    TObject Obj;
    G->SetObjectEx(4, R, &Obj);
    G->SetFontSizes(5, R, 20);
    G->GetCellProperties(6, R)->SetCalcType(acSUM);
    G->SetRowColor(R, clNone);

    EXPECT_TRUE(G->ReadOnly(1, R));
    EXPECT_EQ(G->Colors(1, R), clNone);
    EXPECT_TRUE(G->IsMergedCell(2, R));
    // Column 3 has to go on being covered by column 2. If its record were dropped with the colour,
    // the merge would break in half.
    EXPECT_FALSE(G->IsBaseCell(3, R));
    EXPECT_EQ(G->GetObjectEx(4, R), &Obj);
    EXPECT_EQ(G->Colors(4, R), clNone);
    EXPECT_EQ(G->FontSizes(5, R), 20);
    EXPECT_EQ(G->GetCellProperties(6, R)->CalcType(), acSUM);
    EXPECT_FALSE(G->HasCellProperties(7, R));   // held only the colour
}

// ---- Current cell and edit text -------------------------------------------------------------------

TEST(RezGridAccess, CurrentAndEditTextResolveMergedCells) {
    auto G = NewTable(5, 5);
    G->SetCellEx(1, 1, "<b>base</b>");
    // This text is written straight into the cell before the merge covers it. It must still be
    // there at the end, because edits on the covered cell go to the base cell (1, 1).
    G->SetGridCell(2, 1, "hidden under the merge");
    G->MergeCells(1, 1, 2, 1);
    G->SetCol(2);
    G->SetRow(1);
    EXPECT_EQ(G->GetCurrentCell(), "<b>base</b>");
    // Edit text comes without tags unless EditWithTags is on, whereas GetCurrentCell returns the
    // stored text in both cases.
    EXPECT_EQ(G->GetEditText(2, 1), "base");
    G->SetEditWithTags(true);
    EXPECT_EQ(G->GetEditText(2, 1), "<b>base</b>");
    G->SetEditText(2, 1, "edited");
    EXPECT_EQ(G->GetGridCell(1, 1), "edited");
    EXPECT_EQ(G->GetGridCell(2, 1), "hidden under the merge");
    G->SetCurrentCell("current");
    EXPECT_EQ(G->GetGridCell(1, 1), "current");
    G->SetEditCell("again");
    EXPECT_EQ(G->GetGridCell(1, 1), "again");
}

// Hiding column 2 moves real column 3 to display column 2. GetEditText and SetEditText take the
// display column, GetGridCell the real one, so the text must arrive in 3 and leave 2 empty.
TEST(RezGridAccess, EditTextMapsTheDisplayColumn) {
    auto G = NewTable(5, 3);
    G->SetCellEx(3, 1, "real 3");
    G->HideColumn(2);
    EXPECT_EQ(G->GetEditText(2, 1), "real 3");
    G->SetEditText(2, 1, "new");
    EXPECT_EQ(G->GetGridCell(3, 1), "new");
    EXPECT_EQ(G->GetGridCell(2, 1), "");
}

TEST(RezGridAccess, ControlValuesChangeOnlyTheNamedControl) {
    auto G = NewTable(4, 4);
    const std::string Head = "<B>氏名</B> <CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"山田 &amp; 子\" WIDTH=\"80\"> ";
    const std::string Tail = " <I>確認</I> <CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"FALSE\">";
    G->SetCellEx(2, 3, Head + "<CONTROL TYPE=\"EDIT\" ID=\"e2\" VALUE=\"\" MAXLEN=\"4\">" + Tail);
    EXPECT_EQ(G->GetCtrlVal(2, 3, "e1"), "山田 & 子");
    // An unknown ID answers with empty text, the same as a control whose value is empty.
    EXPECT_EQ(G->GetCtrlVal(2, 3, "nope"), "");

    // Setting a value writes the tag anew: the attributes come in a fixed order, a missing WIDTH
    // appears as an empty one, and the angle brackets of the value are escaped. The text before
    // and after it, other controls included, must stay character for character.
    G->SetCtrlVal(2, 3, "e2", "<東京>");
    EXPECT_EQ(G->GetCtrlVal(2, 3, "e2"), "<東京>");
    EXPECT_EQ(G->GetCtrlVal(2, 3, "e1"), "山田 & 子");
    EXPECT_EQ(G->GetCtrlVal(2, 3, "c1"), "FALSE");
    EXPECT_EQ(G->GetCellEx(2, 3),
              Head + "<CONTROL ID=\"e2\" VALUE=\"&lt;東京&gt;\" WIDTH=\"\" TYPE=\"EDIT\" MAXLEN=\"4\">" + Tail);

    const std::string Before = G->GetCellEx(2, 3);
    // For an unknown ID the cell is left exactly as it was; no control is added.
    G->SetCtrlVal(2, 3, "nope", "x");
    EXPECT_EQ(G->GetCellEx(2, 3), Before);
}

// ---- Header lists -------------------------------------------------------------------------------

TEST(RezGridAccess, ColumnHeadersShowInRowZeroWithLineBreaks) {
    auto G = NewTable(3, 3);
    G->HideColumn(2);   // two shown, three in all
    TStringList L;
    L.Add("No");
    // The string holds a backslash and an n, two characters, which the grid turns into a single CR
    // when it shows the header.
    L.Add("Name\\nKana");
    L.Add("Hidden");
    // A fourth header for three columns is ignored. The third still lands in its column although
    // that one is hidden.
    L.Add("Beyond");
    G->SetColumnHeaders(&L);
    EXPECT_EQ(G->GetCellEx(0, 0), "No");
    EXPECT_EQ(G->GetCellEx(1, 0), "Name\rKana");
    EXPECT_EQ(G->GetCellEx(2, 0), "Hidden");
    EXPECT_EQ(G->GetCellEx(3, 0), "");
    // Changing the list shows it again.
    G->ColumnHeaders()->SetStrings(0, "Nr");
    EXPECT_EQ(G->GetCellEx(0, 0), "Nr");
}

TEST(RezGridAccess, HeadersNeedAFixedRowOrColumn) {
    auto G = NewTable(3, 3);
    // Without a fixed row or column the headers would land on ordinary data, so both setters must
    // leave cell (0, 0) alone.
    G->SetFixedRows(0);
    G->SetFixedCols(0);
    G->SetCellEx(0, 0, "data");
    TStringList L;
    L.Add("H");
    G->SetColumnHeaders(&L);
    G->SetRowHeaders(&L);
    EXPECT_EQ(G->GetCellEx(0, 0), "data");
    G->SetFixedCols(1);
    L.Clear();
    // Entry i belongs to row i, so an empty entry stands for the corner cell and the text reaches
    // row 1.
    L.Add("");
    L.Add("Row\\n1");
    G->SetRowHeaders(&L);
    EXPECT_EQ(G->GetCellEx(0, 1), "Row\r1");
    G->ClearRowHeaders();
    EXPECT_EQ(G->GetCellEx(0, 1), "");
}

// ---- Combo item list ------------------------------------------------------------------------------

TEST(RezGridAccess, ComboListOperations) {
    auto G = NewTable(3, 3);
    TObject Tag;
    G->AddComboString("50Hz");
    G->AddComboString("60Hz");
    G->AddComboStringObject("Other", &Tag);
    EXPECT_EQ(G->GetComboCount(), 3);
    EXPECT_EQ(G->ComboItems()->Objects(2), &Tag);
    EXPECT_EQ(G->ComboSelection(), -1);

    EXPECT_FALSE(G->RemoveComboString("70Hz"));
    EXPECT_EQ(G->GetComboCount(), 3);
    EXPECT_TRUE(G->SetComboSelectionString("60hz"));   // case is ignored
    EXPECT_EQ(G->ComboSelection(), 1);
    // A failed search leaves the earlier selection in place; it does not fall back to -1.
    EXPECT_FALSE(G->SetComboSelectionString("none"));
    EXPECT_EQ(G->ComboSelection(), 1);
    // Removal ignores case as well, and the entries behind the removed one move up.
    EXPECT_TRUE(G->RemoveComboString("50HZ"));
    EXPECT_EQ(G->ComboItems()->Strings(0), "60Hz");
    G->SetComboSelection(0);
    EXPECT_EQ(G->ComboSelection(), 0);
    G->ClearComboString();
    EXPECT_EQ(G->GetComboCount(), 0);
}

// ---- Merged columns, sorted rows, version, print columns --------------------------------------------

TEST(RezGridAccess, MergedColumnsListMergesRunsAndUndoesThem) {
    // Rows 1 and 2 hold "a" and rows 3 and 4 hold "b", so adding the column gives two merges with
    // their base cells in rows 1 and 3. The merging happens as soon as the list changes.
    auto G = NewTable(3, 5);
    const char* Texts[] = {"", "a", "a", "b", "b"};
    for (int r = 1; r < 5; ++r) G->SetCellEx(1, r, Texts[r]);
    G->MergedColumns()->Add(1);
    EXPECT_TRUE(G->IsMergedCell(1, 1));
    EXPECT_FALSE(G->IsBaseCell(1, 2));
    EXPECT_TRUE(G->IsMergedCell(1, 3));
    // Delete takes the position in the list, not the column number; column 1 is entry 0.
    G->MergedColumns()->Delete(0);
    EXPECT_FALSE(G->IsMergedCell(1, 1));
    EXPECT_TRUE(G->IsBaseCell(1, 2));
}

// The list {0, 3, 1, 2} says that display row 1 came from row 3, so UnSortedRowIndex(3) finds 3 at
// position 1. Row 4 has no entry and stands for itself.
TEST(RezGridAccess, SortedRowIndicesFollowTheCrossReference) {
    auto G = NewTable(2, 5);
    for (int r = 0; r < 5; ++r) G->SetCellEx(1, r, "r" + std::to_string(r));
    // After a sort row i shows what was row xref[i].
    for (int v : {0, 3, 1, 2}) G->SortXRef()->Add(v);
    EXPECT_EQ(G->SortedRowIndex(1), 3);
    EXPECT_EQ(G->SortedRowIndex(4), 4);
    EXPECT_EQ(G->UnSortedRowIndex(3), 1);
    EXPECT_EQ(G->UnSortedRowIndex(9), 4);
    EXPECT_EQ(G->GetUnSortedCell(1, 3), "r1");
    // Original row 2 is found at position 3 of the list, so the text shows up in display row 3.
    G->SetUnSortedCell(1, 2, "x");
    EXPECT_EQ(G->GetCellEx(1, 3), "x");
    EXPECT_EQ(G->GetUnSortedCell(1, 5), G->GetCellEx(1, 5));
}

namespace {

class TVersionedGrid : public TRezUzevirOraz {
public:
    TVersionedGrid() : TRezUzevirOraz(nullptr) {}
    unsigned GetVersionNr() override { return 0x02050301; }
};

}  // namespace

TEST(RezGridAccess, VersionTextAndPrintColumnRange) {
    TVersionedGrid G;
    EXPECT_EQ(G.GetVersion(), "2.5.3.1");
    // Setting the version has no effect; the text still comes from GetVersionNr.
    G.SetVersion("9.9.9.9");
    EXPECT_EQ(G.Version(), "2.5.3.1");
    // Columns past any layout answer 0, however many the grid has; negative ones are refused.
    for (int Col : {511, 512, 5000}) {
        EXPECT_EQ(G.GetPrintColWidth(Col), 0) << Col;
        EXPECT_EQ(G.GetPrintColOffset(Col), 0) << Col;
    }
    EXPECT_THROW(G.GetPrintColWidth(-1), EZozUruvIrado);
    EXPECT_THROW(G.GetPrintColOffset(-1), EZozUruvIrado);
    // The check above already proves that this call throws, so this block only looks at the
    // message.
    try {
        G.GetPrintColOffset(-1);
    } catch (const EZozUruvIrado& E) {
        EXPECT_EQ(E.Message(), "Columns is not in valid range");
    }
}

// ---- Footer row ---------------------------------------------------------------------------------------

namespace {

// Columns 1..6 hold the same four values in rows 1..4; row 5 is the footer
// with a different calculation per column.
struct FooterFixture {
    std::unique_ptr<TRezUzevirOraz> G = NewTable(8, 6);
    std::string CustomSeen;

    FooterFixture() {
        // "x" is no number. It adds 0 to the sum and still counts as a row, giving 10 / 4 = 2.50
        // for the average and 4 for the count, but the minimum passes over it and stays 1.
        const char* Values[] = {"4", "1", "x", "5"};
        for (int c = 1; c <= 6; ++c)
            for (int r = 1; r <= 4; ++r) G->SetCellEx(c, r, Values[r - 1]);
        const TColumnCalcType Kinds[] = {acSUM, acAVG, acCOUNT, acMIN, acMAX, acCUSTOM};
        for (int c = 1; c <= 6; ++c) G->GetCellProperties(c, 5)->SetCalcType(Kinds[c - 1]);
        // The handler keeps a pointer to this fixture, so the fixture must not be moved while the
        // grid can still call it.
        G->OnFooterCalc = [this](TObject*, int ACol, int ARow, std::string& Value) {
            CustomSeen = std::to_string(ACol) + "," + std::to_string(ARow);
            Value = "custom";
        };
        G->FloatingFooter()->SetVisible(true);
    }
    // The footer is the last displayed row. Hiding or inserting rows shifts it, so its position is
    // worked out on each call.
    std::string Footer(int c) { return G->GetCellEx(c, G->RowCount() - 1); }
};

}  // namespace

TEST(RezGridAccess, FooterCalculatesEachKind) {
    FooterFixture F;
    // -1 asks for every column. Column 7 has no calculation and stays empty.
    F.G->CalcFooter(-1);
    struct Case {
        int Col;
        const char* Want;
    };
    const Case cases[] = {{1, "10.00"}, {2, "2.50"}, {3, "4"}, {4, "1.00"}, {5, "5.00"}, {6, "custom"}, {7, ""}};
    for (const Case& c : cases) EXPECT_EQ(F.Footer(c.Col), c.Want) << c.Col;
    EXPECT_EQ(F.CustomSeen, "6,5");
}

TEST(RezGridAccess, FooterCountsHiddenRowsUnlessTold) {
    struct Case {
        bool CalculateHidden;
        const char* Sum;
        const char* Avg;
        const char* Count;
        const char* Max;
        const char* Custom;
    };
    // Leaving out the hidden 5 gives 4 + 1 = 5 over three rows, so the average is 1.67 and the
    // maximum 4. The custom handler gets the footer's real row 5 when hidden rows count and its
    // display row 4 when they do not.
    const Case cases[] = {
        {true, "10.00", "2.50", "4", "5.00", "6,5"},
        {false, "5.00", "1.67", "3", "4.00", "6,4"},
    };
    for (const Case& c : cases) {
        FooterFixture F;
        F.G->FloatingFooter()->SetCalculateHiddenRows(c.CalculateHidden);
        F.G->HideRow(4);   // the 5
        // RowCount counts only displayed rows, 6 - 1 = 5, and Footer relies on that.
        ASSERT_EQ(F.G->RowCount(), 5);
        F.G->CalcFooter(-1);
        EXPECT_EQ(F.Footer(1), c.Sum) << c.CalculateHidden;
        EXPECT_EQ(F.Footer(2), c.Avg) << c.CalculateHidden;
        EXPECT_EQ(F.Footer(3), c.Count) << c.CalculateHidden;
        EXPECT_EQ(F.Footer(4), "1.00") << c.CalculateHidden;
        EXPECT_EQ(F.Footer(5), c.Max) << c.CalculateHidden;
        EXPECT_EQ(F.CustomSeen, c.Custom) << c.CalculateHidden;
    }
}

TEST(RezGridAccess, FooterFallsBackToTheFooterEventAndSkipsWhenOff) {
    FooterFixture F;
    // The footer object's own event is used only when the grid has no handler, so the one from the
    // fixture has to go first.
    F.G->OnFooterCalc = nullptr;
    F.G->FloatingFooter()->OnCalcFooter = [](TObject*, int, int, std::string& Value) { Value = "from footer"; };
    F.G->CalcFooter(6);
    EXPECT_EQ(F.Footer(6), "from footer");
    EXPECT_EQ(F.Footer(1), "");   // only the column asked for

    // Column 1 has not been calculated so far, so an empty footer afterwards shows that the call
    // did nothing. The same holds below when calculation is on but the footer is not visible.
    F.G->FloatingFooter()->SetEnableCalculation(false);
    F.G->CalcFooter(-1);
    EXPECT_EQ(F.Footer(1), "");
    F.G->FloatingFooter()->SetEnableCalculation(true);
    F.G->FloatingFooter()->SetVisible(false);
    F.G->CalcFooter(-1);
    EXPECT_EQ(F.Footer(1), "");
}

// A minimum or maximum over a column without numbers shows nothing
// instead of failing every change of the table.
TEST(RezGridAccess, FooterMinOfAColumnWithoutNumbersIsEmpty) {
    FooterFixture F;
    for (int r = 1; r <= 4; ++r) F.G->SetCellEx(4, r, "n/a");
    // The old text must be cleared, not just left in place, when there is no minimum to show.
    F.G->SetCellEx(4, 5, "old");
    // The footer moves from row 5 to row 6 here. The inserted row is empty and adds nothing, so
    // the sum in column 1 remains 10.00.
    F.G->InsertRows(2, 1);   // recalculates through the change report
    EXPECT_EQ(F.Footer(4), "");
    EXPECT_EQ(F.Footer(1), "10.00");
}

// ---- Sizing with the mouse ------------------------------------------------------------------------

namespace {

class TSizingGrid : public TRezUzevirOraz {
public:
    // The using line below makes CalcDrawInfo callable from the test, which needs the drawing
    // measures to pass to CalcSizingState.
    TSizingGrid() : TRezUzevirOraz(nullptr) {}
    using TCustomGrid::CalcDrawInfo;
};

}  // namespace

TEST(RezGridAccess, ColumnAndRowSizingAskTheOwner) {
    TSizingGrid G;
    TGridOptions O = G.Options();
    O << goColSizing << goRowSizing;
    G.SetOptions(O);
    std::string Seen;
    bool Allow = true;
    // The last parameter is the answer: a handler that sets it to false refuses the sizing. Both
    // handlers refer to locals, so a case changes the answer through Allow.
    G.OnColumnSize = [&](TObject*, int ACol, bool& A) {
        Seen += "col " + std::to_string(ACol) + ";";
        A = Allow;
    };
    G.OnRowSize = [&](TObject*, int ARow, bool& A) {
        Seen += "row " + std::to_string(ARow) + ";";
        A = Allow;
    };
    struct Case {
        int X, Y;
        bool Allow;
        TGridState Want;
        const char* Seen;
    };
    // The 1 is the grid line between columns 0 and 1, so the sum is where the line after column 1
    // starts. A y of 5 keeps the mouse in the top row, where columns are sized; rows work the same
    // way along the left edge.
    const int ColEnd = G.ColWidths(0) + 1 + G.ColWidths(1);   // end line of column 1
    const int RowEnd = G.RowHeights(0) + 1 + G.RowHeights(1);
    const Case cases[] = {
        {ColEnd, 5, true, gsColSizing, "col 1;"},
        {ColEnd, 5, false, gsNormal, "col 1;"},
        {5, RowEnd, true, gsRowSizing, "row 1;"},
        {5, RowEnd, false, gsNormal, "row 1;"},
        {ColEnd, RowEnd + 30, true, gsNormal, ""},   // inside the cells
    };
    for (const Case& c : cases) {
        Seen.clear();
        Allow = c.Allow;
        TGridDrawInfo Info;
        G.CalcDrawInfo(Info);
        // The state starts as normal, so a refused sizing has to leave it so. The event is still
        // raised then, whereas a point inside the cells asks nobody.
        TGridState State = gsNormal;
        int Index = -1, Pos = 0, Ofs = 0;
        G.CalcSizingState(c.X, c.Y, State, Index, Pos, Ofs, Info);
        EXPECT_EQ(State, c.Want) << c.X << "," << c.Y;
        EXPECT_EQ(Seen, c.Seen) << c.X << "," << c.Y;
    }
}

}  // namespace rez_grid_access_test
