#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "StdCtrls.h"

namespace std_ctrls_test {

namespace {

LRESULT Type(TWinControl& C, wchar_t Key)
{
    return C.Perform(WM_CHAR, WPARAM(Key), 1);
}

}  // namespace

TEST(StdCtrls, Defaults)
{
    TForm form(nullptr);
    TEdit edit(&form);
    EXPECT_EQ(edit.Width(), 121);
    EXPECT_EQ(edit.Height(), 21);
    EXPECT_TRUE(edit.TabStop());
    EXPECT_EQ(edit.MaxLength(), 0);
    EXPECT_FALSE(edit.ReadOnly());
    EXPECT_EQ(edit.Text(), "");
    TButton button(&form);
    EXPECT_EQ(button.Width(), 75);
    EXPECT_EQ(button.Height(), 25);
    EXPECT_FALSE(button.Default());
    EXPECT_FALSE(button.Cancel());
    EXPECT_EQ(button.ModalResult(), mrNone);
    TComboBox combo(&form);
    EXPECT_EQ(combo.Style(), csDropDown);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.DropDownCount(), 8);
    EXPECT_EQ(combo.DroppedWidth(), 0);
    EXPECT_EQ(combo.Items()->Count(), 0);
    TCheckBox check(&form);
    EXPECT_FALSE(check.Checked());
    EXPECT_EQ(check.State(), cbUnchecked);
    TRadioButton radio(&form);
    EXPECT_FALSE(radio.Checked());
    TLabel label(&form);
    EXPECT_TRUE(label.AutoSize());
    EXPECT_EQ(label.Alignment(), taLeftJustify);
    EXPECT_FALSE(label.WordWrap());
}

TEST(StdCtrls, EditTypingGoesThroughOnKeyPressWhichMayReplaceOrClearTheKey)
{
    TEdit edit(nullptr);
    std::vector<std::string> changes;
    edit.OnChange = [&](TObject*) { changes.push_back(edit.Text()); };
    edit.OnKeyPress = [](TObject*, wchar_t& Key) {
        if (Key == L'x')
            Key = 0;           // refused
        else if (Key == L'a')
            Key = L'A';        // replaced
    };
    Type(edit, L'a');
    Type(edit, L'x');
    Type(edit, L'b');
    Type(edit, 0x3042);        // あ
    EXPECT_EQ(edit.Text(), "Abあ");
    EXPECT_EQ(edit.SelStart(), 3);
    Type(edit, 8);             // Backspace
    EXPECT_EQ(edit.Text(), "Ab");
    EXPECT_EQ(changes, (std::vector<std::string>{"A", "Ab", "Abあ", "Ab"}));

    // Text in code fires OnChange once, and not for the same text.
    changes.clear();
    edit.SetText("12");
    edit.SetText("12");
    EXPECT_EQ(changes, (std::vector<std::string>{"12"}));

    // MaxLength limits typing, not code; a selection is replaced.
    edit.SetMaxLength(3);
    edit.SetSelStart(2);
    Type(edit, L'3');
    Type(edit, L'4');
    EXPECT_EQ(edit.Text(), "123");
    edit.SetSelStart(0);
    edit.SetSelLength(1);
    Type(edit, L'9');
    EXPECT_EQ(edit.Text(), "923");
    edit.SetText("12345");
    EXPECT_EQ(edit.Text(), "12345");

    // Read-only: OnKeyPress still hears the key, the text stays.
    int heard = 0;
    edit.OnKeyPress = [&](TObject*, wchar_t&) { ++heard; };
    edit.SetReadOnly(true);
    Type(edit, L'z');
    Type(edit, 8);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(edit.Text(), "12345");
}

TEST(StdCtrls, EditExitFiresWhenTheFocusMovesOn)
{
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* other = new TEdit(&form);
    other->SetParent(&form);
    std::vector<std::string> log;
    edit->OnEnter = [&](TObject*) { log.push_back("enter"); };
    edit->OnExit = [&](TObject*) { log.push_back("exit"); };
    form.Show();
    edit->SetFocus();
    other->SetFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit"}));
}

TEST(StdCtrls, EnterClicksTheDefaultButtonAndEscTheCancelButton)
{
    TForm form(nullptr);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    auto* other = new TButton(&form);
    other->SetParent(&form);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<std::string> log;
    ok->OnClick = [&](TObject*) { log.push_back("ok " + std::to_string(form.ModalResult())); };
    cancel->OnClick = [&](TObject*) { log.push_back("cancel"); };
    other->OnClick = [&](TObject*) { log.push_back("other"); };
    form.Show();
    edit->SetFocus();
    EXPECT_NE(form.Perform(CM_DIALOGKEY, VK_RETURN, 0), 0);
    EXPECT_NE(form.Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 0);
    // A focused button takes Enter instead of the default one.
    other->SetFocus();
    form.Perform(CM_DIALOGKEY, VK_RETURN, 0);
    // A disabled default button does not.
    edit->SetFocus();
    ok->SetEnabled(false);
    EXPECT_EQ(form.Perform(CM_DIALOGKEY, VK_RETURN, 0), 0);
    // The form has the button's result before OnClick runs.
    EXPECT_EQ(log, (std::vector<std::string>{"ok 1", "cancel", "other"}));
}

TEST(StdCtrls, ShowModalEndsWithTheClickedButtonsModalResult)
{
    TForm form(nullptr);
    auto* yes = new TButton(&form);
    yes->SetParent(&form);
    yes->SetDefault(true);
    yes->SetModalResult(mrYes);
    PostMessage(form.Handle(), CM_DIALOGKEY, VK_RETURN, 0);
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_FALSE(form.Visible());
}

TEST(StdCtrls, RadioButtonsAreOneGroupPerParent)
{
    TForm form(nullptr);
    TWinControl* boxes[2] = {new TWinControl(&form), new TWinControl(&form)};
    TRadioButton* radios[2][2];
    std::vector<std::string> clicks;
    for (int b = 0; b < 2; ++b) {
        boxes[b]->SetParent(&form);
        for (int r = 0; r < 2; ++r) {
            radios[b][r] = new TRadioButton(&form);
            radios[b][r]->SetParent(boxes[b]);
            const std::string name = std::to_string(b) + std::to_string(r);
            radios[b][r]->OnClick = [&clicks, name](TObject*) { clicks.push_back(name); };
        }
    }
    radios[0][0]->UserClick();
    radios[1][1]->SetChecked(true);   // code fires OnClick as well
    radios[0][1]->UserClick();
    radios[0][1]->UserClick();        // already checked: nothing
    EXPECT_FALSE(radios[0][0]->Checked());
    EXPECT_TRUE(radios[0][1]->Checked());
    EXPECT_FALSE(radios[1][0]->Checked());
    EXPECT_TRUE(radios[1][1]->Checked());
    EXPECT_EQ(clicks, (std::vector<std::string>{"00", "11", "01"}));

    TCheckBox check(nullptr);
    int checkClicks = 0;
    check.OnClick = [&](TObject*) { ++checkClicks; };
    check.UserClick();
    check.UserClick();
    check.SetChecked(false);
    EXPECT_FALSE(check.Checked());
    EXPECT_EQ(checkClicks, 2);
}

TEST(StdCtrls, ComboFiresOnClickOnlyOnAUsersChoice)
{
    TComboBox combo(nullptr);
    for (const char* s : {"一般", "厨房", "便所"})
        combo.Items()->Add(s);
    std::vector<std::string> log;
    combo.OnClick = [&](TObject*) { log.push_back("click " + std::to_string(combo.ItemIndex()) + " " + combo.Text()); };
    combo.OnChange = [&](TObject*) { log.push_back("change " + combo.Text()); };
    combo.OnDropDown = [&](TObject*) { log.push_back("drop"); };
    combo.OnCloseUp = [&](TObject*) { log.push_back("closeup"); };

    combo.SetItemIndex(1);
    EXPECT_EQ(combo.Text(), "厨房");
    combo.SetItemIndex(7);            // out of range: nothing chosen
    EXPECT_EQ(combo.ItemIndex(), -1);
    combo.SetText("便所");            // code: the item of that text, no events
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_TRUE(log.empty());

    combo.UserDropDown();
    combo.UserCloseUp();
    combo.UserSelect(0);
    combo.UserEdited("一般室");
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(log, (std::vector<std::string>{"drop", "closeup", "click 0 一般", "change 一般", "change 一般室"}));

    // A drop-down list's text is its item: unknown text chooses nothing, typing does nothing.
    combo.SetStyle(csDropDownList);
    combo.SetText("厨房");
    EXPECT_EQ(combo.ItemIndex(), 1);
    combo.SetText("無い");
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "");
    log.clear();
    combo.UserEdited("x");
    EXPECT_TRUE(log.empty());

    // Items going away take the choice with them.
    combo.SetItemIndex(2);
    combo.Items()->Clear();
    EXPECT_EQ(combo.ItemIndex(), -1);
}

// A character posted to a combo (a table's editor gets the key that opened
// it so) is typed at the edit's selection, or in a drop-down list chooses
// the next item that starts with it.
TEST(StdCtrls, ACharacterPostedToAComboIsTypedOrChoosesAnItem)
{
    TComboBox combo(nullptr);
    for (const char* s : {"1階", "2階", "xy-150", "2階半"})
        combo.Items()->Add(s);
    std::vector<std::string> log;
    combo.OnChange = [&](TObject*) { log.push_back(combo.Text()); };
    combo.OnKeyPress = [](TObject*, wchar_t& Key) {
        if (Key == L'Y')
            Key = L'y';
    };
    auto post = [&](wchar_t Key) { combo.Perform(WM_CHAR, WPARAM(Key), 0); };

    post(L'x');
    post(L'Y');   // replaced by the handler: the replacement is typed
    EXPECT_EQ(combo.Text(), "xy");
    EXPECT_EQ(combo.SelStart(), 2);
    EXPECT_EQ(combo.ItemIndex(), -1);
    combo.SetSelStart(0);
    combo.SetSelLength(1);
    post(L'2');   // over the selection
    EXPECT_EQ(combo.Text(), "2y");
    EXPECT_EQ(combo.SelStart(), 1);
    post(L'\b');
    post(L'\b');  // nothing left of the caret
    EXPECT_EQ(combo.Text(), "y");
    combo.SetMaxLength(2);
    combo.SetSelStart(1);
    post(L'a');
    post(L'b');
    EXPECT_EQ(combo.Text(), "ya");
    EXPECT_EQ(log, (std::vector<std::string>{"x", "xy", "2y", "y", "ya"}));

    combo.SetStyle(csDropDownList);
    combo.SetItemIndex(-1);
    log.clear();
    struct TCase {
        wchar_t Key;
        int Index;   // chosen after it
    };
    for (const TCase& c : {TCase{L'2', 1}, TCase{L'2', 3}, TCase{L'2', 1}, TCase{L'q', 1}, TCase{L'X', 2}}) {
        post(c.Key);
        EXPECT_EQ(combo.ItemIndex(), c.Index) << char(c.Key);
    }
    EXPECT_EQ(combo.Text(), "xy-150");
    EXPECT_EQ(log, (std::vector<std::string>{"2階", "2階半", "2階", "xy-150"}));
}

// A word an input method commits at once on a drop-down list names the
// item equal to it, else the first it begins; letters in either case,
// full-width ones too. Chosen, it is picked as from the list.
TEST(StdCtrls, AWordNamesTheItemEqualToItOrElseTheFirstItBegins)
{
    TStringList items;
    for (const char* s : {"ホワイト", "ブラック", "ブラウン", "ブラ", "SUSヘアライン", "Ｓｕｓ３０４", "Sus"})
        items.Add(s);
    struct TCase {
        const char* Word;
        int Index;
    };
    const TCase cases[] = {
        {"", -1},              // every item begins with it
        {"ブ", 1},
        {"ブラウ", 2},
        {"ブラ", 3},           // equal, after items it begins
        {"ブラックス", -1},    // longer than the item it begins with
        {"紫", -1},
        {"susヘ", 4},
        {"SUS", 6},            // equal in another case, after one it begins
        {"ｓＵｓ３", 5},       // full-width
        {"ヘアライン", -1},    // inside an item, not at its start
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TypedItemIndex(items, c.Word), c.Index) << c.Word;
    EXPECT_EQ(TypedItemIndex(TStringList(), "ブラ"), -1);

    TComboBox combo(nullptr);
    combo.SetStyle(csDropDownList);
    combo.Items()->Assign(&items);
    combo.SetItemIndex(0);
    std::vector<std::string> log;
    combo.OnClick = [&](TObject*) { log.push_back("click " + combo.Text()); };
    combo.OnChange = [&](TObject*) { log.push_back("change " + combo.Text()); };
    EXPECT_FALSE(combo.UserTypedWord("紫"));
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(combo.UserTypedWord("ブラ"));
    EXPECT_EQ(combo.ItemIndex(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"click ブラ", "change ブラ"}));
}

TEST(StdCtrls, OnCloseQueryCanRefuseAModalEndAndAClose)
{
    TForm form(nullptr);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    std::vector<std::string> log;
    int queries = 0;
    form.OnShow = [&](TObject*) { log.push_back("show"); };
    form.OnHide = [&](TObject*) { log.push_back("hide"); };
    form.OnCloseQuery = [&](TObject*, bool& CanClose) {
        log.push_back("query");
        CanClose = ++queries > 1;   // the first is refused
    };
    form.OnClose = [&](TObject*, TCloseAction&) { log.push_back("close"); };
    // Enter twice: the first result is refused and the form goes on.
    PostMessage(form.Handle(), CM_DIALOGKEY, VK_RETURN, 0);
    PostMessage(form.Handle(), CM_DIALOGKEY, VK_RETURN, 0);
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(log, (std::vector<std::string>{"show", "query", "query", "close", "hide"}));

    // A shown form: a refused close keeps it, OnClose's caNone too.
    log.clear();
    queries = 0;
    form.Show();
    form.Close();
    EXPECT_TRUE(form.Visible());
    form.OnClose = [&](TObject*, TCloseAction& Action) { Action = caNone; };
    form.Close();
    EXPECT_TRUE(form.Visible());
    form.OnClose = nullptr;
    form.Perform(WM_CLOSE);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(log, (std::vector<std::string>{"show", "query", "query", "query", "hide"}));
}

TEST(StdCtrls, AScreenCentredFormIsCentredWhenShown)
{
    TForm form(nullptr);
    EXPECT_EQ(form.Position(), poDesigned);
    form.SetBounds(5, 7, 300, 200);
    form.Show();
    EXPECT_EQ(form.Left(), 5);   // designed: stays
    form.Hide();
    form.SetPosition(poScreenCenter);
    form.Show();
    EXPECT_EQ(form.Left(), (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);
    EXPECT_EQ(form.Top(), (GetSystemMetrics(SM_CYSCREEN) - 200) / 2);
    EXPECT_EQ(form.Width(), 300);
}

TEST(StdCtrls, KeyPreviewLetsTheFormSeeTheKeysFirst)
{
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    std::vector<std::string> log;
    form.OnKeyPress = [&](TObject*, wchar_t& Key) {
        log.push_back("form " + std::string(1, char(Key)));
        if (Key == L'q')
            Key = 0;
        else if (Key == L'b')
            Key = L'B';
    };
    edit->OnKeyPress = [&](TObject*, wchar_t& Key) { log.push_back("edit " + std::string(1, char(Key))); };
    Type(*edit, L'a');
    EXPECT_EQ(log, (std::vector<std::string>{"edit a"}));   // no preview
    log.clear();
    form.SetKeyPreview(true);
    Type(*edit, L'q');
    Type(*edit, L'b');
    EXPECT_EQ(log, (std::vector<std::string>{"form q", "form b", "edit B"}));
    EXPECT_EQ(edit->Text(), "aB");
}

}  // namespace std_ctrls_test
