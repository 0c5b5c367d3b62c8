// Defined names of a LibreOffice workbook (lo_names.xls, made by lo_names.py):
// read through the workbook file, and, after row, column and sheet changes,
// xlrd finds the names' areas where the cells went, and xlrd, gnumeric and
// LibreOffice find the formulas that use them computing from the moved cells.
#include <gtest/gtest.h>

#include <sstream>

#include "FormulaSupport.h"
#include "../support/PeerTools.h"
#include "UExcelRecords.h"

namespace names_peer_test {

using namespace formula_test;

namespace {

std::string Fixture()
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_names.xls";
}

// Saves the workbook into a temporary folder and returns what the script prints about it. The
// folder must outlive the run, so it is a local of this function. A failing script is recorded,
// but the caller still gets the output and compares it.
std::string XlrdNames(TXLSFile& File, const std::string& Sheet)
{
    peer::TempDir dir;
    const std::string xls = dir.File("names.xls");
    File.Save(true, xls, nullptr, nullptr, nullptr);
    int code = 0;
    const std::string out = peer::Run("/usr/bin/python3 " + std::string(WENDOLAX_TEST_DATA) +
                                          "/../xlsadapter/names_peer.py names " + peer::Quote(xls) + " " + Sheet,
                                      code);
    EXPECT_EQ(code, 0) << out;
    return out;
}

// The values of Sheet of the workbook File saves, as gnumeric and LibreOffice compute them.
struct TPeerValues {
    std::string Gnumeric, Office;
};

// Both programs open the same saved file and work the formulas out themselves, so a wrong token
// cannot hide behind the engine's own evaluator.
TPeerValues PeerValues(TXLSFile& File, const std::string& Sheet)
{
    peer::TempDir dir;
    const std::string xls = dir.File("names.xls");
    File.Save(true, xls, nullptr, nullptr, nullptr);
    peer::TComputed c = peer::Computed(xls);
    return {c.Gnumeric[Sheet], c.Office[Sheet]};
}

TEST(NamesPeer, LibreOfficeNamesReadAsRanges)
{
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(Fixture());
    ASSERT_EQ(file.GetExcelNameCount(), 4);
    std::ostringstream seen;
    // Names are indexed from 1. The lines are searched for one by one below, so the order in which
    // LibreOffice stored the names does not matter.
    for (Integer i = 1; i <= 4; i++)
        seen << file.GetRangeName(i) << " " << file.GetRangeSheet(i) << " R" << file.GetRangeR1(i) << "C"
             << file.GetRangeC1(i) << ":R" << file.GetRangeR2(i) << "C" << file.GetRangeC2(i) << "\n";
    const std::string text = seen.str();
    EXPECT_NE(text.find("Rates 1 R4C1:R8C1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Corner 1 R1C2:R1C2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("単価 1 R2C1:R3C2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Local 1 R2C2:R4C2\n"), std::string::npos) << text;
    // The formulas are on Calc, the second sheet; they must read back with the names, not with the
    // cells behind them.
    file.SetActiveSheet(2);
    EXPECT_EQ(file.GetCellFormula(1, 1), "=SUM(Rates)");
    EXPECT_EQ(file.GetCellFormula(1, 2), "=Corner*2");
    EXPECT_EQ(file.GetCellFormula(1, 3), "=SUM(Local)");
    EXPECT_EQ(file.GetCellFormula(1, 4), "=SUM(単価)+1");
}

TEST(NamesPeer, XlrdFindsTheNamesWhereTheCellsWent)
{
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(Fixture());
    file.SetActiveSheet(1);                       // Data
    // Acts on the active sheet, so Data has to be selected first. Rates shrinks from rows 4 to 8
    // to rows 4 to 6.
    file.DeleteRows(5, 2);                        // values 5 and 6 go
    file.InsertAndCopyCols(3, 3, 1, 1, false);    // an empty column before A
    file.InsertAndCopySheets(-1, 1, 1);           // a sheet before Data
    // xlrd counts from 0 and its ends are exclusive: Rates in rows 4 to 6 of column B is 3|6|1|2.
    // Scope -1 is the whole workbook. Local has scope 2 because the new sheet in front made Calc
    // the third sheet.
    EXPECT_EQ(XlrdNames(file, "Calc"),
              "Corner|-1|Data|0|1|2|3\n"
              "Rates|-1|Data|3|6|1|2\n"
              "単価|-1|Data|1|3|1|3\n"
              "Local|2|Data|1|4|2|3\n"
              "value|0|0|19\n"    // 4 + 7 + 8
              "value|0|1|20\n"
              "value|0|2|90\n"
              "value|0|3|56\n");

    // Calc goes with its own name; what stays is renumbered.
    file.SetActiveSheet(3);
    // Local belongs to Calc and goes with it, so 3 of the 4 names remain. The areas on Data stay
    // where the earlier changes put them.
    file.DeleteSheet(1);
    EXPECT_EQ(file.GetExcelNameCount(), 3);
    EXPECT_EQ(XlrdNames(file, "Data"),
              "Corner|-1|Data|0|1|2|3\n"
              "Rates|-1|Data|3|6|1|2\n"
              "単価|-1|Data|1|3|1|3\n"
              "value|0|0|\n"  // the inserted column
              "value|0|1|1\n"
              "value|0|2|10\n");
}

TEST(NamesPeer, GnumericAndLibreOfficeComputeTheNamesAfterChanges)
{
    // Both programs are needed, as every case compares the two against the same values.
    if (!peer::HasLibreOffice() || !peer::HasGnumeric()) GTEST_SKIP() << "gnumeric or LibreOffice is not installed";
    struct Case {
        const char* What;
        std::function<std::string(TXLSFile&)> Change;  // returns the sheet to read
        const char* Values;
    };
    // Unchanged, Rates adds 4 to 8 to 30 and Corner is 10, doubled to 20. Deleting rows 5 and 6
    // takes 5 and 6 away, leaving 19. Deleting row 1 removes Corner's only cell, so just its
    // formula becomes #REF!, while the other names move up and keep their values.
    const Case cases[] = {
        {"open and save", [](TXLSFile&) { return std::string("Calc"); }, "30,20,90,56\n"},
        {"row 1 of Data deleted: Corner's cell goes",
         [](TXLSFile& F) {
             F.SetActiveSheet(1);
             F.DeleteRows(1, 1);
             return std::string("Calc");
         },
         "30,#REF!,90,56\n"},
        {"rows 5-6 deleted, a column and a sheet inserted",
         [](TXLSFile& F) {
             F.SetActiveSheet(1);
             F.DeleteRows(5, 2);
             F.InsertAndCopyCols(3, 3, 1, 1, false);
             F.InsertAndCopySheets(-1, 1, 1);
             return std::string("Calc");
         },
         "19,20,90,56\n"},
        {"a sheet inserted before Data, then deleted",
         [](TXLSFile& F) {
             F.InsertAndCopySheets(-1, 1, 1);
             F.SetActiveSheet(1);
             // The argument is how many sheets to delete, starting at the active one: here the
             // sheet just inserted, which brings everything back to where it was.
             F.DeleteSheet(1);
             return std::string("Calc");
         },
         "30,20,90,56\n"},
        {"Data deleted after a sheet went in before it: every name's cells go",
         [](TXLSFile& F) {
             F.InsertAndCopySheets(-1, 1, 1);
             // The inserted sheet has pushed Data to position 2.
             F.SetActiveSheet(2);
             F.DeleteSheet(1);
             return std::string("Calc");
         },
         "#REF!,#REF!,#REF!,#REF!\n"},
        {"Calc copied before Data: the copy with its own Local",
         [](TXLSFile& F) {
             F.InsertAndCopySheets(2, 1, 1);
             F.SetActiveSheet(1);
             // The copy's name is chosen by the engine, so it is asked for. Its formulas must use
             // the copy's own Local and still give 90.
             return F.GetActiveSheetName();
         },
         "30,20,90,56\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TXLSFile file(nullptr);
        file.Connect();
        // Each case starts from a fresh copy of the fixture, so no change carries over into the
        // next.
        file.OpenFile(Fixture());
        const std::string sheet = c.Change(file);
        const TPeerValues v = PeerValues(file, sheet);
        EXPECT_EQ(v.Gnumeric, c.Values);
        EXPECT_EQ(v.Office, c.Values);
    }
}

}  // namespace

}  // namespace names_peer_test
