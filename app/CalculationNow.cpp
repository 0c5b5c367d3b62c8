/*
 * Builds the progress window entirely in code: the constructor sets the frame, draws the picture
 * and places the controls, and calls FormCreate itself at the end, once the close query handler is
 * in place.
 */
#include "CalculationNow.h"

#include "Artwork.h"
#include "FormStyle.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(TComponent* AOwner) : TForm(AOwner)
{
    NameForm(this, "Form5");
    SetCaption("損失風量計算中");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    UseDialogFont(this);
    SetClientSize(this, 319, 90);

    SpeedButton1 = NewControl<TSpeedButton>(this, this, "SpeedButton1", 8, 0, 89, 89);
    SpeedButton1->SetFlat(true);
    TBitmap picture;
    DrawCalculationPicture(picture);
    SpeedButton1->SetGlyph(&picture);
    Label1 = NewControl<TLabel>(this, this, "Label1", 112, 34, 190, 19);
    Label1->Font()->SetHeight(-19);
    Label1->SetCaption("ダクト損失風量計算中");

    // Close requests are ignored; the calculation hides the window itself.
    OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = false; };
    FormCreate(this);
}

void TForm5::FormCreate(TObject*)
{
    // Without MF_BYPOSITION in the flags, SC_CLOSE is taken as a command id.
    EnableMenuItem(GetSystemMenu(Handle(), false), SC_CLOSE, MF_GRAYED);
}
