// The version box and the progress window.
#include "CalculationNow.h"
#include "MediaAbt.h"
#include "ModalScript.h"

#include <gtest/gtest.h>

#include <memory>

namespace about_and_progress_test {

namespace {

TEST(AboutBox, TheFormIsTheDescriptionsAndItsVersionIsTheProgramsVersion)
{
    // The null owner leaves the box's lifetime to the stack, so it is destroyed when the test
    // ends.
    TAboutBox box(nullptr);
    EXPECT_EQ(box.Caption(), "バージョン情報");
    EXPECT_EQ(box.BorderStyle(), bsDialog);
    EXPECT_EQ(box.Position(), poScreenCenter);
    EXPECT_EQ(box.ClientWidth(), 298);
    EXPECT_EQ(box.ClientHeight(), 218);
    EXPECT_EQ(box.ProductName->Caption(), "Product Name");
    EXPECT_EQ(box.Label1->Caption(), "ウェンドラ簡易設計見積システム");
    EXPECT_EQ(box.Label3->Caption(), "Version");
    EXPECT_EQ(box.Version->Caption(), "1.30");
    EXPECT_EQ(box.ProgramIcon->Parent(), box.Panel1);
    EXPECT_EQ(box.ProgramIcon->Picture()->Width(), 32);
    EXPECT_EQ(box.OKButton->Caption(), "OK");
    // Default is what lets the Enter key reach the button without focus, and its modal result is
    // what then ends ShowModal with mrOk; the next test depends on both.
    EXPECT_TRUE(box.OKButton->Default());
    EXPECT_EQ(box.OKButton->ModalResult(), mrOk);
}

TEST(AboutBox, EnterOrTheButtonClosesItWithOK)
{
    TModalScript script;
    TAboutBox box(nullptr);
    // ShowModal returns only after the box has closed, so the click must be queued before the
    // call; queued after it, nothing would press the button.
    script.Then([&] { box.OKButton->Click(); });
    EXPECT_EQ(box.ShowModal(), mrOk);
    // The same box is shown a second time, so the first closing must leave it reusable.
    script.Then([&] { box.Perform(CM_DIALOGKEY, VK_RETURN); });
    EXPECT_EQ(box.ShowModal(), mrOk);
}

TEST(ProgressWindow, TheFormIsTheDescriptions)
{
    TForm5 form(nullptr);
    EXPECT_EQ(form.Caption(), "損失風量計算中");
    EXPECT_EQ(form.BorderStyle(), bsDialog);
    EXPECT_EQ(form.ClientWidth(), 319);
    EXPECT_EQ(form.ClientHeight(), 90);
    EXPECT_EQ(form.Label1->Caption(), "ダクト損失風量計算中");
    // A negative height gives the character height in pixels without the internal leading; a
    // positive 19 would select a smaller face.
    EXPECT_EQ(form.Label1->Font()->Height(), -19);
    EXPECT_EQ(form.SpeedButton1->Width(), 89);
    EXPECT_EQ(form.SpeedButton1->Height(), 89);
    EXPECT_TRUE(form.SpeedButton1->Flat());
    EXPECT_EQ(form.SpeedButton1->Caption(), "");
    EXPECT_EQ(form.SpeedButton1->Glyph()->Width(), 80);
    EXPECT_FALSE(form.SystemCloseEnabled()) << "the Close item is greyed";
}

// Three ways of asking the window to close are tried in turn on one shown form, and Visible must
// stay true after each, since an ordinary form would hide on Close.
TEST(ProgressWindow, CloseRequestsLeaveItShown)
{
    TForm5 form(nullptr);
    form.Show();
    // The message is sent straight to the form, so the greyed menu item alone does not stop it.
    form.Perform(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_TRUE(form.Visible()) << "the close button";
    form.Perform(WM_CLOSE);
    EXPECT_TRUE(form.Visible()) << "a close message";
    form.Close();
    EXPECT_TRUE(form.Visible());
    // The calculation hides it when it is done.
    form.Hide();
    EXPECT_FALSE(form.Visible());
}

}  // namespace

}  // namespace about_and_progress_test
