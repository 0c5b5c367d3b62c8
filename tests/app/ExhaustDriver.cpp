/*
 * Builds the master tables for exhaust-fan tests and puts the form straight into the state the
 * supply step would leave, without clicking through the earlier pages. The fans and hoods added
 * here are what the page's combo boxes are then chosen from by name, so a renamed row must be
 * renamed in the choosing code too.
 */
#include "ExhaustDriver.h"

#include "ComCtrls.h"
#include "StdCtrls.h"

namespace jobdriver {

TMasterFixture ExhaustHouseMasters()
{
    const std::string o = "○";
    TMasterFixture m = SmallHouseMasters();
    // Up fans carry ○ in column 9 and in one of 21 (大風量), 22 (中風量) or 23 (小風量); sensor fans have
    // it in 17 instead.
    m.Fans.Rows.push_back({{0, "L1"}, {2, "大風量ファンL1"}, {3, "FS2"}, {9, o}, {11, o}, {13, "0"}, {21, o}});
    m.Fans.Rows.push_back({{0, "M1"}, {2, "中風量ファンM1"}, {3, "FS2"}, {9, o}, {11, o}, {13, "2"}, {22, o}});
    m.Fans.Rows.push_back({{0, "SM1"}, {2, "小風量ファンS1"}, {3, "FS2"}, {9, o}, {11, o}, {13, "0"}, {23, o}});
    m.Fans.Rows.push_back({{0, "M9"}, {2, "中風量ファン有SW"}, {3, "FS2"}, {9, o}, {11, o}, {13, "1"}, {22, o}});
    m.Fans.Rows.push_back({{0, "SF1"}, {2, "センサーファンA"}, {3, "FS6"}, {11, o}, {13, "0"}, {17, o}});
    m.Fans.Rows.push_back({{0, "SF2"}, {2, "センサーファンB"}, {3, "FS2"}, {11, o}, {13, "2"}, {17, o}});
    m.Hoods.Rows.push_back({{0, "HE"}, {1, "S1"}, {2, "EH-E"}, {3, "排気フードE"}, {4, "2"}, {7, "3"}});
    m.Hoods.Rows.push_back({{0, "HF"}, {1, "S1"}, {2, "EH-E+P"}, {3, "排気フードF"}, {4, "3"}, {7, "1"}});
    // Assigned, not appended: the small house's own colours are dropped.
    m.Colours.Rows = {
        {{0, "C1"}, {1, "ホワイト"}, {6, o}, {8, o}},
        {{0, "C2"}, {1, "ブラック"}, {6, o}},
    };
    // Both hoods get the same figures, so L1 gives 50 in column 6 under HE and HF alike; M9 gets
    // no row here.
    for (const char* hood : {"HE", "HF"}) {
        m.Airflows.Rows.push_back({{0, "L1"}, {3, hood}, {6, "50"}, {7, "55"}});
        m.Airflows.Rows.push_back({{0, "M1"}, {3, hood}, {6, "25"}, {7, "27"}});
        m.Airflows.Rows.push_back({{0, "SM1"}, {3, hood}, {6, "10"}, {7, "11"}});
        m.Airflows.Rows.push_back({{0, "SF1"}, {3, hood}, {6, "45"}, {7, "48"}});
        m.Airflows.Rows.push_back({{0, "SF2"}, {3, hood}, {6, "100"}, {7, "110"}});
    }
    return m;
}

void EnterExhaustFanStep(TForm1& Form, int PlanType, double S, double D)
{
    Form.FPlanTypeFlag = PlanType;
    SetRooms(Form, SmallHouseRooms(), 0.5);
    Form.FDesignSupplyVolume = S;
    Form.FDuctExhaustVolume = D;
    Form.FHoodSeriesCode = "S1";
    Form.FStepHistory.Clear();
    for (const char* step : {"顧客情報", "住宅情報", "給気ファン設計", "排気ファン設計"})
        Form.FStepHistory.Add(step);
    // Counted from 0, step 2 is 給気ファン設計, the page being left.
    Form.FCurrentStep = 2;
    Form.InitExhaustFanStep(true);
    Form.TabSheet6Show(Form.TabSheet6);
    Form.UpdateStepButtons();
}

void ChooseExhaustFans(TForm1& Form, const std::string& Medium)
{
    ChooseInCombo(Form.ComboBox7, "排気フードE");
    ChooseInCombo(Form.ComboBox8, "ホワイト");
    ChooseInCombo(Form.ComboBox10, Medium);
}

}  // namespace jobdriver
