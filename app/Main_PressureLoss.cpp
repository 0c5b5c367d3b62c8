// The pressure-loss calculation: the calculator workbook filled through the
// spreadsheet server, its answer read back.
#include <memory>

#include "CalculationNow.h"
#include "ComObj.h"
#include "DuctCalc.h"
#include "Main.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Variants.h"

namespace {

const char* const CalcSheet = "圧力損失計算表";
const char* const WorkSheet = "圧力損失実計算";

const char* const NoHoodMessage = "使用するフードが選択されていません。\nフードの種類を選択してください。";

void Put(const Variant& Sheet, const std::string& Cell, const std::string& Value)
{
    Sheet.OlePropertyGet("Range", Cell).OlePropertySet("Value", Value);
}

ductcalc::TCellText Reader(const Variant& Sheet)
{
    return [Sheet](int Row, int Col) { return VarToStr(Sheet.OlePropertyGet("Cells", Row, Col).OlePropertyGet("Value")); };
}

// First row of Table (from row 1) whose column Col equals Text; 0 when none.
int FindRow(TRezUzevirOraz* Table, int Col, const std::string& Text)
{
    for (int r = 1; r < Table->RowCount(); r++)
        if (Table->GetCellEx(Col, r) == Text)
            return r;
    return 0;
}

// Switches alerts off and quits; a server already gone is left alone.
void QuitQuietly(const Variant& Excel)
{
    try {
        Excel.OlePropertySet("DisplayAlerts", false);
        Excel.OleProcedure("Quit");
    } catch (const Exception&) {
    }
}

}  // namespace

std::string TForm1::CalculatorFile() const
{
    return IncludeTrailingPathDelimiter(FPrintFileDirectory) + "圧力損失計算表.xls";
}

std::string TForm1::CalcDuctAirflow(int Row)
{
    if (ComboBox6->Text().empty()) {
        Application->MessageBox(NoHoodMessage, "エラー", MB_OK | MB_ICONSTOP);
        return "";
    }
    TRezUzevirOraz* duct = RezUzevirOraz8;
    Variant excel;
    bool created = false;
    std::string result;
    try {
        excel = CreateOleObject("Excel.Application");
        created = true;
        Variant book = excel.OlePropertyGet("Workbooks").OleFunction("Open", CalculatorFile());
        Variant sheets = book.OlePropertyGet("Sheets");
        Variant calc = sheets.OleFunction("item", CalcSheet);
        Variant work = sheets.OleFunction("item", WorkSheet);

        Put(calc, "E3", duct->GetCellEx(7, Row));
        Put(calc, "F4", duct->GetCellEx(4, Row));
        Put(calc, "F5", duct->GetCellEx(3, Row));
        Put(calc, "E6", duct->GetCellEx(1, Row) + " " + duct->GetCellEx(2, Row));
        Put(calc, "K4", ComboBox6->Text());
        Put(calc, "K5", duct->GetCellEx(5, Row));
        Put(calc, "B10", FloatToStr(FDuctHoodLoss));
        Put(calc, "K6", FloatToStr(FDuctWallFactor));
        Put(calc, "B17", FloatToStr(FDuctLength));
        Put(calc, "B18", FloatToStr(FDuctDiameter));
        Put(calc, "B19", FloatToStr(FBendLoss));
        if (const int hood = FindRow(RezUzevirOraz18, 0, FDuctHoodCode)) {
            const bool small = ComboBox13->ItemIndex() != 1;
            Put(calc, "K65", ductcalc::TrimCodeForCalc(RezUzevirOraz18->GetCellEx(2, hood)));
            Put(calc, "K66", RezUzevirOraz18->GetCellEx(3, hood));
            Put(calc, "O65", RezUzevirOraz18->GetCellEx(small ? 8 : 10, hood));
            Put(calc, "P65", RezUzevirOraz18->GetCellEx(small ? 9 : 11, hood));
        }
        Put(calc, "A27", duct->GetCellEx(5, Row));
        TRezUzevirOraz* curves = FFrequencyFlag == 1 ? RezUzevirOraz26 : RezUzevirOraz25;
        if (const int fan = FindRow(curves, 1, FDuctFanCode))
            for (int i = 2; i <= 23; i++)
                calc.OlePropertyGet("Cells", 27, i).OlePropertySet("Value", curves->GetCellEx(i, fan));

        // Without a point the fan beats there is no operating point: stop.
        if (const auto hit = ductcalc::CoarseScan(Reader(work))) {
            Put(work, "AA9", hit->Qleft);
            Put(work, "AA27", FloatToStr(hit->Pleft));
            Put(work, "AA29", FloatToStr((hit->Pleft - hit->Phit) * 0.1));
            if (const auto fine = ductcalc::FineScan(Reader(work))) {
                result = *fine;
                Put(calc, "B35", result);
            }
        }
        excel.OlePropertySet("DisplayAlerts", false);
        excel.OleProcedure("Quit");
    } catch (const Exception&) {
        Application->MessageBox("風量計算エラー", "確認", MB_OK | MB_ICONSTOP);
        if (created)
            QuitQuietly(excel);
        return "";
    }
    return result;
}
