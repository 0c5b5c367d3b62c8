// Table import from workbook files: displayed text, sizes, merged ranges,
// sheet choice and the component's messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "RezGrid.h"
#include "RezGridExcel.h"
#include "XLSAdapter.h"
#include "XlsMessages.h"

namespace rez_grid_excel_import_test {

namespace fs = std::filesystem;

namespace {

class TTempDir {
public:
    TTempDir()
    {
        char tmpl[] = "/tmp/rzgioXXXXXX";
        FPath = mkdtemp(tmpl);
    }
    ~TTempDir() { fs::remove_all(FPath); }
    std::string operator/(const std::string& Name) const { return (fs::path(FPath) / Name).string(); }

private:
    std::string FPath;
};

std::unique_ptr<TRezUzevirOraz> NewTable(int Cols = 3, int Rows = 3)
{
    auto g = std::make_unique<TRezUzevirOraz>(nullptr);
    g->SetColCount(Cols);
    g->SetRowCount(Rows);
    return g;
}

// Two sheets: "Data" with formatted values, sizes and a merge, then "ROOMS".
std::string MakeBook(const TTempDir& Dir)
{
    const std::string name = Dir / "book.xls";
    TXLSFile book(nullptr);
    book.Connect();
    book.NewFile(2);
    book.SetActiveSheet(1);
    book.SetActiveSheetName("Data");
    TWbFormat twoPlaces = book.GetFormatList(15);
    twoPlaces.Format = "0.00";
    book.SetCellValueX(1, 1, TXlsCellValue{Variant(1.5), book.AddFormat(twoPlaces)});
    book.SetCellValue(1, 2, std::string("  padded  "));
    book.SetCellValue(1, 3, std::string("two\nlines"));
    book.SetCellValue(2, 2, std::string("merged"));
    book.SetCellValue(2, 3, std::string("hidden under the merge"));
    book.MergeCells(2, 2, 3, 3);
    book.SetCellValue(4, 4, std::string("last"));
    book.SetCellValue(3, 1, Variant(true));
    book.SetCellValue(4, 1, Variant(false));
    book.SetRowHeight(1, 300);
    book.SetColumnWidth(1, 2560);
    book.SetActiveSheet(2);
    book.SetActiveSheetName("ROOMS");
    book.SetCellValue(1, 1, std::string("room"));
    book.Save(true, name, nullptr, nullptr, nullptr);
    return name;
}

std::string MessageOf(const std::function<void()>& Call)
{
    try {
        Call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no exception)";
}

}  // namespace

TEST(RezGridExcelImport, DefaultsAndSetterLimits)
{
    TRezGridExcelIO io(nullptr);
    EXPECT_EQ(io.Version(), "2.6.26");
    const TRZGIOOptions& o = *io.Options();
    EXPECT_TRUE(o.ImportFormulas && o.ImportImages && o.ImportCellFormats && o.ImportCellSizes &&
                o.ImportPrintOptions);
    EXPECT_FALSE(o.ImportCellProperties || o.ImportLockedCellsAsReadonly);
    EXPECT_EQ(o.ExportOverwrite, omNever);
    EXPECT_EQ(o.ExportOverwriteMessage, "File %s already exists\rOk to overwrite ?");
    EXPECT_TRUE(o.ExportFormulas && o.ExportCellFormats && o.ExportCellProperties && o.ExportCellSizes &&
                o.ExportHTMLTags && o.ExportShowGridLines && o.ExportPrintOptions && o.UseExcelStandardColorPalette);
    EXPECT_FALSE(o.ExportHiddenColumns || o.ExportReadonlyCellsAsLocked || o.ExportWordWrapped ||
                 o.ExportShowInExcel || o.ExportHardBorders || o.ExportSummaryRowsBelowDetail || o.ExportHiddenRows);
    EXPECT_EQ(io.GridStartCol(), 1);
    EXPECT_EQ(io.XlsStartRow(), 1);
    io.SetGridStartCol(-3);
    io.SetXlsStartRow(0);
    io.SetZoom(5);
    EXPECT_EQ(io.GridStartCol(), 1);
    EXPECT_EQ(io.XlsStartRow(), 1);
    EXPECT_EQ(io.Zoom(), 10);
    io.SetZoom(1000);
    EXPECT_EQ(io.Zoom(), 400);

    TRZGIOOptions other;
    other.ImportCellProperties = true;
    other.ImportImages = false;
    other.ExportHardBorders = true;
    io.Options()->Assign(&other);
    EXPECT_TRUE(io.Options()->ImportCellProperties);
    EXPECT_FALSE(io.Options()->ImportImages);
    EXPECT_FALSE(io.Options()->ExportHardBorders);  // not one of the copied four
}

TEST(RezGridExcelImport, CellsLandOneInAsDisplayedTextWithSizesAndMerges)
{
    TTempDir dir;
    const std::string name = MakeBook(dir);
    auto grid = NewTable();
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(grid.get());
    io.XLSImport(name, "Data");

    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->Cells(0, 0), "");
    EXPECT_EQ(grid->Cells(1, 0), "");
    EXPECT_EQ(grid->Cells(0, 1), "");
    const struct {
        int Col, Row;
        const char* Text;
    } cases[] = {
        {1, 1, "1.50"},          // the format's text, not 1.5
        {2, 1, "padded"},        // trimmed
        {3, 1, "two\r\nlines"},  // line breaks as CR LF
        {2, 2, "merged"},
        {4, 4, "last"},
        {1, 3, "TRUE"},  // Booleans under General as the sheet shows them
        {1, 4, "FALSE"},
    };
    for (const auto& c : cases) EXPECT_EQ(grid->Cells(c.Col, c.Row), c.Text) << c.Col << "," << c.Row;

    // A covered cell shows its base cell; its own sheet text is not imported.
    EXPECT_EQ(grid->Cells(3, 2), "merged");
    int baseCol = 0, baseRow = 0;
    EXPECT_FALSE(grid->IsBaseCellEx(3, 3, baseCol, baseRow));
    EXPECT_EQ(baseCol, 2);
    EXPECT_EQ(baseRow, 2);
    EXPECT_TRUE(grid->IsBaseCell(2, 2));

    // 300 twips / 15 and 2560 / (256 / 7), each plus the text offset.
    EXPECT_EQ(grid->RowHeights(1), 20 + grid->XYOffset().Y);
    EXPECT_EQ(grid->ColWidths(1), 70 + grid->XYOffset().X);
    EXPECT_EQ(grid->VAlignment(), vtaBottom);
    EXPECT_EQ(io.GetSheetNamesCount(), 2);
    EXPECT_EQ(io.GetSheetNames(1), "ROOMS");
}

TEST(RezGridExcelImport, SheetChoiceByNameAndNumber)
{
    TTempDir dir;
    const std::string name = MakeBook(dir);
    auto grid = NewTable();
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(grid.get());

    io.XLSImport(name, "rooms");  // names compare without case
    EXPECT_EQ(grid->Cells(1, 1), "room");
    io.XLSImport(name);  // the first sheet
    EXPECT_EQ(grid->Cells(1, 1), "1.50");
    io.XLSImport(name, 2);
    EXPECT_EQ(grid->Cells(1, 1), "room");
    io.XLSImport(name, 0);  // below 1: the first sheet
    EXPECT_EQ(grid->Cells(1, 1), "1.50");

    io.LoadSheetNames(name);
    EXPECT_EQ(io.GetSheetNamesCount(), 2);
    EXPECT_EQ(io.GetSheetNames(0), "Data");
    EXPECT_EQ(io.CurrentSheetNumber(), 2);
    EXPECT_EQ(io.SheetTotal(), 2);
}

TEST(RezGridExcelImport, Messages)
{
    TTempDir dir;
    const std::string name = MakeBook(dir);
    auto grid = NewTable();
    TRezGridExcelIO io(nullptr);
    EXPECT_EQ(MessageOf([&] { io.XLSImport(name); }), "There is no RezUzevirOraz assigned to this component");
    io.SetRezUzevirOraz(grid.get());
    EXPECT_EQ(MessageOf([&] { io.XLSImport(name, std::string()); }), "Invalid sheet name: \"\"");
    EXPECT_EQ(MessageOf([&] { io.XLSImport(name, std::string("Nope")); }), "Invalid sheet name: \"Nope\"");
    EXPECT_EQ(MessageOf([&] { io.XLSImport(name, 3); }),
              "The index \"3\" of the property \"ActiveSheet\" is not in the range 1-2");
    EXPECT_NE(MessageOf([&] { io.XLSImport(dir / "missing.xls"); }), "(no exception)");
}

TEST(RezGridExcelImport, UsedRangeBelowTheFixedRowsKeepsTheRowCount)
{
    TTempDir dir;
    const std::string name = dir / "small.xls";
    {
        TXLSFile book(nullptr);
        book.Connect();
        book.NewFile(1);
        book.SetCellValue(1, 1, std::string("x"));
        book.Save(true, name, nullptr, nullptr, nullptr);
    }
    auto grid = NewTable(6, 8);
    grid->SetFixedRows(3);
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(grid.get());
    io.XLSImport(name);
    EXPECT_EQ(grid->RowCount(), 8);
    EXPECT_EQ(grid->Cells(1, 1), "x");
}

TEST(RezGridExcelImport, DelimitedTextByExtension)
{
    TTempDir dir;
    const struct {
        const char* File;
        const char* Bytes;
    } cases[] = {
        {"list.csv", "a,b\r\n1,2\r\n"},
        {"list.TXT", "a\tb\r\n1\t2\r\n"},
        {"sjis.csv", "\x8a\xb7\x8b\x43,b\r\n1,2\r\n"},  // CP932 text comes in as UTF-8
    };
    for (const auto& c : cases) {
        const std::string name = dir / c.File;
        std::ofstream(name, std::ios::binary) << c.Bytes;
        auto grid = NewTable();
        TRezGridExcelIO io(nullptr);
        io.SetRezUzevirOraz(grid.get());
        io.XLSImport(name);
        EXPECT_EQ(grid->Cells(1, 1), std::string(c.File) == "sjis.csv" ? "換気" : "a") << c.File;
        EXPECT_EQ(grid->Cells(2, 1), "b") << c.File;
        EXPECT_EQ(grid->Cells(2, 2), "2") << c.File;
    }
}

// A workbook written by xlwt (tools/make_gridimport_fixtures.py): the look of
// each cell comes along only when asked for, formulas only with it.
TEST(RezGridExcelImport, CellPropertiesFromAPeerWorkbook)
{
    const std::string name = std::string(WENDOLAX_TEST_DATA) + "/gridimport/props.xls";
    auto plain = NewTable(8, 8);
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(plain.get());
    io.XLSImport(name, "Props");
    EXPECT_EQ(plain->Cells(1, 1), "太字赤");
    EXPECT_TRUE(plain->FontStyles(1, 1).Empty());
    EXPECT_EQ(plain->FontSizes(1, 1), 0);
    int angle = 0;
    EXPECT_FALSE(plain->IsRotated(1, 4, angle));
    EXPECT_NE(plain->Cells(2, 5).substr(0, 1), "=");

    auto t = NewTable(8, 8);
    io.Options()->ImportCellProperties = true;
    io.SetRezUzevirOraz(t.get());
    io.XLSImport(name, "Props");
    EXPECT_EQ(t->Cells(1, 1), "太字赤");
    EXPECT_EQ(ColorToRGB(t->FontColors(1, 1)), ColorToRGB(clRed));
    EXPECT_EQ(t->FontSizes(1, 1), 14);
    EXPECT_EQ(t->FontNames(1, 1), "Arial");
    EXPECT_TRUE(t->FontStyles(1, 1).Contains(fsBold));
    EXPECT_FALSE(t->FontStyles(1, 1).Contains(fsItalic));
    const TFontStyles styles = t->FontStyles(2, 1);
    EXPECT_TRUE(styles.Contains(fsItalic) && styles.Contains(fsStrikeOut) && styles.Contains(fsUnderline));
    EXPECT_FALSE(styles.Contains(fsBold));
    EXPECT_EQ(t->FontColors(2, 1), TColor(0));  // the automatic colour is black
    EXPECT_EQ(t->FontSizes(3, 1), 10);

    EXPECT_EQ(ColorToRGB(t->Colors(1, 2)), ColorToRGB(clYellow));
    EXPECT_EQ(ColorToRGB(t->Colors(2, 2)), ColorToRGB(clWhite));

    // Explicit alignments, then general by the value's type: text, number, Boolean.
    const TAlignment aligns[] = {taLeftJustify, taCenter, taRightJustify, taLeftJustify, taRightJustify, taCenter};
    for (int c = 1; c <= 6; c++) EXPECT_EQ(t->Alignments(c, 3), aligns[c - 1]) << c;

    // Stored rotation 45 stays, 180 (downward) is -90, 255 (stacked) and 0 set nothing.
    ASSERT_TRUE(t->IsRotated(1, 4, angle));
    EXPECT_EQ(angle, 45);
    ASSERT_TRUE(t->IsRotated(2, 4, angle));
    EXPECT_EQ(angle, 270);  // -90, as the table keeps angles
    EXPECT_FALSE(t->IsRotated(3, 4, angle));
    EXPECT_FALSE(t->IsRotated(4, 4, angle));

    EXPECT_EQ(t->Cells(1, 5), "2");
    EXPECT_EQ(t->Cells(2, 5), "=A5*3");
    EXPECT_EQ(t->Cells(3, 5), "=\"a\"&\"b\"");
}

namespace {

// Row nodes belong to the grid's grouping; here the calls are only recorded.
class TNodeTable : public TRezUzevirOraz {
public:
    TNodeTable() : TRezUzevirOraz(nullptr) {}
    void AddNode(int ARow, int Span) override { Nodes.emplace_back(ARow, Span); }
    std::vector<std::pair<int, int>> Nodes;
};

}  // namespace

TEST(RezGridExcelImport, OutlineGroupsBecomeNodesOnlyWithCellProperties)
{
    const std::string name = std::string(WENDOLAX_TEST_DATA) + "/gridimport/props.xls";
    TNodeTable plain;
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(&plain);
    io.XLSImport(name, "Props");
    EXPECT_TRUE(plain.Nodes.empty());

    TNodeTable t;
    io.Options()->ImportCellProperties = true;
    io.SetRezUzevirOraz(&t);
    io.XLSImport(name, "Props");
    // Rows 7..10 at level 1 or deeper, rows 8..9 at level 2; the lone row 12 is no group.
    const std::vector<std::pair<int, int>> want = {{6, 5}, {7, 3}};
    EXPECT_EQ(t.Nodes, want);
}

// LibreOffice's workbook (tools/make_workbook_fixtures.py): its comment sits
// on the merged heading of row 23.
TEST(RezGridExcelImport, CommentsComeWithCellProperties)
{
    const std::string name = std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_book.xls";
    auto plain = NewTable(4, 4);
    TRezGridExcelIO io(nullptr);
    io.SetRezUzevirOraz(plain.get());
    io.XLSImport(name, 1);
    std::string text;
    EXPECT_FALSE(plain->IsComment(1, 23, text));

    auto t = NewTable(4, 4);
    io.Options()->ImportCellProperties = true;
    io.SetRezUzevirOraz(t.get());
    io.XLSImport(name, 1);
    EXPECT_EQ(t->Cells(1, 23), "結合された見出し");
    ASSERT_TRUE(t->IsComment(1, 23, text));
    EXPECT_EQ(text, "コメントです");
    EXPECT_NE(t->FontColors(1, 1), TColor(0));  // the dark-red headings
    EXPECT_EQ(t->FontColors(1, 2), TColor(0));
}

// Rows with a row format (props.xls, sheet "Rows") colour the whole table row
// past the fixed column, also beyond the sheet's cells; a cell with a format
// of its own keeps its look.
TEST(RezGridExcelImport, RowFormatsColourTheirRowsWithCellProperties)
{
    const std::string name = std::string(WENDOLAX_TEST_DATA) + "/gridimport/props.xls";
    auto plain = NewTable(6, 6);
    TRezGridExcelIO io(nullptr);
    io.AutoResizeGrid = false;  // columns 4 and 5 lie beyond the sheet's three
    io.SetRezUzevirOraz(plain.get());
    io.XLSImport(name, "Rows");
    const TColor untouched = plain->Colors(5, 1), untouchedFont = plain->FontColors(5, 1);
    EXPECT_EQ(plain->Colors(5, 2), untouched);
    EXPECT_EQ(plain->FontColors(5, 2), untouchedFont);

    auto t = NewTable(6, 6);
    io.Options()->ImportCellProperties = true;
    io.SetRezUzevirOraz(t.get());
    io.XLSImport(name, "Rows");
    const TColor lightGreen = 0xCCFFCC;
    const struct {
        int Col, Row;
        TColor Fill, Font;
    } cases[] = {
        {5, 2, lightGreen, clBlue},  // beyond the sheet's cells: the row's look alone
        {2, 2, lightGreen, clBlue},  // an empty cell takes the row format
        {1, 2, clWhite, clBlack},    // a cell with its own format
        {4, 3, clWhite, clRed},      // a row format without a fill is white
        {3, 3, clWhite, clRed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToRGB(t->Colors(c.Col, c.Row)), ColorToRGB(c.Fill)) << c.Col << "," << c.Row;
        EXPECT_EQ(ColorToRGB(t->FontColors(c.Col, c.Row)), ColorToRGB(c.Font)) << c.Col << "," << c.Row;
    }
    // The fixed column, and rows without a row format, keep the table's look.
    EXPECT_EQ(t->Colors(0, 2), plain->Colors(0, 2));
    EXPECT_EQ(t->FontColors(0, 2), plain->FontColors(0, 2));
    EXPECT_EQ(t->Colors(5, 1), untouched);
    EXPECT_EQ(t->FontColors(5, 4), untouchedFont);
    EXPECT_EQ(t->Cells(1, 2), "own format");
}

}  // namespace rez_grid_excel_import_test
