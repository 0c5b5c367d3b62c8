// Words typed through a real input method (ibus with anthy, in hiragana)
// on every kind of cell of the step tables, the input method left on as a
// person leaves it: a text, a number, a list and a fixed-list cell, each
// made current by a click, an arrow key or Enter with its editor closed. A
// word committed lands whole in the cell it was typed on; a word cancelled
// changes nothing, and nothing is stored that the person did not commit.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>

#include <ostream>
#include <string>
#include <vector>

#include "BoxAnswer.h"
#include "InputMethodUnderX.h"
#include "app/JobDriver.h"

namespace input_method_cells_under_x_test {

using namespace jobdriver;
using main_window_on_screen::ChooseListClosed;

const char* const DuctQuestion = "ダクトの設計を行いますか?";
const char* const LocalQuestion = "局所換気部材の設計を行いますか?";

// How the cell is made current: a click on it, or an arrow key or Enter on
// the cell before it; its editor closed either way.
enum TReach { ByClick, ByArrow, ByEnter };
// How the word ends: committed and the cell's editor entered, taken back
// with Esc, or committed on a fixed list that has no such item.
enum TEnd { Entered, Cancelled, NamesNoItem };

// One cell of a page and a word typed on it.
struct TCellCase {
    const char* Name;
    void (*Page)(TForm1&);
    TRezUzevirOraz* TForm1::*Table;
    int Col, Row;             // the cell, a real column
    TReach Reach;
    int FromCol, FromRow;     // for an arrow key or Enter: the cell it is pressed on
    const char* Key;          // the arrow key
    const char* Romaji;
    bool Convert;             // Space converts the reading
    const char* Word;         // the pre-edit committed or cancelled
    TEnd End;
    const char* Stored;       // the cell once the word is entered
};

void PrintTo(const TCellCase& Case, std::ostream* Out) { *Out << Case.Name; }

// ---- The pages ---------------------------------------------------------------------------

// The customer page's choices, then the sample house.
void Customer(TForm1& F, int Type, bool Switch)
{
    F.ComboBox1->SetItemIndex(0);
    F.ComboBox2->SetItemIndex(F.ComboBox2->Items()->IndexOf("0.5"));
    F.ComboBox3->SetItemIndex(Type);
    (Switch ? F.RadioButton2 : F.RadioButton1)->SetChecked(true);
    F.RadioButton3->SetChecked(true);
    F.Button1->Click();
    ASSERT_EQ(F.FCurrentStep, 1);
    SetRooms(F, SampleHouseRooms(), 0.5);
}

void HousePage(TForm1& F) { ASSERT_NO_FATAL_FAILURE(Customer(F, 0, false)); }

// リビング's supply fan under its hood.
void SupplyFans(TForm1& F)
{
    EnterSupplyFanStep(F);
    ASSERT_TRUE(ChooseListClosed(F.ComboBox4, "標準フードシリーズ"));
    ASSERT_TRUE(EditCell(F.RezUzevirOraz5, 3, 2, "給気ファン150大風量").Valid);
    ASSERT_TRUE(EditCell(F.RezUzevirOraz5, 4, 2, "丸型給気フード100").Valid);
}

void SupplyPage(TForm1& F)
{
    ASSERT_NO_FATAL_FAILURE(Customer(F, 0, false));
    ASSERT_NO_FATAL_FAILURE(SupplyFans(F));
}

// The duct page of the supply page's job, 洗面所's row (3) as the page
// offers it.
void DuctPage(TForm1& F)
{
    ASSERT_NO_FATAL_FAILURE(SupplyPage(F));
    F.Button3->Click();
    ASSERT_EQ(F.FCurrentStep, 4);
    ASSERT_EQ(F.RezUzevirOraz8->GetCellEx(2, 3), "洗面所");
}

// On from the supply page, no duct: the exhaust page's hood, its colour
// and the medium up fan chosen.
void ExhaustChoices(TForm1& F, const char* UpFan)
{
    F.Button3->Click();
    ASSERT_EQ(F.FCurrentStep, 5);
    ASSERT_TRUE(ChooseListClosed(F.ComboBox7, "角型排気フード100"));
    ASSERT_TRUE(ChooseListClosed(F.ComboBox8, "ホワイト"));
    ASSERT_TRUE(ChooseListClosed(F.ComboBox10, UpFan));
}

// A job with body switches, センサー付排気ファン100 in row 3.
void ExhaustPage(TForm1& F)
{
    ASSERT_NO_FATAL_FAILURE(Customer(F, 0, true));
    ASSERT_NO_FATAL_FAILURE(SupplyFans(F));
    ASSERT_NO_FATAL_FAILURE(ExhaustChoices(F, "排気ファン100スイッチ付"));
    ASSERT_TRUE(EditCell(F.RezUzevirOraz10, 1, 3, "センサー付排気ファン100").Valid);
}

// リビング's DK fan of the simultaneous kind.
void DkPage(TForm1& F)
{
    ASSERT_NO_FATAL_FAILURE(Customer(F, 3, false));
    EnterDkFanStep(F);
    ASSERT_EQ(F.RezUzevirOraz12->GetCellEx(1, 1), "リビング");
    ASSERT_TRUE(EditCell(F.RezUzevirOraz12, 2, 1, "同時給排型換気扇").Valid);
}

// The local parts of the supply page's job, 丸型給気フード100 (ホワイト) in
// 局所① 屋外側.
void LocalPage(TForm1& F)
{
    ASSERT_NO_FATAL_FAILURE(SupplyPage(F));
    ASSERT_NO_FATAL_FAILURE(ExhaustChoices(F, "排気ファン80スイッチ無"));
    const char* const rooms[] = {"1階トイレ", "1階浴室", "1階洗面所"};
    int placed = 0;
    for (int r = 3; r < F.RezUzevirOraz10->GetRowCountEx() && placed < 3; ++r)
        if (F.RezUzevirOraz10->GetCellEx(6, r) == "○") ASSERT_TRUE(EditCell(F.RezUzevirOraz10, 5, r, rooms[placed++]).Valid);
    F.Button7->Click();
    ASSERT_EQ(F.FCurrentStep, 8);
    ASSERT_TRUE(ChooseListClosed(F.ComboBox11, "標準フードシリーズ"));
    ASSERT_TRUE(ChooseListClosed(F.ComboBox12, "標準フードシリーズ"));
    ASSERT_TRUE(EditCell(F.RezUzevirOraz13, 3, 1, "丸型給気フード100").Valid);
    ASSERT_TRUE(EditCell(F.RezUzevirOraz13, 4, 1, "ホワイト").Valid);
    ASSERT_EQ(F.RezUzevirOraz13->GetCellEx(5, 1), "SH-100-W");
}

// ---- The cases ---------------------------------------------------------------------------

using F = TForm1;

const TCellCase Cases[] = {
    // 住宅情報: the room name a list, the height and the area numbers; the
    // first key of a number typed on a selected cell was lost (12 became 2).
    {"HouseRoomNameClick", HousePage, &F::RezUzevirOraz3, 1, 2, ByClick, 0, 0, "", "toire", true, "トイレ", Entered, "トイレ"},
    {"HouseRoomNameArrowCancelled", HousePage, &F::RezUzevirOraz3, 1, 2, ByArrow, 1, 1, "Down", "wasitu", true, "和室", Cancelled, nullptr},
    {"HouseHeightClick", HousePage, &F::RezUzevirOraz3, 2, 1, ByClick, 0, 0, "", "12", false, "１２", Entered, "12"},
    {"HouseHeightClickCancelled", HousePage, &F::RezUzevirOraz3, 2, 1, ByClick, 0, 0, "", "senmenjo", false, "せんめんじょ", Cancelled, nullptr},
    {"HouseAreaArrow", HousePage, &F::RezUzevirOraz3, 3, 2, ByArrow, 2, 2, "Right", "12", true, "12", Entered, "12"},
    {"HouseAreaEnter", HousePage, &F::RezUzevirOraz3, 3, 2, ByEnter, 3, 1, "", "12", false, "１２", Entered, "12"},
    {"HouseAreaEnterCancelled", HousePage, &F::RezUzevirOraz3, 3, 2, ByEnter, 3, 1, "", "12", false, "１２", Cancelled, nullptr},
    {"FloorHeightClick", HousePage, &F::RezUzevirOraz2, 1, 1, ByClick, 0, 0, "", "3", false, "３", Entered, "3"},
    // 給気ファン設計: a count read from its full-width digit, a fan cancelled.
    {"SupplyAddedClick", SupplyPage, &F::RezUzevirOraz5, 5, 2, ByClick, 0, 0, "", "1", false, "１", Entered, "1"},
    {"SupplyFanArrowCancelled", SupplyPage, &F::RezUzevirOraz5, 3, 2, ByArrow, 2, 2, "Right", "kyuuki", false, "きゅうき", Cancelled, nullptr},
    {"SupplyWeakClickCancelled", SupplyPage, &F::RezUzevirOraz5, 7, 2, ByClick, 0, 0, "", "maru", false, "まる", Cancelled, nullptr},
    // ダクト設計: the page's first entry lost its first key.
    {"DuctLengthClick", DuctPage, &F::RezUzevirOraz8, 3, 3, ByClick, 0, 0, "", "12", false, "１２", Entered, "12"},
    {"DuctElbowsArrow", DuctPage, &F::RezUzevirOraz8, 4, 3, ByArrow, 3, 3, "Right", "4", false, "４", Entered, "4"},
    {"DuctLengthClickCancelled", DuctPage, &F::RezUzevirOraz8, 3, 3, ByClick, 0, 0, "", "12", false, "１２", Cancelled, nullptr},
    // 排気ファン設計: a sensor fan cancelled stays, and so do the plan's units.
    {"ExhaustSensorFanClickCancelled", ExhaustPage, &F::RezUzevirOraz10, 1, 3, ByClick, 0, 0, "", "sensa", false, "せんさ", Cancelled, nullptr},
    // DKファン設計: a colour of the list.
    {"DkColourClick", DkPage, &F::RezUzevirOraz12, 4, 1, ByClick, 0, 0, "", "burakku", true, "ブラック", Entered, "ブラック"},
    // 局所換気部材: the place a text, the colour a fixed list.
    {"LocalPlaceClick", LocalPage, &F::RezUzevirOraz13, 1, 1, ByClick, 0, 0, "", "senmenjo", true, "洗面所", Entered, "洗面所"},
    {"LocalColourClick", LocalPage, &F::RezUzevirOraz13, 4, 1, ByClick, 0, 0, "", "buraun", true, "ブラウン", Entered, "ブラウン"},
    {"LocalColourNoSuchColourClick", LocalPage, &F::RezUzevirOraz13, 4, 1, ByClick, 0, 0, "", "murasaki", true, "紫", NamesNoItem, nullptr},
    {"LocalColourReadingClick", LocalPage, &F::RezUzevirOraz13, 4, 1, ByClick, 0, 0, "", "buraunn", false, "ぶらうん", NamesNoItem, nullptr},
    {"LocalColourArrowCancelled", LocalPage, &F::RezUzevirOraz13, 4, 1, ByArrow, 3, 1, "Right", "buraun", true, "ブラウン", Cancelled, nullptr},
};

// The step pages with the input method on, and their cells reached.
class StepPagesWithInputMethod : public input_method_under_x::InputMethodUnderX {
protected:
    // Hiragana switched on, as a person leaves it, and the page reached in
    // the program, its questions answered: a duct, no local parts unless on
    // the way to them.
    void ToPage(void (*Page)(TForm1&))
    {
        ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet1; }));
        ASSERT_NO_FATAL_FAILURE(Hiragana(f->Edit1));
        TJobMessageBoxes setUp;
        setUp.Answer(DuctQuestion, Page == DuctPage ? IDYES : IDNO);
        setUp.Answer(LocalQuestion, Page == LocalPage ? IDYES : IDNO);
        SetMessageBoxService(&setUp);
        Page(*f);
        SetMessageBoxService(&boxes);
        ASSERT_FALSE(HasFatalFailure());
        Handled();
    }

    void ClickCell(TRezUzevirOraz* Table, int Col, int Row)
    {
        const TRect cell = Table->CellRect(Table->DisplColIndex(Col), Row);
        ASSERT_NO_FATAL_FAILURE(ClickAt(ClientWidgetOf(Table), QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2)));
    }
    bool EditorOpen(TRezUzevirOraz* Table) { return Table->EditorMode() || Table->GridCombo()->Visible(); }
    // The editor a click or a key opened closed again, the cell as it was.
    void CloseEditor(TRezUzevirOraz* Table)
    {
        for (int i = 0; i < 2 && EditorOpen(Table); ++i)
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return !EditorOpen(Table) && Table->Focused(); })) << "the editor stays open";
    }
    void Reach(TRezUzevirOraz* Table, const TCellCase& C)
    {
        const auto at = [&](int Col, int Row) { return Table->RealColIndex(Table->Col()) == Col && Table->Row() == Row; };
        if (C.Reach == ByClick) {
            ASSERT_NO_FATAL_FAILURE(ClickCell(Table, C.Col, C.Row));
        } else {
            ASSERT_NO_FATAL_FAILURE(ClickCell(Table, C.FromCol, C.FromRow));
            ASSERT_TRUE(Until([&] { return at(C.FromCol, C.FromRow); })) << Table->Col() << "," << Table->Row();
            ASSERT_NO_FATAL_FAILURE(CloseEditor(Table));
            ASSERT_NO_FATAL_FAILURE(Keys({C.Reach == ByArrow ? C.Key : "Return"}));
        }
        ASSERT_TRUE(Until([&] { return at(C.Col, C.Row); })) << Table->Col() << "," << Table->Row();
        ASSERT_NO_FATAL_FAILURE(CloseEditor(Table));
    }
    // The text the cell's editor holds; empty when none is open.
    static std::string EditorText(TRezUzevirOraz* Table)
    {
        if (Table->GridCombo()->Visible()) return Table->GridCombo()->Text();
        TInplaceEdit* editor = Table->InplaceEditor();
        return Table->EditorMode() && editor ? editor->Text() : std::string();
    }
};

class InputMethodCells : public StepPagesWithInputMethod, public ::testing::WithParamInterface<TCellCase> {};

TEST_P(InputMethodCells, AWordCommittedLandsWholeAndACancelledOneChangesNothing)
{
    const TCellCase& C = GetParam();
    ASSERT_NO_FATAL_FAILURE(ToPage(C.Page));
    TRezUzevirOraz* table = f->*C.Table;
    ASSERT_NO_FATAL_FAILURE(Reach(table, C));
    const std::vector<std::string> before = PageState(*f);
    const std::string held = table->GetCellEx(C.Col, C.Row);
    boxes.Reset();

    ASSERT_NO_FATAL_FAILURE(Type(C.Romaji));
    if (C.Convert) {
        ASSERT_TRUE(Until([&] { return !log->LastPreedit().empty(); })) << log->Text();
        ASSERT_NO_FATAL_FAILURE(Keys({"space"}));
    }
    EXPECT_TRUE(Until([&] { return log->LastPreedit() == C.Word; }))
        << "the editor holds \"" << EditorText(table) << "\"; the input method's events:" << log->Text();

    if (C.End == Entered) {
        ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
        EXPECT_TRUE(Until([&] { return EditorText(table) == C.Word; }))
            << "the editor holds \"" << EditorText(table) << "\"; the input method's events:" << log->Text();
        // A list the word dropped is closed, the word kept.
        if (QComboBox* combo = Combo(table); combo && combo->view()->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
            ASSERT_TRUE(Until([&] { return !combo->view()->isVisible(); }));
        }
        ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
        EXPECT_TRUE(Until([&] { return table->GetCellEx(C.Col, C.Row) == C.Stored || !boxes.Shown.empty(); }));
        EXPECT_EQ(table->GetCellEx(C.Col, C.Row), C.Stored);
        EXPECT_TRUE(boxes.Shown.empty()) << boxes.Shown.front().Request.Text;
        SaveScreen(std::string("input_method_") + C.Name + ".png");
        return;
    }
    if (C.End == Cancelled) {
        // Esc takes the word back, a conversion first to its reading, and
        // the editor the word opened with it.
        for (int i = 0; i < 2 && !log->LastPreedit().empty(); ++i) {
            const std::string shown = log->LastPreedit();
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
            ASSERT_TRUE(Until([&] { return log->LastPreedit() != shown; })) << log->Text();
        }
    } else {
        ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    }
    EXPECT_TRUE(Until([&] { return log->LastPreedit().empty() && !EditorOpen(table) && table->Focused(); }))
        << "the editor holds \"" << EditorText(table) << "\"";
    EXPECT_EQ(table->GetCellEx(C.Col, C.Row), held);
    EXPECT_EQ(PageState(*f), before);
    // Nothing left to store.
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    EXPECT_EQ(table->GetCellEx(C.Col, C.Row), held);
    EXPECT_EQ(PageState(*f), before);
    EXPECT_TRUE(boxes.Shown.empty()) << boxes.Shown.front().Request.Text;
    SaveScreen(std::string("input_method_") + C.Name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Tables, InputMethodCells, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---- After a refusal ---------------------------------------------------------------------

// A number cell given the input method's 「２。４」 (。 is no decimal point)
// and the desktop's own box answered with Return or a click on OK: the keys
// are back on the refused cell, where the next word typed is entered. After
// Return the window is active again only once the box has gone, as a
// person's Return leaves it.
struct TRefusedCase {
    const char* Name;
    void (*Page)(TForm1&);
    TRezUzevirOraz* TForm1::*Table;
    int Col, Row;
    const char* Again;    // typed after the box, in full-width digits
    const char* Stored;
    const char* Answer;   // the key that answers the box; empty: a click on OK
};

void PrintTo(const TRefusedCase& Case, std::ostream* Out) { *Out << Case.Name; }

const TRefusedCase RefusedCases[] = {
    {"HouseHeight", HousePage, &F::RezUzevirOraz3, 2, 1, "3", "3", "Return"},
    {"HouseArea", HousePage, &F::RezUzevirOraz3, 3, 2, "12", "12", "Return"},
    {"FloorHeight", HousePage, &F::RezUzevirOraz2, 1, 1, "3", "3", "Return"},
    {"DuctLength", DuctPage, &F::RezUzevirOraz8, 3, 3, "12", "12", "Return"},
    {"HouseHeightClickedOK", HousePage, &F::RezUzevirOraz3, 2, 1, "3", "3", ""},
    {"DuctLengthClickedOK", DuctPage, &F::RezUzevirOraz8, 3, 3, "12", "12", ""},
};

class InputMethodRefusals : public StepPagesWithInputMethod, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(InputMethodRefusals, TheKeysGoBackToTheRefusedCell)
{
    const TRefusedCase& C = GetParam();
    ASSERT_NO_FATAL_FAILURE(ToPage(C.Page));
    TRezUzevirOraz* table = f->*C.Table;
    const std::string held = table->GetCellEx(C.Col, C.Row);
    ASSERT_NO_FATAL_FAILURE(ClickCell(table, C.Col, C.Row));
    ASSERT_NO_FATAL_FAILURE(CloseEditor(table));

    SetMessageBoxService(previousBoxes);
    box_answer::TBoxAnswer ok("", {}, C.Answer);
    ASSERT_NO_FATAL_FAILURE(Type("2.4"));
    ASSERT_TRUE(Until([&] { return log->LastPreedit() == "２。４"; })) << log->Text();
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    ASSERT_TRUE(Until([&] { return EditorText(table) == "２。４"; })) << EditorText(table);
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    ASSERT_TRUE(Until([&] { return ok.Answered(); })) << "no box refused ２。４";
    SetMessageBoxService(&boxes);
    EXPECT_EQ(ok.Texts.size(), 1u);
    ASSERT_TRUE(Until([&] { return table->GetCellEx(C.Col, C.Row) == held && QApplication::activeWindow() == window; }))
        << table->GetCellEx(C.Col, C.Row);
    Handled();
    EXPECT_TRUE(table->Focused() || (table->InplaceEditor() && table->InplaceEditor()->Focused()))
        << "the keyboard is at " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");

    ASSERT_NO_FATAL_FAILURE(Type(C.Again));
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    EXPECT_TRUE(Until([&] { return table->GetCellEx(C.Col, C.Row) == C.Stored; })) << table->GetCellEx(C.Col, C.Row);
    EXPECT_EQ(f->PageControl1->ActivePage(), C.Page == DuctPage ? f->TabSheet5 : f->TabSheet2);
    SaveScreen(std::string("input_method_refused_") + C.Name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Tables, InputMethodRefusals, ::testing::ValuesIn(RefusedCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace input_method_cells_under_x_test
