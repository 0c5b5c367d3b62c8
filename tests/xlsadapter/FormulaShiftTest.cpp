// Formula cells through workbook changes: shared formulas expanded at load,
// formulas of every sheet following row and column inserts, copies and
// deletes, and a refused change leaving the workbook as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "FormulaSupport.h"
#include "UExcelRecords.h"
#include "UXlsFormula.h"

using namespace formula_test;

namespace {

std::string SavedBytes(TXLSFile& File)
{
    TMemoryStream saved;
    File.Save(true, "", nullptr, nullptr, &saved);
    return std::string(static_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.Size()));
}

std::unique_ptr<TXLSFile> Reopened(TXLSFile& File)
{
    TMemoryStream saved;
    File.Save(true, "", nullptr, nullptr, &saved);
    saved.SetPosition(0);
    auto again = std::make_unique<TXLSFile>(nullptr);
    again->Connect();
    again->LoadFromStream(saved);
    return again;
}

TEST(FormulaShift, FilledDownFormulasFromLibreOfficeAreExpandedIntoEachCell)
{
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_shared.xls");
    auto check = [](TXLSFile& F) {
        F.SetActiveSheet(1);
        TCellList& cells = dynamic_cast<TWorkSheet&>(*F.GetTWorkbook()->Sheets().Items(0)).Cells().CellList();
        for (Integer r = 1; r <= 10; r++) {
            const std::string n = std::to_string(r);
            EXPECT_EQ(F.GetCellFormula(r, 2), "=A" + n + "*2+$A$1");
            EXPECT_EQ(F.GetCellFormula(r, 3), "=SUM(A$1:A" + n + ")");
            EXPECT_EQ(cells.FindCell(r - 1, 1)->Data[14] & 0x08, 0) << r;
        }
        EXPECT_EQ(F.GetCellFormula(11, 1), "{=SUM(A1:A10*A1:A10)}");
        EXPECT_EQ(F.GetCellFormula(11, 2), "='Data'!A2+1");
        EXPECT_EQ(VarToStr(F.GetCellValue(10, 3)), "55");
    };
    check(file);
    auto again = Reopened(file);
    check(*again);
}

// Sheet1 holds the data, Sheet2 formulas about it.
struct TShiftBook : TFormulaBook {
    TShiftBook()
    {
        File->SetActiveSheet(1);
        for (Integer r = 1; r <= 10; r++) File->SetCellValue(r, 1, Variant(double(r)));
        File->SetCellFormula(1, 2, "=A1*2");
        File->SetCellFormula(2, 2, "=SUM(A4:A8)+$A$9");
        File->SetCellFormula(3, 2, "=Sheet2!A5");
        File->SetActiveSheet(2);
        File->SetCellFormula(1, 1, "=Sheet1!A5+SUM(Sheet1!A4:A8)");
        File->SetCellFormula(5, 1, "=A6");
        File->SetActiveSheet(1);
    }
    std::string F(Integer Sheet, Integer Row, Integer Col)
    {
        File->SetActiveSheet(Sheet);
        std::string t = File->GetCellFormula(Row, Col);
        File->SetActiveSheet(1);
        return t;
    }
};

TEST(FormulaShift, RowChangesOnOneSheetRewriteTheFormulasOfEverySheet)
{
    TShiftBook b;
    b.File->DeleteRows(5, 2);  // rows 5 and 6 of Sheet1
    EXPECT_EQ(b.F(1, 1, 2), "=A1*2");
    EXPECT_EQ(b.F(1, 2, 2), "=SUM(A4:A6)+$A$7");
    EXPECT_EQ(b.F(1, 3, 2), "='Sheet2'!A5");
    EXPECT_EQ(b.F(2, 1, 1), "=#REF!+SUM('Sheet1'!A4:A6)");
    EXPECT_EQ(b.F(2, 5, 1), "=A6");

    TShiftBook c;
    c.File->InsertAndCopyRows(1, 1, 4, 2, false);  // row 1 copied twice before row 4
    EXPECT_EQ(c.F(1, 4, 2), "=A4*2");
    EXPECT_EQ(c.F(1, 5, 2), "=A5*2");
    EXPECT_EQ(c.F(1, 2, 2), "=SUM(A6:A10)+$A$11");
    EXPECT_EQ(c.F(2, 1, 1), "='Sheet1'!A7+SUM('Sheet1'!A6:A10)");
}

TEST(FormulaShift, ColumnChangesClipAreasAndFollowOnOtherSheets)
{
    TShiftBook b;
    b.File->SetCellFormula(4, 5, "=SUM(A1:D1)");
    b.File->SetActiveSheet(2);
    b.File->SetCellFormula(2, 1, "=Sheet1!C1");
    b.File->SetActiveSheet(1);
    b.File->DeleteCols(2, 1);
    EXPECT_EQ(b.F(1, 4, 4), "=SUM(A1:C1)");
    EXPECT_EQ(b.F(2, 2, 1), "='Sheet1'!B1");
    b.File->InsertAndCopyCols(1, 1, 1, 1, false);
    EXPECT_EQ(b.F(1, 4, 5), "=SUM(B1:D1)");
    EXPECT_EQ(b.F(2, 2, 1), "='Sheet1'!C1");
}

TEST(FormulaShift, AFormulaTheWalkRefusesLeavesTheWholeWorkbookUnchanged)
{
    TShiftBook b;
    // Sheet3!A1 holds A5 and a MemArea token.
    b.File->SetActiveSheet(3);
    b.File->SetCellFormula(1, 1, "=A5");
    TCellRecord* cell = b.Cells(2).FindCell(0, 0);
    const Bytes tokens = Hex("24 04 00 00 C0 26 00 00 00 00 00 00");
    cell->Data.resize(20);
    cell->Data.push_back(static_cast<Byte>(tokens.size()));
    cell->Data.push_back(0);
    cell->Data.insert(cell->Data.end(), tokens.begin(), tokens.end());
    cell->Data.insert(cell->Data.end(), {0, 0});
    b.File->SetActiveSheet(1);
    const std::string before = SavedBytes(*b.File);
    EXPECT_EQ(Raised([&] { b.File->DeleteRows(5, 2); }), "Formula at Row 1, column 1 is not supported. Token Id: 0x26");
    EXPECT_EQ(Raised([&] { b.File->InsertAndCopyRows(1, 1, 4, 2, false); }),
              "Formula at Row 1, column 1 is not supported. Token Id: 0x26");
    EXPECT_EQ(b.F(1, 2, 2), "=SUM(A4:A8)+$A$9");
    EXPECT_EQ(SavedBytes(*b.File), before);
}

}  // namespace
