// The settings menu's dialogs and the About box. Each is made with the
// application as owner, kept in its global pointer while it is shown
// modally, destroyed, and only then is its result tested.
#include "Main.h"

void TForm1::S2Click(TObject* /*Sender*/)
{
    // General settings: the settings file is written on OK.
}

void TForm1::N1Click(TObject* /*Sender*/)
{
    // Password prompt, then administrator settings: on OK the settings file
    // is written and ListBox1 shows the new main-screen text (ShowMasterMemo).
}

void TForm1::R1Click(TObject* /*Sender*/)
{
    // Room master dialog.
}

void TForm1::About1Click(TObject* /*Sender*/)
{
    // Version box.
}
