/*
 * Runs a design job on TForm1 from test code, with nobody at the screen. Fixture tables are copied
 * into the form's master tables, rooms and totals are put in place, and the house step's own
 * button handler then leads to the first design step. From there cells, combo boxes and step
 * buttons are worked through the form's events or window messages, and PageState turns the result
 * into comparable text. The plan type has to be set before the rooms, and the rooms before a step
 * is entered. Message boxes are answered from rules and recorded meanwhile.
 */
#include "JobDriver.h"

#include <algorithm>
#include <tuple>

#include "CodePage.h"
#include "ComCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Windows.h"

namespace jobdriver {

// ---- Message boxes ----------------------------------------------------------

int TJobMessageBoxes::Show(const TMessageBoxRequest& Request)
{
    // A matching rule overrides the default answer for the flags. The earliest rule whose text
    // occurs in the message is used, so a broad text registered first hides a narrower one added
    // later. Boxes without a rule are recorded too, so an unexpected message turns up in Texts().
    int answer = DefaultMessageBoxAnswer(Request.Flags);
    for (const auto& rule : FRules)
        if (Request.Text.find(rule.first) != std::string::npos) {
            answer = rule.second;
            break;
        }
    Boxes.push_back({Request.Text, Request.Caption, Request.Flags, answer});
    return answer;
}

void TJobMessageBoxes::Answer(const std::string& TextPart, int Answer)
{
    // A known text has its answer changed in place and keeps its position; a new one goes to the
    // end. Position matters because Show stops at the first match.
    for (auto& rule : FRules)
        if (rule.first == TextPart) {
            rule.second = Answer;
            return;
        }
    FRules.emplace_back(TextPart, Answer);
}

std::vector<std::string> TJobMessageBoxes::Texts() const
{
    std::vector<std::string> texts;
    for (const TBox& box : Boxes)
        texts.push_back(box.Text);
    return texts;
}

// ---- Masters ---------------------------------------------------------------

void FillTable(TRezUzevirOraz* Table, const TMasterTable& Master)
{
    Table->Clear();
    Table->SetFixedRows(0);
    Table->SetFixedCols(0);
    // One header row, the master's rows and, when Staged, one blank row at the end: four master
    // rows make 5 rows, or 6 when staged. Master row r therefore sits in table row r + 1.
    const int rows = 1 + static_cast<int>(Master.Rows.size()) + (Master.Staged ? 1 : 0);
    Table->SetColCountEx(Master.Cols);
    Table->SetRowCountEx(rows);
    for (int c = 0; c < Master.Cols; ++c)
        Table->SetCellEx(c, 0, "c" + IntToStr(c));
    for (std::size_t r = 0; r < Master.Rows.size(); ++r)
        for (const auto& cell : Master.Rows[r])
            Table->SetCellEx(cell.first, static_cast<int>(r) + 1, cell.second);
}

void LoadMasters(TForm1& Form, const TMasterFixture& M)
{
    FillTable(Form.RezUzevirOraz15, M.Fans);
    FillTable(Form.RezUzevirOraz16, M.FanKinds);
    FillTable(Form.RezUzevirOraz17, M.HoodSeries);
    FillTable(Form.RezUzevirOraz18, M.Hoods);
    FillTable(Form.RezUzevirOraz19, M.Airflows);
    FillTable(Form.RezUzevirOraz20, M.Rooms);
    FillTable(Form.RezUzevirOraz22, M.Ducts);
    FillTable(Form.RezUzevirOraz23, M.Colours);
    FillTable(Form.RezUzevirOraz25, M.Exhaust50);
    FillTable(Form.RezUzevirOraz26, M.Exhaust60);
}

TMasterFixture SmallHouseMasters()
{
    const std::string o = "○";
    TMasterFixture m;
    // The tables refer to each other by key: column 3 of a fan names its kind, column 1 of a hood
    // its series, and an airflow row joins the fan in column 0 to the hood in column 3. F3 is the
    // one fan here without ○ in column 11, S4 the one series without it in column 7, and H0 has no
    // airflow row.
    m.Fans.Rows = {
        {{0, "F1"}, {1, "SF-1"}, {2, "給気ファンA"}, {3, "FS1"}, {5, "10"}, {7, "11"}, {8, "20000"}, {11, o}},
        {{0, "F2"}, {1, "SF-2"}, {2, "給気ファンB"}, {3, "FS5"}, {5, "12"}, {7, "13"}, {8, "25000"}, {11, o}},
        {{0, "F3"}, {1, "SF-3"}, {2, "給気ファンC"}, {3, "FS1"}, {8, "18000"}},
        {{0, "F9"}, {1, "SI-1"}, {2, "給気口A"}, {3, "FS9"}, {8, "3000"}, {11, o}},
        {{0, "F10"}, {1, "SI-2"}, {2, "給気口S"}, {3, "FS9"}, {8, "5000"}, {11, o}, {16, o}},
        {{0, "F20"}, {1, "EF-1"}, {2, "排気ファンA"}, {3, "FS2"}, {8, "15000"}, {9, o}, {11, o}, {13, "0"}},
    };
    m.HoodSeries.Rows = {
        {{0, "S1"}, {1, "シリーズ1"}, {2, o}, {7, o}},
        {{0, "S2"}, {1, "シリーズ2"}, {2, o}, {7, o}},
        {{0, "S3"}, {1, "シリーズ3"}, {4, o}, {7, o}},
        {{0, "S4"}, {1, "シリーズ4"}, {2, o}},
    };
    m.Hoods.Rows = {
        {{0, "H0"}, {1, "S1"}, {2, "EH-0"}, {3, "排気フードX"}, {4, "2"}, {5, "2000"}},
        {{0, "H1"}, {1, "S1"}, {2, "SH-1"}, {3, "フードA"}, {4, "1"}, {5, "2500"}},
        {{0, "H2"}, {1, "S1"}, {2, "SH-2"}, {3, "フードB"}, {4, "3"}, {5, "2600"}},
        {{0, "H3"}, {1, "S2"}, {2, "SH-3"}, {3, "フードC"}, {4, "1"}, {5, "2700"}},
    };
    m.Airflows.Rows = {
        {{0, "F1"}, {3, "H1"}, {6, "20"}, {7, "22"}, {8, "12"}, {9, "13"}},
        {{0, "F1"}, {3, "H2"}, {6, "25"}, {7, "27"}, {8, "15"}, {9, "16"}},
        {{0, "F2"}, {3, "H1"}, {6, "30"}, {7, "33"}, {8, "18"}, {9, "20"}},
        {{0, "F1"}, {3, "H3"}, {6, "20"}, {7, "22"}, {8, "12"}, {9, "13"}},
    };
    m.Rooms.Rows = {
        {{0, "リビング"}, {1, o}, {2, o}, {4, o}},
        {{0, "キッチン"}, {1, o}, {2, o}, {4, o}},
        {{0, "トイレ"}, {2, o}, {3, o}, {4, o}},
        {{0, "浴室"}, {2, o}, {4, o}},
        {{0, "寝室"}, {1, o}, {2, o}, {3, o}, {4, o}},
        {{0, "納戸"}, {4, o}},
    };
    return m;
}

void AddDkMasters(TMasterFixture& m)
{
    const std::string o = "○";
    // A different character from the small ○, so the two do not compare equal. The fan kinds are
    // marked with this one, the other tables with the small one.
    const std::string big = "◯";
    m.FanKinds.Rows.push_back({{0, "DK1"}, {1, "同時給排型換気扇"}, {2, big}, {3, big}});
    m.FanKinds.Rows.push_back({{0, "DK2"}, {1, "熱交換型換気扇"}, {2, big}});
    m.FanKinds.Rows.push_back({{0, "DK3"}, {1, "寒冷地型換気扇"}, {2, big}, {3, big}});
    m.FanKinds.Rows.push_back({{0, "DK4"}, {1, "高気密型換気扇"}, {2, big}, {3, big}});
    m.FanKinds.Rows.push_back({{0, "FS1"}, {1, "給気ファン"}});
    m.Fans.Rows.push_back({{0, "D1"}, {2, "DKファン1"}, {3, "DK1"}, {11, o}});
    m.Fans.Rows.push_back({{0, "D2"}, {2, "DKファン2"}, {3, "DK1"}, {11, o}});
    m.Fans.Rows.push_back({{0, "D3"}, {2, "DKファン3"}, {3, "DK1"}, {11, o}, {12, "ブラック"}});
    m.Fans.Rows.push_back({{0, "D8"}, {2, "DKファン8"}, {3, "DK1"}, {12, "レッド"}});
    m.Fans.Rows.push_back({{0, "X1"}, {2, "熱交換ファンX1"}, {3, "DK2"}, {11, o}, {24, o}});
    m.Fans.Rows.push_back({{0, "E1"}, {2, "高気密ファン1"}, {3, "DK4"}, {11, o}});
    m.Fans.Rows.push_back({{0, "E2"}, {2, "高気密ファン2"}, {3, "DK4"}, {11, o}, {12, "ホワイト"}});
    m.Fans.Rows.push_back({{0, "E3"}, {2, "高気密ファン3"}, {3, "DK4"}, {11, o}, {12, "ブラック"}, {24, o}});
    m.Fans.Rows.push_back({{0, "D9"}, {2, "DKファン9"}, {3, "DK3"}});
    m.HoodSeries.Rows.push_back({{0, "S5"}, {1, "DKシリーズ"}, {4, o}, {7, o}});
    m.HoodSeries.Rows.push_back({{0, "S6"}, {1, "DK旧シリーズ"}, {4, o}});
    m.Hoods.Rows.push_back({{0, "HD1"}, {1, "S5"}, {2, "DH-1"}, {3, "DKフード1"}});
    m.Hoods.Rows.push_back({{0, "HD2"}, {1, "S5"}, {2, "DH-2"}, {3, "DKフード2"}, {12, o}});
    m.Hoods.Rows.push_back({{0, "HD9"}, {1, "S6"}, {2, "DH-9"}, {3, "DKフード旧"}});
    // Gives each of these seven fans one airflow row with HD1. The rows after the loop pair D1 and
    // D2 with HD2 as well, D1 twice with different figures (35/38 and 36/39), so a lookup by fan
    // and hood meets a duplicate. D8 and D9 get no airflow at all.
    for (const auto& [fan, at50, at60] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"D1", "30", "33"}, {"D2", "60", "66"}, {"D3", "45", "50"}, {"X1", "80", "88"},
             {"E1", "40", "44"}, {"E2", "50", "55"}, {"E3", "70", "77"}})
        m.Airflows.Rows.push_back({{0, fan}, {3, "HD1"}, {6, at50}, {7, at60}});
    m.Airflows.Rows.push_back({{0, "D1"}, {3, "HD2"}, {6, "35"}, {7, "38"}});
    m.Airflows.Rows.push_back({{0, "D1"}, {3, "HD2"}, {6, "36"}, {7, "39"}});
    m.Airflows.Rows.push_back({{0, "D2"}, {3, "HD2"}, {6, "65"}, {7, "70"}});
}

std::vector<TRoom> SmallHouseRooms()
{
    // Heights of 2.5 keep the volumes exact: 50, 20, 5, 10, 40 and 10, together 135. Under plan
    // type 0 the 納戸, outside the range, takes off 10 and leaves a target of 125; the kitchen is
    // the one DK room, with 20.
    return {
        {"1階", "リビング", 2.5, 20, true, true, false},
        {"1階", "キッチン", 2.5, 8, true, true, true},
        {"1階", "トイレ", 2.5, 2, true, false, false},
        {"1階", "浴室", 2.5, 4, true, false, false},
        {"2階", "寝室", 2.5, 16, true, true, false},
        {"2階", "納戸", 2.5, 4, false, false, false},
    };
}

std::vector<TRoom> SampleHouseRooms()
{
    // The height 2.4 has no exact single-precision value, so these volumes carry a tail of digits
    // that those of SmallHouseRooms do not.
    return {{"1階", "リビング", 2.4, 34, true, true},
            {"1階", "トイレ", 2.4, 2, true, false},
            {"1階", "浴室", 2.4, 3, true, false},
            {"1階", "洗面所", 2.4, 3, true, false}};
}

// ---- Table events ------------------------------------------------------------

TEditorInfo OpenEditor(TRezUzevirOraz* Table, int ACol, int ARow)
{
    TEditorInfo info;
    // Nothing is shown or focused here. The handler runs before the items are read because it may
    // fill ComboItems for this very cell. Without a handler Kind keeps its default.
    if (Table->OnGetEditorType)
        Table->OnGetEditorType(Table, ACol, ARow, info.Kind);
    TStringList* items = Table->ComboItems();
    for (int i = 0; i < items->Count(); ++i)
        info.Items.push_back(items->Strings(i));
    return info;
}

TGridCombo* OpenTableCombo(TRezUzevirOraz* Table, int ACol, int ARow)
{
    if (TCustomForm* form = GetParentForm(Table))
        form->Show();
    // Brings each tab sheet around the table to the front, from the innermost outwards, since a
    // table on a page that is not active cannot take the focus.
    for (TWinControl* p = Table->Parent(); p; p = p->Parent())
        if (auto* page = dynamic_cast<TTabSheet*>(p); page && page->PageControl())
            page->PageControl()->SetActivePage(page);
    if (Table->CanFocus())
        Table->SetFocus();
    // ACol is the full column number, as for GetCellEx; FocusCell gets the displayed position,
    // which is smaller when columns to the left are hidden.
    Table->FocusCell(Table->DisplColIndex(ACol), ARow);
    Table->ShowInplaceEdit();
    TGridCombo* combo = Table->GridCombo();
    return Table->EditControl() == combo && combo->Visible() ? combo : nullptr;
}

// Plays an edit through the table's events alone, without focus or an editor window: kind,
// permission, new text, validation, done. A cell that may not be edited comes back with its old
// text and Opened not set.
TEditResult EditCell(TRezUzevirOraz* Table, int ACol, int ARow, const std::string& Text)
{
    TEditResult result;
    TEditorType kind = edNormal;
    if (Table->OnGetEditorType)
        Table->OnGetEditorType(Table, ACol, ARow, kind);
    bool canEdit = true;
    // This event takes the row before the column, unlike the others called here.
    if (Table->OnCanEditCell)
        Table->OnCanEditCell(Table, ARow, ACol, canEdit);
    const std::string old = Table->GetCellEx(ACol, ARow);
    if (!canEdit) {
        result.Text = old;
        return result;
    }
    result.Opened = true;
    Table->SetCellEx(ACol, ARow, Text);
    // The new text is already in the cell when the validator runs. The validator may rewrite
    // value, and that is what is stored; a refusal puts the old text back. Entering the same text
    // again skips validation but can still reach OnEditCellDone.
    if (Text != old) {
        std::string value = Text;
        bool valid = true;
        if (Table->OnCellValidate)
            Table->OnCellValidate(Table, ACol, ARow, value, valid);
        result.Valid = valid;
        Table->SetCellEx(ACol, ARow, valid ? value : old);
    }
    if (result.Valid && Table->OnEditCellDone)
        Table->OnEditCellDone(Table, ACol, ARow);
    result.Text = Table->GetCellEx(ACol, ARow);
    return result;
}

// Unlike EditCell, works the table's real editor, so focus, key handling and posted messages take
// part. Opened stays false when the cell shows neither the combo nor the inplace edit, and then
// nothing is typed.
TEditResult EditInEditor(TRezUzevirOraz* Table, int ACol, int ARow, const std::string& Text)
{
    auto deliver = [] {
        while (DeliverPostedMessage()) {
        }
    };
    for (TWinControl* p = Table->Parent(); p; p = p->Parent())
        if (auto* sheet = dynamic_cast<TTabSheet*>(p); sheet && sheet->PageControl())
            sheet->PageControl()->SetActivePage(sheet);
    if (TCustomForm* form = GetParentForm(Table); form && !form->Visible())
        form->Show();
    Table->HideInplaceEdit();
    deliver();
    if (Table->CanFocus())
        Table->SetFocus();
    Table->FocusCell(Table->RemapColInv(ACol), ARow);
    Table->ShowInplaceEdit();
    TEditResult result;
    TGridCombo* combo = Table->GridCombo();
    TInplaceEdit* edit = Table->GetInplaceEditor();
    TWinControl* keys = nullptr;
    if (combo->Visible()) {
        const int index = combo->Items()->IndexOf(Text);
        if (index >= 0)
            combo->UserSelect(index);
        else if (combo->Style() != csDropDownList)
            combo->UserEdited(Text);
        else
            result.Valid = false;   // a list without the item: the edit is left as it is
        keys = combo;
    } else if (edit && edit->Visible()) {
        // Emptied first so that the typing replaces the text instead of adding to it. The
        // characters then arrive one UTF-16 unit at a time, as key presses would.
        edit->SetText("");
        for (char16_t c : Utf8ToUtf16(Text))
            edit->Perform(WM_CHAR, WPARAM(c), 0);
        keys = edit;
    }
    result.Opened = keys != nullptr;
    if (keys) {
        deliver();
        keys->Perform(WM_KEYDOWN, VK_RETURN, 0);
        // The key-down may already have closed the editor; the rest of the Return key goes only to
        // one that is still open.
        if (keys->Visible()) {
            keys->Perform(WM_CHAR, 13, 0);
            keys->Perform(WM_KEYUP, VK_RETURN, 0);
        }
        deliver();
        // Refused, the editor stays open on the cell's stored text.
        result.Valid = result.Valid && !(keys->Visible() && Table->GetCellEx(ACol, ARow) != Text);
        // Must follow the validity test above, which relies on whether the editor stayed open
        // after Return.
        Table->HideInplaceEdit();
        deliver();
    }
    result.Text = Table->GetCellEx(ACol, ARow);
    return result;
}

std::vector<std::string> PageState(TForm1& F)
{
    // Turns the form into lines by which two states can be compared. Only non-empty cells are
    // listed, so the row count goes in as well and a blank row added at the end still makes a
    // difference. A cell line ends like R2C5 12 for the text 12 in row 2, column 5.
    std::vector<std::string> out;
    for (TRezUzevirOraz* table : {F.RezUzevirOraz3, F.RezUzevirOraz4, F.RezUzevirOraz5, F.RezUzevirOraz6,
                                  F.RezUzevirOraz7, F.RezUzevirOraz8, F.RezUzevirOraz9, F.RezUzevirOraz10,
                                  F.RezUzevirOraz11, F.RezUzevirOraz12, F.RezUzevirOraz13, F.RezUzevirOraz14,
                                  F.RezUzevirOraz34}) {
        out.push_back(table->Name() + " " + std::to_string(table->GetRowCountEx()) + " rows");
        for (int r = 0; r < table->GetRowCountEx(); ++r)
            for (int c = 0; c < table->GetColCountEx(); ++c)
                if (!table->GetCellEx(c, r).empty())
                    out.push_back(table->Name() + " R" + std::to_string(r) + "C" + std::to_string(c) + " " +
                                  table->GetCellEx(c, r));
    }
    for (int i = 0; i < F.ComponentCount(); ++i) {
        if (auto* label = dynamic_cast<TLabel*>(F.Components(i)))
            out.push_back(label->Name() + " " + label->Caption() + (label->Visible() ? " shown" : " hidden"));
        else if (auto* button = dynamic_cast<TButton*>(F.Components(i)))
            out.push_back(button->Name() + " " + button->Caption() + (button->Visible() ? " shown" : " hidden") +
                          (button->Enabled() ? " enabled" : " disabled"));
        else if (auto* combo = dynamic_cast<TComboBox*>(F.Components(i)))
            out.push_back(combo->Name() + " " + combo->Text() + (combo->Enabled() ? " enabled" : " disabled"));
    }
    for (int i = 0; i < F.FStepHistory.Count(); ++i) out.push_back("step " + F.FStepHistory.Strings(i));
    out.push_back("current " + std::to_string(F.FCurrentStep) + " supply " + FloatToStr(F.FDesignSupplyVolume) +
                  " exhaust " + FloatToStr(F.FDesignExhaustVolume) + " required " + FloatToStr(F.FRequiredVolume) +
                  " removed " + std::to_string(F.FSupplyFanDeleted));
    return out;
}

// ---- Combo boxes --------------------------------------------------------------

std::vector<std::string> ComboItems(TComboBox* Combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < Combo->Items()->Count(); ++i)
        items.push_back(Combo->Items()->Strings(i));
    return items;
}

bool ChooseInCombo(TComboBox* Combo, const std::string& Item)
{
    // Dropping down comes before the lookup because a handler may fill the list at that moment.
    // OnExit is called by hand at the end, whether or not the item was found, as if the focus had
    // left the box.
    Combo->UserDropDown();
    const int index = Combo->Items()->IndexOf(Item);
    if (index >= 0)
        Combo->UserSelect(index);
    Combo->UserCloseUp();
    if (Combo->OnExit)
        Combo->OnExit(Combo);
    return index >= 0;
}

// ---- The step bar --------------------------------------------------------------

void ClickBar(TForm1& Form, const std::string& Step)
{
    // Goes by the caption among the visible buttons of the eight places, not by position. The
    // handler is called directly, so the button's Enabled state plays no part.
    for (int p = 0; p < 8; ++p) {
        TButton* b = Form.StepButton(p);
        if (b->Visible() && b->Caption() == Step) {
            b->OnClick(b);
            return;
        }
    }
    throw Exception("no bar button for " + Step);
}

// ---- The job ---------------------------------------------------------------

void ChooseRate(TForm1& Form, double Rate)
{
    TComboBox* rates = Form.ComboBox2;
    const std::string text = FloatToStr(Rate);
    // A rate missing from the list is added first; otherwise IndexOf would give -1 and nothing
    // would be selected. FVentilation is set directly and does not wait for a change handler.
    if (rates->Items()->IndexOf(text) < 0)
        rates->Items()->Add(text);
    rates->SetItemIndex(rates->Items()->IndexOf(text));
    Form.FVentilation = Rate;
}

void SetRooms(TForm1& Form, const std::vector<TRoom>& Rooms, double Rate)
{
    TRezUzevirOraz* table = Form.RezUzevirOraz3;
    const int rows = 1 + static_cast<int>(Rooms.size());
    if (table->GetAllColCount() < 8)
        table->SetColCountEx(8);
    table->SetRowCountEx(rows);
    table->ClearRect(0, 1, 7, rows - 1);
    for (std::size_t i = 0; i < Rooms.size(); ++i) {
        const TRoom& room = Rooms[i];
        const int r = static_cast<int>(i) + 1;
        const std::string volume = TForm1::RoomVolumeText(FloatToStr(room.Height), FloatToStr(room.Area));
        table->SetCellEx(0, r, room.Floor);
        table->SetCellEx(1, r, room.Name);
        table->SetCellEx(2, r, FloatToStr(room.Height));
        table->SetCellEx(3, r, FloatToStr(room.Area));
        table->SetCellEx(4, r, volume);
        table->SetCellEx(5, r, room.Ventilated ? "○" : "");
        table->SetCellEx(6, r, room.Habitable ? "○" : "");
        table->SetCellEx(7, r, room.Dk ? "○" : "");
    }
    // FPlanTypeFlag must be right by now, since it decides which columns give the excluded and DK
    // volumes. For SmallHouseRooms at a rate of 0.5, RequiredBase is 50 + 5 + 10 + 40 = 105 and
    // the required volume 52.5.
    const TForm1::THouseTotals totals = TForm1::SumRoomVolumes(*table, Form.FPlanTypeFlag);
    ChooseRate(Form, Rate);
    Form.FTotalVolume = totals.Total;
    Form.FExcludedVolume = totals.Excluded;
    Form.FTargetVolume = totals.Target;
    Form.FDkVolume = totals.Dk;
    Form.FHasDkRooms = totals.HasDk;
    Form.FRequiredVolume = totals.RequiredBase * Rate;
}

namespace {

// The house step made current, then its "次へ": the volumes, the history and
// the first design step of the plan type, as a job reaches it.
void EnterFromHouseStep(TForm1& Form, const char* Step)
{
    Form.FStepHistory.Clear();
    Form.FStepHistory.Add("顧客情報");
    Form.FStepHistory.Add("住宅情報");
    Form.FCurrentStep = 1;
    Form.TabSheet2->SetTabVisible(true);
    Form.Button2Click(Form.Button2);
    // A job that ends up on another step stops here with an exception, before the caller runs the
    // show handler of a page that was not reached.
    if (Form.FStepHistory.Strings(Form.FStepHistory.Count() - 1) != Step)
        throw Exception(std::string("the house step did not lead to ") + Step);
}

}  // namespace

void EnterSupplyFanStep(TForm1& Form)
{
    EnterFromHouseStep(Form, "給気ファン設計");
    Form.TabSheet3Show(Form.TabSheet3);
}

void EnterSupplyInletStep(TForm1& Form)
{
    EnterFromHouseStep(Form, "給気口設計");
    Form.TabSheet4Show(Form.TabSheet4);
}

void EnterDkFanStep(TForm1& Form)
{
    EnterFromHouseStep(Form, "DKファン設計");
    Form.TabSheet8Show(Form.TabSheet8);
}

bool TypeAddedUnits(TForm1& Form, const std::vector<std::pair<int, int>>& Counts)
{
    // Column 5 takes the added units, column 8 holds the figure for one unit and column 9 the
    // total, compared as text: a count of 2 at 20 per unit must show 60. The first row that fails
    // ends the loop, and the rows before it stay typed.
    TRezUzevirOraz* fans = Form.RezUzevirOraz5;
    for (const auto& [row, count] : Counts) {
        const std::string text = IntToStr(count);
        if (!EditCell(fans, 5, row, text).Valid || fans->GetCellEx(5, row) != text)
            return false;
        // The row designed with the count typed: count + 1 units.
        const double unit = StrToFloatDef(fans->GetCellEx(8, row), 0);
        if (fans->GetCellEx(9, row) != FloatToStr((count + 1) * unit))
            return false;
    }
    return true;
}

TJobDriver::TJobDriver(const TMasterFixture& Masters)
    : FForm(std::make_unique<TForm1>(nullptr))
{
    // The form is already built here, so a box shown by its constructor goes to the previous
    // service; those from LoadMasters onwards land in Boxes.
    FPreviousBoxes = SetMessageBoxService(&Boxes);
    LoadMasters(*FForm, Masters);
}

TJobDriver::~TJobDriver()
{
    // The form goes while Boxes is still the service, so a box shown on the way out is answered by
    // the rules. Drivers whose lifetimes overlap must end in reverse order, since each puts back
    // the service it found.
    FForm.reset();
    SetMessageBoxService(FPreviousBoxes);
}

}  // namespace jobdriver
