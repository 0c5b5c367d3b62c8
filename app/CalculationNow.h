// TForm5: the progress window shown while the pressure-loss calculation runs.
#pragma once

#include "Buttons.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm5 : public TForm {
public:
    explicit TForm5(TComponent* AOwner);

    TLabel* Label1;
    TSpeedButton* SpeedButton1;   // only carries the picture

    // Greys the Close item of the system menu: the user cannot close the
    // window while a calculation runs.
    void FormCreate(TObject* Sender);
};

// The instance made at start-up; shown modeless by the calculation.
extern TForm5* Form5;
