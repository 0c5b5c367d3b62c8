// TForm6: the general settings (master workbook file, template folder and
// the Save As question after a quotation).
#pragma once

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Shbffex.h"
#include "StdCtrls.h"

class TForm6 : public TForm {
public:
    explicit TForm6(TComponent* AOwner);

    TPanel* Panel1;     // right-hand side
    TButton* Button1;   // OK
    TButton* Button2;   // Cancel
    TPanel* Panel2;
    TLabel* Label1;
    TEdit* Edit1;       // master workbook file
    TButton* Button3;   // its "参照"
    TLabel* Label6;
    TEdit* Edit5;       // template folder
    TButton* Button4;   // its "参照"
    TCheckBox* CheckBox1;
    TOpenDialog* OpenDialog1;
    TSHBrowseForFolderEx* SHBrowseForFolderEx1;

    // Fills the controls from the main window's members, once per showing.
    void FormActivate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);

    // The controls were filled in this showing.
    bool FFilled = false;
};

// The instance made at start-up (never shown); the menu shows its own.
extern TForm6* Form6;
