// Table export beyond cell values: pictures as JPEG and comment boxes on
// their cells, the print titles, row outlines from node rows, the border
// pens event, rich text, and opening the saved file on the desktop.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "../support/PeerTools.h"
#include "../vcl/TempFolder.h"
#include "ComCtrls.h"
#include "Jpeg.h"
#include "RezGrid.h"
#include "RezGridExcel.h"
#include "ShellAPI.h"
#include "Uwbutils.h"
#include "XLSAdapter.h"
#include "TestBooks.h"

namespace rez_grid_excel_export_objects_test {

namespace {

std::string DataFile(const std::string& Name) { return std::string(WENDOLAX_TEST_DATA) + "/" + Name; }
// The scripts sit in a sibling of the data directory, so the path climbs out of WENDOLAX_TEST_DATA
// first.
std::string PeerScript(const std::string& Name) { return DataFile("../xlsadapter/" + Name); }

// Row goes to GetPicture as its first argument. It can serve both as the picture's number and as
// its sheet row because the caller places its three pictures in rows 1, 2 and 3, in that order.
// Type and Anchor are filled in for the caller.
std::string PictureBytes(TXLSFile& Book, Integer Row, TXlsImgTypes& Type, TClientAnchor& Anchor)
{
    TMemoryStream s;
    Book.GetPicture(Row, 0, &s, Type, Anchor);
    // The length is passed explicitly, since image data may contain zero bytes that would end a C
    // string early.
    return std::string(static_cast<const char*>(s.Memory()), s.Size());
}

std::set<std::string> Lines(const std::string& Text)
{
    // A set drops order and duplicates, so a comparison does not depend on the sequence in which a
    // script prints its findings.
    std::set<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

// Sheets "Front" and "Rooms"; Rooms has old text in rows 1..4 of column 5
// and in columns 1..4 of row 10, so that inserted rows and columns show.
std::string MakeBook(const peer::TempDir& Dir)
{
    const std::string name = Dir.File("book.xls");
    TXLSFile book(nullptr);
    book.Connect();
    book.NewFile(2);
    book.SetActiveSheet(1);
    book.SetActiveSheetName("Front");
    book.SetActiveSheet(2);
    book.SetActiveSheetName("Rooms");
    for (int i = 1; i <= 4; i++) {
        // The workbook takes row before column, while the table's SetCellEx, AddComment and
        // MergeCells take column before row. These writes land on "Rooms" because it was the last
        // sheet made active.
        book.SetCellValue(i, 5, "r" + std::to_string(i));
        book.SetCellValue(10, i, "c" + std::to_string(i));
    }
    book.SetCellValue(2, 2, std::string("old"));
    book.Save(true, name, nullptr, nullptr, nullptr);
    return name;
}

}  // namespace

// Three 32 x 32 pictures from different sources and with different alignments, plus two comments,
// go through one export. The result is read back first through TXLSFile and then through the
// outside script, so that an error shared by our writer and reader would still show.
TEST(RezGridExcelExportObjects, PicturesGoAsJpegAndCommentsOntoTheirCells)
{
    peer::TempDir dir;
    const std::string name = dir.File("pictures.xls");
    TRezUzevirOraz table(nullptr);
    table.SetColCount(5);
    table.SetRowCount(5);
    // Cells of 80 x 40 pixels leave 48 pixels free beside a 32-pixel picture and 8 below it, which
    // gives each alignment its own offset.
    for (int c = 1; c < 5; c++) table.SetColWidths(c, 80);
    for (int r = 1; r < 5; r++) table.SetRowHeights(r, 40);
    table.CreatePicture(1, 1, false, noStretch, 0, haLeft, vaTop)->LoadFromFile(DataFile("graphics/halves.jpg"));
    table.CreateBitmap(2, 2, false, haRight, vaCenter)->LoadFromFile(DataFile("graphics/halves-24.bmp"));
    table.CreatePicture(3, 3, false, noStretch, 0, haCenter, vaBottom)->LoadFromFile(DataFile("graphics/halves.png"));
    table.AddComment(1, 4, "first\r\nsecond");
    // The merge spans columns 2 and 3 of row 4. The comment set on its base cell is expected back
    // at row 4, column 2.
    table.MergeCells(2, 4, 2, 1);
    table.AddComment(2, 4, "wide");
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(&table);
    std::vector<std::string> asked;
    // Height and Width arrive holding the default box size and are passed by reference, so what
    // the handler leaves in them sizes the box. The sizes are recorded before the doubling, which
    // is why both entries read 75x130. The text already has its CR LF turned into LF here.
    io.OnGetCommentBoxSize = [&](TObject* Sender, const std::string& Comment, int& Height, int& Width) {
        asked.push_back(Comment + " " + std::to_string(Height) + "x" + std::to_string(Width) +
                        (Sender == &table ? " table" : " other"));
        if (Comment == "wide") {
            Height *= 2;
            Width *= 2;
        }
    };
    io.XLSExport(name, "", -1, 1, InsertInSheet_Clear);
    EXPECT_EQ(asked, (std::vector<std::string>{"first\nsecond 75x130 table", "wide 75x130 table"}));

    auto book = OpenBook(name);
    ASSERT_EQ(book->GetPicturesCount(0), 3);
    // A JPEG keeps its bytes; the bitmap and the PNG are encoded as JPEG.
    const struct {
        Integer Row, Col;
        double PixelsRight, PixelsDown;  // offset of the picture in its cell
    } pictures[] = {
        {1, 1, 1, 1},
        {2, 2, 80 - 32, (40 - 32) / 2},  // right, centred
        {3, 3, (80 - 32) / 2, 40 - 32},  // centred, bottom
    };
    for (const auto& p : pictures) {
        TXlsImgTypes type = xli_Unknown;
        TClientAnchor a;
        const std::string bytes = PictureBytes(*book, p.Row, type, a);
        EXPECT_EQ(type, xli_Jpeg) << p.Row;
        EXPECT_EQ(a.Flag, 2) << p.Row;  // moves with its cells, keeps its size
        EXPECT_EQ(a.Row1, p.Row) << p.Row;
        EXPECT_EQ(a.Col1, p.Col) << p.Row;
        // Dx1 counts in 1/1024 of the column width and Dy1 in 1/255 of the row height. The second
        // picture lies 48 pixels in and 4 down, giving 48 * 1024 / 80 = 614.4 and 4 * 255 / 40 =
        // 25.5; the tolerance of 2 absorbs the rounding to whole units.
        EXPECT_NEAR(a.Dx1, p.PixelsRight * 1024 / 80, 2) << p.Row;
        EXPECT_NEAR(a.Dy1, p.PixelsDown * 255 / 40, 2) << p.Row;
        const TJpegPixels pixels = JpegDecode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_EQ(pixels.Width, 32) << p.Row;
        EXPECT_EQ(pixels.Height, 32) << p.Row;
        if (p.Row == 1) {
            EXPECT_EQ(bytes, TempFolder::Read(DataFile("graphics/halves.jpg")));
        }
    }
    // The bitmap's two halves survive the encoding.
    TBitmap bmp;
    bmp.LoadFromFile(DataFile("graphics/halves-24.bmp"));
    TXlsImgTypes type;
    TClientAnchor a;
    const std::string bytes = PictureBytes(*book, 2, type, a);
    const TJpegPixels pixels = JpegDecode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    for (const TPoint at : {TPoint(8, 4), TPoint(8, 27)}) {  // well inside the red top and blue bottom
        // Pixels are stored row by row, so (8, 4) is index 4 * 32 + 8 = 136. Red is in bits 16 to
        // 23 here but in the low byte of a TColor, hence the crossed shifts below. The tolerance
        // of 24 allows for lossy encoding.
        const std::uint32_t got = pixels.Pixels[at.Y * 32 + at.X];
        const TColor want = ColorToRGB(bmp.Pixel(at.X, at.Y));  // 0x00BBGGRR
        EXPECT_NEAR(int((got >> 16) & 0xFF), int(want & 0xFF), 24);
        EXPECT_NEAR(int(got & 0xFF), int((want >> 16) & 0xFF), 24);
    }
    EXPECT_EQ(book->GetCellComment(4, 1), "first\nsecond");
    EXPECT_EQ(book->GetCellComment(4, 2), "wide");

    // LibreOffice and xlrd find them on the same cells.
    int code = 0;
    const std::string out = peer::Python(PeerScript("drawing_cells_peer.py"), peer::Quote(name) + " --sizes", code);
    ASSERT_EQ(code, 0) << out;
    std::set<std::string> found;
    std::map<std::string, double> widths;
    for (std::string line : Lines(out)) {
        // The last field of a frame line is cut off, so only the position and the image type are
        // compared.
        if (line.rfind("frame ", 0) == 0) line = line.substr(0, line.rfind(' '));
        // Size lines go into the map under "row,column" and stay out of the set; the sheet number
        // is read only to get past it.
        if (line.rfind("note-size ", 0) == 0) {
            std::istringstream in(line.substr(10));
            int s, r, c;
            double w;
            in >> s >> r >> c >> w;
            widths[std::to_string(r) + "," + std::to_string(c)] = w;
            continue;
        }
        found.insert(line);
    }
    // The script counts from 0, so "note 0 3 1" is the comment read above at row 4, column 2. A
    // line break inside a note is printed as a backslash and an n, which keeps each note on one
    // line.
    EXPECT_EQ(found, (std::set<std::string>{"frame 0 0 0 jpeg", "frame 0 1 1 jpeg", "frame 0 2 2 jpeg",
                                            "note 0 3 0 first\\nsecond", "note 0 3 1 wide",
                                            "xlrd-note 0 3 0 first\\nsecond", "xlrd-note 0 3 1 wide"}))
        << out;
    ASSERT_EQ(widths.size(), 2u) << out;
    // The handler doubled 130 to 260; a factor of 1.5 leaves room for rounding while still failing
    // if the event's answer is ignored.
    EXPECT_GT(widths["3,1"], widths["3,0"] * 1.5) << out;  // the box the event widened
}

TEST(RezGridExcelExportObjects, PrintTitlesNameTheRepeatedFixedRowsAndColumns)
{
    const struct {
        bool Rows, Cols, PrintOptions;
        const char* Xlrd;  // names as xlrd reads them, empty for none
    } cases[] = {
        {true, true, true, "Print_Titles|1|Rooms 0:2 0:256;Rooms 0:65536 0:1\n"},
        {true, false, true, "Print_Titles|1|Rooms 0:2 0:256\n"},
        {false, true, true, "Print_Titles|1|Rooms 0:65536 0:1\n"},
        {false, false, true, ""},
        {true, true, false, ""},
    };
    for (const auto& k : cases) {
        peer::TempDir dir;
        // A new workbook for each case keeps the titles of one case from showing up in the next.
        const std::string name = MakeBook(dir);
        TRezUzevirOraz table(nullptr);
        table.SetColCount(4);
        table.SetRowCount(6);
        table.SetFixedRows(2);
        table.SetFixedCols(1);
        table.PrintSettings()->SetRepeatFixedRows(k.Rows);
        table.PrintSettings()->SetRepeatFixedCols(k.Cols);
        TRezGridExcelIO io(nullptr);
        io.Options()->ExportPrintOptions = k.PrintOptions;
        io.SetRezUzevirOraz(&table);
        io.XLSExport(name, "Rooms", -1, 1, InsertInSheet_Clear);
        io.XLSExport(name, "Rooms", -1, 1, InsertInSheet_Clear);  // again: still one name

        auto book = OpenBook(name, 2);
        const bool any = *k.Xlrd != 0;
        ASSERT_EQ(book->GetExcelNameCount(), any ? 1 : 0) << k.Rows << k.Cols << k.PrintOptions;
        if (any) {
            // In the xls format a built-in name is stored as a one-character code, and 7 stands
            // for Print_Titles, the name xlrd reports below.
            EXPECT_EQ(book->GetRangeName(1), std::string(1, '\x07'));
            EXPECT_EQ(book->GetRangeSheet(1), 2);
        }
        int code = 0;
        const std::string out = peer::Python(PeerScript("gridexport_objects_peer.py"), "names " + peer::Quote(name), code);
        ASSERT_EQ(code, 0) << out;
        EXPECT_EQ(out, k.Xlrd) << k.Rows << k.Cols << k.PrintOptions;
    }
}

namespace {

// Node rows as the grouping layer would answer them: (level, span) by display row.
class TNodeTable : public TRezUzevirOraz {
public:
    TNodeTable() : TRezUzevirOraz(nullptr) {}
    // Rows without an entry answer -1, for the level and the span alike; find is used so that
    // asking does not add entries to the map.
    int GetNodeLevel(int ARow) override
    {
        const auto it = Nodes.find(ARow);
        return it == Nodes.end() ? -1 : it->second.first;
    }
    int GetNodeSpan(int ARow) override
    {
        const auto it = Nodes.find(ARow);
        return it == Nodes.end() ? -1 : it->second.second;
    }
    std::map<int, std::pair<int, int>> Nodes;
};

}  // namespace

// A span counts the node row itself, in real rows, and the level goes to the rows below the node,
// not to the node. Node 1 with span 5 therefore gives rows 2 to 5 level 1, and node 2 with span 3
// raises rows 3 and 4 to level 2.
TEST(RezGridExcelExportObjects, NodeRowsBecomeRowOutlines)
{
    peer::TempDir dir;
    const std::string name = dir.File("outline.xls");
    TNodeTable table;
    table.SetColCount(3);
    table.SetRowCount(14);
    // Each text carries its real row number, which later shows which row of the table reached a
    // given sheet row.
    for (int r = 1; r < 14; r++) table.SetCellEx(1, r, "row " + std::to_string(r));
    table.HideRows(8, 9);  // real rows 8 and 9: display row 8 is real row 10 from here
    table.Nodes = {
        {1, {1, 5}},   // rows 2..5 under it
        {2, {2, 3}},   // rows 3..4 one deeper
        {7, {1, 3}},   // contracted: both children are hidden rows, not in the sheet
        {8, {1, 2}},   // one child, display row 9
        {10, {8, 2}},  // a level beyond 7 is no sheet outline
        {11, {1, 4}},  // the last row: its span runs past the table
    };
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(&table);
    io.XLSExport(name, "Rooms", -1, 1, InsertInSheet_Clear);

    auto book = OpenBook(name);
    EXPECT_EQ(book->GetCellValue(8, 1).AsString(), "row 10");
    std::ostringstream levels;
    for (int r = 1; r <= 12; r++) levels << book->GetRowOutlineLevel(r);
    // One digit per sheet row, starting at row 1. Row 8 stays 0 although node 7 has a span of 3,
    // because that span is used up by the hidden real rows 8 and 9.
    EXPECT_EQ(levels.str(), "012210001000");
    int code = 0;
    const std::string out =
        peer::Python(PeerScript("gridexport_objects_peer.py"), "outline " + peer::Quote(name) + " Rooms", code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out, "1|1\n2|2\n3|2\n4|1\n8|1\n");

    // Without cell properties nothing of the nodes is exported.
    io.Options()->ExportCellProperties = false;
    // The same file is written again, so the zeros also show that the outlines of the first export
    // do not linger on the sheet.
    io.XLSExport(name, "Rooms", -1, 1, InsertInSheet_Clear);
    auto plain = OpenBook(name);
    for (int r = 1; r <= 13; r++) EXPECT_EQ(plain->GetRowOutlineLevel(r), 0) << r;
}

TEST(RezGridExcelExportObjects, BorderPensRichTextAndOpeningTheFile)
{
    peer::TempDir dir;
    const std::string name = dir.File("pens.xls");
    TRezUzevirOraz table(nullptr);
    table.SetColCount(3);
    table.SetRowCount(3);
    table.SetCellEx(1, 1, "{\\rtf1\\ansi first\\par second}");
    table.SetCellEx(2, 1, "see {\\rtf1 here}");  // rich text only from the start
    // Only cell (1, 1) gets borders, on three sides and in black. That gives the pens event below
    // a known starting colour.
    table.OnGetCellBorder = [](TObject*, int ARow, int ACol, TPen* Pen, TCellBorders& B) {
        if (ARow == 1 && ACol == 1) {
            Pen->SetColor(clBlack);
            B << cbTop << cbLeft << cbBottom;
        }
    };
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(&table);
    std::vector<std::string> calls;
    // The four pens are separate, so a colour set on one stays on its side. Bottom is left alone
    // and must still come out black.
    io.OnGetCellBorderProp = [&](TObject* Sender, int ARow, int ACol, TPen* Left, TPen* Top, TPen*, TPen* Bottom) {
        calls.push_back(std::to_string(ARow) + "," + std::to_string(ACol) + (Sender == &table ? "" : " other"));
        if (ARow == 1 && ACol == 1) {
            EXPECT_EQ(Left->Color(), clBlack);  // each starts as the cell's pen
            Top->SetColor(clRed);
            Left->SetColor(clBlue);
        }
        (void)Bottom;
    };
    TRecordingLauncher launcher;
    // The recorder takes the desktop's place, so the test starts no program. The previous launcher
    // is kept and put back before the recorder goes out of scope, or later code would be left with
    // a dangling pointer.
    TDesktopLauncher* old = SetDesktopLauncher(&launcher);
    io.XLSExport(name, "", -1, 1, InsertInSheet_Clear);
    EXPECT_TRUE(launcher.Opened.empty());  // not asked for
    io.Options()->ExportShowInExcel = true;
    io.XLSExport(name, "", -1, 1, InsertInSheet_Clear);
    SetDesktopLauncher(old);
    EXPECT_EQ(launcher.Opened, std::vector<std::string>{name});

    // A 3 x 3 table writes 2 x 2 cells, as row 0 and column 0 are not exported: 4 calls for each
    // of the two exports. Cells without borders are asked about too.
    EXPECT_EQ(calls.size(), 8u);  // every written cell, twice
    EXPECT_EQ(calls[1], "1,2");   // row first, then column
    auto book = OpenBook(name);
    // The markup is gone and the paragraph break has become a line feed, with wrapping switched on
    // so that both lines show.
    EXPECT_EQ(book->GetCellValue(1, 1).AsString(), "first\nsecond");
    EXPECT_TRUE(book->GetFormatList(book->GetCellFormat(1, 1)).WrapText);
    EXPECT_EQ(book->GetCellValue(1, 2).AsString(), "see {\\rtf1 here}");
    const TWbFormat f = book->GetFormatList(book->GetCellFormat(1, 1));
    EXPECT_EQ(f.Borders.Top.ColorIndex, MatchNearestColor(*book, clRed));
    EXPECT_EQ(f.Borders.Left.ColorIndex, MatchNearestColor(*book, clBlue));
    EXPECT_EQ(f.Borders.Bottom.ColorIndex, MatchNearestColor(*book, clBlack));
    // Borders hold palette indexes, found by nearest match. Had red and blue fallen on the same
    // entry, the checks above could not tell the sides apart.
    EXPECT_NE(f.Borders.Top.ColorIndex, f.Borders.Left.ColorIndex);
}

}  // namespace rez_grid_excel_export_objects_test
