// The formula evaluator: operators, coercion and error propagation, the
// functions, references across sheets, cycles, long chains and the results
// stored with the formulas.
#include <gtest/gtest.h>

#include "FormulaSupport.h"
#include "support/PeerTools.h"
#include "vcl/TempFolder.h"
#include "UXlsFormula.h"
#include "XlsFormulaEval.h"

namespace formula_eval_test {

using namespace formula_test;
using xlseval::TEvaluator;
using xlseval::TValue;

namespace {

std::string Show(const TValue& V)
{
    switch (V.Kind) {
    case TValue::Number: return xlseval::NumberText(V.Num);
    case TValue::Text: return "\"" + V.Str + "\"";
    case TValue::Boolean: return V.Num != 0 ? "TRUE" : "FALSE";
    case TValue::Error: return Utf16ToUtf8(std::u16string(ErrCodeToText(V.Err)));
    default: return "(empty)";
    }
}

void Put(TCellList& Cells, Integer Row, Integer Col, const Variant& V)
{
    Cells.SetValue(Row, Col, TXlsCellValue{V, -1});
}

// Sheet1: A1..A7 = 1, 2, 3, "x", TRUE, (empty), "5"; B1 = 1/0;
// C1..C3 = 1, 2, 3 and D1..D3 = "one", "two", "three"; the second sheet
// "機材選定表" has H64 = 42 and H65 = 8.
struct TEvalBook : TFormulaBook {
    TEvalBook() : TFormulaBook({"Sheet1", "機材選定表", "Sheet3"})
    {
        TCellList& c = Cells(0);
        Put(c, 0, 0, 1.0);
        Put(c, 1, 0, 2.0);
        Put(c, 2, 0, 3.0);
        Put(c, 3, 0, "x");
        Put(c, 4, 0, true);
        Put(c, 6, 0, "5");
        c.SetFormula(0, 1, "=1/0");
        for (int i = 0; i < 3; i++) {
            Put(c, i, 2, i + 1.0);
            Put(c, i, 3, std::vector<const char*>{"one", "two", "three"}[i]);
        }
        Put(Cells(1), 63, 7, 42.0);
        Put(Cells(1), 64, 7, 8.0);
    }

    // The value of Formula put at F20 of the first sheet.
    std::string Eval(const std::string& Formula, Integer Row = 19, Integer Col = 5)
    {
        Cells(0).SetFormula(Row, Col, Formula);
        TEvaluator e(Book());
        const std::string shown = Show(e.CellValue(0, Row, Col));
        Cells(0).SetFormula(Row, Col, "");
        return shown;
    }
};

// A formula cell made of token bytes, for what formula text cannot say.
void PutTokens(TCellList& Cells, Integer Row, Integer Col, const Bytes& Tokens, const Bytes& Extra = {})
{
    const Integer size = 22 + static_cast<Integer>(Tokens.size() + Extra.size());
    auto f = std::make_unique<TFormulaRecord>(Word(0x0006), Word(Row), Word(Col), Word(15), Word(size), Variant());
    SetWord(f->Data, 20, static_cast<Word>(Tokens.size()));
    std::copy(Tokens.begin(), Tokens.end(), f->Data.begin() + 22);
    std::copy(Extra.begin(), Extra.end(), f->Data.begin() + 22 + static_cast<long>(Tokens.size()));
    Cells.AddRecord(std::move(f), Row);
}

struct TCase {
    const char* Formula;
    const char* Expected;
};

void Check(const std::vector<TCase>& Cases)
{
    TEvalBook book;
    for (const TCase& c : Cases) EXPECT_EQ(book.Eval(c.Formula), c.Expected) << c.Formula;
}

}  // namespace

TEST(FormulaEval, OperatorsPrecedenceAndCoercion)
{
    Check({
        {"=1+2*3", "7"},
        {"=(1+2)*3", "9"},
        {"=2^3^2", "64"},  // left to right
        {"=-2^2", "4"},    // negation before power
        {"=10%", "0.1"},
        {"=\"1\"+1", "2"},
        {"=\" 2 \"*2", "4"},
        {"=\"a\"+1", "#VALUE!"},
        {"=TRUE+1", "2"},
        {"=A6+1", "1"},  // empty is zero
        {"=A6", "0"},
        {"=A4&A1", "\"x1\""},
        {"=1&TRUE", "\"1TRUE\""},
        {"=0.5&\"\"", "\"0.5\""},
        {"=1E+20&\"\"", "\"1E+20\""},
        {"=A7*2", "10"},
        {"=A5*2", "2"},
        {"=7/2", "3.5"},
        {"=2^0.5", "1.4142135623731"},
        {"=0^0", "#NUM!"},
        {"=0^-1", "#DIV/0!"},
    });
}

TEST(FormulaEval, ComparisonsAcrossTypes)
{
    Check({
        {"=0.1+0.2=0.3", "TRUE"},
        {"=\"a\"<\"B\"", "TRUE"},
        {"=\"A\"=\"a\"", "TRUE"},
        {"=1<\"a\"", "TRUE"},        // numbers before text
        {"=\"z\"<TRUE", "TRUE"},     // text before Booleans
        {"=\"1\"=1", "FALSE"},       // no coercion when comparing
        {"=A6=0", "TRUE"},
        {"=A6=\"\"", "TRUE"},
        {"=A6=FALSE", "TRUE"},
        {"=2<>2", "FALSE"},
        {"=3>=3", "TRUE"},
    });
}

TEST(FormulaEval, ErrorsPropagate)
{
    Check({
        {"=1/0", "#DIV/0!"},
        {"=B1+1", "#DIV/0!"},
        {"=B1&\"a\"", "#DIV/0!"},
        {"=\"a\"+B1", "#DIV/0!"},  // an error operand wins over a bad one
        {"=#N/A+1", "#N/A"},
        {"=B1=1", "#DIV/0!"},
        {"=SUM(A1:B1)", "#DIV/0!"},
        {"=IF(B1,1,2)", "#DIV/0!"},
        {"=IF(TRUE,1,B1)", "1"},  // the branch not taken does not matter
        {"=ISERROR(B1)", "TRUE"},
        {"=ISNA(NA())", "TRUE"},
        {"=SQRT(-1)", "#NUM!"},
        {"=#REF!", "#REF!"},
        {"=COUNT(A1:B1)", "1"},  // counting skips errors
    });
}

TEST(FormulaEval, ReferencesAndRanges)
{
    Check({
        {"=SUM(A1:A7)", "6"},  // text and Booleans in ranges are skipped
        {"=SUM(A:A)", "6"},
        {"=SUM(A1:A3,\"4\",TRUE)", "11"},
        {"=SUM(A1,\"a\")", "#VALUE!"},
        {"=SUM((A1,C2))", "3"},
        {"=SUM(INDEX(A1:A3,2):A3)", "5"},
        {"=機材選定表!H64", "42"},
        {"=機材選定表!H64*2", "84"},
        {"=SUM(機材選定表!H64:H65)", "50"},
        {"='機材選定表'!H65", "8"},
        {"=SUM(Sheet1:機材選定表!A1)", "1"},
        {"=C1:C3*10", "#VALUE!"},  // row 20 lies outside the range
    });
    TEvalBook book;
    EXPECT_EQ(book.Eval("=C1:C3*10", 1, 5), "20");  // implicit intersection with row 2
    EXPECT_EQ(book.Eval("=A1:C1", 0, 6), "#VALUE!");
    EXPECT_EQ(book.Eval("=A1:E1", 5, 6), "#VALUE!");  // a row range seen from outside its columns
    EXPECT_EQ(book.Eval("=A3:E3", 5, 2), "3");  // ... and from its own column: C3
}

TEST(FormulaEval, Functions)
{
    Check({
        {"=COUNT(A1:A7)", "3"},
        {"=COUNT(1,\"2\",\"x\",TRUE)", "3"},
        {"=COUNTA(A1:A7)", "6"},
        {"=AVERAGE(A1:A3)", "2"},
        {"=AVERAGE(A6)", "#DIV/0!"},
        {"=MIN(A1:A3)", "1"},
        {"=MAX(A1:A7)", "3"},
        {"=MAX(A6)", "0"},
        {"=PRODUCT(A1:A3)", "6"},
        {"=IF(A1>0,\"pos\",\"neg\")", "\"pos\""},
        {"=IF(0,1)", "FALSE"},
        {"=IF(\"x\",1,2)", "#VALUE!"},
        {"=AND(A1:A3)", "TRUE"},
        {"=AND(1,0)", "FALSE"},
        {"=OR(0,FALSE)", "FALSE"},
        {"=AND(\"x\")", "#VALUE!"},
        {"=AND(A4)", "#VALUE!"},  // only text: no logical value
        {"=NOT(1)", "FALSE"},
        {"=TRUE()", "TRUE"},
        {"=ROUND(2.675,2)", "2.68"},
        {"=ROUND(-2.5,0)", "-3"},
        {"=ROUND(1234,-2)", "1200"},
        {"=ROUND(0.285,2)", "0.29"},
        {"=ROUNDUP(1.21,1)", "1.3"},
        {"=ROUNDUP(-1.21,1)", "-1.3"},
        {"=ROUNDDOWN(-1.29,1)", "-1.2"},
        {"=TRUNC(-1.7)", "-1"},
        {"=INT(-1.5)", "-2"},
        {"=ABS(-3)", "3"},
        {"=SIGN(-2)", "-1"},
        {"=MOD(-3,2)", "1"},
        {"=MOD(1,0)", "#DIV/0!"},
        {"=SQRT(16)", "4"},
        {"=POWER(2,10)", "1024"},
        {"=PI()", "3.14159265358979"},
        {"=EXP(0)", "1"},
        {"=LN(0)", "#NUM!"},
        {"=LOG(100)", "2"},
        {"=LOG(8,2)", "3"},
        {"=LOG10(1000)", "3"},
        {"=CEILING(2.5,1)", "3"},
        {"=CEILING(-2.5,-1)", "-3"},
        {"=CEILING(2.5,-1)", "#NUM!"},
        {"=FLOOR(-2.5,-1)", "-2"},
        {"=FLOOR(2.5,0)", "#DIV/0!"},
        {"=INDEX(A1:A3,2)", "2"},
        {"=INDEX(A1:D3,3,4)", "\"three\""},
        {"=INDEX(A1:A3,4)", "#REF!"},
        {"=MATCH(2,A1:A3,0)", "2"},
        {"=MATCH(2.5,A1:A3)", "2"},
        {"=MATCH(0,A1:A3)", "#N/A"},
        {"=MATCH(\"T*\",D1:D3,0)", "2"},
        {"=MATCH(9,A1:A3,0)", "#N/A"},
        {"=VLOOKUP(2,C1:D3,2,FALSE)", "\"two\""},
        {"=VLOOKUP(2.5,C1:D3,2)", "\"two\""},
        {"=VLOOKUP(5,C1:D3,3,FALSE)", "#REF!"},
        {"=VLOOKUP(9,C1:D3,2,FALSE)", "#N/A"},
        {"=HLOOKUP(\"x\",A4:A5,2,FALSE)", "TRUE"},
        {"=LOOKUP(2.5,C1:C3,D1:D3)", "\"two\""},
        {"=CHOOSE(2,\"a\",\"b\")", "\"b\""},
        {"=CHOOSE(3,\"a\",\"b\")", "#VALUE!"},
        {"=ROW()", "20"},
        {"=COLUMN(D1:E2)", "4"},
        {"=ISBLANK(A6)", "TRUE"},
        {"=ISNUMBER(A7)", "FALSE"},
        {"=ISTEXT(A7)", "TRUE"},
        {"=LEN(\"機材abc\")", "5"},
        {"=LEFT(\"abcdef\",2)", "\"ab\""},
        {"=RIGHT(\"abcdef\")", "\"f\""},
        {"=MID(\"abcdef\",2,3)", "\"bcd\""},
        {"=TRIM(\"  a   b \")", "\"a b\""},
        {"=UPPER(\"abc\")", "\"ABC\""},
        {"=LOWER(\"ABC\")", "\"abc\""},
        {"=CONCATENATE(\"a\",1,TRUE)", "\"a1TRUE\""},
        {"=VALUE(\"12.5\")", "12.5"},
        {"=VALUE(\"x\")", "#VALUE!"},
        {"=TEXT(1234.5,\"#,##0.00\")", "\"1,234.50\""},
        {"=FIXED(1234.567,1)", "\"1,234.6\""},
        {"=FIXED(1234.567,1,TRUE)", "\"1234.6\""},
        {"=DATE(2024,2,29)", "45351"},
        {"=DATE(1900,3,1)", "61"},
        {"=DATE(2023,14,1)", "45323"},
        {"=YEAR(45351)", "2024"},
        {"=MONTH(45351)", "2"},
        {"=DAY(45351)", "29"},
        {"=DAY(60)", "29"},
        {"=SUMIF(A1:A3,\">1\")", "5"},
        {"=SUMIF(C1:C3,\"<>2\",A1:A3)", "4"},
        {"=COUNTIF(A1:A7,\"x\")", "1"},
        {"=COUNTIF(A1:A3,2)", "1"},
        {"=COUNTIF(D1:D3,\"t*\")", "2"},
        {"=SUMPRODUCT(A1:A3,C1:C3)", "14"},
        {"=SUMPRODUCT(A1:A3,C1:C2)", "#VALUE!"},
    });
}

// Values the peers give where the evaluator once went wrong: MOD of large
// numbers exactly (as gnumeric; 10^20 leaves 1 when divided by 3), Unicode
// letter case, a criterion "5" that finds the text "5", thousands separators,
// INDEX over a union picking its range.
TEST(FormulaEval, ValuesThePeersGive)
{
    Check({
        {"=MOD(4503599627370497,2)", "1"},
        {"=MOD(1E+20,3)", "1"},
        {"=MOD(9007199254740992,3)", "2"},
        {"=MOD(-7,3)", "2"},
        {"=MOD(7,-3)", "-2"},
        {"=MOD(-6,3)", "0"},
        {"=LOWER(\"ÄBC\")", "\"äbc\""},
        {"=UPPER(\"äbcя\")", "\"ÄBCЯ\""},
        {"=COUNTIF(A1:A7,\"5\")", "1"},
        {"=COUNTIF(A1:A7,5)", "0"},
        {"=COUNTIF(A1:A7,\"<>5\")", "6"},
        {"=COUNTIF(A1:A7,\">0\")", "3"},
        {"=VALUE(\"1,000\")", "1000"},
        {"=VALUE(\" -12,345.5 \")", "-12345.5"},
        {"=VALUE(\"1,00\")", "#VALUE!"},
        {"=VALUE(\",100\")", "#VALUE!"},
        {"=INDEX((A1:A3,C1:D3),2,2,2)", "\"two\""},
        {"=INDEX((A1:A3,C1:D3),2,1)", "2"},
        {"=INDEX((A1:A3,C1:D3),1,1,3)", "#REF!"},
        {"=SUM(INDEX((A1:A3,C1:C3),0,1,2))", "6"},
        // Text that is no number goes through the format's text section, if any.
        {"=TEXT(\"abc\",\"0\")", "\"abc\""},
        {"=TEXT(\"abc\",\"0.0;-0.0;0\")", "\"abc\""},
        {"=TEXT(\"abc\",\"0;0;0;\"\"<\"\"@\")", "\"<abc\""},
        {"=TEXT(\"abc\",\"\"\"x\"\"@\"\"y\"\"\")", "\"xabcy\""},
        {"=TEXT(\"\",\"0\")", "\"\""},
        {"=TEXT(\"12\",\"0.0\")", "\"12.0\""},
        {"=TEXT(A6,\"0.0\")", "\"0.0\""},
    });
}

// What CELL tells of a cell beyond the corpus: formulas count by the value
// they give, another sheet is named, CELL wants a reference.
// VDB over a period count only a mistake asks for answers at once.
TEST(FormulaEval, CellAndVdbEdges)
{
    Check({
        {"=CELL(\"type\",B1)", "\"v\""},
        {"=CELL(\"contents\",B1)", "#DIV/0!"},
        {"=CELL(\"type\",D2)", "\"l\""},
        {"=CELL(\"type\",Z99)", "\"b\""},
        {"=CELL(\"row\",(B2:C3,D9))", "2"},
        {"=CELL(\"address\",機材選定表!C7)", "\"機材選定表!$C$7\""},
        {"=CELL(\"col\",5)", "#VALUE!"},
        {"=CELL(\"col\",1/0)", "#DIV/0!"},
        {"=CELL(\"protect\",A1)", "1"},
        {"=INFO(\"Numfile\")", "1"},
        {"=VDB(1,0,1E+9,0,1E+9)", "#NUM!"},
        {"=VDB(1,0,1E+9,0,1E+9,2,TRUE)", "#NUM!"},
        {"=DBSC(\"ｳﾞﾊﾟｰ\")&ASC(\"ヴパー\")", "\"ウ゛パーｳﾞﾊﾟｰ\""},
    });
}

// GETPIVOTDATA without a pivot table is #REF!; with one on the sheet it
// refers to, the values are in a cache the engine does not read, and the
// result is cleared for the reader to compute.
TEST(FormulaEval, PivotDataIsLeftToTheReaderWhereAPivotTableIs)
{
    TEvalBook book;
    auto& pivotSheet = dynamic_cast<TWorkSheet&>(*book.Book().Sheets().Items(2));
    pivotSheet.SheetRecords2().Add(std::make_unique<TBaseRecord>(0x00B0, TRecordData(44)));
    TCellList& c = book.Cells(0);
    c.SetFormula(10, 5, "=GETPIVOTDATA(\"Qty\",Sheet3!A1)");
    c.SetFormula(11, 5, "=GETPIVOTDATA(\"Qty\",A1,\"Item\",\"fan\")");
    TEvaluator e(book.Book());
    e.RecalcAll();
    auto cached = [&](Integer Row) { return dynamic_cast<TFormulaRecord&>(*c.FindCell(Row, 5)).GetValue(); };
    EXPECT_EQ(VarType(cached(10)), varEmpty);
    EXPECT_EQ(Show(e.CellValue(0, 11, 5)), "#REF!");
    EXPECT_EQ(cached(11).AsString(), "#REF!") << "stored, not cleared";
    EXPECT_TRUE(e.MissingFunctions().empty());
}

TEST(FormulaEval, MissingFunctionGivesNameErrorAndIsReportedOnce)
{
    TEvalBook book;
    TCellList& c = book.Cells(0);
    c.SetFormula(10, 5, "=NUMBERSTRING(123,1)");
    c.SetFormula(11, 5, "=LEN(NUMBERSTRING(5,2))+1");
    c.SetFormula(12, 5, "=F11*2");
    c.SetFormula(13, 5, "=A1*2");
    c.SetFormula(14, 5, "=CELL(\"filename\")&\"x\"");  // only the reader knows the path
    TEvaluator e(book.Book());
    EXPECT_EQ(e.RecalcAll(), 6);  // B1 too
    EXPECT_EQ(Show(e.CellValue(0, 10, 5)), "#NAME?");
    EXPECT_EQ(Show(e.CellValue(0, 11, 5)), "#NAME?");
    EXPECT_EQ(Show(e.CellValue(0, 12, 5)), "#NAME?");
    EXPECT_EQ(e.MissingFunctions(), std::set<std::string>{"NUMBERSTRING"});
    // What cannot be computed keeps a cleared result; the rest is stored.
    auto cached = [&](Integer Row) { return dynamic_cast<TFormulaRecord&>(*c.FindCell(Row, 5)).GetValue(); };
    EXPECT_EQ(VarType(cached(10)), varEmpty);
    EXPECT_EQ(VarType(cached(12)), varEmpty);
    EXPECT_EQ(VarType(cached(14)), varEmpty);
    EXPECT_EQ(cached(13).AsDouble(), 2.0);
}

TEST(FormulaEval, CyclesGiveAnErrorNotAHang)
{
    TEvalBook book;
    TCellList& c = book.Cells(2);
    c.SetFormula(0, 0, "=B1+1");
    c.SetFormula(0, 1, "=A1+1");
    c.SetFormula(0, 2, "=A1*2");  // depends on the cycle
    c.SetFormula(0, 3, "=D1");    // itself
    c.SetFormula(0, 4, "=SUM(A1:E1)");  // a range holding itself
    c.SetFormula(0, 5, "=1+1");
    TEvaluator e(book.Book());
    for (Integer col = 0; col < 5; col++) EXPECT_EQ(Show(e.CellValue(2, 0, col)), "#VALUE!") << col;
    EXPECT_EQ(Show(e.CellValue(2, 0, 5)), "2");
    e.Reset();
    e.RecalcAll();
    EXPECT_EQ(Show(e.CellValue(2, 0, 1)), "#VALUE!");
}

// The longest formula, 255 levels of nesting and formulas that read
// themselves through whole columns and rows end in a value or an error.
TEST(FormulaEval, BadInputEndsInAClearResult)
{
    TEvalBook book;
    TCellList& c = book.Cells(2);
    std::string nested = "1";
    for (int i = 0; i < 255; i++) nested = "N(" + nested + ")";
    c.SetFormula(0, 0, "=" + nested);
    c.SetFormula(0, 1, "=" + std::string(255, '(') + "2" + std::string(255, ')'));
    std::string longest = "=1";
    while (longest.size() + 2 <= 1023) longest += "+1";
    c.SetFormula(0, 2, longest);
    c.SetFormula(1, 3, "=SUM(D:D)");
    c.SetFormula(2, 3, "=VLOOKUP(1,D:E,2,FALSE)");
    c.SetFormula(3, 3, "=COUNT(4:4)+SUM(A:IV)");
    c.SetFormula(4, 3, "=INDIRECT(\"D5\")");
    TEvaluator e(book.Book());
    EXPECT_EQ(e.RecalcAll(), 8);  // with the first sheet's B1
    EXPECT_EQ(Show(e.CellValue(2, 0, 0)), "1");
    EXPECT_EQ(Show(e.CellValue(2, 0, 1)), "2");
    EXPECT_EQ(Show(e.CellValue(2, 0, 2)), "511");
    for (Integer row = 1; row <= 4; row++) EXPECT_TRUE(e.CellValue(2, row, 3).IsError()) << row;
}

TEST(FormulaEval, LongChainsInEitherDirection)
{
    TEvalBook book;
    TCellList& c = book.Cells(2);
    const Integer n = 20000;
    Put(c, 0, 0, 1.0);
    for (Integer r = 1; r < n; r++) c.SetFormula(r, 0, "=A" + std::to_string(r) + "+1");
    // Column B runs upward: each cell needs the one below it.
    Put(c, n - 1, 1, 1.0);
    for (Integer r = 0; r < n - 1; r++) c.SetFormula(r, 1, "=B" + std::to_string(r + 2) + "+1");
    TEvaluator e(book.Book());
    EXPECT_EQ(Show(e.CellValue(2, n - 1, 0)), std::to_string(n));
    EXPECT_EQ(Show(e.CellValue(2, 0, 1)), std::to_string(n));
}

TEST(FormulaEval, ResultsAreStoredWithTheFormulasAndSurviveASave)
{
    TEvalBook book;
    TCellList& c = book.Cells(0);
    c.SetFormula(10, 0, "=機材選定表!H64+A1");
    c.SetFormula(11, 0, "=A4&\"y\"");
    c.SetFormula(12, 0, "=A1<2");
    c.SetFormula(13, 0, "=VLOOKUP(9,C1:D3,2,FALSE)");
    TEvaluator e(book.Book());
    e.RecalcAll();
    TMemoryStream saved;
    book.File->Save(true, "", nullptr, nullptr, &saved);
    saved.SetPosition(0);
    TXLSFile again(nullptr);
    again.Connect();
    again.LoadFromStream(saved);
    again.SetActiveSheet(1);
    EXPECT_EQ(again.GetCellValue(11, 1).AsDouble(), 43.0);
    EXPECT_EQ(again.GetCellValue(12, 1).AsString(), "xy");
    EXPECT_EQ(again.GetCellValue(13, 1).AsBoolean(), true);
    EXPECT_EQ(again.GetCellValue(14, 1).AsString(), "#N/A");
}

TEST(FormulaEval, TokensFormulaTextCannotWrite)
{
    struct TTokenCase {
        const char* What;
        const char* Tokens;
        const char* Extra;
        const char* Expected;
    };
    const TTokenCase cases[] = {
        {"SUM(3:3)", "25 02 00 02 00 00 C0 FF C0 22 01 04 00", "", "6"},
        {"SUM(A2:A3 A1:A3)", "25 01 00 02 00 00 C0 00 C0 25 00 00 02 00 00 C0 00 C0 0F 22 01 04 00", "", "5"},
        {"A1:A3 C1:C3", "25 00 00 02 00 00 C0 00 C0 25 00 00 02 00 02 C0 02 C0 0F", "", "#NULL!"},
        {"INDEX({1,2;3,\"ab\"},2,1)", "60 00 00 00 00 00 00 00 1E 02 00 1E 01 00 42 03 1D 00",
         "01 01 00 01 00 00 00 00 00 00 F0 3F 01 00 00 00 00 00 00 00 40 01 00 00 00 00 00 00 08 40 02 02 00 00 61 62",
         "3"},
        {"INDEX({1,2;3,\"ab\"},2,2)", "60 00 00 00 00 00 00 00 1E 02 00 1E 02 00 42 03 1D 00",
         "01 01 00 01 00 00 00 00 00 00 F0 3F 01 00 00 00 00 00 00 00 40 01 00 00 00 00 00 00 08 40 02 02 00 00 61 62",
         "\"ab\""},
        {"an unknown add-in", "39 00 00 01 00 00 00 1E 01 00 22 02 FF 00", "", "#NAME?"},
        {"a token that runs past the end", "1E 01", "", "#VALUE!"},
        {"two values left", "1E 01 00 1E 02 00", "", "#VALUE!"},
        {"an operator without operands", "03", "", "#VALUE!"},
    };
    for (const TTokenCase& c : cases) {
        TEvalBook book;
        PutTokens(book.Cells(0), 19, 5, Hex(c.Tokens), Hex(c.Extra));
        TEvaluator e(book.Book());
        EXPECT_EQ(Show(e.CellValue(0, 19, 5)), c.Expected) << c.What;
    }
}

TEST(FormulaEval, ASaveAfterAChangeCarriesResultsOtherReadersSee)
{
    TEvalBook book;
    TCellList& c = book.Cells(0);
    c.SetFormula(10, 0, "=機材選定表!H64+A1");
    c.SetFormula(11, 0, "=A4&\"y\"");
    c.SetFormula(12, 0, "=NUMBERSTRING(A1,1)");  // not computed here: left cleared
    book.File->SetActiveSheet(1);
    book.File->SetCellValue(1, 1, 5.0);  // a change: A11 becomes 47
    TMemoryStream saved;
    book.File->Save(true, "", nullptr, nullptr, &saved);
    peer::TempDir dir;
    TempFolder::Write(dir.File("book.xls"),
                      std::string(static_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.Size())));
    int code = 0;
    const std::string out = peer::Run(
        "/usr/bin/python3 -c \"import sys, xlrd; s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0); "
        "print([s.cell(r, 0).ctype for r in (10, 11, 12)], s.cell(10, 0).value, s.cell(11, 0).value)\" " +
            peer::Quote(dir.File("book.xls")),
        code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out, "[2, 1, 5] 47.0 xy\n");  // number, text, and an error for the one not computed
}

// IF and CHOOSE compute only the argument they give back: what the other
// arguments hold (a missing function, a cycle) does not touch the cell.
TEST(FormulaEval, OnlyTheBranchTakenIsComputed)
{
    TEvalBook book;
    TCellList& c = book.Cells(2);
    Put(c, 1, 0, 1.0);                                   // A2 = 1
    c.SetFormula(0, 0, "=IF(A2>0,5,NUMBERSTRING(A2,1))");  // A1
    c.SetFormula(0, 1, "=IF(A2>0,7,B1+1)");              // B1: reads itself only when A2 <= 0
    c.SetFormula(0, 2, "=CHOOSE(2,NUMBERSTRING(A2,1),\"b\",C1)");  // C1
    c.SetFormula(0, 3, "=IF(A2>5,1)");                   // D1: no value for FALSE
    c.SetFormula(0, 4, "=IF(\"x\",1,2)&CHOOSE(9,1,2)");  // E1
    TEvaluator e(book.Book());
    EXPECT_EQ(e.RecalcAll(), 6);
    EXPECT_EQ(Show(e.CellValue(2, 0, 0)), "5");
    EXPECT_EQ(Show(e.CellValue(2, 0, 1)), "7");
    EXPECT_EQ(Show(e.CellValue(2, 0, 2)), "\"b\"");
    EXPECT_EQ(Show(e.CellValue(2, 0, 3)), "FALSE");
    EXPECT_EQ(Show(e.CellValue(2, 0, 4)), "#VALUE!");
    EXPECT_TRUE(e.MissingFunctions().empty());
    auto cached = [&](Integer Col) { return dynamic_cast<TFormulaRecord&>(*c.FindCell(0, Col)).GetValue(); };
    EXPECT_EQ(cached(0).AsDouble(), 5.0) << "stored, not cleared";
    EXPECT_EQ(cached(2).AsString(), "b");
    // The other way: the branch taken now holds the missing function and the cycle.
    Put(c, 1, 0, -1.0);
    e.Reset();
    EXPECT_EQ(Show(e.CellValue(2, 0, 0)), "#NAME?");
    EXPECT_EQ(Show(e.CellValue(2, 0, 1)), "#VALUE!");
}

TEST(FormulaEval, SkippedBranchesPassTheirArrayConstants)
{
    // IF(cond, INDEX({1,2},1,1), INDEX({3,4},1,2)): the constants sit after the
    // tokens in order, so skipping the first branch must pass over its constant.
    const std::string tokens = "60 00 00 00 00 00 00 00 1E 01 00 1E 01 00 42 03 1D 00 "
                               "60 00 00 00 00 00 00 00 1E 01 00 1E 02 00 42 03 1D 00 42 03 01 00";
    const std::string extra = "01 00 00 01 00 00 00 00 00 00 F0 3F 01 00 00 00 00 00 00 00 40 "
                              "01 00 00 01 00 00 00 00 00 00 08 40 01 00 00 00 00 00 00 10 40";
    for (const auto& [cond, want] : {std::pair{"1D 00 ", "4"}, std::pair{"1D 01 ", "1"}}) {
        TEvalBook book;
        PutTokens(book.Cells(0), 19, 5, Hex(std::string(cond) + tokens), Hex(extra));
        TEvaluator e(book.Book());
        EXPECT_EQ(Show(e.CellValue(0, 19, 5)), want) << cond;
    }
}

// Inside SUMPRODUCT operators and functions of single values work on every
// item of a range; outside, a range meets the formula's row or gives #VALUE!.
TEST(FormulaEval, ArrayArgumentsWorkItemByItem)
{
    Check({
        {"=SUMPRODUCT((A1:A3>1)*C1:C3)", "5"},
        {"=SUMPRODUCT(A1:A3*C1:C3)", "14"},
        {"=SUMPRODUCT(--(D1:D3=\"two\"))", "1"},
        {"=SUMPRODUCT(LEN(D1:D3))", "11"},
        {"=SUMPRODUCT((A1:A3>=2)*(C1:C3<3))", "1"},
        {"=SUMPRODUCT(A1:A3*C1:C2)", "#N/A"},           // items past the shorter range
        {"=SUMPRODUCT(A1:A3*2+1)", "15"},
        {"=SUMPRODUCT((D1:D3&\"!\"=\"one!\")*A1:A3)", "1"},
        {"=SUMPRODUCT(A1:A4*1)", "#VALUE!"},            // "x" in A4
        {"=SUM(A1:A3*C1:C3)", "#VALUE!"},              // not an array argument: F20 meets no row
        {"=SUMPRODUCT(ROUND(A1:A3/3,1))", "2"},
    });
}

}  // namespace formula_eval_test
