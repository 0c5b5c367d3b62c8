// The window manager's ping answered by the program's own message loop on a
// real X server: the answer comes only once the keys sent before it and the
// chains of posted messages they set off have run, which is what a test's
// Sync after its input relies on. The test's loop turns as the program's
// own does, one Qt pass at a time.
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "Forms.h"
#include "QtPeer.h"
#include "StdCtrls.h"
#include "Windows.h"
#include "support/RealInput.h"
#include "support/ShowActive.h"

namespace ping_under_xvfb_test {

namespace ri = realinput;

constexpr UINT ChainMessage = WM_USER + 41;
constexpr int ChainLength = 200;

// Every link of a chain posts the next; a key typed into its edit starts a
// chain of its own when it is let go.
class TChainForm : public TForm {
public:
    explicit TChainForm(TComponent* AOwner) : TForm(AOwner)
    {
        Edit->SetParent(this);
        Edit->SetBounds(8, 8, 200, 24);
        SetKeyPreview(true);
        // On the release: the loop delivers what was posted before input
        // events, so a chain set off by a press ends at its release.
        OnKeyUp = [this](TObject*, Word&, TShiftState) { Start(); };
    }
    int Ends = 0;   // chains run to their last link
    TEdit* Edit = new TEdit(this);

    void Start() { PostMessage(WindowHandle(), ChainMessage, ChainLength, 0); }

protected:
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == ChainMessage) {
            if (Message.WParam > 1)
                PostMessage(WindowHandle(), ChainMessage, Message.WParam - 1, 0);
            else
                ++Ends;
            return;
        }
        TForm::WndProc(Message);
    }
};

class PingUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on an X server (ctest starts Xvfb)";
        ASSERT_EQ(ri::Missing(), "");
        ri::Pump() = [] { QApplication::processEvents(); };
        Wm = std::make_unique<ri::TWindowManager>();   // gives the form the keyboard
        ASSERT_TRUE(Wm->Ready());
        Form = std::make_unique<TChainForm>(nullptr);
        Form->SetCaption("ping");
        Form->SetBounds(40, 40, 300, 200);
        ASSERT_NO_FATAL_FAILURE(ShowActive(Form.get(), Window));
        Form->Edit->SetFocus();
        ASSERT_TRUE(ri::Sync(Window->winId()));   // whatever showing it posted is done
        ASSERT_EQ(Form->Ends, 0);
    }
    void TearDown() override
    {
        Form.reset();
        Wm.reset();
        ri::Pump() = nullptr;
    }

    std::unique_ptr<ri::TWindowManager> Wm;
    std::unique_ptr<TChainForm> Form;
    QWidget* Window = nullptr;
};

TEST_F(PingUnderXvfb, TheAnswerComesAfterThePostedMessagesAndThoseTheyPosted)
{
    Form->Start();
    Form->Start();
    ASSERT_TRUE(ri::Sync(Window->winId()));
    EXPECT_EQ(Form->Ends, 2);
}

TEST_F(PingUnderXvfb, TheAnswerComesAfterTheKeysBeforeItAndWhatTheyPosted)
{
    ASSERT_TRUE(ri::Key({"a", "b", "c"}));
    ASSERT_TRUE(ri::Sync(Window->winId()));
    EXPECT_EQ(Form->Ends, 3);
}

}  // namespace ping_under_xvfb_test
