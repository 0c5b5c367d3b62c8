// The step frame: step names and pages, the history the step bar shows, the
// jump back to a visited step, and the redesign question that guards a change
// to a finished step.
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Main.h"
#include "StdCtrls.h"

const char* const TForm1::StepNames[TForm1::StepCount] = {
    "顧客情報",       "住宅情報",       "給気ファン設計", "給気口設計",   "ダクト設計",
    "排気ファン設計", "給気ファン削除", "DKファン設計",   "局所換気部材",
};

namespace {

// Bar geometry: buttons 89 px wide every 128 px, the arrow centred in the gap before each.
constexpr int BarLeft = 16;
constexpr int BarTop = 10;
constexpr int BarPitch = 128;
constexpr int BarButtonWidth = 89;
constexpr int BarButtonHeight = 25;
constexpr int ArrowWidth = 28;

} // namespace

TButton* TForm1::StepButton(int Position) const
{
    TButton* const buttons[] = {Button10, Button11, Button12, Button13, Button14, Button15, Button16, Button18};
    return Position >= 0 && Position < 8 ? buttons[Position] : nullptr;
}

TLabel* TForm1::StepArrow(int Position) const
{
    TLabel* const arrows[] = {nullptr, Label30, Label31, Label32, Label33, Label34, Label35, Label42};
    return Position >= 1 && Position < 8 ? arrows[Position] : nullptr;
}

void TForm1::BuildStepBar()
{
    static const char* const ButtonNames[] = {"Button10", "Button11", "Button12", "Button13",
                                              "Button14", "Button15", "Button16", "Button18"};
    static const char* const ArrowNames[] = {nullptr,   "Label30", "Label31", "Label32",
                                             "Label33", "Label34", "Label35", "Label42"};
    TButton** buttons[] = {&Button10, &Button11, &Button12, &Button13, &Button14, &Button15, &Button16, &Button18};
    TLabel** arrows[] = {nullptr, &Label30, &Label31, &Label32, &Label33, &Label34, &Label35, &Label42};
    void (TForm1::*const handlers[])(TObject*) = {
        &TForm1::Button10Click, &TForm1::Button11Click, &TForm1::Button12Click, &TForm1::Button13Click,
        &TForm1::Button14Click, &TForm1::Button15Click, &TForm1::Button16Click, &TForm1::Button18Click,
    };
    for (int p = 0; p < 8; ++p) {
        auto* button = new TButton(this);
        button->SetName(ButtonNames[p]);
        button->SetParent(Panel1);
        button->SetBounds(BarLeft + p * BarPitch, BarTop, BarButtonWidth, BarButtonHeight);
        button->SetVisible(false);
        button->OnClick = Guarded(handlers[p]);
        *buttons[p] = button;
        if (p == 0)
            continue;
        auto* arrow = new TLabel(this);
        arrow->SetAutoSize(false);  // no measuring before the window system is up
        arrow->SetName(ArrowNames[p]);
        arrow->SetParent(Panel1);
        arrow->Font()->SetHeight(-27);
        arrow->SetAlignment(taCenter);
        const int gapLeft = BarLeft + (p - 1) * BarPitch + BarButtonWidth;
        arrow->SetBounds(gapLeft + (BarPitch - BarButtonWidth - ArrowWidth) / 2, BarTop - 4, ArrowWidth,
                         BarButtonHeight + 8);
        arrow->SetCaption("→");
        arrow->SetVisible(false);
        *arrows[p] = arrow;
    }
}

void TForm1::UpdateStepButtons()
{
    // Positions past the history are hidden whatever the count: an empty
    // history leaves no button that would reopen a step whose data are gone.
    const int count = FStepHistory.Count();
    for (int p = 0; p < 8; ++p) {
        TButton* button = StepButton(p);
        if (!button)
            continue;
        if (p < count)
            button->SetCaption(FStepHistory.Strings(p));
        button->SetVisible(p < count);
    }
    for (int k = 1; k < 8; ++k)
        if (TLabel* arrow = StepArrow(k))
            arrow->SetVisible(k < count);
}

void TForm1::GoToStep(const std::string& name)
{
    if (TTabSheet* shown = PageControl1->ActivePage())
        shown->SetTabVisible(false);
    void (TForm1::*const initialisers[StepCount])(bool) = {
        &TForm1::InitCustomerStep,  &TForm1::InitHouseStep,     &TForm1::InitSupplyFanStep,
        &TForm1::InitSupplyInletStep, &TForm1::InitDuctStep,    &TForm1::InitExhaustFanStep,
        &TForm1::InitSupplyFanDeleteStep, &TForm1::InitDkFanStep, &TForm1::InitLocalPartsStep,
    };
    for (int i = 0; i < StepCount; ++i)
        if (name == StepNames[i]) {
            (this->*initialisers[i])(false);
            return;
        }
}

void TForm1::DiscardStepsAfter(const std::string& name)
{
    CutStepHistory(FStepHistory.IndexOf(name) + 1);
}

void TForm1::CutStepHistory(int Keep)
{
    while (FStepHistory.Count() > Keep)
        FStepHistory.Delete(Keep);
    // The supply step and those after it plan with the supply a fresh job has
    // there: the unit the removal took is back before any of them runs again.
    if (FStepHistory.IndexOf(StepNames[6]) < 0)
        GiveBackRemovedSupplyFan();
}

void TForm1::ShowStepPage(TTabSheet* Page)
{
    // Only one tab shows at a time, so the page whose tab appears is the page shown.
    Page->SetTabVisible(true);
    if (TPageControl* pages = Page->PageControl())
        pages->SetActivePage(Page);
    // After the page's own show, which may write headers.
    FitStepColumns();
}

void TForm1::InitCustomerStep(bool)
{
    ShowStepPage(TabSheet1);
}

void TForm1::InitHouseStep(bool fresh)
{
    if (fresh)
        FCurrentStep = 1;
    ShowStepPage(TabSheet2);
}

void TForm1::Button10Click(TObject*) { GoToStep(Button10->Caption()); }
void TForm1::Button11Click(TObject*) { GoToStep(Button11->Caption()); }
void TForm1::Button12Click(TObject*) { GoToStep(Button12->Caption()); }
void TForm1::Button13Click(TObject*) { GoToStep(Button13->Caption()); }
void TForm1::Button14Click(TObject*) { GoToStep(Button14->Caption()); }
void TForm1::Button15Click(TObject*) { GoToStep(Button15->Caption()); }
void TForm1::Button16Click(TObject*) { GoToStep(Button16->Caption()); }
void TForm1::Button18Click(TObject*) { GoToStep(Button18->Caption()); }

// ---- Redesign question ----

const TForm1::TRedesignRule& TForm1::RedesignRule(TRedesignRow Row)
{
    using F = TForm1;
    // The later steps' tables each handler empties on Yes, from the given cell on.
    static const TRedesignRule Rules[] = {
        /* rrCustomer */ {0, {}},
        /* rrHouse */
        {1,
         {{&F::RezUzevirOraz5, 0, 2}, {&F::RezUzevirOraz6, 0, 1}, {&F::RezUzevirOraz8, 0, 1},
          {&F::RezUzevirOraz10, 0, 3}, {&F::RezUzevirOraz11, 0, 1}, {&F::RezUzevirOraz12, 0, 1},
          {&F::RezUzevirOraz13, 1, 1}, {&F::RezUzevirOraz14, 1, 1}}},
        /* rrSupplyFanCombo */
        {2,
         {{&F::RezUzevirOraz8, 0, 1}, {&F::RezUzevirOraz10, 0, 3}, {&F::RezUzevirOraz11, 0, 1},
          {&F::RezUzevirOraz12, 0, 1}, {&F::RezUzevirOraz13, 1, 1}, {&F::RezUzevirOraz14, 1, 1}}},
        /* rrSupplyFanTable */
        {2,
         {{&F::RezUzevirOraz8, 0, 1}, {&F::RezUzevirOraz10, 0, 3}, {&F::RezUzevirOraz11, 0, 1},
          {&F::RezUzevirOraz12, 0, 1}, {&F::RezUzevirOraz13, 1, 1}, {&F::RezUzevirOraz14, 1, 1},
          {&F::RezUzevirOraz6, 0, 1}}},
        /* rrSupplyInlet */
        {3,
         {{&F::RezUzevirOraz5, 0, 2}, {&F::RezUzevirOraz8, 0, 1}, {&F::RezUzevirOraz10, 0, 3},
          {&F::RezUzevirOraz11, 0, 1}, {&F::RezUzevirOraz12, 0, 1}, {&F::RezUzevirOraz13, 1, 1},
          {&F::RezUzevirOraz14, 1, 1}}},
        /* rrDuct */
        {4,
         {{&F::RezUzevirOraz10, 0, 3}, {&F::RezUzevirOraz11, 0, 1}, {&F::RezUzevirOraz12, 0, 1},
          {&F::RezUzevirOraz13, 1, 1}, {&F::RezUzevirOraz14, 1, 1}}},
        /* rrDuctCheckBox */ {4, {}},
        /* rrExhaustTable */
        {5,
         {{&F::RezUzevirOraz11, 0, 1}, {&F::RezUzevirOraz12, 0, 1}, {&F::RezUzevirOraz13, 1, 1},
          {&F::RezUzevirOraz14, 1, 1}}},
        /* rrExhaustCombo */ {5, {}},
        /* rrSupplyFanDelete */
        {6, {{&F::RezUzevirOraz12, 0, 1}, {&F::RezUzevirOraz13, 1, 1}, {&F::RezUzevirOraz14, 1, 1}}},
        /* rrDkFan */ {7, {{&F::RezUzevirOraz13, 1, 1}, {&F::RezUzevirOraz14, 1, 1}}},
    };
    static_assert(sizeof Rules / sizeof Rules[0] == rrDkFan + 1, "one rule per redesign row");
    return Rules[Row];
}

std::string TForm1::RedesignQuestion(int Step)
{
    const std::string name = StepNames[Step];
    return "設計済みのデータを変更する場合、" + name + "から再設計する必要があります。\n再設計を行う場合、" + name +
           "以降に入力したデータがすべてクリアされます。\n再設計を行ってもよろしいですか?";
}

bool TForm1::ConfirmRedesign(TRedesignRow Row)
{
    const TRedesignRule& rule = RedesignRule(Row);
    if (FCurrentStep == rule.Step)
        return true;
    if (Application->MessageBox(RedesignQuestion(rule.Step), "確認", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (rule.Step == 0) {
        // The design tables stay until the customer step's next "次へ" clears them.
        CutStepHistory(0);
        FCurrentStep = 0;
        FStepHistory.Add(StepNames[0]);
        UpdateStepButtons();
        return true;
    }
    // The steps cut are undone first, on the tables as they left them.
    DiscardStepsAfter(StepNames[rule.Step]);
    for (const TClearedTable& cleared : rule.Cleared)
        ClearTableFrom(this->*cleared.Table, cleared.Col, cleared.Row);
    FCurrentStep = rule.Step;
    UpdateStepButtons();
    return true;
}

void TForm1::ClearTableFrom(TRezUzevirOraz* Table, int Col, int Row)
{
    // Hidden trailing columns are counted too: they would otherwise carry an
    // earlier job's figures into the next.
    if (Table)
        Table->ClearRect(Col, Row, Table->GetAllColCount() - 1, Table->RowCount() - 1);
}

void TForm1::ClearDesignTables()
{
    for (const TClearedTable& cleared : RedesignRule(rrHouse).Cleared) {
        TRezUzevirOraz* table = this->*cleared.Table;
        ClearTableFrom(table, cleared.Col, cleared.Row);
        // Where the last job left it scrolled, its first columns would be hidden.
        if (table)
            table->SetLeftCol(table->FixedCols());
    }
}

void TForm1::ClearDesignFigures()
{
    FDesignExhaustVolume = 0;
    FDuctExhaustVolume = 0;
    FDesignSupplyVolume = 0;
    FSupplyFanVolume = 0;
    // The hoods and colour the totals and the equipment sheet read.
    for (TComboBox* combo : {ComboBox6, ComboBox7, ComboBox8})
        combo->SetItemIndex(-1);
}
