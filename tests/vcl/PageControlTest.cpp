#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComCtrls.h"
#include "Forms.h"

namespace page_control_test {

namespace {

struct TPages {
    std::vector<std::string> Log;   // outlives the form: pages report while it goes
    TForm Form{nullptr};
    TPageControl* Control = new TPageControl(&Form);
    TTabSheet* Sheets[3];

    TPages()
    {
        Control->SetParent(&Form);
        for (int i = 0; i < 3; ++i) {
            Sheets[i] = new TTabSheet(&Form);
            Sheets[i]->SetPageControl(Control);
            const std::string n = std::to_string(i);
            Sheets[i]->OnShow = [this, n](TObject*) { Log.push_back("show " + n); };
            Sheets[i]->OnHide = [this, n](TObject*) { Log.push_back("hide " + n); };
        }
        Control->OnChange = [this](TObject*) { Log.push_back("change"); };
    }
};

}  // namespace

TEST(PageControl, TheFirstPageShowsWithTheFormAndPagesShowWhenTheyBecomeCurrent)
{
    TPages p;
    EXPECT_EQ(p.Control->PageCount(), 3);
    EXPECT_EQ(p.Control->ActivePageIndex(), 0);
    EXPECT_TRUE(p.Log.empty());   // form not shown yet
    p.Form.Show();
    EXPECT_EQ(p.Log, (std::vector<std::string>{"show 0"}));
    p.Log.clear();

    // Code: the page shows, no OnChange.
    p.Control->SetActivePage(p.Sheets[2]);
    EXPECT_EQ(p.Log, (std::vector<std::string>{"show 2", "hide 0"}));
    EXPECT_FALSE(p.Sheets[0]->Visible());
    p.Log.clear();

    // The user's tab: OnChange after the page shows; a refusal keeps the page.
    p.Control->UserSelectPage(p.Sheets[1]);
    EXPECT_EQ(p.Log, (std::vector<std::string>{"show 1", "hide 2", "change"}));
    p.Log.clear();
    p.Control->OnChanging = [](TObject*, bool& Allow) { Allow = false; };
    p.Control->UserSelectPage(p.Sheets[0]);
    EXPECT_EQ(p.Control->ActivePage(), p.Sheets[1]);
    EXPECT_TRUE(p.Log.empty());

    p.Form.Hide();
    EXPECT_EQ(p.Log, (std::vector<std::string>{"hide 1"}));
}

// The pages' handlers read the form's other controls, which may already be
// gone while a shown form is destroyed: no page reports then.
TEST(PageControl, AFormDestroyedWhileShownRaisesNoPageEvents)
{
    std::vector<std::string> log;
    {
        TPages p;
        p.Form.Show();
        p.Control->SetActivePage(p.Sheets[1]);
        p.Log.clear();
        for (TTabSheet* sheet : p.Sheets) {
            sheet->OnShow = [&log](TObject*) { log.push_back("show"); };
            sheet->OnHide = [&log](TObject*) { log.push_back("hide"); };
        }
        p.Form.Destroying();
    }
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST(PageControl, HiddenTabsKeepTheirPagesForCode)
{
    TPages p;
    p.Form.Show();
    for (TTabSheet* s : p.Sheets)
        s->SetTabVisible(false);
    EXPECT_EQ(p.Control->VisibleTabCount(), 0);
    // The user cannot reach a hidden tab; code can.
    p.Control->UserSelectPage(p.Sheets[1]);
    EXPECT_EQ(p.Control->ActivePageIndex(), 0);
    p.Control->SetActivePageIndex(1);
    EXPECT_EQ(p.Control->ActivePage(), p.Sheets[1]);
    EXPECT_TRUE(p.Sheets[1]->Visible());
    EXPECT_FALSE(p.Sheets[0]->Visible());
    p.Control->SetActivePageIndex(9);
    EXPECT_EQ(p.Control->ActivePage(), nullptr);
    EXPECT_THROW(p.Control->Pages(3), EListError);

    // A page taken away hands the current page on.
    p.Control->SetActivePageIndex(2);
    p.Sheets[2]->SetPageControl(nullptr);
    EXPECT_EQ(p.Control->PageCount(), 2);
    EXPECT_EQ(p.Control->ActivePage(), p.Sheets[1]);
}

}  // namespace page_control_test
