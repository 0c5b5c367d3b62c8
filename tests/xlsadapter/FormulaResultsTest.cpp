// Which cached results a save computes again: only the changed sheets' and
// those of sheets whose formulas read beyond themselves; the others keep what
// the file held, as xlrd (which does not compute) reads them.
#include <gtest/gtest.h>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"
#include "UExcelRecords.h"

namespace formula_results_test {

using namespace formula_test;

namespace {

// xlrd's values of the first row of Sheet.
std::string XlrdRow(const std::string& File, const std::string& Sheet)
{
    int code = 0;
    const std::string out = peer::Run("/usr/bin/python3 " + std::string(WENDOLAX_TEST_DATA) +
                                          "/../xlsadapter/names_peer.py names " + peer::Quote(File) + " " + Sheet,
                                      code);
    EXPECT_EQ(code, 0) << out;
    return out;
}

// Sheet1 data, Sheet2 a formula of its own sheet stored with a result that is
// not what it computes (42, not 2), Sheet3 a formula reading Sheet1 (stored 42).
struct TResultsBook : TFormulaBook {
    peer::TempDir Dir;
    std::string Path;
    Integer Saves = 0;
    TResultsBook()
    {
        File->SetActiveSheet(1);
        File->SetCellValue(1, 1, Variant(5.0));
        File->SetActiveSheet(2);
        File->SetCellValue(1, 2, Variant(1.0));
        File->SetCellFormulaX(1, 1, "=B1*2", Variant(42.0));
        File->SetActiveSheet(3);
        File->SetCellFormulaX(1, 1, "=Sheet1!A1*2", Variant(42.0));
        File->SetInvalidateFormulas(false);  // as read from a file
    }
    // Each save to a new file (files are not overwritten unasked).
    void Save()
    {
        Path = Dir.File("book" + std::to_string(++Saves) + ".xls");
        File->Save(true, Path, nullptr, nullptr, nullptr);
    }
};

TEST(FormulaResults, ChangesOnOneSheetLeaveTheOtherSheetsResults)
{
    TResultsBook b;
    b.File->SetActiveSheet(1);
    b.File->ClearSheet();
    b.File->SetCellValue(1, 1, Variant(7.0));
    b.File->SetCellFormula(1, 2, "=A1+1");
    b.Save();
    EXPECT_EQ(XlrdRow(b.Path, "Sheet1"), "value|0|0|7\nvalue|0|1|8\n");
    EXPECT_EQ(XlrdRow(b.Path, "Sheet2"), "value|0|0|42\nvalue|0|1|1\n");  // kept as stored
    EXPECT_EQ(XlrdRow(b.Path, "Sheet3"), "value|0|0|14\n");               // reads Sheet1: computed

    // A later write on Sheet2 computes its formulas too.
    b.File->SetActiveSheet(2);
    b.File->SetCellValue(1, 2, Variant(3.0));
    b.Save();
    EXPECT_EQ(XlrdRow(b.Path, "Sheet2"), "value|0|0|6\nvalue|0|1|3\n");
}

TEST(FormulaResults, TheRecalculationMarkSaysWhatIsCurrent)
{
    {
        TResultsBook b;
        b.File->SetInvalidateFormulas(true);  // every sheet
        b.Save();
        EXPECT_EQ(XlrdRow(b.Path, "Sheet2"), "value|0|0|2\nvalue|0|1|1\n");
        EXPECT_EQ(XlrdRow(b.Path, "Sheet3"), "value|0|0|10\n");
    }
    {
        TResultsBook b;
        b.File->SetActiveSheet(1);
        b.File->SetCellValue(1, 1, Variant(9.0));
        b.File->SetInvalidateFormulas(false);  // the caller says the results are current
        b.Save();
        EXPECT_EQ(XlrdRow(b.Path, "Sheet3"), "value|0|0|42\n");
    }
}

}  // namespace

}  // namespace formula_results_test
