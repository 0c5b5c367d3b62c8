// The table's own editor controls on real widgets: the flat combo's button
// area repainted as its list opens and closes, and a gallery of the four
// controls, flat and themed.
#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>

#include "DarUdadAridIzuzuv.h"
#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "Rzgcombo.h"
#include "Rzgedit.h"
#include "Rzgspin.h"

namespace qt_rez_grid_editors_test {

namespace {

// Remembers the area of each paint it gets.
class TPaintedCombo : public TRZGComboBox {
public:
    explicit TPaintedCombo(TComponent* AOwner) : TRZGComboBox(AOwner) {}
    std::vector<TRect> Painted;
    // The clip is read before the base class handles the message, and a paint without a peer or
    // canvas is passed on unrecorded.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_PAINT && Peer() && Peer()->Canvas())
            Painted.push_back(Peer()->Canvas()->ClipRect());
        TRZGComboBox::Dispatch(Message);
    }
};

}  // namespace

class QtRezGridEditors : public QtHostTest {};

TEST_F(QtRezGridEditors, TheFlatCombosButtonAreaRepaintsEachTimeItsListOpensAndCloses)
{
    // The form lives on the stack and owns the controls created with it, so they go with it at the
    // end of the test.
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 120);
    auto* combo = new TPaintedCombo(&form);
    combo->SetParent(&form);
    combo->SetBounds(16, 16, 160, 22);
    for (const char* s : {"50Hz", "60Hz"})
        combo->Items()->Add(s);
    ShowActive(&form);
    auto* native = qobject_cast<QComboBox*>(NativeWidgetOf(combo));
    ASSERT_NE(native, nullptr);
    combo->SetFocus();
    // Gaining the focus can repaint the combo too, so it is settled before any recording counts.
    ASSERT_TRUE(WaitFor([&] { return native->hasFocus(); }));
    TRect area = combo->ClientRect();
    // The strip at the right end of the client area: for a client 160 wide and a button of 17 it
    // would run from 143 to 160.
    area.Left = area.Right - combo->ButtonWidth();
    // The clip must equal the strip exactly. A repaint of the whole combo does not count, as it
    // would not show that the button area was asked for by itself.
    auto paintedArea = [&] {
        for (const TRect& r : combo->Painted)
            if (r == area)
                return true;
        return false;
    };
    // The second round shows that the first opening and closing left the combo able to repaint its
    // button again.
    for (int round = 0; round < 2; ++round) {
        // Paints still pending from the focus change or the round before are handled first, or
        // they would be taken for the opening's.
        QApplication::processEvents();
        combo->Painted.clear();
        QTest::keyClick(native, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(WaitFor([&] { return native->view()->isVisible(); }));
        EXPECT_TRUE(WaitFor(paintedArea)) << "open, round " << round;
        // Opening and closing repaint the same strip, so the record is emptied between them;
        // otherwise the opening's entry would satisfy the check for closing.
        combo->Painted.clear();
        // Escape goes to the list, which is the part that takes the keys while it is open.
        QTest::keyClick(native->view(), Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return !native->view()->isVisible(); }));
        EXPECT_TRUE(WaitFor(paintedArea)) << "closed, round " << round;
    }
}

TEST_F(QtRezGridEditors, AnOpenedCellComboIsNoTallerThanItsCell)
{
    // Both combo kinds are tried, each on a form and table of its own.
    for (TEditorType kind : {edComboEdit, edComboList}) {
        TForm form(nullptr);
        form.SetBounds(100, 100, 420, 260);
        auto* grid = new TRezUzevirOraz(&form);
        grid->SetParent(&form);
        grid->SetBounds(8, 8, 400, 240);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->SetDefaultRowHeight(22);
        grid->SetOptions(grid->Options() << goEditing);
        // The handler empties the list before filling it, so the strings do not pile up if the
        // table asks for the same cell again.
        grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& E) {
            E = kind;
            grid->ClearComboString();
            for (const char* s : {"第1種換気", "第2種換気", "第3種換気"})
                grid->AddComboString(s);
        };
        ShowActive(&form);
        grid->SetFocus();
        grid->FocusCell(1, 2);
        grid->ShowInplaceEdit();
        TGridCombo* combo = grid->GridCombo();
        ASSERT_TRUE(combo->Visible()) << kind;
        // The heights are measured with the list open, the state in which the combo might outgrow
        // its cell.
        combo->SetDroppedDown(true);
        auto* native = qobject_cast<QComboBox*>(NativeWidgetOf(combo));
        ASSERT_NE(native, nullptr);
        ASSERT_TRUE(WaitFor([&] { return native->view()->isVisible(); })) << kind;
        QApplication::processEvents();
        const int cell = grid->CellRect(1, 2).Height();
        // The control's outer widget and the native combo inside it are both measured, since
        // either could stick out. One pixel of slack is allowed: a cell 22 high admits up to 23.
        EXPECT_LE(WindowWidgetOf(combo)->height(), cell + 1) << kind;
        EXPECT_LE(native->height(), cell + 1) << kind;
        combo->SetDroppedDown(false);
        QApplication::processEvents();
    }
}

TEST_F(QtRezGridEditors, GalleryOfTheFourControlsFlatAndThemed)
{
    TForm form(nullptr);
    form.SetCaption("編集部品 (表)");
    form.SetBounds(100, 100, 500, 200);
    form.SetColor(clBtnFace);
    auto place = [&](TWinControl* C, int L, int T, int W, int H) {
        C->SetParent(&form);
        C->SetBounds(L, T, W, H);
    };
    TRZGComboBox* combos[2];
    for (int themed = 0; themed < 2; ++themed) {
        // The flat set stands at x 16 and the themed one at 256, with the same four rows in both.
        const int left = 16 + themed * 240;
        auto* combo = new TRZGComboBox(&form);
        place(combo, left, 12, 180, 22);
        combo->SetEtched(!themed);
        combo->SetIsWinXP(themed);
        for (const char* s : {"第1種換気", "第2種換気", "第3種換気"})
            combo->Items()->Add(s);
        combo->SetItemIndex(0);
        // Kept so that the themed combo can be opened once the form is shown.
        combos[themed] = combo;

        auto* spin = new TZudSpinEdit(&form);
        place(spin, left, 46, 180, 22);
        spin->SetIsWinXP(themed);
        spin->SetSpinFlat(!themed);
        spin->SetValue(42);

        auto* edit = new TZudUnitEditBtn(&form);
        place(edit, left, 80, 180, 22);
        edit->SetButtonCaption("...");
        edit->SetIsWinXP(themed);
        edit->Button()->SetFlat(!themed);
        edit->SetText("150");
        edit->SetUnitID("m3/h");

        auto* picker = new TDarUdadAridIzuzuv(&form);
        place(picker, left, 114, 220, 22);
        picker->SetCtl3D(themed);
        // A fixed moment keeps the picture the same from run to run. The date is the whole part of
        // the sum and the time its fraction, 9:30 being 9.5 / 24.
        picker->SetDateTime(EncodeDate(2026, 12, 13) + EncodeTime(9, 30, 0, 0));
    }
    ShowActive(&form);
    combos[1]->SetDroppedDown(true);
    auto* native = qobject_cast<QComboBox*>(NativeWidgetOf(combos[1]));
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(WaitFor([&] { return native->view()->isVisible(); }));
    QApplication::processEvents();
    const QImage window = WindowWidgetOf(&form)->grab().toImage();
    // The open list is a window of its own and is missing from the form's picture, so it is
    // grabbed separately and put to the right of it.
    const QImage list = native->view()->window()->grab().toImage();
    QImage shot(window.width() + list.width(), std::max(window.height(), list.height()), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the shorter of the two pictures leaves a part
    // uncovered.
    shot.fill(Qt::white);
    QPainter p(&shot);
    p.drawImage(0, 0, window);
    p.drawImage(window.width(), 0, list);
    p.end();
    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + "/table-editors.png"));
    // The list is closed while the form and its controls still exist.
    combos[1]->SetDroppedDown(false);
    QApplication::processEvents();
}

}  // namespace qt_rez_grid_editors_test
