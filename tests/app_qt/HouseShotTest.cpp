// The house page of the real main window, shown offscreen with the sample
// room list opened through "開く", saved as a picture; the room table's tints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "ComCtrls.h"
#include "ComObj.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Main.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "StdCtrls.h"
#include "XlsAutomation.h"
#include "MainWindowOnScreen.h"

namespace house_shot_test {

namespace fs = std::filesystem;

namespace {

// Colours in the control's part of the picture.
int Colours(const QImage& Shot, QWidget* Window, TWinControl* Control)
{
    QWidget* w = WindowWidgetOf(Control);
    if (!w)
        return 0;
    const QRect place(w->mapTo(Window, QPoint(0, 0)), w->size());
    std::map<QRgb, int> counts;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            ++counts[Shot.pixel(x, y)];
    return int(counts.size());
}

// The painted colour near the bottom-right corner of a table cell, clear of
// its text and of the grid lines.
QRgb CellPixel(const QImage& Shot, QWidget* Window, TRezUzevirOraz* Table, int Col, int Row)
{
    QWidget* w = WindowWidgetOf(Table);
    if (!w)
        return 0;
    const TRect r = Table->CellRect(Col, Row);
    return Shot.pixel(w->mapTo(Window, QPoint(r.Right - 5, r.Bottom - 5)));
}

QRgb Rgb(TColor Color)
{
    const TColor c = ColorToRGB(Color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The brush colour the table's colour event gives a cell (data column).
TColor Tint(TRezUzevirOraz* Table, int Col, int Row)
{
    TBrush brush;
    brush.SetColor(clWindow);
    TFont font;
    if (Table->OnGetCellColor)
        Table->OnGetCellColor(Table, Row, Col, TGridDrawState(), &brush, &font);
    return brush.Color();
}

// With the sample room list in the program folder and the file dialogs scripted.
class HouseShot : public main_window_on_screen::TMainWindowOnScreen {
protected:
    void SetUp() override {
        fs::create_directories(dir.File("居室設計履歴"));
        fs::copy_file(std::string(WENDOLAX_SAMPLE_STAGING) + "/居室設計履歴/サンプル.csv",
                      dir.File("居室設計履歴/サンプル.csv"));
        TMainWindowOnScreen::SetUp();
        previousDialogs = SetFileDialogService(&dialogs);
    }
    void TearDown() override {
        if (previousDialogs)
            SetFileDialogService(previousDialogs);
        TMainWindowOnScreen::TearDown();
    }

    TScriptedFileDialogs dialogs;
    TFileDialogService* previousDialogs = nullptr;
};

TEST_F(HouseShot, TheSampleRoomListOnTheHousePage)
{
    At("住宅情報");
    f->InitHouseStep(true);
    for (int c = 1; c <= 3; ++c)
        f->RezUzevirOraz2->SetCellEx(c, 1, "2.4");
    dialogs.Script(dir.File("居室設計履歴/サンプル.csv"));
    f->Button20->Click();
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(f->RezUzevirOraz3->GetCellEx(1, 1), "リビング");

    main_window_on_screen::Drain();
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    fs::create_directories(WENDOLAX_APP_QT_OUTPUT);
    ASSERT_TRUE(shot.save(QString::fromStdString(std::string(WENDOLAX_APP_QT_OUTPUT) + "/house_page.png")));

    // The page is drawn: the room table and the buttons are not one flat colour.
    for (TWinControl* c : std::initializer_list<TWinControl*>{f->RezUzevirOraz3, f->RezUzevirOraz2, f->Button20})
        EXPECT_GE(Colours(shot, window, c), 3);

    // The tints the room table asks for while it paints: floor, name and flags in
    // one, height and area in another, the volume and the header row in none.
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    for (int row : {1, 13}) {
        for (int col : {0, 1, 5, 6, 7})
            EXPECT_EQ(Tint(rooms, col, row), TColor(0xFEFFE8)) << col << ", " << row;
        for (int col : {2, 3})
            EXPECT_EQ(Tint(rooms, col, row), TColor(0xF0FFF0)) << col << ", " << row;
        EXPECT_EQ(Tint(rooms, 4, row), clWindow) << row;
    }
    EXPECT_EQ(Tint(rooms, 1, 0), clWindow);
    for (int col = 1; col <= 3; ++col)
        EXPECT_EQ(Tint(f->RezUzevirOraz2, col, 1), TColor(0xF0FFF0)) << col;

    // The same tints on the picture, away from the current cell (the selection
    // colour has the last word there); the header row keeps the look's grey
    // gradient, which ends near the fixed colour.
    const QRgb entry = qRgb(232, 255, 254), measure = qRgb(240, 255, 240);
    for (int row : {2, 3}) {
        if (row == rooms->Row())
            continue;
        for (int col : {0, 1, 5, 6, 7})
            EXPECT_EQ(CellPixel(shot, window, rooms, col, row), entry) << col << ", " << row;
        for (int col : {2, 3})
            EXPECT_EQ(CellPixel(shot, window, rooms, col, row), measure) << col << ", " << row;
        EXPECT_EQ(CellPixel(shot, window, rooms, 4, row), Rgb(rooms->Color())) << row;
    }
    const QRgb header = CellPixel(shot, window, rooms, 1, 0), fixed = Rgb(rooms->FixedColor());
    EXPECT_TRUE(qRed(header) == qGreen(header) && qGreen(header) == qBlue(header)) << std::hex << header;
    EXPECT_LE(std::abs(qRed(header) - qRed(fixed)), 8) << std::hex << header;
    for (int col = 1; col <= 3; ++col)
        if (col != f->RezUzevirOraz2->Col() || f->RezUzevirOraz2->Row() != 1) {
            EXPECT_EQ(CellPixel(shot, window, f->RezUzevirOraz2, col, 1), measure) << col;
        }
}

}  // namespace

}  // namespace house_shot_test
