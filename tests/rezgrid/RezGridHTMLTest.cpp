// The table as HTML: the style block and its classes, the header row, spans,
// empty cells, links, conversions, widths; the file with its header and
// footer files, encodings, append and preview; xmllint and LibreOffice as readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "ShellAPI.h"
#include "TableTestUtil.h"
#include "Zezedozo.h"
#include "support/PeerTools.h"

namespace rez_grid_html_test {

namespace {

// Splits on CR LF alone, so a bare LF stays inside an entry; that keeps a cell written as "a<br>"
// LF "b" in one piece. For "a\r\nb\r\n" it returns {"a", "b"} and From ends at 6, the size. Text
// after the last CR LF is not returned, but it fails the calling test through the EXPECT, which
// does not stop the run.
std::vector<std::string> Lines(const std::string& S) {
    std::vector<std::string> Out;
    std::size_t From = 0;
    for (std::size_t At; (At = S.find("\r\n", From)) != std::string::npos; From = At + 2)
        Out.push_back(S.substr(From, At - From));
    EXPECT_EQ(From, S.size()) << "every line ends with CR LF";
    return Out;
}

// The <td> lines of the document, in order.
std::vector<std::string> Cells(const std::string& Html) {
    std::vector<std::string> Out;
    // The writer puts one cell on one line, header cells as td too, so the result runs row by row
    // with the header first. The position 0 given to rfind limits the match to the start of the
    // line; a "<td" further inside a line is not counted.
    for (const std::string& L : Lines(Html))
        if (L.rfind("<td", 0) == 0) Out.push_back(L);
    return Out;
}

// Class name -> style string of the style block.
std::map<std::string, std::string> Styles(const std::string& Html) {
    std::map<std::string, std::string> Out;
    // The name is caught without its leading dot, so a key of the map is the same string that
    // ClassOf takes from a cell, such as "c0". The whole line has to match, which keeps other
    // lines of the document out.
    const std::regex Rule(R"(^\.(c\d+) \{(.*)\}$)");
    for (const std::string& L : Lines(Html)) {
        std::smatch M;
        if (std::regex_match(L, M, Rule)) Out[M[1]] = M[2];
    }
    return Out;
}

// Gives an empty string when the cell has no class; looking that up with S.at() then throws, so a
// missing class cannot pass unnoticed. The backslash before the last quote in the pattern keeps )
// and " apart, since together they would end the raw string early.
std::string ClassOf(const std::string& Td) {
    std::smatch M;
    return std::regex_search(Td, M, std::regex(R"(class="(c\d+)\")")) ? std::string(M[1]) : std::string();
}

// Takes what lies between the first ">" and the last "</td>", so tags inside the cell stay in the
// result: a td holding a<br>b gives "a<br>b". It relies on the td's attributes holding no ">" and
// on the end tag being there.
std::string TextOf(const std::string& Td) {
    const std::size_t Open = Td.find('>'), Close = Td.rfind("</td>");
    return Td.substr(Open + 1, Close - Open - 1);
}

const std::string PeerScript = std::string(WENDOLAX_TEST_DATA) + "/../rezgrid/html_peer.py";

// The td texts of a written file as the peer reads them ("xhtml": as XML).
std::vector<std::string> ReadBack(const std::string& Mode, const std::string& File) {
    int Code = 0;
    // The mode picks how the script parses the file, and one returned line stands for one cell. A
    // non-zero exit code prints the whole file but does not stop the test, so the caller's
    // comparison still reports what was read.
    std::vector<std::string> Rows = peer::PythonLines(PeerScript, Mode + " " + peer::Quote(File), Code);
    EXPECT_EQ(Code, 0) << ReadAll(File);
    return Rows;
}

// Checks that the file is well-formed, not that it is valid against the DTD. --nonet keeps the
// parser from fetching the DTD that the XHTML doctype names, so the result does not depend on a
// network. Out receives the parser's messages for the caller's failure text.
bool XmllintAccepts(const std::string& File, std::string& Out) {
    int Code = 0;
    Out = peer::Run("xmllint --noout --nonet " + peer::Quote(File), Code);
    return Code == 0;
}

}  // namespace

TEST(RezGridHTML, TwoByTwoGivesAHeaderRowOnTheFixedColourAndOneBodyRow) {
    // The arguments are columns, rows, fixed rows and fixed columns: here a 2 by 2 table whose row
    // 0 is the header. SetCells likewise takes the column before the row.
    auto G = NewPlainTable(2, 2, 1, 0);
    G->SetCells(0, 0, "Name");
    G->SetCells(1, 0, "Size");
    G->SetCells(0, 1, "Hall");
    G->SetCells(1, 1, "12");
    G->SetFixedColor(clSilver);
    G->SetColor(clWhite);
    // The check below that "Hall" and "12" share a class needs both to have the same alignment, so
    // numbers must not get one of their own.
    G->SetAutoNumAlign(false);
    const std::string Html = G->SaveToHTMLString();
    const std::vector<std::string> L = Lines(Html);

    // The style block comes first, then the table with two blanks before width.
    ASSERT_GE(L.size(), 4u);
    EXPECT_EQ(L[0], "<style>");
    const auto Table = std::find(L.begin(), L.end(),
                                 R"(<table border="1" cellspacing="0" cellpadding="0"  width="100%">)");
    ASSERT_NE(Table, L.end());
    EXPECT_EQ(*(Table - 1), "</style>");
    EXPECT_EQ(L.back(), "</table>");
    // Counts lines that are exactly "<tr>", so this also holds the row tag to having no
    // attributes.
    EXPECT_EQ(std::count(L.begin(), L.end(), "<tr>"), 2);

    const std::vector<std::string> Td = Cells(Html);
    ASSERT_EQ(Td.size(), 4u);
    EXPECT_EQ(TextOf(Td[0]), "Name");
    EXPECT_EQ(TextOf(Td[3]), "12");
    // Two looks: the header's and the body's, each listed once.
    const auto S = Styles(Html);
    EXPECT_EQ(S.size(), 2u);
    EXPECT_EQ(ClassOf(Td[0]), ClassOf(Td[1]));
    EXPECT_EQ(ClassOf(Td[2]), ClassOf(Td[3]));
    EXPECT_NE(ClassOf(Td[0]), ClassOf(Td[2]));
    // at() throws if a cell names a class that the style block does not define, so these lookups
    // also tie the cells to the block.
    const std::string Head = S.at(ClassOf(Td[0])), Body = S.at(ClassOf(Td[2]));
    EXPECT_EQ(Head.rfind("background-color: #C0C0C0;color: #", 0), 0u) << Head;
    EXPECT_EQ(Body.rfind("background-color: #FFFFFF;color: #", 0), 0u) << Body;
    EXPECT_NE(Body.find(";font-size:" + std::to_string(G->Font()->Size()) + "pt;"), std::string::npos) << Body;
    EXPECT_NE(Body.find(";font-family: " + G->Font()->Name()), std::string::npos) << Body;
    EXPECT_NE(Body.find("vertical-align: "), std::string::npos) << Body;
    // The grid wraps words by default: no nowrap.
    EXPECT_EQ(Html.find("nowrap"), std::string::npos);
}

TEST(RezGridHTML, LooksBecomeStyleItemsAndEqualLooksShareAClass) {
    auto G = NewPlainTable(3, 2, 0, 0);
    G->SetWordWrap(false);
    G->SetCells(0, 0, "a");
    G->SetCells(1, 0, "b");
    G->SetCells(2, 0, "c");
    G->SetCells(0, 1, "d");
    G->SetAlignments(1, 0, taRightJustify);
    G->SetFontStyles(2, 0, TFontStyles{fsBold, fsItalic});
    // The handler gets the row before the column, the reverse of SetCells. It changes the
    // alignments passed by reference for column 2 of row 1 alone and leaves the others as they
    // came in.
    G->OnGetAlignment = [](TObject*, int ARow, int ACol, TAlignment& HA, TVAlignment& VA) {
        if (ACol == 2 && ARow == 1) HA = taCenter, VA = vtaBottom;
    };
    const std::string Html = G->SaveToHTMLString();
    const auto S = Styles(Html);
    const auto Td = Cells(Html);
    ASSERT_EQ(Td.size(), 6u);
    // With three columns and no fixed cells, cell (column, row) is entry row * 3 + column; entry 5
    // is therefore column 2 of row 1, the one the handler changes.
    const auto StyleOf = [&](int i) { return S.at(ClassOf(Td[i])); };
    EXPECT_EQ(ClassOf(Td[0]), ClassOf(Td[3])) << "same font, colours and alignment";
    EXPECT_NE(StyleOf(1).find(";text-align: right;"), std::string::npos) << StyleOf(1);
    EXPECT_NE(StyleOf(2).find("pt;font-style: italic;font-weight: bold;font-family: "), std::string::npos)
        << StyleOf(2);
    EXPECT_NE(StyleOf(5).find(";text-align: center;vertical-align: bottom"), std::string::npos) << StyleOf(5);
    // The four looks are the plain one, the right-aligned one, the bold italic one and the centred
    // bottom one. Entries 0, 3 and 4 share the plain look, so the empty cell in column 1 of row 1
    // adds no class.
    EXPECT_EQ(S.size(), 4u);
    EXPECT_NE(Td[0].find(R"(class="c0" nowrap>)"), std::string::npos) << Td[0];

    G->HTMLSettings()->SetSaveColor(false);
    // Searching for "color" covers both "color" and "background-color", so neither may be left in
    // a style once SaveColor is off.
    for (const auto& [Name, Style] : Styles(G->SaveToHTMLString()))
        EXPECT_EQ(Style.find("color"), std::string::npos) << Name << ": " << Style;
}

TEST(RezGridHTML, EmptyAndBlankCells) {
    struct Case {
        bool XHTML;
        const char* Header;   // text of header cell (0, 0)
        const char* Body;     // text of body cell (0, 1)
        const char* WantHeader;
        const char* WantBody;
    };
    // Header and body differ on blanks: a header cell of two blanks keeps them, while a body cell
    // of blanks counts as empty and gets the break tag. A CR LF in a text turns into the break tag
    // followed by LF, without the CR; XHTML closes the tag as "<br/>".
    const Case Cases[] = {
        {false, "", "", "<br>", "<br>"},
        {false, "  ", "   ", "  ", "<br>"},
        {true, "", "   ", "<br/>", "<br/>"},
        {true, "  ", "", "  ", "<br/>"},
        {false, "a\r\nb", "c\r\nd", "a<br>\nb", "c<br>\nd"},
        {true, "a\r\nb", "c\r\nd", "a<br/>\nb", "c<br/>\nd"},
    };
    for (const Case& C : Cases) {
        auto G = NewPlainTable(1, 2, 1, 0);
        G->HTMLSettings()->SetXHTML(C.XHTML);
        G->SetCells(0, 0, C.Header);
        G->SetCells(0, 1, C.Body);
        const std::string Html = G->SaveToHTMLString();
        const std::size_t H = Html.find("<td"), B = Html.find("<td", H + 1);
        ASSERT_NE(B, std::string::npos);
        // The 5 is the length of "</td>": the piece has to include the end tag, because TextOf
        // looks for it to find where the text stops.
        const std::string HeadCell = Html.substr(H, Html.find("</td>", H) + 5 - H);
        const std::string BodyCell = Html.substr(B, Html.find("</td>", B) + 5 - B);
        EXPECT_EQ(TextOf(HeadCell), C.WantHeader) << C.XHTML << " [" << C.Header << "]";
        EXPECT_EQ(TextOf(BodyCell), C.WantBody) << C.XHTML << " [" << C.Body << "]";
    }
}

TEST(RezGridHTML, AMergedBlockIsOneCellWithSpansAndItsCoveredCellsAreLeftOut) {
    auto G = NewPlainTable(5, 4, 1, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) G->SetCells(c, r, std::to_string(c) + "." + std::to_string(r));
    // The arguments are first column, first row, columns wide and rows high, so the block covers
    // columns 1 to 3 of rows 1 and 2 and its text is that of cell "1.1".
    G->MergeCells(1, 1, 3, 2);
    const std::string Html = G->SaveToHTMLString();
    const std::vector<std::string> L = Lines(Html);
    // Cells per table row.
    std::vector<int> PerRow;
    for (const std::string& Line : L) {
        // A "<tr>" opens a new count and has to come before its cells, as back() needs an entry to
        // add to.
        if (Line == "<tr>") PerRow.push_back(0);
        if (Line.rfind("<td", 0) == 0) ++PerRow.back();
    }
    // Row 1 has 5 - 3 + 1 = 3 cells, since the block stands there as one cell; row 2 has 5 - 3 =
    // 2, since nothing is written for the part the block covers.
    EXPECT_EQ(PerRow, (std::vector<int>{5, 3, 2, 5}));
    const auto Td = Cells(Html);
    // Five header cells and cell "0.1" come first, as entries 0 to 5, so the block's own cell is
    // entry 6.
    EXPECT_NE(Td[6].find(R"( colspan="3" rowspan="2">1.1</td>)"), std::string::npos) << Td[6];
    EXPECT_EQ(Html.find(">2.1<"), std::string::npos);
    EXPECT_EQ(Html.find(">3.2<"), std::string::npos);
}

TEST(RezGridHTML, AddressesBecomeLinks) {
    struct Case {
        bool Full;
        bool Convert;
        const char* Text;
        const char* Want;
    };
    const Case Cases[] = {
        {false, false, "http://example.com/a", R"(<a href="http://example.com/a">example.com/a</a>)"},
        {true, false, "http://example.com/a", R"(<a href="http://example.com/a">http://example.com/a</a>)"},
        {false, false, "mailto:someone@example.com", R"(<a href="mailto:someone@example.com">someone@example.com</a>)"},
        // Both: the mail form wins.
        {false, false, "mailto:a@b.jp?x=http://c", R"(<a href="mailto:a@b.jp?x=http://c">a@b.jp?x=http://c</a>)"},
        // Markup that is already a link stays as it is.
        {false, false, "<a href=\"http://x\">x</a>", "<a href=\"http://x\">x</a>"},
        {false, false, "plain text", "plain text"},
        // The address cannot leave its attribute.
        {false, false, "http://x/\"><b>", R"(<a href="http://x/&quot;&gt;&lt;b&gt;">x/"><b></a>)"},
        {false, true, "http://x/?a=1&b=\"2\"", R"(<a href="http://x/?a=1&amp;b=&quot;2&quot;">x/?a=1&amp;b=&quot;2&quot;</a>)"},
    };
    for (const Case& C : Cases) {
        // A new table for each case keeps the settings of one case from reaching the next.
        auto G = NewPlainTable(1, 1, 0, 0);
        G->SetURLShow(true);
        G->SetURLFull(C.Full);
        G->HTMLSettings()->SetConvertSpecialChars(C.Convert);
        G->SetCells(0, 0, C.Text);
        EXPECT_EQ(TextOf(Cells(G->SaveToHTMLString()).at(0)), C.Want) << C.Text;
    }
    // The shown part keeps 255 characters; the link the whole address.
    auto G = NewPlainTable(1, 1, 0, 0);
    G->SetURLShow(true);
    const std::string Long = "https://" + std::string(300, 'x');
    G->SetCells(0, 0, Long);
    EXPECT_EQ(TextOf(Cells(G->SaveToHTMLString()).at(0)), "<a href=\"" + Long + "\">" + std::string(255, 'x') + "</a>");
    // Without URLShow an address is only text.
    G->SetURLShow(false);
    EXPECT_EQ(TextOf(Cells(G->SaveToHTMLString()).at(0)), Long);
}

TEST(RezGridHTML, SpecialCharactersAndBlanksOfBodyTextsOnly) {
    auto G = NewPlainTable(1, 2, 1, 0);
    G->SetCells(0, 0, "<b>Head</b> & co");
    G->SetCells(0, 1, "a <b> & \"q\"");
    // The same two settings are then tried on both cells, and the header text has to come out
    // unchanged each time; only the XHTML part at the end alters it.
    G->HTMLSettings()->SetConvertSpecialChars(true);
    auto Td = Cells(G->SaveToHTMLString());
    EXPECT_EQ(TextOf(Td[0]), "<b>Head</b> & co");
    EXPECT_EQ(TextOf(Td[1]), "a &lt;b&gt; &amp; &quot;q&quot;");

    G->HTMLSettings()->SetConvertSpecialChars(false);
    G->HTMLSettings()->SetNonBreakingText(true);
    Td = Cells(G->SaveToHTMLString());
    EXPECT_EQ(TextOf(Td[0]), "<b>Head</b> & co");
    // Non-breaking text replaces the blanks and nothing else: with conversion off, the tag, the
    // "&" and the quotes go through as typed.
    EXPECT_EQ(TextOf(Td[1]), "a&nbsp;<b>&nbsp;&&nbsp;\"q\"");
    // XHTML is XML: a text that is no well-formed markup is escaped, header
    // cells included.
    G->HTMLSettings()->SetXHTML(true);
    Td = Cells(G->SaveToHTMLString());
    // The bare "&" is what makes this text ill-formed. The decision falls on the text as a whole,
    // so the properly paired b tags are escaped along with it.
    EXPECT_EQ(TextOf(Td[0]), "&lt;b&gt;Head&lt;/b&gt; &amp; co");
    // Blanks become "&#160;" here because XML does not define the name "nbsp" by itself. The
    // escaping has to come before the blanks are replaced, or the reference's own "&" would turn
    // into "&amp;".
    EXPECT_EQ(TextOf(Td[1]), "a&#160;&lt;b&gt;&#160;&amp;&#160;&quot;q&quot;");
}

TEST(RezGridHTML, WidthsPrefixSuffixTableStyleAndXHTMLFrame) {
    auto G = NewPlainTable(3, 2, 1, 1);
    // Two widths for three columns: the third column has none to take, so its header cell must
    // come out without a width.
    G->HTMLSettings()->ColWidths()->Add(40);
    G->HTMLSettings()->ColWidths()->Add(80);
    G->HTMLSettings()->SetTableStyle("style=\"x\"");
    G->HTMLSettings()->SetPrefixTag("<p>before</p>");
    G->HTMLSettings()->SetSuffixTag("<p>after</p>");
    G->HTMLSettings()->SetWidth(50);
    G->HTMLSettings()->SetBorderSize(2);
    std::string Html = G->SaveToHTMLString();
    // With a header row the widths go by column into the header only.
    auto Td = Cells(Html);
    ASSERT_EQ(Td.size(), 6u);
    EXPECT_NE(Td[0].find(" width=40>"), std::string::npos) << Td[0];
    EXPECT_NE(Td[1].find(" width=80>"), std::string::npos) << Td[1];
    EXPECT_EQ(Td[2].find("width"), std::string::npos) << Td[2];
    EXPECT_EQ(Td[3].find("width"), std::string::npos) << Td[3];
    auto L = Lines(Html);
    const auto Table = std::find(L.begin(), L.end(),
                                 R"(<table border="2" cellspacing="0" cellpadding="0"  style="x"  width="50%">)");
    ASSERT_NE(Table, L.end());
    EXPECT_EQ(*(Table - 1), "<p>before</p>");
    EXPECT_EQ(L.back(), "<p>after</p>");

    // Without fixed cells saved the body takes the widths from its first column on.
    G->SetSaveFixedCells(false);
    // Leaving out the fixed row and the fixed column leaves columns 1 and 2 of row 1. The widths
    // count from the first column written, so column 1 now takes 40, where it had 80 with the
    // fixed cells saved.
    Td = Cells(G->SaveToHTMLString());
    ASSERT_EQ(Td.size(), 2u);
    EXPECT_NE(Td[0].find(" width=40>"), std::string::npos) << Td[0];
    EXPECT_NE(Td[1].find(" width=80>"), std::string::npos) << Td[1];

    G->HTMLSettings()->SetXHTML(true);
    G->SetWordWrap(false);
    L = Lines(G->SaveToHTMLString());
    // Guards the fixed positions read below; the doctype takes two lines, so the style block
    // starts at entry 4.
    ASSERT_GE(L.size(), 6u);
    EXPECT_EQ(L[0], R"(<?xml version="1.0" encoding="UTF-8"?>)");
    EXPECT_EQ(L[1], R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN")");
    EXPECT_EQ(L[2], R"("http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">)");
    EXPECT_EQ(L[3], R"(<html xmlns="http://www.w3.org/1999/xhtml" xml:lang="en" lang="en">)");
    EXPECT_EQ(L[4], "<style>");
    EXPECT_EQ(L.back(), "</html>");
    // XML allows neither an attribute without a value nor a value without quotes, so the plain
    // "nowrap" and "width=40" change their form here.
    EXPECT_NE(Cells(G->SaveToHTMLString())[0].find(R"( nowrap="nowrap" width="40">)"), std::string::npos);
}

TEST(RezGridHTML, ExportNotificationsBracketTheBodyRows) {
    // Made directly rather than through NewPlainTable, because the test reads the list of
    // notifications that this type keeps in Seen.
    TExportWatchTable G(nullptr);
    G.SetColCount(2);
    G.SetRowCount(3);
    G.SetFixedRows(1);
    G.SaveToHTMLString();
    // Rows 1 and 2 are reported by their index in the grid, while the fixed row 0 gets no
    // notification. The start and the end carry -1 in place of a row. The order counts as well, as
    // the lists are compared entry by entry.
    EXPECT_EQ(G.Seen, (std::vector<std::pair<int, int>>{
                          {esExportStart, -1}, {esExportNewRow, 1}, {esExportNewRow, 2}, {esExportDone, -1}}));
}

TEST(RezGridHTML, TheFileHoldsHeaderDocumentAndFooterInItsEncoding) {
    peer::TempDir Dir;
    // This header has a bare LF and no line end after its last line, yet the file must show CR LF
    // after both lines: the header goes in line by line, not byte by byte.
    WriteAll(Dir.File("head.txt"), "<html>\n<body>");
    WriteAll(Dir.File("foot.txt"), "</body>\r\n</html>\r\n");
    auto G = NewPlainTable(1, 2, 1, 0);
    G->SetCells(0, 0, "部屋");
    G->SetCells(0, 1, "居間～");
    G->HTMLSettings()->SetHeaderFile(Dir.File("head.txt"));
    G->HTMLSettings()->SetFooterFile(Dir.File("foot.txt"));
    const std::string Name = Dir.File("t.html");
    G->SaveToHTML(Name);
    const std::string Doc = G->SaveToHTMLString();
    const std::size_t TableAt = Doc.find("<table");
    // The file and the string differ by this one line: the charset is named just before the table
    // in the file and not at all in the string, which stays UTF-8.
    const std::string WithCharset = Doc.substr(0, TableAt) + "<meta charset=\"Shift_JIS\">\r\n" + Doc.substr(TableAt);
    // The document ends with its own CR LF, so the CR LF that follows it gives an empty line
    // before the footer. The same extra line end comes after the document when no footer is set,
    // as the XHTML check at the end shows.
    EXPECT_EQ(ReadAll(Name), "<html>\r\n<body>\r\n" + Utf8ToCp932(WithCharset) + "\r\n</body>\r\n</html>\r\n");

    // Appending keeps the file and adds a whole document after it; a missing
    // header file is left out.
    G->HTMLSettings()->SetHeaderFile(Dir.File("missing.txt"));
    G->AppendToHTML(Name);
    EXPECT_EQ(ReadAll(Name), "<html>\r\n<body>\r\n" + Utf8ToCp932(WithCharset) + "\r\n</body>\r\n</html>\r\n" +
                                 Utf8ToCp932(WithCharset) + "\r\n</body>\r\n</html>\r\n");

    // XHTML is UTF-8 as it declares.
    G->HTMLSettings()->SetFooterFile("");
    G->HTMLSettings()->SetXHTML(true);
    G->SaveToHTML(Name);
    // No charset line and no conversion for XHTML: the bytes are those of the string plus the
    // closing CR LF.
    EXPECT_EQ(ReadAll(Name), G->SaveToHTMLString() + "\r\n");
}

TEST(RezGridHTML, FileFailuresLeaveTheOldFile) {
    peer::TempDir Dir;
    auto G = NewPlainTable(1, 1, 0, 0);
    G->SetCells(0, 0, "x");
    const std::string Folderless = Dir.File("no/such/folder/t.html");
    try {
        G->SaveToHTML(Folderless);
        // FAIL leaves the test function at once, whereas the ADD_FAILURE used further down lets
        // the checks on the old file still run.
        FAIL() << "saved into a missing folder";
    } catch (const EZozUruvIrado& e) {
        EXPECT_EQ(e.Message(), "Cannot Create file " + Folderless);
    }
    // Text that is no UTF-8 stops the save of plain HTML; a character XML
    // cannot carry stops XHTML. Either leaves the old file.
    const std::string Name = Dir.File("t.html");
    WriteAll(Name, "old");
    // The byte E9 starts a three-byte sequence in UTF-8, and here nothing follows it, so the text
    // cannot be decoded for the conversion to CP932.
    G->SetCells(0, 0, "caf\xE9");
    EXPECT_THROW(G->SaveToHTML(Name), ECodePageError);
    EXPECT_EQ(ReadAll(Name), "old");
    G->SetCells(0, 0, "bell \x07");
    // Plain HTML lets the control character through and replaces the file, which is why "old" has
    // to be written again before the XHTML attempt.
    G->SaveToHTML(Name);
    EXPECT_NE(ReadAll(Name).find(">bell \x07</td>"), std::string::npos);
    WriteAll(Name, "old");
    G->HTMLSettings()->SetXHTML(true);
    try {
        G->SaveToHTML(Name);
        ADD_FAILURE() << "wrote a control character into XHTML";
    } catch (const EZozUruvIrado& e) {
        // Below U+0020, XML 1.0 allows tab, LF and CR only, and a numeric reference does not help,
        // so the save has to stop instead of escaping the character.
        EXPECT_EQ(e.Message(), "Cell 0,0 holds U+0007, which XML cannot carry");
    }
    EXPECT_EQ(ReadAll(Name), "old");
    // The same table saves normally once its text is mended, so the failed save leaves nothing
    // behind that blocks the next. The é goes out as itself, since the XHTML file is UTF-8.
    G->SetCells(0, 0, "café");
    G->SaveToHTML(Name);
    EXPECT_NE(ReadAll(Name).find(">café</td>"), std::string::npos);
}

// CP932 plain HTML writes what it cannot hold as references, in header and
// body cells, converted or not; a browser reads the table's text back whole.
TEST(RezGridHTML, PlainHTMLWritesCharactersCP932LacksAsReferences) {
    peer::TempDir Dir;
    const std::string Name = Dir.File("t.html");
    struct Case {
        const char* Text;
        const char* Written;   // the cell's text in the file, read as CP932
    };
    // The references are decimal code points: é is U+00E9, hence 233, and 😀 is U+1F600, hence
    // 128512, written as one reference and not as two surrogate halves. Characters CP932 does
    // hold, such as 居間～, stay as they are.
    const Case Cases[] = {
        {"café", "caf&#233;"},
        {"波〜線", "波&#12316;線"},        // CP932 would store it as another character
        {"居間～ ¥", "居間～ &#165;"},
        {"😀 a&b", "&#128512; a&b"},
        {"€", "&#8364;"},
    };
    for (const bool Convert : {false, true}) {
        // Row 0 is the header, so the text of case i stands in row i + 1 and the table needs one
        // row more than there are cases.
        auto G = NewPlainTable(1, 1 + std::size(Cases), 1, 0);
        G->HTMLSettings()->SetConvertSpecialChars(Convert);
        for (std::size_t i = 0; i < std::size(Cases); ++i) G->SetCells(0, static_cast<int>(i) + 1, Cases[i].Text);
        G->SetCells(0, 0, "見出し é");
        G->SaveToHTML(Name);
        const std::string Doc = Cp932ToUtf8(ReadAll(Name));
        EXPECT_NE(Doc.find(">見出し &#233;</td>"), std::string::npos) << Doc;
        for (const Case& C : Cases) {
            // With conversion on, the "&" typed in the cell becomes "&amp;" while the one that
            // starts a reference does not. The references must therefore be made after the
            // escaping; the other way round, "&#233;" would reach the reader as visible text.
            const std::string Want = Convert ? StringReplace(C.Written, " a&b", " a&amp;b", true, false) : C.Written;
            EXPECT_NE(Doc.find(">" + Want + "</td>"), std::string::npos) << Convert << " " << C.Text;
        }
        std::vector<std::string> Want{"見出し é"};
        for (const Case& C : Cases) Want.push_back(C.Text);
        EXPECT_EQ(ReadBack("html", Name), Want) << Convert;
    }
    // In the style block a font name takes the CSS form of a reference, whose
    // own end is the first blank after it.
    auto G = NewPlainTable(1, 1, 0, 0);
    G->Font()->SetName("Café Sans");
    G->SetCells(0, 0, "x");
    G->SaveToHTML(Name);
    EXPECT_NE(ReadAll(Name).find("font-family: Caf\\E9  Sans;"), std::string::npos) << ReadAll(Name);
}

TEST(RezGridHTML, PreviewAsksTheDesktopToOpenTheFile) {
    peer::TempDir Dir;
    TRecordingLauncher Launcher;
    // The launcher is a local object, so the previous one has to be put back before the test ends;
    // otherwise the global setting would point at an object that is gone.
    TDesktopLauncher* Previous = SetDesktopLauncher(&Launcher);
    auto G = NewPlainTable(1, 1, 0, 0);
    G->SaveToHTML(Dir.File("a.html"));
    G->SaveToHTML(Dir.File("b.html"), true);
    G->HTMLSettings()->SetAutoPreview(true);
    G->AppendToHTML(Dir.File("c.html"));
    SetDesktopLauncher(Previous);
    // "a.html" was saved with neither the argument nor AutoPreview and must not be opened.
    // "b.html" is opened for the argument and "c.html" for the setting, which shows that appending
    // heeds it too.
    EXPECT_EQ(Launcher.Opened, (std::vector<std::string>{Dir.File("b.html"), Dir.File("c.html")}));
}

TEST(RezGridHTML, XmllintAcceptsTheXHTMLFiles) {
    peer::TempDir Dir;
    auto G = NewPlainTable(4, 3, 1, 1);
    G->SetCells(1, 0, "");
    G->SetCells(2, 0, "見出し\r\n二行");
    G->SetCells(1, 1, "a & <b>");
    G->SetCells(2, 1, "   ");
    G->SetCells(3, 1, "http://example.com/?a=1&b=2");
    G->SetCells(1, 2, "x y");
    G->MergeCells(2, 2, 2, 1);
    G->SetWordWrap(false);
    G->SetURLShow(true);
    G->HTMLSettings()->ColWidths()->Add(30);
    G->HTMLSettings()->SetXHTML(true);
    // Conversion, non-breaking text, links, a width, a merged block and no word wrap all act at
    // once here, so their output has to be XML in combination and not just one by one.
    G->HTMLSettings()->SetConvertSpecialChars(true);
    G->HTMLSettings()->SetNonBreakingText(true);
    G->SaveToHTML(Dir.File("t.xhtml"));
    int Code = 0;
    const std::string Out = peer::Run("xmllint --noout --nonet " + peer::Quote(Dir.File("t.xhtml")), Code);
    EXPECT_EQ(Code, 0) << Out << ReadAll(Dir.File("t.xhtml"));
}

// Whatever the settings, the XHTML file is XML: header cells (never
// converted) and body cells with ConvertSpecialChars off included.
TEST(RezGridHTML, XHTMLIsWellFormedWhateverTheSettings) {
    peer::TempDir Dir;
    const std::string Name = Dir.File("t.xhtml");
    // These break XML in different ways: bare "&" and "<", "]]>" in text, the undefined name
    // "nbsp", an unclosed br, and an address with markup characters or a line break in it.
    const std::vector<std::string> Texts = {
        "A & B <c> \"d\"", "]]> &amp; &nbsp;", "<b>bold</b> & <br>", "a\r\nb\tc",
        "http://ex.jp/?a=1&b=<2>", "http://ex.jp/&x\r\nnext", "mailto:a&b@ex.jp", "   ", "",
        // The shown part of a link ends at 255 characters, inside the "&"s.
        "http://" + std::string(252, 'x') + std::string(8, '&'),
    };
    // Five switches, one bit each, give 32 combinations. Bits = 5, for instance, is 1 + 4:
    // conversion and links on, the other three off.
    for (int Bits = 0; Bits < 32; ++Bits) {
        const bool Convert = Bits & 1, NonBreaking = Bits & 2, URLShow = Bits & 4, URLFull = Bits & 8,
                   SaveFixed = Bits & 16;
        SCOPED_TRACE(testing::Message() << "convert " << Convert << " non-breaking " << NonBreaking << " links "
                                        << URLShow << " full " << URLFull << " fixed cells " << SaveFixed);
        auto G = NewPlainTable(static_cast<int>(Texts.size()), 3, 1, 1);
        // Each row starts one text later than the row above, so row 0 takes the list in order and
        // puts each text into a header cell, while the fixed column 0 gets the first three texts.
        for (int r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < Texts.size(); ++c) G->SetCells(static_cast<int>(c), r, Texts[(c + r) % Texts.size()]);
        G->MergeCells(1, 1, 2, 2);
        // The font name lands in the style block, which an XML parser reads as ordinary character
        // data, so its "&" and "<" need escaping as much as those of a cell.
        G->Font()->SetName("A&B <Mono>");
        G->SetSaveFixedCells(SaveFixed);
        G->SetURLShow(URLShow);
        G->SetURLFull(URLFull);
        G->HTMLSettings()->SetXHTML(true);
        G->HTMLSettings()->SetConvertSpecialChars(Convert);
        G->HTMLSettings()->SetNonBreakingText(NonBreaking);
        G->SaveToHTML(Name);
        std::string Out;
        EXPECT_TRUE(XmllintAccepts(Name, Out)) << Out << ReadAll(Name);
    }
}

// The text a reader of the XHTML file gets is the cell's own: escaped once,
// with ConvertSpecialChars on or off; well-formed markup, unconverted, is read
// as markup.
TEST(RezGridHTML, XHTMLCellsReadBackAsTheirText) {
    peer::TempDir Dir;
    const std::string Name = Dir.File("t.xhtml");
    const std::string Long = std::string(252, 'x') + std::string(8, '&');
    for (const bool Convert : {false, true}) {
        auto G = NewPlainTable(3, 3, 1, 0);
        G->SetCells(0, 0, "A & B <c> \"d\"");
        G->SetCells(1, 0, "]]>");
        G->SetCells(2, 0, "見出し\r\n二行");
        G->SetCells(0, 1, "<b>bold</b> &amp; &nbsp;");
        G->SetCells(1, 1, "http://ex.jp/?a=1&b=<2>");
        G->SetCells(2, 1, "http://" + Long);
        G->SetCells(0, 2, "a\tb");
        G->SetCells(1, 2, "mailto:a&b@ex.jp");
        G->SetCells(2, 2, "x < y");
        G->SetURLShow(true);
        G->HTMLSettings()->SetXHTML(true);
        G->HTMLSettings()->SetConvertSpecialChars(Convert);
        G->SaveToHTML(Name);
        // The reader gives a break tag as \r and an LF as \n, both spelled out, so a CR LF in a
        // cell comes back as "\\r\\n". A tab in a text is spelled out too, which leaves a real tab
        // free to part a link's shown text from its address. Unconverted, "&nbsp;" still reads
        // back as U+00A0, although XML does not define that name.
        EXPECT_EQ(ReadBack("xhtml", Name),
                  (std::vector<std::string>{"A & B <c> \"d\"", "]]>", "見出し\\r\\n二行",
                                            Convert ? "<b>bold</b> &amp; &nbsp;" : "bold & \u00A0",
                                            "ex.jp/?a=1&b=<2>\thttp://ex.jp/?a=1&b=<2>",
                                            Long.substr(0, 255) + "\thttp://" + Long,
                                            "a\\tb", "a&b@ex.jp\tmailto:a&b@ex.jp", "x < y"}))
            << Convert;
    }
}

// A text that is well-formed XML as written goes into XHTML as markup, as
// plain HTML writes it; any other is escaped. Either way the file is XML to
// xmllint and to Python's parser, which reads each cell back: a header cell
// (never converted) and a body cell, converted or not.
TEST(RezGridHTML, XHTMLKeepsWellFormedMarkupAndEscapesTheRest) {
    struct Case {
        const char* Text;
        const char* Written;  // the td's text as markup; null: escaped
        const char* Read;     // as the reader gets it; null: Text itself
    };
    // A null in Written marks a text that must be escaped: tags that do not pair, names that
    // differ in case, attributes unquoted or given twice, references to U+0000, to a surrogate or
    // beyond U+10FFFF. Comments, CDATA sections, processing instructions and xml:lang are escaped
    // as well, though XML itself knows them.
    const Case Cases[] = {
        {"<b>bold</b>", "<b>bold</b>", "bold"},
        {"<font color=\"#FF0000\">red</font> <i>it</i>", "<font color=\"#FF0000\">red</font> <i>it</i>", "red it"},
        {"a<br/>b", "a<br/>b", "a\\rb"},
        // The table's own line break, closed as XML wants it.
        {"a<br>b", "a<br/>b", "a\\rb"},
        {"<b><i>x</i> &amp; y</b>", "<b><i>x</i> &amp; y</b>", "x & y"},
        {"x &lt; y &#x263A; &#9786; &#160;", "x &lt; y &#x263A; &#9786; &#160;", "x < y ☺ ☺ \u00A0"},
        {"<span title='a &quot;b&quot;' class = \"k\" >t</span >",
         "<span title='a &quot;b&quot;' class = \"k\" >t</span >", "t"},
        {"1 > 0", "1 > 0", "1 > 0"},
        {"<b>open", nullptr, nullptr},
        {"<b>x</i>", nullptr, nullptr},
        {"</b>x", nullptr, nullptr},
        {"<B>x</b>", nullptr, nullptr},
        {"<font color=red>x</font>", nullptr, nullptr},
        {"<b a=\"1\" a=\"2\">x</b>", nullptr, nullptr},
        {"<b a=\"1\"c=\"2\">x</b>", nullptr, nullptr},
        {"<b a=\"<\">x</b>", nullptr, nullptr},
        {"<b a=\"1>x</b>", nullptr, nullptr},
        {"<1>x</1>", nullptr, nullptr},
        {"a & b", nullptr, nullptr},
        {"&copy; 2024", nullptr, nullptr},  // other named entities need a DTD
        {"&#0;", nullptr, nullptr},
        {"&#xD800;", nullptr, nullptr},
        {"&#x110000;", nullptr, nullptr},
        {"&amp", nullptr, nullptr},
        {"<x:b>x</x:b>", nullptr, nullptr},
        {"<b xmlns=\"urn:x\">x</b>", nullptr, nullptr},
        {"<b xml:lang=\"en\">x</b>", nullptr, nullptr},
        {"<!-- note -->x", nullptr, nullptr},
        {"<![CDATA[x]]>", nullptr, nullptr},
        {"<?pi x?>", nullptr, nullptr},
        {"<b>]]></b>", nullptr, nullptr},
        {"<", nullptr, nullptr},
    };
    const int N = static_cast<int>(std::size(Cases));
    peer::TempDir Dir;
    const std::string Name = Dir.File("t.xhtml");
    for (const bool Convert : {false, true}) {
        SCOPED_TRACE(Convert ? "converted" : "not converted");
        auto G = NewPlainTable(N, 2, 1, 0);
        for (int c = 0; c < N; ++c) {
            G->SetCells(c, 0, Cases[c].Text);
            G->SetCells(c, 1, Cases[c].Text);
        }
        G->HTMLSettings()->SetXHTML(true);
        G->HTMLSettings()->SetConvertSpecialChars(Convert);
        G->SaveToHTML(Name);
        const std::vector<std::string> Td = Cells(ReadAll(Name));
        ASSERT_EQ(Td.size(), 2u * N);
        std::vector<std::string> Want;
        for (const bool Body : {false, true})
            for (int c = 0; c < N; ++c) {
                const Case& K = Cases[c];
                // Conversion applies to body cells and wins over well-formedness there, so
                // "<b>bold</b>" is escaped in a converted body cell, while the header cell with
                // the same text stays markup.
                const bool Markup = K.Written && !(Body && Convert);
                // The header row comes first, so case c stands at entry c for the header and at N
                // + c for the body; Body counts as 0 or 1 in the product.
                EXPECT_EQ(TextOf(Td[Body * N + c]), Markup ? K.Written : FixMarkup(K.Text))
                    << (Body ? "body " : "header ") << K.Text;
                // Escaped text has to read back exactly as typed; markup reads back as its text
                // content, so "<b>bold</b>" gives "bold". Want grows in the order the reader
                // returns the cells, which is why the row loop is the outer one.
                Want.push_back(Markup && K.Read ? K.Read : K.Text);
            }
        std::string Out;
        EXPECT_TRUE(XmllintAccepts(Name, Out)) << Out << ReadAll(Name);
        EXPECT_EQ(ReadBack("xhtml", Name), Want);
    }
}

TEST(RezGridHTML, LibreOfficeReadsTheTableWithItsSpans) {
    // Without LibreOffice on the machine the test ends here and counts as passed.
    if (!peer::HasLibreOffice()) return;
    peer::TempDir Dir;
    auto G = NewPlainTable(4, 4, 1, 0);
    const char* Texts[4][4] = {{"階", "部屋", "面積", "備考"},
                               {"1F", "居間", "20", "南"},
                               {"1F", "台所", "8", ""},
                               {"2F", "寝室", "12", "北"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) G->SetCells(c, r, Texts[r][c]);
    G->MergeCells(0, 1, 1, 2);   // "1F" over two rows
    G->MergeCells(1, 3, 2, 1);   // "寝室" over two columns
    // Under a spreadsheet's name the office opens the HTML in its calc part,
    // the only one installed.
    G->SaveToHTML(Dir.File("t.xls"));
    const std::string Out = Dir.File("o");
    std::filesystem::create_directories(Out);
    int Code = 0;
    const std::string Log = peer::Convert(Dir.File("t.xls"),
                                          "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,false,false,false,false",
                                          Out, Code);
    // Stops here on a failed conversion, since there would be no CSV to read and the log says more
    // than a mismatch would.
    ASSERT_EQ(Code, 0) << Log;
    // Quotes the office puts round some numbers are no matter here.
    std::string Csv = ReadAll(Out + "/t.csv");
    std::erase(Csv, '"');
    // A merged block keeps its text in its first cell and leaves the covered places empty. The
    // third line thus starts with a comma where the second "1F" stood, and the last line has
    // nothing where "12" was, because "寝室" spans that column.
    EXPECT_EQ(Csv,
              "階,部屋,面積,備考\n"
              "1F,居間,20,南\n"
              ",台所,8,\n"
              "2F,寝室,,北\n");
}

}  // namespace rez_grid_html_test
