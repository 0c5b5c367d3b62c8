// TForm2: the administrator settings (main-screen text, offered air-change
// rates, electricity price, automatic input, supply-inlet rule, password).
#pragma once

#include <string>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "RezGrid.h"
#include "StdCtrls.h"

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* AOwner);

    // Right-hand side.
    TPanel* Panel1;
    TLabel* Label4;
    TEdit* Edit2;        // the existing password: OK only while it is right
    TButton* Button1;    // OK
    TButton* Button2;    // Cancel
    // Settings.
    TPanel* Panel2;
    TLabel* Label5;
    TRichEdit* RichEdit1;   // lines 0..4: the main-screen text
    TLabel* Label1;
    TEdit* Edit1;        // electricity price, single-byte entry
    TLabel* Label6;
    TGroupBox* GroupBox1;
    TLabel* Label2;
    TEdit* Edit3;        // new password
    TLabel* Label3;
    TEdit* Edit4;        // its confirmation
    TGroupBox* GroupBox2;
    TRadioButton* RadioButton1;   // supply-inlet rule 1
    TRadioButton* RadioButton2;   // supply-inlet rule 2
    TCheckBox* CheckBox1;
    TRezUzevirOraz* RezUzevirOraz1;   // column 1, rows 1..4: the offered rates

    // Set by OK when Edit3 holds a new password.
    bool FPasswordChange = false;
    // The controls were filled in this showing.
    bool FFilled = false;

    void FormCreate(TObject* Sender);
    // Fills the controls from the main window's members, once per showing.
    void FormActivate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Edit2Change(TObject* Sender);
    void RezUzevirOraz1CanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit);

    // Line Index of RichEdit1; a line that does not exist reads as empty.
    std::string MemoLine(int Index) const;
};

// The dialog while the administrator menu shows it, else nullptr.
extern TForm2* Form2;
