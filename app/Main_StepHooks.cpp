// Openers of the design steps. Each shows its page and, when a "次へ" enters
// the step, makes it the current one; the step's own file takes its opener
// over (and fills its table) as the step is built.
#include "ComCtrls.h"
#include "Main.h"

void TForm1::InitDkFanStep(bool fresh)
{
    if (fresh)
        FCurrentStep = 7;
    ShowStepPage(TabSheet8);
}
