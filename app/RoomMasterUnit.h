// The room master dialog: shows the sheet "居室マスタ" of the master workbook
// as an editable table and writes it back into that sheet on OK.
#pragma once

#include <array>
#include <functional>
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

    // Told the name of each step of the OK as it is passed ("copied", "shown",
    // "exported", "hidden", "replaced"), for a watcher that stops the program there.
    static inline std::function<void(const char* Step)> OnSaveStep;

    // The first room name that no room can have (blanks only, with tab or
    // line break, longer than a sheet cell shows, or another row's name in
    // any letter case), as the message naming its row as the person counts
    // the rooms; empty when none.
    std::string RoomNameProblem() const;
    // Whether a name is not empty and holds blanks only (half-width,
    // full-width, tabs, line ends or other spaces).
    static bool IsBlankName(const std::string& Name);
    // Characters a sheet cell shows of its text.
    static constexpr std::size_t MaxRoomNameLength = 1024;
    // Rows the table keeps at least, so that rooms can be added below the loaded ones.
    static constexpr int MinRoomRows = 30;

private:
    void FormHide(TObject* Sender);
    void LoadRoomSheet();
    // One automation run on Book that shows or hides "ファン種別マスタ" and
    // saves the workbook; false after its failure message. Saved tells whether
    // the workbook was saved with the change.
    bool SetFanKindSheetVisible(const std::string& Book, bool Visible, bool& Saved);
    // The table into the staging table at +1/+1.
    void StageRooms();
    // Writes the staging table into the room sheet of Book; false after its
    // failure message.
    bool ExportRooms(const std::string& Book);
    void ShowTransferError();
    void Step(const char* Name);

    bool FLoaded = false;   // the sheet was read during this showing
};

// The dialog while it is open (the main window's room master menu item).
extern TForm3* Form3;
