// Table export into workbook files: an existing workbook keeps its other
// sheets, the target sheet gets the table's typed values, merges, sizes and
// formats, and an existing file is only ever replaced whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/PeerTools.h"
#include "Forms.h"
#include "RezGrid.h"
#include "RezGridExcel.h"
#include "XLSAdapter.h"
#include "TestBooks.h"

namespace rez_grid_excel_export_test {

namespace fs = std::filesystem;

namespace {

class TTempDir {
public:
    TTempDir()
    {
        char tmpl[] = "/tmp/rzgexXXXXXX";
        FPath = mkdtemp(tmpl);
    }
    ~TTempDir() { fs::remove_all(FPath); }
    std::string operator/(const std::string& Name) const { return (fs::path(FPath) / Name).string(); }

private:
    std::string FPath;
};

std::vector<char> ReadAll(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Three sheets: "Front", a hidden "Secret", and "Rooms" with old content.
std::string MakeMaster(const TTempDir& Dir)
{
    const std::string name = Dir / "master.xls";
    TXLSFile book(nullptr);
    book.Connect();
    book.NewFile(3);
    book.SetActiveSheet(1);
    book.SetActiveSheetName("Front");
    book.SetCellValue(1, 1, std::string("front text"));
    book.SetCellValue(2, 1, 12.0);
    book.SetActiveSheet(2);
    book.SetActiveSheetName("Secret");
    book.SetActiveSheetVisible(sv_Hidden);
    book.SetCellValue(1, 1, std::string("secret"));
    book.SetActiveSheet(3);
    book.SetActiveSheetName("Rooms");
    book.SetCellValue(9, 9, std::string("old"));
    book.MergeCells(9, 9, 10, 10);
    book.Save(true, name, nullptr, nullptr, nullptr);
    return name;
}

// The table side of the export as a display layer would answer it: a light
// grey background for row 2, rotated text and a font given by its cell height.
class TPaintedTable : public TRezUzevirOraz {
public:
    TPaintedTable() : TRezUzevirOraz(nullptr) {}
    void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select, bool Remap,
                             TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor, TColor& AMirrorColorTo,
                             TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                             TCellGradientDirection& GD) override
    {
        TRezUzevirOraz::GetVisualProperties(ACol, ARow, AState, Print, Select, Remap, ABrush, AColorTo, AMirrorColor,
                                            AMirrorColorTo, AFont, HA, VA, WW, GD);
        ABrush->SetColor(ARow == 2 ? TColor(0xD3D3D3) : clWhite);
        if (FontHeight) AFont->SetHeight(FontHeight);
    }
    int FontHeight = 0;
};

std::unique_ptr<TPaintedTable> RoomTable()
{
    auto t = std::make_unique<TPaintedTable>();
    t->SetColCount(5);
    t->SetRowCount(5);
    t->SetCellEx(1, 1, "007");
    t->SetCellEx(2, 1, "1.50");
    t->SetCellEx(3, 1, "two\r\nwords");
    t->SetCellEx(4, 1, "=1+2");
    t->SetCellEx(1, 2, "block");
    t->MergeCells(1, 2, 3, 2);  // 3 columns x 2 rows
    t->SetCellEx(4, 3, "turned");
    t->SetRotated(4, 3, -90);
    t->SetCellEx(4, 4, "slanted");
    t->SetRotated(4, 4, 45);
    t->SetColWidths(1, 70);
    return t;
}

class TAnswers {
public:
    explicit TAnswers(int Answer) : FOld(SetMessageBoxService(&FBoxes)) { FBoxes.Script(Answer); }
    ~TAnswers() { SetMessageBoxService(FOld); }
    TScriptedMessageBoxes FBoxes;

private:
    TMessageBoxService* FOld;
};

}  // namespace

TEST(RezGridExcelExport, RoomSheetIsReplacedAndEveryOtherSheetKept)
{
    TTempDir dir;
    const std::string name = MakeMaster(dir);
    auto table = RoomTable();
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(table.get());
    io.XLSExport(name, "Rooms", -1, 1, InsertInSheet_Clear);

    auto book = OpenBook(name, 1);
    ASSERT_EQ(book->SheetCount(), 3);
    EXPECT_EQ(book->GetActiveSheetName(), "Front");
    EXPECT_EQ(book->GetCellValue(1, 1).AsString(), "front text");
    EXPECT_EQ(book->GetCellValue(2, 1).AsDouble(), 12.0);
    book->SetActiveSheet(2);
    EXPECT_EQ(book->GetActiveSheetName(), "Secret");
    EXPECT_EQ(book->GetActiveSheetVisible(), sv_Hidden);
    EXPECT_EQ(book->GetCellValue(1, 1).AsString(), "secret");

    book->SetActiveSheet(3);
    EXPECT_EQ(book->GetActiveSheetName(), "Rooms");  // the found sheet keeps its name
    EXPECT_TRUE(VarIsEmpty(book->GetCellValue(9, 9)));  // cleared
    // Typed entry: "007" and "1.50" are numbers.
    EXPECT_EQ(book->GetCellValue(1, 1).VType(), varDouble);
    EXPECT_EQ(book->GetCellValue(1, 1).AsDouble(), 7.0);
    EXPECT_EQ(book->GetCellValue(1, 2).AsDouble(), 1.5);
    EXPECT_EQ(book->GetCellValue(1, 3).AsString(), "two\nwords");
    EXPECT_TRUE(book->GetFormatList(book->GetCellFormat(1, 3)).WrapText);
    EXPECT_EQ(book->GetCellFormula(1, 4), "=1+2");
    const TXlsCellRange m = book->GetCellMergedBounds(3, 3);
    EXPECT_EQ(m.Left, 1);
    EXPECT_EQ(m.Top, 2);
    EXPECT_EQ(m.Right, 3);
    EXPECT_EQ(m.Bottom, 3);
    EXPECT_EQ(book->GetCellValue(2, 1).AsString(), "block");
    const Integer baseXf = book->GetCellFormat(2, 1);
    for (int r = 2; r <= 3; r++)
        for (int c = 1; c <= 3; c++) EXPECT_EQ(book->GetCellFormat(r, c), baseXf) << r << "," << c;
    EXPECT_EQ(book->GetFormatList(book->GetCellFormat(3, 4)).Rotation, 180);
    EXPECT_EQ(book->GetFormatList(book->GetCellFormat(4, 4)).Rotation, 45);
    // White background: no fill; light grey: solid.
    EXPECT_EQ(book->GetFormatList(book->GetCellFormat(1, 1)).FillPattern.Pattern, 1);
    const TWbFormat grey = book->GetFormatList(book->GetCellFormat(2, 4));
    EXPECT_EQ(grey.FillPattern.Pattern, 2);
    EXPECT_GE(grey.FillPattern.FgColorIndex, 1);
    EXPECT_LE(grey.FillPattern.FgColorIndex, 55);
    EXPECT_EQ(book->GetColumnWidth(1), Round(70 * 256.0L / 7.0L));

    // A second import shows the typed values through the cells' formats.
    auto back = std::make_unique<TRezUzevirOraz>(nullptr);
    io.SetRezUzevirOraz(back.get());
    io.XLSImport(name, "Rooms");
    EXPECT_EQ(back->Cells(1, 1), "7");
    EXPECT_EQ(back->Cells(2, 1), "1.5");
    EXPECT_EQ(back->Cells(3, 1), "two\r\nwords");
    EXPECT_EQ(back->Cells(1, 2), "block");
}

TEST(RezGridExcelExport, PeersSeeOtherSheetsAndStreamsUnchanged)
{
    TTempDir dir;
    const std::string name = MakeMaster(dir);
    fs::copy_file(name, dir / "before.xls");
    auto table = RoomTable();
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(table.get());
    io.XLSExport(name, "Rooms", -1, 1, InsertInSheet_Clear);
    const std::string cmd = std::string("/usr/bin/python3 ") + WENDOLAX_TEST_DATA +
                            "/../xlsadapter/gridexport_peer.py " + dir / "before.xls" + " " + name + " Rooms 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    ASSERT_EQ(pclose(p), 0) << out;
    EXPECT_NE(out.find("7.0\t1.5\t'two\\nwords'"), std::string::npos) << out;
    EXPECT_NE(out.find("merged [(1, 3, 0, 3)]"), std::string::npos) << out;
}

TEST(RezGridExcelExport, AMissingSheetIsAppendedUnderItsName)
{
    TTempDir dir;
    const std::string name = MakeMaster(dir);
    auto table = RoomTable();
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(table.get());
    io.XLSExport(name, "新しい部屋", -1, 1, InsertInSheet_Clear);
    auto book = OpenBook(name, 4);
    ASSERT_EQ(book->SheetCount(), 4);
    EXPECT_EQ(book->GetActiveSheetName(), "新しい部屋");
    EXPECT_EQ(book->GetCellValue(1, 1).AsDouble(), 7.0);
    book->SetActiveSheet(3);
    EXPECT_EQ(book->GetCellValue(9, 9).AsString(), "old");
}

TEST(RezGridExcelExport, AnExistingFileIsOnlyEverReplacedWhole)
{
    TTempDir dir;
    const std::string name = MakeMaster(dir);
    const std::vector<char> before = ReadAll(name);
    auto table = RoomTable();
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(table.get());

    // A failing save (no such sheet to select) leaves the old file.
    EXPECT_ANY_THROW(io.XLSExport(name, "Rooms", -1, 9, InsertInSheet_Clear));
    EXPECT_EQ(ReadAll(name), before);

    io.Options()->ExportOverwrite = omWarn;
    {
        TAnswers no(IDNO);
        io.XLSExport(name, "Rooms", -1, 1, InsertInSheet_Clear);
        ASSERT_EQ(no.FBoxes.Shown.size(), 1u);
        EXPECT_EQ(no.FBoxes.Shown[0].Request.Text, "File " + name + " already exists\rOk to overwrite ?");
    }
    EXPECT_EQ(ReadAll(name), before);

    {
        TAnswers yes(IDYES);
        io.XLSExport(name, "Rooms", -1, 1, InsertInSheet_Clear);
    }
    auto book = OpenBook(name, 1);
    EXPECT_EQ(book->SheetCount(), 1);  // a new workbook in place of the old
    EXPECT_EQ(book->GetActiveSheetName(), "Rooms");
    EXPECT_EQ(book->GetCellValue(1, 1).AsDouble(), 7.0);
}

TEST(RezGridExcelExport, FontSizeAndHardBorders)
{
    TTempDir dir;
    const std::string name = dir / "new.xls";
    auto table = RoomTable();
    table->FontHeight = 16;  // a cell height: 12 points all the same
    TGridOptions lines = table->Options();
    lines >> goHorzLine;
    lines << goVertLine;
    table->SetOptions(lines);
    TRezGridExcelIO io(nullptr);
    io.Options()->ExportHardBorders = true;
    io.SetRezUzevirOraz(table.get());
    io.XLSExport(name, "", -1, 1, InsertInSheet_Clear);
    auto book = OpenBook(name, 1);
    const TWbFormat f = book->GetFormatList(book->GetCellFormat(1, 1));
    EXPECT_EQ(f.Font.Size20, 240);
    // Vertical grid lines are left and right borders.
    EXPECT_EQ(f.Borders.Left.Style, fbs_Thin);
    EXPECT_EQ(f.Borders.Right.Style, fbs_Thin);
    EXPECT_EQ(f.Borders.Top.Style, fbs_None);
    EXPECT_EQ(f.Borders.Bottom.Style, fbs_None);

    // LibreOffice opens the file and shows the table.
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string cmd = std::string("/usr/bin/python3 ") + WENDOLAX_TEST_DATA +
                            "/../xlsadapter/xlsfile_peer.py csv " + name + " 2>&1";
    std::string csv;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (fgets(buf, sizeof buf, p)) csv += buf;
    ASSERT_EQ(pclose(p), 0) << csv;
    EXPECT_NE(csv.find("7,1.5,\"two\nwords\",3"), std::string::npos) << csv;
    EXPECT_NE(csv.find("block,,,"), std::string::npos) << csv;
}

TEST(RezGridExcelExport, HiddenColumnsAreLeftOutAndTheMergeCoversOnlyTheShownOnes)
{
    TTempDir dir;
    const std::string name = dir / "hidden.xls";
    auto table = std::make_unique<TRezUzevirOraz>(nullptr);
    table->SetColCount(6);
    table->SetRowCount(3);
    for (int c = 1; c < 6; c++) table->SetCellEx(c, 1, "c" + std::to_string(c));
    table->MergeCells(1, 2, 3, 1);
    table->SetCellEx(1, 2, "wide");
    table->HideColumns(2, 2);
    const int cols = table->ColCount();
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(table.get());
    io.XLSExport(name, "", -1, 1, InsertInSheet_Clear);
    EXPECT_EQ(table->ColCount(), cols);  // the table itself is unchanged
    EXPECT_TRUE(table->IsHiddenColumn(2));

    auto book = OpenBook(name, 1);
    EXPECT_EQ(book->GetCellValue(1, 1).AsString(), "c1");
    EXPECT_EQ(book->GetCellValue(1, 2).AsString(), "c3");
    EXPECT_EQ(book->GetCellValue(1, 4).AsString(), "c5");
    EXPECT_EQ(book->GetCellValue(2, 1).AsString(), "wide");
    const TXlsCellRange m = book->GetCellMergedBounds(2, 1);
    EXPECT_EQ(m.Left, 1);
    EXPECT_EQ(m.Right, 2);  // three real columns, one of them hidden
    EXPECT_EQ(m.Bottom, 2);
    EXPECT_EQ(book->GetCellMergedBounds(2, 3).Left, 3);  // the next cell is not swallowed
}

TEST(RezGridExcelExport, HiddenColumnsExportedAreHiddenSheetColumnsAtTheirRealPlace)
{
    TTempDir dir;
    const std::string name = dir / "shown.xls";
    auto table = std::make_unique<TRezUzevirOraz>(nullptr);
    table->SetColCount(6);
    table->SetRowCount(3);
    for (int c = 1; c < 6; c++) table->SetCellEx(c, 1, "c" + std::to_string(c));
    table->SetColWidths(2, 35);
    table->MergeCells(1, 2, 3, 1);
    table->SetCellEx(1, 2, "wide");
    table->HideColumns(2, 2);
    const int cols = table->ColCount();
    TRezGridExcelIO io(nullptr);
    io.Options()->ExportHiddenColumns = true;
    io.SetRezUzevirOraz(table.get());
    io.XLSExport(name, "", -1, 1, InsertInSheet_Clear);
    EXPECT_EQ(table->ColCount(), cols);
    EXPECT_TRUE(table->IsHiddenColumn(2));

    auto book = OpenBook(name, 1);
    for (int c = 1; c < 6; c++) EXPECT_EQ(book->GetCellValue(1, c).AsString(), "c" + std::to_string(c)) << c;
    EXPECT_TRUE(book->GetColumnHidden(2));
    EXPECT_FALSE(book->GetColumnHidden(1));
    EXPECT_FALSE(book->GetColumnHidden(3));
    EXPECT_EQ(book->GetColumnWidth(2), 1280);  // the width it had when hidden: 35 px
    const TXlsCellRange m = book->GetCellMergedBounds(2, 1);
    EXPECT_EQ(m.Left, 1);
    EXPECT_EQ(m.Right, 3);  // every real column of the block
    EXPECT_EQ(book->GetCellMergedBounds(2, 4).Left, 4);
}

// Borders handed on to the right: from the cell that is the sheet neighbour,
// over hidden columns and onto merged blocks, never from an earlier row.
TEST(RezGridExcelExport, RightBordersReachTheNextExportedCell)
{
    TTempDir dir;
    const std::string name = dir / "borders.xls";
    auto table = std::make_unique<TRezUzevirOraz>(nullptr);
    table->SetColCount(7);
    table->SetRowCount(5);
    table->MergeCells(4, 3, 2, 1);  // real 4..5
    table->MergeCells(1, 4, 3, 1);  // real 1..3, of which 1 and 3 are shown
    table->OnGetCellBorder = [](TObject*, int ARow, int ACol, TPen*, TCellBorders& B) {
        if ((ARow == 1 && ACol == 1) || (ARow == 2 && (ACol == 3 || ACol == 4)) || (ARow == 4 && ACol == 1))
            B << cbRight;
    };
    table->HideColumns(2, 2);  // sheet columns 1..5 hold real 1, 3, 4, 5, 6
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(table.get());
    io.XLSExport(name, "", -1, 1, InsertInSheet_Clear);

    auto book = OpenBook(name, 1);
    auto left = [&](int Row, int Col) { return book->GetFormatList(book->GetCellFormat(Row, Col)).Borders.Left.Style; };
    const struct {
        int Row, Col;
        TWbBorderStyle Want;
    } cases[] = {
        {1, 2, fbs_Thin},  // real 3 follows real 1 over the hidden column
        {2, 3, fbs_Thin},  // real 4 follows real 3
        {2, 4, fbs_Thin},
        {3, 3, fbs_None},  // the block at real 4..5 after a borderless cell, whatever row 2 left
        {4, 3, fbs_Thin},  // the cell after the block over real 1..3
        {4, 4, fbs_None},
    };
    for (const auto& k : cases) EXPECT_EQ(left(k.Row, k.Col), k.Want) << k.Row << "," << k.Col;
}

TEST(RezGridExcelExport, NoTableIsAnError)
{
    TRezGridExcelIO io(nullptr);
    try {
        io.XLSExport("/tmp/never.xls", "x", -1, 1, InsertInSheet_Clear);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "There is no RezUzevirOraz assigned to this component");
    }
}

// The room-master export into a copy of a LibreOffice workbook with a hidden
// sheet, a chart, a picture, a comment, a defined name and extra streams: the
// peers find everything but the target sheet as it was, and the table with
// its hidden row and column is left as it was too.
TEST(RezGridExcelExport, APeerWorkbookKeepsEverythingButTheTargetSheet)
{
    TTempDir dir;
    const std::string before = dir / "before.xls", after = dir / "after.xls";
    {
        TXLSFile book(nullptr);
        book.Connect();
        book.OpenFile(std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_book.xls");
        book.SetActiveSheet(1);
        TXlsNamedRange rates;
        rates.Name = "Rates";
        rates.RangeFormula = "=一覧!$B$2:$B$6";
        rates.NameSheet = 0;
        book.AddRange(rates);
        book.Save(true, before, nullptr, nullptr, nullptr);
    }
    fs::copy_file(before, after);
    auto table = RoomTable();
    table->SetColCount(6);
    table->SetRowCount(6);
    table->SetCellEx(5, 1, "hidden column");
    table->SetCellEx(1, 5, "hidden row");
    table->HideColumns(5, 5);
    table->HideRow(5);
    auto snapshot = [&] {
        std::string s = std::to_string(table->ColCount()) + "x" + std::to_string(table->RowCount()) + " " +
                        std::to_string(table->NumHiddenColumns()) + "/" + std::to_string(table->NumHiddenRows());
        for (int r = 0; r < table->RowCount(); r++)
            for (int c = 0; c < table->ColCount(); c++) s += "|" + table->Cells(c, r);
        return s;
    };
    const std::string was = snapshot();
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(table.get());
    io.XLSExport(after, "Calc", -1, 2, InsertInSheet_Clear);
    EXPECT_EQ(snapshot(), was);

    int code = 0;
    const std::string out = peer::Python(std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/gridexport_book_peer.py",
                                         peer::Quote(before) + " " + peer::Quote(after) + " Calc 一覧:21:2", code);
    ASSERT_EQ(code, 0) << out;
    // The one formula of the first sheet that reads the target follows it.
    for (const char* line : {"follows 一覧 21 2 '7!'\n", "selected 1\ncell 0 0 7.0\n", "cell 0 1 1.5\n", "cell 0 2 'two\\nwords'\n", "cell 1 0 'block'\n",
                             "cell 2 3 'turned'\n", "merged [(1, 3, 0, 3)]\n", "width 0 2560\n",
                             "csv 7,1.5,\"two\n", "csv words\",3\n", "csv block,,,\n", "csv ,,,turned\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find("hidden"), std::string::npos) << out;
    EXPECT_EQ(out.find("selected 0"), std::string::npos) << out;  // only the sheet asked for

    // A second import gives the table back, the typed values as their formats show them.
    TRezUzevirOraz back(nullptr);
    io.SetRezUzevirOraz(&back);
    io.XLSImport(after, "Calc");
    EXPECT_EQ(back.Cells(1, 1), "7");
    EXPECT_EQ(back.Cells(2, 1), "1.5");
    EXPECT_EQ(back.Cells(3, 1), "two\r\nwords");
    EXPECT_EQ(back.Cells(1, 2), "block");
    EXPECT_EQ(back.Cells(4, 3), "turned");
}

}  // namespace rez_grid_excel_export_test
