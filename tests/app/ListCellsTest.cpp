// Every list column of every step table takes only what its list offers
// now, through the table's own editor: an item, also with a copied line end
// or in full-width digits, is that item; any other text is refused with a
// message naming the room (or row) and the column, and the page, its
// figures, labels, buttons, the step bar and the room table stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SampleJobSteps.h"

namespace list_cells_test {

using namespace samplejob;

class ListCells;

namespace {

// A text typed into the cell and the message that refuses it.
struct TRefusal {
    std::string Text;
    std::string Message;
};

// One list column: how its page is reached with the cell editable, the
// cell, an item its list offers there (none when only "" is offered) and
// the item as typed another way, and the texts refused.
struct TListColumn {
    const char* Name;
    std::function<void(ListCells&, TForm1&)> Reach;
    TRezUzevirOraz* TForm1::*Table;
    int Col, Row;
    std::string Item, AsTyped;
    std::vector<TRefusal> Refused;
};

void PrintTo(const TListColumn& Column, std::ostream* Out) { *Out << Column.Name; }

std::string ListMessage(const std::string& Where)
{
    return Where + "は一覧から選択してください。";
}

const char* const MoreFans = "これ以上排気ファンを増設する事はできません。";

// The blank item of a list ("" or " ") as a person may enter it: emptied,
// chosen, with a copied line end or a tab, in full width.
const struct {
    const char* Name;
    std::string Text;
} BlankForms[] = {{"Emptied", ""},   {"Space", " "},       {"SpaceLineEnd", " \r\n"},
                  {"LineEnd", "\r\n"}, {"SpaceTab", " \t"}, {"FullWidthSpace", "\xE3\x80\x80"}};

}  // namespace

// The step pages as the tables here reach them.
class ListPages : public SampleJobSteps {
public:
    void SupplyPage(TForm1& F)
    {
        ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
        EnterSupplyFanStep(F);
        ASSERT_TRUE(ChooseInCombo(F.ComboBox4, "標準フードシリーズ"));
        ASSERT_TRUE(EditCell(F.RezUzevirOraz5, 3, 2, "給気ファン100").Valid);
        ASSERT_TRUE(EditCell(F.RezUzevirOraz5, 4, 2, "丸型給気フード100").Valid);
    }

    void InletPage(TForm1& F)
    {
        ASSERT_NO_FATAL_FAILURE(Customer(4, false, 0, 0));
        EnterSupplyInletStep(F);
        ASSERT_TRUE(ChooseInCombo(F.ComboBox5, "標準フードシリーズ"));
        ASSERT_TRUE(EditCell(F.RezUzevirOraz6, 4, 1, "給気口100").Valid);
        ASSERT_TRUE(EditCell(F.RezUzevirOraz6, 3, 1, "丸型給気フード100").Valid);
    }

    // 洗面所's duct row (row 3 of the sample house's duct table) filled in.
    void DuctPage(TForm1& F)
    {
        ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
        Boxes.Answer(DuctQuestion, IDYES);
        ASSERT_NO_FATAL_FAILURE(SupplyFans());
        TRezUzevirOraz* duct = F.RezUzevirOraz8;
        ASSERT_EQ(duct->GetCellEx(2, 3), "洗面所");
        const std::pair<int, std::string> cells[] = {
            {3, "8.5"}, {4, "4"}, {5, "排気ファン100スイッチ兼用"}, {6, "1.0"}, {7, "塩ビ管"}};
        for (const auto& [c, text] : cells) ASSERT_TRUE(EditCell(duct, c, 3, text).Valid) << c;
    }

    // A job with body switches: the hood, its colour and the medium up fan chosen.
    void ExhaustPage(TForm1& F)
    {
        ASSERT_NO_FATAL_FAILURE(Customer(0, true, 0, 0));
        ASSERT_NO_FATAL_FAILURE(SupplyFans());
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, "角型排気フード100"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "ホワイト"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(true, 0)));
        ASSERT_EQ(F.RezUzevirOraz10->GetCellEx(6, 3), Circle);
    }

    // Third class without a duct, the small model chosen but no up model:
    // no up unit makes room for a unit of the small box.
    void ThirdClassExhaustPage(TForm1& F)
    {
        ASSERT_NO_FATAL_FAILURE(Customer(4, false, 0, 0));
        ASSERT_NO_FATAL_FAILURE(SupplyInlets());
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, "角型排気フード100"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "ホワイト"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox14, "排気ファン100スイッチ兼用"));
    }

    // The removal offered for リビング's second unit and taken.
    void RemovalPage(TForm1& F)
    {
        ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
        ASSERT_NO_FATAL_FAILURE(SupplyFans(2, "給気ファン100"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, "角型排気フード100"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "ホワイト"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
        ASSERT_NO_FATAL_FAILURE(ExhaustRooms({"1階トイレ", "1階浴室", "1階洗面所", "1階トイレ", "1階浴室", "1階洗面所"}));
        Boxes.Answer(RemovalQuestion, IDYES);
        F.Button7->Click();
        ASSERT_EQ(F.FCurrentStep, 6) << ::testing::PrintToString(Boxes.Texts());
        ASSERT_EQ(F.RezUzevirOraz11->GetCellEx(1, 1), "リビング");
    }

    void DkPage(TForm1& F)
    {
        ASSERT_NO_FATAL_FAILURE(Customer(3, false, 0, 0));
        EnterDkFanStep(F);
        ASSERT_EQ(F.RezUzevirOraz12->GetCellEx(1, 1), "リビング");
    }

    void LocalPage(TForm1& F)
    {
        ASSERT_NO_FATAL_FAILURE(Customer(0, false, 0, 0));
        ASSERT_NO_FATAL_FAILURE(SupplyFans());
        Boxes.Answer(LocalQuestion, IDYES);
        ASSERT_NO_FATAL_FAILURE(ExhaustFans(UpFan(false, 0)));
        ASSERT_EQ(F.FCurrentStep, 8);
        ASSERT_TRUE(ChooseInCombo(F.ComboBox11, "標準フードシリーズ"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox12, "標準フードシリーズ"));
    }

    // Through the table's own editor; a fixed list's cell takes no typing,
    // so its text is given to the validation directly.
    TEditResult Enter(TRezUzevirOraz* Table, int Col, int Row, const std::string& Text)
    {
        if (OpenEditor(Table, Col, Row).Kind == edComboList) return EditCell(Table, Col, Row, Text);
        return EditInEditor(Table, Col, Row, Text);
    }

    void FinishJob(int Type, bool Ducted)
    {
        std::string quote;
        WholeJob(Type, quote, Ducted);
    }

    // The finished job whose リビング was set to weak operation and back to
    // the blank item " " on the supply page.
    void FinishJobWeakBlank(int Type, bool Ducted)
    {
        OnSeen = [this] {
            TRezUzevirOraz* fans = Form->RezUzevirOraz5;
            if (Form->FCurrentStep != 2 || Form->ComboBox4->ItemIndex() < 0) return;
            ASSERT_TRUE(EditInEditor(fans, 7, 2, Circle).Valid);
            ASSERT_TRUE(EditInEditor(fans, 7, 2, " ").Valid);
            ASSERT_EQ(fans->GetCellEx(7, 2), " ");
        };
        FinishJob(Type, Ducted);
        OnSeen = nullptr;
    }

    // A job of the type gone on to the local parts page, the last step.
    void OnToLocalParts(int Type)
    {
        Boxes.Answer(LocalQuestion, IDYES);
        ASSERT_NO_FATAL_FAILURE(Customer(Type, false, 0, 0));
        if (Type == 3) {
            ASSERT_NO_FATAL_FAILURE(DkFans());
        } else {
            ASSERT_NO_FATAL_FAILURE(SupplyFans());
            ASSERT_NO_FATAL_FAILURE(ExhaustFans(UpFan(false, 0)));
        }
        ASSERT_EQ(Form->FCurrentStep, 8) << ::testing::PrintToString(Boxes.Texts());
    }

    // The exhaust page's small box opened and closed without a model: its
    // column takes input.
    void LookAtSmallBox()
    {
        Form->ComboBox14->UserDropDown();
        Form->ComboBox14->UserCloseUp();
    }

    // The removal page's choice taken, on to the local parts page.
    void RemovedOnToLocalParts()
    {
        ASSERT_NO_FATAL_FAILURE(RemovalPage(*Form));
        ASSERT_TRUE(EditInEditor(Form->RezUzevirOraz11, 6, 1, Circle).Valid);
        ASSERT_TRUE(Form->Button8->Enabled());
        Boxes.Answer(LocalQuestion, IDYES);
        Form->Button8->Click();
        ASSERT_EQ(Form->FCurrentStep, 8) << ::testing::PrintToString(Boxes.Texts());
    }
};

class ListCells : public ListPages, public ::testing::WithParamInterface<TListColumn> {};

TEST_P(ListCells, TakeOnlyWhatTheirListOffers)
{
    const TListColumn& c = GetParam();
    TForm1& F = *Form;
    ASSERT_NO_FATAL_FAILURE(c.Reach(*this, F));
    TRezUzevirOraz* table = F.*c.Table;
    const std::vector<std::string> offered = OpenEditor(table, c.Col, c.Row).Items;
    if (!c.Item.empty())
        ASSERT_NE(std::find(offered.begin(), offered.end(), c.Item), offered.end())
            << c.Item << " in " << ::testing::PrintToString(offered);
    for (const TRefusal& refusal : c.Refused) {
        SCOPED_TRACE(refusal.Text);
        ASSERT_EQ(std::find(offered.begin(), offered.end(), refusal.Text), offered.end());
        const std::vector<std::string> before = PageState(F);
        Boxes.Forget();
        EXPECT_FALSE(Enter(table, c.Col, c.Row, refusal.Text).Valid);
        EXPECT_EQ(Boxes.Texts(), std::vector<std::string>{refusal.Message});
        ASSERT_EQ(Boxes.Boxes.size(), 1u);
        EXPECT_EQ(Boxes.Boxes[0].Caption, "エラー");
        EXPECT_EQ(PageState(F), before);
    }
    if (!c.Item.empty()) {
        Boxes.Forget();
        const TEditResult taken = Enter(table, c.Col, c.Row, c.AsTyped);
        EXPECT_EQ(taken.Text, c.Item);
        EXPECT_EQ(table->GetCellEx(c.Col, c.Row), c.Item);
        EXPECT_EQ(Boxes.Texts(), std::vector<std::string>{});
        // Blanks alone, half- and full-width, empty the cell.
        Boxes.Forget();
        const TEditResult blanks = Enter(table, c.Col, c.Row, " \xE3\x80\x80 ");
        EXPECT_TRUE(blanks.Valid);
        EXPECT_EQ(blanks.Text, "");
        EXPECT_EQ(Boxes.Texts(), std::vector<std::string>{});
    }
    // Blanks over the blank cell, in any form, are what it holds: nothing
    // asked, nothing changed.
    ASSERT_EQ(TForm1::TypedValue(table->GetCellEx(c.Col, c.Row)), "");
    for (const auto& blank : BlankForms) {
        SCOPED_TRACE(blank.Name);
        const std::vector<std::string> before = PageState(F);
        Boxes.Forget();
        EXPECT_TRUE(Enter(table, c.Col, c.Row, blank.Text).Valid);
        EXPECT_EQ(Boxes.Texts(), std::vector<std::string>{});
        EXPECT_EQ(PageState(F), before);
    }
}

// An item read from what was typed does on the page what the same item
// chosen from its list does: the same cells, figures, labels, buttons and
// step bar.
TEST_P(ListCells, ActOnAnItemAsTypedAsOnTheItemChosen)
{
    const TListColumn& c = GetParam();
    if (c.Item.empty()) return;
    ASSERT_NO_FATAL_FAILURE(c.Reach(*this, *Form));
    const TEditResult chosen = EditInEditor((*Form).*c.Table, c.Col, c.Row, c.Item);
    ASSERT_TRUE(chosen.Valid);
    ASSERT_EQ(chosen.Text, c.Item);
    std::vector<std::string> asChosen = PageState(*Form);
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(c.Reach(*this, *Form));
    Boxes.Forget();
    EXPECT_EQ(Enter((*Form).*c.Table, c.Col, c.Row, c.AsTyped).Text, c.Item);
    EXPECT_EQ(Boxes.Texts(), std::vector<std::string>{});
    std::vector<std::string> asTyped = PageState(*Form);
    std::sort(asChosen.begin(), asChosen.end());
    std::sort(asTyped.begin(), asTyped.end());
    EXPECT_EQ(Missing(asChosen, asTyped), std::vector<std::string>{}) << "only as chosen";
    EXPECT_EQ(Missing(asTyped, asChosen), std::vector<std::string>{}) << "only as typed";
}

// A value read as an item (or a count) and then refused by the redesign
// question leaves the cell as it was, not holding what it was read as.
TEST_F(ListCells, AValueReadAsAnItemAndRefusedByTheQuestionLeavesTheCell)
{
    TForm1& F = *Form;
    std::string quote;
    ASSERT_NO_FATAL_FAILURE(WholeJob(0, quote));
    ClickBar(F, "給気ファン設計");
    Boxes.Answer("再設計を行ってもよろしいですか?", IDNO);
    TRezUzevirOraz* fans = F.RezUzevirOraz5;
    const std::pair<int, std::string> typed[] = {{3, "給気ファン１００\r\n"}, {4, "フィルター付給気フード１００"}, {5, "１"}};
    for (const auto& [col, text] : typed) {
        SCOPED_TRACE(text);
        const std::vector<std::string> before = PageState(F);
        Boxes.Forget();
        EXPECT_FALSE(EditInEditor(fans, col, 2, text).Valid);
        ASSERT_EQ(Boxes.Texts().size(), 1u);
        EXPECT_NE(Boxes.Texts()[0].find("給気ファン設計から再設計"), std::string::npos);
        EXPECT_EQ(PageState(F), before);
    }
}

namespace {

using TReach = std::function<void(ListCells&, TForm1&)>;

template <void (ListPages::*Page)(TForm1&)>
TReach On()
{
    return [](ListCells& T, TForm1& F) { (T.*Page)(F); };
}

// The page, then something more before the column is tried.
template <void (ListPages::*Page)(TForm1&)>
TReach On(std::function<void(TForm1&)> Then)
{
    return [Then](ListCells& T, TForm1& F) {
        ASSERT_NO_FATAL_FAILURE((T.*Page)(F));
        ASSERT_NO_FATAL_FAILURE(Then(F));
    };
}

TListColumn Column(const char* Name, TReach Reach, TRezUzevirOraz* TForm1::*Table, int Col, int Row, std::string Item,
                   std::string AsTyped, const std::string& Where, std::vector<std::string> Texts,
                   std::vector<TRefusal> Others = {})
{
    TListColumn column{Name, std::move(Reach), Table, Col, Row, std::move(Item), std::move(AsTyped), {}};
    for (const std::string& text : Texts) column.Refused.push_back({text, ListMessage(Where)});
    for (TRefusal& other : Others) column.Refused.push_back(std::move(other));
    return column;
}

const std::string Living = "1階 リビングの";

std::vector<TListColumn> Columns()
{
    using F = TForm1;
    const auto sensorFan = [](TForm1& Form) {
        ASSERT_TRUE(EditCell(Form.RezUzevirOraz10, 1, 3, "センサー付排気ファン100").Valid);
    };
    const auto bathroomHood = [](TForm1& Form) {
        ASSERT_TRUE(EditCell(Form.RezUzevirOraz13, 3, 1, "丸型給気フード100").Valid);
    };
    // The large box opened and closed without a model: its column takes input.
    const auto largeBoxLooked = [](TForm1& Form) {
        Form.ComboBox9->UserDropDown();
        Form.ComboBox9->UserCloseUp();
    };
    const auto dkKind = [](TForm1& Form) {
        ASSERT_TRUE(EditCell(Form.RezUzevirOraz12, 2, 1, "同時給排型換気扇").Valid);
    };
    return {
        Column("SupplyFan", On<&ListCells::SupplyPage>(), &F::RezUzevirOraz5, 3, 2, "給気ファン150大風量",
               "給気ファン１５０大風量\r\n", Living + "使用する給気ファン",
               {"100", "ダミーファン", "丸型給気フード100", "排気ファン100スイッチ無", "給気ファン80(旧型)"}),
        Column("SupplyHood", On<&ListCells::SupplyPage>(), &F::RezUzevirOraz5, 4, 2, "フィルター付給気フード100",
               "フィルター付給気フード１００\n", Living + "使用するフード",
               {"角型排気フード100", "ステンレスフード150", "給気ファン100", "ダミー"}),
        Column("SupplyWeak", On<&ListCells::SupplyPage>(), &F::RezUzevirOraz5, 7, 2, "○", "○\r\n", Living + "弱",
               {"×", "1"}),
        Column("InletUnit", On<&ListCells::InletPage>(), &F::RezUzevirOraz6, 4, 1, "給気口100単独型",
               "給気口１００単独型\r\n", Living + "使用する給気口", {"給気ファン100", "丸型給気フード100", "ダミー"}),
        Column("InletHood", On<&ListCells::InletPage>(), &F::RezUzevirOraz6, 3, 1, "フィルター付給気フード100",
               "フィルター付給気フード１００", Living + "使用するフード", {"角型排気フード100", "給気口100", "ダミー"}),
        Column("DuctFan", On<&ListCells::DuctPage>(), &F::RezUzevirOraz8, 5, 3, "排気ファン100スイッチ無",
               "排気ファン１００スイッチ無\r\n", "1階 洗面所の排気ファン機種", {"ダミーファン", "給気ファン100", "塩ビ管"}),
        Column("DuctBend", On<&ListCells::DuctPage>(), &F::RezUzevirOraz8, 6, 3, "1.5", "１．５\n",
               "1階 洗面所の円管の曲管(r/D)", {"1", "0.6", "塩ビ管"}),
        Column("DuctKind", On<&ListCells::DuctPage>(), &F::RezUzevirOraz8, 7, 3, "スパイラルダクト",
               "スパイラルダクト\r\n", "1階 洗面所のダクト内壁", {"ダミー管", "フレキシブルダクト", "1.0"}),
        // Offered for sensor fans only on a job without body switches, or not
        // at all: the duct fan and the switchless model.
        Column("SensorFan", On<&ListCells::ExhaustPage>(), &F::RezUzevirOraz10, 1, 3, "排気ファン100スイッチ兼用",
               "排気ファン１００スイッチ兼用\r\n", "1行目のセンサー付きファン機種",
               {"排気ファン150ダクト用", "排気ファン100スイッチ無", "ダミーファン", "1階トイレ"}),
        Column("SensorRoom", On<&ListCells::ExhaustPage>(sensorFan), &F::RezUzevirOraz10, 0, 3, "1階浴室",
               "1階浴室\r\n", "1行目のセンサー付きファンの室名", {"1階リビング", "ダミー室", "排気ファン100スイッチ付"}),
        Column("MediumRoom", On<&ListCells::ExhaustPage>(), &F::RezUzevirOraz10, 5, 3, "1階洗面所", "1階洗面所\n",
               "1行目の中風量タイプの室名", {"2階寝室", "1階"}),
        // The large box has no model: its column offers only "".
        Column("LargeWithoutModel", On<&ListCells::ExhaustPage>(largeBoxLooked), &F::RezUzevirOraz10, 3, 8, "", "",
               "6行目の大風量タイプの選択", {"×"},
               {{"○", "6行目の大風量タイプの選択に「○」は入力できません。\n大風量タイプのファン機種が選択されていません。\n"
                      "先に大風量タイプのファン機種を選択してください。"}}),
        // Third class: a unit beyond the up units is never offered.
        Column("ThirdClassSmall", On<&ListCells::ThirdClassExhaustPage>(), &F::RezUzevirOraz10, 9, 8, "", "",
               "6行目の小風量タイプの選択", {},
               {{"○", std::string("6行目の小風量タイプの選択に「○」は入力できません。\n") + MoreFans},
                {"〇", "6行目の小風量タイプの選択は一覧から選択してください。"}}),
        Column("RemovalChoice", On<&ListCells::RemovalPage>(), &F::RezUzevirOraz11, 6, 1, "○", "○\r\n",
               Living + "選択", {"×", "1", "リビング"}),
        Column("DkKind", On<&ListCells::DkPage>(), &F::RezUzevirOraz12, 2, 1, "熱交換型換気扇", "熱交換型換気扇\r\n",
               Living + "使用するファン", {"ダミー種別", "DK専用フード100", "同時給排ファン100", "同時給排型換気扇(寒冷地)"}),
        Column("DkHood", On<&ListCells::DkPage>(), &F::RezUzevirOraz12, 3, 1, "DK専用フード150", "DK専用フード１５０\n",
               Living + "使用するDKファン専用フード", {"丸型給気フード100", "ダミー"}),
        Column("DkColour", On<&ListCells::DkPage>(dkKind), &F::RezUzevirOraz12, 4, 1, "ブラック", "ブラック\r\n",
               Living + "色", {"紫", "グリーン", "同時給排型換気扇"}),
        Column("LocalOutdoor", On<&ListCells::LocalPage>(), &F::RezUzevirOraz13, 3, 1, "兼用深型フード100",
               "兼用深型フード１００\n", "局所① 屋外側の品名", {"ステンレスフード150", "局所用パイプフード150", "ダミー"}),
        Column("LocalIndoor", On<&ListCells::LocalPage>(), &F::RezUzevirOraz13, 3, 2, "局所用パイプフード150",
               "局所用パイプフード１５０\r\n", "局所① 屋内側の品名",
               {"角型排気フード100", "局所用パイプフード100", "局所用防虫パイプ150(旧型)"}),
        Column("LocalIndoor100", On<&ListCells::LocalPage>(), &F::RezUzevirOraz14, 3, 4, "局所用パイプフード100",
               "局所用パイプフード１００", "局所⑦ 屋内側の品名", {"局所用パイプフード150"}),
        Column("LocalColour", On<&ListCells::LocalPage>(bathroomHood), &F::RezUzevirOraz13, 4, 1, "ブラウン", "ブラウン",
               "局所① 屋外側のカラー", {"紫", "グリーン"}),
    };
}

std::string ColumnName(const ::testing::TestParamInfo<TListColumn>& Info) { return Info.param.Name; }

}  // namespace

INSTANTIATE_TEST_SUITE_P(StepTables, ListCells, ::testing::ValuesIn(Columns()), ColumnName);

// A cell of a page a job has gone on from (written, or on to its last
// step), and the item it holds as typed or pasted another way.
struct THeldItem {
    std::string Name;
    std::function<void(ListPages&)> Finish;
    const char* Step;
    TRezUzevirOraz* TForm1::*Table;
    int Col, Row;
    std::string Typed;
    // The blank item the cell holds; none: the cell holds some text.
    std::optional<std::string> Blank = std::nullopt;
};

void PrintTo(const THeldItem& Item, std::ostream* Out) { *Out << Item.Name; }

class HeldItems : public ListPages, public ::testing::WithParamInterface<THeldItem> {};

// Typed over the item it reads as, a cell of a page the job has gone on
// from changes nothing and asks nothing: no redesign question, the later
// steps kept.
TEST_P(HeldItems, TypedOverItselfChangesNothingAndAsksNothing)
{
    const THeldItem& c = GetParam();
    TForm1& F = *Form;
    ASSERT_NO_FATAL_FAILURE(c.Finish(*this));
    ClickBar(F, c.Step);
    TRezUzevirOraz* table = F.*c.Table;
    const std::string held = table->GetCellEx(c.Col, c.Row);
    if (c.Blank) ASSERT_EQ(held, *c.Blank);
    else ASSERT_FALSE(held.empty());
    ASSERT_NE(held, c.Typed);
    const std::vector<std::string> before = PageState(F);
    Boxes.Forget();
    // A text cell's editor stays open after Enter, so the edit's end is told
    // by the boxes and the page, not by the editor.
    const TEditResult typed = EditInEditor(table, c.Col, c.Row, c.Typed);
    ASSERT_TRUE(typed.Opened);
    EXPECT_EQ(typed.Text, held);
    EXPECT_EQ(Boxes.Texts(), std::vector<std::string>{});
    EXPECT_EQ(PageState(F), before);
}

namespace {

template <int Type, bool Ducted = false>
void Finished(ListPages& T)
{
    T.FinishJob(Type, Ducted);
}

template <int Type>
void OnToLocalParts(ListPages& T)
{
    T.OnToLocalParts(Type);
}

void Removed(ListPages& T) { T.RemovedOnToLocalParts(); }

void WeakBlank(ListPages& T) { T.FinishJobWeakBlank(0, true); }

void SmallBoxLooked(ListPages& T)
{
    ASSERT_NO_FATAL_FAILURE(T.OnToLocalParts(0));
    T.LookAtSmallBox();
}

std::vector<THeldItem> HeldCases()
{
    using F = TForm1;
    const char* const supply = "給気ファン設計";
    const char* const exhaust = "排気ファン設計";
    const char* const inlet = "給気口設計";
    const char* const dk = "DKファン設計";
    const char* const duct = "ダクト設計";
    std::vector<THeldItem> cases = {
        {"SupplyFan", Finished<0>, supply, &F::RezUzevirOraz5, 3, 2, "給気ファン１５０大風量\r\n"},
        {"SupplyHood", Finished<0>, supply, &F::RezUzevirOraz5, 4, 2, "丸型給気フード１００\n"},
        {"SupplyAdded", Finished<0, true>, supply, &F::RezUzevirOraz5, 5, 2, "１\r\n"},
        {"InletUnit", Finished<4>, inlet, &F::RezUzevirOraz6, 4, 1, "給気口１００\r\n"},
        {"InletHood", Finished<4>, inlet, &F::RezUzevirOraz6, 3, 1, "丸型給気フード１００"},
        {"DuctLength", Finished<0, true>, duct, &F::RezUzevirOraz8, 3, 2, "８．５\r\n"},
        {"DuctFan", Finished<0, true>, duct, &F::RezUzevirOraz8, 5, 2, "排気ファン１００スイッチ兼用\n"},
        {"DuctKind", Finished<0, true>, duct, &F::RezUzevirOraz8, 7, 2, "塩ビ管\r\n"},
        {"ExhaustRoom", OnToLocalParts<0>, exhaust, &F::RezUzevirOraz10, 5, 3, "1階トイレ\r\n"},
        {"RemovalChoice", Removed, "給気ファン削除", &F::RezUzevirOraz11, 6, 1, "○\r\n"},
        {"DkKind", OnToLocalParts<3>, dk, &F::RezUzevirOraz12, 2, 1, "同時給排型換気扇\r\n"},
        {"DkHood", OnToLocalParts<3>, dk, &F::RezUzevirOraz12, 3, 1, "DK専用フード１００\n"},
        {"DkColour", OnToLocalParts<3>, dk, &F::RezUzevirOraz12, 4, 1, "ホワイト\r\n"},
    };
    // Every other blank form of the blank item a cell holds: 弱 of the list's
    // " " and as the page first writes it, and an exhaust box's "" below its
    // units, where its list offers nothing else.
    const THeldItem blanks[] = {
        {"WeakBlank", WeakBlank, supply, &F::RezUzevirOraz5, 7, 2, "", " "},
        {"WeakEmpty", Finished<0, true>, supply, &F::RezUzevirOraz5, 7, 2, "", ""},
        {"ExhaustSmallEmpty", SmallBoxLooked, exhaust, &F::RezUzevirOraz10, 9, 8, "", ""},
    };
    for (const THeldItem& blank : blanks)
        for (const auto& typed : BlankForms) {
            if (typed.Text == *blank.Blank) continue;
            THeldItem form = blank;
            form.Name += typed.Name;
            form.Typed = typed.Text;
            cases.push_back(form);
        }
    return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(LaterSteps, HeldItems, ::testing::ValuesIn(HeldCases()),
                         [](const ::testing::TestParamInfo<THeldItem>& Info) { return Info.param.Name; });

}  // namespace list_cells_test
