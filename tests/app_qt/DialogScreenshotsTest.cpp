// The menu dialogs shown through the Qt host: their client sizes, the
// masked password entry, and a screenshot of each saved as PNG.
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTextEdit>
#include <memory>

#include "CalculationNow.h"
#include "GeneralSetUp.h"
#include "Main.h"
#include "MediaAbt.h"
#include "PasswordCheck.h"
#include "QtStdPeers.h"
#include "SetUp.h"
#include "qt/QtTestUtil.h"

namespace dialog_screenshots_test {

namespace {

// Shows each dialog through the Qt host and saves its picture. The fixture fills a main form with
// fixed settings and installs it as the global Form1 before a test builds its dialog, so the
// dialog finds known values there. Each test makes its own checks first and hides the dialog, then
// hands it to Shoot, which shows it again, compares its sizes and writes the PNG.
class DialogScreenshots : public QtHostTest {
protected:
    void SetUp() override
    {
        QtHostTest::SetUp();
        FPreviousForm1 = Form1;
        Form1 = main.get();
        main->FMasterPassword = "mox";
        main->FElectricPrice = 27;
        main->FNeedAirCount = {0.5, 0.7, 1, 2};
        // The three empty entries count: five lines joined by four newlines are the text the
        // administrator dialog is expected to show.
        main->FMasterMemo = {"ウェンドラ株式会社", "TEL 03-1234-5678", "", "", ""};
        main->FAirPocketFlag = 1;
        main->FAutoInputFlag = true;
        main->FMasterDirectory = "/opt/wendolax/MasterData/Wendolax_Master.xls";
        main->FPrintFileDirectory = "/opt/wendolax/印刷用雛形ファイル";
        main->FAutoPrintSaveFlag = true;
    }
    void TearDown() override
    {
        // The form in main dies with the fixture, after TearDown, so the global must stop pointing
        // at it here.
        Form1 = FPreviousForm1;
        QtHostTest::TearDown();
    }

    // Shows the form, checks its client size and saves its window as Name.png.
    void Shoot(TForm* Form, int ClientWidth, int ClientHeight, const char* Name)
    {
        // A failed ASSERT in here returns from Shoot alone, leaving the form shown; the calling
        // test carries on.
        Form->Show();
        QWidget* window = WindowWidgetOf(Form);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        // The size is checked twice, as the form reports it and as the client widget really has
        // it, so a mismatch between the two shows up.
        EXPECT_EQ(Form->ClientWidth(), ClientWidth) << Name;
        EXPECT_EQ(Form->ClientHeight(), ClientHeight) << Name;
        QWidget* client = ClientOf(Form);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->width(), ClientWidth) << Name;
        EXPECT_EQ(client->height(), ClientHeight) << Name;
        const QString dir = QStringLiteral(WENDOLAX_APP_QT_OUTPUT);
        QDir().mkpath(dir);
        const QImage shot = window->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(dir + "/" + Name + ".png")) << Name;
        Form->Hide();
    }

    std::unique_ptr<TForm1> main = std::make_unique<TForm1>(nullptr);

private:
    TForm1* FPreviousForm1 = nullptr;
};

TEST_F(DialogScreenshots, PasswordPromptShowsStarsForItsText)
{
    TForm4 prompt(nullptr);
    prompt.Show();
    prompt.Edit1->SetText("mox");
    auto* edit = qobject_cast<QLineEdit*>(NativeWidgetOf(prompt.Edit1));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // One star for each character: the three of "mox" give "***".
    EXPECT_EQ(edit->displayText().toStdString(), "***");
    prompt.Hide();
    Shoot(&prompt, 272, 171, "Form4");
}

TEST_F(DialogScreenshots, AdministratorSettingsShowAndTakeTheTextLines)
{
    TForm2 dialog(nullptr);
    dialog.Show();
    auto* memo = qobject_cast<QTextEdit*>(NativeWidgetOf(dialog.RichEdit1));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText().toStdString(), "ウェンドラ株式会社\nTEL 03-1234-5678\n\n\n");
    // What the user types there is what OK stores.
    memo->setPlainText(QString::fromUtf8("一行目\n二行目"));
    // Pending events run before the lines are read back through the dialog.
    QApplication::processEvents();
    EXPECT_EQ(dialog.MemoLine(0), "一行目");
    EXPECT_EQ(dialog.MemoLine(1), "二行目");
    // The new text has only two lines; an index past the last gives an empty string.
    EXPECT_EQ(dialog.MemoLine(2), "");
    dialog.Hide();
    Shoot(&dialog, 701, 385, "Form2");
}

TEST_F(DialogScreenshots, GeneralSettings)
{
    TForm6 dialog(nullptr);
    Shoot(&dialog, 675, 161, "Form6");
}

TEST_F(DialogScreenshots, AboutBox)
{
    TAboutBox box(nullptr);
    Shoot(&box, 298, 218, "AboutBox");
}

TEST_F(DialogScreenshots, ProgressWindowKeepsItsWindowOnClose)
{
    TForm5 form(nullptr);
    form.Show();
    QWidget* window = WindowWidgetOf(&form);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The window system's close request is refused.
    EXPECT_FALSE(window->close());
    // Events run first, so that a hide still queued by the close would be seen by the checks
    // below.
    QApplication::processEvents();
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(window->isVisible());
    form.Hide();
    Shoot(&form, 319, 90, "Form5");
    // The picture is on screen: its blue is, the see-through colour is not.
    const QImage shot(QStringLiteral(WENDOLAX_APP_QT_OUTPUT) + "/Form5.png");
    ASSERT_FALSE(shot.isNull());
    bool blue = false, magenta = false;
    // Only the leftmost 120 columns are searched, fewer if the picture is narrower.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < std::min(120, shot.width()); ++x) {
            // The mask drops the alpha byte on both sides, so colours compare by RGB alone:
            // qRgb(40, 120, 220) is 0xFF2878DC and becomes 0x2878DC. One matching pixel is enough
            // to set a flag for good.
            const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
            blue |= p == (qRgb(40, 120, 220) & 0xFFFFFF);
            magenta |= p == (qRgb(255, 0, 255) & 0xFFFFFF);
        }
    EXPECT_TRUE(blue);
    EXPECT_FALSE(magenta);
}

}  // namespace

}  // namespace dialog_screenshots_test
