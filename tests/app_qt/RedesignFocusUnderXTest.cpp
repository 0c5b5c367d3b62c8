// Where the keyboard goes after the redesign question that a click raised,
// on an X server under a window manager (xdotool), the desktop's own box
// answered with a real click: はい lets the change stand and the keys
// follow the click, いいえ refuses it and the keys stay where they were.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "BoxAnswer.h"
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
#include "app/JobDriver.h"
#include "support/RealInput.h"

namespace redesign_focus_under_x_test {

using box_answer::TBoxAnswer;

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
    // The text of the cell's open editor: its text field or its list's.
    static std::string EditorText(TRezUzevirOraz* Table)
    {
        if (Table->GridCombo() && Table->GridCombo()->Visible())
            return Table->GridCombo()->Text();
        TInplaceEdit* editor = Table->InplaceEditor();
        return editor && Table->EditorMode() ? editor->Text() : std::string();
    }
    static bool Editing(TRezUzevirOraz* Table)
    {
        return Table->EditorMode() || (Table->GridCombo() && Table->GridCombo()->Visible());
    }
    // The dropped list of a combo cell closed; the cell's text stays as typed.
    void ListClosed()
    {
        for (int i = 0; i < 2 && QApplication::activePopupWidget(); ++i)
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_TRUE(Until([] { return !QApplication::activePopupWidget(); })) << "a list stays dropped";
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

    // The bar's button of the step, clicked; the page shown.
    void BackThroughTheBar(const std::string& Step, TTabSheet* Page)
    {
        TButton* button = nullptr;
        for (int p = 0; p < 8 && !button; ++p)
            if (f->StepButton(p)->Visible() && f->StepButton(p)->Caption() == Step)
                button = f->StepButton(p);
        ASSERT_NE(button, nullptr) << "the bar offers no " << Step;
        ASSERT_NO_FATAL_FAILURE(ClickButton(button));
        ASSERT_TRUE(Shows(Page)) << Step;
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

    // A job of the sample house of the system type (supply fans, or inlets
    // for type 4) designed through its exhaust fans into the local parts,
    // each step by its handlers; a change on an earlier page then asks.
    void JobAtTheLocalParts(int Type)
    {
        using namespace jobdriver;
        answers.Answer("ダクトの設計を行いますか?", IDNO);
        answers.Answer("局所換気部材の設計を行いますか?", IDYES);
        SetMessageBoxService(&answers);

        f->ComboBox1->SetItemIndex(0);
        f->ComboBox2->SetItemIndex(f->ComboBox2->Items()->IndexOf("0.5"));
        f->ComboBox3->SetItemIndex(Type);
        f->RadioButton1->SetChecked(true);   // no switch
        f->RadioButton3->SetChecked(true);   // the medium up type
        f->Button1->Click();
        ASSERT_EQ(f->FCurrentStep, 1);
        SetRooms(*f, SampleHouseRooms(), 0.5);
        if (Type == 4) {
            EnterSupplyInletStep(*f);
            ASSERT_TRUE(ChooseInCombo(f->ComboBox5, "標準フードシリーズ"));
            ASSERT_TRUE(EditCell(f->RezUzevirOraz6, 4, 1, "給気口100").Valid);
            ASSERT_TRUE(EditCell(f->RezUzevirOraz6, 3, 1, "丸型給気フード100").Valid);
            f->Button4->Click();
        } else {
            EnterSupplyFanStep(*f);
            ASSERT_TRUE(ChooseInCombo(f->ComboBox4, "標準フードシリーズ"));
            ASSERT_TRUE(EditCell(f->RezUzevirOraz5, 3, 2, "給気ファン150大風量").Valid);
            ASSERT_TRUE(EditCell(f->RezUzevirOraz5, 4, 2, "丸型給気フード100").Valid);
            f->Button3->Click();
        }
        ASSERT_EQ(f->FCurrentStep, 5) << ::testing::PrintToString(answers.Texts());
        ASSERT_TRUE(ChooseInCombo(f->ComboBox7, "角型排気フード100"));
        ASSERT_TRUE(ChooseInCombo(f->ComboBox8, "ホワイト"));
        ASSERT_TRUE(ChooseInCombo(f->ComboBox10, "排気ファン80スイッチ無"));
        // Each medium unit placed gets a room of its own.
        const std::vector<std::string> rooms = {"1階トイレ", "1階浴室", "1階洗面所"};
        TRezUzevirOraz* fans = f->RezUzevirOraz10;
        std::size_t placed = 0;
        for (int r = 3; r < fans->GetRowCountEx(); ++r)
            if (fans->GetCellEx(6, r) == "○") {
                ASSERT_LT(placed, rooms.size());
                ASSERT_TRUE(EditCell(fans, 5, r, rooms[placed++]).Valid);
            }
        ASSERT_EQ(fans->GetCellEx(5, 3), "1階トイレ");
        ASSERT_TRUE(f->Button7->Enabled());
        f->Button7->Click();
        ASSERT_EQ(f->FStepHistory.Strings(f->FStepHistory.Count() - 1), "局所換気部材")
            << ::testing::PrintToString(answers.Texts());
        ASSERT_EQ(f->FCurrentStep, 8);
        SetMessageBoxService(&boxes);
    }
    // The answers of the job's questions while it is taken to the local parts.
    jobdriver::TJobMessageBoxes answers;

    // Text typed over the cell as a person types it, its editor left open:
    // a click makes the cell current (or opens it; a list it dropped is
    // closed and the text selected), and typing opens the editor with it.
    void TypedAndLeftOpen(TRezUzevirOraz* Table, int Col, int Row, const std::string& Text)
    {
        Click(CellPoint(Table, Col, Row));
        ASSERT_TRUE(Until([&] { return Table->Col() == Col && Table->Row() == Row && KeysIn(Table); }))
            << Table->Col() << "," << Table->Row() << " keys at " << KeysAt();
        ASSERT_NO_FATAL_FAILURE(ListClosed());
        if (Editing(Table))
            ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
        ASSERT_NO_FATAL_FAILURE(Type(Text));
        ASSERT_NO_FATAL_FAILURE(ListClosed());
        ASSERT_TRUE(Until([&] { return EditorText(Table) == Text; })) << "the editor holds " << EditorText(Table);
    }
    // A cell of Other clicked with an editor open elsewhere; the question
    // the click raised, about Step, answered by Answer's real click (which
    // the caller keeps, to see that nothing asks again).
    void OtherClickedAndAnswered(TRezUzevirOraz* Other, int Col, int Row, TBoxAnswer& Answer, const std::string& Step)
    {
        ASSERT_NO_FATAL_FAILURE(SendClick(CellPoint(Other, Col, Row)));
        ASSERT_TRUE(Until([&] { return Answer.Answered() && QApplication::activeWindow() == window; }))
            << Answer.Texts.size() << " boxes answered";
        Handled();
        ASSERT_EQ(Answer.Texts.size(), 1u);
        EXPECT_NE(Answer.Texts.front().find(Step + "から再設計"), std::string::npos) << Answer.Texts.front();
    }

    // A design page with a table of entries beside a table of figures.
    struct TPage {
        int Type;   // the job's system type
        const char* Step;
        int StepIndex;
        TTabSheet* TForm1::*Page;
        TRezUzevirOraz* TForm1::*Entries;
        int Col, Row;
        const char* Typed;
        TRezUzevirOraz* TForm1::*Figures;
        int FiguresCol, FiguresRow;
    };
    // The job designed into its local parts and the page shown again from
    // the bar; a cell of the entries typed over and left open, then a cell
    // of the figures clicked. いいえ keeps the cell and the keys in the
    // entries, where what is typed next lands; はい stores the change, takes
    // the job back to the page's step, and the keys are the figures'.
    void KeysAfterTheQuestion(const TPage& P, const std::string& Shot)
    {
        ASSERT_NO_FATAL_FAILURE(JobAtTheLocalParts(P.Type));
        ASSERT_NO_FATAL_FAILURE(BackThroughTheBar(P.Step, f->*P.Page));
        SetMessageBoxService(previousBoxes);   // the desktop's own boxes
        TRezUzevirOraz* entries = f->*P.Entries;
        TRezUzevirOraz* figures = f->*P.Figures;
        const std::string before = entries->GetCellEx(P.Col, P.Row);
        ASSERT_NE(before, P.Typed);
        {
            SCOPED_TRACE("いいえ");
            // Made before the typing: a box the case then brings is answered,
            // or fails the case in time.
            TBoxAnswer no("いいえ");
            ASSERT_NO_FATAL_FAILURE(TypedAndLeftOpen(entries, P.Col, P.Row, P.Typed));
            ASSERT_NO_FATAL_FAILURE(OtherClickedAndAnswered(figures, P.FiguresCol, P.FiguresRow, no, P.Step));
            Until([&] { return KeysIn(entries); });
            SaveScreen(Shot + "_no.png");
            EXPECT_TRUE(KeysIn(entries)) << "keys at " << KeysAt();
            EXPECT_EQ(entries->Col(), P.Col);
            EXPECT_EQ(entries->Row(), P.Row);
            EXPECT_EQ(entries->GetCellEx(P.Col, P.Row), before);
            EXPECT_EQ(f->FCurrentStep, 8);
            // What is typed now goes into the cell's editor; Esc leaves the cell as it was.
            ASSERT_NO_FATAL_FAILURE(Type("2"));
            EXPECT_TRUE(Until([&] { return EditorText(entries).find('2') != std::string::npos; }))
                << "the editor holds \"" << EditorText(entries) << "\"; keys at " << KeysAt();
            ASSERT_NO_FATAL_FAILURE(ListClosed());
            for (int i = 0; i < 2 && Editing(entries); ++i)
                ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
            ASSERT_TRUE(Until([&] { return !Editing(entries); })) << "the editor stays open";
            EXPECT_EQ(entries->GetCellEx(P.Col, P.Row), before);
            EXPECT_EQ(f->FCurrentStep, 8);
            EXPECT_EQ(no.Texts.size(), 1u) << "asked again";
            if (HasFailure())
                return;
        }
        {
            SCOPED_TRACE("はい");
            TBoxAnswer yes("はい");
            ASSERT_NO_FATAL_FAILURE(TypedAndLeftOpen(entries, P.Col, P.Row, P.Typed));
            ASSERT_NO_FATAL_FAILURE(OtherClickedAndAnswered(figures, P.FiguresCol, P.FiguresRow, yes, P.Step));
            Until([&] { return KeysIn(figures); });
            SaveScreen(Shot + "_yes.png");
            EXPECT_TRUE(KeysIn(figures)) << "keys at " << KeysAt();
            EXPECT_EQ(figures->Col(), P.FiguresCol);
            EXPECT_EQ(figures->Row(), P.FiguresRow);
            EXPECT_EQ(f->FCurrentStep, P.StepIndex);
            EXPECT_EQ(entries->GetCellEx(P.Col, P.Row), P.Typed);
            // A key typed now reaches no editor of the entries.
            ASSERT_NO_FATAL_FAILURE(Type("2"));
            EXPECT_FALSE(Editing(entries)) << "the entries took the key: \"" << EditorText(entries) << "\"";
            EXPECT_EQ(entries->GetCellEx(P.Col, P.Row), P.Typed);
            EXPECT_TRUE(KeysIn(figures)) << "keys at " << KeysAt();
            EXPECT_EQ(yes.Texts.size(), 1u) << "asked again";
        }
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
    {
        SCOPED_TRACE("いいえ");
        TBoxAnswer no("いいえ");
        ASSERT_NO_FATAL_FAILURE(TypedAndLeftOpen(rooms, 3, 1, "9"));
        ASSERT_NO_FATAL_FAILURE(OtherClickedAndAnswered(heights, 1, 1, no, "住宅情報"));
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
        TBoxAnswer yes("はい");
        ASSERT_NO_FATAL_FAILURE(TypedAndLeftOpen(rooms, 3, 1, "9"));
        ASSERT_NO_FATAL_FAILURE(OtherClickedAndAnswered(heights, 1, 1, yes, "住宅情報"));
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

// 追加 of リビング typed over; the figures' 設計給気量 clicked.
TEST_F(RedesignFocusUnderX, OnTheSupplyFanPageTheKeysFollowTheClickAfterYesAndStayAfterNo)
{
    KeysAfterTheQuestion({0, "給気ファン設計", 2, &TForm1::TabSheet3, &TForm1::RezUzevirOraz5, 5, 2, "1",
                          &TForm1::RezUzevirOraz4, 1, 1},
                         "redesign_focus_supply_fans");
}

// リビング's hood typed over; the figures' one row, 必要換気量, clicked.
TEST_F(RedesignFocusUnderX, OnTheInletPageTheKeysFollowTheClickAfterYesAndStayAfterNo)
{
    KeysAfterTheQuestion({4, "給気口設計", 3, &TForm1::TabSheet4, &TForm1::RezUzevirOraz6, 3, 1,
                          "フィルター付給気フード100", &TForm1::RezUzevirOraz7, 1, 0},
                         "redesign_focus_supply_inlets");
}

// The first unit's room typed over; the figures' 設計換気量 clicked.
TEST_F(RedesignFocusUnderX, OnTheExhaustFanPageTheKeysFollowTheClickAfterYesAndStayAfterNo)
{
    KeysAfterTheQuestion({0, "排気ファン設計", 5, &TForm1::TabSheet6, &TForm1::RezUzevirOraz10, 5, 3, "1階浴室",
                          &TForm1::RezUzevirOraz9, 1, 1},
                         "redesign_focus_exhaust_fans");
}

}  // namespace redesign_focus_under_x_test
