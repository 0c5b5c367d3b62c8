// A table's pop-up edit link and an HTML cell hint on a real X server: the
// pop-up is a top-level window at the cell, typed into and ended with Enter;
// both are read back from the screen.
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

#include "EditLink.h"
#include "Forms.h"
#include "Graphics_Qt.h"
#include "HTMLHintWindow.h"
#include "QtPeer.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "XvfbShots.h"
#include "StdCtrls.h"

namespace edit_link_under_xvfb_test {

namespace {

// A plain text box that the table uses as its custom editor. Edit is null until CreateEditor runs
// and again after DestroyEditor, so the value methods check it first.
class TPopupEditLink : public TEditLink {
public:
    using TEditLink::TEditLink;
    // The box is created without an owner component, so the link frees it. After DestroyEditor the
    // pointer is null and the delete does nothing.
    ~TPopupEditLink() override { delete Edit; }
    TWinControl* GetEditControl() override { return Edit; }
    void CreateEditor(TWinControl* AParent) override {
        Edit = new TEdit(nullptr);
        Edit->SetParent(AParent);
        // The box only forwards its keys and its loss of focus. The base link's handlers decide
        // what they mean, and the Enter typed in the test below ends the edit by this path.
        Edit->OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { EditKeyDown(S, Key, Shift); };
        Edit->OnExit = [this](TObject* S) { EditExit(S); };
    }
    void DestroyEditor() override {
        delete Edit;
        // Cleared so that a second delete is harmless. The test also waits for this null to know
        // that the editor is gone.
        Edit = nullptr;
    }
    std::string GetEditorValue() override { return Edit ? Edit->Text() : std::string(); }
    void SetEditorValue(const std::string& Value) override {
        if (Edit) Edit->SetText(Value);
    }
    TEdit* Edit = nullptr;   // owned
};

}  // namespace

TEST(EditLinkUnderXvfb, APopupLinkEditorAndAnHTMLCellHintShowOverTheTable) {
    // The hint window class is a global of the whole process, so it is kept here and put back at
    // the end for the tests that follow.
    const THintWindowClass SavedClass = HintWindowClass;
    const TTableForm Table = NewTableForm();
    TRezUzevirOraz* Grid = Table.Grid;
    // Column 2 alone gets the link's editor; for other columns E keeps the value it came with.
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& E) {
        if (ACol == 2) E = edCustom;
    };
    auto* Link = new TPopupEditLink(Table.Form.get());
    Link->EditStyle = esPopup;
    Link->PopupWidth = 160;
    Link->PopupHeight = 28;
    Grid->SetEditLink(Link);
    Grid->SetCells(2, 3, "値");
    QWidget* Window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowActive(Table.Form.get(), Window));

    Grid->SetFocus();
    Grid->FocusCell(2, 3);
    Grid->ShowInplaceEdit();
    TCustomForm* Popup = Link->PopupForm();
    ASSERT_NE(Popup, nullptr);
    QWidget* PopupWindow = WindowWidgetOf(Popup);
    ASSERT_NE(PopupWindow, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(PopupWindow, realinput::LongWait));
    EXPECT_TRUE(PopupWindow->isWindow());
    EXPECT_TRUE(PopupWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    const TRect Cell = Grid->CellRect(2, 3);
    // CellRect is relative to the table, while a top-level window's geometry is in screen
    // coordinates, so the corner is converted before the two are compared.
    const TPoint At = Grid->ClientToScreen(TPoint{Cell.Left, Cell.Top});
    EXPECT_EQ(PopupWindow->geometry().topLeft(), QPoint(At.X, At.Y));
    EXPECT_EQ(PopupWindow->size(), QSize(160, 28));
    ASSERT_NE(Link->Edit, nullptr);
    QWidget* EditWidget = NativeWidgetOf(Link->Edit);
    ASSERT_NE(EditWidget, nullptr);
    // The pop-up takes the keyboard as the user's window would.
    PopupWindow->activateWindow();
    // Qt gives a widget the focus only once its window is active, so the test waits for the window
    // first and then for the box.
    EditWidget->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(PopupWindow, realinput::LongWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return EditWidget->hasFocus(); }, realinput::LongWait));
    QTest::keyClicks(EditWidget, "123");
    ASSERT_TRUE(Synced(Window));

    // The edit shows over the cell: text and frame, not one flat colour.
    QImage Shot;
    // The server may draw late, so the screen is read again until it fits. Shot keeps the last
    // picture, which is the one saved below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Colours(Shot = ScreenNow(), QRect(At.X, At.Y, 160, 28)) >= 3; },
                                realinput::LongWait));
    EXPECT_FALSE(SavedShot(Shot, "edit_link_popup.png").isEmpty());

    // Read before Enter, because the box is deleted afterwards. The search for 123 holds whether
    // typing replaced the cell's old text or added to it.
    const std::string Typed = Link->Edit->Text();
    EXPECT_NE(Typed.find("123"), std::string::npos);
    QTest::keyClick(EditWidget, Qt::Key_Return);
    ASSERT_TRUE(Synced(Window));
    EXPECT_EQ(Grid->Cells(2, 3), Typed);
    EXPECT_EQ(Grid->Col(), 3);   // Enter moved on
    EXPECT_TRUE(QTest::qWaitFor([&] { return Link->Edit == nullptr; }, realinput::LongWait));   // freed after its key
    EXPECT_FALSE(PopupWindow->isVisible());

    Grid->HideInplaceEdit();

    // The cell's markup as its hint, drawn by the HTML hint window at the cell.
    Grid->SetHintShowCells(true);
    Grid->SetHTMLHint(true);
    Grid->SetShowHint(true);
    Grid->SetCells(3, 4, "<B>保存</B>する値");
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Window, realinput::LongWait));
    QWidget* Client = ClientWidgetOf(Grid);
    const TRect HintCell = Grid->CellRect(3, 4);
    const QPoint Mouse(HintCell.Left + 10, HintCell.Top + 6);
    // Sending the tooltip event directly avoids waiting for Qt's hover timer. sendEvent returns
    // after the event is handled, so the hint window can be asked for at once.
    QHelpEvent Help(QEvent::ToolTip, Mouse, Client->mapToGlobal(Mouse));
    QApplication::sendEvent(Client, &Help);
    auto* H = dynamic_cast<THTMLHintWindow*>(Application->HintWindow());
    ASSERT_NE(H, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowWidgetOf(H) && WindowWidgetOf(H)->isVisible(); },
                                realinput::LongWait));
    ASSERT_TRUE(Synced(Window));
    const TPoint HintAt = Grid->ClientToScreen(TPoint{HintCell.Left, HintCell.Top});
    EXPECT_EQ(H->Left(), HintAt.X);
    EXPECT_EQ(H->Top(), HintAt.Y);
    // The hint's own background over the white cells, and its text, once the screen shows them.
    const QRect HintArea(H->Left(), H->Top(), H->Width(), H->Height());
    // Counts the pixels in the hint's background colour. QRect's bottom is top + height - 1, so
    // the inclusive loops cover the area exactly: top 100 and height 20 give rows 100 to 119.
    const auto Back = [&](const QImage& Shot) {
        int N = 0;
        for (int y = HintArea.top(); y <= HintArea.bottom(); ++y)
            for (int x = HintArea.left(); x <= HintArea.right(); ++x)
                N += FromQRgb(Shot.pixel(x, y)) == ColorToRGB(clInfoBk);
        return N;
    };
    QImage HintShot;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        HintShot = ScreenNow();
        // More than half must be background: a 100 x 20 hint has 2000 pixels and needs at least
        // 1001. The third colour shows that something is drawn on it.
        return Back(HintShot) > HintArea.width() * HintArea.height() / 2 && Colours(HintShot, HintArea) >= 3;
    }, realinput::LongWait));
    EXPECT_FALSE(SavedShot(HintShot, "cell_html_hint.png").isEmpty());
    // Repeated outside the wait so that a failure prints the actual count.
    EXPECT_GT(Back(HintShot), HintArea.width() * HintArea.height() / 2);
    EXPECT_GE(Colours(HintShot, HintArea), 3);
    Application->CancelHint();
    HintWindowClass = SavedClass;
}

}  // namespace edit_link_under_xvfb_test
