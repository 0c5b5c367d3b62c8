/*
 * Asks for one password in a modal dialog and answers only through the modal result. The
 * constructor builds the controls and wires their events; Enter in the entry leads to OK, whose
 * handler compares the text with the main form's FMasterPassword and either closes the dialog or
 * warns and leaves it open. Form1 must therefore exist before OK can be clicked.
 */
#include "PasswordCheck.h"

#include "FormStyle.h"
#include "Main.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(TComponent* AOwner) : TForm(AOwner)
{
    NameForm(this, "Form4");
    SetCaption("管理者パスワード確認");
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu, biMinimize});
    SetPosition(poScreenCenter);
    UseDialogFont(this);
    SetClientSize(this, 272, 171);

    Label1 = NewControl<TLabel>(this, this, "Label1", 32, 32, 204, 12);
    Label1->SetCaption("管理者パスワードを入力してください");
    Edit1 = NewControl<TEdit>(this, this, "Edit1", 32, 64, 209, 20);
    Edit1->SetPasswordChar('*');
    Edit1->SetTabOrder(0);
    Button1 = NewControl<TButton>(this, this, "Button1", 48, 120, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetTabOrder(1);
    Button2 = NewControl<TButton>(this, this, "Button2", 152, 120, 75, 25);
    Button2->SetCaption("Cancel");
    Button2->SetTabOrder(2);

    OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };
    Edit1->OnKeyUp = [this](TObject* Sender, Word& Key, TShiftState Shift) { Edit1KeyUp(Sender, Key, Shift); };
}

void TForm4::FormActivate(TObject*)
{
    // Also after the warning closes: the next try starts in the entry again.
    if (Edit1->CanFocus())
        Edit1->SetFocus();
    else
        SetActiveControl(Edit1);
}

void TForm4::Button1Click(TObject*)
{
    if (Edit1->Text() == Form1->FMasterPassword) {
        SetModalResult(mrOk);
        return;
    }
    Application->MessageBox("パスワードが合致しません。\nもう再入力を行ってください。", "警告", MB_OK | MB_ICONSTOP);
}

void TForm4::Button2Click(TObject*)
{
    SetModalResult(mrCancel);
}

void TForm4::Edit1KeyUp(TObject*, Word& Key, TShiftState)
{
    // The press of Enter has already gone to the entry when its release arrives, so this keystroke
    // only moves the focus; clicking OK takes another one.
    if (Key == VK_RETURN)
        Button1->SetFocus();
}
