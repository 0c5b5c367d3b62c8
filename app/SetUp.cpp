/*
 * Builds the administrator settings dialog in code, shows the main window's current values in it
 * and writes them back on OK. Each showing clears FFilled, and the first activation after that
 * fills the controls from Form1, which must exist by then. From there the edits live in the
 * controls alone, so Cancel has nothing to undo. OK checks the new password, the rates and the
 * price in turn and stores into Form1 once all have passed.
 */
#include "SetUp.h"

#include <array>

#include "FormStyle.h"
#include "Main.h"

TForm2* Form2 = nullptr;

namespace {
constexpr int MemoLines = 5;
// Grid rows 1 to Rates match FNeedAirCount[0] to FNeedAirCount[Rates - 1]; the grid's row count of
// 5 is these four plus the header.
constexpr int Rates = 4;

// The range is tested once the text has parsed. Rate may already be overwritten when the result is
// false, so the caller passes a local and not a setting.
bool ReadRate(const std::string& Text, double& Rate)
{
    return TryStrToFloat(TForm1::TypedValue(Text), Rate) && Rate > 0 && TForm1::IsUsableRate(Rate);
}

// Zero and negative prices are refused, as is text that does not read as a whole number.
bool ReadPrice(const std::string& Text, int& Price)
{
    return TryStrToInt(TForm1::TypedValue(Text), Price) && Price > 0;
}

void Refuse(const std::string& Text)
{
    Application->MessageBox(Text, "エラー", MB_OK | MB_ICONSTOP);
}

// Cuts at each line feed and drops a carriage return before it: "A\r\nB" gives "A" and "B". A line
// feed at the end yields one more empty line and an empty text yields one empty line, which is why
// the loop also runs when start equals the size.
std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start <= Text.size()) {
        const auto end = Text.find('\n', start);
        std::string line = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}
}  // namespace

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner)
{
    NameForm(this, "Form2");
    SetCaption("管理者設定");
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu, biMinimize});
    SetPosition(poScreenCenter);
    UseDialogFont(this);
    SetClientSize(this, 701, 385);

    // The right-hand side: the existing password and the buttons.
    Panel1 = NewControl<TPanel>(this, this, "Panel1", 592, 0, 109, 385);
    Panel1->SetAlign(alRight);
    Panel1->SetCaption("");
    Label4 = NewControl<TLabel>(this, Panel1, "Label4", 12, 24, 84, 12);
    Label4->SetCaption("既存パスワード");
    Edit2 = NewControl<TEdit>(this, Panel1, "Edit2", 12, 42, 89, 20);
    Edit2->SetPasswordChar('*');
    Button1 = NewControl<TButton>(this, Panel1, "Button1", 20, 96, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetEnabled(false);
    Button2 = NewControl<TButton>(this, Panel1, "Button2", 20, 136, 75, 25);
    Button2->SetCaption("Cancel");

    // The settings.
    Panel2 = NewControl<TPanel>(this, this, "Panel2", 0, 0, 592, 385);
    Panel2->SetAlign(alClient);
    Panel2->SetCaption("");
    Label5 = NewControl<TLabel>(this, Panel2, "Label5", 16, 12, 132, 12);
    Label5->SetCaption("メイン画面表示テキスト");
    RichEdit1 = NewControl<TRichEdit>(this, Panel2, "RichEdit1", 16, 30, 561, 97);
    Label1 = NewControl<TLabel>(this, Panel2, "Label1", 16, 148, 84, 12);
    Label1->SetCaption("電気代目安単価");
    Edit1 = NewControl<TEdit>(this, Panel2, "Edit1", 112, 144, 65, 20);
    Label6 = NewControl<TLabel>(this, Panel2, "Label6", 184, 148, 66, 12);
    Label6->SetCaption("/kWh(税込)");
    // "パスワード設定"
    GroupBox1 = NewControl<TGroupBox>(this, Panel2, "GroupBox1", 16, 176, 345, 81);
    GroupBox1->SetCaption("パスワード設定");
    Label2 = NewControl<TLabel>(this, GroupBox1, "Label2", 12, 24, 96, 12);
    Label2->SetCaption("新しいパスワード");
    Edit3 = NewControl<TEdit>(this, GroupBox1, "Edit3", 112, 20, 121, 20);
    Edit3->SetPasswordChar('*');
    Label3 = NewControl<TLabel>(this, GroupBox1, "Label3", 12, 52, 24, 12);
    Label3->SetCaption("確認");
    Edit4 = NewControl<TEdit>(this, GroupBox1, "Edit4", 112, 48, 121, 20);
    Edit4->SetPasswordChar('*');
    // "給気口設置方法"
    GroupBox2 = NewControl<TGroupBox>(this, Panel2, "GroupBox2", 16, 268, 345, 73);
    GroupBox2->SetCaption("給気口設置方法");
    RadioButton1 = NewControl<TRadioButton>(this, GroupBox2, "RadioButton1", 12, 20, 260, 17);
    RadioButton1->SetCaption("居室1部屋につき給気口1個");
    RadioButton2 = NewControl<TRadioButton>(this, GroupBox2, "RadioButton2", 12, 44, 260, 17);
    RadioButton2->SetCaption("居室10畳ごとに給気口1個追加");
    CheckBox1 = NewControl<TCheckBox>(this, Panel2, "CheckBox1", 16, 356, 561, 17);
    CheckBox1->SetCaption("ファン・フード・給気口は自動でリストの一番上にあるものを選択する。");
    RezUzevirOraz1 = NewControl<TRezUzevirOraz>(this, Panel2, "RezUzevirOraz1", 392, 176, 185, 0);
    RezUzevirOraz1->SetColCount(2);
    RezUzevirOraz1->SetRowCount(5);
    RezUzevirOraz1->SetFixedCols(1);
    RezUzevirOraz1->SetFixedRows(1);
    RezUzevirOraz1->SetFloatFormat("%.2f");
    RezUzevirOraz1->SetDefaultRowHeight(18);
    RezUzevirOraz1->SetColWidths(0, 40);
    RezUzevirOraz1->SetColWidths(1, 141);
    // Five rows of 18 pixels with a one-pixel line each make 95, and 4 more give 99. The width
    // leaves the same 4 beside the columns: 40 + 141 + 4 = 185.
    RezUzevirOraz1->SetHeight(5 * 19 + 4);
    RezUzevirOraz1->SetOptions(RezUzevirOraz1->Options() + TGridOptions{goEditing});
    RezUzevirOraz1->SetCells(0, 0, "No");
    RezUzevirOraz1->SetCells(1, 0, "必要換気回数");
    for (int r = 1; r <= Rates; ++r)
        RezUzevirOraz1->SetCells(0, r, IntToStr(r));

    Edit2->OnChange = [this](TObject* Sender) { Edit2Change(Sender); };
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };
    RezUzevirOraz1->OnCanEditCell = [this](TObject* Sender, int ARow, int ACol, bool& CanEdit) {
        RezUzevirOraz1CanEditCell(Sender, ARow, ACol, CanEdit);
    };
    // The fill runs once per showing: a message box closing over the dialog
    // activates it again, and must not put the stored values back over the
    // user's edits.
    OnShow = [this](TObject*) { FFilled = false; };
    OnActivate = [this](TObject* Sender) {
        if (FFilled)
            return;
        // Set before the fill, so an activation arriving during it does not start a second one.
        FFilled = true;
        FormActivate(Sender);
    };
    // Called last because it needs Edit1 and its window handle.
    FormCreate(this);
}

void TForm2::FormCreate(TObject*)
{
    // With no input context the input method editor is off for this box, so digits go in as
    // single-byte characters.
    ImmAssociateContext(Edit1->Handle(), nullptr);
}

void TForm2::FormActivate(TObject*)
{
    Edit1->SetText(IntToStr(Form1->FElectricPrice));
    Edit2->SetText("");
    Edit3->SetText("");
    Edit4->SetText("");
    Edit2->SetText(Form1->FMasterPassword);
    for (int i = 1; i <= Rates; ++i)
        RezUzevirOraz1->SetCells(1, i, FloatToStr(Form1->FNeedAirCount[i - 1]));
    std::string memo;
    // Breaks go between the lines and not after the last, so MemoLine(0) to MemoLine(4) give the
    // same five lines back, as long as none holds a break itself.
    for (int i = 0; i < MemoLines; ++i)
        memo += (i ? "\r\n" : "") + Form1->FMasterMemo[i];
    RichEdit1->SetText(memo);
    CheckBox1->SetChecked(Form1->FAutoInputFlag);
    // A flag other than 1 or 2 checks neither button here, and OK leaves the flag as it is while
    // neither is checked.
    if (Form1->FAirPocketFlag == 1)
        RadioButton1->SetChecked(true);
    else if (Form1->FAirPocketFlag == 2)
        RadioButton2->SetChecked(true);
    FPasswordChange = false;
}

// With the text "A\r\nB", index 1 gives "B" and index 4 gives "", so a short text empties the
// remaining stored lines on OK.
std::string TForm2::MemoLine(int Index) const
{
    const std::vector<std::string> lines = SplitLines(RichEdit1->Text());
    return Index >= 0 && Index < int(lines.size()) ? lines[Index] : std::string();
}

void TForm2::Button1Click(TObject*)
{
    if (Application->MessageBox("変更内容を保存しますか?\n(設定変更後は必ずソフトを再起動してください)", "確認",
                                MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Two empty boxes match too: that is the case of a password left unchanged.
    if (Edit3->Text() != Edit4->Text()) {
        Application->MessageBox("新しいパスワードと確認用パスワードが合致しません。\nもう一度再入力を行ってください。",
                                "警告", MB_OK | MB_ICONSTOP);
        FPasswordChange = false;
        return;
    }
    // Every number is read before anything is stored: a value refused
    // leaves every setting as it was.
    std::array<double, Rates> rates{};
    for (int i = 1; i <= Rates; ++i)
        if (!ReadRate(RezUzevirOraz1->Cells(1, i), rates[i - 1])) {
            Refuse("必要換気回数の" + IntToStr(i) + "行目には0より大きく" + FloatToStr(TForm1::MaxAirChangeRate) +
                   "以下の数値(回/h)を入力してください。");
            return;
        }
    int price = 0;
    if (!ReadPrice(Edit1->Text(), price)) {
        Refuse("電気代目安単価には1以上の整数を入力してください。");
        return;
    }
    FPasswordChange = !Edit3->Text().empty();

    for (int i = 0; i < Rates; ++i)
        Form1->FNeedAirCount[i] = rates[i];
    for (int i = 0; i < MemoLines; ++i)
        Form1->FMasterMemo[i] = MemoLine(i);
    Form1->FElectricPrice = price;
    Form1->FAutoInputFlag = CheckBox1->Checked();
    if (RadioButton1->Checked())
        Form1->FAirPocketFlag = 1;
    else if (RadioButton2->Checked())
        Form1->FAirPocketFlag = 2;
    if (FPasswordChange)
        Form1->FMasterPassword = Edit3->Text();
    SetModalResult(mrOk);
}

void TForm2::Button2Click(TObject*)
{
    SetModalResult(mrCancel);
}

// Compared exactly at each change of the text: one character typed after the right password
// disables OK again.
void TForm2::Edit2Change(TObject*)
{
    Button1->SetEnabled(Edit2->Text() == Form1->FMasterPassword);
}

// Sets CanEdit for the rate cells and leaves the value it was given for the others, so the header
// row and the No column keep what the caller decided.
void TForm2::RezUzevirOraz1CanEditCell(TObject*, int ARow, int ACol, bool& CanEdit)
{
    if (ACol == 1 && ARow >= 1 && ARow <= Rates)
        CanEdit = true;
}
