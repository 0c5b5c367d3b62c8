// The Unicode controls on their real widgets: Japanese typed and committed
// by the input method as a person does, with the events logged in order.
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "CodePage.h"
#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "ZudUni.h"

namespace {

using TLog = std::vector<std::string>;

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
        for (TWinControl* c : {static_cast<TWinControl*>(Edit), static_cast<TWinControl*>(Memo)})
            c->OnKeyPress = [this](TObject*, wchar_t& Key) { Log.push_back("OnKeyPress " + std::to_string(int(Key))); };
        Edit->OnChange = [this](TObject*) { Log.push_back("OnChange " + Utf16ToUtf8(Edit->Text())); };
    }
    ~TUniForm() { delete Form; }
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
    for (QChar c : Text) {
        const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, W, key, QString(c), Qt::NoModifier);
    }
}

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
    EXPECT_EQ(f.Take(), (TLog{"OnKeyPress 255", "OnChange 日", "OnKeyPress 255", "OnChange 日本"}));
    EXPECT_EQ(line->text(), QString::fromUtf8("日本"));

    // The input method's commit arrives as one character message each.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("換気"));
    QApplication::sendEvent(line, &commit);
    ASSERT_TRUE(WaitFor([&] { return f.Edit->Text() == u"日本換気"; }));
    const TLog log = f.Take();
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
    EXPECT_EQ(text->toPlainText(), QString::fromUtf8("一行目\n二行目"));
    f.Memo->SetWordWrap(true);
    f.Memo->SetScrollBars(ssVertical);
    text = Native<QPlainTextEdit>(f.Memo);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    f.Memo->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return text->hasFocus(); }));
    text->moveCursor(QTextCursor::End);
    TypeText(text, QString::fromUtf8("語"));
    ASSERT_TRUE(WaitFor([&] { return f.Memo->Text() == u"一行目\r\n二行目語"; }));
    EXPECT_EQ(f.Take(), (TLog{"OnKeyPress 255"}));
}
