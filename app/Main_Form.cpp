// The main window as its form description lays it out, and its own events:
// creation, activation and the close question.
#include "Main.h"

#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Graphics.h"
#include "Menus.h"
#include "RezGridExcel.h"
#include "SafeSave.h"
#include "Shbffex.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace {

std::string& ProgramFolderOverride()
{
    static std::string folder;
    return folder;
}

template <class T>
T* Named(TComponent* Owner, const char* Name)
{
    auto* c = new T(Owner);
    c->SetName(Name);
    return c;
}

TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const char* Name, const char* Caption)
{
    auto* item = Named<TMenuItem>(Owner, Name);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

TTabSheet* NewPage(TComponent* Owner, TPageControl* Pages, const char* Name, const char* Caption)
{
    auto* page = Named<TTabSheet>(Owner, Name);
    page->SetCaption(Caption);
    page->SetPageControl(Pages);
    return page;
}

// A table as the form description gives it: fixed counts first lowered so
// that any row and column count is allowed, then counts, then fixed counts.
void Lay(TRezUzevirOraz* Table, TWinControl* Page, int Cols, int Rows, int FixedCols, int FixedRows,
         TRect Bounds, bool Visible = true)
{
    Table->SetParent(Page);
    Table->SetFixedCols(0);
    Table->SetFixedRows(0);
    Table->SetColCount(Cols);
    Table->SetRowCount(Rows);
    Table->SetFixedCols(FixedCols);
    Table->SetFixedRows(FixedRows);
    Table->SetBoundsRect(Bounds);
    Table->SetVisible(Visible);
}

TRect At(int Left, int Top, int Width, int Height) { return TRect(Left, Top, Left + Width, Top + Height); }

} // namespace

// ---- Places ---------------------------------------------------------------------------

std::string TForm1::ProgramFolder()
{
    const std::string& folder = ProgramFolderOverride();
    return folder.empty() ? ExecutableDir() : IncludeTrailingPathDelimiter(folder);
}

void TForm1::SetProgramFolder(const std::string& Folder) { ProgramFolderOverride() = Folder; }

std::string TForm1::SettingsFilePath() { return ProgramFolder() + "Wendolax.ini"; }

// ---- The form description ------------------------------------------------------------------

void TForm1::BuildMainWindow()
{
    SetCaption("ウェンドラ簡易設計見積システム");
    SetBounds(0, 0, 1024, 768);
    SetPosition(poScreenCenter);
    Font()->SetName("ＭＳ Ｐゴシック");
    Font()->SetHeight(-12);
    Font()->SetCharset(SHIFTJIS_CHARSET);

    BuildMenus();

    // Aligned controls take their edge in the order they are made: the status
    // bar lies below the step bar's panel, the pages fill the rest.
    StatusBar1 = Named<TStatusBar>(this, "StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);
    Panel1 = Named<TPanel>(this, "Panel1");
    Panel1->SetParent(this);
    Panel1->SetHeight(41);
    Panel1->SetAlign(alBottom);
    PageControl1 = Named<TPageControl>(this, "PageControl1");
    PageControl1->SetParent(this);
    PageControl1->SetAlign(alClient);
    TabSheet1 = NewPage(this, PageControl1, "TabSheet1", "顧客情報登録");
    TabSheet2 = NewPage(this, PageControl1, "TabSheet2", "住宅情報入力");
    TabSheet3 = NewPage(this, PageControl1, "TabSheet3", "給気ファン設計");
    TabSheet4 = NewPage(this, PageControl1, "TabSheet4", "給気口設計");
    TabSheet5 = NewPage(this, PageControl1, "TabSheet5", "ダクト設計");
    TabSheet6 = NewPage(this, PageControl1, "TabSheet6", "排気ファン設計");
    TabSheet7 = NewPage(this, PageControl1, "TabSheet7", "給気ファン削除");
    TabSheet8 = NewPage(this, PageControl1, "TabSheet8", "同時給排型ファン設計");
    TabSheet9 = NewPage(this, PageControl1, "TabSheet9", "局所換気部材設計");
    TabSheet10 = NewPage(this, PageControl1, "TabSheet10", "各マスタ情報　");
    TabSheet11 = NewPage(this, PageControl1, "TabSheet11", "各集計");
    PageControl1->SetActivePage(TabSheet1);

    SaveDialog1 = Named<TSaveDialog>(this, "SaveDialog1");
    OpenDialog1 = Named<TOpenDialog>(this, "OpenDialog1");
    RezGridExcelIO1 = Named<TRezGridExcelIO>(this, "RezGridExcelIO1");
    SHBrowseForFolderEx1 = Named<TSHBrowseForFolderEx>(this, "SHBrowseForFolderEx1");
    SHBrowseForFolderEx1->SetSelectFolder(sfManual);

    // The customer page's controls that FormCreate and FormActivate set.
    Edit1 = Named<TEdit>(this, "Edit1");
    Edit2 = Named<TEdit>(this, "Edit2");
    Edit3 = Named<TEdit>(this, "Edit3");
    ComboBox1 = Named<TComboBox>(this, "ComboBox1");
    ComboBox2 = Named<TComboBox>(this, "ComboBox2");
    ComboBox3 = Named<TComboBox>(this, "ComboBox3");
    for (TWinControl* c : std::initializer_list<TWinControl*>{Edit1, Edit2, Edit3, ComboBox1, ComboBox2, ComboBox3})
        c->SetParent(TabSheet1);
    for (TComboBox* c : {ComboBox1, ComboBox2, ComboBox3})
        c->SetStyle(csDropDownList);
    ComboBox1->Items()->Add("50Hz");
    ComboBox1->Items()->Add("60Hz");
    for (const char* item : {"第1種(圧力設定なし)", "第1種(正圧)", "第1種(給排気ともに必要換気量を超える)",
                             "第1種(DKファンのみ)", "第3種", ""})
        ComboBox3->Items()->Add(item);
    GroupBox1 = Named<TGroupBox>(this, "GroupBox1");
    GroupBox1->SetParent(TabSheet1);
    RadioButton1 = Named<TRadioButton>(this, "RadioButton1");
    RadioButton2 = Named<TRadioButton>(this, "RadioButton2");
    RadioButton1->SetParent(GroupBox1);
    RadioButton2->SetParent(GroupBox1);
    GroupBox2 = Named<TGroupBox>(this, "GroupBox2");
    GroupBox2->SetParent(TabSheet1);
    RadioButton3 = Named<TRadioButton>(this, "RadioButton3");
    RadioButton4 = Named<TRadioButton>(this, "RadioButton4");
    RadioButton3->SetParent(GroupBox2);
    RadioButton4->SetParent(GroupBox2);
    ListBox1 = Named<TListBox>(this, "ListBox1");
    ListBox1->SetParent(TabSheet1);

    PlaceTables();

    OnCreate = Guarded(&TForm1::FormCreate);
    OnActivate = Guarded(&TForm1::FormActivate);
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) {
        // A failure (the settings file cannot be written) keeps the window.
        CanClose = false;
        try {
            FormCloseQuery(Sender, CanClose);
        } catch (...) {
            CanClose = false;
            Application->HandleException(this);
        }
    };
}

void TForm1::BuildMenus()
{
    MainMenu1 = Named<TMainMenu>(this, "MainMenu1");
    TMenuItem* bar = MainMenu1->Items();
    File1 = NewItem(this, bar, "File1", "ファイル(&F)");
    Exit1 = NewItem(this, File1, "Exit1", "終了(&Q)");
    S1 = NewItem(this, bar, "S1", "設定(&S)");
    S2 = NewItem(this, S1, "S2", "一般設定(&S)");
    N1 = NewItem(this, S1, "N1", "管理者設定(&G)");
    R1 = NewItem(this, S1, "R1", "居室マスタ設定(&R)");
    Help1 = NewItem(this, bar, "Help1", "ヘルプ(&H)");
    About1 = NewItem(this, Help1, "About1", "バージョン情報(&A)");
    Exit1->OnClick = Guarded(&TForm1::Exit1Click);
    S2->OnClick = Guarded(&TForm1::S2Click);
    N1->OnClick = Guarded(&TForm1::N1Click);
    R1->OnClick = Guarded(&TForm1::R1Click);
    About1->OnClick = Guarded(&TForm1::About1Click);
    SetMenu(MainMenu1);

    // The house page binds D1's handler.
    PopupMenu1 = Named<TPopupMenu>(this, "PopupMenu1");
    D1 = NewItem(this, PopupMenu1->Items(), "D1", "行を削除する(&D)");
}

void TForm1::PlaceTables()
{
    // Step tables with the sizes they are created with; each page's builder
    // adds headers, widths and events.
    RezUzevirOraz1 = NewTable("RezUzevirOraz1");
    RezUzevirOraz21 = NewTable("RezUzevirOraz21");
    Lay(RezUzevirOraz1, TabSheet1, 3, 4, 1, 0, At(16, 400, 480, 100));
    Lay(RezUzevirOraz21, TabSheet1, 3, 4, 1, 0, At(512, 400, 480, 100));

    RezUzevirOraz2 = NewTable("RezUzevirOraz2");
    RezUzevirOraz3 = NewTable("RezUzevirOraz3");
    Lay(RezUzevirOraz2, TabSheet2, 4, 2, 1, 1, At(16, 16, 400, 52));
    Lay(RezUzevirOraz3, TabSheet2, 8, 60, 0, 1, At(16, 80, 691, 480));
    RezUzevirOraz3->SetRowHeights(0, 50);
    Lay(RezUzevirOraz24, TabSheet2, 8, 60, 1, 1, At(720, 80, 100, 100), false);

    RezUzevirOraz4 = NewTable("RezUzevirOraz4");
    RezUzevirOraz5 = NewTable("RezUzevirOraz5");
    Lay(RezUzevirOraz4, TabSheet3, 2, 2, 1, 0, At(16, 16, 300, 52));
    Lay(RezUzevirOraz5, TabSheet3, 11, 3, 0, 2, At(16, 120, 980, 440));

    RezUzevirOraz6 = NewTable("RezUzevirOraz6");
    RezUzevirOraz7 = NewTable("RezUzevirOraz7");
    Lay(RezUzevirOraz7, TabSheet4, 2, 1, 1, 0, At(16, 16, 300, 26));
    Lay(RezUzevirOraz6, TabSheet4, 7, 2, 0, 1, At(16, 120, 980, 440));

    RezUzevirOraz8 = NewTable("RezUzevirOraz8");
    Lay(RezUzevirOraz8, TabSheet5, 9, 2, 0, 1, At(16, 120, 980, 440));

    RezUzevirOraz9 = NewTable("RezUzevirOraz9");
    RezUzevirOraz10 = NewTable("RezUzevirOraz10");
    Lay(RezUzevirOraz9, TabSheet6, 2, 2, 1, 0, At(16, 16, 300, 52));
    Lay(RezUzevirOraz10, TabSheet6, 11, 15, 0, 3, At(16, 160, 980, 300));
    Lay(RezUzevirOraz34, TabSheet6, 5, 2, 0, 1, At(16, 486, 600, 100), false);

    RezUzevirOraz11 = NewTable("RezUzevirOraz11");
    Lay(RezUzevirOraz11, TabSheet7, 7, 2, 0, 1, At(16, 80, 800, 400));

    RezUzevirOraz12 = NewTable("RezUzevirOraz12");
    Lay(RezUzevirOraz12, TabSheet8, 14, 2, 0, 1, At(16, 40, 980, 440));
    {
        static const int widths[] = {55, 120, 220, 220, 127, 83, 119, 64, 64, 64, 64, 103, 107, 109};
        for (int c = 0; c < 14; ++c)
            RezUzevirOraz12->SetColWidths(c, widths[c]);
    }
    Lay(RezUzevirOraz37, TabSheet8, 6, 2, 0, 1, At(16, 500, 400, 60), false);

    RezUzevirOraz13 = NewTable("RezUzevirOraz13");
    RezUzevirOraz14 = NewTable("RezUzevirOraz14");
    Lay(RezUzevirOraz13, TabSheet9, 7, 11, 1, 1, At(16, 120, 480, 260));
    Lay(RezUzevirOraz14, TabSheet9, 7, 11, 1, 1, At(512, 120, 480, 260));

    // Hidden pages. The master tables have no fixed row or column: sheet
    // cell A1 is their (0, 0), whichever way they are loaded.
    int left = 0;
    for (TRezUzevirOraz* t : {RezUzevirOraz15, RezUzevirOraz16, RezUzevirOraz17, RezUzevirOraz18, RezUzevirOraz19,
                              RezUzevirOraz20, RezUzevirOraz22, RezUzevirOraz23, RezUzevirOraz25, RezUzevirOraz26}) {
        Lay(t, TabSheet10, 5, 5, 0, 0, At(left, 0, 90, 90));
        left += 95;
    }
    Lay(RezUzevirOraz35, TabSheet10, 2, 2, 1, 1, At(left, 0, 90, 90));

    struct TTotals {
        TRezUzevirOraz* Table;
        int Cols;
    };
    left = 0;
    for (const TTotals& t : {TTotals{RezUzevirOraz27, 2}, TTotals{RezUzevirOraz28, 3}, TTotals{RezUzevirOraz29, 3},
                             TTotals{RezUzevirOraz30, 4}, TTotals{RezUzevirOraz31, 2}, TTotals{RezUzevirOraz32, 2},
                             TTotals{RezUzevirOraz33, 4}, TTotals{RezUzevirOraz36, 2}}) {
        Lay(t.Table, TabSheet11, t.Cols, 2, 1, 1, At(left, 0, 120, 90));
        left += 125;
    }
}

void TForm1::BuildPages()
{
    // Each page's builder, in page order.
    BuildCustomerPage();
    BuildHousePage();
    BuildSupplyFanPage();
    BuildSupplyInletPage();
    BuildDuctPage();
    BuildExhaustFanPage();
    BuildSupplyRemovalPage();
    BuildDkFanPage();
    BuildLocalPartsPage();
    // The step bar under the pages, and the tables' display rules.
    BuildStepBar();
    BindDisplayRules();
    SetTableLooks();
}

TNotifyEvent TForm1::Guarded(void (TForm1::*Handler)(TObject*))
{
    return [this, Handler](TObject* Sender) {
        try {
            (this->*Handler)(Sender);
        } catch (...) {
            Application->HandleException(this);
        }
    };
}

// ---- Events -----------------------------------------------------------------------------

void TForm1::FormCreate(TObject* /*Sender*/)
{
    for (TStringList* list : {&FStepHistory, &FRoomNameList, &FQuoteCodeList, &FColumnLetters, &FExhaustRoomList,
                              &FPriceExcludedItems, &FDkFanCodes, &FDkFanAirflows, &FDkBestCounts, &FDkCounts,
                              &FDkBreakdownCodes, &FDkBreakdownCounts})
        list->Clear();
    try {
        LoadSettings(SettingsFilePath());
    } catch (const Exception& E) {
        // The defaults are in place; an unreadable settings file must not
        // leave the window half prepared. The message says which file, why,
        // and that the program goes on with the defaults.
        Application->MessageBox(E.Message(), Application->Title(), MB_OK | MB_ICONSTOP);
    }
    // Saves that a killed run left half done leave their temporary files in
    // the folders the program saves into.
    RemoveStaleSaveFiles(ExtractFileDir(SettingsFilePath()));
    RemoveStaleSaveFiles(ExtractFileDir(FMasterDirectory));
    FillColumnLetters();
    ComboBox2->Items()->Clear();
    for (double rate : FNeedAirCount)
        ComboBox2->Items()->Add(FloatToStr(rate));
    RezUzevirOraz2->MergeCells(0, 0, 1, 2);
    for (int c = 0; c <= 5; ++c)
        RezUzevirOraz5->MergeCells(c, 0, 1, 2);
    RezUzevirOraz5->MergeCells(6, 0, 2, 1);
    for (TTabSheet* page : {TabSheet2, TabSheet3, TabSheet4, TabSheet5, TabSheet6, TabSheet7, TabSheet8, TabSheet9,
                            TabSheet10, TabSheet11})
        page->SetTabVisible(false);
    FSupplyFanDeleted = false;
    Edit1->SetText("");
    Edit2->SetText("");
    Edit3->SetText("");
    ComboBox1->SetText("");
    ComboBox2->SetText("");
    ComboBox3->SetText("");
    RadioButton1->SetChecked(true);
    RadioButton3->SetChecked(true);
    std::string sheet;
    try {
        LoadMasterWorkbook(sheet);
    } catch (const Exception&) {
        // The tables left stay empty; the window still opens, so that 一般設定
        // can name another master.
        Application->MessageBox("マスタデータファイル「" + FMasterDirectory + "」" + MasterLoadProblem(sheet) +
                                    "\n一般設定でマスタデータファイルを指定し、ソフトを再起動してください。",
                                Application->Title(), MB_OK | MB_ICONSTOP);
    }
    // Measured once the masters are in (text measuring needs the window
    // system, which a form made before it must not start).
    FitStepColumns();
}

void TForm1::FormActivate(TObject* /*Sender*/)
{
    // Only the first time: later activations (a dialog or message box closing)
    // must not take back what the user chose and has not yet committed.
    if (FActivatedOnce)
        return;
    FActivatedOnce = true;
    ShowMasterMemo();
    ComboBox1->SetItemIndex(FFrequencyFlag);
    for (int i = 0; i < 4; ++i)
        if (FNeedAirCount[i] == FVentilation)
            ComboBox2->SetItemIndex(i);
    ComboBox3->SetItemIndex(FPlanTypeFlag);
    (FFanSwitch ? RadioButton2 : RadioButton1)->SetChecked(true);
    (FFanUpType == 0 ? RadioButton3 : RadioButton4)->SetChecked(true);
    KeepVentilationIndex();
}

void TForm1::ShowMasterMemo()
{
    TStrings* lines = ListBox1->Items();
    for (int i = 0; i < 5; ++i) {
        if (i < lines->Count())
            lines->SetStrings(i, FMasterMemo[i]);
        else
            lines->Add(FMasterMemo[i]);
    }
}

namespace {

// The failure's message and the system's reason nested in it, a line each.
std::string SaveFailureText(const std::exception& Error)
{
    std::string text = Error.what();
    try {
        std::rethrow_if_nested(Error);
    } catch (const std::exception& cause) {
        text += std::string("\n") + cause.what();
    } catch (...) {
    }
    return text;
}

}  // namespace

void TForm1::FormCloseQuery(TObject* /*Sender*/, bool& CanClose)
{
    CanClose = false;
    if (Application->MessageBox("終了してもよろしいですか？", "確認", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    try {
        SaveSettings(SettingsFilePath());
    } catch (const std::exception& e) {
        // A settings file that cannot be written must not keep the program
        // from ending: the user may leave without saving.
        CanClose = Application->MessageBox(SaveFailureText(e) + "\n\n設定を保存できませんでした。設定を保存せずに終了しますか?",
                                           "確認", MB_YESNO | MB_ICONWARNING) == IDYES;
        return;
    }
    CanClose = true;
}

void TForm1::Exit1Click(TObject* /*Sender*/) { Close(); }
