// Test driver for the design steps: a headless main window whose masters come
// from a compact in-memory fixture, message boxes answered by their text, and
// helpers that raise a table's and a combo box's events in the order the
// components raise them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Forms.h"
#include "Main.h"

class TComboBox;
class TGridCombo;

namespace jobdriver {

// ---- Message boxes ----------------------------------------------------------

// Answers each box by its text: the first rule whose text is contained in the
// box's text gives the answer; a box no rule matches gets its default button.
// Every box is recorded with its text, caption and style.
class TJobMessageBoxes : public TMessageBoxService {
public:
    struct TBox {
        std::string Text;
        std::string Caption;
        UINT Style = 0;
        int Answer = 0;
    };

    int Show(const TMessageBoxRequest& Request) override;
    // Replaces an earlier rule of the same text.
    void Answer(const std::string& TextPart, int Answer);
    void Forget() { Boxes.clear(); }
    // Texts of the boxes shown, in order.
    std::vector<std::string> Texts() const;

    std::vector<TBox> Boxes;

private:
    std::vector<std::pair<std::string, int>> FRules;
};

// ---- Masters ---------------------------------------------------------------

// One master row: the texts of some columns, the others empty.
using TRow = std::vector<std::pair<int, std::string>>;

struct TMasterTable {
    int Cols = 0;
    std::vector<TRow> Rows;  // data rows; row 0 of the table gets headers "c0", "c1"...
    // Staged tables end with one empty row, as the workbook import leaves them.
    bool Staged = true;
};

struct TMasterFixture {
    TMasterTable Fans{25, {}, false};       // RezUzevirOraz15
    TMasterTable FanKinds{4, {}, true};     // RezUzevirOraz16
    TMasterTable HoodSeries{8, {}, true};   // RezUzevirOraz17
    TMasterTable Hoods{13, {}, false};      // RezUzevirOraz18
    TMasterTable Airflows{10, {}, true};    // RezUzevirOraz19
    TMasterTable Rooms{5, {}, true};        // RezUzevirOraz20
    TMasterTable Ducts{4, {}, true};        // RezUzevirOraz22
    TMasterTable Colours{9, {}, true};      // RezUzevirOraz23
    TMasterTable Exhaust50{24, {}, true};   // RezUzevirOraz25
    TMasterTable Exhaust60{24, {}, true};   // RezUzevirOraz26
};

// Fills Table from the fixture: header row, data rows, the trailing empty row
// of a staged table.
void FillTable(TRezUzevirOraz* Table, const TMasterTable& Master);
void LoadMasters(TForm1& Form, const TMasterFixture& Masters);

// The small house's masters:
//   fans  F1 "給気ファンA" FS1, F2 "給気ファンB" FS5, F3 "給気ファンC" FS1 inactive,
//         F9 "給気口A" FS9, F10 "給気口S" FS9 without hood (col 16), F20 "排気ファンA" FS2;
//   series S1 "シリーズ1" and S2 "シリーズ2" offered, S3 not for supply, S4 inactive;
//   hoods H0 "排気フードX" (S1, exhaust only, listed first), H1 "フードA" (S1, supply),
//         H2 "フードB" (S1, both), H3 "フードC" (S2, supply);
//   airflows (F1, H1) 20/22 continuous, 12/13 weak; (F1, H2) 25/27, 15/16;
//            (F2, H1) 30/33, 18/20; (F1, H3) 20/22, 12/13; (F2, H2) missing.
TMasterFixture SmallHouseMasters();

// DK fans added to Masters:
//   kinds  DK1 "同時給排型換気扇" (colours), DK2 "熱交換型換気扇" (no colour),
//          DK3 "寒冷地型換気扇" (no active fan), DK4 "高気密型換気扇" (colours);
//   fans   D1, D2 (DK1, white, 30 and 60 m³/h), D3 (DK1, "ブラック", 45),
//          D8 (DK1, "レッド", inactive), X1 "熱交換ファンX1" (DK2, 80, price
//          left out), E1, E2 "ホワイト", E3 "ブラック" (DK4, 40, 50, 70; E3's
//          price left out),
//          D9 (DK3, inactive);
//   series S5 "DKシリーズ" offered, S6 inactive; hoods HD1 "DKフード1" and HD2
//          "DKフード2" (S5; HD2's price left out), HD9 "DKフード旧" (S6);
//   airflows with HD1 for every active fan; with HD2 (D1, HD2) twice, (D2,
//          HD2) once, D3 and the others none.
void AddDkMasters(TMasterFixture& Masters);

// ---- Table events ------------------------------------------------------------

struct TEditorInfo {
    TEditorType Kind = edNormal;
    std::vector<std::string> Items;  // the table's combo list after the editor opened
};

// Raises OnGetEditorType and gives the kind and the combo list it prepared.
TEditorInfo OpenEditor(TRezUzevirOraz* Table, int ACol, int ARow);

// Opens the table's own editor on the cell (ACol a data column) as a user
// does: the form shown, the table's page active and the table focused. The
// table's in-place combo when that is the cell's editor, else nullptr.
TGridCombo* OpenTableCombo(TRezUzevirOraz* Table, int ACol, int ARow);

struct TEditResult {
    bool Opened = false;  // OnCanEditCell allowed the edit
    bool Valid = true;    // OnCellValidate accepted it
    std::string Text;     // the cell's text afterwards
};

// One edit as the table runs it: OnGetEditorType, OnCanEditCell, the cell
// holds the new text, OnCellValidate (only when the text changed), the
// validated value stored or the old text put back, OnEditCellDone.
TEditResult EditCell(TRezUzevirOraz* Table, int ACol, int ARow, const std::string& Text);

// The same edit as a person makes it in the table's own editor: the table's
// page shown and the table focused, the cell's editor opened, the item
// chosen in the combo (or the text typed into the text editor), then Enter.
// A combo-list without the item leaves the cell as it was (Valid false).
TEditResult EditInEditor(TRezUzevirOraz* Table, int ACol, int ARow, const std::string& Text);

// What a person sees of the job and the main window holds of it: every cell
// of the room, step and summary tables (hidden columns too), each label's
// text and visibility, each button's and box's state, the step bar, the step and the
// figures the steps keep. Equal before and after an entry the page refused.
std::vector<std::string> PageState(TForm1& F);

// ---- Combo boxes --------------------------------------------------------------

// A user's choice in a drop-down: OnDropDown, the item chosen (OnClick, then
// OnChange), the list closed, then the focus leaves (OnExit). False when the
// list offers no such item (the combo is left after dropping down).
bool ChooseInCombo(TComboBox* Combo, const std::string& Item);
std::vector<std::string> ComboItems(TComboBox* Combo);

// ---- The step bar --------------------------------------------------------------

// The bar button that shows the step, clicked; raises Exception when the bar
// shows no such step.
void ClickBar(TForm1& Form, const std::string& Step);

// ---- The job ---------------------------------------------------------------

struct TRoom {
    std::string Floor, Name;
    double Height = 0, Area = 0;
    bool Ventilated = true, Habitable = false, Dk = false;
};

// The small house: heights 2.5; リビング 20 m², キッチン 8 m² DK, トイレ 2 m²,
// 浴室 4 m², 寝室 16 m² on 2階, 納戸 4 m² not ventilated.
std::vector<TRoom> SmallHouseRooms();

// The sample house the sample master is tried with: one storey, リビング
// 34 m² habitable for the supply side, トイレ, 浴室 and 洗面所 for the exhaust
// fans; heights 2.4, every room ventilated, none DK (at the rate 0.5, R
// is 50.4 m³/h).
std::vector<TRoom> SampleHouseRooms();

// The customer step's air-change rate: the item of ComboBox2 (added when the
// settings do not offer it) and FVentilation.
void ChooseRate(TForm1& Form, double Rate);

// Writes the rooms into the house table (floor, name, height, area, volume as
// the house step computes it in single precision, the three flags) and the
// required volume: the ventilated non-DK rooms' volume × Rate, chosen as the
// customer step's rate.
void SetRooms(TForm1& Form, const std::vector<TRoom>& Rooms, double Rate);

// The house step's own "次へ" (Button2Click) into the first design step of
// FPlanTypeFlag (the DK step for type 3), then the page's show handler.
void EnterSupplyFanStep(TForm1& Form);
void EnterSupplyInletStep(TForm1& Form);
void EnterDkFanStep(TForm1& Form);

// The supply-fan page's 追加 counts (data row, count) typed, whatever the
// row's list offers. False when an edit is refused or the row does not
// then hold the count with count + 1 units' airflow.
bool TypeAddedUnits(TForm1& Form, const std::vector<std::pair<int, int>>& Counts);

// A headless main window on the fixture's masters with scripted boxes.
class TJobDriver {
public:
    explicit TJobDriver(const TMasterFixture& Masters = SmallHouseMasters());
    ~TJobDriver();
    TJobDriver(const TJobDriver&) = delete;
    TJobDriver& operator=(const TJobDriver&) = delete;

    TForm1& Form() { return *FForm; }
    TJobMessageBoxes Boxes;

private:
    std::unique_ptr<TForm1> FForm;
    TMessageBoxService* FPreviousBoxes = nullptr;
};

}  // namespace jobdriver
