// The customer page and the room table of the real main window, shown
// offscreen on the sample data and saved as pictures.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <map>
#include <memory>

#include "ComCtrls.h"
#include "ComObj.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Main.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "StdCtrls.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"
#include "MainWindowOnScreen.h"

namespace customer_shot_test {

namespace fs = std::filesystem;

namespace {

class StepShot : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartQtHost();
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        FPrevious = SetMessageBoxService(&Boxes);
        Application->SetTitle("ウェンドラ簡易設計見積システム");
        fs::copy_file(std::string(WENDOLAX_SAMPLE_STAGING) + "/Wendolax.ini", Dir.File("Wendolax.ini"));
        fs::create_directories(Dir.File("MasterData"));
        fs::copy_file(std::string(WENDOLAX_SAMPLE_STAGING) + "/MasterData/Wendolax_Master.xls",
                      Dir.File("MasterData/Wendolax_Master.xls"));
        TForm1::SetProgramFolder(Dir.Path());
        Form.reset(NewForm<TForm1>(nullptr));
        Form->Show();
        Window = WindowWidgetOf(Form.get());
        ASSERT_NE(Window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    }
    void TearDown() override
    {
        Form.reset();
        TForm1::SetProgramFolder("");
        SetMessageBoxService(FPrevious);
    }

    QImage Shot(const char* Name)
    {
        main_window_on_screen::Drain();
        const QImage shot = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        fs::create_directories(WENDOLAX_APP_QT_OUTPUT);
        EXPECT_TRUE(shot.save(QString::fromStdString(std::string(WENDOLAX_APP_QT_OUTPUT) + "/" + Name)));
        return shot;
    }

    // Where the control lies in the window's picture.
    QRect Place(TWinControl* Control)
    {
        QWidget* w = WindowWidgetOf(Control);
        if (!w)
            return {};
        return QRect(w->mapTo(Window, QPoint(0, 0)), w->size());
    }

    // A pixel near the bottom-right corner of a table cell, clear of its text
    // and of the grid lines.
    QRgb CellPixel(const QImage& Image, TRezUzevirOraz* Table, int Col, int Row)
    {
        const TRect r = Table->CellRect(Col, Row);
        return Image.pixel(Place(Table).topLeft() + QPoint(r.Right - 5, r.Bottom - 5));
    }

    static QRgb Rgb(TColor Color)
    {
        const TColor c = ColorToRGB(Color);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }

    static int Colours(const QImage& Image)
    {
        std::map<QRgb, int> colours;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                ++colours[Image.pixel(x, y)];
        return int(colours.size());
    }

    peer::TempDir Dir;
    TScriptedMessageBoxes Boxes;
    std::unique_ptr<TForm1> Form;
    QWidget* Window = nullptr;

private:
    TMessageBoxService* FPrevious = nullptr;
};

TEST_F(StepShot, TheCustomerPageWithItsProductTablesAndABarOfThree)
{
    TForm1* f = Form.get();
    f->FStepHistory.Clear();
    for (const char* step : {"顧客情報", "住宅情報", "給気ファン設計"})
        f->FStepHistory.Add(step);
    f->UpdateStepButtons();
    EXPECT_EQ(f->RezUzevirOraz1->GetCellEx(1, 0), "EF-100A");
    EXPECT_EQ(f->RezUzevirOraz21->GetCellEx(1, 0), "EF-100B");
    const QImage shot = Shot("customer_page.png");
    EXPECT_TRUE(Boxes.Shown.empty());

    // Three buttons 89 pixels wide and 128 apart on one line, inside the bottom panel.
    const QRect panel = Place(f->Panel1);
    const QRect b0 = Place(f->Button10), b1 = Place(f->Button11), b2 = Place(f->Button12);
    EXPECT_EQ(b0.width(), 89);
    EXPECT_EQ(b1.left() - b0.left(), 128);
    EXPECT_EQ(b2.left() - b1.left(), 128);
    EXPECT_EQ(b0.top(), b2.top());
    EXPECT_TRUE(panel.contains(b0) && panel.contains(b2));
    EXPECT_FALSE(WindowWidgetOf(f->Button13) && WindowWidgetOf(f->Button13)->isVisible());
    // The buttons are drawn: the picture of each is not one flat colour.
    EXPECT_GE(Colours(shot.copy(b2)), 2);
    // The product tables are drawn with their text.
    EXPECT_GE(Colours(shot.copy(Place(f->RezUzevirOraz1))), 3);
    EXPECT_GE(Colours(shot.copy(Place(f->RezUzevirOraz21))), 3);
}

TEST_F(StepShot, TheRoomTableWithRooms)
{
    TForm1* f = Form.get();
    const std::vector<std::vector<std::string>> rooms = {
        {"1階", "居間", "2.4", "10.5", "25.2000007629395", "○", "○", ""},
        {"1階", "台所", "2.4", "8", "19.2000007629395", "○", "", "○"},
        {"2階", "寝室", "2.4", "13", "31.2000007629395", "○", "○", ""},
    };
    for (size_t r = 0; r < rooms.size(); ++r)
        for (size_t c = 0; c < rooms[r].size(); ++c)
            f->RezUzevirOraz3->SetCellEx(int(c), int(r) + 1, rooms[r][c]);
    f->TabSheet1->SetTabVisible(false);
    f->InitHouseStep(true);
    const QImage shot = Shot("room_table.png");
    const QRect table = Place(f->RezUzevirOraz3);
    ASSERT_FALSE(table.isEmpty());
    EXPECT_GE(Colours(shot.copy(table)), 3);
    EXPECT_EQ(f->RezUzevirOraz3->GetCellEx(1, 2), "台所");

    // The tints the table paints from its colour event, on a row away from
    // the current cell.
    TRezUzevirOraz* table3 = f->RezUzevirOraz3;
    const int row = table3->Row() == 2 ? 3 : 2;
    EXPECT_EQ(CellPixel(shot, table3, 0, row), qRgb(232, 255, 254));
    EXPECT_EQ(CellPixel(shot, table3, 2, row), qRgb(240, 255, 240));
    EXPECT_EQ(CellPixel(shot, table3, 4, row), Rgb(table3->Color()));
}

TEST_F(StepShot, NoToARadioButtonsQuestionAsksOnceAndLeavesTheStoredChoice)
{
    TForm1* f = Form.get();
    f->ComboBox1->SetItemIndex(0);
    f->ComboBox2->SetItemIndex(0);
    f->ComboBox3->SetItemIndex(0);
    f->RadioButton1->SetChecked(true);
    f->Button1Click(f->Button1);
    f->FCurrentStep = 5;
    f->Button10->Click();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    QWidget* frame = WindowWidgetOf(f->RadioButton2);
    ASSERT_NE(frame, nullptr);
    auto* radio = frame->findChild<QAbstractButton*>();
    ASSERT_NE(radio, nullptr);
    // The press gives the radio button the focus and raises the question; a
    // real box then takes the release, so only the press is sent.
    Boxes.Script(IDNO);
    Boxes.Script(IDNO);
    QTest::mousePress(radio, Qt::LeftButton, {}, radio->rect().center());
    main_window_on_screen::Drain();
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(f->RadioButton1->Checked());
    EXPECT_FALSE(f->RadioButton2->Checked());
    EXPECT_TRUE(f->Button10->Focused());
    EXPECT_FALSE(radio->hasFocus());
    EXPECT_EQ(f->FCurrentStep, 5);
}

} // namespace

}  // namespace customer_shot_test
