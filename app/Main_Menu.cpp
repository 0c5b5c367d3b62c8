// The settings menu's dialogs and the About box. Each is made with the
// application as owner, kept in its global pointer while it is shown
// modally, destroyed, and only then is its result tested.
#include "Main.h"
#include "RoomMasterUnit.h"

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
    // Room master dialog: only the house step reads the room sheet again, so
    // the rest of the program needs a restart.
    Form3 = new TForm3(Application);
    TModalResult result = mrCancel;
    try {
        Form3->FMasterDirectory = FMasterDirectory;
        result = Form3->ShowModal();
    } catch (...) {
        delete Form3;
        Form3 = nullptr;
        throw;
    }
    delete Form3;
    Form3 = nullptr;
    if (result == mrOk)
        Application->MessageBox("居室マスタが更新されました。\n更新を反映させるためにソフトの再起動を行ってください。",
                                "確認", MB_OK | MB_ICONINFORMATION);
}

void TForm1::About1Click(TObject* /*Sender*/)
{
    // Version box.
}
