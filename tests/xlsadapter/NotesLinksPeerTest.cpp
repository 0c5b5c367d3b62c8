// Notes and hyperlinks against the peers: a LibreOffice book opened and
// saved keeps its NOTE and link records byte for byte, links added here are
// read by xlrd and LibreOffice with their targets, and both find links and
// notes on their new cells after rows and columns change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "../support/PeerTools.h"
#include "RecordBytes.h"
#include "UXlsHyperLink.h"
#include "UXlsNotes.h"
#include "UXlsSheet.h"
#include "XLSAdapter.h"

namespace notes_links_peer_test {

namespace fs = std::filesystem;
using recordbytes::Records;
using recordbytes::WorkbookStream;

namespace {

std::string Fixture(const std::string& Name)
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/" + Name;
}

// The peer's lines for File ("xlrd" or "ods"); a failing reader fails the test.
std::vector<std::string> Peer(const std::string& Kind, const std::string& File)
{
    int code = 0;
    const std::vector<std::string> lines = peer::PythonLines(
        std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/notes_links_peer.py", Kind + " " + peer::Quote(File), code);
    // EXPECT rather than ASSERT, because ASSERT macros need a void function. The lines are
    // returned even when the script failed, so the caller's own checks still run and report too.
    EXPECT_EQ(code, 0) << testing::PrintToString(lines);
    return lines;
}

// NOTE, HLINK and HLINKTOOLTIP records of a workbook file, in stream order.
std::vector<recordbytes::TRec> NoteAndLinkRecords(const std::string& File)
{
    std::vector<recordbytes::TRec> out;
    for (auto& r : Records(WorkbookStream(File)))
        if (r.Id == 0x001C || r.Id == 0x01B8 || r.Id == 0x0800) out.push_back(r);
    return out;
}

// The tip comes last, so a link that has a tip but no description or location must pass empty
// strings for those two.
THyperLink Link(THyperLinkType Type, const std::string& Target, const std::string& Description = "",
                const std::string& Location = "", const std::string& Tip = "")
{
    THyperLink h;
    h.LinkType = Type;
    h.Target = Target;
    h.Description = Description;
    h.Location = Location;
    h.ScreenTip = Tip;
    return h;
}

// The whole line must match, so a wrong coordinate or an unexpected extra field counts as absent,
// not as a partial hit.
bool Has(const std::vector<std::string>& Lines, const std::string& Line)
{
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

std::string Joined(const std::vector<std::string>& Lines)
{
    std::string s;
    for (const auto& l : Lines) s += l + "\n";
    return s;
}

}  // namespace

// The fixture is copied to a temporary directory, opened and saved under a second name. The two
// files are then compared at record level, and again as the peers read them.
TEST(NotesLinksPeer, OpenAndSaveKeepNotesAndLinks)
{
    for (const char* name : {"drawing_links.xls", "drawing_mixed.xls", "lo_book.xls"}) {
        SCOPED_TRACE(name);
        peer::TempDir dir;
        const std::string before = dir.File("before.xls"), after = dir.File("after.xls");
        fs::copy_file(Fixture(name), before);
        {
            TXLSFile file(nullptr);
            file.Connect();
            file.OpenFile(before);
            file.Save(true, after, nullptr, nullptr, nullptr);
        }
        const auto a = NoteAndLinkRecords(before), b = NoteAndLinkRecords(after);
        // The loop below indexes b by positions of a, so a difference in count has to end the test
        // here.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); i++) {
            EXPECT_EQ(a[i].Id, b[i].Id);
            EXPECT_EQ(a[i].Data, b[i].Data) << "record " << i;
        }
        const auto xa = Peer("xlrd", before);
        EXPECT_EQ(xa, Peer("xlrd", after));
        if (std::string(name) == "drawing_links.xls") {
            // Two empty listings would also compare equal. The fixed count for this book shows
            // that the peer really read its notes and links.
            EXPECT_EQ(xa.size(), 10u) << Joined(xa);
            if (peer::HasLibreOffice()) {
                EXPECT_EQ(Peer("ods", before), Peer("ods", after));
            }
        }
    }
}

TEST(NotesLinksPeer, LinksAddedThroughTheFileShowInBothPeers)
{
    peer::TempDir dir;
    const std::string name = dir.File("links.xls");
    {
        TXLSFile file(nullptr);
        file.Connect();
        file.NewFile(2);
        file.SetActiveSheet(1);
        // LibreOffice shows a link on a cell with text as linked text.
        for (auto [row, col, text] : std::vector<std::tuple<Integer, Integer, const char*>>{
                 {2, 1, "site"}, {3, 2, "file"}, {4, 1, "jump"}, {6, 5, "org"}})
            file.SetCellValue(row, col, Variant(std::string(text)));
        // A range is given as left, top, right, bottom, counted from 1, whereas SetCellValue takes
        // row before column. {1, 2, 1, 2} is therefore row 2 of column 1, the cell holding "site",
        // and xlrd reports it counted from 0 as rows 1 to 1, columns 0 to 0.
        file.AddHyperLink(TXlsCellRange{1, 2, 1, 2}, Link(hl_URL, "http://example.com/a", "Site", "", "Open it"));
        // This range covers several cells: columns 2 to 3 and rows 3 to 4, which xlrd lists below
        // as "2 3 1 2".
        file.AddHyperLink(TXlsCellRange{2, 3, 3, 4}, Link(hl_LocalFile, "..\\..\\data\\file.xls", "File"));
        file.AddHyperLink(TXlsCellRange{1, 4, 1, 4}, Link(hl_CurrentWorkbook, "", "Jump", "Sheet2!B2"));
        file.AddHyperLink(TXlsCellRange{4, 5, 4, 5}, Link(hl_UNC, "\\\\server\\share\\a.xls"));
        ASSERT_EQ(file.HyperLinkCount(), 4);
        EXPECT_EQ(file.GetHyperLink(2).Target, "..\\..\\data\\file.xls");
        const TXlsCellRange r = file.GetHyperLinkCellRange(2);
        EXPECT_EQ(std::vector<Integer>({r.Left, r.Top, r.Right, r.Bottom}), std::vector<Integer>({2, 3, 3, 4}));
        // Content and range of a link are replaced by separate calls. Link 4 starts as a UNC link
        // on row 4 and ends as a URL on row 6, column 5, so the saved file is expected to hold no
        // UNC link.
        file.SetHyperLink(4, Link(hl_URL, "https://example.org/"));
        file.SetHyperLinkCellRange(4, TXlsCellRange{5, 6, 5, 6});
        // Link numbers run from 1 to the count. With four links, 5 is the first number past the
        // end, and the message has to name both the bad index and the valid range.
        try {
            file.GetHyperLink(5);
            FAIL() << "read link 5";
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.Message(), "The index \"5\" of the property \"HyperLinkIndex\" is not in the range 1-4");
        }
        // Zero lies below the first valid link number.
        EXPECT_THROW(file.DeleteHyperLink(0), EExcelException);
        // The left column is 0 here, outside columns that count from 1. The count checked next
        // shows that the refused link was not added.
        EXPECT_THROW(file.AddHyperLink(TXlsCellRange{0, 1, 1, 1}, Link(hl_URL, "x")), EExcelException);
        EXPECT_EQ(file.HyperLinkCount(), 4);
        file.SetActiveSheet(2);
        // Links belong to the active sheet, so the four added on the first sheet do not count on
        // the second.
        EXPECT_EQ(file.HyperLinkCount(), 0);
        file.SetCellValue(1, 1, Variant(std::string("two")));
        file.AddHyperLink(TXlsCellRange{1, 1, 1, 1}, Link(hl_URL, "http://two/"));
        file.AddHyperLink(TXlsCellRange{2, 2, 2, 2}, Link(hl_URL, "http://gone/"));
        // Deletes the link just added. Its target must not reach the file, which the total of five
        // lines checks further down.
        file.DeleteHyperLink(2);
        file.Save(true, name, nullptr, nullptr, nullptr);
    }
    const auto x = Peer("xlrd", name);
    EXPECT_TRUE(Has(x, "link Sheet1 1 1 0 0|url|http://example.com/a|Site||Open it")) << Joined(x);
    EXPECT_TRUE(Has(x, "link Sheet1 2 3 1 2|local file|..\\..\\data\\file.xls|File||")) << Joined(x);
    EXPECT_TRUE(Has(x, "link Sheet1 3 3 0 0|workbook||Jump|Sheet2!B2|")) << Joined(x);
    EXPECT_TRUE(Has(x, "link Sheet1 5 5 4 4|url|https://example.org/|||")) << Joined(x);
    EXPECT_TRUE(Has(x, "link Sheet2 0 0 0 0|url|http://two/|||")) << Joined(x);
    // Four links from Sheet1 and one from Sheet2; a leftover of the deleted link would make six.
    EXPECT_EQ(x.size(), 5u) << Joined(x);
    // The skip leaves the test at this point, so the xlrd checks above have already run on a
    // machine without LibreOffice.
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "no LibreOffice";
    const auto lo = Peer("ods", name);
    // The ods lines give one cell, row then column from 0, followed by the target.
    EXPECT_TRUE(Has(lo, "link Sheet1 1 0|http://example.com/a")) << Joined(lo);
    EXPECT_TRUE(Has(lo, "link Sheet1 3 0|#Sheet2.B2") || Has(lo, "link Sheet1 3 0|#Sheet2!B2")) << Joined(lo);
    EXPECT_TRUE(Has(lo, "link Sheet1 5 4|https://example.org/")) << Joined(lo);
    EXPECT_TRUE(Has(lo, "link Sheet2 0 0|http://two/")) << Joined(lo);
    // LibreOffice keeps the parent steps and escapes the backslash it does not take for a separator.
    bool file = false;
    // The link covers four cells, but the search looks at its top left one, row 2 and column 1
    // counted from 0. Either spelling of the last separator is accepted.
    for (const auto& l : lo)
        file = file || (l.rfind("link Sheet1 2 1|../../", 0) == 0 &&
                        (l.find("data/file.xls") != l.npos || l.find("data%5Cfile.xls") != l.npos));
    EXPECT_TRUE(file) << Joined(lo);
}

// Comments and links added to a LibreOffice book join the ones it has: both
// peers read the old and the new, and no new object takes an old one's id.
TEST(NotesLinksPeer, CommentsAndLinksAddedToABookShowBesideItsOwn)
{
    peer::TempDir dir;
    const std::string source = dir.File("source.xls"), name = dir.File("added.xls");
    fs::copy_file(Fixture("drawing_links.xls"), source);
    // The listing of the untouched book is taken first, so that each of its lines can be looked
    // for again in the changed book.
    const auto before = Peer("xlrd", source);
    {
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(source);
        TImageProperties box;
        box.Row1 = 10;
        box.Col1 = 5;
        box.Row2 = 13;
        box.Col2 = 7;
        // The cell is given as row 11, column 4, which the peers report as 10 3. The box is passed
        // separately and the same one serves for both comments, since the two go on different
        // sheets.
        file.SetCellComment(11, 4, "追加のコメント", box);
        file.SetCellValue(12, 1, Variant(std::string("new link")));
        file.AddHyperLink(TXlsCellRange{1, 12, 1, 12}, Link(hl_URL, "http://added.example/", "", "", "new tip"));
        file.SetActiveSheet(2);
        file.SetCellComment(9, 2, "second sheet", box);
        file.Save(true, name, nullptr, nullptr, nullptr);
    }
    // Object ids are unique within each sheet.
    std::set<std::pair<int, Word>> ids;
    // A 0x0809 record opens a new section of the stream, beginning with the workbook's own.
    // Pairing this counter with the id lets two sheets use the same id without a clash.
    int section = 0;
    for (const auto& r : Records(WorkbookStream(name))) {
        if (r.Id == 0x0809) section++;
        if (r.Id == 0x005D) {
            // The object id is the word at offset 6 of the object record, behind the subrecord's
            // type and length and the object type. The insert reports false when the section
            // already has that id.
            EXPECT_TRUE(ids.insert({section, GetWord(r.Data, 6)}).second) << GetWord(r.Data, 6);
        }
    }
    const auto x = Peer("xlrd", name);
    for (const auto& line : before) EXPECT_TRUE(Has(x, line)) << line << "\n" << Joined(x);
    EXPECT_TRUE(Has(x, "note Links 10 3||追加のコメント")) << Joined(x);
    EXPECT_TRUE(Has(x, "link Links 11 11 0 0|url|http://added.example/|||new tip")) << Joined(x);
    EXPECT_TRUE(Has(x, "note More 8 1||second sheet")) << Joined(x);
    // Two comments and one link were added, so exactly three more lines are expected. This catches
    // duplicates and strays that the searches by line would miss.
    EXPECT_EQ(x.size(), before.size() + 3) << Joined(x);
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "no LibreOffice";
    const auto lo = Peer("ods", name);
    EXPECT_TRUE(Has(lo, "note Links 10 3|追加のコメント")) << Joined(lo);
    EXPECT_TRUE(Has(lo, "note Links 0 1|最初のコメント")) << Joined(lo);
    EXPECT_TRUE(Has(lo, "link Links 11 0|http://added.example/")) << Joined(lo);
    EXPECT_TRUE(Has(lo, "note More 8 1|second sheet")) << Joined(lo);
}

// The steps run one after another on the same open book, so the cells expected after a step
// include the effects of those before it.
TEST(NotesLinksPeer, RowAndColumnChangesMoveLinksAndNotes)
{
    peer::TempDir dir;
    const std::string source = dir.File("source.xls");
    fs::copy_file(Fixture("drawing_links.xls"), source);
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(source);
    file.SetActiveSheet(1);
    struct TStep {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> links;  // the first sheet's, as xlrd reads them
        std::vector<std::string> notes;
    };
    // These are the parts of the xlrd lines behind the coordinates. Moving a link must leave them
    // unchanged, so the expected lists differ in their coordinates alone.
    const std::string web = "|url|http://example.com/wendolax|web||", fileLink = "|local file|data/file.xls|file||",
                      jump = "|workbook||jump|More!B2|", mail = "|url|mailto:someone@example.com|mail||";
    // Coordinates count from 0. Row 2 is index 1, and its copies land at 7 and 8, below the other
    // links, so nothing shifts. Deleting row 1 removes the two notes at row 0 and moves the rest
    // up by one. Copying column D to B puts a mail link at column 1 and pushes the original from 3
    // to 4, the file link from 1 to 2 and note "three" from 2 to 3. Deleting column A drops the
    // web and jump links and the note in column 0, and shifts the others left.
    const std::vector<TStep> steps = {
        {"row 2 copied twice to row 8", [&] { file.InsertAndCopyRows(2, 2, 8, 2, false); },
         {"1 1 0 0" + web, "2 2 1 1" + fileLink, "3 3 0 0" + jump, "4 4 3 3" + mail, "7 7 0 0" + web,
          "8 8 0 0" + web},
         {"0 1|tester|最初のコメント", "0 2|tester|second note", "3 2|tester|three", "5 0|tester|下の行"}},
        {"row 1 deleted", [&] { file.DeleteRows(1, 1); },
         {"0 0 0 0" + web, "1 1 1 1" + fileLink, "2 2 0 0" + jump, "3 3 3 3" + mail, "6 6 0 0" + web,
          "7 7 0 0" + web},
         {"2 2|tester|three", "4 0|tester|下の行"}},
        {"column D copied to B", [&] { file.InsertAndCopyCols(4, 4, 2, 1, false); },
         {"0 0 0 0" + web, "1 1 2 2" + fileLink, "2 2 0 0" + jump, "3 3 1 1" + mail, "3 3 4 4" + mail,
          "6 6 0 0" + web, "7 7 0 0" + web},
         {"2 3|tester|three", "4 0|tester|下の行"}},
        {"column A deleted", [&] { file.DeleteCols(1, 1); },
         {"1 1 1 1" + fileLink, "3 3 0 0" + mail, "3 3 3 3" + mail}, {"2 2|tester|three"}},
    };
    for (size_t i = 0; i < steps.size(); i++) {
        const TStep& s = steps[i];
        SCOPED_TRACE(s.name);
        s.change();
        const std::string name = dir.File("step" + std::to_string(i) + ".xls");
        file.Save(false, name, nullptr, nullptr, nullptr);
        std::vector<std::string> links, notes;
        for (const auto& l : Peer("xlrd", name)) {
            // The prefix "link Links " has 11 characters, as has "note Links ", so what remains
            // starts at the row number. Entries of other sheets are passed over.
            if (l.rfind("link Links ", 0) == 0) links.push_back(l.substr(11));
            if (l.rfind("note Links ", 0) == 0) notes.push_back(l.substr(11));
        }
        // The vectors are compared whole, so a surplus link, a missing one or a changed order
        // fails the step.
        EXPECT_EQ(links, s.links);
        EXPECT_EQ(notes, s.notes);
        // LibreOffice reads the result of the last step, which carries the combined effect of the
        // four changes.
        if (i + 1 == steps.size() && peer::HasLibreOffice()) {
            const auto lo = Peer("ods", name);
            EXPECT_TRUE(Has(lo, "link Links 3 0|mailto:someone@example.com")) << Joined(lo);
            EXPECT_TRUE(Has(lo, "link Links 3 3|mailto:someone@example.com")) << Joined(lo);
            EXPECT_TRUE(Has(lo, "note Links 2 2|three")) << Joined(lo);
        }
    }

    // A link pushed past the last row refuses the whole insertion.
    file.AddHyperLink(TXlsCellRange{1, 65536, 1, 65536}, Link(hl_URL, "http://last/"));
    // 65536 is the last row of an xls sheet, so one more row above would push the link to 65537.
    EXPECT_THROW(file.InsertAndCopyRows(1, 1, 1, 1, false), EExcelException);
    // The first link is still at row index 1, which is row 2 counted from 1. A partly applied
    // insertion would have moved it to 3.
    EXPECT_EQ(file.GetHyperLinkCellRange(1).Top, 2);

    // A copied sheet carries its links.
    file.InsertAndCopySheets(2, 3, 1);
    const std::string copied = dir.File("copied.xls");
    file.Save(false, copied, nullptr, nullptr, nullptr);
    const auto x = Peer("xlrd", copied);
    int orgLinks = 0;
    // The lines are counted by target and description without the sheet name, so the name given to
    // the copy does not matter. One match comes from the source sheet and one from its copy.
    for (const auto& l : x) orgLinks += l.find("|url|https://example.org/|org||") != l.npos ? 1 : 0;
    EXPECT_EQ(orgLinks, 2) << Joined(x);
}

// Notes this engine writes have 10 bytes: an empty author of length 0 and no
// option byte behind it. Both readers take them.
TEST(NotesLinksPeer, TenByteNotesAreRead)
{
    peer::TempDir dir;
    const std::string name = dir.File("short.xls");
    {
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(Fixture("drawing_links.xls"));
        TSheetList& sheets = file.GetTWorkbook()->Sheets();
        Integer rewritten = 0;
        for (Integer s = 0; s < sheets.Count(); s++) {
            // Sheets of another kind give a null pointer and are skipped.
            auto* sheet = dynamic_cast<TWorkSheet*>(sheets.Items(s));
            if (!sheet) continue;
            TNoteList& notes = sheet->Notes();
            // Notes are grouped by row: the outer index runs over the row groups and the inner one
            // over the notes in a group.
            for (Integer r = 0; r < notes.Count(); r++)
                for (Integer i = 0; i < notes.NoteCount(r); i++) {
                    TNoteRecord* n = notes.Items(r)->Items(i);
                    // The first 8 bytes are four words: row, column, options and the id of the
                    // object that holds the text. They must survive, or the note would lose its
                    // cell or its comment box. The two zero bytes added next are the author's
                    // length.
                    TRecordData d(n->Data.begin(), n->Data.begin() + 8);
                    d.resize(10, 0);
                    n->Data = d;
                    rewritten++;
                }
        }
        // Four notes on the first sheet and one on the second. Without this count the test could
        // pass with no record shortened.
        ASSERT_EQ(rewritten, 5);
        file.Save(true, name, nullptr, nullptr, nullptr);
    }
    for (const auto& r : NoteAndLinkRecords(name))
        if (r.Id == 0x001C) {
            // Saving must write the shortened record as it is, without padding it or adding the
            // option byte back.
            EXPECT_EQ(r.Data.size(), 10u);
        }
    const auto x = Peer("xlrd", name);
    // The field between the bars is the author, now empty, while the text still arrives because it
    // is stored with the comment box.
    EXPECT_TRUE(Has(x, "note Links 0 1||最初のコメント")) << Joined(x);
    EXPECT_TRUE(Has(x, "note More 1 2||more")) << Joined(x);
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "no LibreOffice";
    const auto lo = Peer("ods", name);
    EXPECT_TRUE(Has(lo, "note Links 0 1|最初のコメント")) << Joined(lo);
    EXPECT_TRUE(Has(lo, "note Links 5 0|下の行")) << Joined(lo);
}

// Notes of a LibreOffice book read their text from their comment boxes, and
// copies of rows and sheets take boxes of their own along.
TEST(NotesLinksPeer, NotesCarryTheirBoxesThroughCopiesAndDeletes)
{
    peer::TempDir dir;
    const std::string source = dir.File("source.xls"), name = dir.File("changed.xls");
    fs::copy_file(Fixture("drawing_links.xls"), source);
    {
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(source);
        // The sheet list counts from 0, unlike SetActiveSheet. The cast to a reference throws if
        // the first sheet is not a worksheet.
        auto& links = dynamic_cast<TWorkSheet&>(*file.GetTWorkbook()->Sheets().Items(0));
        // FindNote takes row and column from 0. This check comes first because the next line
        // dereferences the result.
        ASSERT_NE(links.Notes().FindNote(0, 1), nullptr);
        EXPECT_EQ(links.Notes().FindNote(0, 1)->GetText(), u"最初のコメント");
        EXPECT_EQ(links.Notes().FindNote(5, 0)->GetText(), u"下の行");
        file.SetActiveSheet(1);
        file.InsertAndCopyRows(1, 1, 11, 2, false);  // the row with two notes, twice, to rows 11 and 12
        file.DeleteRows(4, 1);                        // the row of note "three" goes, with its box
        // The copies went to row indexes 10 and 11, and deleting row 4 moved them up to 9 and 10.
        // So this is the first copy of "second note". The original at 0 2 and the other copy at 10
        // 2 must keep their text, which shows that the copies do not share a box.
        links.Notes().FindNote(9, 2)->SetText(u"changed copy");
        file.InsertAndCopySheets(1, 3, 1);            // the first sheet copied to the end
        file.Save(true, name, nullptr, nullptr, nullptr);
    }
    // The note below the deleted row moved from row 5 to 4, and "three" is gone. The sheet was
    // copied after these changes, so the same list holds for the original and the copy.
    const std::vector<std::string> expected = {
        "0 1|最初のコメント", "0 2|second note", "4 0|下の行",
        "9 1|最初のコメント", "9 2|changed copy", "10 1|最初のコメント", "10 2|second note"};
    const auto x = Peer("xlrd", name);
    std::vector<std::string> first, copied;
    for (const auto& l : x) {
        // xlrd: "note SHEET ROW COL|AUTHOR|TEXT"; the author is dropped here.
        if (l.rfind("note ", 0) != 0) continue;
        // For "note Links 9 2||changed copy" the sheet is "Links", the cell is "9 2" and the entry
        // becomes "9 2|changed copy". The sheet name is taken to end at the first space.
        const size_t sp1 = l.find(' ', 5), bar1 = l.find('|'), bar2 = l.find('|', bar1 + 1);
        const std::string sheet = l.substr(5, sp1 - 5), cell = l.substr(sp1 + 1, bar1 - sp1 - 1);
        const std::string entry = cell + "|" + l.substr(bar2 + 1);
        if (sheet == "Links") first.push_back(entry);
        else if (sheet != "More") copied.push_back(entry);
    }
    // Sorting takes the order of the notes out of the comparison, while a missing or doubled note
    // still fails it.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(first), sorted(expected)) << Joined(x);
    EXPECT_EQ(sorted(copied), sorted(expected)) << Joined(x);
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "no LibreOffice";
    std::vector<std::string> lo;
    for (const auto& l : Peer("ods", name))
        if (l.rfind("note Links ", 0) == 0) lo.push_back(l.substr(11));
    EXPECT_EQ(sorted(lo), sorted(expected));  // no box is left without its note
}

}  // namespace notes_links_peer_test
