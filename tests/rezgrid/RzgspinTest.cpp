// The spin edit: reading and writing its four kinds of value, stepping by
// the caret's part, the characters it takes, its keys, limits, layout and
// the auto-repeat of its buttons on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Clipbrd.h"
#include "EditorControlsUtil.h"
#include "Rzgspin.h"
#include "UxTheme.h"

namespace rzgspin_test {

namespace {

// The tests drive one spin edit on a host form through key, character, paste and mouse messages,
// and check its text, caret, beeps and drawing. The same text is read as a whole number, a float,
// a date or a time according to the spin type, so most tests are tables that set the type first,
// then the text, then act. Time passes only when a test advances the message clock, which makes
// the auto-repeat exact. Format settings and the message loop's exception handler are shared by
// the process, and the fixture restores both after each test.
class Spin : public ::testing::Test {
protected:
    void SetUp() override
    {
        S = Host.Add(new TZudSpinEdit(Host.Form.get()), 10, 10, 120, 24);
        // A test may put its own handler in; the suite's next test, in the same
        // process, gets the one that was there before.
        FHandler = SetMessageLoopExceptionHandler(nullptr);
        // The setter hands back the handler it replaces, so reading the current one means
        // replacing it; this puts it back at once.
        SetMessageLoopExceptionHandler(FHandler);
    }
    void TearDown() override
    {
        // Some tests change the date format or the separators, which would otherwise change how
        // later tests read and write values.
        FormatSettings() = TFormatSettings();
        SetMessageLoopExceptionHandler(FHandler);
    }
    // Text and caret, then the key.
    void Put(TZudSpinType Type, const std::string& Text, int Caret = 0)
    {
        // The type goes first because changing it rewrites the text in the new kind's format; text
        // set before it could be lost. The caret goes last, as it refers to a position in the new
        // text.
        S->SetSpinType(Type);
        S->SetText(Text);
        S->SetSelStart(Caret);
    }
    TEditorHost Host;
    TZudSpinEdit* S = nullptr;
    std::function<void(TObject*)> FHandler;
};

const char* TypeName(TZudSpinType T)
{
    // Indexed by the enum's value, so the names must stay in the order of TZudSpinType.
    static const char* const names[] = {"normal", "float", "date", "time"};
    return names[T];
}

}  // namespace

TEST_F(Spin, GettersFallBackOnTextTheyCannotRead)
{
    EXPECT_EQ(S->Text(), "0");
    // The integer and float minimums differ on purpose: the result for an unreadable float shows
    // which of the two was used.
    S->SetMinValue(5);
    S->SetMinFloatValue(1.5);
    S->SetMinDateValue(EncodeDate(2020, 1, 1));
    S->SetMaxDateValue(EncodeDate(2030, 1, 1));
    struct Case {
        TZudSpinType Type;
        const char* Text;
        double Expected;
    };
    // Dates and times are compared as days, so 12:30 is 12.5 / 24 of a day. Unreadable text gives
    // the minimum for numbers and dates, but 0 for a time, whatever the date limits are.
    const Case cases[] = {
        {sptNormal, "42", 42},
        {sptNormal, "abc", 5},
        {sptNormal, "", 5},
        {sptFloat, "1.25", 1.25},
        {sptFloat, "abc", 5.0},   // the integer minimum, not MinFloatValue
        {sptDate, "2024/02/29", EncodeDate(2024, 2, 29)},
        {sptDate, "abc", EncodeDate(2020, 1, 1)},
        {sptTime, "12:30", 12.5 / 24},
        {sptTime, "abc", 0},
    };
    for (const Case& c : cases) {
        S->SetSpinType(c.Type);
        S->SetText(c.Text);
        double got = 0;
        switch (c.Type) {
        case sptNormal: got = S->Value(); break;
        case sptFloat: got = S->FloatValue(); break;
        case sptDate: got = S->DateValue(); break;
        case sptTime: got = S->TimeValue(); break;
        }
        EXPECT_NEAR(got, c.Expected, 1e-9) << TypeName(c.Type) << " \"" << c.Text << "\"";
    }
    // An empty date (or "0") is now.
    S->SetSpinType(sptDate);
    for (const char* now : {"", "0"}) {
        S->SetText(now);
        // An hour's tolerance, since the clock moves on between the two readings.
        EXPECT_NEAR(S->DateValue(), Now(), 1.0 / 24) << now;
    }
}

TEST_F(Spin, SettersClampAndFormatExceptTheTime)
{
    // The limits are still the defaults here, 0 and 100, so 150 comes down to 100 and -3 goes up
    // to 0.
    S->SetValue(150);
    EXPECT_EQ(S->Text(), "100");
    S->SetValue(-3);
    EXPECT_EQ(S->Text(), "0");
    // Equal limits clamp nothing.
    S->SetMaxValue(0);
    S->SetValue(500);
    EXPECT_EQ(S->Text(), "500");
    S->SetMinFloatValue(2);
    S->SetMaxFloatValue(2);
    S->SetFloatValue(-7.5);
    EXPECT_EQ(S->Text(), "-7.5");

    // The limits are now 2 and 10, no longer equal, so clamping is on again and a third is raised
    // to 2.
    S->SetMaxFloatValue(10);
    S->SetSpinType(sptFloat);
    S->SetFloatValue(1.0 / 3);
    EXPECT_EQ(S->Text(), "2");   // clamped up to the minimum
    S->SetMinFloatValue(0);
    S->SetFloatValue(1.0 / 3);
    EXPECT_EQ(S->Text(), "0.333333333333333");
    // No value is set here: changing the precision has to rewrite the text already shown.
    S->SetPrecision(2);
    EXPECT_EQ(S->Text(), "0.33");

    S->SetSpinType(sptTime);
    S->SetMinDateValue(EncodeDate(2020, 1, 1));
    S->SetMaxDateValue(EncodeDate(2030, 1, 1));
    // A time is a fraction of a day, far below the minimum date set above. Clamping it like a date
    // would destroy it, so the setter must leave it alone.
    S->SetTimeValue(EncodeTime(9, 5, 0, 0));
    EXPECT_EQ(S->Text(), "9:05:00");
    S->SetSpinType(sptDate);
    S->SetDateValue(EncodeDate(2031, 5, 5));
    EXPECT_EQ(S->Text(), "2030/01/01");
}

TEST_F(Spin, StepsByTheCaretsPart)
{
    struct Case {
        TZudSpinType Type;
        const char* Text;
        int Caret;
        Word Key;
        const char* Expected;
    };
    // An arrow steps a float by 0.1 and Page Up or Page Down by 1. Hours wrap within the day,
    // while seconds borrow from the minutes: 12:30:00 less one second is 12:29:59. A month or year
    // step keeps the day where it can and otherwise takes the month's last day, so 2024/01/31
    // becomes 2024/02/29 and 2024/02/29 becomes 2025/02/28. A day step runs over into the next
    // month.
    const Case cases[] = {
        {sptNormal, "5", 0, VK_UP, "6"},
        {sptNormal, "5", 0, VK_PRIOR, "6"},   // big makes no difference
        {sptNormal, "100", 0, VK_UP, "100"},  // at MaxValue
        {sptNormal, "0", 0, VK_DOWN, "0"},
        {sptFloat, "1.5", 0, VK_UP, "1.6"},
        {sptFloat, "1.5", 0, VK_PRIOR, "2.5"},
        {sptFloat, "1.5", 0, VK_NEXT, "0.5"},
        {sptTime, "0:10:00", 0, VK_DOWN, "23:10:00"},
        {sptTime, "23:30:00", 0, VK_UP, "0:30:00"},
        {sptTime, "12:30:00", 3, VK_UP, "12:31:00"},
        {sptTime, "12:30:00", 6, VK_DOWN, "12:29:59"},
        {sptTime, "12:30", 3, VK_UP, "12:30:01"},   // one separator: seconds
        {sptTime, "0:00:00", 5, VK_NEXT, "23:59:59"},
        // yyyy/mm/dd has "M" before "D": month, day, year by part.
        {sptDate, "2024/02/29", 0, VK_UP, "2024/03/29"},
        {sptDate, "2024/02/29", 5, VK_UP, "2024/03/01"},
        {sptDate, "2024/02/29", 8, VK_UP, "2025/02/28"},
        {sptDate, "2024/02/29", 8, VK_DOWN, "2023/02/28"},
        {sptDate, "2024/01/31", 0, VK_UP, "2024/02/29"},
        {sptDate, "2024/03/01", 5, VK_DOWN, "2024/02/29"},
        {sptDate, "9999/06/15", 8, VK_UP, "9999/06/15"},   // no year 10000
    };
    for (const Case& c : cases) {
        Put(c.Type, c.Text, c.Caret);
        S->Perform(WM_KEYDOWN, c.Key, 0);
        EXPECT_EQ(S->Text(), c.Expected) << TypeName(c.Type) << " " << c.Text << " at " << c.Caret;
        // Stepping rewrites the whole text. If the caret moved, a second key press would step
        // another part.
        if (c.Type == sptTime || c.Type == sptDate)
            EXPECT_EQ(S->SelStart(), c.Caret) << "the caret stays";
    }

    // Day first: the first part steps the day, the second the month.
    FormatSettings().ShortDateFormat = "dd/mm/yyyy";
    // The order of day and month is taken from the format in force when the key is pressed, so the
    // same caret position now steps the day: 29/02 becomes 01/03.
    Put(sptDate, "29/02/2024", 0);
    S->Perform(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(S->Text(), "01/03/2024");
    S->SetSelStart(3);
    S->Perform(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(S->Text(), "01/04/2024");

    // Read-only: a beep and no step.
    Put(sptNormal, "5");
    S->SetReadOnly(true);
    // The count runs on through the whole process, so only the difference tells.
    const unsigned beeps = MessageBeepCount();
    S->Perform(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(S->Text(), "5");
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
}

TEST_F(Spin, TakesOnlyTheCharactersItsKindAllows)
{
    struct Case {
        TZudSpinType Type;
        const char* Text;
        int SelStart, SelLength;
        wchar_t Key;
        bool Valid;
    };
    // A character is judged against the text that would remain once the selection is replaced. A
    // second minus is refused in "-5", but allowed when the first one is selected; the same goes
    // for the decimal point in "1.5". A time takes up to two separators, so "12:30" accepts a
    // colon and "12:30:00" does not.
    const Case cases[] = {
        {sptNormal, "5", 0, 0, '7', true},
        {sptNormal, "-5", 0, 0, '-', false},   // a second minus
        {sptNormal, "-5", 0, 1, '-', true},    // over the one selected
        {sptNormal, "5", 1, 0, '-', false},    // after the first character
        {sptNormal, "5", 0, 0, '-', true},
        {sptNormal, "5", 1, 0, '.', false},
        {sptNormal, "5", 1, 0, ':', false},
        {sptNormal, "5", 1, 0, '/', false},
        {sptNormal, "5", 1, 0, 'a', false},
        {sptNormal, "5", 1, 0, VK_RETURN, false},
        {sptNormal, "5", 1, 0, VK_BACK, true},
        {sptFloat, "15", 2, 0, '.', true},
        {sptFloat, "1.5", 3, 0, '.', false},
        {sptFloat, "1.5", 1, 1, '.', true},
        {sptFloat, "1.5", 3, 0, ',', false},
        {sptFloat, "1.5", 3, 0, ':', false},
        {sptTime, "12:30", 5, 0, ':', true},
        {sptTime, "12:30:00", 8, 0, ':', false},
        {sptTime, "12:30", 5, 0, '/', false},
        {sptDate, "2024/02", 7, 0, '/', true},
        {sptDate, "2024/02", 7, 0, ':', false},
    };
    for (const Case& c : cases) {
        Put(c.Type, c.Text);
        // The message takes a start and an end, not a length.
        S->Perform(EM_SETSEL, c.SelStart, c.SelStart + c.SelLength);
        // IsValidChar takes its argument by reference and may not be given the constant table
        // entry.
        wchar_t key = c.Key;
        EXPECT_EQ(S->IsValidChar(key), c.Valid) << TypeName(c.Type) << " " << c.Text << " key " << int(c.Key);
    }

    // Two decimals at most: after "1.25" another digit is refused, over a selected digit it is taken.
    S->SetPrecision(2);
    struct Digit {
        int SelStart, SelLength;
        bool Valid;
    };
    // The limit counts digits after the separator only. At 0 the digit lands before it and is
    // taken; at 2 it would make 1.725, three decimals, and is refused.
    for (const Digit& d : {Digit{4, 0, false}, Digit{3, 1, true}, Digit{0, 0, true}, Digit{2, 0, false}}) {
        Put(sptFloat, "1.25");
        S->Perform(EM_SETSEL, d.SelStart, d.SelStart + d.SelLength);
        wchar_t key = '7';
        EXPECT_EQ(S->IsValidChar(key), d.Valid) << d.SelStart << "+" << d.SelLength;
    }

    // A locked editor takes nothing, Backspace included.
    S->SetEditorEnabled(false);
    for (wchar_t key : {wchar_t('7'), wchar_t(VK_BACK), wchar_t(' ')}) {
        wchar_t k = key;
        EXPECT_FALSE(S->IsValidChar(k)) << int(key);
    }
}

TEST_F(Spin, RefusedCharactersBeepOnceEachAndChangeNothing)
{
    Put(sptNormal, "-5", 2);
    int presses = 0;
    S->OnKeyPress = [&](TObject*, wchar_t&) { ++presses; };
    const unsigned before = MessageBeepCount();
    S->Perform(WM_CHAR, '-', 0);
    EXPECT_EQ(MessageBeepCount(), before + 1);
    S->Perform(WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(MessageBeepCount(), before + 2);
    EXPECT_EQ(S->Text(), "-5");
    // Refused characters are dropped before the user's handler is asked, so OnKeyPress sees only
    // those that will be typed.
    EXPECT_EQ(presses, 0);
    S->Perform(WM_CHAR, '3', 0);
    EXPECT_EQ(S->Text(), "-53");
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(MessageBeepCount(), before + 2);

    // Pasted text that reads as nothing: the getters' fallbacks, no exception.
    S->SetMinValue(3);
    S->SetMinDateValue(EncodeDate(2020, 1, 1));
    S->SetMaxDateValue(EncodeDate(2030, 1, 1));
    Clipboard().SetAsText("x?");
    for (TZudSpinType t : {sptNormal, sptFloat, sptDate, sptTime}) {
        S->SetSpinType(t);
        // Changing the type has just rewritten the text; selecting it all makes the paste replace
        // it, leaving exactly what was pasted.
        S->SelectAll();
        EXPECT_NO_THROW(S->Perform(WM_PASTE));
        EXPECT_EQ(S->Text(), "x?") << TypeName(t);
    }
    // Changing the type reads the value and writes it back. "x?" can't be read, so the integer
    // minimum, 3, takes its place.
    S->SetSpinType(sptNormal);
    EXPECT_EQ(S->Text(), "3");
    // The text is put back so that the other getters can be called on it without changing the
    // type, which would rewrite it.
    S->SetText("x?");
    EXPECT_DOUBLE_EQ(S->FloatValue(), 3.0);
    EXPECT_DOUBLE_EQ(S->DateValue(), EncodeDate(2020, 1, 1));
    EXPECT_DOUBLE_EQ(S->TimeValue(), 0.0);
    // Pasting is not filtered character by character, so unreadable text goes in without a beep.
    EXPECT_EQ(MessageBeepCount(), before + 2);
    // A locked editor takes no paste.
    S->SetEditorEnabled(false);
    // The lock is against the user only: text set by the program still goes in, and the paste
    // after it must not replace it.
    S->SetText("5");
    S->Perform(WM_PASTE);
    EXPECT_EQ(S->Text(), "5");
}

TEST_F(Spin, KeysOfTheEdit)
{
    std::vector<Word> downs;
    S->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { downs.push_back(Key); };
    Put(sptNormal, "5");
    for (Word k : {Word(VK_PRIOR), Word(VK_NEXT), Word(VK_UP), Word(VK_DOWN)})
        S->Perform(WM_KEYDOWN, k, 0);
    EXPECT_TRUE(downs.empty()) << "the step keys are consumed";
    // The four keys cancel out, 6, 5, 6, 5, so each of them was acted on although the handler saw
    // none.
    EXPECT_EQ(S->Text(), "5");
    S->Perform(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(downs, (std::vector<Word>{VK_LEFT}));

    // Enter as Tab: the handler sees Tab, and a Tab key-down follows from the queue.
    downs.clear();
    S->SetReturnIsTab(true);
    S->Perform(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(downs, (std::vector<Word>{VK_TAB}));
    // The second Tab is posted, not sent, and arrives only once the queue is delivered.
    DeliverPostedMessages();
    EXPECT_EQ(downs, (std::vector<Word>{VK_TAB, VK_TAB}));

    // Delete in a locked editor is no key at all.
    downs.clear();
    S->SetEditorEnabled(false);
    S->Perform(WM_KEYDOWN, VK_DELETE, 0);
    // The handler is still called, but with the key already cleared to 0, so the edit has nothing
    // left to delete with.
    EXPECT_EQ(downs, (std::vector<Word>{0}));
    EXPECT_EQ(S->Text(), "5");
    S->SetEditorEnabled(true);

    // The keypad's decimal key types the locale's separator.
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    Put(sptFloat, "1", 1);
    S->SetExcelStyleDecimalSeparator(true);
    // The flag in lParam marks the keypad; only then is the full stop turned into the locale's
    // comma.
    S->Perform(WM_CHAR, '.', KeypadKeyFlag);
    EXPECT_EQ(S->Text(), "1,");
    S->SetText("1");
    S->SetSelStart(1);
    S->Perform(WM_CHAR, '.', 0);   // the main keyboard's full stop is the thousands separator
    EXPECT_EQ(S->Text(), "1");
}

TEST_F(Spin, ExitClampsAllButATimeOfDay)
{
    S->SetMinDateValue(EncodeDate(2020, 1, 1));
    S->SetMaxDateValue(EncodeDate(2030, 1, 1));
    struct Case {
        TZudSpinType Type;
        const char* Typed;
        const char* AfterExit;
    };
    // Typed text may lie outside the limits until the edit is left; then it is clamped and
    // rewritten. A time is exempt, for as a date it would fall below 2020 and be replaced.
    const Case cases[] = {
        {sptNormal, "500", "100"},
        {sptNormal, "50", "50"},
        {sptFloat, "-1.5", "0"},
        {sptDate, "2019/05/05", "2020/01/01"},
        {sptTime, "12:30:00", "12:30:00"},
    };
    for (const Case& c : cases) {
        S->SetSpinType(c.Type);
        S->SetText(c.Typed);
        S->Perform(CM_EXIT);
        EXPECT_EQ(S->Text(), c.AfterExit) << TypeName(c.Type);
    }
}

TEST_F(Spin, LayoutOfTheTextAndTheButtons)
{
    TZudSpinButton* pair = S->Button();
    const int w = pair->Width();
    EXPECT_EQ(w, 15);
    EXPECT_TRUE(S->WindowStyle() & ES_MULTILINE);
    EXPECT_TRUE(S->WindowStyle() & WS_CLIPCHILDREN);
    // With a 3-D border the pair stays five pixels inside the outer right and bottom edges: from
    // 100 to 115 across and 0 to 19 down.
    EXPECT_EQ(pair->BoundsRect(), Rect(120 - w - 5, 0, 120 - 5, 24 - 5));
    EXPECT_EQ(S->EditRect(), Rect(0, 0, S->ClientWidth() - w - 2, S->ClientHeight() + 1));
    // Vertical: the up button the top half, the down one overlapping it by a pixel.
    const int h = pair->Height();
    EXPECT_EQ(pair->UpButton()->BoundsRect(), Rect(0, 0, w, h / 2));
    EXPECT_EQ(pair->DownButton()->BoundsRect(), Rect(0, h / 2 - 1, w, h));

    S->SetDirection(spHorizontal);
    EXPECT_EQ(pair->Width(), 20);
    EXPECT_EQ(pair->DownButton()->ButtonDirection(), bdLeft);
    EXPECT_EQ(pair->UpButton()->ButtonDirection(), bdRight);
    EXPECT_EQ(pair->DownButton()->BoundsRect(), Rect(0, 0, 10, pair->Height()));
    EXPECT_EQ(pair->UpButton()->BoundsRect(), Rect(11, 0, 21, pair->Height()));
    // The pair grows from 15 to 20 pixels to the left; its right edge stays put.
    EXPECT_EQ(pair->BoundsRect().Right, 120 - 5);

    S->SetBorderStyle(bsNone);
    S->SetWidth(130);
    // Without a border the inset shrinks from five pixels to one. The change of width makes the
    // edit lay itself out again.
    EXPECT_EQ(pair->BoundsRect(), Rect(130 - 20 - 1, 0, 130 - 1, S->Height() - 1));
    EXPECT_EQ(S->EditRect(), Rect(1, 1, S->ClientWidth() - 20 - 3, S->ClientHeight() + 1));

    S->SetEditAlign(eaRight);
    EXPECT_TRUE(S->WindowStyle() & ES_RIGHT);
    S->SetEditAlign(eaCenter);
    EXPECT_TRUE(S->WindowStyle() & ES_CENTER);
    EXPECT_FALSE(S->WindowStyle() & ES_RIGHT);
    S->SetHeight(2);
    EXPECT_GT(S->Height(), 2);
}

TEST_F(Spin, HoldingTheUpButtonStepsAtThePressThenAfter400AndEvery100Ms)
{
    Put(sptNormal, "10");
    TZudSpinButton* pair = S->Button();
    const TRect up = pair->UpButton()->BoundsRect();
    // A point two pixels inside the up button, in the pair's coordinates, because the message goes
    // to the pair and not to the button.
    const LPARAM at = MAKELPARAM(unsigned(up.Left + 2), unsigned(up.Top + 2));
    struct Tick {
        DWORD After;
        const char* Text;
    };
    pair->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(S->Text(), "11");
    EXPECT_TRUE(S->Focused());
    // The waits add up from the press: nothing at 399 ms, the first repeat at 400, nothing at 499,
    // then steps at 500 and 600.
    for (const Tick& t : {Tick{399, "11"}, Tick{1, "12"}, Tick{99, "12"}, Tick{1, "13"}, Tick{100, "14"}}) {
        TMessageClock::Advance(t.After);
        EXPECT_EQ(S->Text(), t.Text) << t.After;
    }
    pair->Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(S->Text(), "14") << "the release steps nothing";
    // Long enough for several repeats, so a timer left running after the release would show.
    TMessageClock::Advance(1000);
    EXPECT_EQ(S->Text(), "14");

    // The down button, and the pair's keys.
    const TRect down = pair->DownButton()->BoundsRect();
    // Measured from the bottom, to stay clear of the pixel row that the two buttons share.
    const LPARAM below = MAKELPARAM(unsigned(down.Left + 2), unsigned(down.Bottom - 2));
    pair->Perform(WM_LBUTTONDOWN, MK_LBUTTON, below);
    pair->Perform(WM_LBUTTONUP, 0, below);
    EXPECT_EQ(S->Text(), "13");
    // The text goes from 13 to 14 with the arrow and to 15 with Space, which presses the up button
    // here.
    pair->Perform(WM_KEYDOWN, VK_UP, 0);
    pair->Perform(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(S->Text(), "15");
}

TEST_F(Spin, AnExceptionFromARepeatStopsTheTimerAndReachesTheHandler)
{
    std::vector<std::string> caught;
    // The handler is called while the exception is still being handled, so a bare rethrow recovers
    // it; outside such a call it would end the program.
    SetMessageLoopExceptionHandler([&](TObject*) {
        try {
            throw;
        } catch (const std::exception& e) {
            caught.push_back(e.what());
        }
    });
    TZudSpinButton* pair = S->Button();
    int clicks = 0;
    pair->OnUpClick = [&](TObject*) {
        // The first click is the press itself and succeeds. The second is the first repeat, at 400
        // ms, and throws from inside the timer.
        if (++clicks == 2)
            throw std::runtime_error("step failed");
    };
    const TRect up = pair->UpButton()->BoundsRect();
    const LPARAM at = MAKELPARAM(unsigned(up.Left + 2), unsigned(up.Top + 2));
    pair->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    TMessageClock::Advance(400);
    EXPECT_EQ(caught, (std::vector<std::string>{"step failed"}));
    ASSERT_NE(pair->UpButton()->RepeatTimer(), nullptr);
    EXPECT_FALSE(pair->UpButton()->RepeatTimer()->Enabled());
    // Five more repeats would fit in this time; the count staying at 2 proves the timer stopped.
    TMessageClock::Advance(500);
    EXPECT_EQ(clicks, 2);
    pair->Perform(WM_LBUTTONUP, 0, at);
}

TEST_F(Spin, ButtonsDrawTheThemesSpinPartsOrTheClassicArrows)
{
    TZudSpinButton* pair = S->Button();
    const auto paint = PaintLog;
    const auto has = LogHas;
    // Classic: the up and down buttons show their glyphs.
    EXPECT_FALSE(pair->UpButton()->Glyph()->Empty());
    EXPECT_EQ(pair->UpButton()->Glyph()->Width(), 9);
    EXPECT_EQ(pair->UpButton()->Glyph()->Height(), 6);
    EXPECT_TRUE(has(paint(pair->UpButton()), "Draw("));

    S->SetDirection(spHorizontal);
    // When horizontal, the down button is the left one and the up button the right one.
    TRezTimerSpeedButton* left = pair->DownButton();
    const std::string whole = "DrawFrameControl((0,0," + std::to_string(left->Width()) + "," +
                              std::to_string(left->Height()) + "),3,";
    // The kind of button is the last number: $2 for left and $3 for right. Flat adds $4000 to it.
    EXPECT_TRUE(has(paint(left), whole + "$2)"));
    EXPECT_TRUE(has(paint(pair->UpButton()), "DrawFrameControl((0,0," + std::to_string(pair->UpButton()->Width()) +
                                                 "," + std::to_string(pair->UpButton()->Height()) + "),3,$3)"));
    S->SetSpinFlat(true);
    EXPECT_TRUE(has(paint(left), whole + "$4002)"));

    // Themed: the face's frame in the normal, hot and pressed colours.
    S->SetIsWinXP(true);
    const std::string frame = "FrameRect(0,0," + std::to_string(left->Width()) + "," + std::to_string(left->Height()) + ")";
    EXPECT_TRUE(has(paint(left), frame + " brush=$00F2BEA8"));
    left->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(has(paint(left), frame + " brush=$00EEB49C"));
    // Painted between press and release, since the pressed colour lasts only while the button is
    // down.
    left->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_TRUE(has(paint(left), frame + " brush=$00DE9A7E"));
    left->Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_FALSE(has(paint(left), "DrawFrameControl"));

    // The default glyph comes back for nullptr.
    TBitmap other(4, 4);
    // A 4-pixel glyph can't be confused with the default, which is 9 wide, so the width alone
    // tells which one is in place.
    pair->SetUpGlyph(&other);
    EXPECT_EQ(pair->UpGlyph()->Width(), 4);
    pair->SetUpGlyph(nullptr);
    EXPECT_EQ(pair->UpGlyph()->Width(), 9);
    EXPECT_EQ(pair->UpNumGlyphs(), 1);
}

TEST(MaskSpinEdit, SpinsWithinItsMask)
{
    TEditorHost h;
    auto* s = h.Add(new TRezMaskSpinEdit(h.Form.get()));
    s->SetEditMask("!90:00:00;1;_");
    s->SetSpinType(sptTime);
    s->SetTimeValue(EncodeTime(8, 15, 0, 0));
    EXPECT_EQ(s->Text(), "8:15:00");
    // EditText shows the mask's blank in the empty first hour position, while Text leaves it out.
    EXPECT_EQ(s->EditText(), "_8:15:00");
    s->SetSelStart(0);
    s->Perform(WM_KEYDOWN, VK_UP, 0);
    // Compared by value and not by text: the step has to read through the mask's blank, add an
    // hour and write the result back into the mask.
    EXPECT_NEAR(s->TimeValue(), EncodeTime(9, 15, 0, 0), 1e-9);
}

}  // namespace rzgspin_test
