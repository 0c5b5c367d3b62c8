// The master workbook load at start-up, on a temporary copy of the sample
// master: counts, placement and texts of the ten tables, and what a
// missing sheet, a missing file or no automation leave behind.
#include "MainWindowSupport.h"

#include "StdCtrls.h"
#include "XLSAdapter.h"

namespace main_masters_test {

using namespace mainwindow;

namespace {

TEST_F(MainWindowTest, EveryMasterTableHoldsItsSheetFromCellA1)
{
    TForm1* f = Create();
    ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Request.Text;
    for (const TMasterSheet& m : MasterSheets()) {
        SCOPED_TRACE(m.Sheet);
        TRezUzevirOraz* t = f->*m.Table;
        const auto src = Source(m.Sheet);
        ASSERT_GE(src.size(), 2u);
        EXPECT_EQ(t->FixedRows(), 0);
        EXPECT_EQ(t->FixedCols(), 0);
        // Staged tables end with one empty row; the sheet loading gives the used rows.
        EXPECT_EQ(t->RowCount(), int(src.size()) + (m.Staged ? 1 : 0));
        EXPECT_EQ(t->ColCount(), int(src[0].size()));
        for (std::size_t c = 0; c < src[0].size(); ++c) {
            EXPECT_EQ(t->GetCellEx(int(c), 0), src[0][c]) << "header, column " << c;
            EXPECT_EQ(t->GetCellEx(int(c), 1), src[1][c]) << "first data row, column " << c;
        }
        if (m.Staged) {
            const int last = t->RowCount() - 1;
            for (int c = 0; c < t->ColCount(); ++c)
                EXPECT_EQ(t->GetCellEx(c, last), "") << "trailing row, column " << c;
            EXPECT_EQ(t->Cols(0)->IndexOf(""), last) << "an empty key finds the trailing row";
        } else {
            EXPECT_EQ(t->Cols(0)->IndexOf(""), -1);
        }
    }
    // The staging table keeps its one fixed row and column.
    EXPECT_EQ(f->RezUzevirOraz35->FixedRows(), 1);
    EXPECT_EQ(f->RezUzevirOraz35->FixedCols(), 1);
}

TEST_F(MainWindowTest, ImportAndSheetLoadingGiveTheSameTextsForEverySheet)
{
    TForm1* f = Create();
    ASSERT_TRUE(Boxes.Shown.empty());
    for (const TMasterSheet& m : MasterSheets()) {
        SCOPED_TRACE(m.Sheet);
        auto other = std::make_unique<TRezUzevirOraz>(nullptr);
        other->SetFixedCols(0);
        other->SetFixedRows(0);
        TRezUzevirOraz* t = f->*m.Table;
        if (m.Staged) {
            other->LoadFromXLSSheet(Master, m.Sheet);
            ASSERT_EQ(t->RowCount(), other->RowCount() + 1);
        } else {
            f->ImportMasterSheet(m.Sheet, other.get());
            ASSERT_EQ(other->RowCount(), t->RowCount() + 1);
        }
        ASSERT_EQ(t->ColCount(), other->ColCount());
        const int rows = std::min(t->RowCount(), other->RowCount());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < t->ColCount(); ++c)
                ASSERT_EQ(t->GetCellEx(c, r), other->GetCellEx(c, r)) << "row " << r << " col " << c;
    }
}

// The copy with one sheet taken out by the engine.
void RemoveSheet(const std::string& File, const std::string& Sheet)
{
    TXLSFile book(nullptr, true);
    book.Connect();
    book.OpenFile(File);
    for (int i = 1; i <= book.SheetCount(); ++i) {
        book.SetActiveSheet(i);
        if (book.GetActiveSheetName() == Sheet) {
            book.DeleteSheet(1);
            book.Save(false, File, nullptr, nullptr, nullptr);
            return;
        }
    }
    FAIL() << "no sheet " << Sheet;
}

// A sheet taken out of the master, read by the sheet loading or by the
// workbook import: the message names it in Japanese, the tables before it
// are loaded and the later ones stay empty.
TEST_F(MainWindowTest, AMissingSheetStopsTheLoadThereAndTheWindowStillOpens)
{
    for (const char* missing : {"ファンマスタ", "風量マスタ"}) {
        SCOPED_TRACE(missing);
        Boxes.Reset();
        fs::copy_file(Sample("MasterData/Wendolax_Master.xls"), Master, fs::copy_options::overwrite_existing);
        RemoveSheet(Master, missing);
        TForm1* f = Create();
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Request.Text, "マスタデータファイル「" + Master + "」に「" + missing +
                                                   "」シートがありません。\n"
                                                   "一般設定でマスタデータファイルを指定し、ソフトを再起動してください。");
        EXPECT_EQ(Boxes.Shown[0].Request.Caption, "ウェンドラ簡易設計見積システム");
        EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_OK | MB_ICONSTOP));
        bool before = true;
        for (const TMasterSheet& m : MasterSheets()) {
            SCOPED_TRACE(m.Sheet);
            before = before && std::string(m.Sheet) != missing;
            EXPECT_EQ(IsEmpty(f->*m.Table), !before);
        }
        // Everything before the load was done, and the window opens.
        EXPECT_EQ(f->PageControl1->VisibleTabCount(), 1);
        f->Show();
        EXPECT_TRUE(f->Visible());
        EXPECT_EQ(Boxes.Shown.size(), 1u) << "shown once";
        Form.reset();
    }
}

TEST_F(MainWindowTest, AMissingWorkbookOrNoAutomationLeavesEveryMasterEmpty)
{
    struct Case {
        const char* Name;
        bool RemoveFile;
        bool NoAutomation;
        const char* Message;   // after the file's name
    };
    const std::string tail = "\n一般設定でマスタデータファイルを指定し、ソフトを再起動してください。";
    for (const Case& c : {Case{"missing workbook", true, false, "」が見つかりません。"},
                          Case{"automation absent", false, true, "」の「ファンマスタ」シートを読み込めません。"}}) {
        SCOPED_TRACE(c.Name);
        Boxes.Reset();
        if (c.RemoveFile)
            fs::remove(Master);
        SetOleServersAbsent(c.NoAutomation);
        TForm1* f = Create();
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Request.Text, "マスタデータファイル「" + Master + c.Message + tail);
        for (const TMasterSheet& m : MasterSheets())
            EXPECT_TRUE(IsEmpty(f->*m.Table)) << m.Sheet;
        // The steps before the load were all done.
        EXPECT_EQ(f->PageControl1->VisibleTabCount(), 1);
        EXPECT_EQ(f->ComboBox2->Items()->Count(), 4);
        EXPECT_EQ(f->FColumnLetters.Count(), 40);
        EXPECT_TRUE(f->RadioButton1->Checked());
        EXPECT_TRUE(f->RadioButton3->Checked());
        Form.reset();
        SetOleServersAbsent(false);
        if (c.RemoveFile)
            fs::copy_file(Sample("MasterData/Wendolax_Master.xls"), Master);
    }
}

}  // namespace

}  // namespace main_masters_test
