// The test driver itself: the event order it raises and the boxes it answers.
#include <gtest/gtest.h>

#include "JobDriver.h"
#include "StdCtrls.h"

namespace job_driver_test {

using namespace jobdriver;

TEST(JobDriver, EditRaisesTheTableEventsInTheComponentsOrder)
{
    // The four handlers write to one shared log, so comparing it whole proves both the order of
    // the events and that no other one was raised.
    TJobDriver job;
    TRezUzevirOraz* t = job.Form().RezUzevirOraz37;
    t->SetColCountEx(3);
    t->SetRowCountEx(3);
    t->SetCellEx(1, 1, "old");
    std::vector<std::string> log;
    bool refuse = false;
    t->OnGetEditorType = [&](TObject*, int c, int r, TEditorType& k) {
        log.push_back("editor " + std::to_string(c) + "," + std::to_string(r));
        // Runs on each opening of an editor; without the clearing, "a" would pile up and the last
        // check of this test would find more than one item.
        t->ClearComboString();
        t->AddComboString("a");
        k = edComboEdit;
    };
    // This event passes the row before the column, unlike the other handlers here; column 2 is the
    // one refused.
    t->OnCanEditCell = [&](TObject*, int r, int c, bool& can) {
        log.push_back("can " + std::to_string(r) + "," + std::to_string(c));
        can = c != 2;
    };
    t->OnCellValidate = [&](TObject* s, int c, int r, std::string& v, bool& valid) {
        // Logs the cell beside the proposed value: "validate new new" shows that the cell already
        // holds the new text while it is being validated.
        log.push_back("validate " + static_cast<TRezUzevirOraz*>(s)->GetCellEx(c, r) + " " + v);
        if (refuse)
            valid = false;
        else
            v += "!";
    };
    t->OnEditCellDone = [&](TObject*, int, int) { log.push_back("done"); };

    // The handler turns "new" into "new!", and what it leaves in v is what the cell stores.
    TEditResult r = EditCell(t, 1, 1, "new");
    EXPECT_TRUE(r.Opened);
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(r.Text, "new!");
    EXPECT_EQ(log, (std::vector<std::string>{"editor 1,1", "can 1,1", "validate new new", "done"}));

    log.clear();
    refuse = true;
    r = EditCell(t, 1, 1, "other");
    EXPECT_FALSE(r.Valid);
    EXPECT_EQ(t->GetCellEx(1, 1), "new!");  // the old text is back
    // A refused value ends the edit without OnEditCellDone.
    EXPECT_EQ(log, (std::vector<std::string>{"editor 1,1", "can 1,1", "validate other other"}));

    log.clear();
    // refuse is still true, so a validation raised here would have rejected the edit.
    r = EditCell(t, 1, 1, "new!");  // unchanged text: no validation
    EXPECT_EQ(log, (std::vector<std::string>{"editor 1,1", "can 1,1", "done"}));

    log.clear();
    r = EditCell(t, 2, 1, "x");  // read-only cell
    EXPECT_FALSE(r.Opened);
    EXPECT_EQ(t->GetCellEx(2, 1), "");
    EXPECT_EQ(OpenEditor(t, 0, 1).Items, std::vector<std::string>{"a"});
}

TEST(JobDriver, ComboChoiceRaisesDropDownClickChangeThenExit)
{
    TJobDriver job;
    TComboBox combo(nullptr);
    combo.SetStyle(csDropDownList);
    std::vector<std::string> log;
    // The list is empty until this handler fills it, so "y" can be found only after the drop-down.
    combo.OnDropDown = [&](TObject*) {
        log.push_back("dropdown");
        combo.Items()->Clear();
        combo.Items()->Add("x");
        combo.Items()->Add("y");
    };
    // Logging the index shows that the selection is already set when OnClick runs: "y" is item 1.
    combo.OnClick = [&](TObject*) { log.push_back("click " + std::to_string(combo.ItemIndex())); };
    combo.OnChange = [&](TObject*) { log.push_back("change"); };
    combo.OnExit = [&](TObject*) { log.push_back("exit"); };
    EXPECT_TRUE(ChooseInCombo(&combo, "y"));
    EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "click 1", "change", "exit"}));
    log.clear();
    EXPECT_FALSE(ChooseInCombo(&combo, "z"));
    EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "exit"}));
}

TEST(JobDriver, BoxesAreAnsweredByTextAndRecorded)
{
    TJobDriver job;
    job.Boxes.Answer("ダクト", IDYES);
    EXPECT_EQ(Application->MessageBox("ダクトの設計を行いますか?", "確認", MB_YESNO | MB_ICONQUESTION), IDYES);
    // No rule: the default button.
    EXPECT_EQ(Application->MessageBox("他の質問", "確認", MB_YESNO | MB_ICONQUESTION), IDYES);
    // IDNO differs from the default button, so the next answer can come only from this rule, which
    // has replaced the IDYES one.
    job.Boxes.Answer("ダクト", IDNO);
    EXPECT_EQ(Application->MessageBox("ダクトの設計を行いますか?", "確認", MB_YESNO | MB_ICONQUESTION), IDNO);
    // The box that no rule matched counts too; the assertion stops the test before the indexing
    // below could run past the end.
    ASSERT_EQ(job.Boxes.Boxes.size(), 3u);
    EXPECT_EQ(job.Boxes.Boxes[0].Caption, "確認");
    EXPECT_EQ(job.Boxes.Boxes[0].Style, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(job.Boxes.Texts()[1], "他の質問");
}

TEST(JobDriver, MastersComeFromTheFixture)
{
    TJobDriver job;
    TForm1& f = job.Form();
    // Staged tables end with one empty row; the sheet-loaded ones do not.
    EXPECT_EQ(f.RezUzevirOraz19->GetRowCountEx(), 1 + 4 + 1);
    // The header and six fans, the inactive F3 included.
    EXPECT_EQ(f.RezUzevirOraz15->GetRowCountEx(), 1 + 6);
    // Index 0 is the header, so the first fan is at 1.
    EXPECT_EQ(f.RezUzevirOraz15->Cols(2)->IndexOf("給気ファンa"), 1);  // letter case ignored
    // Row 5 is F10, the fifth fan, marked in column 16 as having no hood.
    EXPECT_EQ(f.RezUzevirOraz15->GetCellEx(16, 5), "○");
    EXPECT_EQ(f.RezUzevirOraz18->GetCellEx(3, 1), "排気フードX");
}

}  // namespace job_driver_test
