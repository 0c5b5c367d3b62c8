// The room master dialog: its controls and the loading of the room sheet.
#include "RoomMasterUnit.h"

#include <algorithm>

#include "FormStyle.h"
#include "Main.h"
#include "SysUtils.h"

namespace {

const char* const RoomSheet = "居室マスタ";

const std::array<const char*, 5> Headers = {"室名", "居室区分", "換気対象", "個室", "使用区分"};

const std::array<const char*, 17> Notes = {
    "・居室名は上から順に入力してください。",
    "・居室区分",
    "居室の場合「○」を選択してください。",
    "給気ファン、給気口、DKファンの設置対象になります。",
    "・換気対象",
    "換気対象の場合は「○」を選択してください。",
    "空欄の場合は換気対象の容積から除外されます。",
    "・個室",
    "排気ファン設置対象室のうち、個室(換気経路となる",
    "扉が設置されている場合)に該当する場合は「○」を",
    "選択してください。<<例:便所、洗面所　など>>",
    "・使用区分",
    "「○」を選択した室のみ、住宅情報の入力の際に",
    "選択リストに反映されます。",
    "・居室マスタの変更は本画面で「OK」を押したあと、",
    "ソフトを再起動する事で反映されます。",
    "※空欄行以降はシステム上認識されません。",
};

}  // namespace

TForm3* Form3 = nullptr;

TForm3::TForm3(TComponent* AOwner)
    : TForm(AOwner),
      RezUzevirOraz1(new TRezUzevirOraz(this)),
      RezUzevirOraz2(new TRezUzevirOraz(this)),
      RezGridExcelIO1(new TRezGridExcelIO(this)),
      Button1(new TButton(this)),
      Button2(new TButton(this)),
      GroupBox1(new TGroupBox(this))
{
    SetName("Form3");
    SetCaption("居室マスタ設定");
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    UseDialogFont(this);
    SetClientSize(this, 756, 592);
    if (Form1)
        FMasterDirectory = Form1->FMasterDirectory;

    RezUzevirOraz1->SetName("RezUzevirOraz1");
    RezUzevirOraz1->SetParent(this);
    RezUzevirOraz1->SetBounds(8, 8, 440, 576);
    RezUzevirOraz1->SetColCount(int(Headers.size()));
    RezUzevirOraz1->SetRowCount(MinRoomRows);
    RezUzevirOraz1->SetFixedCols(0);
    RezUzevirOraz1->SetFixedRows(1);
    TGridOptions options = RezUzevirOraz1->Options();
    options << goEditing;
    RezUzevirOraz1->SetOptions(options);
    RezUzevirOraz1->Bands()->SetActive(true);
    RezUzevirOraz1->SetColWidths(0, 120);
    for (int c = 1; c < int(Headers.size()); ++c)
        RezUzevirOraz1->SetColWidths(c, 72);
    TStringList headers;
    for (const char* h : Headers)
        headers.Add(h);
    RezUzevirOraz1->SetColumnHeaders(&headers);
    RezUzevirOraz1->OnGetEditorType = [this](TObject* Sender, int ACol, int ARow, TEditorType& AEditor) {
        RezUzevirOraz1GetEditorType(Sender, ACol, ARow, AEditor);
    };
    // A whole line copied from an editor brings its line end along; what is
    // left inside a name is for OK to refuse. A name of blanks stays as
    // typed: emptied, it would pass OK as the end of the list.
    RezUzevirOraz1->OnCellValidate = [](TObject*, int ACol, int, std::string& Value, bool&) {
        if (ACol == 0 && !IsBlankName(Value))
            Value = Trim(Value);
    };

    // The staging table is never shown.
    RezUzevirOraz2->SetName("RezUzevirOraz2");
    RezUzevirOraz2->SetParent(this);
    RezUzevirOraz2->SetVisible(false);
    RezUzevirOraz2->SetColCount(2);
    RezUzevirOraz2->SetRowCount(2);
    RezGridExcelIO1->SetName("RezGridExcelIO1");
    RezGridExcelIO1->SetRezUzevirOraz(RezUzevirOraz2);
    // Room names are names: "1,000", "2024/1/5" or "TRUE" stay the text typed.
    RezGridExcelIO1->OnExportColumnFormat = [](TObject*, int, int, int, int, const std::string&, bool& AsString) {
        AsString = true;
    };
    RezGridExcelIO1->Options()->ExportFormulas = false;

    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetCaption("ご注意");
    GroupBox1->SetBounds(456, 8, 292, 520);
    for (std::size_t i = 0; i < Notes.size(); ++i) {
        auto* label = new TLabel(this);
        label->SetName("Label" + std::to_string(i + 1));
        label->SetParent(GroupBox1);
        label->SetCaption(Notes[i]);
        const bool heading = Notes[i][0] == '\xE3' && Notes[i][1] == '\x83' && Notes[i][2] == '\xBB';
        label->SetLeft(heading ? 8 : 20);
        label->SetTop(24 + int(i) * 28);
        NoteLabels[i] = label;
    }

    Button1->SetName("Button1");
    Button1->SetParent(this);
    Button1->SetCaption("OK");
    Button1->SetBounds(500, 548, 112, 32);
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    Button2->SetName("Button2");
    Button2->SetParent(this);
    Button2->SetCaption("Cancel");
    Button2->SetBounds(628, 548, 112, 32);
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };

    OnActivate = [this](TObject* Sender) {
        // A sheet that cannot be read is shown as any failing handler is;
        // the dialog stays with the table as it was.
        try {
            FormActivate(Sender);
        } catch (...) {
            Application->HandleException(this);
        }
    };
    OnHide = [this](TObject* Sender) { FormHide(Sender); };
}

TForm3::~TForm3()
{
    Destroying();
    DestroyComponents();
}

void TForm3::FormHide(TObject*)
{
    // The next showing reads the sheet afresh.
    FLoaded = false;
}

void TForm3::FormActivate(TObject*)
{
    // Activation comes again when a message box over the dialog closes; the
    // edits in the table must survive that.
    if (FLoaded)
        return;
    FLoaded = true;
    LoadRoomSheet();
}

void TForm3::LoadRoomSheet()
{
    RezGridExcelIO1->SetRezUzevirOraz(RezUzevirOraz2);
    RezGridExcelIO1->XLSImport(FMasterDirectory, RoomSheet);

    const int rows = RezUzevirOraz2->RowCount();
    const int cols = RezUzevirOraz2->ColCount();
    // The rows below the loaded ones stay free for new rooms.
    RezUzevirOraz1->SetRowCount(std::max(MinRoomRows, rows));
    RezUzevirOraz1->SetColCount(std::max(1, cols - 1));
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < cols; ++c)
            RezUzevirOraz1->SetCells(c - 1, r - 1, RezUzevirOraz2->Cells(c, r));
    if (RezUzevirOraz1->CanFocus())
        RezUzevirOraz1->SetFocus();
}

void TForm3::RezUzevirOraz1GetEditorType(TObject*, int ACol, int ARow, TEditorType& AEditor)
{
    if (ACol == 0 || ARow == 0)
        return;
    AEditor = edComboEdit;
    RezUzevirOraz1->ClearComboString();
    RezUzevirOraz1->AddComboString("○");
    RezUzevirOraz1->AddComboString(" ");
}

void TForm3::Button2Click(TObject*)
{
    SetModalResult(mrCancel);
}
