/*
 * Checks what surrounds a form: message boxes, the display of exceptions, the screen cursor, Tab
 * movement, modal runs, closing and the hint window. A scripted service records box requests and
 * supplies the answers, while keys and messages are put in through Perform and PostMessage.
 * Several tests change things shared by the whole program, such as the Application title, event
 * handlers, HintWindowClass and the state of the Shift key, and put them back, because later tests
 * see the same ones.
 */
#include "Forms.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace forms_test {

namespace {
// Routes message boxes to a script for one test.
struct ScriptedBoxes {
    TScriptedMessageBoxes boxes;
    // Members are initialised in order of declaration, so boxes exists before its address is
    // handed over. The destructor restores service and title even when an ASSERT ends the test
    // early.
    TMessageBoxService* previous = SetMessageBoxService(&boxes);
    std::string title = Application->Title();
    ~ScriptedBoxes()
    {
        SetMessageBoxService(previous);
        Application->SetTitle(title);
    }
};
}  // namespace

TEST(MessageBoxes, RecordTheRequestAndAnswerFromTheScript)
{
    ScriptedBoxes s;
    // IDNO is not the default answer of a Yes/No box, so getting it back shows that the script was
    // used. The first box uses this answer up, and the later ones fall back on their defaults.
    s.boxes.Script(IDNO);
    EXPECT_EQ(Application->MessageBox("保存しますか？", "確認", MB_YESNO | MB_ICONQUESTION), IDNO);
    // Without a scripted answer the default button answers.
    struct Case {
        UINT flags;
        int answer;
    };
    // The default flag picks a button by position: of Yes, No and Cancel the third is Cancel, so
    // MB_DEFBUTTON3 gives IDCANCEL.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY},   // no third button: the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(Application->MessageBox("x", "y", c.flags), c.answer) << c.flags;
    ASSERT_EQ(s.boxes.Shown.size(), 6u);
    const TMessageBoxRequest& first = s.boxes.Shown[0].Request;
    EXPECT_EQ(first.Kind, mkMessageBox);
    EXPECT_EQ(first.Text, "保存しますか？");
    EXPECT_EQ(first.Caption, "確認");
    EXPECT_EQ(first.Flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(first.Owner, Application->Handle());
    EXPECT_NE(first.Owner, nullptr);
}

TEST(MessageBoxes, ShowMessageIsThePlainDialogUnderTheTitle)
{
    ScriptedBoxes s;
    Application->SetTitle("ウェンドラ簡易設計見積システム");
    ShowMessage("すでに起動されています。");
    ASSERT_EQ(s.boxes.Shown.size(), 1u);
    EXPECT_EQ(s.boxes.Shown[0].Request.Kind, mkMessageDialog);
    EXPECT_EQ(s.boxes.Shown[0].Request.Caption, "ウェンドラ簡易設計見積システム");
    EXPECT_EQ(s.boxes.Shown[0].Request.Text, "すでに起動されています。");
}

TEST(Application, HandleExceptionShowsTheMessageOnceWithAFullStop)
{
    ScriptedBoxes s;
    Application->SetTitle("T");
    struct Case {
        std::string message;
        std::string shown;
    };
    // A full stop is added when the last character sorts above '.', which is 46. The 'd' of
    // "accessed" is 100 and gets one; ')' is 41 and does not, nor does a text that already ends in
    // '.'.
    const Case cases[] = {
        {"Invalid row accessed", "Invalid row accessed."},
        {"Done.", "Done."},
        {"(x)", "(x)"},                         // ends below '.': left alone
        {"風量計算エラー", "風量計算エラー."},
    };
    for (const Case& c : cases) {
        try {
            // HandleException is given just the sender and takes the exception from the running
            // catch block, so the throw has to be a real one.
            throw Exception(c.message);
        } catch (...) {
            Application->HandleException(nullptr);
        }
    }
    try {
        Abort();
    } catch (...) {
        Application->HandleException(nullptr);   // silent
    }
    ASSERT_EQ(s.boxes.Shown.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.boxes.Shown[i].Request.Text, cases[i].shown);
        EXPECT_EQ(s.boxes.Shown[i].Request.Flags, MB_OK | MB_ICONSTOP);
        EXPECT_EQ(s.boxes.Shown[i].Request.Caption, "T");
    }
    std::string seen;
    // A handler takes the place of the box, and a standard exception reaches it as an Exception
    // with the bare text. It captures a local variable, so it is removed again before the test
    // ends.
    Application->OnException = [&](TObject*, Exception* e) { seen = e->Message(); };
    try {
        throw std::runtime_error("low level");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    Application->OnException = nullptr;
    EXPECT_EQ(seen, "low level");
    EXPECT_EQ(s.boxes.Shown.size(), 4u);
}

TEST(Screen, CursorChangesAreAnnounced)
{
    std::vector<TCursor> seen;
    Screen->OnCursorChange = [&](TCursor c) { seen.push_back(c); };
    Screen->SetCursor(crHourGlass);
    // Setting the cursor that is already there announces nothing, so three calls give two entries.
    Screen->SetCursor(crHourGlass);
    Screen->SetCursor(crDefault);
    Screen->OnCursorChange = nullptr;
    EXPECT_EQ(seen, (std::vector<TCursor>{crHourGlass, crDefault}));
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
}

namespace {
// A minimal control that can be a Tab stop. The parent is set before the order, since the order
// counts among that parent's children.
class TFocusable : public TWinControl {
public:
    TFocusable(TForm* Form, int Order) : TWinControl(Form)
    {
        SetParent(Form);
        SetTabStop(true);
        SetTabOrder(Order);
    }
};
}  // namespace

TEST(Forms, TabMovesTheFocusInTabOrderPassingOverWhatCannotTakeIt)
{
    TForm form(nullptr);
    TFocusable* second = new TFocusable(&form, 1);
    TFocusable* first = new TFocusable(&form, 0);
    TFocusable* hidden = new TFocusable(&form, 2);
    TFocusable* third = new TFocusable(&form, 3);
    hidden->Hide();
    form.Show();
    first->SetFocus();
    // CM_DIALOGKEY carries the key alone, and the direction comes from the state of Shift. That
    // state is shared, so it is released after each press. A non-zero result means the form took
    // the key.
    auto tab = [&](bool Back) {
        SetKeyPressed(VK_SHIFT, Back);
        const LRESULT taken = form.Perform(CM_DIALOGKEY, VK_TAB, 0);
        SetKeyPressed(VK_SHIFT, false);
        return taken;
    };
    EXPECT_NE(tab(false), 0);
    EXPECT_TRUE(second->Focused());
    tab(false);
    EXPECT_TRUE(third->Focused());
    tab(false);
    EXPECT_TRUE(first->Focused());   // round again
    tab(true);
    EXPECT_TRUE(third->Focused());
    // Other dialog keys are not the form's.
    EXPECT_EQ(form.Perform(CM_DIALOGKEY, VK_RETURN, 0), 0);
}

// Radio buttons of one parent are one group: Tab stops on its checked button
// and passes over the others, both ways; a group with none checked, or whose
// checked button cannot take the focus, has every button for a stop.
TEST(Forms, TabEntersARadioGroupAtItsCheckedButton)
{
    TForm form(nullptr);
    TFocusable* first = new TFocusable(&form, 0);
    struct TGroup {
        const char* Checked;   // the button checked, "" for none
        bool CheckedEnabled;
    };
    // The index gives the letter, so the buttons are a1, a2 up to d1, d2. Group c has no checked
    // button and d1 is checked but disabled, so the stops there are the buttons that can take the
    // focus: c1, c2 and d2.
    const TGroup groups[] = {{"a2", true}, {"b1", true}, {"", true}, {"d1", false}};
    std::vector<TRadioButton*> buttons;
    int order = 1;
    for (const TGroup& g : groups) {
        TFocusable* box = new TFocusable(&form, order++);
        box->SetTabStop(false);
        const std::string group(1, char('a' + (&g - groups)));
        for (int i = 1; i <= 2; ++i) {
            auto* b = new TRadioButton(&form);
            b->SetName(group + std::to_string(i));
            b->SetParent(box);
            b->SetTabOrder(i - 1);
            buttons.push_back(b);
        }
    }
    TFocusable* last = new TFocusable(&form, order);
    last->SetName("last");
    first->SetName("first");
    for (TRadioButton* b : buttons) {
        for (const TGroup& g : groups)
            if (b->Name() == g.Checked) {
                b->SetChecked(true);
                b->SetEnabled(g.CheckedEnabled);
            }
    }
    form.Show();
    first->SetFocus();
    // Needs the focus on first to begin with and ends there, so calls can follow one another. A
    // full round has seven stops; the limit of eight ends the loop if the focus does not come
    // back.
    const auto tabs = [&](bool Back) {
        std::vector<std::string> stops;
        for (int i = 0; i < 8; ++i) {
            SetKeyPressed(VK_SHIFT, Back);
            form.Perform(CM_DIALOGKEY, VK_TAB, 0);
            SetKeyPressed(VK_SHIFT, false);
            TWinControl* focused = FindControl(GetFocus());
            stops.push_back(focused ? focused->Name() : "none");
            if (focused == first)
                break;
        }
        return stops;
    };
    EXPECT_EQ(tabs(false), (std::vector<std::string>{"a2", "b1", "c1", "c2", "d2", "last", "first"}));
    EXPECT_EQ(tabs(true), (std::vector<std::string>{"last", "d2", "c2", "c1", "b1", "a2", "first"}));
    // The stop moves with the check.
    buttons[0]->SetChecked(true);
    // Checking a1 unchecks a2, as both have the same parent.
    EXPECT_EQ(tabs(false).front(), "a1");
}

TEST(Forms, ShowModalWithoutAWindowHostEndsWhenThePostedMessagesDo)
{
    TForm form(nullptr);
    // With no window host and no posted message left, nothing more could end the run, so it ends
    // by itself as cancelled.
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(form.HandleAllocated());   // shown once

    // A posted message that sets the result ends it with that result.
    const UINT done = WM_USER + 1;
    // The old WindowProc is copied into the closure before the new one is assigned, so other
    // messages still get their normal handling.
    form.WindowProc = [&form, inner = form.WindowProc](TMessage& M) {
        if (M.Msg == done)
            form.SetModalResult(mrOk);
        else
            inner(M);
    };
    // Posted before ShowModal, the message waits in the queue until the modal run fetches it.
    PostMessage(form.Handle(), done, 0, 0);
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(form.Modal());

    form.Show();
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

TEST(Forms, CloseOfAFormThatIsNeitherModalNorMainHidesIt)
{
    TForm other(nullptr);
    other.Show();
    other.Perform(WM_CLOSE);
    EXPECT_FALSE(other.Visible());
}

// ---- Hint window ---------------------------------------------------------------------------

TEST(HintWindow, MeasuresWrappedLinesAndShowsOnTheScreenUntilReleased)
{
    THintWindow hint(nullptr);
    EXPECT_EQ(hint.Color(), clInfoBk);
    EXPECT_FALSE(hint.Visible());
    const TRect one = hint.CalcHintRect(200, "Row : 5", nullptr);
    const TRect two = hint.CalcHintRect(200, "Row : 5\nRow : 6", nullptr);
    EXPECT_EQ(one.Left, 0);
    EXPECT_EQ(one.Top, 0);
    EXPECT_GT(one.Width(), hint.Canvas()->TextWidth("Row : 5"));
    EXPECT_LE(one.Width(), 200);
    const int line = hint.Canvas()->TextHeight("Row");
    EXPECT_EQ(two.Height() - one.Height(), line);
    // Word wrap keeps a long text inside the width asked for.
    const TRect wrapped = hint.CalcHintRect(60, "one two three four five six", nullptr);
    EXPECT_LE(wrapped.Width(), 60);
    EXPECT_GE(wrapped.Height(), one.Height() + 2 * line);

    TRect at = one;
    OffsetRect(at, 100, 50);
    hint.ActivateHint(at, "Row : 5");
    EXPECT_TRUE(hint.Visible());
    EXPECT_TRUE(hint.HandleAllocated());
    EXPECT_EQ(hint.Caption(), "Row : 5");
    EXPECT_EQ(hint.Left(), 100);
    EXPECT_EQ(hint.Top(), 50);
    // ActivateHint makes the window four pixels taller than the rectangle it is given.
    EXPECT_EQ(hint.Height(), one.Height() + 4);

    // Past the screen's corner it moves back onto it.
    TRect corner = one;
    // Starts five pixels from the corner, so the hint would reach past the right and bottom edges.
    // It is shifted until it ends flush with both, not cut off.
    OffsetRect(corner, Screen->Width() - 5, Screen->Height() - 5);
    hint.ActivateHint(corner, "Row : 5");
    EXPECT_EQ(hint.Left() + hint.Width(), Screen->Width());
    EXPECT_EQ(hint.Top() + hint.Height(), Screen->Height());

    hint.ReleaseHandle();
    EXPECT_FALSE(hint.Visible());
    EXPECT_FALSE(hint.HandleAllocated());
}

TEST(HintWindow, TheApplicationsClassCanBeReplaced)
{
    struct TBigHint : THintWindow {
        using THintWindow::THintWindow;
    };
    const THintWindowClass saved = HintWindowClass;
    TForm form(nullptr);
    std::unique_ptr<THintWindow> plain(HintWindowClass(nullptr));
    EXPECT_EQ(dynamic_cast<TBigHint*>(plain.get()), nullptr);
    // The class is a factory function that can be swapped. The saved one is put back below, as the
    // variable is shared with whatever runs afterwards.
    HintWindowClass = [](TComponent* AOwner) -> THintWindow* { return new TBigHint(AOwner); };
    THintWindow* owned = HintWindowClass(&form);
    EXPECT_NE(dynamic_cast<TBigHint*>(owned), nullptr);
    EXPECT_EQ(owned->Owner(), &form);
    HintWindowClass = saved;
}

}  // namespace forms_test
