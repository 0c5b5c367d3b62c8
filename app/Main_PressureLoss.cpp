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

// Both sheets are fetched by these exact names, and the name of a fresh copy is built from
// CalcSheet, so the texts must equal the tab names in the workbook.
const char* const CalcSheet = "圧力損失計算表";
const char* const WorkSheet = "圧力損失実計算";

const char* const NoHoodMessage = "使用するフードが選択されていません。\nフードの種類を選択してください。";

void Put(const Variant& Sheet, const std::string& Cell, const std::string& Value)
{
    Sheet.OlePropertyGet("Range", Cell).OlePropertySet("Value", Value);
}

// The returned function captures the sheet by value, so it can be used after Reader returns. Row
// and Col count from 1, and each call asks the server for one cell.
ductcalc::TCellText Reader(const Variant& Sheet)
{
    return [Sheet](int Row, int Col) { return VarToStr(Sheet.OlePropertyGet("Cells", Row, Col).OlePropertyGet("Value")); };
}

// First row of Table (from row 1) whose column Col equals Text; 0 when none.
int FindLossRow(TRezUzevirOraz* Table, int Col, const std::string& Text)
{
    // Starting at row 1 leaves 0 free to mean "none", so callers can test the result directly in
    // an if.
    for (int r = 1; r < Table->RowCount(); r++)
        if (Table->GetCellEx(Col, r) == Text)
            return r;
    return 0;
}

// Switches alerts off and quits; a server already gone is left alone.
void QuitQuietly(const Variant& Excel)
{
    try {
        // With alerts on, quitting with a changed workbook would ask whether to save it and wait
        // for an answer.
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

// Writes the row's inputs to Calc, then narrows down the operating point in two scans over Work.
// Returns the fine scan's text, or empty text when either scan finds nothing. The FDuct fields
// must already belong to Row; Button5Click calls PrepareDuctPressureLoss for that.
std::string TForm1::FillCalculator(const Variant& Calc, const Variant& Work, int Row, bool Shown)
{
    TRezUzevirOraz* duct = RezUzevirOraz8;
    Put(Calc, "E3", duct->GetCellEx(7, Row));
    Put(Calc, "F4", duct->GetCellEx(4, Row));
    Put(Calc, "F5", duct->GetCellEx(3, Row));
    Put(Calc, "E6", duct->GetCellEx(1, Row) + " " + duct->GetCellEx(2, Row));
    if (Shown)
        Put(Calc, "K3", "100φ");
    Put(Calc, "K4", ComboBox6->Text());
    Put(Calc, "K5", duct->GetCellEx(5, Row));
    Put(Calc, "B10", FloatToStr(FDuctHoodLoss));
    Put(Calc, "K6", FloatToStr(FDuctWallFactor));
    Put(Calc, "B17", FloatToStr(FDuctLength));
    Put(Calc, "B18", FloatToStr(FDuctDiameter));
    Put(Calc, "B19", FloatToStr(FBendLoss));
    if (const int hood = FindLossRow(RezUzevirOraz18, 0, FDuctHoodCode)) {
        // Index 1 selects columns 10 and 11; every other index, no selection (-1) included,
        // selects 8 and 9.
        const bool small = ComboBox13->ItemIndex() != 1;
        Put(Calc, "K65", ductcalc::TrimCodeForCalc(RezUzevirOraz18->GetCellEx(2, hood)));
        Put(Calc, "K66", RezUzevirOraz18->GetCellEx(3, hood));
        Put(Calc, "O65", RezUzevirOraz18->GetCellEx(small ? 8 : 10, hood));
        Put(Calc, "P65", RezUzevirOraz18->GetCellEx(small ? 9 : 11, hood));
    }
    Put(Calc, "A27", duct->GetCellEx(5, Row));
    TRezUzevirOraz* curves = FFrequencyFlag == 1 ? RezUzevirOraz26 : RezUzevirOraz25;
    // Columns 2 to 23 of the fan's row go to the same column numbers of sheet row 27, B27 to W27,
    // beside the name in A27.
    if (const int fan = FindLossRow(curves, 1, FDuctFanCode))
        for (int i = 2; i <= 23; i++)
            Calc.OlePropertyGet("Cells", 27, i).OlePropertySet("Value", curves->GetCellEx(i, fan));

    // Without a point the fan beats there is no operating point: stop.
    const auto hit = ductcalc::CoarseScan(Reader(Work));
    if (!hit)
        return "";
    // The fine scan starts from these three cells, so they must be written before it reads Work.
    Put(Work, "AA9", hit->Qleft);
    Put(Work, "AA27", FloatToStr(hit->Pleft));
    // The step is a tenth of the pressure difference: 120 on the left and 100 at the hit give 2.
    Put(Work, "AA29", FloatToStr((hit->Pleft - hit->Phit) * 0.1));
    const auto fine = ductcalc::FineScan(Reader(Work));
    if (!fine)
        return "";
    Put(Calc, "B35", *fine);
    return *fine;
}

// Works in an instance that is never shown. Empty text means no hood, a failure or no operating
// point; only the first two show a message.
std::string TForm1::CalcDuctAirflow(int Row)
{
    if (ComboBox6->Text().empty()) {
        Application->MessageBox(NoHoodMessage, "エラー", MB_OK | MB_ICONSTOP);
        return "";
    }
    Variant excel;
    bool created = false;
    std::string result;
    try {
        excel = CreateOleObject("Excel.Application");
        // Set only once the server exists, so the handler does not try to quit one that never
        // started.
        created = true;
        Variant book = excel.OlePropertyGet("Workbooks").OleFunction("Open", CalculatorFile());
        Variant sheets = book.OlePropertyGet("Sheets");
        Variant calc = sheets.OleFunction("item", CalcSheet);
        Variant work = sheets.OleFunction("item", WorkSheet);
        result = FillCalculator(calc, work, Row, false);
        // The filled workbook is dropped without a save question. A failure in these two calls
        // also reaches the handler, which returns empty text instead of the result.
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

void TForm1::Button5Click(TObject*)
{
    if (ComboBox6->Text().empty()) {
        Application->MessageBox(NoHoodMessage, "エラー", MB_OK | MB_ICONSTOP);
        return;
    }
    // Without a complete ticked row the server would be started for nothing.
    if (const std::string missing = DuctNothingToShow(); !missing.empty()) {
        Application->MessageBox(missing, "確認", MB_OK | MB_ICONWARNING);
        return;
    }
    TRezUzevirOraz* duct = RezUzevirOraz8;
    Variant excel;
    bool created = false;
    try {
        excel = CreateOleObject("Excel.Application");
        created = true;
        // Read-only: the shown workbook is handed over as a new file.
        Variant book = excel.OlePropertyGet("Workbooks").OleFunction("Open", CalculatorFile(), 0, true, true);
        Variant sheets = book.OlePropertyGet("Sheets");
        Variant calc = sheets.OleFunction("item", CalcSheet);
        Variant work = sheets.OleFunction("item", WorkSheet);
        // Sheet names must be unique in a workbook, so the list starts with the two fixed names
        // and grows with each copy.
        std::vector<std::string> names = {CalcSheet, WorkSheet};
        for (int r = 1; r < duct->RowCount(); r++) {
            bool ticked = false;
            // A row whose box state cannot be read is skipped like an unticked one.
            if (!duct->GetCheckBoxState(0, r, ticked) || !ticked)
                continue;
            PrepareDuctPressureLoss(r);
            const std::string name = ductcalc::CopySheetName(duct->GetCellEx(1, r), duct->GetCellEx(2, r), names);
            // The result is not used: the row gets its copy even when no operating point was
            // found.
            FillCalculator(calc, work, r, true);
            Put(calc, "K66", ComboBox6->Text());
            // Here the hood is found by the name in column 3, while FillCalculator finds it by
            // code in column 0. What is written here replaces that method's values.
            if (const int hood = FindLossRow(RezUzevirOraz18, 3, ComboBox6->Text())) {
                Put(calc, "K65", ductcalc::TrimCodeForSheet(RezUzevirOraz18->GetCellEx(2, hood)));
                if (ComboBox13->ItemIndex() == 0) {
                    Put(calc, "O65", RezUzevirOraz18->GetCellEx(8, hood));
                    Put(calc, "P65", RezUzevirOraz18->GetCellEx(9, hood));
                }
            }
            // The copy lands in front of calc, so the copies stand in row order.
            calc.OleProcedure("Copy", calc);
            // Excel names the copy with " (2)". Renaming it at once frees that name for the next
            // ticked row.
            sheets.OleFunction("item", std::string(CalcSheet) + " (2)").OlePropertySet("Name", name);
            names.push_back(name);
        }
        // Excel refuses to hide the last visible sheet of a workbook, so this has to follow the
        // copying.
        calc.OlePropertySet("Visible", false);
        work.OlePropertySet("Visible", false);
        excel.OlePropertySet("DisplayAlerts", false);
        // From here the instance belongs to the user, so the success path does not quit it.
        excel.OlePropertySet("Visible", true);
    } catch (const Exception&) {
        Application->MessageBox("Excel転送エラー", "確認", MB_OK | MB_ICONSTOP);
        if (created)
            QuitQuietly(excel);
    }
}
