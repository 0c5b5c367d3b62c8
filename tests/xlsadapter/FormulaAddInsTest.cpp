// Functions the older file format numbers nowhere, as LibreOffice and gnumeric
// write them (analysis add-ins such as ISEVEN, newer functions such as
// SUMIFS): computed after the cells they read changed, as both peers compute
// them; and the results the file holds for functions this engine lacks,
// kept while nothing they depend on changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"
#include "XlsFormulaEval.h"

namespace formula_addins_test {

using namespace formula_test;

namespace {

std::string Fixture(const std::string& Name)
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/" + Name;
}

// The sheet Calc of lo_addins.xls (lo_addins.py): A1:C6 = 1..6, x y x y x z,
// 10..60, formulas in D1:D40. A4:C6 and B1, B2, B4, C1:C3 change here; A1:A3
// stay (D37 reads A2 and A3).
void ChangeData(TXLSFile& F)
{
    F.SetActiveSheet(1);
    const double a[] = {5, 6, 7};
    const char* b[] = {"y", "x", "x", "z", "x", "x"};
    for (Integer r = 4; r <= 6; r++) F.SetCellValue(r, 1, Variant(a[r - 4]));
    for (Integer r = 1; r <= 6; r++) {
        F.SetCellValue(r, 2, Variant(std::string(b[r - 1])));
        F.SetCellValue(r, 3, Variant(5.0 + 10 * (r - 1)));
    }
}

// Column D after ChangeData. Where the peers differ, Follows names the one
// whose value is given (the other's is in the comment).
struct TExpected {
    const char* Formula;
    const char* Value;
    const char* Follows = nullptr;
};
const TExpected Expected[] = {
    {"ISEVEN(A4)", "FALSE"},
    {"ISODD(A5)", "FALSE"},
    {"ISEVEN(-3.5)", "FALSE"},
    {"ISODD(2.9)", "FALSE"},
    {"ISEVEN(C1)", "FALSE"},
    {"SUMIFS(C1:C6,B1:B6,\"x\",A1:A6,\">2\")", "125"},
    {"COUNTIFS(B1:B6,\"x\",A1:A6,\">=2\")", "4"},
    {"AVERAGEIFS(C1:C6,B1:B6,\"y\")", "5"},
    {"AVERAGEIFS(C1:C6,B1:B6,\"none\")", "#DIV/0!"},
    {"AVERAGEIF(A1:A6,\">3\")", "6"},
    {"AVERAGEIF(B1:B6,\"x\",C1:C6)", "35"},
    {"IFERROR(1/0,\"none\")", "none"},
    {"IFERROR(A6*2,0)", "14"},
    {"IFNA(NA(),\"na\")", "na"},
    {"EDATE(DATE(2024,1,31),1)", "45351"},
    {"EOMONTH(DATE(2024,1,15),1)", "45351"},
    {"MROUND(17,5)", "15"},
    {"QUOTIENT(17,5)", "3"},
    {"GCD(12,18)", "6"},
    {"LCM(4,6)", "12"},
    {"TEXT(\"abc\",\"0\")", "abc"},
    {"SUMIFS(C1:C6,B1:B5,\"x\")", "#VALUE!"},  // LibreOffice: Err:502
    {"COUNTIFS(E1:E100,\"\")", "100"},
    {"COUNTIFS(B1:B6,\"<>x\",C1:C6,\"<50\")", "2"},
    {"IFNA(1/0,\"x\")", "#DIV/0!"},
    {"MROUND(-17,5)", "#NUM!", "gnumeric"},  // LibreOffice: -15
    {"MROUND(-17,-5)", "-15"},
    {"QUOTIENT(-7,2)", "-3"},
    {"QUOTIENT(1,0)", "#DIV/0!", "gnumeric"},  // LibreOffice: Err:502
    {"GCD(-1,2)", "#NUM!", "gnumeric"},        // LibreOffice: Err:502
    {"GCD(A1:A6,C6)", "1"},
    {"LCM(A1:A6)", "210"},
    {"EDATE(DATE(2024,3,31),-1)", "45351"},
    {"EOMONTH(DATE(2024,3,15),-13)", "44985"},
    {"EDATE(-1,1)", "#NUM!", "gnumeric"},  // LibreOffice: 30
    // The average range takes the criteria range's shape from its first cell.
    {"AVERAGEIF(B1:B6,\"x\",C1)", "35", "LibreOffice"},  // gnumeric: #VALUE!
    // Not computed here: the file's results stand, the cells they read unchanged.
    {"MULTINOMIAL(A2,A3)", "10"},
    {"FACTDOUBLE(5)", "15"},
    {"D37+1", "11"},
    {"LCM(4294967296,4294967297)", "1.8446744078004519e+19"},
};

// Rows of Expected whose formulas gnumeric's own save keeps readable (it
// writes SUMIFS, COUNTIFS, AVERAGEIFS and AVERAGEIF so that it cannot read
// them back itself).
bool GnumericKeeps(size_t Row)
{
    const std::string f = Expected[Row].Formula;
    return f.find("IFS(") == std::string::npos && f.find("AVERAGEIF(") == std::string::npos;
}

// Column D as this engine reads it back from the saved book, rows from 1.
std::vector<std::string> SavedColumnD(TXLSFile& F, const std::string& Path)
{
    const auto again = SavedAndReadBack(F, Path);
    std::vector<std::string> out;
    for (Integer r = 1; r <= again->MaxRow(); r++) out.push_back(Shown(again->GetCellValue(r, 4)));
    return out;
}

// A CSV field of column D as the peers write it; LibreOffice's comparisons
// show as 1 and 0 in a General cell, its invalid-argument error (saved as
// #VALUE!) as Err:502.
std::string ColumnD(const std::string& Line, bool Boolean)
{
    // No value here holds a comma.
    size_t at = 0;
    for (int i = 0; i < 3 && at != std::string::npos; i++) at = Line.find(',', i == 0 ? 0 : at + 1);
    std::string v = at == std::string::npos ? "" : Line.substr(at + 1, Line.find(',', at + 1) - at - 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (Boolean && (v == "1" || v == "0")) v = v == "1" ? "TRUE" : "FALSE";
    return v == "Err:502" ? "#VALUE!" : v;
}

// The same value: the same text, or numbers within rounding of each other
// (the peers write large numbers in forms of their own).
bool Same(const std::string& A, const std::string& B)
{
    if (A == B) return true;
    char* endA = nullptr;
    char* endB = nullptr;
    const double a = std::strtod(A.c_str(), &endA), b = std::strtod(B.c_str(), &endB);
    return !A.empty() && !B.empty() && *endA == 0 && *endB == 0 && std::abs(a - b) <= 1e-12 * std::abs(b);
}

std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> out;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A change to a workbook, and the rows of column D whose kept results it clears.
struct TKeptCase {
    const char* What;
    std::function<void(TXLSFile&)> Change;
    std::vector<int> Cleared;  // rows from 1
};

// Setting a cell of a sheet (from 1) to a number.
std::function<void(TXLSFile&)> SetCell(Integer Sheet, Integer Row, Integer Col, double V)
{
    return [=](TXLSFile& F) {
        F.SetActiveSheet(Sheet);
        F.SetCellValue(Row, Col, Variant(V));
    };
}

// Each case on the fixture Book as read and after a save that computed every
// formula: column D of the next save is AsRead (D1 onwards, as the file holds
// it) with the cleared rows reading #NULL!.
void ExpectKeptResults(const std::string& Book, const std::vector<std::string>& AsRead,
                       const std::vector<TKeptCase>& Cases)
{
    peer::TempDir dir;
    Integer saves = 0;
    for (const TKeptCase& c : Cases)
        for (const bool savedBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (savedBefore ? ", after a save that computed everything" : ""));
            TXLSFile file(nullptr);
            file.Connect();
            file.OpenFile(Fixture(Book));
            if (savedBefore) {
                // H1, which nothing reads: the save computes every formula.
                file.SetActiveSheet(1);
                file.SetCellValue(1, 8, Variant(std::string("note")));
                file.Save(true, dir.File("before" + std::to_string(saves) + ".xls"), nullptr, nullptr, nullptr);
                file.SetActiveSheet(1);
                EXPECT_EQ(Shown(file.GetCellValue(1, 4)), AsRead[0]);
            }
            c.Change(file);
            file.SetActiveSheet(1);
            std::vector<std::string> d = SavedColumnD(file, dir.File("kept" + std::to_string(saves++) + ".xls"));
            d.resize(AsRead.size());
            std::vector<std::string> want = AsRead;
            for (const int r : c.Cleared) want[r - 1] = "#NULL!";
            EXPECT_EQ(d, want);
        }
}

}  // namespace

// After the data changed, every function is computed again, from the book
// LibreOffice wrote and from gnumeric's save of it.
TEST(FormulaAddIns, TheFunctionsPeersWriteAreComputedAfterTheirCellsChange)
{
    peer::TempDir dir;
    for (const char* name : {"lo_addins.xls", "gnm_addins.xls"}) {
        SCOPED_TRACE(name);
        const bool gnumeric = name[0] == 'g';
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(Fixture(name));
        ChangeData(file);
        const std::vector<std::string> d = SavedColumnD(file, dir.File(name));
        ASSERT_EQ(d.size(), std::size(Expected));
        for (size_t i = 0; i < d.size(); i++)
            if (!gnumeric || GnumericKeeps(i)) EXPECT_EQ(d[i], Expected[i].Value) << "D" << i + 1 << " " << Expected[i].Formula;
        if (!gnumeric)
            EXPECT_EQ(file.Evaluator().MissingFunctions(), (std::set<std::string>{"MULTINOMIAL", "FACTDOUBLE"}));
    }
}

// A function this engine lacks keeps the result the file holds, and other
// formulas compute from it, until a cell it reads changes; then the result is
// cleared, for it and for what reads it.
TEST(FormulaAddIns, ResultsOfMissingFunctionsStandWhileTheirCellsStay)
{
    peer::TempDir dir;
    Integer saves = 0;
    auto last3 = [&](TXLSFile& F) {
        const std::vector<std::string> d = SavedColumnD(F, dir.File("book" + std::to_string(++saves) + ".xls"));
        return d.size() < 39 ? std::string("short") : d[36] + "," + d[37] + "," + d[38];
    };
    {
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(Fixture("lo_addins.xls"));
        file.SetActiveSheet(1);
        file.SetCellValue(1, 6, Variant(std::string("note")));  // F1: nothing reads it
        EXPECT_EQ(last3(file), "10,15,11");
        // Everything was computed at that save; a change of A2 reaches D37 and D39 only.
        file.SetCellValue(2, 1, Variant(4.0));
        EXPECT_EQ(last3(file), "#NULL!,15,#NULL!");
        // Once cleared, a result stays cleared: setting A2 back does not bring it back.
        file.SetCellValue(2, 1, Variant(2.0));
        EXPECT_EQ(last3(file), "#NULL!,15,#NULL!");
    }
    {
        // The same before anything was computed: A3 changed, then the save.
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(Fixture("lo_addins.xls"));
        file.SetActiveSheet(1);
        file.SetCellValue(3, 1, Variant(4.0));
        EXPECT_EQ(last3(file), "#NULL!,15,#NULL!");
    }
    {
        // Rows inserted above: the sheet's cells moved, what the formulas read
        // counts as changed.
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(Fixture("lo_addins.xls"));
        file.SetActiveSheet(1);
        file.InsertAndCopyRows(1, 1, 1, 1, false);
        const std::vector<std::string> d = SavedColumnD(file, dir.File("moved.xls"));
        ASSERT_EQ(d.size(), std::size(Expected) + 1);
        EXPECT_EQ(d[37] + "," + d[38] + "," + d[39], "#NULL!,15,#NULL!");
    }
}

// A kept result goes when anything it depends on changed since the file was
// read: a cell reached through other formulas, another sheet, a name or a
// filled-down chain, or a cell deleted under it (#REF!). lo_kept.xls
// (lo_kept.py): column D of Calc, MULTINOMIAL of such cells.
TEST(FormulaAddIns, AKeptResultGoesWhenAnythingItDependsOnChanged)
{
    // D1:D8 as LibreOffice wrote them.
    const std::vector<std::string> asRead = {"4", "5", "7", "6", "8", "5", "21", "11"};
    ExpectKeptResults("lo_kept.xls", asRead,
                      {
                          {"A10, which nothing reads", SetCell(1, 10, 1, 9), {}},
                          {"A1: D1 reads it through B1 and C1, D6 through D1", SetCell(1, 1, 1, 3), {1, 6}},
                          {"A2: D2 reads it through Other!A1 and B2", SetCell(1, 2, 1, 5), {2}},
                          {"A3: D3 reads it through B3, the name Twice", SetCell(1, 3, 1, 4), {3}},
                          {"A7: D7 reads it through the filled-down G1:G20", SetCell(1, 7, 1, 2), {7}},
                          {"Other!A2: D8 reads it through B8", SetCell(2, 2, 1, 3), {8}},
                          // Other's cells moved: what reads them (D2, D5, D8) counts as changed as well.
                          {"row 5 of Other deleted: D4 reads #REF!",
                           [](TXLSFile& F) {
                               F.SetActiveSheet(2);
                               F.DeleteRows(5, 1);
                           },
                           {2, 4, 5, 8}},
                          {"column C of Other deleted: D5 reads #REF!",
                           [](TXLSFile& F) {
                               F.SetActiveSheet(2);
                               F.DeleteCols(3, 1);
                           },
                           {2, 4, 5, 8}},
                      });
}

// The same where a sheet is deleted, the file holds a #REF!, cells form a
// cycle or names nest deeper than the computation follows: lo_kept_refs.xls
// (lo_kept_refs.py), column D of Calc. A sheet deleted is a change to what
// read it; a #REF! the file held, while nothing has moved since, and a cycle
// of unchanged cells are none; the deepest names are followed to their cells.
TEST(FormulaAddIns, DeletedSheetsRefsCyclesAndDeepNamesKeepOrClearResults)
{
    // D1:D11 as LibreOffice wrote them.
    const std::vector<std::string> asRead = {"4", "3", "10", "4", "#REF!", "6", "4", "4", "4", "7", "7"};
    ExpectKeptResults(
        "lo_kept_refs.xls", asRead,
        {
            {"nothing", [](TXLSFile&) {}, {}},
            {"Data!B1, which nothing reads", SetCell(2, 1, 2, 9), {}},
            {"A1: D4 reads it, D7:D9 through names 60, 66 and 70 deep", SetCell(1, 1, 1, 5), {4, 7, 8, 9}},
            {"A6: D6 reads the cycle B6, C6 that reads it", SetCell(1, 6, 1, 2), {6}},
            // The cycle B10, C10 is reached through E10, after C10 was looked at.
            {"A10: D10 and D11 read the cycle B10, C10 that reads it through E10", SetCell(1, 10, 1, 3), {10, 11}},
            {"Data!A2: D2 reads it through Two, D3 as a range", SetCell(2, 2, 1, 4), {2, 3}},
            // Everything counts as changed after a sheet went.
            {"sheet Data deleted",
             [](TXLSFile& F) {
                 F.SetActiveSheet(2);
                 F.DeleteSheet(1);
             },
             {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
            // Once anything moved, a #REF! may be new.
            {"a row of Data inserted below what is read: D4 and D5 hold #REF!",
             [](TXLSFile& F) {
                 F.SetActiveSheet(2);
                 F.InsertAndCopyRows(5, 5, 5, 1, false);
             },
             {1, 2, 3, 4, 5}},
        });
}

// Beside the formula fixtures: xlrd, which opens every workbook fixture, cannot open it.
const char* const NamesBook = "../formula/lo_kept_names.xls";

// Names that reach one name by two paths at every level, 32 deep, and two
// names that read each other by two paths: formula/lo_kept_names.xls
// (lo_kept_names.py), column D of S1. Their kept results stand while the cells
// the names read stay, and go when one changes.
TEST(FormulaAddIns, NamesReachingANameByManyPathsKeepOrClearResults)
{
    // D1:D3 as LibreOffice wrote them: it computes names up to NM_12 only.
    const std::vector<std::string> asRead = {"#N/A", "4", "#N/A"};
    ExpectKeptResults(NamesBook, asRead,
                      {
                          {"nothing", [](TXLSFile&) {}, {}},
                          {"A5, which nothing reads", SetCell(1, 5, 1, 9), {}},
                          {"A2: D1 and D2 read it through NM_32 and NM_12", SetCell(1, 2, 1, 4), {1, 2}},
                          {"A3: D3 reads it through CY_A and CY_B, which read each other", SetCell(1, 3, 1, 6), {3}},
                      });
}

// A formula computes each name it reaches once, however many paths lead
// there: NM_32 is 32 names, not 2^32 - 1; a cycle of names is found when a
// name is met while it is computed.
TEST(FormulaAddIns, AFormulaComputesEachNameItReachesOnce)
{
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(Fixture(NamesBook));
    xlseval::TEvaluator& e = file.Evaluator();
    struct {
        const char* Cell;
        Integer Row, Col;
        const char* Value;
        Integer Names;
    } const cases[] = {
        {"D2, MULTINOMIAL(NM_12;1) as read", 1, 3, "4", 12},
        {"E1, NM_32*2 computed", 0, 4, "6", 32},
        {"D1, MULTINOMIAL(NM_32;1) as read", 0, 3, "#N/A", 32},
        {"D3, MULTINOMIAL of the cycle CY_A, CY_B as read", 2, 3, "#N/A", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cell);
        const Integer before = e.NamesComputed();
        const xlseval::TValue v = e.CellValue(0, c.Row, c.Col);
        EXPECT_EQ(ValueText(v), c.Value);
        EXPECT_EQ(e.NamesComputed() - before, c.Names);
    }
}

// Names whose references count from the cell that uses them, INDIRECT of a
// name's text and volatile names: formula/lo_names_rel.xls (lo_names_rel.py).
const char* const RelativeNamesBook = "../formula/lo_names_rel.xls";

// Cells of S1 (rows and columns from 1) as the file holds them, and after A1
// and H1 changed from 2 and 4 to 5 and 7, computed and in the save.
TEST(FormulaAddIns, RelativeNamesAndNamesInIndirectReadFromTheCellThatUsesThem)
{
    struct {
        const char* What;
        Integer Row, Col;
        const char* AsRead;
        const char* Edited;
    } const cases[] = {
        {"B1, NR*2: NR is A1", 1, 2, "4", "10"},
        {"B3, NR*2: NR is A3", 3, 2, "8", "8"},
        {"C1, NN = NR*10: NR is B1", 1, 3, "40", "100"},
        {"C2, NN", 2, 3, "60", "60"},
        {"E1, TW = S1!A1+S1!B1 seen from D1: B1+C1", 1, 5, "44", "110"},
        {"E3, TW", 3, 5, "88", "88"},
        // LibreOffice stores 81 but writes AB's B1 against a deleted sheet:
        // it reads #REF! back, and gnumeric computes #REF!.
        {"F1, AB = A1+B1 seen from D1", 1, 6, "#REF!", "#REF!"},
        // LibreOffice, whose rows are longer, stores 1; gnumeric computes 6.
        {"A7, NR+1: NR wraps to IV7", 7, 1, "6", "6"},
        {"I1, INDIRECT(\"RATE\")*2: RATE is H1", 1, 9, "8", "14"},
        {"I2, SUM(INDIRECT(\"RNG\")): RNG is H1:H3", 2, 9, "15", "18"},
    };
    peer::TempDir dir;
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(Fixture(RelativeNamesBook));
    xlseval::TEvaluator& e = file.Evaluator();
    for (const auto& c : cases) EXPECT_EQ(ValueText(e.CellValue(0, c.Row - 1, c.Col - 1)), c.AsRead) << c.What;
    file.SetActiveSheet(1);
    file.SetCellValue(1, 1, Variant(5.0));
    file.SetCellValue(1, 8, Variant(7.0));
    for (const auto& c : cases) EXPECT_EQ(ValueText(e.CellValue(0, c.Row - 1, c.Col - 1)), c.Edited) << c.What << ", computed";
    const std::string path = dir.File("edited.xls");
    file.Save(true, path, nullptr, nullptr, nullptr);
    TXLSFile again(nullptr);
    again.Connect();
    again.OpenFile(path);
    again.SetActiveSheet(1);
    for (const auto& c : cases) EXPECT_EQ(Shown(again.GetCellValue(c.Row, c.Col)), c.Edited) << c.What << ", saved";
}

// INDIRECT of a name's text: formula/lo_names_indirect.xls (lo_names_indirect.py).
// S1 holds A1:A3 = 4, 2, 3 and B1 = 5; column D a formula per row.
const char* const IndirectNamesBook = "../formula/lo_names_indirect.xls";

// Column D as LibreOffice stored it, and after A1 and B1 changed to 40 and 7.
// INDIRECT follows a name defined as a reference, absolute or relative, and
// gives #REF! for a name defined as a formula, whatever the formula gives.
// Where the peers differ, Follows names the one whose value is given.
struct TIndirectName {
    const char* What;
    const char* Stored;
    const char* Edited;
    const char* Follows = nullptr;
};
const TIndirectName IndirectNames[] = {
    {"D1 INDIRECT(\"IC_1\"): IC_1 is $A$1", "4", "40"},
    {"D2 INDIRECT(\"IC_2\"): IC_2 is INDIRECT(\"IC_1\")", "#REF!", "#REF!"},
    {"D3 INDIRECT(\"IC_3\")", "#REF!", "#REF!"},
    {"D4 IC_2 itself", "4", "40"},
    {"D5 IC_5 itself: INDIRECT(\"IC_4\")", "#REF!", "#REF!"},
    {"D6 INDIRECT(\"RATE\"): RATE is $B$1", "5", "7"},
    {"D7 SUM(INDIRECT(\"RNG\")): RNG is $A$1:$A$3", "9", "45"},
    // LibreOffice, whose rows are longer, reads NR's seven rows up back as
    // row 65530 and computes 0.
    {"D8 INDIRECT(\"NR\"): NR is $A1 seven rows up", "4", "40", "gnumeric"},
    // gnumeric follows these to A1: 40.
    {"D9 INDIRECT(\"PN\"): PN is the name IC_1", "#REF!", "#REF!", "LibreOffice"},
    {"D10 INDIRECT(\"PP\"): PP is ($A$1)", "#REF!", "#REF!", "LibreOffice"},
    {"D11 INDIRECT(\"PO\"): PO is OFFSET($A$1,0,0)", "#REF!", "#REF!"},
    {"D12 SUM(INDIRECT(\"PU\")): PU is $A$1 and $B$1", "#REF!", "#REF!"},
    {"D13 PO itself", "4", "40"},
};

void ChangeIndirectNamesData(TXLSFile& F)
{
    F.SetActiveSheet(1);
    F.SetCellValue(1, 1, Variant(40.0));
    F.SetCellValue(1, 2, Variant(7.0));
}

TEST(FormulaAddIns, IndirectOfANameFollowsOnlyANameDefinedAsAReference)
{
    peer::TempDir dir;
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(Fixture(IndirectNamesBook));
    file.SetActiveSheet(1);
    ASSERT_EQ(file.MaxRow(), Integer(std::size(IndirectNames)));
    for (Integer r = 1; r <= file.MaxRow(); r++)
        EXPECT_EQ(Shown(file.GetCellValue(r, 4)), IndirectNames[r - 1].Stored) << IndirectNames[r - 1].What << ", stored";
    xlseval::TEvaluator& e = file.Evaluator();
    for (Integer r = 1; r <= file.MaxRow(); r++)
        EXPECT_EQ(ValueText(e.CellValue(0, r - 1, 3)), IndirectNames[r - 1].Stored) << IndirectNames[r - 1].What << ", computed";
    ChangeIndirectNamesData(file);
    for (Integer r = 1; r <= file.MaxRow(); r++)
        EXPECT_EQ(ValueText(e.CellValue(0, r - 1, 3)), IndirectNames[r - 1].Edited) << IndirectNames[r - 1].What << ", edited";
    const std::vector<std::string> saved = SavedColumnD(file, dir.File("edited.xls"));
    ASSERT_EQ(saved.size(), std::size(IndirectNames));
    for (size_t i = 0; i < saved.size(); i++) EXPECT_EQ(saved[i], IndirectNames[i].Edited) << IndirectNames[i].What << ", saved";
}

// Column D of S1 holds MULTINOMIAL of relative names: D1:D3 of NR reading the
// chain C, B, A of its row; D4 of NR (C4), D5 of NN (C5), D6 of TW (A6, B6).
// The kept results go when the cells the names read from there change, and
// stay when column IV, which an absolute reading would take, changes.
TEST(FormulaAddIns, KeptResultsOfRelativeNamesGoWhenTheCellsTheyReadChange)
{
    // D1:D6 as LibreOffice wrote them; gnumeric computes 11 for D4 after C4 := 10.
    const std::vector<std::string> asRead = {"41", "61", "81", "2", "21", "4"};
    ExpectKeptResults(RelativeNamesBook, asRead,
                      {
                          {"nothing", [](TXLSFile&) {}, {}},
                          {"IV1 and IV4, which NR does not read from column D", [](TXLSFile& F) {
                               SetCell(1, 1, 256, 9)(F);
                               SetCell(1, 4, 256, 9)(F);
                           }, {}},
                          {"A1: D1 reads it through NR, C1 and B1", SetCell(1, 1, 1, 5), {1}},
                          {"C4: D4 reads it through NR", SetCell(1, 4, 3, 10), {4}},
                          {"C5: D5 reads it through NN and NR", SetCell(1, 5, 3, 7), {5}},
                          {"B6: D6 reads it through TW", SetCell(1, 6, 2, 7), {6}},
                      });
}

// RND is RAND(): J1 = RND-RND computes it twice. J2 = VN_40 reaches RAND by
// 2^39 paths: past a budget a volatile name is computed once for the formula.
TEST(FormulaAddIns, AVolatileNameIsComputedAgainAtEachUse)
{
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(Fixture(RelativeNamesBook));
    xlseval::TEvaluator& e = file.Evaluator();
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const xlseval::TValue v = e.CellValue(0, 0, 9);
        ASSERT_EQ(v.Kind, xlseval::TValue::Number);
        EXPECT_NE(v.Num, 0);
        EXPECT_LT(std::abs(v.Num), 1);
        file.SetActiveSheet(1);
        file.SetCellValue(9, 1, Variant(1.0 * i));  // volatile results are computed again
    }
    const Integer before = e.NamesComputed();
    const xlseval::TValue v = e.CellValue(0, 1, 9);
    ASSERT_EQ(v.Kind, xlseval::TValue::Number);
    EXPECT_TRUE(v.Num >= 0 && v.Num < 1) << v.Num;
    EXPECT_LT(e.NamesComputed() - before, 20100);
}

// The results of our save, as xlrd reads them, are the values LibreOffice and
// gnumeric compute from the same book.
TEST(FormulaAddInsPeer, OurResultsAreWhatThePeersCompute)
{
    if (!peer::HasLibreOffice() || !peer::HasGnumeric()) GTEST_SKIP() << "gnumeric or LibreOffice is not installed";
    peer::TempDir dir;
    const std::string saved = dir.File("changed.xls");
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(Fixture("lo_addins.xls"));
    ChangeData(file);
    file.Save(true, saved, nullptr, nullptr, nullptr);

    int code = 0;
    const std::vector<std::string> ours = peer::PythonLines(
        std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/formula_peer.py", "xlrd " + peer::Quote(saved) + " 3", code);
    ASSERT_EQ(code, 0) << (ours.empty() ? "" : ours.back());
    ASSERT_EQ(ours.size(), std::size(Expected));
    peer::TComputed computed = peer::Computed(saved);
    const std::vector<std::string> office = Lines(computed.Office["Calc"]), gnumeric = Lines(computed.Gnumeric["Calc"]);
    ASSERT_EQ(office.size(), std::size(Expected));
    ASSERT_EQ(gnumeric.size(), std::size(Expected));
    for (size_t i = 0; i < std::size(Expected); i++) {
        const TExpected& e = Expected[i];
        SCOPED_TRACE("D" + std::to_string(i + 1) + " " + e.Formula);
        const bool boolean = std::string(e.Value) == "TRUE" || std::string(e.Value) == "FALSE";
        // xlrd: row|type|value, Booleans as 1 and 0.
        std::string v = ours[i].substr(ours[i].find('|', ours[i].find('|') + 1) + 1);
        if (boolean) v = v == "1" ? "TRUE" : v == "0" ? "FALSE" : v;
        EXPECT_TRUE(Same(v, e.Value)) << v;
        const std::string lo = ColumnD(office[i], boolean), gn = ColumnD(gnumeric[i], boolean);
        if (!e.Follows || std::string(e.Follows) == "LibreOffice") EXPECT_TRUE(Same(lo, e.Value)) << "LibreOffice: " << lo;
        if (!e.Follows || std::string(e.Follows) == "gnumeric") EXPECT_TRUE(Same(gn, e.Value)) << "gnumeric: " << gn;
    }
}

// Our save of lo_names_indirect.xls after A1 and B1 changed holds what the
// peers compute from it.
TEST(FormulaAddInsPeer, IndirectOfANameIsWhatThePeersCompute)
{
    if (!peer::HasLibreOffice() || !peer::HasGnumeric()) GTEST_SKIP() << "gnumeric or LibreOffice is not installed";
    peer::TempDir dir;
    const std::string saved = dir.File("edited.xls");
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(Fixture(IndirectNamesBook));
    ChangeIndirectNamesData(file);
    const std::vector<std::string> ours = SavedColumnD(file, saved);
    peer::TComputed computed = peer::Computed(saved);
    const std::vector<std::string> office = Lines(computed.Office["S1"]), gnumeric = Lines(computed.Gnumeric["S1"]);
    ASSERT_EQ(ours.size(), std::size(IndirectNames));
    ASSERT_EQ(office.size(), std::size(IndirectNames));
    ASSERT_EQ(gnumeric.size(), std::size(IndirectNames));
    for (size_t i = 0; i < std::size(IndirectNames); i++) {
        const TIndirectName& n = IndirectNames[i];
        SCOPED_TRACE(n.What);
        const std::string lo = ColumnD(office[i], false), gn = ColumnD(gnumeric[i], false);
        if (!n.Follows || std::string(n.Follows) == "LibreOffice") EXPECT_EQ(ours[i], lo) << "LibreOffice";
        else EXPECT_NE(lo, n.Edited) << "LibreOffice";
        if (!n.Follows || std::string(n.Follows) == "gnumeric") EXPECT_EQ(ours[i], gn) << "gnumeric";
        else EXPECT_NE(gn, n.Edited) << "gnumeric";
    }
}

// After the sheet Data is deleted, LibreOffice and gnumeric compute #REF! for
// what read it, directly, through a name and as a range; our save holds no
// result of before.
TEST(FormulaAddInsPeer, WhatReadADeletedSheetIsRefInPeersAndNotTheOldResult)
{
    if (!peer::HasLibreOffice() || !peer::HasGnumeric()) GTEST_SKIP() << "gnumeric or LibreOffice is not installed";
    peer::TempDir dir;
    const std::string saved = dir.File("deleted.xls");
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(Fixture("lo_kept_refs.xls"));
    file.SetActiveSheet(2);
    file.DeleteSheet(1);
    file.SetActiveSheet(1);
    const std::vector<std::string> ours = SavedColumnD(file, saved);
    ASSERT_GE(ours.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(ours.begin(), ours.begin() + 3), (std::vector<std::string>{"#NULL!", "#NULL!", "#NULL!"}));
    peer::TComputed computed = peer::Computed(saved);
    const std::vector<std::string> office = Lines(computed.Office["Calc"]), gnumeric = Lines(computed.Gnumeric["Calc"]);
    ASSERT_GE(office.size(), 3u);
    ASSERT_GE(gnumeric.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE("D" + std::to_string(i + 1));
        EXPECT_EQ(ColumnD(office[i], false), "#REF!") << office[i];
        EXPECT_EQ(ColumnD(gnumeric[i], false), "#REF!") << gnumeric[i];
    }
}

}  // namespace formula_addins_test
