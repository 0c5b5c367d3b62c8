// The room master dialog shown for real (offscreen Qt) with the sample rooms,
// saved as a screenshot.
#include <QDir>
#include <QImage>

#include <filesystem>

#include "RoomMasterUnit.h"
#include "qt/QtTestUtil.h"
#include "sample/SampleSupport.h"

namespace room_master_screenshot_test {

namespace {

class RoomMasterShown : public QtHostTest {};

// Pixels in R that differ clearly from the colour at its centre-left edge.
int InkIn(const QImage& Shot, const QRect& R)
{
    const QRgb ground = Shot.pixel(R.left() + 2, R.center().y());
    int ink = 0;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x) {
            const QRgb p = Shot.pixel(x, y);
            if (std::abs(qGray(p) - qGray(ground)) > 60)
                ++ink;
        }
    return ink;
}

TEST_F(RoomMasterShown, SampleRoomsAndNotesAreDrawn)
{
    sample::TTempDir dir;
    const std::string master = dir.File("Wendolax_Master.xls");
    std::filesystem::copy_file(sample::Made("MasterData/Wendolax_Master.xls"), master);

    auto form = std::make_unique<TForm3>(nullptr);
    form->FMasterDirectory = master;
    ShowActive(form.get());
    form->FormActivate(form.get());
    ASSERT_EQ(form->RezUzevirOraz1->Cells(0, 1), "リビング");
    QWidget* window = WindowWidgetOf(form.get());
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();

    EXPECT_EQ(form->ClientWidth(), 756);
    EXPECT_EQ(form->ClientHeight(), 592);
    QWidget* client = ClientOf(form.get());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->width(), 756);
    EXPECT_EQ(client->height(), 592);
    const QImage shot = client->grab().toImage();
    ASSERT_FALSE(shot.isNull());

    // The note box: its frame and caption, and the notes inside.
    const QRect box(form->GroupBox1->Left(), form->GroupBox1->Top(), form->GroupBox1->Width(),
                    form->GroupBox1->Height());
    EXPECT_GT(InkIn(shot, box), 500);
    // The table with the rooms.
    const QRect table(form->RezUzevirOraz1->Left(), form->RezUzevirOraz1->Top(), form->RezUzevirOraz1->Width(),
                      form->RezUzevirOraz1->Height());
    EXPECT_GT(InkIn(shot, table), 500);

    const QString out = QStringLiteral(WENDOLAX_APP_QT_OUTPUT);
    QDir().mkpath(out);
    ASSERT_TRUE(window->grab().toImage().save(out + "/Form3.png"));
    form->Hide();
}

}  // namespace

}  // namespace room_master_screenshot_test
