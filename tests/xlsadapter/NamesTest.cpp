// Defined names: made from named ranges, read and set as cell ranges through
// the workbook file, following row, column and sheet changes, and the Name
// tokens of formulas renumbered when the names of a deleted sheet go.
#include <gtest/gtest.h>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"
#include "UExcelRecords.h"
#include "UXlsFormula.h"
#include "UXlsFormula_Names.h"

namespace names_test {

using namespace formula_test;

namespace {

void AddName(TXLSFile& File, const std::string& Name, const std::string& Formula, Integer Sheet = 0)
{
    TXlsNamedRange range;
    range.Name = Name;
    range.RangeFormula = Formula;
    range.NameSheet = Sheet;
    File.AddRange(range);
}

// Replaces the tokens of the formula at (Row, Col) (0-based) of a sheet.
void SetTokens(TCellList& Cells, Integer Row, Integer Col, const Bytes& Tokens)
{
    TCellRecord* cell = Cells.FindCell(Row, Col);
    ASSERT_NE(cell, nullptr);
    cell->Data.resize(20);
    cell->Data.push_back(static_cast<Byte>(Tokens.size()));
    cell->Data.push_back(0);
    cell->Data.insert(cell->Data.end(), Tokens.begin(), Tokens.end());
}

Bytes TokensOf(TCellList& Cells, Integer Row, Integer Col)
{
    const auto* f = dynamic_cast<const TFormulaRecord*>(Cells.FindCell(Row, Col));
    if (!f) return {};
    const auto t = f->Tokens();
    return Bytes(t.begin(), t.end());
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

struct TBounds {
    Integer R1, C1, R2, C2, Sheet;
    bool operator==(const TBounds&) const = default;
};

TBounds Bounds(const TXLSFile& File, Integer Index)
{
    return {File.GetRangeR1(Index), File.GetRangeC1(Index), File.GetRangeR2(Index), File.GetRangeC2(Index),
            File.GetRangeSheet(Index)};
}

std::ostream& operator<<(std::ostream& S, const TBounds& B)
{
    return S << "R" << B.R1 << "C" << B.C1 << ":R" << B.R2 << "C" << B.C2 << " sheet " << B.Sheet;
}

TEST(Names, ASingleCellNameGrowsIntoAnAreaWhenABoundIsSet)
{
    TFormulaBook b;
    AddName(*b.File, "Corner", "=Sheet1!$A$1");
    ASSERT_EQ(b.File->GetExcelNameCount(), 1);
    EXPECT_EQ(b.File->GetRangeName(1), "Corner");
    EXPECT_EQ(Bounds(*b.File, 1), (TBounds{1, 1, 1, 1, 1}));
    TNameRecord& name = *b.Book().Globals().Names().Items(0);
    EXPECT_EQ(name.GetR1(), 0);
    EXPECT_EQ(name.GetC2(), 0);
    EXPECT_EQ(name.Data[name.TokenStart()], 0x3A);  // Ref3d, reference class

    b.File->SetRangeC2(1, 4);  // the C2 = 3 of the record
    EXPECT_EQ(name.Data[name.TokenStart()], 0x3B);
    EXPECT_EQ(name.TokenCount(), 11);
    EXPECT_EQ(Bounds(*b.File, 1), (TBounds{1, 1, 1, 4, 1}));
    // Absolute on both corners: the relative bits are clear.
    EXPECT_EQ(GetWord(name.Data, name.TokenStart() + 7) & 0xC000, 0);
    EXPECT_EQ(GetWord(name.Data, name.TokenStart() + 9) & 0xC000, 0);

    name.SetR1(300);  // rows are 16 bits
    EXPECT_EQ(name.GetR1(), 300);
    b.File->SetRangeR2(1, 65536);
    EXPECT_EQ(b.File->GetRangeR2(1), 65536);

    auto again = Reopened(*b.File);
    ASSERT_EQ(again->GetExcelNameCount(), 1);
    EXPECT_EQ(Bounds(*again, 1), (TBounds{301, 1, 65536, 4, 1}));
}

// A named range's text without $ names those cells: a relative reference in a
// name would count from the cell that uses it. Here C1 = Rel*2 and D1 =
// SUM(Blk); read as offsets, Rel would be D2 from C1 and Blk E2:F3 from D1.
TEST(Names, ANameAddedWithoutDollarsNamesTheCellsOfItsText)
{
    if (!peer::HasPython()) return;
    TFormulaBook b;
    AddName(*b.File, "Rel", "=Sheet1!B2");
    AddName(*b.File, "Blk", "=Sheet1!A2:B3");
    const double a2b3[2][2] = {{1, 7}, {2, 3}};
    for (Integer r = 0; r < 2; r++)
        for (Integer c = 0; c < 2; c++) b.File->SetCellValue(r + 2, c + 1, Variant(a2b3[r][c]));
    b.File->SetCellFormula(1, 3, "=1");
    b.File->SetCellFormula(1, 4, "=1");
    SetTokens(b.Cells(0), 0, 2, {0x23, 1, 0, 0, 0, 0x1E, 2, 0, 0x05});  // Name 1, 2, Mul
    SetTokens(b.Cells(0), 0, 3, {0x23, 2, 0, 0, 0, 0x42, 1, 4, 0});     // Name 2, SUM
    auto values = [](TXLSFile& F) {
        return ValueText(F.Evaluator().CellValue(0, 0, 2)) + " " + ValueText(F.Evaluator().CellValue(0, 0, 3));
    };
    EXPECT_EQ(values(*b.File), "14 13");

    peer::TempDir dir;
    const std::string xls = dir.File("names.xls");
    b.File->Save(true, xls, nullptr, nullptr, nullptr);
    int code = 0;
    const std::string xlrd = peer::Python(std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/names_peer.py",
                                          "names " + peer::Quote(xls) + " Sheet1", code);
    EXPECT_EQ(code, 0) << xlrd;
    EXPECT_EQ(xlrd, "Blk|-1|Sheet1|1|3|0|2\n"
                    "Rel|-1|Sheet1|1|2|1|2\n"
                    "value|0|0|\n"
                    "value|0|1|\n"
                    "value|0|2|14\n"
                    "value|0|3|13\n");

    TXLSFile again(nullptr);
    again.Connect();
    again.OpenFile(xls);
    again.SetActiveSheet(1);
    again.SetCellValue(2, 2, Variant(8.0));
    EXPECT_EQ(values(again), "16 14");
}

TEST(Names, BoundsOutsideTheSheetAreRefusedNotCut)
{
    TFormulaBook b;
    AddName(*b.File, "Block", "=Sheet2!$B$2:$C$5");
    const TBounds before = Bounds(*b.File, 1);
    EXPECT_EQ(before, (TBounds{2, 2, 5, 3, 2}));
    struct Case {
        std::function<void()> Set;
        const char* Message;
    } cases[] = {
        {[&] { b.File->SetRangeR1(1, 65537); }, "Invalid Row (65536)"},
        {[&] { b.File->SetRangeR2(1, 0); }, "Invalid Row (-1)"},
        {[&] { b.File->SetRangeC1(1, 257); }, "Invalid Column (256)"},
        {[&] { b.File->SetRangeC2(1, 0); }, "Invalid Column (-1)"},
        {[&] { b.File->GetRangeR1(2); }, "The index \"2\" of the property \"Name Index\" is not in the range 1-1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Raised(c.Set), c.Message);
    EXPECT_EQ(Bounds(*b.File, 1), before);
}

TEST(Names, AddRangeReplacesTheNameOfTheSameScopeAndRefusesBadNames)
{
    TFormulaBook b;
    AddName(*b.File, "Rates", "=Sheet1!$A$1:$A$3");
    AddName(*b.File, "RATES", "=Sheet1!$B$1:$B$9");  // same name, any letter case
    AddName(*b.File, "Rates", "=Sheet2!$C$1", 2);    // local to Sheet2: another name
    ASSERT_EQ(b.File->GetExcelNameCount(), 2);
    EXPECT_EQ(b.File->GetRangeName(1), "RATES");
    EXPECT_EQ(Bounds(*b.File, 1), (TBounds{1, 2, 9, 2, 1}));
    EXPECT_EQ(b.Book().Globals().Names().Items(1)->RangeSheet(), 1);
    EXPECT_EQ(Raised([&] { AddName(*b.File, "A1", "=Sheet1!$A$1"); }), "Invalid named range: \"A1\"");
    EXPECT_EQ(Raised([&] { AddName(*b.File, "Empty", " "); }), "Invalid named range: \"Empty\"");
    EXPECT_EQ(b.File->GetExcelNameCount(), 2);

    // SetBounds: cell data columns count from the name's first column.
    b.File->SetActiveSheet(1);
    b.File->SetCellValue(4, 2, Variant(7.0));
    b.File->SetBounds(1);
    EXPECT_EQ(b.File->GetFirstColumn(), 2);
    EXPECT_EQ(VarToStr(b.File->GetCellData(4, 0)), "7");
    EXPECT_EQ(b.File->CellCount(4), 1);
}

TEST(Names, NamesFollowRowsColumnsAndSheets)
{
    struct Case {
        const char* What;
        std::function<void(TXLSFile&)> Change;
        TBounds Data, Other;  // Data on Sheet1 rows 4-8 col A; Other on Sheet2
    };
    const Case cases[] = {
        {"delete rows 5-6 of Sheet1", [](TXLSFile& F) { F.DeleteRows(5, 2); }, {4, 1, 6, 1, 1}, {5, 1, 5, 1, 2}},
        {"insert 2 rows at row 2", [](TXLSFile& F) { F.InsertAndCopyRows(1, 1, 2, 2, false); },
         {6, 1, 10, 1, 1}, {5, 1, 5, 1, 2}},
        {"insert a column before A", [](TXLSFile& F) { F.InsertAndCopyCols(3, 3, 1, 1, false); },
         {4, 2, 8, 2, 1}, {5, 1, 5, 1, 2}},
        {"insert a sheet before Sheet1", [](TXLSFile& F) { F.InsertAndCopySheets(-1, 1, 1); },
         {4, 1, 8, 1, 2}, {5, 1, 5, 1, 3}},
        {"delete Sheet2 (Sheet1 active)",
         [](TXLSFile& F) {
             F.SetActiveSheet(2);
             F.DeleteSheet(1);
         },
         {4, 1, 8, 1, 1}, {5, 1, 5, 1, 0}},
    };
    for (const Case& c : cases) {
        TFormulaBook b;
        AddName(*b.File, "Data", "=Sheet1!$A$4:$A$8");
        AddName(*b.File, "Other", "=Sheet2!$A$5");
        b.File->SetActiveSheet(1);
        c.Change(*b.File);
        EXPECT_EQ(Bounds(*b.File, 1), c.Data) << c.What;
        EXPECT_EQ(Bounds(*b.File, 2), c.Other) << c.What;
    }
}

TEST(Names, DeletingTheRowsOfAWholeNameMakesItARefError)
{
    TFormulaBook b;
    AddName(*b.File, "Gone", "=Sheet1!$A$5:$B$6");
    b.File->DeleteRows(5, 2);
    EXPECT_EQ(Bounds(*b.File, 1), (TBounds{0, 0, 0, 0, 0}));
    const TNameRecord& name = *b.Book().Globals().Names().Items(0);
    EXPECT_EQ(name.Data[name.TokenStart()], 0x3D);  // AreaErr3d, reference class kept
}

// Names 1 "Loc" (local to Sheet2), 2 "Total" (workbook-wide), 3 "Loc3" (local
// to Sheet3); Sheet1!A1 uses all three.
struct TNamedBook : TFormulaBook {
    TNamedBook()
    {
        AddName(*File, "Loc", "=Sheet2!$A$1", 2);
        AddName(*File, "Total", "=Sheet1!$B$1:$B$4");
        AddName(*File, "Loc3", "=Sheet3!$C$1", 3);
        File->SetActiveSheet(1);
        File->SetCellFormula(1, 1, "=1");
        // Name 1 + NameX(local book) name 2 + Name 3
        SetTokens(Cells(0), 0, 0, Hex("43 01 00 00 00 59 00 00 02 00 00 00 03 43 03 00 00 00 03"));
    }
};

TEST(Names, DeletingASheetRenumbersTheNamesFormulasUse)
{
    TNamedBook b;
    // The NameX must point into this workbook for the renumbering to touch it.
    const Integer ixti = b.Book().Globals().References().SetSheet(0, 3);
    SetTokens(b.Cells(0), 0, 0,
              Hex("43 01 00 00 00 59 " + ToHex({Byte(ixti), Byte(ixti >> 8)}) + " 02 00 00 00 03 43 03 00 00 00 03"));
    b.File->SetActiveSheet(2);
    b.File->DeleteSheet(1);  // Sheet2 and its name Loc go
    ASSERT_EQ(b.File->GetExcelNameCount(), 2);
    EXPECT_EQ(b.File->GetRangeName(1), "Total");
    EXPECT_EQ(b.File->GetRangeName(2), "Loc3");
    EXPECT_EQ(b.Book().Globals().Names().Items(1)->RangeSheet(), 1);  // Sheet3 is now the second sheet
    // Loc -> RefErr (value class kept), Total 2 -> 1, Loc3 3 -> 2; sizes unchanged.
    EXPECT_EQ(ToHex(TokensOf(b.Cells(0), 0, 0)),
              "4A 00 00 00 00 59 " + ToHex({Byte(ixti), Byte(ixti >> 8)}) + " 01 00 00 00 03 43 02 00 00 00 03");
    b.File->SetActiveSheet(1);
    EXPECT_EQ(b.File->GetCellFormula(1, 1), "=#REF!+'Sheet1'!Total+Loc3");
}

TEST(Names, ASheetDeletionARenumberingWouldRefuseChangesNothing)
{
    TNamedBook b;
    // MemArea (0x26) cannot be walked.
    SetTokens(b.Cells(0), 0, 0, Hex("43 03 00 00 00 26 00 00 00 00 00 00"));
    b.File->SetActiveSheet(2);
    EXPECT_EQ(Raised([&] { b.File->DeleteSheet(1); }), "Formula at Row 1, column 1 is not supported. Token Id: 0x26");
    EXPECT_EQ(b.File->SheetCount(), 3);
    EXPECT_EQ(b.File->GetExcelNameCount(), 3);
    EXPECT_EQ(ToHex(TokensOf(b.Cells(0), 0, 0)), "43 03 00 00 00 26 00 00 00 00 00 00");
}

TEST(Names, ASheetCopyGetsItsOwnLocalNamesAndItsFormulasUseThem)
{
    TNamedBook b;
    b.File->SetActiveSheet(2);
    b.File->SetCellFormula(2, 1, "=1");
    SetTokens(b.Cells(1), 1, 0, Hex("43 01 00 00 00"));  // =Loc
    b.File->InsertAndCopySheets(2, 4, 1);              // copy of Sheet2 at the end
    const TNameRecordList& names = b.Book().Globals().Names();
    // Only Loc is copied: Total points at Sheet1, not at the source.
    ASSERT_EQ(names.Count(), 4);
    EXPECT_EQ(Utf16ToUtf8(names.Items(3)->Name()), "Loc");
    EXPECT_EQ(names.Items(3)->RangeSheet(), 3);
    EXPECT_EQ(Bounds(*b.File, 4), (TBounds{1, 1, 1, 1, 4}));  // points at the copy
    EXPECT_EQ(Bounds(*b.File, 1), (TBounds{1, 1, 1, 1, 2}));  // the source's own is unchanged
    EXPECT_EQ(ToHex(TokensOf(b.Cells(3), 1, 0)), "43 04 00 00 00");
    EXPECT_EQ(ToHex(TokensOf(b.Cells(1), 1, 0)), "43 01 00 00 00");
}

TEST(Names, ASheetCopysNameXTokensOfThisWorkbookUseTheCopysNames)
{
    TNamedBook b;
    TReferences& refs = b.Book().Globals().References();
    const Integer local = refs.SetSheet(1, 3);
    // An add-in book: its NameX indexes are its own external names, never this workbook's.
    refs.AddSupBook(std::make_unique<TSupBookRecord>(0x01AE, Hex("01 00 01 3A")));
    const Byte addInBook = static_cast<Byte>(refs.SupBookCount() - 1);
    refs.AddExternRef(TBaseRecord(0x0017, Hex("01 00 " + ToHex({addInBook}) + " 00 FE FF FE FF")));
    const Integer addIn = refs.ExternRefCount() - 1;
    auto ixti = [](Integer I) { return ToHex({Byte(I), Byte(I >> 8)}); };
    b.File->SetActiveSheet(2);
    b.File->SetCellFormula(2, 1, "=1");
    // NameX(this book) Loc + NameX(add-in) 1 + NameX(this book) Total
    const std::string source = "59 " + ixti(local) + " 01 00 00 00 59 " + ixti(addIn) + " 01 00 00 00 03 59 " +
                               ixti(local) + " 02 00 00 00 03";
    SetTokens(b.Cells(1), 1, 0, Hex(source));
    b.File->InsertAndCopySheets(2, 4, 1);
    // Loc of the copy is name 4; the add-in's name and the workbook-wide Total stay.
    EXPECT_EQ(ToHex(TokensOf(b.Cells(3), 1, 0)), "59 " + ixti(local) + " 04 00 00 00 59 " + ixti(addIn) +
                                                     " 01 00 00 00 03 59 " + ixti(local) + " 02 00 00 00 03");
    EXPECT_EQ(ToHex(TokensOf(b.Cells(1), 1, 0)), source);
}

TEST(Names, ARefusedNameLeavesTheRowChangeUndone)
{
    TFormulaBook b;
    AddName(*b.File, "Data", "=Sheet1!$A$4:$A$8");
    b.File->SetActiveSheet(1);
    b.File->SetCellFormula(9, 1, "=A5");
    TNameRecord& name = *b.Book().Globals().Names().Items(0);
    name.Data[name.TokenStart()] = 0x26;  // MemArea
    EXPECT_EQ(Raised([&] { b.File->DeleteRows(1, 1); }), "Error in Worksheet name: \"Data\". Token Id: 0x26");
    EXPECT_EQ(b.File->GetCellFormula(9, 1), "=A5");
}

TEST(Names, SheetRangesShrinkAndAllDeletedReadsRef)
{
    struct Case {
        Integer Delete;  // 1-based sheet deleted from a four-sheet book
        const char* Range;
        const char* Single;  // =Sheet2!A1
    } cases[] = {
        {1, "=SUM('Sheet2:Sheet3'!A1)", "='Sheet2'!A1"},
        {3, "=SUM('Sheet1:Sheet2'!A1)", "='Sheet2'!A1"},
        {2, "=SUM('Sheet1:Sheet3'!A1)", "=#REF!"},
    };
    for (const Case& c : cases) {
        TFormulaBook b({"Sheet1", "Sheet2", "Sheet3", "Sheet4"});
        b.File->SetActiveSheet(4);
        b.File->SetCellFormula(1, 1, "=SUM(Sheet1:Sheet3!A1)");
        b.File->SetCellFormula(2, 1, "=Sheet2!A1");
        b.File->SetActiveSheet(c.Delete);
        b.File->DeleteSheet(1);
        b.File->SetActiveSheet(3);
        EXPECT_EQ(b.File->GetCellFormula(1, 1), c.Range) << c.Delete;
        EXPECT_EQ(b.File->GetCellFormula(2, 1), c.Single) << c.Delete;
    }
    // All three sheets of the range gone: no sheet, never the formula's own.
    TFormulaBook b({"Sheet1", "Sheet2", "Sheet3", "Sheet4"});
    b.File->SetActiveSheet(4);
    b.File->SetCellFormula(1, 1, "=SUM(Sheet1:Sheet3!A1)");
    b.File->SetActiveSheet(1);
    b.File->DeleteSheet(3);
    EXPECT_EQ(b.File->GetCellFormula(1, 1), "=SUM(#REF!)");
    const TReferences& refs = b.Book().Globals().References();
    for (Integer i = 0; i < refs.ExternRefCount(); i++)
        if (refs.ExternRef(i).FirstSheet == 0xFFFF) {
            EXPECT_EQ(refs.GetSheet(i), -1);
        }
}

TEST(Names, RecordsWhoseCountsRunPastTheirDataAreRefused)
{
    // NAME: name "N", cce 7 but only 3 token bytes.
    const Bytes badName = Hex("00 00 00 01 07 00 00 00 00 00 00 00 00 00 00 4E 3A 00 00");
    // SUPBOOK shorter than its sheet count word.
    const Bytes badSupBook = Hex("01");
    // EXTERNSHEET counting 2 entries with room for 1.
    const Bytes badExternSheet = Hex("02 00 00 00 00 00 00 00");
    struct Case {
        Word Id;
        Bytes Data;
    } cases[] = {{0x0018, badName}, {0x01AE, badSupBook}, {0x0017, badExternSheet}};
    for (const Case& c : cases) {
        TFormulaBook b;
        // Put the record right before the globals' EOF of a fresh workbook stream.
        TWorkbookGlobals& g = b.Book().Globals();
        if (c.Id == 0x0018)
            g.Names().Add(std::make_unique<TNameRecord>(c.Id, TRecordData(c.Data.begin(), c.Data.end())));
        else
            g.OtherRecords().Add(std::make_unique<TBaseRecord>(c.Id, TRecordData(c.Data.begin(), c.Data.end())));
        TMemoryStream stream;
        b.Book().SaveToStream(stream, false);
        stream.SetPosition(0);
        TWorkbook again;
        EXPECT_EQ(Raised([&] { again.LoadFromStream(stream); }), "Error reading Excel records. File invalid")
            << std::hex << c.Id;
    }
}

// INDIRECT of a name's text follows a name defined as a reference and no
// other: a name that reads itself so, or a chain of them, is #REF! at once,
// however long, while a name that is a reference is read.
TEST(Names, IndirectOfANameFollowsNoNameDefinedAsAFormula)
{
    TFormulaBook b;
    AddName(*b.File, "SELF", "=INDIRECT(\"SELF\")");
    constexpr int Chain = 3000;  // CH_1 reads CH_2 ..., CH_3000 is A1
    for (int i = 1; i <= Chain; i++)
        AddName(*b.File, "CH_" + std::to_string(i),
                i < Chain ? "=INDIRECT(\"CH_" + std::to_string(i + 1) + "\")" : "=Sheet1!$A$1");
    b.File->SetCellValue(1, 1, Variant(3.0));
    struct {
        const char* What;
        Integer Name;  // index from 1
        const char* Value;
    } const cases[] = {
        {"SELF", 1, "#REF!"},
        {"CH_2999: INDIRECT of CH_3000, which is A1", 1 + 2999, "6"},
        {"CH_2998: INDIRECT of CH_2999, a formula", 1 + 2998, "#REF!"},
        {"CH_1, 3000 deep", 1 + 1, "#REF!"},
    };
    for (Integer r = 0; r < Integer(std::size(cases)); r++) {
        b.File->SetCellFormula(r + 2, 1, "=1");
        const Integer index = cases[r].Name;
        // Name index, then 2 and Mul.
        SetTokens(b.Cells(0), r + 1, 0, {0x23, Byte(index), Byte(index >> 8), 0, 0, 0x1E, 2, 0, 0x05});
    }
    xlseval::TEvaluator& e = b.File->Evaluator();
    for (Integer r = 0; r < Integer(std::size(cases)); r++) {
        EXPECT_EQ(ValueText(e.CellValue(0, r + 1, 0)), cases[r].Value) << cases[r].What;
    }
}

}  // namespace

}  // namespace names_test
