// TForm4: the administrator password prompt in front of the administrator
// settings.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"

class TForm4 : public TForm {
public:
    explicit TForm4(TComponent* AOwner);

    TLabel* Label1;
    TEdit* Edit1;     // shows "*" for every character
    TButton* Button1; // OK
    TButton* Button2; // Cancel

    // Each activation puts the focus in Edit1.
    void FormActivate(TObject* Sender);
    // OK only with the administrator password, byte for byte; otherwise a
    // warning and the prompt stays with the text typed.
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    // Releasing Enter in Edit1 moves the focus to OK.
    void Edit1KeyUp(TObject* Sender, Word& Key, TShiftState Shift);
};

// The prompt while the administrator menu shows it, else nullptr.
extern TForm4* Form4;
