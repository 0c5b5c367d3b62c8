// A COMBO control of a markup cell opened in place on real widgets: the combo
// lies over the control's place in the cell with its list dropped, saved as a
// screenshot; choosing an item and leaving writes it into the markup.
#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <memory>

#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "RezGrid.h"

namespace qt_rez_grid_controls_test {

using QtRezGridControls = QtHostTest;

TEST_F(QtRezGridControls, MarkupComboOpensOverItsCell) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption("セル内の部品");
    form->SetBounds(100, 100, 420, 220);
    auto* G = new TRezUzevirOraz(form.get());
    G->SetParent(form.get());
    G->SetBounds(8, 8, 390, 170);
    G->SetColCount(3);
    G->SetRowCount(5);
    G->SetColWidths(1, 240);
    G->SetRowHeights(1, 30);
    G->SetOptions(G->Options() << goEditing);
    G->SetCells(1, 0, "仕様");
    G->SetCellEx(1, 1, "<B>色</B> <CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"緑\" WIDTH=\"110\">");
    G->SetCells(1, 2, "次の行");
    G->OnControlComboList = [](TObject*, int, int, const std::string&, const std::string&, const std::string&,
                               TStrings* Values, bool&, int& DropCount) {
        for (const char* S : {"赤", "緑", "青", "白"}) Values->Add(S);
        DropCount = 4;
    };
    ShowActive(form.get());
    G->SetFocus();

    G->AdvanceHTMLEdit(1, 1, "");
    TControlCombo* Combo = G->ControlCombo();
    ASSERT_TRUE(Combo->Visible());
    auto* Native = qobject_cast<QComboBox*>(NativeWidgetOf(Combo));
    ASSERT_NE(Native, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Native->view()->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(Native->currentText(), QString::fromUtf8("緑"));
    // Over the control inside the cell, right of the caption.
    const TRect Cell = G->CellRect(1, 1);
    const TRect Box = Combo->BoundsRect();
    EXPECT_GT(Box.Left, Cell.Left + 4);
    EXPECT_LE(Box.Right, Cell.Right);
    EXPECT_GE(Box.Top, Cell.Top);

    QWidget* Window = WindowWidgetOf(form.get());
    QWidget* List = Native->view()->window();
    const QPoint Origin = Window->mapToGlobal(QPoint(0, 0));
    QImage Shot = Window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    {
        QPainter P(&Shot);
        P.drawImage(List->mapToGlobal(QPoint(0, 0)) - Origin, List->grab().toImage());
    }
    ASSERT_TRUE(Shot.save(QtOutputDir() + "/table-markup-combo.png"));

    Combo->SetDroppedDown(false);
    ASSERT_TRUE(WaitFor([&] { return !Native->view()->isVisible(); }));
    Combo->UserSelect(2);
    G->SetFocus();
    QApplication::processEvents();
    EXPECT_FALSE(Combo->Visible());
    EXPECT_EQ(G->GetCtrlVal(1, 1, "k"), "青");
}

}  // namespace qt_rez_grid_controls_test
