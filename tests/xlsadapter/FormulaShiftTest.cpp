// Formula cells through workbook changes: shared formulas expanded at load,
// formulas of every sheet following row and column inserts, copies and
// deletes, and a refused change leaving the workbook as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "FormulaSupport.h"
#include "UExcelRecords.h"
#include "UXlsFormula.h"

namespace formula_shift_test {

using namespace formula_test;

namespace {

// The whole workbook as it would be saved, in a string that compares by content, zero bytes
// included. Two equal results show that nothing that gets saved has changed.
std::string SavedBytes(TXLSFile& File)
{
    TMemoryStream saved;
    File.Save(true, "", nullptr, nullptr, &saved);
    return std::string(static_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.Size()));
}

// A round trip through memory, to see that a result is in the saved records and not just in the
// open workbook. The stream stands at its end after the save and must be rewound before loading.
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
    // Run on the loaded file and again on its saved copy, so the expanded formulas must also
    // survive a save.
    auto check = [](TXLSFile& F) {
        F.SetActiveSheet(1);
        // The record lists count sheets, rows and columns from 0, the workbook file from 1:
        // FindCell(r - 1, 1) is column B of row r.
        TCellList& cells = dynamic_cast<TWorkSheet&>(*F.GetTWorkbook()->Sheets().Items(0)).Cells().CellList();
        for (Integer r = 1; r <= 10; r++) {
            const std::string n = std::to_string(r);
            EXPECT_EQ(F.GetCellFormula(r, 2), "=A" + n + "*2+$A$1");
            EXPECT_EQ(F.GetCellFormula(r, 3), "=SUM(A$1:A" + n + ")");
            // Bit 0x08 of the options at offset 14 marks a FORMULA record as part of a shared
            // formula. It must be off once the cell holds tokens of its own.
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
    // Sheet1 has relative, absolute and area references to itself and one to Sheet2; Sheet2 has
    // references to Sheet1 and one to itself. Changes to Sheet1 must move the first and leave
    // those to Sheet2 alone. Sheet1 is left active, so the tests' changes act on it.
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
    // Reads a formula of any sheet, counted from 1, and always leaves Sheet1 active, so a change
    // after a check still acts on Sheet1.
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
    // Two of the five summed rows are gone, so A4:A8 shrinks to A4:A6, and $A$9 moves up to $A$7
    // although it is absolute.
    EXPECT_EQ(b.F(1, 2, 2), "=SUM(A4:A6)+$A$7");
    EXPECT_EQ(b.F(1, 3, 2), "='Sheet2'!A5");
    // A single reference to deleted row 5 is lost, while an area that only contains the row
    // shrinks.
    EXPECT_EQ(b.F(2, 1, 1), "=#REF!+SUM('Sheet1'!A4:A6)");
    EXPECT_EQ(b.F(2, 5, 1), "=A6");

    TShiftBook c;
    c.File->InsertAndCopyRows(1, 1, 4, 2, false);  // row 1 copied twice before row 4
    // The copies of B1 read their own rows, 4 and 5; references to rows from 4 on move down by
    // two, so A4:A8 becomes A6:A10.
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
    // Without column B the formula in E4 stands in D4, its area A1:D1 ends at C1, and Sheet2's C1
    // becomes B1.
    b.File->DeleteCols(2, 1);
    EXPECT_EQ(b.F(1, 4, 4), "=SUM(A1:C1)");
    EXPECT_EQ(b.F(2, 2, 1), "='Sheet1'!B1");
    // Column A is copied before itself, which moves everything one column right: D4 is E4 again,
    // and A1:C1 becomes B1:D1.
    b.File->InsertAndCopyCols(1, 1, 1, 1, false);
    EXPECT_EQ(b.F(1, 4, 5), "=SUM(B1:D1)");
    EXPECT_EQ(b.F(2, 2, 1), "='Sheet1'!C1");
}

TEST(FormulaShift, AFormulaTheWalkRefusesLeavesTheWholeWorkbookUnchanged)
{
    TShiftBook b;
    // Sheet3!A1 holds A5 and a MemArea token.
    b.File->SetActiveSheet(3);
    // Written as an ordinary formula first, so that the cell has a FORMULA record whose tokens can
    // be replaced.
    b.File->SetCellFormula(1, 1, "=A5");
    TCellRecord* cell = b.Cells(2).FindCell(0, 0);
    const Bytes tokens = Hex("24 04 00 00 C0 26 00 00 00 00 00 00");
    // Keeps the 20 bytes before the token count: cell, format, result and options. The count
    // follows low byte first, and 12 tokens bytes leave its high byte 0.
    cell->Data.resize(20);
    cell->Data.push_back(static_cast<Byte>(tokens.size()));
    cell->Data.push_back(0);
    cell->Data.insert(cell->Data.end(), tokens.begin(), tokens.end());
    cell->Data.insert(cell->Data.end(), {0, 0});
    b.File->SetActiveSheet(1);
    const std::string before = SavedBytes(*b.File);
    // Row 1, column 1 is Sheet3's cell, though the change is on Sheet1: one refused formula on any
    // sheet has to stop the change before anything moves.
    EXPECT_EQ(Raised([&] { b.File->DeleteRows(5, 2); }), "Formula at Row 1, column 1 is not supported. Token Id: 0x26");
    EXPECT_EQ(Raised([&] { b.File->InsertAndCopyRows(1, 1, 4, 2, false); }),
              "Formula at Row 1, column 1 is not supported. Token Id: 0x26");
    EXPECT_EQ(b.F(1, 2, 2), "=SUM(A4:A8)+$A$9");
    // F left Sheet1 active, as it was for the first save, so the active sheet cannot make the two
    // differ.
    EXPECT_EQ(SavedBytes(*b.File), before);
}

TEST(FormulaShift, ArrayFormulasFollowTheirAnchor)
{
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_shared.xls");
    file.SetActiveSheet(1);
    TCellList& cells = dynamic_cast<TWorkSheet&>(*file.GetTWorkbook()->Sheets().Items(0)).Cells().CellList();
    file.DeleteRows(1, 1);
    EXPECT_EQ(file.GetCellFormula(10, 1), "{=SUM(A1:A9*A1:A9)}");
    // $A$1 pointed at the deleted row and is lost, while the area A$1:A10 beside it just gets
    // shorter.
    EXPECT_EQ(file.GetCellFormula(9, 2), "=A9*2+#REF!");
    EXPECT_EQ(file.GetCellFormula(9, 3), "=SUM(A$1:A9)");
    // The first two words of the array record are its first and last row, counted from 0, so 9 is
    // row 10. They must move with the cell, which finds its array formula by this anchor.
    EXPECT_EQ(GetWord(cells.ArrayFormula(9, 0), 0), 9);
    EXPECT_EQ(GetWord(cells.ArrayFormula(9, 0), 2), 9);

    file.InsertAndCopyRows(1, 1, 1, 2, false);  // two copies of row 1 on top
    EXPECT_EQ(file.GetCellFormula(12, 1), "{=SUM(A3:A11*A3:A11)}");
    EXPECT_EQ(GetWord(cells.ArrayFormula(11, 0), 0), 11);
    EXPECT_EQ(file.GetCellFormula(1, 2), "=A1*2+#REF!");
    // The insert moved the absolute A$1 to A$3, while the relative end follows the copy into row
    // 2. The area then starts below its end and is kept that way.
    EXPECT_EQ(file.GetCellFormula(2, 3), "=SUM(A$3:A2)");

    auto again = Reopened(file);
    again->SetActiveSheet(1);
    EXPECT_EQ(again->GetCellFormula(12, 1), "{=SUM(A3:A11*A3:A11)}");
}

TEST(FormulaShift, SheetCopiesPointTheirSelfReferencesAtTheCopy)
{
    struct Case {
        Integer CopyFrom, Before, Copy;  // 1-based sheets; Copy: where the copy ends up
        const char* Source;
    };
    const Case cases[] = {{1, 3, 3, "Sheet1"}, {2, 1, 1, "Sheet2"}};
    for (const Case& c : cases) {
        TFormulaBook b;
        b.File->SetActiveSheet(c.CopyFrom);
        // Three kinds of reference: to its own sheet by name, to another sheet, and without a
        // sheet. Only the first must change its name in the copy.
        b.File->SetCellFormula(1, 2, std::string("=") + c.Source + "!A1*2+Sheet3!A1+A1");
        b.File->InsertAndCopySheets(c.CopyFrom, c.Before, 1);
        b.File->SetActiveSheet(c.Copy);
        const std::string name = b.File->GetActiveSheetName();
        EXPECT_NE(name, c.Source);
        EXPECT_EQ(b.File->GetCellFormula(1, 2), "='" + name + "'!A1*2+'Sheet3'!A1+A1") << c.Source;
        // The source keeps pointing at itself.
        b.File->SetActiveSheet(c.CopyFrom < c.Before ? c.CopyFrom : c.CopyFrom + 1);
        // A copy put before the source moves it up by one: Sheet2 copied before sheet 1 is then
        // sheet 3. Copied before sheet 3, Sheet1 stays sheet 1.
        EXPECT_EQ(b.File->GetCellFormula(1, 2), std::string("='") + c.Source + "'!A1*2+'Sheet3'!A1+A1");
    }
}

}  // namespace

}  // namespace formula_shift_test
