// The settings menu's dialogs and the About box. Each is made with the
// application as owner, kept in its global pointer while it is shown
// modally, destroyed, and only then is its result tested.
#include "Main.h"
#include "RoomMasterUnit.h"

#include "GeneralSetUp.h"
#include "MediaAbt.h"
#include "PasswordCheck.h"
#include "SetUp.h"

namespace {
// Shows a dialog of the menu modally: made with the application as owner and
// kept in Global (when given) only while it is up; the result comes after the
// dialog is gone.
template <class TDialog>
TModalResult ShowMenuDialog(TDialog** Global)
{
    TDialog* dialog = NewForm<TDialog>(Application);
    if (Global)
        *Global = dialog;
    TModalResult result = mrCancel;
    try {
        result = dialog->ShowModal();
    } catch (...) {
        if (Global)
            *Global = nullptr;
        delete dialog;
        throw;
    }
    if (Global)
        *Global = nullptr;
    delete dialog;
    return result;
}
}  // namespace

void TForm1::S2Click(TObject* /*Sender*/)
{
    // Form6 goes on naming the instance made at start-up: the menu's own
    // dialog is not kept anywhere once it is gone.
    if (ShowMenuDialog<TForm6>(nullptr) == mrOk)
        SaveSettings(SettingsFilePath());
}

void TForm1::N1Click(TObject* /*Sender*/)
{
    if (ShowMenuDialog(&Form4) != mrOk)
        return;
    if (ShowMenuDialog(&Form2) != mrOk)
        return;
    SaveSettings(SettingsFilePath());
    ShowMasterMemo();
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
    // A box of its own: AboutBox stays the one made at start-up, whose
    // version the quotation reads.
    ShowMenuDialog<TAboutBox>(nullptr);
}
