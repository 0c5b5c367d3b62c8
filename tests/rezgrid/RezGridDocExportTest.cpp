// The table's export into a word-processor document through the
// word-processor server: the table of every cell with its alignment, where
// an appended table goes, the server's lifetime, and documents the server
// will not read; peers (python-docx, LibreOffice) read what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ComObj.h"
#include "TableTestUtil.h"
#include "WordAutomation.h"
#include "WordDocument.h"
#include "support/PeerTools.h"

namespace rez_grid_doc_export_test {

namespace {

namespace fs = std::filesystem;

// The script is found relative to the test data directory, which is fixed when the tests are
// compiled.
const std::string DocxPeer = std::string(WENDOLAX_TEST_DATA) + "/../rezgrid/docx_peer.py";

// 3 x 3 with its fixed row and column: a header, Japanese text, a number
// the table shows right-aligned, a centred cell and a cell of two lines.
std::unique_ptr<TRezUzevirOraz> RoomTable()
{
    auto t = NewTable(3, 3);
    // The array is indexed by row and then column, while SetCells takes the column first.
    const char* cells[3][3] = {{"", "部屋", "面積"}, {"1", "居間", "20.5"}, {"2", "和室", "二行\r\n目"}};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) t->SetCells(c, r, cells[r][c]);
    // The handler changes H for two cells and leaves the others at the value passed in, so the
    // export has to ask for each cell's alignment.
    t->OnGetAlignment = [](TObject*, int ARow, int ACol, TAlignment& H, TVAlignment&) {
        if (ACol == 2 && ARow == 1) H = taRightJustify;
        if (ACol == 1 && ARow == 0) H = taCenter;
    };
    return t;
}

// Looks for a running server without starting one. The object returned is dropped at once, so the
// check itself does not keep the server alive.
bool ServerRunning()
{
    try {
        GetActiveOleObject("Word.Application");
        return true;
    } catch (const EOleSysError&) {
        return false;
    }
}

// Runs the peer script on one document and returns its output lines. A nonzero exit code is
// reported but does not stop the test, so the checks after it still run. "read" prints the
// content; "make" is called for the file it writes.
std::vector<std::string> PeerLines(const std::string& Command, const std::string& Doc)
{
    int code = 0;
    std::vector<std::string> lines = peer::PythonLines(DocxPeer, Command + " " + peer::Quote(Doc), code);
    EXPECT_EQ(code, 0) << ::testing::PrintToString(lines);
    return lines;
}

// The body's order from the peer: paragraphs and tables, cells left out.
std::vector<std::string> Body(const std::vector<std::string>& Lines)
{
    std::vector<std::string> body;
    for (const std::string& l : Lines)
        if (l.rfind("cell ", 0) != 0) body.push_back(l);
    return body;
}

class DocExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server must be registered before an export can create it.
        RegisterWordAutomationServer();
        SetOleServersAbsent(false);
    }
    void TearDown() override
    {
        // A test may have switched the servers off, so they come back before the check. After that
        // no server may be left running, or the next test would write into its document.
        SetOleServersAbsent(false);
        EXPECT_FALSE(ServerRunning());
    }
    peer::TempDir Dir;
};

}  // namespace

TEST_F(DocExport, EveryCellGoesIntoOneTableWithItsAlignment)
{
    // The file name is the caller's: a ".doc" name holds the same package.
    for (const char* name : {"rooms.docx", "rooms.doc"}) {
        SCOPED_TRACE(name);
        auto t = RoomTable();
        t->SaveToDOC(Dir.File(name), true);
        auto doc = TWordDocument::Load(Dir.File(name));
        ASSERT_EQ(doc->TableCount(), 1);
        auto* table = doc->Table(0);
        // Cell takes row and column, both from 1, so (1, 2) is the table's column 1 in row 0.
        EXPECT_EQ(doc->CellText(doc->Cell(table, 1, 2)), "部屋");
        EXPECT_EQ(doc->CellText(doc->Cell(table, 2, 3)), "20.5");
        // The line break in the cell arrives as a lone \r, the document's paragraph mark.
        EXPECT_EQ(doc->CellText(doc->Cell(table, 3, 3)), "二行\r目");
        // The codes are 0 for left, 1 for centred and 2 for right; cell (2, 2) below, which the
        // handler leaves alone, shows the 0.
        EXPECT_EQ(doc->CellAlignment(doc->Cell(table, 2, 3)), 2);
        EXPECT_EQ(doc->CellAlignment(doc->Cell(table, 1, 2)), 1);
        EXPECT_EQ(doc->CellAlignment(doc->Cell(table, 2, 2)), 0);
        EXPECT_THROW(doc->Cell(table, 4, 1), Exception);
    }
}

TEST_F(DocExport, ARunningServerWritesIntoItsActiveDocumentAndGoesOnRunning)
{
    // Holding this reference means that the export finds a running server instead of starting its
    // own.
    Variant app = CreateOleObject("Word.Application");
    Variant mine = app.OlePropertyGet("Documents").OleFunction("Add");
    app.OlePropertyGet("Selection").OleProcedure("TypeText", "既存の文");
    RoomTable()->SaveToDOC(Dir.File("active.docx"), false);
    // Still one document: the table went into the active one, which now carries the exported
    // file's name.
    EXPECT_EQ(app.OlePropertyGet("Documents").OlePropertyGet("Count").AsInteger(), 1);
    EXPECT_EQ(VarToStr(mine.OlePropertyGet("FullName")), Dir.File("active.docx"));
    EXPECT_FALSE(mine.OlePropertyGet("ShowSpellingErrors").AsBoolean());
    // The export left the server running, so the test has to end it, and both references are
    // released before the file is read and TearDown looks for a server.
    app.OleProcedure("Quit");
    app = Unassigned();
    mine = Unassigned();
    // The table at the start, then what was typed and the paragraph the export adds after it.
    const std::vector<std::string> lines = PeerLines("read", Dir.File("active.docx"));
    EXPECT_EQ(Body(lines), (std::vector<std::string>{"table 3x3", "p 既存の文", "p "}));
}

TEST_F(DocExport, AnAppendedTableGoesToTheBookmarkOrAfterTheLastParagraph)
{
    struct Case {
        std::string Bookmark;
        std::vector<std::string> Body;
    };
    // The empty paragraph first is the table's window text typed at the start.
    const Case cases[] = {
        {"here", {"p ", "p 前", "table 3x3", "p 中", "p 後"}},
        {"", {"p ", "p 前", "p 中", "p 後", "table 3x3", "p "}},
        {"nowhere", {"p ", "p 前", "p 中", "p 後", "table 3x3", "p "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bookmark);
        // The bookmark is part of the name, so each case works on a letter of its own.
        const std::string doc = Dir.File("letter" + c.Bookmark + ".docx");
        PeerLines("make", doc);
        RoomTable()->AppendToDoc(doc, c.Bookmark);
        const std::vector<std::string> lines = PeerLines("read", doc);
        EXPECT_EQ(Body(lines), c.Body);
        // The peer counts table, row and column from 0: this is table 0, row 1, column 2. In the
        // third line "none" means that no alignment was written, and the two paragraphs are joined
        // by a literal \n.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "cell 0 1 2 right 20.5"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "cell 0 0 1 center 部屋"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "cell 0 2 2 none 二行\\n目"), lines.end());
    }
}

TEST_F(DocExport, FailuresRaiseAfterTheServerQuitAndLeaveTheFileAlone)
{
    const std::string text = Dir.File("notes.doc");
    // The stream is a temporary, so the text is flushed and the file closed by the end of this
    // statement.
    std::ofstream(text) << "plain text, no document";
    const std::string zip = Dir.File("other.docx");
    {
        // A ZIP package without a document part.
        PeerLines("make", zip);
        peer::TempDir unpacked;
        int code = 0;
        // Copies every entry except word/document.xml into a second archive and moves that over
        // the first. The result is still a readable ZIP, so the failure comes from the absent part
        // and not from a broken archive.
        peer::Run("cd " + peer::Quote(unpacked.Path()) + " && /usr/bin/python3 -c " +
                      peer::Quote("import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                  "o=zipfile.ZipFile(sys.argv[2],'w'); "
                                  "[o.writestr(i, z.read(i)) for i in z.namelist() if i!='word/document.xml']; o.close()") +
                      " " + peer::Quote(zip) + " " + peer::Quote(zip + ".x") + " && mv " + peer::Quote(zip + ".x") +
                      " " + peer::Quote(zip),
                  code);
        ASSERT_EQ(code, 0);
    }
    struct Case {
        std::string File, Message;
    };
    // The cases fail at different points: the content is no package, the package lacks its main
    // part, and there is no file to open.
    const Case cases[] = {
        {text, "is not a document this word processor reads (it is no WordprocessingML package)"},
        {zip, "holds no word/document.xml"},
        {Dir.File("missing.docx"), "Cannot open the document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        // Taken before the export, so that a partial write or a truncated file shows up in the
        // comparison below.
        const std::string before = ReadAll(c.File);
        try {
            RoomTable()->AppendToDoc(c.File, "");
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
        }
        // The append started the server itself, so it must have quit by the time the exception
        // gets here.
        EXPECT_FALSE(ServerRunning());
        EXPECT_EQ(ReadAll(c.File), before);
    }
    // A failed append must not create the file it could not find.
    EXPECT_FALSE(fs::exists(Dir.File("missing.docx")));
}

TEST_F(DocExport, WithoutTheServerTheExportSaysSoAndTheCursorComesBack)
{
    // A cursor other than the default tells restoring the earlier one apart from simply resetting
    // it.
    Screen->SetCursor(crHandPoint);
    SetOleServersAbsent(true);
    try {
        RoomTable()->SaveToDOC(Dir.File("none.docx"), true);
        ADD_FAILURE() << "no error";
    } catch (const EZozUruvIrado& e) {
        EXPECT_EQ(e.Message(), "Word OLE server not found");
    }
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    // Screen outlives this test, so its cursor is put back for the tests that follow.
    Screen->SetCursor(crDefault);
    EXPECT_FALSE(fs::exists(Dir.File("none.docx")));
}

TEST_F(DocExport, LibreOfficeReadsTheCellsInOrder)
{
    std::vector<std::string> docs;
    for (const char* name : {"peer.docx", "peer.doc"}) {
        docs.push_back(Dir.File(name));
        RoomTable()->SaveToDOC(docs.back(), true);
    }
    // The third document has text around the table, which shows that a table inserted at a
    // bookmark is read in its place.
    const std::string bookmarked = Dir.File("bookmarked.docx");
    PeerLines("make", bookmarked);
    RoomTable()->AppendToDoc(bookmarked, "here");
    docs.push_back(bookmarked);
    for (const std::string& doc : docs) {
        SCOPED_TRACE(doc);
        peer::TempDir out;
        int code = 0;
        const std::string log = peer::Convert(doc, "txt:Text (encoded):UTF8", out.Path(), code);
        ASSERT_EQ(code, 0) << log;
        // The converter names its output after the document's stem, so peer.docx becomes peer.txt.
        // Each document gets its own output directory, which keeps the two peer files apart.
        std::string text = ReadAll(out.File(fs::path(doc).stem().string() + ".txt"));
        std::erase(text, '\r');
        // Cells in order, one paragraph a line; the text around the table stays around it.
        const std::string cells = "\n部屋\n面積\n1\n居間\n20.5\n2\n和室\n二行\n目\n";
        EXPECT_NE(text.find(cells), std::string::npos) << text;
        if (doc == bookmarked) {
            EXPECT_LT(text.find("前"), text.find("部屋"));
            EXPECT_GT(text.find("中"), text.find("目"));
        }
    }
}

TEST(GridScale, FixedAndActiveCellFontsScaleWithTheForm)
{
    struct Case {
        // Fixed is the size expected from 10 and Active the one from 12, both scaled by M / D.
        int M, D, Fixed, Active;
    };
    // Equal factors change nothing; MulDiv rounds half away from zero.
    const Case cases[] = {{3, 2, 15, 18}, {2, 2, 10, 12}, {1, 3, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.M) + "/" + std::to_string(c.D));
        // A new table for each case keeps the scaling from adding up.
        auto t = NewTable(3, 3);
        t->FixedFont()->SetSize(10);
        t->ActiveCellFont()->SetSize(12);
        t->ChangeScale(c.M, c.D);
        EXPECT_EQ(t->FixedFont()->Size(), c.Fixed);
        EXPECT_EQ(t->ActiveCellFont()->Size(), c.Active);
    }
}

}  // namespace rez_grid_doc_export_test
