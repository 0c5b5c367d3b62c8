/*
 * Builds the settings dialog in code and edits three members of the main window: the master
 * workbook path, the template folder and the Save As flag. Activation copies them into the
 * controls, the browse buttons change only the edit fields, and OK copies the controls back after
 * a question and path checks. Form1 must exist before the dialog is shown. The settings file is
 * not written here.
 */
#include "GeneralSetUp.h"

#include "FormStyle.h"
#include "Main.h"
#include "SysUtils.h"

TForm6* Form6 = nullptr;

namespace {
// Blanks only, full-width ones too.
bool Blank(const std::string& Text)
{
    return TForm1::TypedValue(Text).empty();
}
}  // namespace

TForm6::TForm6(TComponent* AOwner) : TForm(AOwner)
{
    NameForm(this, "Form6");
    SetCaption("一般設定");
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu, biMinimize});
    SetPosition(poScreenCenter);
    UseDialogFont(this);
    SetClientSize(this, 675, 161);

    // The right panel keeps its 91 pixels and Panel2 fills what is left: 584 + 91 = 675, the
    // client width.
    Panel1 = NewControl<TPanel>(this, this, "Panel1", 584, 0, 91, 161);
    Panel1->SetAlign(alRight);
    Panel1->SetCaption("");
    Button1 = NewControl<TButton>(this, Panel1, "Button1", 8, 16, 75, 25);
    Button1->SetCaption("OK");
    Button2 = NewControl<TButton>(this, Panel1, "Button2", 8, 56, 75, 25);
    Button2->SetCaption("Cancel");

    Panel2 = NewControl<TPanel>(this, this, "Panel2", 0, 0, 584, 161);
    Panel2->SetAlign(alClient);
    Panel2->SetCaption("");
    Label1 = NewControl<TLabel>(this, Panel2, "Label1", 16, 16, 120, 12);
    Label1->SetCaption("マスタデータファイル");
    Edit1 = NewControl<TEdit>(this, Panel2, "Edit1", 16, 34, 433, 20);
    Button3 = NewControl<TButton>(this, Panel2, "Button3", 456, 32, 57, 25);
    Button3->SetCaption("参照");
    Label6 = NewControl<TLabel>(this, Panel2, "Label6", 16, 68, 156, 12);
    Label6->SetCaption("印刷用雛形ファイルフォルダ");
    Edit5 = NewControl<TEdit>(this, Panel2, "Edit5", 16, 86, 433, 20);
    Button4 = NewControl<TButton>(this, Panel2, "Button4", 456, 84, 57, 25);
    Button4->SetCaption("参照");
    CheckBox1 = NewControl<TCheckBox>(this, Panel2, "CheckBox1", 16, 124, 433, 17);
    CheckBox1->SetCaption("見積シート出力時に別名保存の確認を行う");

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    SHBrowseForFolderEx1 = new TSHBrowseForFolderEx(this);
    SHBrowseForFolderEx1->SetName("SHBrowseForFolderEx1");

    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };
    Button3->OnClick = [this](TObject* Sender) { Button3Click(Sender); };
    Button4->OnClick = [this](TObject* Sender) { Button4Click(Sender); };
    // The fill runs once per showing: a message box closing over the dialog
    // activates it again, and must not put the stored values back over the
    // user's edits.
    OnShow = [this](TObject*) { FFilled = false; };
    // The flag is set before the fill, so an activation arriving during it returns at once.
    OnActivate = [this](TObject* Sender) {
        if (FFilled)
            return;
        FFilled = true;
        FormActivate(Sender);
    };
}

// Overwrites whatever the controls hold, so edits dropped by Cancel do not come back at the next
// showing.
void TForm6::FormActivate(TObject*)
{
    Edit1->SetText(Form1->FMasterDirectory);
    Edit5->SetText(Form1->FPrintFileDirectory);
    CheckBox1->SetChecked(Form1->FAutoPrintSaveFlag);
}

void TForm6::Button1Click(TObject*)
{
    // Any answer but OK sets no modal result: the dialog stays open with the edits in place.
    if (Application->MessageBox("変更内容を保存しますか?", "確認", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The next start reads the masters and the templates from here: a path
    // that names nothing would open the program with empty tables.
    std::string problem;
    // The chain stops at the first problem, so one message is shown: with both fields blank, only
    // the master file is named. Blank only tests; the path looked up and stored is the text as
    // typed.
    if (Blank(Edit1->Text()))
        problem = "マスタデータファイルが入力されていません。";
    else if (!FileExists(Edit1->Text()))
        problem = "マスタデータファイル「" + Edit1->Text() + "」が見つかりません。";
    else if (Blank(Edit5->Text()))
        problem = "印刷用雛形ファイルフォルダが入力されていません。";
    else if (!DirectoryExists(Edit5->Text()))
        problem = "印刷用雛形ファイルフォルダ「" + Edit5->Text() + "」が見つかりません。";
    if (!problem.empty()) {
        Application->MessageBox(problem + "\n正しい場所を指定してください。", "エラー", MB_OK | MB_ICONSTOP);
        return;
    }
    // Reached only when both paths passed, so the three members change together or not at all.
    Form1->FMasterDirectory = Edit1->Text();
    Form1->FPrintFileDirectory = Edit5->Text();
    Form1->FAutoPrintSaveFlag = CheckBox1->Checked();
    SetModalResult(mrOk);
}

void TForm6::Button2Click(TObject*)
{
    SetModalResult(mrCancel);
}

void TForm6::Button3Click(TObject*)
{
    OpenDialog1->SetFileName(Edit1->Text());
    OpenDialog1->SetFilter("Excel files (*.xls)|*.XLS");
    if (OpenDialog1->Execute())
        Edit1->SetText(OpenDialog1->FileName());
}

void TForm6::Button4Click(TObject*)
{
    if (!Edit5->Text().empty()) {
        SHBrowseForFolderEx1->SetSelectFolder(sfManual);
        SHBrowseForFolderEx1->SetSelectFolderName(Edit5->Text());
    }
    if (!SHBrowseForFolderEx1->Execute())
        return;
    std::string path = SHBrowseForFolderEx1->FolderName();
    // Drops a trailing slash but keeps a root: "/data/" becomes "/data", while "/" has size 1 and
    // stays. The size test also keeps back() off an empty string.
    if (path.size() >= 2 && path.back() == '/')
        path.pop_back();
    Edit5->SetText(path);
}
