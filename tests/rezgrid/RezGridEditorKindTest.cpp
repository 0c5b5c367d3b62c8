// The editor a cell opens is the one its owner asks for, whatever editor the
// cell before left open: after an Enter that stores a value and keeps the text
// editor up (the owner's key event moving it a row down, as the house table's
// does), a click on a combo cell and F2 open that cell's combo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "Forms.h"
#include "GridEditors.h"
#include "RezGrid.h"
#include "Windows.h"

namespace rez_grid_editor_kind_test {

namespace {

void Flush() {
    while (DeliverPostedMessage()) {
    }
}

class EditorKind : public TShownTable<TRezUzevirOraz, TNullWindowPeer> {
protected:
    void SetUp() override {
        TShownTable::SetUp();
        G->SetFixedRows(1);
        G->SetOptions(G->Options() << goEditing);
        G->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& E) {
            if (ACol != 2) return;
            E = ComboKind;
            G->ClearComboString();
            for (const char* S : {"リビング", "寝室"}) G->AddComboString(S);
        };
        G->OnKeyPress = [this](TObject*, wchar_t& K) {
            if (K != 13 || !MoveOnEnter) return;
            G->SetEditorMode(true);
            if (G->Row() < G->RowCount() - 1) G->SetRow(G->Row() + 1);
        };
        Form->Show();
        G->SetFocus();
    }
    void Press(TWinControl* E, wchar_t Ch, WPARAM VK) {
        E->Perform(WM_KEYDOWN, VK, 0);
        E->Perform(WM_CHAR, WPARAM(Ch), 0);
        E->Perform(WM_KEYUP, VK, 0);
        Flush();
    }
    void Click(int ACol, int ARow) {
        const TRect R = G->CellRect(ACol, ARow);
        const LPARAM At = MAKELPARAM((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
        G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At);
        G->Perform(WM_LBUTTONUP, 0, At);
        Flush();
    }

    TEditorType ComboKind = edComboEdit;
    bool MoveOnEnter = true;
};

}  // namespace

TEST_F(EditorKind, AComboCellOpensItsComboAfterATextEditorThatEnterLeftUp) {
    struct Case {
        const char* Name;
        TEditorType Kind;
        bool MoveOnEnter;
    };
    const Case Cases[] = {
        {"edit combo, the owner moves on Enter", edComboEdit, true},
        {"list combo, the owner moves on Enter", edComboList, true},
        {"edit combo, Enter alone", edComboEdit, false},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        ComboKind = K.Kind;
        MoveOnEnter = K.MoveOnEnter;
        G->SetCells(1, 1, "");
        G->FocusCell(1, 1);
        G->ShowInplaceEdit();
        TInplaceEdit* Text = G->InplaceEditor();
        ASSERT_NE(Text, nullptr);
        ASSERT_TRUE(Text->Visible());
        Press(Text, L'2', '2');
        Press(Text, L'0', '0');
        Press(Text, 13, VK_RETURN);
        EXPECT_EQ(G->GetCellEx(1, 1), "20");

        Click(2, 3);
        ASSERT_EQ(G->Col(), 2);
        ASSERT_EQ(G->Row(), 3);
        if (!G->GridCombo()->Visible()) {
            G->Perform(WM_KEYDOWN, VK_F2, 0);
            Flush();
        }
        EXPECT_TRUE(G->GridCombo()->Visible()) << "the combo of the clicked cell";
        EXPECT_FALSE(G->InplaceEditor() && G->InplaceEditor()->Visible()) << "no text editor over the combo cell";
        G->HideInplaceEdit();
        Flush();
    }
}

}  // namespace rez_grid_editor_kind_test
