// Table import against other programs' workbooks: every workbook at hand
// imports or fails with the engine's message, and the imported texts are the
// ones LibreOffice shows for the same sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/PeerTools.h"
#include "../vcl/TempFolder.h"
#include "RezGrid.h"
#include "RezGridExcel.h"
#include "XlsMessages.h"

namespace rez_grid_excel_corpus_test {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Workbooks()
{
    std::vector<fs::path> books;
    for (const auto& e : fs::recursive_directory_iterator(WENDOLAX_TEST_DATA))
        if (e.path().extension() == ".xls") books.push_back(e.path());
    if (fs::exists(WENDOLAX_CORPUS_DIR))
        for (const auto& e : fs::directory_iterator(WENDOLAX_CORPUS_DIR))
            if (e.path().extension() == ".xls") books.push_back(e.path());
    std::sort(books.begin(), books.end());
    return books;
}

// Every sheet of Name, with the defaults or with every cell property; the
// engine's message when the book cannot be read. Anything else fails the test.
std::string ImportEverySheet(const std::string& Name, bool Properties, int& Sheets)
{
    Sheets = 0;
    try {
        TRezUzevirOraz grid(nullptr);
        TRezGridExcelIO io(nullptr);
        io.Options()->ImportCellProperties = Properties;
        io.SetRezUzevirOraz(&grid);
        io.LoadSheetNames(Name);
        for (int i = 1; i <= io.GetSheetNamesCount(); i++) {
            io.XLSImport(Name, i);
            Sheets++;
        }
        return "";
    } catch (const EExcelException& e) {
        return e.Message();
    } catch (const std::exception& e) {
        ADD_FAILURE() << Name << ": not the engine's exception: " << e.what();
        return "?";
    }
}

}  // namespace

TEST(RezGridExcelCorpus, EveryWorkbookImportsOrFailsWithTheEnginesMessage)
{
    const std::vector<fs::path> books = Workbooks();
    ASSERT_GE(books.size(), 15u);
    std::vector<std::string> failed;
    for (const fs::path& book : books) {
        for (bool properties : {false, true}) {
            int sheets = 0;
            const std::string message = ImportEverySheet(book.string(), properties, sheets);
            if (message.empty()) {
                EXPECT_GT(sheets, 0) << book;
            } else {
                EXPECT_NE(message, "?") << book;
                if (!properties) failed.push_back(book.filename().string() + ": " + message);
            }
        }
    }
    // Only the damaged book and the one of an older format cannot be read.
    std::vector<std::string> names;
    for (const std::string& f : failed) names.push_back(f.substr(0, f.find(':')));
    if (fs::exists(WENDOLAX_CORPUS_DIR))
        EXPECT_EQ(names, (std::vector<std::string>{"biff4_no_format_no_window2.xls", "corrupted_error.xls"}))
            << ::testing::PrintToString(failed);
    else
        EXPECT_TRUE(names.empty()) << ::testing::PrintToString(failed);
}

// Cut short or scribbled over, a peer's workbook still imports or fails with
// a message: never a crash or another kind of failure.
TEST(RezGridExcelCorpus, DamagedWorkbooksFailWithTheEnginesMessage)
{
    const std::string whole = TempFolder::Read(std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_book.xls");
    ASSERT_GT(whole.size(), 4096u);
    TempFolder dir;
    std::vector<std::string> damaged;
    for (std::size_t cut : {std::size_t(512), std::size_t(1500), whole.size() / 2, whole.size() - 700})
        damaged.push_back(whole.substr(0, cut));
    for (std::size_t at = 1024; at + 64 < whole.size(); at += whole.size() / 7) {
        std::string s = whole;
        for (std::size_t i = at; i < at + 64; i++) s[i] = static_cast<char>(s[i] ^ 0x5A);
        damaged.push_back(s);
    }
    for (std::size_t i = 0; i < damaged.size(); i++) {
        const std::string name = dir.File("damaged" + std::to_string(i) + ".xls");
        TempFolder::Write(name, damaged[i]);
        for (bool properties : {false, true}) {
            int sheets = 0;
            EXPECT_NE(ImportEverySheet(name, properties, sheets), "?") << i;
        }
    }
}

namespace {

// Rows of fields of a CSV file written with "," and '"'.
std::vector<std::vector<std::string>> ReadCsv(const std::string& Text)
{
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, fieldStarted = false;
    for (std::size_t i = 0; i < Text.size(); i++) {
        const char ch = Text[i];
        if (quoted) {
            if (ch == '"' && i + 1 < Text.size() && Text[i + 1] == '"') {
                field += '"';
                i++;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
            fieldStarted = true;
        } else if (ch == ',') {
            rows.back().push_back(field);
            field.clear();
            fieldStarted = false;
        } else if (ch == '\n' || ch == '\r') {
            if (ch == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') i++;
            rows.back().push_back(field);
            field.clear();
            fieldStarted = false;
            rows.emplace_back();
        } else {
            field += ch;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !rows.back().empty()) rows.back().push_back(field);
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

std::string Trimmed(const std::string& S)
{
    std::size_t b = 0, e = S.size();
    while (b < e && static_cast<unsigned char>(S[b]) <= ' ') b++;
    while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') e--;
    return S.substr(b, e - b);
}

}  // namespace

// Each fixture's sheet as LibreOffice shows it (its CSV, cells as shown)
// against the imported table. Texts are compared trimmed, as the import trims.
// The differences left are listed with their reasons.
TEST(RezGridExcelCorpus, TextsAreTheOnesLibreOfficeShows)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const struct {
        const char* Book;
        std::map<std::string, std::string> Differences;  // cell: our text
    } books[] = {
        // Month names are the locale's short ones (Japanese here). LibreOffice
        // reads a Boolean cell as the number 1 or 0; under the built-in
        // General format the import shows TRUE or FALSE, as the sheet does.
        {"gridimport/texts.xls",
         {{"A18", "15-3月-23 | 15-Mar-23"}, {"A19", "TRUE | 1"}, {"A20", "FALSE | 0"}}},
        // xlwt writes formulas without results: LibreOffice works them out on
        // loading, the import shows the result the file holds (none). Its
        // Boolean cell carries a General format of its own: "TRUE".
        {"workbook/xlwt_book.xls",
         {{"B42", "TRUE | 1"}, {"C42", " | 9750"}, {"C43", " | 合計値"}, {"C44", " | 42"}}},
        {"workbook/lo_book.xls", {}},
    };
    // One LibreOffice job for all of them: each book's first sheet.
    TempFolder out;
    std::vector<std::string> files;
    for (const auto& b : books) files.push_back(std::string(WENDOLAX_TEST_DATA) + "/" + b.Book);
    int code = 0;
    const std::string log = peer::ConvertAll(
        files, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,1", out.Path(), code);
    ASSERT_EQ(code, 0) << log;
    for (const auto& b : books) {
        const std::string book = std::string(WENDOLAX_TEST_DATA) + "/" + b.Book;
        // LibreOffice names the file after the book and the sheet.
        std::string csvName;
        const std::string stem = fs::path(book).stem().string() + "-";
        for (const auto& e : fs::directory_iterator(out.Path()))
            if (e.path().filename().string().rfind(stem, 0) == 0) csvName = e.path().string();
        ASSERT_FALSE(csvName.empty()) << b.Book << ": " << log;
        const auto rows = ReadCsv(TempFolder::Read(csvName));

        TRezUzevirOraz grid(nullptr);
        TRezGridExcelIO io(nullptr);
        io.SetRezUzevirOraz(&grid);
        io.XLSImport(book, 1);
        std::map<std::string, std::string> differences;
        const int rowCount = std::max<int>(static_cast<int>(rows.size()), grid.RowCount() - 1);
        for (int r = 0; r < rowCount; r++) {
            const int fields = r < static_cast<int>(rows.size()) ? static_cast<int>(rows[r].size()) : 0;
            for (int c = 0; c < std::max(fields, grid.ColCount() - 1); c++) {
                std::string theirs = c < fields ? rows[r][c] : "";
                std::string lines;
                for (char ch : theirs) lines += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                theirs = Trimmed(lines);
                const bool covered = !grid.IsBaseCell(c + 1, r + 1);
                const std::string ours = covered ? "" : grid.Cells(c + 1, r + 1);
                if (ours != theirs)
                    differences[std::string(1, char('A' + c)) + std::to_string(r + 1)] = ours + " | " + theirs;
            }
        }
        EXPECT_EQ(differences, b.Differences) << b.Book;
    }
}

// Column widths and row heights of peers' sheets as xlrd reads them
// (computed_column_width, rowinfo_map), turned into pixels by the import's
// rule: width / (256/7) and height / 15, rounded, plus the text offsets.
// xlwt writes no default column width: xlrd then assumes 8 characters, the
// engine the default of a new sheet (2930, ten characters of 293).
TEST(RezGridExcelCorpus, SizesFollowXlrd)
{
    const char* books[] = {"workbook/xlwt_book.xls", "workbook/lo_book.xls", "gridimport/pictures.xls",
                           "gridimport/texts.xls"};
    for (const char* b : books) {
        const std::string book = std::string(WENDOLAX_TEST_DATA) + "/" + b;
        int code = 0;
        const std::string out =
            peer::Python(std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/gridimport_peer.py", peer::Quote(book) + " 0", code);
        ASSERT_EQ(code, 0) << out;
        TRezUzevirOraz grid(nullptr);
        TRezGridExcelIO io(nullptr);
        io.SetRezUzevirOraz(&grid);
        io.XLSImport(book, 1);
        std::istringstream lines(out);
        std::string kind, from;
        int index = 0, size = 0, seen = 0;
        while (lines >> kind >> index >> size >> from) {
            seen++;
            if (kind == "col" && from == "assumed") size = 2930;
            if (kind == "col")
                EXPECT_EQ(grid.ColWidths(index + 1), Round(size / (256.0L / 7.0L)) + grid.XYOffset().X)
                    << b << " column " << index << " of " << size;
            else
                EXPECT_EQ(grid.RowHeights(index + 1), Round(size / 15.0L) + grid.XYOffset().Y)
                    << b << " row " << index << " of " << size;
        }
        EXPECT_GT(seen, 4) << b;
    }
}

}  // namespace rez_grid_excel_corpus_test
