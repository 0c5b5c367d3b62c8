// Formulas set as text read the same in other programs: LibreOffice and
// gnumeric compute the values the texts mean and show the same references,
// xlrd reads the results given with them, and formulas another writer
// compiled read back as the texts they were made from.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "FormulaSupport.h"
#include "vcl/TempFolder.h"
#include "support/PeerTools.h"

namespace formula_peer_test {

using namespace formula_test;

namespace {

// Output of a shell command (stderr included) and its exit code.
std::string Shell(const std::string& Command, int& Code)
{
    std::string out;
    // The command's stderr is merged into the returned text, so a failing assertion that streams
    // it shows what the tool complained about. It also means that a warning from a tool becomes
    // part of any output compared as a whole.
    FILE* p = popen((Command + " 2>&1").c_str(), "r");
    if (!p) {
        // With no process started, -1 makes the callers' check for exit code 0 fail instead of
        // passing on empty output.
        Code = -1;
        return "";
    }
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // The pipe is read to its end before pclose, which waits for the child and returns a wait
    // status, not the exit code itself. A child ended by a signal has no exit code and is reported
    // as -1.
    const int status = pclose(p);
    Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Args starts with the script's mode, "fods" or "xlrd", followed by the path of the file to dump.
std::string Peer(const std::string& Args, int& Code)
{
    return Shell(std::string("/usr/bin/python3 ") + WENDOLAX_TEST_DATA + "/../xlsadapter/formula_peer.py " + Args,
               Code);
}

std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> out;
    // getline drops the newline and gives no extra entry for a final one: "a\nb\n" yields two
    // lines, so an index into the result matches the row order of the output.
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The first field of each CSV line (no quoted commas in these values).
std::vector<std::string> FirstColumn(const std::string& Csv)
{
    std::vector<std::string> out;
    for (std::string line : Lines(Csv)) {
        // Row 1 also holds the input B1 = 5, so a line such as 7,5 is cut down to 7. When there is
        // no comma, find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find(','));
        // The size check keeps a field that is one lone quote from counting as both its opening
        // and its closing quote.
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
        out.push_back(line);
    }
    return out;
}

struct PeerCase {
    // The texts are read by spreadsheet precedence: powers group from the left, so 2^3^2 is 8^2 =
    // 64 and not 512, and a leading minus binds before the power, so -2^2 is 4 and not -4.
    const char* Formula;
    const char* Value;           // as gnumeric writes it into CSV
    // Null means that both programs write Value.
    const char* Office = nullptr;  // as LibreOffice does, when it differs
};

// Sheet1 column A; Sheet1 B1 = 5, B2 = 7; 機材選定表 A1:B3 = a 10, b 20, c 30,
// H64 = 1500, H65 = 2.
const PeerCase PeerCases[] = {
    {"=1+2*3", "7"},
    {"=2^3^2", "64"},
    {"=-2^2", "4"},
    {"=(1+2)*3", "9"},
    {"=10-4-3", "3"},
    {"=50%*4", "2"},
    {"=1<2", "TRUE", "1"},  // a comparison in a General cell shows as a number there
    {"=2>=3", "FALSE", "0"},
    {"=1<>1", "FALSE", "0"},
    {"=\"機材\"&\"選定\"&1", "機材選定1"},
    {"=SUM(1,2,3)", "6"},
    {"=IF(1>2,\"大\",\"小\")", "小"},
    {"=ROUND(2.3456,2)", "2.35"},
    {"=INDEX(機材選定表!A1:B3,2,2)", "20"},
    {"=VLOOKUP(\"c\",機材選定表!A1:B3,2,FALSE)", "30"},
    {"=CHOOSE(2,\"x\",\"y\",\"z\")", "y"},
    {"=機材選定表!H64*2", "3000"},
    {"=SUM(機材選定表!H64:H65)", "1502"},
    {"=B1+B2", "12"},
    {"=SUM(B1:B2)/2", "6"},
};

void WritePeerBook(const std::string& File)
{
    TFormulaBook book({"Sheet1", "機材選定表"});
    TXLSFile& f = *book.File;
    // Cell writes go to the active sheet, counted from 1, so the lookup table has to be filled
    // before the switch back to Sheet1.
    f.SetActiveSheet(2);
    const char* keys[] = {"a", "b", "c"};
    for (int r = 1; r <= 3; r++) {
        f.SetCellValue(r, 1, Variant(std::string(keys[r - 1])));
        f.SetCellValue(r, 2, Variant(r * 10));
    }
    f.SetCellValue(64, 8, Variant(1500));
    f.SetCellValue(65, 8, Variant(2));
    f.SetActiveSheet(1);
    f.SetCellValue(1, 2, Variant(5));
    f.SetCellValue(2, 2, Variant(7));
    // Case i goes to row i + 1 of column A, which lets the tests match output line i with
    // PeerCases[i]. The inputs stay in column B, so no formula reads its own column.
    for (size_t i = 0; i < std::size(PeerCases); i++)
        f.SetCellFormula(static_cast<Integer>(i) + 1, 1, PeerCases[i].Formula);
    f.Save(true, File, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(FormulaPeers, LibreOfficeComputesWhatTheTextsMean)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    TempFolder dir;
    const std::string xls = dir.File("formulas.xls");
    WritePeerBook(xls);
    int code = 0;
    // The filter options are character codes: 44 is the comma and 34 the double quote that
    // FirstColumn splits on and strips, and 76 selects UTF-8, without which the Japanese texts
    // would not compare equal.
    const std::string out = peer::Convert(xls, "csv:Text - txt - csv (StarCalc):44,34,76", dir.Path(), code);
    ASSERT_EQ(code, 0) << out;
    const auto values = FirstColumn(TempFolder::Read(dir.File("formulas.csv")));
    // An assertion that stops the test, since the loop below indexes values by case and a short
    // export would be read past its end.
    ASSERT_GE(values.size(), std::size(PeerCases));
    for (size_t i = 0; i < std::size(PeerCases); i++)
        EXPECT_EQ(values[i], PeerCases[i].Office ? PeerCases[i].Office : PeerCases[i].Value) << PeerCases[i].Formula;

    // The flat ODF file shows the same references.
    const std::string log = peer::Convert(xls, "fods", dir.Path(), code);
    ASSERT_EQ(code, 0) << log;
    const auto formulas = Lines(Peer("fods " + dir.File("formulas.fods"), code));
    ASSERT_EQ(code, 0);
    ASSERT_GE(formulas.size(), std::size(PeerCases));
    // These indexes follow the order of PeerCases: entry 16 is the formula in A17. A case inserted
    // earlier in the table shifts them all.
    EXPECT_EQ(formulas[16], "17|of:=[$機材選定表.H64]*2");
    EXPECT_EQ(formulas[17], "18|of:=SUM([$機材選定表.H64:.H65])");
    EXPECT_EQ(formulas[14], "15|of:=VLOOKUP(\"c\";[$機材選定表.A1:.B3];2;FALSE())");
    EXPECT_EQ(formulas[19], "20|of:=SUM([.B1:.B2])/2");
}

TEST(FormulaPeers, GnumericComputesWhatTheTextsMean)
{
    if (!peer::HasGnumeric()) GTEST_SKIP() << "gnumeric is not installed";
    TempFolder dir;
    const std::string xls = dir.File("formulas.xls");
    WritePeerBook(xls);
    int code = 0;
    // --recalc makes gnumeric compute the formulas itself rather than show results stored in the
    // file. HOME points at the temporary folder, which keeps the user's own settings out of the
    // run.
    const std::string out =
        Shell("HOME=" + dir.Path() + " ssconvert --recalc " + xls + " " + dir.File("formulas.csv"), code);
    ASSERT_EQ(code, 0) << out;
    const auto values = FirstColumn(TempFolder::Read(dir.File("formulas.csv")));
    ASSERT_GE(values.size(), std::size(PeerCases));
    for (size_t i = 0; i < std::size(PeerCases); i++) EXPECT_EQ(values[i], PeerCases[i].Value) << PeerCases[i].Formula;
}

TEST(FormulaPeers, XlrdReadsTheResultsGivenWithFormulas)
{
    TempFolder dir;
    TFormulaBook book({"Sheet1"});
    TXLSFile& f = *book.File;
    f.SetCellFormulaX(1, 1, "=1+1.5", Variant(2.5));
    f.SetCellFormulaX(2, 1, "=\"機材\"&\"表\"", Variant(std::string("機材表")));
    f.SetCellFormulaX(3, 1, "=1<2", Variant(true));
    // Error values are 2000 plus the code stored in the file: 2007 comes back as #DIV/0! and 2042
    // as #N/A.
    f.SetCellFormulaX(4, 1, "=1/0", VarAsError(2007));
    f.SetCellFormulaX(5, 1, "=NA()", VarAsError(2042));
    f.SetCellFormulaX(6, 1, "=\"\"", Variant(std::string()));
    // A1 holds 2.5, yet an empty result is given here and the dump shows the number 0, so a
    // recalculated value would be noticed.
    f.SetCellFormulaX(7, 1, "=A1", Variant());
    f.SetInvalidateFormulas(false);
    f.Save(true, dir.File("results.xls"), nullptr, nullptr, nullptr);
    int code = 0;
    const std::string dump = Peer("xlrd " + dir.File("results.xls"), code);
    ASSERT_EQ(code, 0) << dump;
    // Each line is row, xlrd cell type and value; the types are 1 text, 2 number, 4 boolean and 5
    // error. Row 6 stays a text cell although its string is empty.
    EXPECT_EQ(dump,
              "1|2|2.5\n"
              "2|1|機材表\n"
              "3|4|1\n"
              "4|5|#DIV/0!\n"
              "5|5|#N/A\n"
              "6|1|\n"
              "7|2|0\n");
}

TEST(FormulaPeers, FormulasAnotherWriterCompiledReadAsTheirTexts)
{
    // tests/data/workbook/xlwt_formulas.py made the file from these texts;
    // the reader shows them in upper case, with sheet prefixes quoted.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"1+2*3", "=1+2*3"},
        {"(1+2)*3", "=(1+2)*3"},
        {"-A1^2", "=-A1^2"},
        {"sum(a1:b2)*2", "=SUM(A1:B2)*2"},
        {"IF(A1>=1,\"big\",\"small\")", "=IF(A1>=1,\"big\",\"small\")"},
        {"ROUND(A1/3,2)", "=ROUND(A1/3,2)"},
        {"$A$1+B$2+$C3", "=$A$1+B$2+$C3"},
        {"Data!B2*2", "='Data'!B2*2"},
        {"SUM(Data!A1:A3)", "=SUM('Data'!A1:A3)"},
        {"\"a\"&\"b\"", "=\"a\"&\"b\""},
        {"A1<>B1", "=A1<>B1"},
        {"MAX(A1,B1,3.5)", "=MAX(A1,B1,3.5)"},
        {"VLOOKUP(1,Data!A1:B3,2,FALSE)", "=VLOOKUP(1,'Data'!A1:B3,2,FALSE)"},
        {"AVERAGE(A1,B1)", "=AVERAGE(A1,B1)"},
        {"INDEX(Data!A1:B3,2,1)", "=INDEX('Data'!A1:B3,2,1)"},
        {"TRUE", "=TRUE"},
        {"PI()", "=PI()"},
    };
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(std::string(WENDOLAX_TEST_DATA) + "/workbook/xlwt_formulas.xls");
    file.SetActiveSheet(1);
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(expected[i].first);
        std::string text;
        // Raised gives an empty string when nothing was thrown. These are EXPECT checks, so one
        // unreadable formula is reported under its source text and the remaining rows are still
        // compared.
        EXPECT_EQ(Raised([&] { text = file.GetCellFormula(static_cast<Integer>(i) + 1, 3); }), "");
        EXPECT_EQ(text, expected[i].second);
    }
}

}  // namespace formula_peer_test
