// The Unicode edit-button editor of the table: opened over the cell on its
// wide text, its button handing the text to the owner, and stored back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "RezGrid.h"
#include "Windows.h"

namespace rez_grid_uni_edit_btn_test {
namespace {

class UniEditBtn : public TShownTable<TRezUzevirOraz, TNullWindowPeer> {
protected:
    void SetUp() override {
        TShownTable::SetUp();
        G->SetOptions(G->Options() << goEditing);
        G->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& E) {
            if (ACol == 1) E = edUniEditBtn;
        };
        G->OnSetEditText = [this](TObject*, int, int, const std::string& V) { Log.push_back("SetEditText " + V); };
        G->OnSetEditWideText = [this](TObject*, int C, int R, const std::u16string& V) {
            Log.push_back("SetEditWideText " + std::to_string(C) + "," + std::to_string(R) + " " + Utf16ToUtf8(V));
        };
        Form->Show();
        G->SetFocus();
    }
    std::vector<std::string> Log;
};

}  // namespace

TEST_F(UniEditBtn, OpensOnTheWideTextOverTheCellAndStoresItBack) {
    G->SetWideCells(1, 2, u"日本語");
    G->FocusCell(1, 2);
    G->ShowInplaceEdit();
    TGridUniEditBtn* C = G->GridUniEditBtn();
    ASSERT_TRUE(C->Visible());
    EXPECT_EQ(G->EditControl(), C);
    EXPECT_EQ(C->ButtonCaption(), "...");
    const TRect R = G->CellRect(1, 2);
    EXPECT_EQ(C->Left(), R.Left);
    EXPECT_EQ(C->Top(), R.Top);
    EXPECT_EQ(C->Width(), R.Width() - 1);   // its height has the edit-button's minimum
    EXPECT_EQ(C->Text(), u"日本語");
    EXPECT_TRUE(C->Focused());

    // The button hands the text to the owner; a changed text shows.
    std::u16string Seen;
    G->OnWideEllipsClick = [&](TObject*, int, int, std::u16string& S) {
        Seen = S;
        S += u"！";
    };
    C->BtnClick(C);
    EXPECT_EQ(Seen, u"日本語");
    EXPECT_EQ(C->Text(), u"日本語！");

    G->HideInplaceEdit();
    EXPECT_FALSE(C->Visible());
    EXPECT_EQ(G->GetWideCells(1, 2), u"日本語！");
    EXPECT_EQ(Log, std::vector<std::string>{"SetEditWideText 1,2 日本語！"});   // no OnSetEditText
}

TEST_F(UniEditBtn, ATypedStartCharacterArrivesFirst) {
    G->FocusCell(1, 1);
    G->Perform(WM_CHAR, 'k', 0);
    ASSERT_EQ(G->EditControl(), G->GridUniEditBtn());
    std::vector<wchar_t> Chars;
    G->GridUniEditBtn()->OnKeyPress = [&](TObject*, wchar_t& Key) { Chars.push_back(Key); };
    while (DeliverPostedMessage()) {
    }
    EXPECT_EQ(Chars, std::vector<wchar_t>{L'k'});
}

}  // namespace rez_grid_uni_edit_btn_test
