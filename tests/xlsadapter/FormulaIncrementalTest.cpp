// The workbook's own evaluator across changes: what a change reaches is
// computed again, the rest is kept; values always equal a fresh computation.
#include <gtest/gtest.h>

#include <random>

#include "FormulaSupport.h"
#include "UXlsFormula.h"
#include "XlsFormulaEval.h"

namespace formula_incremental_test {

using namespace formula_test;
using xlseval::TEvaluator;

namespace {

std::string Show(const Variant& V)
{
    int code = 0;
    if (VarIsError(V, code)) return "#" + std::to_string(code);
    return VarToStr(V);
}

// Reads every formula of the first two sheets through the file's evaluator;
// gives how many formulas that computed.
Integer ReadAll(TXLSFile& File, Integer Rows, Integer Cols)
{
    TEvaluator& e = File.Evaluator();
    const Integer before = e.ComputedCount();
    for (Integer s = 0; s < 2; s++)
        for (Integer r = 0; r < Rows; r++)
            for (Integer c = 0; c < Cols; c++) e.CellValue(s, r, c);
    return e.ComputedCount() - before;
}

void Put(TXLSFile& File, Integer Sheet, Integer Row, Integer Col, const Variant& V)
{
    File.SetActiveSheet(Sheet);
    File.SetCellValue(Row, Col, V);
}

void Formula(TXLSFile& File, Integer Sheet, Integer Row, Integer Col, const std::string& F)
{
    File.SetActiveSheet(Sheet);
    File.SetCellFormula(Row, Col, F);
}

}  // namespace

TEST(FormulaIncremental, AChangeRecomputesOnlyWhatReadsIt)
{
    TFormulaBook book({"Sheet1", "計算"});
    TXLSFile& f = *book.File;
    // A1 feeds a 50-long chain in column B; C1 = D1*2 stands apart; E1 sums
    // A1:A10; F1 on the other sheet reads the chain's end.
    Put(f, 1, 1, 1, 1.0);
    Formula(f, 1, 1, 2, "=A1+1");
    for (int r = 2; r <= 50; r++) Formula(f, 1, r, 2, "=B" + std::to_string(r - 1) + "+1");
    Put(f, 1, 1, 4, 5.0);
    Formula(f, 1, 1, 3, "=D1*2");
    Formula(f, 1, 1, 5, "=SUM(A1:A10)");
    Formula(f, 2, 1, 6, "=Sheet1!B50*10");
    EXPECT_EQ(ReadAll(f, 60, 8), 53);
    EXPECT_EQ(ReadAll(f, 60, 8), 0) << "values are kept across reads";

    struct TStep {
        const char* What;
        Integer Row, Col;
        double Value;
        Integer Recomputed;
    };
    const TStep steps[] = {
        {"the lone input", 1, 4, 7, 1},
        {"a cell inside the summed range", 5, 1, 3, 1},
        {"a cell outside every range", 11, 1, 3, 0},
        {"the head of the chain", 1, 1, 2, 52},  // the chain, the sum and the other sheet
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        Put(f, 1, s.Row, s.Col, s.Value);
        EXPECT_EQ(ReadAll(f, 60, 8), s.Recomputed);
    }
    TEvaluator& e = f.Evaluator();
    EXPECT_EQ(Show(e.CellVariant(0, 0, 2)), "14");
    EXPECT_EQ(Show(e.CellVariant(0, 0, 4)), "5");
    EXPECT_EQ(Show(e.CellVariant(1, 0, 5)), "520");
}

TEST(FormulaIncremental, PutFormulasAndVolatileOnes)
{
    TFormulaBook book;
    TXLSFile& f = *book.File;
    Put(f, 1, 1, 1, 2.0);
    Formula(f, 1, 1, 2, "=A1*3");
    Formula(f, 1, 1, 3, "=B1+1");
    Formula(f, 1, 2, 1, "=TODAY()-TODAY()+Z9");
    TEvaluator& e = f.Evaluator();
    EXPECT_EQ(Show(e.CellVariant(0, 0, 2)), "7");
    // A new formula in B1: C1 follows it.
    Formula(f, 1, 1, 2, "=A1*10");
    EXPECT_EQ(Show(e.CellVariant(0, 0, 2)), "21");
    // B1 becomes a value, then empty.
    Put(f, 1, 1, 2, 4.0);
    EXPECT_EQ(Show(e.CellVariant(0, 0, 2)), "5");
    Put(f, 1, 1, 2, Variant());
    EXPECT_EQ(Show(e.CellVariant(0, 0, 2)), "1");
    // A volatile formula is computed again after any change, even one it does not read.
    e.CellValue(0, 1, 0);
    const Integer before = e.ComputedCount();
    Put(f, 1, 30, 30, 1.0);
    e.CellValue(0, 1, 0);
    EXPECT_EQ(e.ComputedCount(), before + 1);
    // Moving rows forgets everything.
    f.SetActiveSheet(1);
    f.InsertAndCopyRows(5, 5, 1, 1, false);
    EXPECT_EQ(Show(e.CellVariant(0, 1, 2)), "1");
}

TEST(FormulaIncremental, ASaveStoresOnlyWhatTheChangeReached)
{
    TFormulaBook book;
    TXLSFile& f = *book.File;
    Put(f, 1, 1, 1, 1.0);
    for (int r = 1; r <= 20; r++) Formula(f, 1, r, 2, "=A" + std::to_string(r) + "*2");
    TMemoryStream first;
    f.Save(true, "", nullptr, nullptr, &first);
    EXPECT_EQ(f.Evaluator().Recalc(), 0) << "the save stored them all";
    Put(f, 1, 3, 1, 5.0);
    EXPECT_EQ(f.Evaluator().Recalc(), 1);
    Put(f, 1, 4, 1, 6.0);
    TMemoryStream second;
    f.Save(true, "", nullptr, nullptr, &second);
    second.SetPosition(0);
    TXLSFile again(nullptr);
    again.Connect();
    again.LoadFromStream(second);
    EXPECT_EQ(again.GetCellValue(1, 2).AsDouble(), 2.0);
    EXPECT_EQ(again.GetCellValue(3, 2).AsDouble(), 10.0);
    EXPECT_EQ(again.GetCellValue(4, 2).AsDouble(), 12.0);
}

// Random puts on a sheet of formulas that read single cells, ranges, other
// sheets, branches and lookups: after every put the kept values equal a
// fresh computation of the same workbook.
TEST(FormulaIncremental, KeptValuesAlwaysEqualAFreshComputation)
{
    TFormulaBook book;
    TXLSFile& f = *book.File;
    const char* formulas[] = {
        "=A1+A2",       "=SUM(A1:A5)*B1", "=IF(A3>2,C1,D1)", "=C2&\"-\"&A4", "=Sheet2!A1+C3",
        "=VLOOKUP(A5,A1:B5,2,FALSE)", "=CHOOSE(MOD(A1,3)+1,C1,C2,C3)", "=COUNTIF(A1:A5,\">2\")",
        "=INDEX(A1:A5,MOD(A2,5)+1)*2", "=MAX(C1:C9)-MIN(C1:C9)", "=IF(ISERROR(1/A3),\"div\",1/A3)",
    };
    for (int i = 0; i < 11; i++) Formula(f, 1, i + 1, 3, formulas[i]);  // C1..C11
    Formula(f, 1, 1, 4, "=C11&C4");                                      // D1
    Formula(f, 2, 1, 1, "=Sheet1!A2*7");                                 // Sheet2!A1
    std::mt19937 rng(7);
    for (int step = 0; step < 300; step++) {
        const int kind = static_cast<int>(rng() % 4);
        const Integer row = 1 + static_cast<Integer>(rng() % 5), col = 1 + static_cast<Integer>(rng() % 2);
        Variant v;
        if (kind == 0) v = Variant("t" + std::to_string(rng() % 3));
        else if (kind == 1) v = Variant();
        else v = Variant(static_cast<double>(rng() % 6));
        Put(f, 1, row, col, v);
        for (Integer r = 0; r < 11; r++) {
            TEvaluator fresh(book.Book());
            ASSERT_EQ(Show(f.Evaluator().CellVariant(0, r, 2)), Show(fresh.CellVariant(0, r, 2)))
                << "step " << step << " C" << r + 1;
        }
        TEvaluator fresh(book.Book());
        ASSERT_EQ(Show(f.Evaluator().CellVariant(0, 0, 3)), Show(fresh.CellVariant(0, 0, 3))) << step;
        ASSERT_EQ(Show(f.Evaluator().CellVariant(1, 0, 0)), Show(fresh.CellVariant(1, 0, 0))) << step;
        // Now and then the results are stored, as a save does: only what changed
        // is stored again, and every stored result is the fresh one.
        if (step % 7 == 0) {
            f.Evaluator().Recalc();
            for (Integer r = 0; r < 11; r++) {
                const auto& rec = dynamic_cast<const TFormulaRecord&>(*book.Cells(0).FindCell(r, 2));
                const Variant want = fresh.CellVariant(0, r, 2);
                int code = 0;
                // A stored error reads back as its text.
                const std::string shown = VarIsError(want, code) ? Utf16ToUtf8(std::u16string(ErrCodeToText(
                                                                       static_cast<Byte>(code - 2000))))
                                                                 : VarToStr(want);
                ASSERT_EQ(VarToStr(rec.GetValue()), shown) << "stored, step " << step;
            }
        }
    }
}

// Sums of whole columns and lookup columns are shared between formulas; a
// change inside them, to a value or to a formula the column holds, reaches
// every formula that reads them, and nothing stale is kept.
TEST(FormulaIncremental, SharedColumnsFollowChangesInside)
{
    TFormulaBook book({"Sheet1", "計算"});
    TXLSFile& f = *book.File;
    for (int r = 1; r <= 300; r++) {
        Put(f, 1, r, 1, static_cast<double>(r));
        Put(f, 1, r, 2, std::string("k") + std::to_string(r));
    }
    Formula(f, 1, 301, 1, "=A1*0");  // a formula inside the column
    for (int r = 1; r <= 20; r++) Formula(f, 1, r, 3, "=SUM(A:A)+MATCH(\"k7\",B:B,0)");
    Formula(f, 1, 1, 4, "=VLOOKUP(150,A:B,2,FALSE)");
    Formula(f, 1, 2, 4, "=COUNT(A:A)");
    TEvaluator& e = f.Evaluator();
    e.Recalc();
    auto value = [&](Integer Row, Integer Col) { return Show(e.CellVariant(0, Row, Col)); };
    EXPECT_EQ(value(19, 2), "45157");  // 1..300 summed, plus 7
    EXPECT_EQ(value(0, 3), "k150");
    Put(f, 1, 7, 2, std::string("moved"));  // B7 no longer holds k7
    Put(f, 1, 150, 2, std::string("found"));
    Put(f, 1, 1, 1, 1001.0);                // A1 changes, and with it A301
    e.Recalc();
    EXPECT_EQ(value(19, 2), "#2042");  // k7 is gone: #N/A
    EXPECT_EQ(value(0, 3), "found");
    Formula(f, 1, 7, 2, "=\"k\"&7");  // a formula gives k7 back
    Formula(f, 1, 301, 1, "=A1");     // and A301 reads A1
    e.Recalc();
    EXPECT_EQ(value(19, 2), "47158");  // 2..300, 1001 twice, plus 7
    EXPECT_EQ(value(1, 3), "301");
}

}  // namespace formula_incremental_test
