// The sample settings file, written by the main window's own save so that it
// holds every key in the program's order and encoding. The rates are real
// ones, since a rate of 0 gives a required volume of 0, which later steps
// divide by; both paths stay empty so that the program derives them beside
// its executable.
#include <memory>

#include "Main.h"
#include "SampleData.h"
#include "SysUtils.h"

void WriteSettingsFile(const std::string& FileName)
{
    // A stale file would keep keys the program does not write.
    if (FileExists(FileName) && !DeleteFile(FileName)) throw ESampleData("cannot replace " + FileName);
    auto form = std::make_unique<TForm1>(nullptr);
    form->FFrequencyFlag = 0;
    form->FVentilation = 0.5;
    form->FPlanTypeFlag = 0;
    form->FFanSwitch = true;
    form->FFanUpType = 0;
    form->FAutoInputFlag = true;
    form->FAutoPrintSaveFlag = true;
    form->FMasterDirectory = "";
    form->FPrintFileDirectory = "";
    form->FAirPocketFlag = 1;
    form->FMasterPassword = "mox";
    form->FElectricPrice = 27;
    form->FNeedAirCount = {0.5, 0.3, 0.7, 1};
    form->FMasterMemo = {"換気設計は住宅全体の24時間換気を対象とします。", "見積金額は税別です。工事費は含まれません。", "",
                         "", ""};
    form->SaveSettings(FileName);
}
