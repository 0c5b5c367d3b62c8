#include <QAbstractItemView>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "Grids.h"
#include "StdCtrls.h"

namespace qt_std_ctrls_test {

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

class QtStdCtrls : public QtHostTest {
protected:
    // Shows the gallery with its edit focused; Edit: the edit's widget.
    static void ShowWithEditFocused(TGallery& G, QLineEdit*& Edit)
    {
        ShowActive(G.Form);
        Edit = Native<QLineEdit>(G.Edit);
        ASSERT_NE(Edit, nullptr);
        G.Edit->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return Edit->hasFocus(); }));
    }
};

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

// An editable combo of a form with a default button, its list dropped and
// text typed that no item starts with: Enter closes the list and keeps the
// text; the form's default button is not pressed.
TEST_F(QtStdCtrls, EnterOnTheOpenListOfAnEditableComboClosesItAndKeepsTheText)
{
    TGallery g;
    g.Combo->SetStyle(csDropDown);
    ShowActive(g.Form);
    auto* combo = Native<QComboBox>(g.Combo);
    ASSERT_NE(combo, nullptr);
    g.Combo->SetFocus();
    g.Combo->SetDroppedDown(true);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible() && QApplication::focusWidget(); }));
    QTest::keyClicks(QApplication::focusWidget(), "zz");
    ASSERT_TRUE(WaitFor([&] { return g.Combo->Text() == "zz"; })) << g.Combo->Text();
    g.Take();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return !combo->view()->isVisible() && !g.Combo->DroppedDown(); }));
    QApplication::processEvents();
    EXPECT_EQ(g.Combo->Text(), "zz");
    EXPECT_EQ(combo->lineEdit()->text().toStdString(), "zz");
    EXPECT_EQ(g.Take(), TLog{});
}

TEST_F(QtStdCtrls, GalleryTypedChosenClickedAndSaved)
{
    TGallery g;
    QLineEdit* edit = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowWithEditFocused(g, edit));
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

namespace {

// Where the user's selection stands in the control, as one line: start,
// length, the caret's side, the selected text.
std::string SelectionOf(TEdit* E)
{
    return std::to_string(E->SelStart()) + "+" + std::to_string(E->SelLength()) + (E->CaretAtSelStart() ? "<" : ">") +
           " [" + E->SelText() + "]";
}

}  // namespace

TEST_F(QtStdCtrls, TheUsersSelectionIsTheEditsAndTypingReplacesIt)
{
    TGallery g;
    QLineEdit* edit = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowWithEditFocused(g, edit));
    QTest::keyClicks(edit, "ABC");
    ASSERT_EQ(g.Edit->Text(), "ABC");
    g.Take();

    // Keys: each selection made backwards or forwards reaches the control.
    struct TStep {
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        const char* Want;
    };
    const TStep steps[] = {
        {Qt::Key_End, Qt::NoModifier, "3+0> []"},
        {Qt::Key_Home, Qt::ShiftModifier, "0+3< [ABC]"},
        {Qt::Key_Right, Qt::ShiftModifier, "1+2< [BC]"},
        {Qt::Key_Right, Qt::NoModifier, "2+0> []"},
        {Qt::Key_Left, Qt::ShiftModifier, "1+1< [B]"},
        {Qt::Key_Home, Qt::NoModifier, "0+0> []"},
        {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, "0+3> [ABC]"},
        {Qt::Key_A, Qt::ControlModifier, "0+3> [ABC]"},
    };
    for (const TStep& s : steps) {
        QTest::keyClick(edit, s.Key, s.Mods);
        EXPECT_EQ(SelectionOf(g.Edit), s.Want) << "after key " << s.Key;
    }
    // The widget keeps what the user selected: the control's sync gave it back unchanged.
    EXPECT_EQ(edit->selectedText(), "ABC");

    // Typing replaces the selection, in the widget's own typing and in a key
    // OnKeyPress replaced (typed by the control).
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(edit, "X");
    EXPECT_EQ(g.Edit->Text(), "X");
    EXPECT_EQ(edit->text(), "X");
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(edit, "a");   // becomes 'A'
    EXPECT_EQ(g.Edit->Text(), "A");
    EXPECT_EQ(edit->text(), "A");
    EXPECT_EQ(SelectionOf(g.Edit), "1+0> []");
    EXPECT_EQ(g.Take(), (TLog{"edit change X", "edit change A"}));

    // The mouse: a drag and a double-click select; neither is a change.
    g.Edit->SetText("ABC DEF");
    g.Take();
    const int y = edit->height() / 2;
    // Where the caret shows at a position of the text.
    auto caretX = [edit](int Pos) {
        edit->setCursorPosition(Pos);
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int x0 = caretX(0) + 1;
    const int x3 = caretX(3);
    const int x6 = caretX(6);
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(x3, y));
    QTest::mouseMove(edit, QPoint(x0, y));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(x0, y));
    EXPECT_EQ(SelectionOf(g.Edit), "0+3< [ABC]");
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(x6, y));
    EXPECT_EQ(SelectionOf(g.Edit), "4+3> [DEF]");
    EXPECT_TRUE(g.Take().empty());

    // The desktop clipboard: copy, cut and paste with the keys.
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "DEF");
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "ABC DEF");
    EXPECT_EQ(g.Edit->Text(), "");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.Edit->Text(), "ABC DEFABC DEF");
    EXPECT_EQ(g.Take(), (TLog{"edit change ", "edit change ABC DEF", "edit change ABC DEFABC DEF"}));
}

TEST_F(QtStdCtrls, SelectionAndClipboardFromCodeShowInTheWidget)
{
    TGallery g;
    ShowActive(g.Form);
    auto* edit = Native<QLineEdit>(g.Edit);
    ASSERT_NE(edit, nullptr);
    // Positions count characters; the widget counts UTF-16 units (𠮷 is two).
    g.Edit->SetText("𠮷野家です");
    g.Edit->SetSelStart(1);
    g.Edit->SetSelLength(2);
    EXPECT_EQ(edit->selectedText(), "野家");
    EXPECT_EQ(edit->cursorPosition(), 4);
    EXPECT_EQ(g.Edit->SelText(), "野家");
    g.Take();

    g.Edit->SetSelText("屋");
    EXPECT_EQ(g.Edit->Text(), "𠮷屋です");
    EXPECT_EQ(edit->text(), "𠮷屋です");
    EXPECT_EQ(SelectionOf(g.Edit), "2+0> []");
    EXPECT_EQ(edit->cursorPosition(), 3);
    g.Edit->SelectAll();
    EXPECT_EQ(edit->selectedText(), "𠮷屋です");
    EXPECT_EQ(g.Take(), (TLog{"edit change 𠮷屋です"}));

    // The clipboard messages the class library's edits take.
    g.Edit->Perform(WM_COPY, 0, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), "𠮷屋です");
    g.Edit->SetSelStart(2);
    g.Edit->SetSelLength(2);
    g.Edit->Perform(WM_CUT, 0, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), "です");
    EXPECT_EQ(edit->text(), "𠮷屋");
    QApplication::clipboard()->setText("の店\r\n二行目");
    g.Edit->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(g.Edit->Text(), "𠮷屋の店");   // one line: the rest is left out
    EXPECT_EQ(edit->cursorPosition(), 5);

    // A read-only edit takes nothing; a password edit gives nothing away.
    g.Edit->SetReadOnly(true);
    g.Edit->Perform(WM_PASTE, 0, 0);
    g.Edit->SelectAll();
    g.Edit->Perform(WM_CUT, 0, 0);
    EXPECT_EQ(g.Edit->Text(), "𠮷屋の店");
    g.Edit->SetReadOnly(false);
    g.Edit->SetPasswordChar('*');
    QApplication::clipboard()->setText("前");
    g.Edit->SelectAll();
    g.Edit->Perform(WM_COPY, 0, 0);
    g.Edit->Perform(WM_CUT, 0, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), "前");
    EXPECT_EQ(g.Edit->Text(), "𠮷屋の店");
}

TEST_F(QtStdCtrls, AComboChoiceByMouseActsAtOnceAndLeavingForATableIsAnExit)
{
    TGallery g;
    auto* grid = new TStringGrid(g.Form);
    grid->SetParent(g.Form);
    grid->SetBounds(16, 130, 150, 60);
    grid->SetColCount(2);
    grid->SetRowCount(3);
    g.Combo->OnExit = [&](TObject*) { g.Log.push_back("combo exit " + g.Combo->Text()); };
    g.Combo->OnCloseUp = [&](TObject*) { g.Log.push_back("combo close"); };
    ShowActive(g.Form);
    auto* combo = Native<QComboBox>(g.Combo);
    ASSERT_NE(combo, nullptr);

    // Dropped and chosen with the mouse: click and change at the choice.
    // The press drops the list, which takes the mouse: the release is the list's.
    QTest::mousePress(combo, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    EXPECT_TRUE(g.Combo->Focused());
    QAbstractItemView* list = combo->view();
    const QPoint item = list->visualRect(list->model()->index(2, 0)).center();
    QTest::mouseMove(list->viewport(), item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    ASSERT_TRUE(WaitFor([&] { return !list->isVisible(); }));
    // The choice is reported before the close-up, as the window system does.
    EXPECT_EQ(g.Take(), (TLog{"combo drop", "combo click 便所", "combo change 便所", "combo close"}));
    EXPECT_EQ(g.Combo->ItemIndex(), 2);
    EXPECT_TRUE(g.Combo->Focused());

    // The first click on a table cell is the table's: it takes the focus,
    // the combo's exit, and the cell.
    QTest::mouseClick(ClientOf(grid), Qt::LeftButton, {}, QPoint(90, 30));
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(g.Take(), (TLog{"combo exit 便所"}));

    // The keys on a closed list choose too, each at once.
    g.Combo->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return combo->hasFocus(); }));
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(g.Take(), (TLog{"combo click 厨房", "combo change 厨房"}));
}

}  // namespace qt_std_ctrls_test
