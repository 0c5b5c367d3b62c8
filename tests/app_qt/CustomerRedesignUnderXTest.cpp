// The exhaust-fan options on the customer page of a designed job, changed
// with the mouse and with the keyboard on an X server under a window
// manager (xdotool), and the redesign question answered いいえ on the
// desktop's own box with a real click or key: asked once, and the page
// shows the job's setting again; はい clicked takes the button clicked and
// leaves the keys on it. Tab walks the page without asking.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "BoxAnswer.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Main.h"
#include "MainWindowOnScreen.h"
#include "QtStdPeers.h"
#include "StdCtrls.h"
#include "support/RealInput.h"

namespace customer_redesign_under_x_test {

using realinput::WaitFor;

// The desktop's boxes, counted, with the texts asked.
class TCountedBoxes : public TMessageBoxService {
public:
    explicit TCountedBoxes(TMessageBoxService* Real) : FReal(Real) {}
    int Show(const TMessageBoxRequest& Request) override
    {
        Asked.push_back(Request.Text);
        return FReal->Show(Request);
    }
    std::vector<std::string> Asked;

private:
    TMessageBoxService* FReal;
};

class CustomerRedesignUnderX : public main_window_on_screen::TMainWindowUnderWm {
protected:
    // A job with a switch and the medium up type taken past the customer
    // page, and the page shown again from the step bar.
    void DesignedJobBackOnTheCustomerPage()
    {
        f->ComboBox1->SetItemIndex(0);
        f->ComboBox2->SetItemIndex(f->ComboBox2->Items()->IndexOf("0.5"));
        f->ComboBox3->SetItemIndex(0);
        f->RadioButton2->SetChecked(true);
        f->RadioButton3->SetChecked(true);
        f->Button1->Click();
        ASSERT_EQ(f->FCurrentStep, 1);
        ASSERT_TRUE(f->FFanSwitch);
        ASSERT_EQ(f->FFanUpType, 0);
        f->Button10Click(f->Button10);
        Handled();
        ASSERT_EQ(f->PageControl1->ActivePage(), f->TabSheet1);
    }

    static QRadioButton* Shown(TRadioButton* Button)
    {
        return qobject_cast<QRadioButton*>(NativeWidgetOf(Button));
    }
    QPoint Middle(TWinControl* Control)
    {
        QWidget* w = NativeWidgetOf(Control);
        return w ? w->mapToGlobal(w->rect().center()) : QPoint();
    }
};

// The radio button that asks and the radio buttons of the job's setting.
struct TCase {
    const char* Name;
    TRadioButton* TForm1::*Asked;
    TRadioButton* TForm1::*Kept;
    TRadioButton* TForm1::*From;   // the keyboard starts on it
    const char* Key;               // that goes from From to Asked
};

TEST_F(CustomerRedesignUnderX, NoPutsTheRadioButtonBackAndTheQuestionDoesNotReturn)
{
    const TCase cases[] = {
        {"switch_off", &TForm1::RadioButton1, &TForm1::RadioButton2, &TForm1::RadioButton2, "Up"},
        {"large_up_type", &TForm1::RadioButton4, &TForm1::RadioButton3, &TForm1::RadioButton3, "Down"},
    };
    ASSERT_NO_FATAL_FAILURE(DesignedJobBackOnTheCustomerPage());
    TCountedBoxes counted(previousBoxes);   // the desktop's own boxes
    SetMessageBoxService(&counted);

    // Every box the page shows is answered いいえ with a real click on the
    // button, or with Tab and Space; from the third on はい ends a loop.
    bool byKeys = false;
    int answers = 0;
    std::string shot;
    QMessageBox* answering = nullptr;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == answering || !box->isVisible())
            return;
        QAbstractButton* no = nullptr;
        QAbstractButton* yes = nullptr;
        for (QAbstractButton* b : box->buttons())
            (b->text() == QString::fromUtf8("いいえ") ? no : yes) = b;
        if (!no || !yes || !no->isVisible() || !box->isActiveWindow())
            return;
        answering = box;
        ++answers;
        if (!shot.empty()) {
            SaveScreen(shot);
            shot.clear();
        }
        if (answers >= 3) {
            yes->click();
        } else if (byKeys) {
            realinput::Key("Tab");
            realinput::Key("space");
        } else {
            const QPoint at = no->mapToGlobal(no->rect().center());
            realinput::Click(at.x(), at.y());
        }
    });
    answer.start();

    for (const TCase& c : cases) {
        for (bool keys : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (keys ? " by keys" : " by mouse"));
            TRadioButton* asked = f->*c.Asked;
            TRadioButton* kept = f->*c.Kept;
            byKeys = keys;
            answers = 0;
            answering = nullptr;
            counted.Asked.clear();
            shot = std::string("customer_redesign_") + c.Name + (keys ? "_keys" : "_mouse") + "_question.png";
            if (keys) {
                // Onto the job's radio button with the mouse (its own setting: no
                // question), then the key to the other.
                ASSERT_NO_FATAL_FAILURE(Click(Middle(f->*c.From)));
                ASSERT_TRUE(Until([&] { return (f->*c.From)->Focused(); }));
                ASSERT_TRUE(counted.Asked.empty());
                ASSERT_TRUE(realinput::Key(c.Key));
            } else {
                ASSERT_NO_FATAL_FAILURE(SendClick(Middle(asked)));
            }
            // The answer given, the box gone and the window the keyboard's again.
            ASSERT_TRUE(Until([&] {
                return answers >= 1 && !QApplication::activeModalWidget() && QApplication::activeWindow() == window;
            })) << answers;
            Handled();
            ASSERT_TRUE(Until([&] { return !QApplication::activeModalWidget(); }));
            SaveScreen(std::string("customer_redesign_") + c.Name + (keys ? "_keys" : "_mouse") + "_after.png");

            EXPECT_EQ(answers, 1) << "the question came back";
            ASSERT_FALSE(counted.Asked.empty());
            EXPECT_NE(counted.Asked.front().find("顧客情報から再設計"), std::string::npos) << counted.Asked.front();
            // The job keeps its setting and the page shows it.
            EXPECT_EQ(f->FCurrentStep, 1);
            EXPECT_TRUE(f->FFanSwitch);
            EXPECT_EQ(f->FFanUpType, 0);
            EXPECT_TRUE(kept->Checked());
            EXPECT_FALSE(asked->Checked());
            ASSERT_NE(Shown(kept), nullptr);
            EXPECT_TRUE(Shown(kept)->isChecked());
            EXPECT_FALSE(Shown(asked)->isChecked());
            EXPECT_FALSE(Shown(asked)->isDown()) << "drawn pressed";
            // The keyboard on the step bar's first button, where いいえ put it.
            EXPECT_TRUE(f->Button10->Focused());
            EXPECT_EQ(QApplication::focusWidget(), NativeWidgetOf(f->Button10));
            if (HasFailure())
                return;
        }
    }
    answer.stop();
}

// Tab and Shift+Tab from 工務店様名 through the page of a designed job stop on
// each group's checked radio button and pass over the other, so nothing
// asks and the job keeps its setting; an arrow still reaches the other
// button, which asks (the test above).
TEST_F(CustomerRedesignUnderX, TabEntersEachRadioGroupAtItsCheckedButtonAndAsksNothing)
{
    ASSERT_NO_FATAL_FAILURE(DesignedJobBackOnTheCustomerPage());
    TCountedBoxes counted(previousBoxes);   // the desktop's own boxes
    SetMessageBoxService(&counted);
    // A box that comes all the same is answered いいえ, which keeps the job.
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->isActiveWindow())
            return;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QString::fromUtf8("いいえ"))
                b->click();
    });
    answer.start();

    TRadioButton* const radios[] = {f->RadioButton1, f->RadioButton2, f->RadioButton3, f->RadioButton4};
    const std::vector<std::string> fields = {"Edit1", "Edit2", "Edit3", "ComboBox1", "ComboBox2", "ComboBox3"};
    // The controls Tab stops on from 工務店様名 while it stays among the
    // page's fields and radio buttons, the first one past them last; then
    // those Shift+Tab stops on from there back to 工務店様名.
    const auto walk = [&](const char* Key) {
        std::vector<std::string> stops;
        for (int i = 0; i < 12 && !(i > 0 && f->Edit3->Focused()); ++i) {
            TWinControl* before = FindControl(GetFocus());
            ASSERT_TRUE(realinput::Key(Key));
            Until([&] { return FindControl(GetFocus()) != before || QApplication::activeModalWidget(); });
            Handled();
            TWinControl* now = FindControl(GetFocus());
            stops.push_back(now ? now->Name() : "none");
            const bool radio = std::find(std::begin(radios), std::end(radios), now) != std::end(radios);
            if (!radio && std::find(fields.begin(), fields.end(), stops.back()) == fields.end())
                break;
        }
        std::vector<std::string> radioStops;
        for (const std::string& s : stops)
            if (s.rfind("RadioButton", 0) == 0)
                radioStops.push_back(s);
        const bool forward = std::string(Key) == "Tab";
        EXPECT_EQ(radioStops, forward ? (std::vector<std::string>{"RadioButton2", "RadioButton3"})
                                      : (std::vector<std::string>{"RadioButton3", "RadioButton2"}))
            << Key << " stops: " << ::testing::PrintToString(stops);
    };
    ASSERT_NO_FATAL_FAILURE(Click(Middle(f->Edit3)));
    ASSERT_TRUE(Until([&] { return f->Edit3->Focused(); }));
    ASSERT_NO_FATAL_FAILURE(walk("Tab"));
    SaveScreen("customer_tab_walk.png");
    ASSERT_NO_FATAL_FAILURE(walk("shift+Tab"));
    answer.stop();

    EXPECT_TRUE(counted.Asked.empty()) << counted.Asked.size() << " asked: " << counted.Asked.front();
    EXPECT_EQ(f->FCurrentStep, 1);
    EXPECT_TRUE(f->FFanSwitch);
    EXPECT_EQ(f->FFanUpType, 0);
    EXPECT_TRUE(f->RadioButton2->Checked());
    EXPECT_TRUE(f->RadioButton3->Checked());
    EXPECT_FALSE(f->RadioButton1->Checked());
    EXPECT_FALSE(f->RadioButton4->Checked());
}

// The other button of a group clicked on the page of a designed job and
// the question answered はい with a real click: the job goes back to the
// customer step with the button clicked, and the keys are on it (an arrow
// and Space then work its group, asking nothing more).
TEST_F(CustomerRedesignUnderX, YesTakesTheClickedRadioButtonAndLeavesTheKeysOnIt)
{
    struct TYesCase {
        const char* Name;
        TRadioButton* TForm1::*Clicked;
        TRadioButton* TForm1::*Other;
        const char* Arrow;   // from Clicked to Other
    };
    const TYesCase cases[] = {
        {"switch_off", &TForm1::RadioButton1, &TForm1::RadioButton2, "Down"},
        {"large_up_type", &TForm1::RadioButton4, &TForm1::RadioButton3, "Up"},
    };
    for (const TYesCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetMessageBoxService(&boxes);
        ASSERT_NO_FATAL_FAILURE(DesignedJobBackOnTheCustomerPage());
        SetMessageBoxService(previousBoxes);   // the desktop's own boxes
        TRadioButton* clicked = f->*c.Clicked;
        TRadioButton* other = f->*c.Other;
        box_answer::TBoxAnswer yes("はい");
        ASSERT_NO_FATAL_FAILURE(SendClick(Middle(clicked)));
        ASSERT_TRUE(Until([&] { return yes.Answered() && QApplication::activeWindow() == window; }))
            << yes.Texts.size() << " boxes answered";
        Handled();
        ASSERT_TRUE(Until([&] { return clicked->Focused() && QApplication::focusWidget() == Shown(clicked); }))
            << "keys at " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        SaveScreen(std::string("customer_redesign_") + c.Name + "_yes.png");
        ASSERT_EQ(yes.Texts.size(), 1u);
        EXPECT_NE(yes.Texts.front().find("顧客情報から再設計"), std::string::npos) << yes.Texts.front();
        EXPECT_EQ(f->FCurrentStep, 0);
        EXPECT_TRUE(clicked->Checked());
        EXPECT_TRUE(Shown(clicked)->isChecked());
        EXPECT_FALSE(Shown(other)->isChecked());

        // The keys work the group: the arrow to the other button, Space checks it.
        ASSERT_TRUE(realinput::Key(c.Arrow));
        ASSERT_TRUE(Until([&] { return other->Focused(); })) << c.Arrow << " from the button clicked";
        ASSERT_TRUE(realinput::Key("space"));
        EXPECT_TRUE(Until([&] { return other->Checked() && !clicked->Checked(); }))
            << "checked " << clicked->Checked() << "/" << other->Checked();
        Handled();
        EXPECT_EQ(yes.Texts.size(), 1u) << "asked again: " << yes.Texts.back();
        EXPECT_EQ(f->FCurrentStep, 0);
        if (HasFailure())
            return;
    }
}

}  // namespace customer_redesign_under_x_test
