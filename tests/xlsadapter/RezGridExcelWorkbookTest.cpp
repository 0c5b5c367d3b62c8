// The sheet host as target: every sheet of a file into the host's sheets,
// and every host sheet into a new workbook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../vcl/TempFolder.h"
#include "RezGrid.h"
#include "RezGridExcel.h"
#include "RezGridWorkbook.h"
#include "XLSAdapter.h"
#include "support/PeerTools.h"

namespace rez_grid_excel_workbook_test {

namespace {

// Three sheets; the third is named like the first default sheet name of a
// new book, so that naming sheets in order would meet a name in use.
std::string ThreeSheets(const TempFolder& Dir)
{
    const std::string name = Dir.File("three.xls");
    TXLSFile book(nullptr);
    book.Connect();
    book.NewFile(3);
    const char* names[] = {"部屋", "Fans", "Sheet1"};
    for (int i = 1; i <= 3; i++) {
        book.SetActiveSheet(i);
        book.SetActiveSheetName(names[i - 1]);
        for (int r = 1; r <= i + 1; r++) book.SetCellValue(r, 1, std::string(names[i - 1]) + " " + std::to_string(r));
    }
    book.Save(true, name, nullptr, nullptr, nullptr);
    return name;
}

std::vector<std::string> ColumnOne(TRezUzevirOraz& Grid)
{
    std::vector<std::string> out;
    for (int r = 1; r < Grid.RowCount(); r++) out.push_back(Grid.Cells(1, r));
    return out;
}

using TTexts = std::vector<std::string>;

}  // namespace

TEST(RezGridExcelWorkbook, TargetsReplaceEachOther)
{
    TRezGridWorkbook host(nullptr);
    TRezUzevirOraz table(nullptr);
    TRezGridExcelIO io(nullptr);
    io.SetRezGridWorkbook(&host);
    EXPECT_EQ(io.CurrentGrid(), host.Grid());
    EXPECT_EQ(io.RezUzevirOraz(), nullptr);
    io.SetRezUzevirOraz(&table);
    EXPECT_EQ(io.CurrentGrid(), &table);
    EXPECT_EQ(io.RezGridWorkbook(), nullptr);
    io.SetRezGridWorkbook(&host);
    io.Notification(&host, opRemove);
    EXPECT_EQ(io.CurrentGrid(), nullptr);
}

// Every sheet becomes a host sheet of its name, in order, holding that
// sheet's cells; the host shows its first sheet afterwards.
TEST(RezGridExcelWorkbook, ImportFillsOneHostSheetPerSheet)
{
    TempFolder dir;
    const std::string name = ThreeSheets(dir);
    TRezGridWorkbook host(nullptr);
    TRezGridExcelIO io(nullptr);
    io.SetRezGridWorkbook(&host);
    io.XLSImport(name);

    ASSERT_EQ(host.SheetCount(), 3);
    EXPECT_EQ(host.SheetName(0), "部屋");
    EXPECT_EQ(host.SheetName(1), "Fans");
    EXPECT_EQ(host.SheetName(2), "Sheet1");
    EXPECT_EQ(io.SheetTotal(), 3);
    EXPECT_EQ(io.GetSheetNamesCount(), 3);
    EXPECT_EQ(host.ActiveSheet(), 0);
    EXPECT_EQ(ColumnOne(*host.Grid()), (TTexts{"部屋 1", "部屋 2"}));
    EXPECT_EQ(host.Grid()->VAlignment(), vtaBottom);
    host.SetActiveSheet(2);
    EXPECT_EQ(ColumnOne(*host.Grid()), (TTexts{"Sheet1 1", "Sheet1 2", "Sheet1 3", "Sheet1 4"}));

    // A negative number does the same but leaves the last sheet shown.
    TRezGridWorkbook other(nullptr);
    io.SetRezGridWorkbook(&other);
    io.XLSImport(name, -1);
    ASSERT_EQ(other.SheetCount(), 3);
    EXPECT_EQ(other.ActiveSheet(), 2);
    EXPECT_EQ(ColumnOne(*other.Grid()), (TTexts{"Sheet1 1", "Sheet1 2", "Sheet1 3", "Sheet1 4"}));
    other.SetActiveSheet(1);
    EXPECT_EQ(ColumnOne(*other.Grid()), (TTexts{"Fans 1", "Fans 2", "Fans 3"}));

    // A name or a number of 0 and up imports one sheet into the shown table.
    TRezGridWorkbook one(nullptr);
    io.SetRezGridWorkbook(&one);
    io.XLSImport(name, "fans");
    EXPECT_EQ(one.SheetCount(), 3);
    EXPECT_EQ(one.SheetName(0), "Sheet 1");
    EXPECT_EQ(ColumnOne(*one.Grid()), (TTexts{"Fans 1", "Fans 2", "Fans 3"}));
    io.XLSImport(name, 0);
    EXPECT_EQ(ColumnOne(*one.Grid()), (TTexts{"部屋 1", "部屋 2"}));
    EXPECT_EQ(one.ActiveSheet(), 0);
}

// Every host sheet becomes a sheet of a new book with the host sheet's name;
// an existing file is replaced whole.
TEST(RezGridExcelWorkbook, ExportWritesEveryHostSheetIntoANewBook)
{
    TempFolder dir;
    const std::string source = ThreeSheets(dir);
    TRezGridWorkbook host(nullptr);
    TRezGridExcelIO io(nullptr);
    io.SetRezGridWorkbook(&host);
    io.XLSImport(source);
    host.SetActiveSheet(1);
    host.Grid()->SetColCount(3);
    host.Grid()->SetCells(2, 1, "追加");

    const std::string target = dir.File("out.xls");
    {
        TXLSFile old(nullptr);
        old.Connect();
        old.NewFile(5);
        old.Save(true, target, nullptr, nullptr, nullptr);
    }
    io.XLSExport(target, "", -1, 2, InsertInSheet_Clear);
    EXPECT_EQ(io.SheetTotal(), 3);

    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(target);
    ASSERT_EQ(book.SheetCount(), 3);
    const char* names[] = {"部屋", "Fans", "Sheet1"};
    for (int i = 1; i <= 3; i++) {
        book.SetActiveSheet(i);
        EXPECT_EQ(book.GetActiveSheetName(), names[i - 1]);
        for (int r = 1; r <= i + 1; r++)
            EXPECT_EQ(book.GetCellValue(r, 1).AsString(), std::string(names[i - 1]) + " " + std::to_string(r));
        EXPECT_EQ(book.MaxRow(), i + 1);
    }
    book.SetActiveSheet(2);
    EXPECT_EQ(book.GetCellValue(1, 2).AsString(), "追加");
    EXPECT_EQ(book.GetActiveSheetName(), "Fans");

    // Another reader sees the same sheets.
    const std::string script = dir.File("sheets.py");
    TempFolder::Write(script, "import sys, xlrd\n"
                              "for s in xlrd.open_workbook(sys.argv[1]).sheets():\n"
                              "    print(s.name, [s.cell_value(r, 0) for r in range(s.nrows)])\n");
    int code = 0;
    EXPECT_EQ(peer::Python(script, peer::Quote(target), code),
              "部屋 ['部屋 1', '部屋 2']\nFans ['Fans 1', 'Fans 2', 'Fans 3']\n"
              "Sheet1 ['Sheet1 1', 'Sheet1 2', 'Sheet1 3', 'Sheet1 4']\n");
    EXPECT_EQ(code, 0);
}

// With a sheet name, or a position, the export writes the shown table into
// that one sheet as it does for a plain table.
TEST(RezGridExcelWorkbook, ExportWithANameWritesTheShownSheetOnly)
{
    TempFolder dir;
    TRezGridWorkbook host(nullptr);
    host.SetActiveSheet(1);
    host.Grid()->SetCells(1, 1, "shown");
    TRezGridExcelIO io(nullptr);
    io.SetRezGridWorkbook(&host);
    const std::string target = dir.File("one.xls");
    io.XLSExport(target, "Only", -1, 1, InsertInSheet_Clear);
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(target);
    ASSERT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(book.GetActiveSheetName(), "Only");
    EXPECT_EQ(book.GetCellValue(1, 1).AsString(), "shown");
}

}  // namespace rez_grid_excel_workbook_test
