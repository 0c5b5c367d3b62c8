// The duct step: the rooms that get a duct exhaust, their ducts, the hood
// for all of them, each row's airflow through the calculator workbook, and
// its "次へ".
#include <memory>

#include "CalculationNow.h"
#include "ComCtrls.h"
#include "DuctCalc.h"
#include "Main.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace {

template <class T>
T* Control(TForm1* Form, TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height)
{
    auto* c = new T(Form);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}

TLabel* DuctLabel(TForm1* Form, TWinControl* Parent, const char* Name, const std::string& Text, int Left, int Top,
                int Width)
{
    auto* label = Control<TLabel>(Form, Parent, Name, Left, Top, Width, 16);
    label->SetAutoSize(false);
    label->SetCaption(Text);
    return label;
}

int FindRow(TRezUzevirOraz* Table, int Col, const std::string& Text)
{
    for (int r = 1; r < Table->RowCount(); r++)
        if (Table->GetCellEx(Col, r) == Text)
            return r;
    return 0;
}

}  // namespace

void TForm1::BuildDuctPage()
{
    TTabSheet* page = TabSheet5;
    Label16 = DuctLabel(this, page, "Label16", "ダクトを設置する居室の行にダクト長・エルボ数を入力し、", 16, 8, 600);
    Label18 = DuctLabel(this, page, "Label18", "排気ファン機種・円管の曲管・ダクト内壁を選択してください。", 16, 28, 600);
    Label20 = DuctLabel(this, page, "Label20", "使用したいフード", 16, 86, 120);
    ComboBox6 = Control<TComboBox>(this, page, "ComboBox6", 140, 82, 240, 24);
    ComboBox6->SetStyle(csDropDownList);
    Label47 = DuctLabel(this, page, "Label47", "使用するダクト径", 400, 86, 120);
    Label47->SetVisible(false);
    ComboBox13 = Control<TComboBox>(this, page, "ComboBox13", 520, 82, 100, 24);
    ComboBox13->SetStyle(csDropDownList);
    ComboBox13->Items()->Add("100φ");
    ComboBox13->SetVisible(false);
    Button5 = Control<TButton>(this, page, "Button5", 700, 570, 140, 25);
    Button5->SetCaption("圧力損失計算表");
    Button5->SetEnabled(false);
    Button6 = Control<TButton>(this, page, "Button6", 880, 570, 89, 25);
    Button6->SetCaption("次へ");
    Label27 = DuctLabel(this, TabSheet6, "Label27", "ダクト設置室", 16, 450, 120);
    Label27->SetVisible(false);
}

void TForm1::TakeDuctHoodCode()
{
    const int hood = ComboBox6->Text().empty() ? 0 : FindRow(RezUzevirOraz18, 3, ComboBox6->Text());
    FDuctHoodCode = hood ? RezUzevirOraz18->GetCellEx(0, hood) : std::string();
}

void TForm1::PrepareDuctPressureLoss(int Row)
{
    TRezUzevirOraz* duct = RezUzevirOraz8;
    const int fan = FindRow(RezUzevirOraz15, 2, duct->GetCellEx(5, Row));
    FDuctFanCode = fan ? RezUzevirOraz15->GetCellEx(0, fan) : std::string();

    const int index = ComboBox13->ItemIndex();
    const int hood = ComboBox6->Text().empty() ? 0 : FindRow(RezUzevirOraz18, 3, ComboBox6->Text());
    std::string hoodLoss, wall;
    if (hood)
        hoodLoss = RezUzevirOraz18->GetCellEx(index == 1 ? 10 : 8, hood);
    const int wallRow = FindRow(RezUzevirOraz22, 1, duct->GetCellEx(7, Row));
    if (wallRow)
        wall = RezUzevirOraz22->GetCellEx(2, wallRow);
    const ductcalc::TDuctInputs in =
        ductcalc::MakeDuctInputs(duct->GetCellEx(3, Row), duct->GetCellEx(4, Row), duct->GetCellEx(6, Row),
                                 hood ? &hoodLoss : nullptr, wallRow ? &wall : nullptr, index);
    FDuctHoodLoss = in.HoodLoss;
    FDuctWallFactor = in.WallFactor;
    FDuctLength = in.Length;
    FDuctDiameter = in.Diameter;
    FBendLoss = in.BendLoss;
}
