#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "StdCtrls.h"

namespace {

using TLog = std::vector<std::string>;

// One of each standard control, laid out in class-library pixels.
struct TGallery {
    TForm* Form = new TForm(nullptr);
    TLabel* Label = new TLabel(Form);
    TEdit* Edit = new TEdit(Form);
    TComboBox* Combo = new TComboBox(Form);
    TCheckBox* Check = new TCheckBox(Form);
    TRadioButton* Radio1 = new TRadioButton(Form);
    TRadioButton* Radio2 = new TRadioButton(Form);
    TButton* Ok = new TButton(Form);
    TButton* Cancel = new TButton(Form);
    TLog Log;

    TGallery()
    {
        Form->SetCaption("部品一覧");
        Form->SetBounds(100, 100, 360, 220);
        Form->SetColor(clBtnFace);
        auto place = [this](TControl* C, int L, int T, int W, int H) {
            C->SetParent(Form);
            C->SetBounds(L, T, W, H);
        };
        place(Label, 16, 16, 80, 17);
        Label->SetCaption("部屋名");
        place(Edit, 100, 12, 160, 21);
        Edit->SetTabOrder(0);
        place(Combo, 100, 44, 160, 21);
        Combo->SetStyle(csDropDownList);
        for (const char* s : {"一般", "厨房", "便所"})
            Combo->Items()->Add(s);
        Combo->SetItemIndex(0);   // code: no events
        place(Check, 16, 80, 120, 17);
        Check->SetCaption("換気扇あり");
        place(Radio1, 16, 104, 120, 17);
        Radio1->SetCaption("第一種");
        Radio1->SetChecked(true);
        place(Radio2, 140, 104, 120, 17);
        Radio2->SetCaption("第三種");
        place(Ok, 180, 160, 75, 25);
        Ok->SetCaption("OK");
        Ok->SetDefault(true);
        Ok->SetModalResult(mrOk);
        place(Cancel, 264, 160, 75, 25);
        Cancel->SetCaption("キャンセル");
        Cancel->SetCancel(true);
        Edit->OnChange = [this](TObject*) { Log.push_back("edit change " + Edit->Text()); };
        Edit->OnKeyPress = [](TObject*, wchar_t& Key) {
            if (Key == L'x')
                Key = 0;
            else if (Key == L'a')
                Key = L'A';
        };
        Combo->OnClick = [this](TObject*) { Log.push_back("combo click " + Combo->Text()); };
        Combo->OnChange = [this](TObject*) { Log.push_back("combo change " + Combo->Text()); };
        Combo->OnDropDown = [this](TObject*) { Log.push_back("combo drop"); };
        Radio1->OnClick = [this](TObject*) { Log.push_back("radio1"); };
        Radio2->OnClick = [this](TObject*) { Log.push_back("radio2"); };
        Ok->OnClick = [this](TObject*) { Log.push_back("ok"); };
    }
    ~TGallery() { delete Form; }

    TLog Take()
    {
        TLog out;
        out.swap(Log);
        return out;
    }
};

template <class T>
T* Native(TWinControl* C)
{
    return qobject_cast<T*>(NativeWidgetOf(C));
}

}  // namespace

class QtStdCtrls : public QtHostTest {};

TEST_F(QtStdCtrls, AUsersComboChoiceFiresOnClickThenOnChange)
{
    TGallery g;
    ShowActive(g.Form);
    auto* combo = Native<QComboBox>(g.Combo);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "一般");
    EXPECT_EQ(combo->count(), 3);

    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return g.Log.size() >= 3; }));
    EXPECT_EQ(g.Take(), (TLog{"combo drop", "combo click 厨房", "combo change 厨房"}));
    EXPECT_EQ(g.Combo->ItemIndex(), 1);

    // Code moves the widget and fires nothing.
    g.Combo->SetItemIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(combo->currentText(), "便所");
    EXPECT_TRUE(g.Log.empty());
}

TEST_F(QtStdCtrls, GalleryTypedChosenClickedAndSaved)
{
    TGallery g;
    ShowActive(g.Form);
    auto* edit = Native<QLineEdit>(g.Edit);
    ASSERT_NE(edit, nullptr);
    g.Edit->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
    // OnKeyPress replaces 'a' and refuses 'x'; Qt types the rest itself.
    QTest::keyClicks(edit, "axb");
    ASSERT_TRUE(WaitFor([&] { return g.Edit->Text() == "Ab"; }));
    EXPECT_EQ(edit->text(), "Ab");
    EXPECT_EQ(g.Take(), (TLog{"edit change A", "edit change Ab"}));

    // Code-set text shows in the widget.
    g.Edit->SetText("事務室");
    EXPECT_EQ(edit->text(), "事務室");
    g.Take();

    // Radio buttons: one per parent, the widgets follow.
    auto* r1 = Native<QRadioButton>(g.Radio1);
    auto* r2 = Native<QRadioButton>(g.Radio2);
    ASSERT_TRUE(r1 && r2);
    QTest::mouseClick(r2, Qt::LeftButton, {}, QPoint(6, r2->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return g.Radio2->Checked(); }));
    EXPECT_FALSE(g.Radio1->Checked());
    EXPECT_FALSE(r1->isChecked());
    EXPECT_TRUE(r2->isChecked());
    QTest::mouseClick(r2, Qt::LeftButton, {}, QPoint(6, r2->height() / 2));   // again: stays checked
    QApplication::processEvents();
    EXPECT_TRUE(r2->isChecked());
    EXPECT_EQ(g.Take(), (TLog{"radio2"}));

    auto* check = Native<QCheckBox>(g.Check);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return g.Check->Checked(); }));

    // A mouse click on the button is one OnClick.
    auto* ok = Native<QPushButton>(g.Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(g.Take(), (TLog{"ok"}));
    EXPECT_EQ(g.Form->ModalResult(), mrOk);

    // Enter in the edit clicks the default button.
    g.Form->SetModalResult(mrNone);
    g.Edit->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !g.Log.empty(); }));
    EXPECT_EQ(g.Take(), (TLog{"ok"}));
    EXPECT_EQ(edit->text(), "事務室");

    // A user's combo choice.
    auto* combo = Native<QComboBox>(g.Combo);
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return g.Combo->ItemIndex() == 1; }));
    QApplication::processEvents();

    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    QDir().mkpath(dir);
    const QImage shot = WindowWidgetOf(g.Form)->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(dir + "/gallery.png"));
}
