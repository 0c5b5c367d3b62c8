// The Unicode combo headless: its wide items, the order of its events, the
// keys of an open list, its settings, and exceptions kept inside it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Forms.h"
#include "ZudUni.h"

namespace zud_uni_combo_test {

namespace {

using TLog = std::vector<std::string>;

// Fixture for a combo on a form, with three items at indexes 0 to 2. The handlers write the
// event's name and the combo's text, or the key's code, into Log as they run, so a test checks the
// order of the events and what the text was at each one.
class UniCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Message boxes go to Boxes for the length of a test. Boxes dies with the fixture, so
        // TearDown must put the previous service back or later tests would hold a dangling
        // pointer.
        FPrevious = SetMessageBoxService(&Boxes);
        Combo->SetParent(Form.get());
        Combo->HandleNeeded();
        for (const char16_t* s : {u"一般", u"浴室", u"Toilet"})
            Combo->Items()->Add(s);
        Combo->OnClick = [this](TObject*) { Log.push_back("OnClick " + Utf16ToUtf8(Combo->Text())); };
        Combo->OnChange = [this](TObject*) { Log.push_back("OnChange " + Utf16ToUtf8(Combo->Text())); };
        Combo->OnKeyPress = [this](TObject*, wchar_t& Key) { Log.push_back("OnKeyPress " + std::to_string(int(Key))); };
    }
    void TearDown() override { SetMessageBoxService(FPrevious); }

    TScriptedMessageBoxes Boxes;
    // Must stay declared before Combo: members are initialised in declaration order, and Combo's
    // initialiser takes this form as its owner.
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TRZGUniComboBox* Combo = new TRZGUniComboBox(Form.get());
    TLog Log;

private:
    TMessageBoxService* FPrevious = nullptr;
};

TEST_F(UniCombo, ItemsAreWideAndIndexesOutsideTheListAreRefused)
{
    TComboBoxStrings* items = Combo->Items();
    EXPECT_EQ(items->Count(), 3);
    EXPECT_EQ(items->Get(1), u"浴室");
    EXPECT_EQ(items->Get(3), u"");   // not held: the empty text
    EXPECT_EQ(items->Get(-1), u"");
    EXPECT_EQ(items->IndexOf(u"toilet"), 2);
    EXPECT_EQ(items->IndexOf(u"台所"), -1);

    // 0 puts the text in front and shifts the others up; -1 appends. Three items become five: the
    // old 0 to 2 now stand at 1 to 3 and the appended one at 4. The first text is a surrogate
    // pair, two UTF-16 units.
    items->Insert(0, u"𠮷");
    items->Insert(-1, u"末尾");
    EXPECT_EQ(items->Get(0), u"𠮷");
    EXPECT_EQ(items->Get(4), u"末尾");
    // With five items, 6 lies beyond even the place behind the last one, and -2 below the -1 that
    // appends.
    for (int bad : {-2, 6}) {
        try {
            items->Insert(bad, u"x");
            ADD_FAILURE() << bad;
        } catch (const EOutOfResources& e) {
            EXPECT_EQ(e.Message(), "行を挿入できません");
        }
    }
    // Three from SetUp and the two accepted inserts; the refused ones left nothing behind.
    EXPECT_EQ(items->Count(), 5);
    TObject o;
    // Reading a text outside the list gives an empty one, but deleting there or touching an object
    // throws.
    EXPECT_THROW(items->Delete(5), EStringListError);
    EXPECT_THROW(items->GetObject(5), EStringListError);
    EXPECT_THROW(items->PutObject(-1, &o), EStringListError);
    items->PutObject(1, &o);
    items->Put(1, u"一般２");   // keeps the object
    EXPECT_EQ(items->Objects(1), &o);
    // The class library's side sees the same items.
    EXPECT_EQ(static_cast<TComboBox*>(Combo)->Items()->Strings(1), "一般２");
}

TEST_F(UniCombo, ClearingTheItemsKeepsTheText)
{
    // This text matches no item, so it can only survive as the edit's own text.
    Combo->SetText(u"手入力の値");
    Combo->Items()->Clear();
    EXPECT_EQ(Combo->Items()->Count(), 0);
    EXPECT_EQ(Combo->Text(), u"手入力の値");

    TStringList ansi;
    ansi.Add("給気");
    ansi.Add("排気");
    Combo->Items()->Assign(&ansi);
    EXPECT_EQ(Combo->Items()->CommaText(), u"給気,排気");
    EXPECT_EQ(Combo->Text(), u"手入力の値");
}

TEST_F(UniCombo, AChoiceSetsTheTextThenClicksThenChanges)
{
    // The log entries hold the text read inside each handler, so the new text in the OnClick entry
    // shows it was set before the click was reported.
    Combo->UserSelect(1);
    EXPECT_EQ(Log, (TLog{"OnClick 浴室", "OnChange 浴室"}));
    EXPECT_EQ(Combo->Text(), u"浴室");
    EXPECT_EQ(Combo->ItemIndex(), 1);
}

TEST_F(UniCombo, KeyPressSeesTheStandInAndEnterOrEscCloseAnOpenList)
{
    Combo->Perform(WM_CHAR, WPARAM(u'換'), 0);
    Combo->Perform(WM_CHAR, WPARAM(VK_BACK), 0);
    EXPECT_EQ(Log, (TLog{"OnKeyPress 255", "OnKeyPress 8"}));
    // The log is cleared after the list opens, leaving just what the key itself causes: the
    // handler still sees Esc or Enter although the list closes.
    for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN)}) {
        Combo->SetDroppedDown(true);
        Log.clear();
        Combo->Perform(WM_CHAR, key, 0);
        EXPECT_FALSE(Combo->DroppedDown()) << key;
        EXPECT_EQ(Log, (TLog{"OnKeyPress " + std::to_string(key)}));
    }
    // A handler that takes the key keeps the list open.
    Combo->OnKeyPress = [](TObject*, wchar_t& Key) { Key = 0; };
    Combo->SetDroppedDown(true);
    Combo->Perform(WM_CHAR, WPARAM(VK_ESCAPE), 0);
    EXPECT_TRUE(Combo->DroppedDown());
}

TEST_F(UniCombo, DoEditCharMsgSeesEveryCharacterFirst)
{
    // Records the character code each message carries when it reaches the hook.
    class TSpy : public TRZGUniComboBox {
    public:
        using TRZGUniComboBox::TRZGUniComboBox;
        std::vector<int> Seen;

    protected:
        void DoEditCharMsg(TWMKey& Message) override { Seen.push_back(Message.CharCode); }
    };
    auto* spy = new TSpy(Form.get());
    spy->SetParent(Form.get());
    std::vector<int> pressed;
    spy->OnKeyPress = [&](TObject*, wchar_t& Key) { pressed.push_back(int(Key)); };
    spy->Perform(WM_CHAR, WPARAM(u'a'), 0);
    spy->Perform(WM_CHAR, WPARAM(u'日'), 0);
    EXPECT_EQ(spy->Seen, (std::vector<int>{'a', 255}));
    EXPECT_EQ(pressed, (std::vector<int>{'a', 255}));
}

TEST_F(UniCombo, SelectionTextIsEmptyInADropDownList)
{
    Combo->SetText(u"日本語");
    Combo->SetSelStart(1);
    // Positions count from 0, so start 1 and length 1 pick the middle character.
    Combo->SetSelLength(1);
    EXPECT_EQ(Combo->SelText(), u"本");
    Combo->SetSelText(u"𠮷");
    EXPECT_EQ(Combo->Text(), u"日𠮷語");
    // One entry: SetText above logged nothing, replacing the selection did.
    EXPECT_EQ(Log, (TLog{"OnChange 日𠮷語"}));

    Combo->SetStyle(csDropDownList);
    Combo->SetItemIndex(0);
    EXPECT_EQ(Combo->Text(), u"一般");
    Combo->SetSelStart(0);
    EXPECT_EQ(Combo->SelText(), u"");
}

TEST_F(UniCombo, SettingsAndTheirLimits)
{
    const int start = GetSystemMetrics(SM_CXVSCROLL) + 4;
    EXPECT_EQ(Combo->ButtonWidth(), start);
    struct Case {
        int Set, Expected;
    };
    // The cases run in order on one combo: 10 leaves the starting width, 14 and 32 are taken, and
    // 40 after 32 still reads 32.
    const Case widths[] = {{10, start}, {14, 14}, {32, 32}, {40, 32}};
    for (const Case& c : widths) {
        Combo->SetButtonWidth(c.Set);
        EXPECT_EQ(Combo->ButtonWidth(), c.Expected) << c.Set;
    }
    EXPECT_TRUE(Combo->Flat());
    Combo->SetFlat(false);
    EXPECT_TRUE(Combo->Ctl3D());
    Combo->SetFlat(true);
    EXPECT_FALSE(Combo->Ctl3D());
    EXPECT_EQ(Combo->Font()->Charset(), 255);
    EXPECT_EQ(Combo->DropDownCount(), 8);
    EXPECT_FALSE(Combo->Sorted());

    Combo->SetDropWidth(300);
    EXPECT_EQ(Combo->DroppedWidth(), 300);
    Combo->SetDropWidth(0);
    EXPECT_EQ(Combo->DropWidth(), 0);
    EXPECT_EQ(Combo->DroppedWidth(), 300);   // 0 sends nothing

    // Disabled, a flat combo takes its parent's colour, and gets its own back.
    Form->SetColor(TColor(0x336699));
    // A colour unlike the form's, so the borrowed one and the restored one can be told apart.
    Combo->SetColor(clWhite);
    Combo->SetEnabled(false);
    EXPECT_EQ(Combo->Color(), TColor(0x336699));
    Combo->SetEnabled(true);
    EXPECT_EQ(Combo->Color(), clWhite);
    EXPECT_FALSE(Combo->ParentColor());
}

TEST_F(UniCombo, AnExceptionInTheListsHandlingIsShownOnceAndStopsThere)
{
    // The text is set before OnChange runs, so the choice stands although the handler throws.
    Combo->OnChange = [](TObject*) { throw Exception("換気量が不正です"); };
    EXPECT_NO_THROW(Combo->UserSelect(2));
    // An assertion that stops the test, because the next line reads the first box.
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_NE(Boxes.Shown[0].Request.Text.find("換気量が不正です"), std::string::npos);
    EXPECT_EQ(Combo->Text(), u"Toilet");

    Combo->OnKeyPress = [](TObject*, wchar_t&) { throw Exception("key"); };
    EXPECT_NO_THROW(Combo->Perform(WM_CHAR, WPARAM(u'a'), 0));
    // The box from the choice and one more for the key.
    EXPECT_EQ(Boxes.Shown.size(), 2u);
}

}  // namespace

}  // namespace zud_uni_combo_test
