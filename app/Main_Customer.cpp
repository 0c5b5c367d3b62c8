// The customer step: the job's customer, frequency, air-change rate, system
// type and exhaust-fan options, the exhaust fans on offer, and its "次へ".
#include <algorithm>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Main.h"
#include "Main_PageLabel.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace {

TLabel* NewLabel(TForm1* Form, TWinControl* Parent, const char* Name, const std::string& Caption, int Left,
                 int Top, int Width)
{
    return NewPageLabel(Form, Parent, Name, Caption, Left, Top, Width);
}

// Lists the offered, active exhaust fans of one body-switch kind ("0" or
// "1"; "2" fits both) from row 0 down, at least four rows, the title merged
// over the whole first column.
void FillProductTable(TRezUzevirOraz* Table, TRezUzevirOraz* Master, const char* SwitchKind,
                      const std::string& Title)
{
    std::vector<std::pair<std::string, std::string>> products;
    for (int r = 1; r < Master->RowCount(); ++r) {
        if (Master->GetCellEx(9, r) != "○" || Master->GetCellEx(11, r) != "○")
            continue;
        const std::string kind = Master->GetCellEx(13, r);
        if (kind == SwitchKind || kind == "2")
            products.emplace_back(Master->GetCellEx(1, r), Master->GetCellEx(2, r));
    }
    Table->SplitCells(0, 0);
    const int rows = std::max<int>(4, int(products.size()));
    Table->SetRowCount(rows);
    Table->ClearRect(1, 0, Table->GetAllColCount() - 1, rows - 1);
    for (int i = 0; i < int(products.size()); ++i) {
        Table->SetCellEx(1, i, products[i].first);
        Table->SetCellEx(2, i, products[i].second);
    }
    Table->MergeCells(0, 0, 1, rows);
    Table->SetCellEx(0, 0, Title);
}

void LayOutProductTable(TRezUzevirOraz* Table, int Left, int Top)
{
    Table->SetColWidths(0, 160);
    Table->SetColWidths(1, 100);
    Table->SetColWidths(2, 190);
    Table->SetBounds(Left, Top, 160 + 100 + 190 + 5, 4 * Table->DefaultRowHeight() + 5);
}

} // namespace

void TForm1::BuildCustomerPage()
{
    TTabSheet* page = TabSheet1;
    page->OnShow = Guarded(&TForm1::TabSheet1Show);

    constexpr int labelLeft = 24;
    constexpr int fieldLeft = 170;
    Label1 = NewLabel(this, page, "Label1", "名称", labelLeft, 24, 140);
    Label2 = NewLabel(this, page, "Label2", "住所", labelLeft, 52, 140);
    Label3 = NewLabel(this, page, "Label3", "工務店様名", labelLeft, 80, 140);
    Label4 = NewLabel(this, page, "Label4", "定格周波数", labelLeft, 116, 140);
    Label5 = NewLabel(this, page, "Label5", "必要換気回数", labelLeft, 144, 140);
    Label6 = NewLabel(this, page, "Label6", "換気システムの種類※①", labelLeft, 172, 140);
    Edit1->SetBounds(fieldLeft, 20, 320, 20);
    Edit2->SetBounds(fieldLeft, 48, 460, 20);
    Edit3->SetBounds(fieldLeft, 76, 320, 20);

    // Their items are put in with the window; the rates when it is created.
    ComboBox1->SetBounds(fieldLeft, 112, 100, 20);
    ComboBox1->OnClick = Guarded(&TForm1::ComboBox1Click);
    ComboBox2->SetBounds(fieldLeft, 140, 100, 20);
    ComboBox2->OnClick = Guarded(&TForm1::ComboBox2Click);
    ComboBox3->SetBounds(fieldLeft, 168, 300, 20);
    ComboBox3->OnClick = Guarded(&TForm1::ComboBox3Click);

    GroupBox1->SetCaption("排気ファン本体スイッチの有無※②");
    GroupBox1->SetBounds(labelLeft, 204, 300, 50);
    GroupBox2->SetCaption("排気ファン風量アップタイプの種類※③");
    GroupBox2->SetBounds(labelLeft + 320, 204, 300, 50);
    struct {
        TRadioButton* Button;
        const char* Caption;
        int Left;
        void (TForm1::*Enter)(TObject*);
    } const radios[] = {
        {RadioButton1, "本体スイッチ無し", 16, &TForm1::RadioButton1Enter},
        {RadioButton2, "本体スイッチ有り", 156, &TForm1::RadioButton2Enter},
        {RadioButton3, "中風量タイプ", 16, &TForm1::RadioButton3Enter},
        {RadioButton4, "大風量タイプ", 156, &TForm1::RadioButton4Enter},
    };
    for (const auto& radio : radios) {
        radio.Button->SetCaption(radio.Caption);
        radio.Button->SetBounds(radio.Left, 22, 130, 18);
        radio.Button->OnEnter = Guarded(radio.Enter);
    }

    Label10 = NewLabel(this, page, "Label10",
                       "※③排気ファン風量アップタイプの種類【自動計算を行うベース機種を選定します】", labelLeft, 266, 900);
    Label11 = NewLabel(this, page, "Label11",
                       "②で選択した「本体スイッチ無し」もしくは「本体スイッチ有り」の機種のうち、"
                       "自動計算を行うベース機種を選択します。",
                       labelLeft, 284, 900);
    Label9 = NewLabel(this, page, "Label9",
                      "※①排気ファン本体スイッチの有無・種類【それぞれ、以下の製品を選択できます】", labelLeft, 316, 900);
    LayOutProductTable(RezUzevirOraz1, labelLeft, 336);
    LayOutProductTable(RezUzevirOraz21, labelLeft + 475, 336);
    Label14 = NewLabel(this, page, "Label14",
                       "ユーザー情報登録時にシステムを決めていない場合はそのまま「次へ」をクリックして進んで下さい。",
                       labelLeft, 520, 900);

    ListBox1->SetBounds(660, 20, 330, 150);

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(page);
    Button1->SetCaption("次へ");
    Button1->SetBounds(880, 540, 89, 25);
    Button1->OnClick = Guarded(&TForm1::Button1Click);
}

void TForm1::TabSheet1Show(TObject*)
{
    // Pages hand the active page on while the window is destroyed; the
    // tables may be gone by then.
    if (ComponentState().Contains(csDestroying))
        return;
    FillProductTable(RezUzevirOraz1, RezUzevirOraz15, "0", "排気ファン\n本体スイッチ無し");
    FillProductTable(RezUzevirOraz21, RezUzevirOraz15, "1", "排気ファン\n本体スイッチ有り");
}

void TForm1::KeepVentilationIndex()
{
    FVentilationIndex = ComboBox2->ItemIndex();
}

void TForm1::Button1Click(TObject*)
{
    if (ComboBox1->Text().empty() || ComboBox2->Text().empty() || ComboBox3->Text().empty()) {
        Application->MessageBox("必須項目が入力されていません。\n入力内容を確認してください。 ", "確認",
                                MB_OK | MB_ICONWARNING);
        return;
    }
    // A rate only a settings file of an earlier version can offer: the job's
    // figures would overflow and show 0.
    double rate = 0;
    if (!TryStrToFloat(ComboBox2->Text(), rate) || !IsUsableRate(rate)) {
        Application->MessageBox("必要換気回数「" + ComboBox2->Text() + "」では設計できません。\n管理者設定で必要換気回数を0より大きく" +
                                    FloatToStr(MaxAirChangeRate) + "以下の数値(回/h)にしてください。",
                                "エラー", MB_OK | MB_ICONSTOP);
        return;
    }
    ClearDesignTables();
    FPlanTypeFlag = ComboBox3->ItemIndex();
    FFrequencyFlag = ComboBox1->ItemIndex();
    FVentilation = rate;
    KeepVentilationIndex();
    FFanSwitch = RadioButton2->Checked();
    if (RadioButton3->Checked())
        FFanUpType = 0;
    else if (RadioButton4->Checked())
        FFanUpType = 1;
    CutStepHistory(0);
    FStepHistory.Add(StepNames[0]);
    FStepHistory.Add(StepNames[1]);
    UpdateStepButtons();
    TabSheet1->SetTabVisible(false);
    InitHouseStep(true);
}

// ---- Job parameters changed after a later step was entered ----
// Each asks only when the choice differs from the stored one: a click that
// keeps the item, or tabbing onto the stored radio button, is no change.

void TForm1::ComboBox1Click(TObject*)
{
    if (ComboBox1->ItemIndex() == FFrequencyFlag)
        return;
    if (!ConfirmRedesign(rrCustomer))
        ComboBox1->SetItemIndex(FFrequencyFlag);
}

void TForm1::ComboBox2Click(TObject*)
{
    // The item kept, not a search for the stored rate: the rates offered may
    // have changed since the combo was filled, and the screen must then still
    // show what the design uses.
    if (ComboBox2->ItemIndex() == FVentilationIndex)
        return;
    if (ConfirmRedesign(rrCustomer))
        KeepVentilationIndex();
    else
        ComboBox2->SetItemIndex(FVentilationIndex);
}

void TForm1::ComboBox3Click(TObject*)
{
    if (ComboBox3->ItemIndex() == FPlanTypeFlag)
        return;
    if (!ConfirmRedesign(rrCustomer))
        ComboBox3->SetItemIndex(FPlanTypeFlag);
}

namespace {

// Where the focus goes after a refused change, so that the radio button
// raises its enter event again at the next click.
void FocusFirstBarButton(TButton* Button)
{
    if (Button && Button->CanFocus())
        Button->SetFocus();
}

} // namespace

void TForm1::RadioButton1Enter(TObject*)
{
    if (!FFanSwitch || FCurrentStep == 0)
        return;
    if (ConfirmRedesign(rrCustomer)) {
        RadioButton1->SetChecked(true);
    } else {
        RadioButton2->SetChecked(true);
        FocusFirstBarButton(Button10);
    }
}

void TForm1::RadioButton2Enter(TObject*)
{
    if (FFanSwitch || FCurrentStep == 0)
        return;
    if (ConfirmRedesign(rrCustomer)) {
        RadioButton2->SetChecked(true);
    } else {
        RadioButton1->SetChecked(true);
        FocusFirstBarButton(Button10);
    }
}

void TForm1::RadioButton3Enter(TObject*)
{
    if (FFanUpType == 0 || FCurrentStep == 0)
        return;
    if (ConfirmRedesign(rrCustomer)) {
        RadioButton3->SetChecked(true);
    } else if (FFanUpType == 1) {
        RadioButton4->SetChecked(true);
    }
    FocusFirstBarButton(Button10);
}

void TForm1::RadioButton4Enter(TObject*)
{
    if (FFanUpType == 1 || FCurrentStep == 0)
        return;
    if (ConfirmRedesign(rrCustomer)) {
        RadioButton4->SetChecked(true);
    } else {
        if (FFanUpType == 0)
            RadioButton3->SetChecked(true);
        FocusFirstBarButton(Button10);
    }
}
