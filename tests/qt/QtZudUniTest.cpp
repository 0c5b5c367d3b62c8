// The Unicode controls on their real widgets: Japanese typed and committed
// by the input method as a person does, with the events logged in order.
#include <QAbstractItemView>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include "CodePage.h"
#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "ZudUni.h"

namespace qt_zud_uni_test {

namespace {

using TLog = std::vector<std::string>;

// A form with an edit and a memo that report into one Log. The handlers capture this, so an
// instance must stay where it was built and not be copied. Form is declared first because the
// initializers of the two controls take it as their owner.
struct TUniForm {
    TForm* Form = new TForm(nullptr);
    TZudUniEdit* Edit = new TZudUniEdit(Form);
    TZudUniMemo* Memo = new TZudUniMemo(Form);
    TLog Log;

    TUniForm()
    {
        Form->SetCaption("Unicode");
        Form->SetBounds(100, 100, 420, 260);
        Edit->SetParent(Form);
        Edit->SetBounds(16, 12, 180, 21);
        Memo->SetParent(Form);
        Memo->SetBounds(16, 48, 200, 100);
        // Both controls log their keys, but OnChange is hooked on the edit alone, so typing into
        // the memo leaves just the key entries.
        for (TWinControl* c : {static_cast<TWinControl*>(Edit), static_cast<TWinControl*>(Memo)})
            c->OnKeyPress = [this](TObject*, wchar_t& Key) { Log.push_back("OnKeyPress " + std::to_string(int(Key))); };
        Edit->OnChange = [this](TObject*) { Log.push_back("OnChange " + Utf16ToUtf8(Edit->Text())); };
    }
    // Deleting the form takes the controls it owns with it. Log is still alive at that point,
    // since members are destroyed after the destructor body, so an event raised during the
    // teardown can still be logged.
    ~TUniForm() { delete Form; }
    // Hands over the events so far and leaves Log empty, so each expectation covers what happened
    // since the previous call.
    TLog Take()
    {
        TLog out;
        out.swap(Log);
        return out;
    }
};

// Keys that give characters outside ASCII, as a keyboard layout that has them types them.
void TypeText(QWidget* W, const QString& Text)
{
    // Goes by UTF-16 unit. Qt's key codes for letters equal the upper-case ASCII codes, so "a" is
    // sent as Qt::Key_A with the text "a", while "日" goes as Key_unknown and its text alone
    // carries the character.
    for (QChar c : Text) {
        const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, W, key, QString(c), Qt::NoModifier);
    }
}

// Gives null when the control's widget is not a T, so callers assert on the result before using
// it.
template <class T>
T* Native(TWinControl* C)
{
    return qobject_cast<T*>(NativeWidgetOf(C));
}

}  // namespace

class QtZudUni : public QtHostTest {};

TEST_F(QtZudUni, TypingJapaneseIntoTheEditShowsTheStandInToOnKeyPress)
{
    TUniForm f;
    ShowActive(f.Form);
    auto* line = Native<QLineEdit>(f.Edit);
    ASSERT_NE(line, nullptr);
    f.Edit->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return line->hasFocus(); }));
    TypeText(line, QString::fromUtf8("日本"));
    ASSERT_TRUE(WaitFor([&] { return f.Edit->Text() == u"日本"; }));
    // One key and one change for each character, the key first. The handler gets 255 in place of
    // the character, while the text that OnChange reads already holds the real one.
    EXPECT_EQ(f.Take(), (TLog{"OnKeyPress 255", "OnChange 日", "OnKeyPress 255", "OnChange 日本"}));
    EXPECT_EQ(line->text(), QString::fromUtf8("日本"));

    // The input method's commit arrives as one character message each.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("換気"));
    QApplication::sendEvent(line, &commit);
    ASSERT_TRUE(WaitFor([&] { return f.Edit->Text() == u"日本換気"; }));
    const TLog log = f.Take();
    // Two committed characters, so two keys. Only these are counted; the OnChange entries of the
    // commit are left unchecked.
    EXPECT_EQ(std::count(log.begin(), log.end(), "OnKeyPress 255"), 2) << testing::PrintToString(log);

    // A handler that clears the key keeps it out.
    f.Edit->OnKeyPress = [](TObject*, wchar_t& Key) {
        if (Key == 255)
            Key = 0;
    };
    TypeText(line, QString::fromUtf8("語a"));
    ASSERT_TRUE(WaitFor([&] { return f.Edit->Text() == u"日本換気a"; }));
    EXPECT_EQ(line->text(), QString::fromUtf8("日本換気a"));

    // A new window, a new widget: the text stays.
    f.Edit->RecreateWnd();
    // The pointer from before belongs to the old window and must not be used any more.
    line = Native<QLineEdit>(f.Edit);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString::fromUtf8("日本換気a"));
    EXPECT_EQ(f.Edit->Text(), u"日本換気a");
}

TEST_F(QtZudUni, TheMemoIsATextWidgetThatWrapsOnlyWhenAsked)
{
    TUniForm f;
    f.Memo->SetText(u"一行目\r\n二行目");
    ShowActive(f.Form);
    auto* text = Native<QPlainTextEdit>(f.Memo);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The control's text separates lines with CR LF, while QPlainTextEdit reports a bare LF.
    EXPECT_EQ(text->toPlainText(), QString::fromUtf8("一行目\n二行目"));
    f.Memo->SetWordWrap(true);
    f.Memo->SetScrollBars(ssVertical);
    // Fetched again, so the checks below hold whether or not the two setters gave the memo another
    // widget.
    text = Native<QPlainTextEdit>(f.Memo);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    f.Memo->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return text->hasFocus(); }));
    // Puts the typed character after the second line.
    text->moveCursor(QTextCursor::End);
    TypeText(text, QString::fromUtf8("語"));
    ASSERT_TRUE(WaitFor([&] { return f.Memo->Text() == u"一行目\r\n二行目語"; }));
    EXPECT_EQ(f.Take(), (TLog{"OnKeyPress 255"}));
}

namespace {

struct TComboForm {
    TForm* Form = new TForm(nullptr);
    TRZGUniComboBox* Combo = new TRZGUniComboBox(Form);
    TZudUniEditBtn* EditBtn = new TZudUniEditBtn(Form);
    TLog Log;

    TComboForm()
    {
        Form->SetCaption("Unicode combo");
        Form->SetBounds(100, 100, 360, 200);
        Form->SetColor(clBtnFace);
        Combo->SetParent(Form);
        Combo->SetBounds(16, 12, 180, 22);
        // The order matters: the tests pick by row, 1 being "浴室" and 2 "トイレ".
        for (const char16_t* s : {u"居間", u"浴室", u"トイレ", u"台所"})
            Combo->Items()->Add(s);
        Combo->OnClick = [this](TObject*) { Log.push_back("OnClick " + Utf16ToUtf8(Combo->Text())); };
        Combo->OnChange = [this](TObject*) { Log.push_back("OnChange " + Utf16ToUtf8(Combo->Text())); };
        Combo->OnKeyPress = [this](TObject*, wchar_t& Key) { Log.push_back("OnKeyPress " + std::to_string(int(Key))); };
        EditBtn->SetParent(Form);
        EditBtn->SetBounds(16, 60, 180, 22);
        EditBtn->SetButtonCaption("...");
        EditBtn->SetText(u"換気扇 ＦＹ");
        EditBtn->OnClickBtn = [this](TObject*) { Log.push_back("OnClickBtn"); };
    }
    ~TComboForm() { delete Form; }
    TLog Take()
    {
        TLog out;
        out.swap(Log);
        return out;
    }
};

// Drops the list and waits until it is on screen. Null means there is no native combo or the list
// never appeared; the first test in the condition keeps the wait from touching a null combo.
QAbstractItemView* OpenList(TComboForm& F)
{
    F.Combo->SetDroppedDown(true);
    auto* combo = Native<QComboBox>(F.Combo);
    if (!combo || !WaitFor([&] { return combo->view()->isVisible(); }))
        return nullptr;
    return combo->view();
}

void ClickItem(QAbstractItemView* View, int Row)
{
    // visualRect is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view.
    const QRect r = View->visualRect(View->model()->index(Row, 0));
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace

TEST_F(QtZudUni, ChoosingAnItemWithTheMouseSetsTheTextThenClicksThenChanges)
{
    TComboForm f;
    ShowActive(f.Form);
    QAbstractItemView* view = OpenList(f);
    ASSERT_NE(view, nullptr);
    // Discards anything logged while the list opened, leaving the events of the pick alone.
    f.Take();
    ClickItem(view, 1);
    ASSERT_TRUE(WaitFor([&] { return !f.Combo->DroppedDown(); }));
    // The handlers read Combo's text when they run, so "浴室" in the OnClick entry shows that the
    // text was set before the first event.
    EXPECT_EQ(f.Take(), (TLog{"OnClick 浴室", "OnChange 浴室"}));
    EXPECT_EQ(f.Combo->Text(), u"浴室");

    // Esc on the open list closes it and goes no further.
    view = OpenList(f);
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !view->isVisible() && !f.Combo->DroppedDown(); }));
    // Lets late events arrive, so that the empty log below means something.
    QApplication::processEvents();
    EXPECT_EQ(f.Take(), TLog{});
    EXPECT_EQ(f.Combo->Text(), u"浴室");
    EXPECT_TRUE(f.Form->Visible());
}

TEST_F(QtZudUni, AHandlerThatThrowsInsideTheListIsShownOnce)
{
    TComboForm f;
    ShowActive(f.Form);
    f.Combo->OnChange = [](TObject*) { throw Exception("部屋が選べません"); };
    QAbstractItemView* view = OpenList(f);
    ASSERT_NE(view, nullptr);
    ClickItem(view, 2);
    ASSERT_TRUE(WaitFor([&] { return !f.Combo->DroppedDown(); }));
    QApplication::processEvents();
    // Asserted rather than expected, because the next line reads element 0.
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_NE(Boxes.Shown[0].Request.Text.find("部屋が選べません"), std::string::npos);
    EXPECT_EQ(f.Combo->Text(), u"トイレ");
}

TEST_F(QtZudUni, TheEditButtonTypesJapaneseAndItsButtonReports)
{
    TComboForm f;
    ShowActive(f.Form);
    auto* line = Native<QLineEdit>(f.EditBtn);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString::fromUtf8("換気扇 ＦＹ"));
    f.EditBtn->OnKeyPress = [&](TObject*, wchar_t& Key) { f.Log.push_back("OnKeyPress " + std::to_string(int(Key))); };
    f.EditBtn->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return line->hasFocus(); }));
    // Moves the caret to the end without selecting, so the typed character is appended and
    // replaces nothing.
    line->end(false);
    TypeText(line, QString::fromUtf8("型"));
    ASSERT_TRUE(WaitFor([&] { return f.EditBtn->Text() == u"換気扇 ＦＹ型"; }));
    QTest::keyClick(line, Qt::Key_F4);
    // F4 acts as the button and gives no OnKeyPress.
    EXPECT_EQ(f.Take(), (TLog{"OnKeyPress 255", "OnClickBtn"}));
}

TEST_F(QtZudUni, ScreenshotOfAnOpenComboAndAnEditButton)
{
    TComboForm f;
    ShowActive(f.Form);
    f.Combo->SetText(u"居間");
    QAbstractItemView* view = OpenList(f);
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    // The form and the open list, each as Qt draws it, side by side.
    const QImage form = WindowWidgetOf(f.Form)->grab().toImage();
    // The open list is a window of its own, so grabbing the form would not include it.
    const QImage list = view->window()->grab().toImage();
    QImage shot(form.width() + list.width(), std::max(form.height(), list.height()), QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter p(&shot);
    p.drawImage(0, 0, form);
    p.drawImage(form.width(), 0, list);
    // The painter has to let go of the image before it is saved.
    p.end();
    ASSERT_TRUE(shot.save(QtOutputDir() + "/unicode-editors.png"));
    // The list shows the wide items as they are.
    QStringList shown;
    for (int i = 0; i < view->model()->rowCount(); ++i)
        shown << view->model()->index(i, 0).data().toString();
    EXPECT_EQ(shown, QStringList({QString::fromUtf8("居間"), QString::fromUtf8("浴室"), QString::fromUtf8("トイレ"),
                                  QString::fromUtf8("台所")}));
    f.Combo->SetDroppedDown(false);
    QApplication::processEvents();
}

}  // namespace qt_zud_uni_test
