// TAboutBox: the version box. Its Version label holds the program's version
// text, which the quotation stamps into every workbook.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TAboutBox : public TForm {
public:
    explicit TAboutBox(TComponent* AOwner);

    TPanel* Panel1;         // the bevelled panel
    TImage* ProgramIcon;
    TLabel* ProductName;
    TLabel* Label1;
    TLabel* Label3;
    TLabel* Version;        // "1.30"
    TButton* OKButton;      // default, closes with OK
};

// The instance made at start-up; it lives until the program ends.
extern TAboutBox* AboutBox;
