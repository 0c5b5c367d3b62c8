// The editor controls on their real widgets: keys and clicks as a person
// makes them, and what the parent window hears.
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTableView>
#include <QTimer>

#include "Classes.h"
#include "ComCtrls.h"
#include "Menus.h"
#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "StdCtrls.h"

namespace qt_editor_controls_test {

namespace {

using TLog = std::vector<std::string>;

// A form that logs its children's notifications.
class TNoticeForm : public TForm {
public:
    using TForm::TForm;
    // Holds notifications in order of arrival; Take empties it between the steps of a test.
    TLog Log;
    // A copy, because the structure behind the message belongs to its sender and need not outlive
    // the call. It has a meaning once a change has been logged.
    NMDATETIMECHANGE LastChange;
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_COMMAND) {
            // The high word of WParam is the notification code, the low word the id of the control
            // or menu item. Code 0 is what a menu choice sends, so that one is logged with its id,
            // as "command 2".
            switch (HIWORD(Message.WParam)) {
            case EN_CHANGE: Log.push_back("EN_CHANGE"); break;
            case CBN_SELCHANGE: Log.push_back("CBN_SELCHANGE"); break;
            case CBN_EDITCHANGE: Log.push_back("CBN_EDITCHANGE"); break;
            case CBN_DROPDOWN: Log.push_back("CBN_DROPDOWN"); break;
            case CBN_CLOSEUP: Log.push_back("CBN_CLOSEUP"); break;
            case 0: Log.push_back("command " + std::to_string(LOWORD(Message.WParam))); break;
            // Other codes, such as those for focus, stay out of the log, so tests can compare it
            // whole.
            default: break;
            }
        } else if (Message.Msg == WM_NOTIFY) {
            // A notification's structure starts with NMHDR, so the code can be read first; only
            // once it says DTN_DATETIMECHANGE may the pointer be taken for the larger type.
            const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
            if (header->code == DTN_DATETIMECHANGE) {
                LastChange = *reinterpret_cast<const NMDATETIMECHANGE*>(Message.LParam);
                Log.push_back("DTN_DATETIMECHANGE");
            } else if (header->code == DTN_DROPDOWN) {
                Log.push_back("DTN_DROPDOWN");
            } else if (header->code == DTN_CLOSEUP) {
                Log.push_back("DTN_CLOSEUP");
            }
        }
        // Logged first, then passed on, so the form still handles the message as usual.
        TForm::Dispatch(Message);
    }
    TLog Take()
    {
        // The swap leaves the log empty, so the next Take returns only what came since this one.
        // Tests also call it just to drop the noise of showing and focusing.
        TLog out;
        out.swap(Log);
        return out;
    }
};

// The form owns the four controls, so the destructor deletes the form alone. It is declared first
// because the other initializers pass it as owner.
struct TEditors {
    TNoticeForm* Form = new TNoticeForm(nullptr);
    TEdit* Edit = new TEdit(Form);
    TComboBox* Combo = new TComboBox(Form);
    TDateTimePicker* Picker = new TDateTimePicker(Form);
    TRichEdit* Rich = new TRichEdit(Form);

    TEditors()
    {
        Form->SetCaption("編集部品");
        Form->SetBounds(100, 100, 420, 320);
        Form->SetColor(clBtnFace);
        auto place = [this](TWinControl* C, int L, int T, int W, int H) {
            C->SetParent(Form);
            C->SetBounds(L, T, W, H);
        };
        place(Edit, 16, 12, 160, 21);
        place(Combo, 16, 44, 160, 21);
        Combo->SetStyle(csDropDownList);
        for (const char* s : {"50Hz", "60Hz", "両方"})
            Combo->Items()->Add(s);
        // Set after the items are added, since there is no item 0 to choose before that.
        Combo->SetItemIndex(0);
        place(Picker, 200, 12, 150, 22);
        // A fixed date, so that the texts and the calendar page the tests expect do not depend on
        // the day they run.
        Picker->SetDateTime(EncodeDate(2026, 12, 13));
        place(Rich, 200, 44, 200, 90);
        // The colour table opens with an empty entry, number 0, the default colour. So \cf1 means
        // the red (200,0,0).
        TStringStream rtf("{\\rtf1{\\colortbl ;\\red200\\green0\\blue0;}必要換気量 {\\b 120} m{\\up4 3}/h\\par "
                          "{\\cf1 注意} 給気不足}");
        Rich->LoadFromStream(&rtf);
    }
    ~TEditors() { delete Form; }
};

template <class T>
T* Native(TWinControl* C)
{
    // Gives null where the control's widget is of another class; tests assert on it to check which
    // kind of widget was chosen.
    return qobject_cast<T*>(NativeWidgetOf(C));
}

}  // namespace

class QtEditorControls : public QtHostTest {};

TEST_F(QtEditorControls, TypingIntoAnEditNotifiesTheParentPerCharacter)
{
    TEditors e;
    ShowActive(e.Form);
    auto* line = Native<QLineEdit>(e.Edit);
    ASSERT_NE(line, nullptr);
    e.Edit->SetFocus();
    // Focus arrives through the event loop, so the keys have to wait for it.
    ASSERT_TRUE(WaitFor([&] { return line->hasFocus(); }));
    e.Form->Take();
    QTest::keyClicks(line, "ab");
    ASSERT_TRUE(WaitFor([&] { return e.Edit->Text() == "ab"; }));
    EXPECT_EQ(e.Form->Take(), (TLog{"EN_CHANGE", "EN_CHANGE"}));
    // The formatting rectangle moves the widget's text too.
    const QMargins before = line->textMargins();
    TRect inset = Rect(30, 1, e.Edit->ClientWidth() - 1, e.Edit->ClientHeight() - 1);
    e.Edit->Perform(EM_SETRECTNP, 0, LPARAM(&inset));
    // The rectangle starts at 30, yet the margin grows by 29: one of those pixels already lay
    // before the text.
    EXPECT_EQ(line->textMargins().left(), before.left() + 29);
    e.Edit->SetAlignment(taRightJustify);   // a new window, a new widget
    // The old pointer belongs to the replaced widget and must not be used again. The new one has
    // to show the text typed before.
    line = Native<QLineEdit>(e.Edit);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->alignment() & Qt::AlignRight);
    EXPECT_EQ(line->text(), "ab");
}

TEST_F(QtEditorControls, AWrappingMultiLineEditShowsItsLinesAndCaret)
{
    // Multi-line without ES_AUTOHSCROLL: a word-wrapping text widget.
    class TWrapEdit : public TEdit {
    public:
        using TEdit::TEdit;

    protected:
        void CreateParams(TCreateParams& Params) override
        {
            TEdit::CreateParams(Params);
            // The base class fills in Style first, so this has to follow it. ES_WANTRETURN lets
            // Enter put in a line break, and dropping ES_AUTOHSCROLL makes long lines wrap.
            Params.Style = (Params.Style | ES_MULTILINE | ES_WANTRETURN) & ~ES_AUTOHSCROLL;
        }
    };
    TEditors e;
    auto* memo = new TWrapEdit(e.Form);
    memo->SetParent(e.Form);
    memo->SetBounds(16, 120, 200, 80);
    ShowActive(e.Form);
    auto* text = Native<QPlainTextEdit>(memo);
    ASSERT_NE(text, nullptr);
    memo->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return text->hasFocus(); }));
    e.Form->Take();
    QTest::keyClicks(text, "ab");
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "c");
    ASSERT_TRUE(WaitFor([&] { return memo->Text() == "ab\r\nc"; }));
    // The control's text breaks lines with \r\n, the widget's with \n, so positions differ by one
    // for every break before them.
    EXPECT_EQ(text->toPlainText(), "ab\nc");
    EXPECT_EQ(memo->SelStart(), 5);   // the break counts two
    // With -1 the message asks for the line of the caret. Lines count from 0, so the second line
    // is 1.
    EXPECT_EQ(memo->Perform(EM_LINEFROMCHAR, WPARAM(-1)), 1);
    // One notice per key, four in all: the line break is reported once although it is two
    // characters in the control's text.
    EXPECT_EQ(e.Form->Take(), (TLog{"EN_CHANGE", "EN_CHANGE", "EN_CHANGE", "EN_CHANGE"}));
    // A selection made in code shows in the widget.
    memo->Perform(EM_SETSEL, 1, 4);   // "b" and the break
    // Positions 1 to 4 cover "b", \r and \n in the control, but two characters in the widget. Qt
    // gives a break inside selected text as a paragraph separator, not as \n.
    EXPECT_EQ(text->textCursor().selectedText(), QString("b") + QChar(QChar::ParagraphSeparator));
}

TEST_F(QtEditorControls, AltDownDownEnterOnAComboNotifiesDropChoiceAndCloseInOrder)
{
    TEditors e;
    ShowActive(e.Form);
    auto* combo = Native<QComboBox>(e.Combo);
    ASSERT_NE(combo, nullptr);
    e.Combo->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return combo->hasFocus(); }));
    e.Form->Take();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    EXPECT_TRUE(e.Combo->DroppedDown());
    // The open list takes the keys now, so they go to the view and not to the combo.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !e.Combo->DroppedDown(); }));
    // The choice is reported before the close, so a handler of CBN_CLOSEUP can already read the
    // new item. It went from 0 to 1, "60Hz".
    EXPECT_EQ(e.Form->Take(), (TLog{"CBN_DROPDOWN", "CBN_SELCHANGE", "CBN_CLOSEUP"}));
    EXPECT_EQ(e.Combo->ItemIndex(), 1);
    EXPECT_EQ(e.Combo->Text(), "60Hz");

    // Opened and closed in code, the list shows and goes.
    e.Combo->SetDroppedDown(true);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    e.Combo->Perform(CB_SHOWDROPDOWN, 0);
    ASSERT_TRUE(WaitFor([&] { return !combo->view()->isVisible(); }));
    // The list may be hidden before its notice has been delivered; this lets what is still queued
    // reach the log.
    QApplication::processEvents();
    // No CBN_SELCHANGE here, as nothing was chosen while the list was open.
    EXPECT_EQ(e.Form->Take(), (TLog{"CBN_DROPDOWN", "CBN_CLOSEUP"}));
}

TEST_F(QtEditorControls, AComboWithABorderPaintsItsFrameAroundTheNativeWidgetAndHearsFocus)
{
    // A combo that draws a one-pixel frame of its own, as a flat combo does.
    class TFramedCombo : public TComboBox {
    public:
        explicit TFramedCombo(TComponent* AOwner) : TComboBox(AOwner)
        {
            // A single border without the 3D look is one pixel wide, which the position (1,1)
            // below relies on.
            SetBorderStyle(bsSingle);
            SetCtl3D(false);
        }
        std::vector<UINT> Heard;
        TColor FrameColor = clRed;
        void Dispatch(TMessage& Message) override
        {
            // Enter and exit are recorded before the base class handles them, in the order they
            // come.
            if (Message.Msg == CM_ENTER || Message.Msg == CM_EXIT)
                Heard.push_back(Message.Msg);
            TComboBox::Dispatch(Message);
            // Drawn after the base class has handled the message, so the frame lies on top. The
            // peer and its canvas are checked first, as either may be null.
            if (Message.Msg == WM_NCPAINT && Peer() && Peer()->WindowCanvas()) {
                TCanvas* c = Peer()->WindowCanvas();
                c->Brush()->SetColor(FrameColor);
                // The rectangle is the whole window with its border, not the client area, so the
                // frame falls on the outermost pixels.
                c->FrameRect(TRect(0, 0, Width(), Height()));
            }
        }
    };
    TEditors e;
    auto* combo = new TFramedCombo(e.Form);
    combo->SetParent(e.Form);
    combo->SetBounds(16, 220, 160, 24);
    combo->Items()->Add("一般");
    ShowActive(e.Form);
    // Two widgets stand for one control: the outer window with the frame, and the native combo
    // within it.
    QWidget* window = WindowWidgetOf(combo);
    ASSERT_NE(window, nullptr);
    QWidget* native = NativeWidgetOf(combo);
    ASSERT_NE(native, nullptr);
    // The native widget sits inside the frame.
    EXPECT_EQ(native->mapTo(window, QPoint(0, 0)), QPoint(1, 1));
    const QImage shot = window->grab().toImage();
    // The corner and the middle of the right edge must be red and the centre not, so the frame is
    // drawn and the native widget does not cover it.
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() / 2), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(255, 0, 0));

    combo->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return native->hasFocus(); }));
    e.Edit->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return !native->hasFocus(); }));
    // Each message is expected once: enter when the native widget gets the focus, exit when the
    // edit takes it away.
    EXPECT_EQ(combo->Heard, (std::vector<UINT>{CM_ENTER, CM_EXIT}));
}

TEST_F(QtEditorControls, F4OpensTheCalendarAndADayClickReportsThatDate)
{
    TEditors e;
    ShowActive(e.Form);
    auto* edit = qobject_cast<QDateTimeEdit*>(NativeWidgetOf(e.Picker));
    ASSERT_NE(edit, nullptr);
    // The widget and the control must agree on the date's text before anything is changed.
    EXPECT_EQ(edit->text(), "2026/12/13");
    EXPECT_EQ(e.Picker->Text(), "2026/12/13");
    e.Picker->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return edit->hasFocus(); }));
    e.Form->Take();
    QTest::keyClick(edit, Qt::Key_F4);
    QCalendarWidget* calendar = edit->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(WaitFor([&] { return calendar->isVisible(); }));
    EXPECT_TRUE(e.Picker->DroppedDown());
    EXPECT_EQ(e.Form->Take(), (TLog{"DTN_DROPDOWN"}));

    // The 20th of this month on the calendar's page.
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QModelIndex twentieth;
    // Neighbouring months add only their last and first few days to the page, so no second cell
    // reads 20 and the search may stop at the first row that has one.
    for (int r = 0; r < days->model()->rowCount() && !twentieth.isValid(); ++r)
        for (int c = 0; c < days->model()->columnCount(); ++c) {
            const QModelIndex i = days->model()->index(r, c);
            if (days->model()->data(i).toString() == "20")
                twentieth = i;
        }
    ASSERT_TRUE(twentieth.isValid());
    // The click goes to the viewport because visualRect is given in its coordinates.
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(twentieth).center());
    ASSERT_TRUE(WaitFor([&] { return !calendar->isVisible(); }));
    QApplication::processEvents();
    const TLog log = e.Form->Take();
    // Looked up one by one rather than compared as a whole: neither the order nor the number of
    // the notices is fixed here.
    EXPECT_NE(std::find(log.begin(), log.end(), "DTN_DATETIMECHANGE"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "DTN_CLOSEUP"), log.end());
    EXPECT_EQ(e.Form->LastChange.dwFlags, GDT_VALID);
    EXPECT_EQ(e.Form->LastChange.st.wYear, 2026);
    EXPECT_EQ(e.Form->LastChange.st.wMonth, 12);
    EXPECT_EQ(e.Form->LastChange.st.wDay, 20);
    EXPECT_EQ(e.Picker->Text(), "2026/12/20");
    EXPECT_FALSE(e.Picker->DroppedDown());

    // Unchecked, the change carries no date at all.
    e.Picker->SetShowCheckbox(true);
    // The check box is a sibling of the date widget, so the search starts from their common
    // parent.
    auto* box = NativeWidgetOf(e.Picker)->parentWidget()->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    // Clicked 6 pixels from the left edge, where the box itself is drawn; the middle of the widget
    // could miss it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return !e.Picker->Checked(); }));
    EXPECT_EQ(e.Form->LastChange.dwFlags, GDT_NONE);
    // With GDT_NONE the date fields are zero, so the old date of the 20th must not linger in them.
    EXPECT_EQ(e.Form->LastChange.st.wYear, 0);
    EXPECT_EQ(e.Form->LastChange.st.wDay, 0);
}

TEST_F(QtEditorControls, AModalPopupMenuReturnsTheChosenIdOrZero)
{
    TEditors e;
    ShowActive(e.Form);
    TPopupMenu menu(e.Form);
    for (const char* caption : {"mm", "m", "cm"}) {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(caption);
        menu.Items()->Add(item);
    }
    auto press = [](std::vector<Qt::Key> Keys) {
        // TrackPopup does not return until the menu closes, so the keys are queued beforehand and
        // sent from its event loop 50 ms later. Keys is captured by copy because press has long
        // returned by then.
        QTimer::singleShot(50, [Keys] {
            QWidget* popup = QApplication::activePopupWidget();
            // With no menu open there is nothing to type into, and the keys are dropped.
            if (!popup)
                return;
            for (Qt::Key k : Keys)
                QTest::keyClick(popup, k);
        });
    };
    // The lower left corner of the edit, in screen coordinates, as TrackPopup takes them.
    const TPoint at = e.Edit->ClientToScreen(Point(0, e.Edit->Height()));
    e.Form->Take();
    // The first Down marks "mm", the second "m", and Return chooses it: the second item, with id
    // 2.
    press({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(menu.TrackPopup(at.X, at.Y, e.Form), 2);
    press({Qt::Key_Escape});
    EXPECT_EQ(menu.TrackPopup(at.X, at.Y, e.Form), 0);
    // Both calls are covered by this one log: the choice sends a command to the form, the
    // cancelled menu sends none.
    EXPECT_EQ(e.Form->Take(), (TLog{"command 2"}));
}

TEST_F(QtEditorControls, ARichEditShowsItsFormatsAndTypingKeepsThem)
{
    TEditors e;
    // The mask travels in LParam. It asks the control to report the size its content wants, and is
    // set before the window is first shown.
    e.Rich->Perform(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    ShowActive(e.Form);
    auto* text = Native<QTextEdit>(e.Rich);
    ASSERT_NE(text, nullptr);
    // Each fragment of the first paragraph with the format of its run.
    std::vector<std::string> shown;
    const QTextBlock first = text->document()->begin();
    // A fragment is a stretch of text in one character format, so each run of the RTF should
    // appear as one entry, such as "3 up" for the raised 3.
    for (auto it = first.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        shown.push_back(it.fragment().text().toStdString() + (f.fontWeight() >= QFont::Bold ? " bold" : "") +
                        (f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? " up" : ""));
    }
    // The blank after \b ends the control word and is not text, so the entry is "120". The blanks
    // outside the braces are text and stay with their runs.
    EXPECT_EQ(shown, (std::vector<std::string>{"必要換気量 ", "120 bold", " m", "3 up", "/h"}));
    const QTextBlock second = first.next();
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(second.begin().fragment().charFormat().foreground().color(), QColor(200, 0, 0));

    // A third line typed at the end: the content asks for more height, the formats stay.
    e.Rich->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return text->hasFocus(); }));
    e.Form->Take();
    // Measured before typing, at the same width as afterwards, so that only the added line can
    // change the height.
    const int before = e.Rich->ContentSize(e.Rich->ClientWidth()).cy;
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "ok");
    ASSERT_TRUE(WaitFor([&] { return e.Rich->Text() == "必要換気量 120 m3/h\r\n注意 給気不足\r\nok"; }));
    EXPECT_GT(e.Rich->ContentSize(e.Rich->ClientWidth()).cy, before);
    EXPECT_NE(e.Rich->RichText().find("\\up4"), std::string::npos);
    EXPECT_NE(e.Rich->RichText().find("\\b"), std::string::npos);
    // Made again, the window shows the same content.
    e.Rich->RecreateWnd();
    // Fetched again, as the widget went with the old window.
    text = Native<QTextEdit>(e.Rich);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QString::fromUtf8("必要換気量 120 m3/h\n注意 給気不足\nok"));
}

TEST_F(QtEditorControls, GalleryWithAnOpenListAndCalendar)
{
    TEditors e;
    ShowActive(e.Form);
    auto* combo = Native<QComboBox>(e.Combo);
    // Both lists are opened in code and stay open together, so that one picture can show them.
    e.Combo->SetDroppedDown(true);
    e.Picker->SetDroppedDown(true);
    auto* edit = qobject_cast<QDateTimeEdit*>(NativeWidgetOf(e.Picker));
    ASSERT_TRUE(WaitFor([&] { return edit->calendarWidget()->isVisible(); }));
    // Lets the pop-ups finish their layout and painting before they are grabbed.
    QApplication::processEvents();
    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    // Creates missing parent folders as well, and does no harm where the folder already exists.
    QDir().mkpath(dir);
    // The form and its pop-ups, each as Qt draws it, side by side.
    const QImage form = WindowWidgetOf(e.Form)->grab().toImage();
    // A pop-up is a window of its own and does not appear in a grab of the form, so each is taken
    // through its top-level window.
    const QImage list = combo->view()->window()->grab().toImage();
    const QImage days = edit->calendarWidget()->window()->grab().toImage();
    // As wide as the three together and as high as the tallest: widths of 420, 160 and 250, say,
    // give 830.
    QImage shot(form.width() + list.width() + days.width(), std::max({form.height(), list.height(), days.height()}),
                QImage::Format_RGB32);
    // A new image holds undefined pixels, and the lower pictures leave part of it uncovered.
    shot.fill(Qt::white);
    QPainter p(&shot);
    p.drawImage(0, 0, form);
    p.drawImage(form.width(), 0, list);
    p.drawImage(form.width() + list.width(), 0, days);
    // The painter must be done with the image before it is saved.
    p.end();
    ASSERT_TRUE(shot.save(dir + "/editor-gallery.png"));
    // The pop-ups are closed, and the events of closing handled, while the form still exists; it
    // is deleted when e goes out of scope.
    e.Combo->SetDroppedDown(false);
    e.Picker->SetDroppedDown(false);
    QApplication::processEvents();
}

}  // namespace qt_editor_controls_test
