// The sheet host on screen: a click on a tab of its bar switches the sheet
// shown in its table, asking OnSheetChange first.
#include <QTabBar>

#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "RezGridWorkbook.h"
#include "Tabs.h"

namespace qt_workbook_test {

class QtWorkbook : public QtHostTest {};

TEST_F(QtWorkbook, AClickOnATabShowsItsSheet)
{
    TForm* Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 400, 260);
    auto* W = new TRezGridWorkbook(Form);
    W->SetParent(Form);
    W->SetBounds(8, 8, 360, 200);
    W->Grid()->SetCells(1, 1, "sheet one");
    std::vector<int> Asked;
    bool Allow = false;
    W->OnSheetChange = [&](TObject*, int NewSheet, bool& AllowChange) {
        Asked.push_back(NewSheet);
        AllowChange = Allow;
    };
    ShowActive(Form);

    QTabBar* Bar = TabBarOf(W->TabSet());
    ASSERT_NE(Bar, nullptr);
    ASSERT_EQ(Bar->count(), 3);
    EXPECT_EQ(Bar->tabText(2), "Sheet 3");
    EXPECT_EQ(W->TabSet()->Top() + W->TabSet()->Height(), W->ClientHeight());   // along the bottom
    EXPECT_EQ(W->Grid()->Height(), W->ClientHeight() - W->TabSet()->Height());

    // Refused: the sheet and the bar stay.
    QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(2).center());
    ASSERT_TRUE(WaitFor([&] { return Asked.size() == 1; }));
    QApplication::processEvents();
    EXPECT_EQ(W->ActiveSheet(), 0);
    EXPECT_EQ(Bar->currentIndex(), 0);

    Allow = true;
    QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(2).center());
    ASSERT_TRUE(WaitFor([&] { return W->ActiveSheet() == 2; }));
    EXPECT_EQ(W->Grid()->Cells(1, 1), "");
    QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(0).center());
    ASSERT_TRUE(WaitFor([&] { return W->ActiveSheet() == 0; }));
    EXPECT_EQ(W->Grid()->Cells(1, 1), "sheet one");

    // Sheets added in code show as tabs.
    W->AddSheet("部屋");
    ASSERT_TRUE(WaitFor([&] { return Bar->count() == 4 && Bar->currentIndex() == 3; }));
    EXPECT_EQ(Bar->tabText(3), "部屋");
    delete Form;
}

}  // namespace qt_workbook_test
