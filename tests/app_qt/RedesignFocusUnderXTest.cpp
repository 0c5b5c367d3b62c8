// Where the keyboard goes after the redesign question that a click raised,
// on an X server under a window manager (xdotool), the desktop's own box
// answered with a real click: はい lets the change stand and the keys
// follow the click, いいえ refuses it and the keys stay where they were.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "GridEditors.h"
#include "Main.h"
#include "MainWindowOnScreen.h"
#include "QtPeer.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "support/RealInput.h"

namespace redesign_focus_under_x_test {

// Answers each box of the desktop with a real click on the button captioned
// Answer, once the box shows and has the keyboard; keeps the boxes' texts.
class TBoxAnswer {
public:
    explicit TBoxAnswer(const char* Answer) : FAnswer(QString::fromUtf8(Answer))
    {
        FTimer.setInterval(50);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Look(); });
        FTimer.start();
    }
    std::vector<std::string> Texts;

private:
    void Look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == FAnswering || !box->isVisible() || !box->isActiveWindow())
            return;
        QAbstractButton* button = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == FAnswer && b->isVisible())
                button = b;
        if (!button)
            return;
        FAnswering = box;
        Texts.push_back(box->text().toStdString());
        const QPoint at = button->mapToGlobal(button->rect().center());
        realinput::Click(at.x(), at.y());
    }
    QString FAnswer;
    QTimer FTimer;
    QMessageBox* FAnswering = nullptr;
};

class RedesignFocusUnderX : public main_window_on_screen::TMainWindowUnderWm {
protected:
    void SetUp() override
    {
        TMainWindowUnderWm::SetUp();
        Form1 = f;
    }
    void TearDown() override
    {
        Form1 = nullptr;
        TMainWindowUnderWm::TearDown();
    }

    bool Shows(TTabSheet* Page)
    {
        return Until([&] { return f->PageControl1->ActivePage() == Page; });
    }
    void ClickButton(TWinControl* Button)
    {
        QWidget* w = ClientWidgetOf(Button);
        ASSERT_NE(w, nullptr);
        Click(w->mapToGlobal(w->rect().center()));
    }
    QPoint CellPoint(TRezUzevirOraz* Table, int Col, int Row)
    {
        const TRect cell = Table->CellRect(Col, Row);
        return ClientWidgetOf(Table)->mapToGlobal(QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    }
    static std::string EditorText(TRezUzevirOraz* Table)
    {
        TInplaceEdit* editor = Table->InplaceEditor();
        return editor && Table->EditorMode() ? editor->Text() : std::string();
    }
    // The keyboard in Table, its editor or its combo's list.
    static bool KeysIn(TRezUzevirOraz* Table)
    {
        QWidget* table = ClientWidgetOf(Table);
        QWidget* focus = QApplication::focusWidget();
        auto* combo = qobject_cast<QComboBox*>(NativeWidgetOf(Table->GridCombo()));
        return table && focus && (focus == table || table->isAncestorOf(focus) || (combo && focus == combo->view()));
    }
    // The control whose window has the keyboard, by name, for the messages.
    std::string KeysAt()
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return "no focus";
        std::string name = focus->metaObject()->className();
        std::function<void(TWinControl*)> look = [&](TWinControl* Parent) {
            for (int i = 0; i < Parent->ControlCount(); ++i)
                if (auto* c = dynamic_cast<TWinControl*>(Parent->Controls(i))) {
                    QWidget* w = ClientWidgetOf(c);
                    if (w && (w == focus || w->isAncestorOf(focus)))
                        name = c->Name() + " (" + focus->metaObject()->className() + ")";
                    look(c);
                }
        };
        look(f);
        return name;
    }

    // A job taken from the customer page through the house to the supply
    // fans, and the house page shown again from the step bar: a change of
    // its rooms asks the redesign question.
    void HouseOfADesignedJob()
    {
        ASSERT_TRUE(Shows(f->TabSheet1));
        f->ComboBox1->SetItemIndex(0);
        f->ComboBox2->SetItemIndex(f->ComboBox2->Items()->IndexOf("0.5"));
        f->ComboBox3->SetItemIndex(0);
        ClickButton(f->Button1);
        ASSERT_TRUE(Shows(f->TabSheet2));
        TRezUzevirOraz* rooms = f->RezUzevirOraz3;
        const std::vector<std::vector<std::string>> house = {{"1階", "リビング", "2.5", "7", "○", "○"},
                                                             {"1階", "トイレ", "2.5", "2", "○", ""}};
        for (int r = 1; r <= int(house.size()); ++r) {
            const auto& room = house[r - 1];
            for (int c = 0; c < 4; ++c)
                rooms->SetCellEx(c, r, room[c]);
            rooms->SetCellEx(4, r, TForm1::RoomVolumeText(room[2], room[3]));
            rooms->SetCellEx(5, r, room[4]);
            rooms->SetCellEx(6, r, room[5]);
        }
        ClickButton(f->Button2);
        ASSERT_TRUE(Shows(f->TabSheet3)) << (boxes.Shown.empty() ? "" : boxes.Shown.back().Request.Text);
        ASSERT_EQ(f->FCurrentStep, 2);
        ClickButton(f->StepButton(1));
        ASSERT_TRUE(Shows(f->TabSheet2));
        ASSERT_EQ(rooms->GetCellEx(3, 1), "7");
    }
};

// The 床面積 of リビング (2.5 m, 7 m²) typed over with 9 and left open, then a
// cell of the ceiling heights clicked: the question comes. いいえ keeps the
// area and the keyboard in the rooms table, on the cell of before; はい
// stores 9 and the height typed next (3 and Enter) is the first floor's.
TEST_F(RedesignFocusUnderX, OnTheHousePageTheKeysFollowTheClickAfterYesAndStayAfterNo)
{
    ASSERT_NO_FATAL_FAILURE(HouseOfADesignedJob());
    SetMessageBoxService(previousBoxes);   // the desktop's own boxes
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    TRezUzevirOraz* heights = f->RezUzevirOraz2;
    const std::string height = heights->GetCellEx(1, 1);

    const auto typedArea = [&] {
        Click(CellPoint(rooms, 3, 1));
        ASSERT_TRUE(Until([&] { return rooms->Col() == 3 && rooms->Row() == 1 && KeysIn(rooms); }))
            << rooms->Col() << "," << rooms->Row() << " keys at " << KeysAt();
        if (rooms->EditorMode())
            ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
        ASSERT_NO_FATAL_FAILURE(Type("9"));
        ASSERT_TRUE(Until([&] { return EditorText(rooms) == "9"; })) << EditorText(rooms);
    };
    // The heights' cell clicked with the area open; the box answered.
    const auto clickedHeight = [&](TBoxAnswer& Answer) {
        ASSERT_NO_FATAL_FAILURE(SendClick(CellPoint(heights, 1, 1)));
        ASSERT_TRUE(Until([&] {
            return !Answer.Texts.empty() && !QApplication::activeModalWidget() &&
                   QApplication::activeWindow() == window;
        })) << Answer.Texts.size() << " boxes answered";
        Handled();
        ASSERT_EQ(Answer.Texts.size(), 1u);
        EXPECT_NE(Answer.Texts.front().find("住宅情報から再設計"), std::string::npos) << Answer.Texts.front();
    };

    {
        SCOPED_TRACE("いいえ");
        ASSERT_NO_FATAL_FAILURE(typedArea());
        TBoxAnswer no("いいえ");
        ASSERT_NO_FATAL_FAILURE(clickedHeight(no));
        Until([&] { return KeysIn(rooms); });
        SaveScreen("redesign_focus_house_no.png");
        EXPECT_TRUE(KeysIn(rooms)) << "keys at " << KeysAt();
        EXPECT_EQ(rooms->Col(), 3);
        EXPECT_EQ(rooms->Row(), 1);
        EXPECT_EQ(rooms->GetCellEx(3, 1), "7");
        EXPECT_EQ(f->FCurrentStep, 2);
        // What is typed now is the area's again, and Esc leaves it as it was.
        ASSERT_NO_FATAL_FAILURE(Type("8"));
        EXPECT_TRUE(Until([&] { return EditorText(rooms).find('8') != std::string::npos; }))
            << "area editor \"" << EditorText(rooms) << "\", height editor \"" << EditorText(heights) << "\"";
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return !rooms->EditorMode(); }));
        EXPECT_EQ(rooms->GetCellEx(3, 1), "7");
        EXPECT_EQ(heights->GetCellEx(1, 1), height);
        EXPECT_EQ(no.Texts.size(), 1u) << "asked again";
        if (HasFailure())
            return;
    }
    {
        SCOPED_TRACE("はい");
        ASSERT_NO_FATAL_FAILURE(typedArea());
        TBoxAnswer yes("はい");
        ASSERT_NO_FATAL_FAILURE(clickedHeight(yes));
        Until([&] { return KeysIn(heights) && heights->Col() == 1 && heights->Row() == 1; });
        SaveScreen("redesign_focus_house_yes.png");
        EXPECT_TRUE(KeysIn(heights)) << "keys at " << KeysAt();
        EXPECT_EQ(heights->Col(), 1);
        EXPECT_EQ(heights->Row(), 1);
        EXPECT_EQ(f->FCurrentStep, 1);
        ASSERT_NO_FATAL_FAILURE(Type("3"));
        ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
        Until([&] { return heights->GetCellEx(1, 1) == "3"; });
        EXPECT_EQ(heights->GetCellEx(1, 1), "3");
        EXPECT_EQ(rooms->GetCellEx(3, 1), "9");
        EXPECT_EQ(rooms->GetCellEx(4, 1), "22.5");
        EXPECT_EQ(yes.Texts.size(), 1u) << "asked again";
    }
}

}  // namespace redesign_focus_under_x_test
