// The room master dialog: shows the sheet "居室マスタ" of the master workbook
// as an editable table and writes it back into that sheet on OK.
#pragma once

#include <array>
#include <string>

#include "Forms.h"
#include "RezGrid.h"
#include "RezGridExcel.h"
#include "StdCtrls.h"

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent* AOwner);
    ~TForm3() override;

    // The master workbook this dialog reads and writes; taken from the main
    // window's FMasterDirectory when the dialog is made.
    std::string FMasterDirectory;

    TRezUzevirOraz* RezUzevirOraz1;     // the rooms, one header row
    TRezUzevirOraz* RezUzevirOraz2;     // hidden staging table of import and export
    TRezGridExcelIO* RezGridExcelIO1;
    TButton* Button1;                   // OK
    TButton* Button2;                   // Cancel
    TGroupBox* GroupBox1;               // "ご注意"
    std::array<TLabel*, 17> NoteLabels{};

    // Loads the sheet into the table, once per showing.
    void FormActivate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void RezUzevirOraz1GetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor);

    // Rows the table keeps at least, so that rooms can be added below the loaded ones.
    static constexpr int MinRoomRows = 30;

private:
    void FormHide(TObject* Sender);
    void LoadRoomSheet();
    // One automation run that shows or hides "ファン種別マスタ" and saves the
    // workbook; false after its failure message.
    bool SetFanKindSheetVisible(bool Visible);
    // The table into the staging table at +1/+1.
    void StageRooms();
    // Writes the staging table into the room sheet; false after its failure
    // message, with the workbook put back as it was before OK.
    bool ExportRooms(const std::string& Before, bool HadFile);
    void ShowTransferError();

    bool FLoaded = false;   // the sheet was read during this showing
};

// The dialog while it is open (the main window's room master menu item).
extern TForm3* Form3;
