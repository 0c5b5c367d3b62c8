/*
 * Builds the version dialog entirely in its constructor: a centred, fixed-border form with a
 * bevelled panel holding the program icon and text labels, and an OK button below it.
 */
#include "MediaAbt.h"

#include "Artwork.h"
#include "FormStyle.h"

// Starts null, and the constructor does not set it, so whoever creates the dialog has to assign
// it.
TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(TComponent* AOwner) : TForm(AOwner)
{
    NameForm(this, "AboutBox");
    SetCaption("バージョン情報");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    UseDialogFont(this);
    SetClientSize(this, 298, 218);

    Panel1 = NewControl<TPanel>(this, this, "Panel1", 8, 8, 281, 161);
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->SetCaption("");
    ProgramIcon = NewControl<TImage>(this, Panel1, "ProgramIcon", 8, 8, 65, 57);
    ProgramIcon->SetCenter(true);
    ProgramIcon->SetTransparent(true);
    DrawProgramIcon(*ProgramIcon->Picture()->Bitmap());
    ProductName = NewControl<TLabel>(this, Panel1, "ProductName", 88, 16, 72, 12);
    ProductName->SetCaption("Product Name");
    Label1 = NewControl<TLabel>(this, Panel1, "Label1", 88, 40, 180, 12);
    Label1->SetCaption("ウェンドラ簡易設計見積システム");
    Label3 = NewControl<TLabel>(this, Panel1, "Label3", 88, 80, 42, 12);
    Label3->SetCaption("Version");
    Version = NewControl<TLabel>(this, Panel1, "Version", 144, 80, 24, 12);
    Version->SetCaption("1.30");

    OKButton = NewControl<TButton>(this, this, "OKButton", 111, 180, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    // A modal result on the button closes a form shown with ShowModal, so no click handler is
    // needed.
    OKButton->SetModalResult(mrOk);
}
