// The pressure-loss calculator "圧力損失計算表.xls". The program writes the
// inputs into the calculation sheet as text and reads the working sheet back:
// row 28 flags "TRUE" where the duct's loss (row 25) reaches the fan's
// pressure (row 27) at the airflow of row 26, first over the 22 points of the
// fan curve, then in tenths of the step from the last point the fan still beat.
// Inputs are only ever used in arithmetic (hence the "+0"), so the flags hold
// whether a number-like text arrives as a number or as text; the flags are
// texts, so the answer never depends on how a Boolean becomes text.
#include <string>

#include "SampleData.h"
#include "SheetPainter.h"
#include "XLSAdapter.h"

namespace {

const std::string Calc = "圧力損失計算表";
const TCellStyle CalcLabel = MakeStyle(false, 0, fha_left);
const TCellStyle CalcHead = MakeStyle(true, 0, fha_center, true, "", 36);
const TCellStyle CalcCaption = MakeStyle(true, 0, fha_left);

std::string Letter(int Col)
{
    std::string s;
    for (int c = Col; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

std::string A(int Col, int Row) { return Letter(Col) + std::to_string(Row); }

void CalculationSheet(TExcelFile& book)
{
    TSheetPainter p(book, 1, Calc);
    p.ColumnWidths(1, 1, 4600);
    p.ColumnWidths(2, 24, 1500);
    p.Text("A1", "P1", "圧力損失計算表", MakeStyle(true, 320, fha_center));
    const char* left[][3] = {{"3", "ダクト内壁", "E"}, {"4", "エルボ数", "F"}, {"5", "ダクト長(m)", "F"}, {"6", "設置室", "E"}};
    for (const auto& l : left) {
        const int r = std::stoi(l[0]);
        p.Text(A(1, r), l[1], CalcLabel);
        p.Frame(A(1, r), std::string(l[2]) + std::to_string(r), fbs_Thin, fbs_None, fbs_Thin);
    }
    const char* right[][2] = {{"3", "ダクト径"}, {"4", "フード"}, {"5", "排気ファン"}, {"6", "内壁係数"}};
    for (const auto& l : right) {
        const int r = std::stoi(l[0]);
        p.Text("H" + std::to_string(r), "J" + std::to_string(r), l[1], CalcLabel);
        p.Frame("H" + std::to_string(r), "P" + std::to_string(r), fbs_Thin, fbs_None, fbs_Thin);
    }
    p.Text("A9", "損失の入力", CalcCaption);
    p.Text("A10", "フード圧損係数", CalcLabel);
    p.Frame("A10", "B10", fbs_Thin, fbs_None, fbs_Thin);
    const char* duct[][2] = {{"17", "ダクト長(m)"}, {"18", "ダクト径(m)"}, {"19", "曲管損失係数"}};
    for (const auto& l : duct) p.Text(std::string("A") + l[0], l[1], CalcLabel);
    p.Frame("A17", "B19", fbs_Thin, fbs_Thin, fbs_Thin);

    p.Text("A25", "ファンの排気量と静圧", CalcCaption);
    p.Text("A26", "風量(m3/h)", CalcHead);
    for (int i = 0; i < PQPointCount; i++) p.Number(A(2 + i, 26), PQPointStep * i, CalcHead);
    p.Frame("A26", A(1 + PQPointCount, 27), fbs_Medium, fbs_Thin, fbs_Thin);

    p.Text("A35", "運転風量(m3/h)", CalcCaption);
    p.Frame("A35", "B35", fbs_Medium, fbs_None, fbs_Thin);

    p.Text("H64", "J64", "使用フード", CalcCaption);
    p.Text("O64", "圧損係数", CalcHead);
    p.Text("P64", "圧損(Pa)", CalcHead);
    p.Text("H65", "J65", "フード品番", CalcLabel);
    p.Text("H66", "J66", "フード名", CalcLabel);
    p.Frame("H64", "P66", fbs_Thin, fbs_Thin, fbs_Thin);
    p.Write();
}

void WorkingSheet(TExcelFile& book)
{
    TSheetPainter p(book, 2, "圧力損失実計算");
    const std::string in = "'" + Calc + "'!";
    p.ColumnWidths(1, 1, 4600);
    p.Text("A20", "損失係数", CalcLabel);
    p.Text("A21", "ダクト断面積(m2)", CalcLabel);
    p.Text("A25", "ダクト圧損(Pa)", CalcLabel);
    p.Text("A26", "風量(m3/h)", CalcLabel);
    p.Text("A27", "ファン静圧(Pa)", CalcLabel);
    p.Text("A28", "判定", CalcLabel);
    p.Text("Z9", "開始風量", CalcLabel);
    p.Text("Z29", "刻み", CalcLabel);
    p.Write();

    book.SetActiveSheet(2);
    // (λ·L/D + bends + hood)·ρ/2 with ρ 1.2, and the duct's section.
    book.SetCellFormula(20, 2, "=(" + in + "$K$6*" + in + "$B$17/" + in + "$B$18+" + in + "$B$19+" + in + "$B$10)*0.6");
    book.SetCellFormula(21, 2, "=PI()*" + in + "$B$18^2/4");
    const int last = 2 + PQPointCount;  // X: one point past the curve, where the fan gives 0
    for (int c = 2; c <= last; c++) {
        const std::string col = Letter(c);
        book.SetCellValue(26, c, Variant(static_cast<double>(PQPointStep * (c - 2))));
        if (c < last) book.SetCellFormula(27, c, "=" + in + col + "27+0");
        else book.SetCellValue(27, c, Variant(0.0));
        book.SetCellFormula(25, c, "=$B$20*(" + col + "26/3600/$B$21)^2");
        if (c == 2) book.SetCellValue(28, c, Variant(std::string("FALSE")));  // never left of column B
        else book.SetCellFormula(28, c, "=IF(" + col + "25>=" + col + "27,\"TRUE\",\"FALSE\")");
    }
    // The fine scan: AA from the point the program writes into AA9, ten steps of 1 m³/h.
    const int aa = ColumnOf("AA");
    book.SetCellFormula(26, aa, "=AA9+0");
    book.SetCellFormula(25, aa, "=$B$20*(AA26/3600/$B$21)^2");
    for (int c = aa + 1; c <= ColumnOf("AL"); c++) {
        const std::string col = Letter(c), prev = Letter(c - 1);
        book.SetCellFormula(26, c, "=" + prev + "26+1");
        book.SetCellFormula(27, c, "=" + prev + "27-$AA$29");
        book.SetCellFormula(25, c, "=$B$20*(" + col + "26/3600/$B$21)^2");
        book.SetCellFormula(28, c, "=IF(" + col + "25>=" + col + "27,\"TRUE\",\"FALSE\")");
    }
}

}  // namespace

void WriteCalculatorTemplate(const std::string& FileName)
{
    TXLSFile book(nullptr, true);
    book.Connect();
    book.NewFile(2);
    CalculationSheet(book);
    WorkingSheet(book);
    book.SetActiveSheet(1);
    book.SelectSheet(1);
    book.Save(true, FileName, nullptr, nullptr, nullptr);
}
