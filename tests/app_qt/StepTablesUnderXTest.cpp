// The step tables of the main window worked with the mouse and the keyboard
// on a real X server under a window manager (xdotool), as a person works
// them: which cell a click opens, where the focus stands after a refused
// entry, and what a person reads in the cells and their hints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoxAnswer.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "GridEditors.h"
#include "Main.h"
#include "MainWindowOnScreen.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/JobDriver.h"
#include "support/RealInput.h"

namespace step_tables_under_x_test {

using realinput::WaitFor;

class StepTablesUnderX : public main_window_on_screen::TMainWindowUnderWm {
protected:
    void SetUp() override {
        TMainWindowUnderWm::SetUp();
        Form1 = f;
    }
    void TearDown() override {
        Form1 = nullptr;
        TMainWindowUnderWm::TearDown();
    }

    // A click at a point of a table's client area.
    void ClickAt(TRezUzevirOraz* Table, int X, int Y) {
        QWidget* w = ClientWidgetOf(Table);
        ASSERT_NE(w, nullptr);
        Click(w->mapToGlobal(QPoint(X, Y)));
    }

    // A click in column 1 of place row Row, on its upper (Half 0) or lower row.
    void ClickPlace(TRezUzevirOraz* Parts, int Row, int Half) {
        const TRect x = Parts->CellRect(1, Row);
        const TRect y = Parts->CellRect(2, Row + Half);
        ClickAt(Parts, (x.Left + x.Right) / 2, (y.Top + y.Bottom) / 2);
    }
    // The place cell made current by a click and opened by the next, as a
    // person opens a cell of these tables.
    void OpenPlace(TRezUzevirOraz* Parts, int Row, int Half) {
        const auto open = [&] { return Parts->EditorMode() && Parts->Col() == 1 && Parts->Row() == Row; };
        ClickPlace(Parts, Row, Half);
        ASSERT_TRUE(WaitFor([&] { return Parts->Col() == 1 && Parts->Row() == Row; }, 10000))
            << Parts->Col() << "," << Parts->Row();
        if (!open())
            ClickPlace(Parts, Row, Half);   // spaced by the fixture as two clicks, not a double-click
        ASSERT_TRUE(WaitFor(open, 10000)) << Parts->Col() << "," << Parts->Row() << " editor " << Parts->EditorMode();
    }
    static std::string EditorText(TRezUzevirOraz* Table) {
        TInplaceEdit* editor = Table->InplaceEditor();
        return editor ? editor->Text() : std::string();
    }
    // The house table's rows: floor, name, height, area, then the
    // ventilated and habitable flags; the volume computed.
    void PutHouse(const std::vector<std::vector<std::string>>& House) {
        TRezUzevirOraz* rooms = f->RezUzevirOraz3;
        for (int r = 1; r <= int(House.size()); ++r) {
            const auto& room = House[r - 1];
            for (int c = 0; c < 4; ++c) rooms->SetCellEx(c, r, room[c]);
            rooms->SetCellEx(4, r, TForm1::RoomVolumeText(room[2], room[3]));
            rooms->SetCellEx(5, r, room[4]);
            rooms->SetCellEx(6, r, room[5]);
        }
    }
    // A text cell made current by a click, its editor opened with F2 and its
    // text selected, Clip pasted over it with ctrl+v and Enter pressed, as a
    // person pastes a copied value; Col is a display column.
    void PasteOver(TRezUzevirOraz* Table, int Col, int Row, const std::string& Clip,
                   const std::string& PasteKey = "ctrl+v") {
        // A list that an editor dropped on its own would take the click.
        for (int i = 0; i < 2 && QApplication::activePopupWidget(); ++i)
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        const TRect cell = Table->CellRect(Col, Row);
        ClickAt(Table, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        ASSERT_TRUE(Until([&] { return Table->Col() == Col && Table->Row() == Row; }))
            << Table->Col() << "," << Table->Row();
        if (!Table->EditorMode())
            ASSERT_NO_FATAL_FAILURE(Keys({"F2"}));
        const auto edit = [&] {
            TInplaceEdit* editor = Table->InplaceEditor();
            return editor && Table->EditorMode() ? NativeWidgetOf(editor) : nullptr;
        };
        ASSERT_TRUE(Until([&] { return edit() && edit()->isVisible() && edit()->hasFocus(); })) << "no editor";
        QGuiApplication::clipboard()->setText(QString::fromStdString(Clip));
        ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
        ASSERT_NO_FATAL_FAILURE(Keys({PasteKey}));
        ASSERT_TRUE(Until([&] { return EditorText(Table) == Clip; }))
            << PasteKey << " left the editor with \"" << EditorText(Table) << "\"";
        ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    }
    // Text typed into a combo cell made current by a click (its list that
    // the click or the typing dropped closed), then Enter.
    void TypeIntoCombo(TRezUzevirOraz* Table, int Col, int Row, const std::string& Text) {
        ASSERT_NO_FATAL_FAILURE(ClickAndClose(Table, Col, Row));
        ASSERT_NO_FATAL_FAILURE(TypeIntoCurrentCombo(Table, Text));
    }
    // A click on the cell, the list and editor it opened closed again: the
    // cell is current and the table has the keyboard.
    void ClickAndClose(TRezUzevirOraz* Table, int Col, int Row) {
        const TRect cell = Table->CellRect(Col, Row);
        ClickAt(Table, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        ASSERT_TRUE(Until([&] { return Table->Col() == Col && Table->Row() == Row; }))
            << Table->Col() << "," << Table->Row();
        for (int i = 0; i < 2 && Table->GridCombo()->Visible(); ++i)
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return !Table->GridCombo()->Visible() && Table->Focused(); }));
    }
    // Text typed into the current combo cell of a table with the keyboard,
    // the list the typing dropped closed, then the entry confirmed with Key.
    void TypeIntoCurrentCombo(TRezUzevirOraz* Table, const std::string& Text, const std::string& Key = "Return") {
        ASSERT_NO_FATAL_FAILURE(Type(Text));
        ASSERT_TRUE(Until([&] { return Table->GridCombo()->Visible() && Table->GridCombo()->Text() == Text; }))
            << Table->GridCombo()->Text();
        QComboBox* native = qobject_cast<QComboBox*>(NativeWidgetOf(Table->GridCombo()));
        ASSERT_NE(native, nullptr);
        if (native->view()->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
            ASSERT_TRUE(Until([&] { return !native->view()->isVisible(); }));
        }
        ASSERT_NO_FATAL_FAILURE(Keys({Key}));
    }

    // Text pasted over a letter typed into a combo cell made current by a
    // click, as a person enters a sign the keyboard lacks, then Enter.
    void PasteIntoCombo(TRezUzevirOraz* Table, int Col, int Row, const std::string& Text,
                        const std::string& PasteKey = "ctrl+v") {
        const TRect cell = Table->CellRect(Col, Row);
        ClickAt(Table, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        ASSERT_TRUE(Until([&] { return Table->Col() == Col && Table->Row() == Row; }))
            << Table->Col() << "," << Table->Row();
        for (int i = 0; i < 2 && Table->GridCombo()->Visible(); ++i)
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return !Table->GridCombo()->Visible() && Table->Focused(); }));
        ASSERT_NO_FATAL_FAILURE(Type("x"));
        ASSERT_TRUE(Until([&] { return Table->GridCombo()->Visible() && Table->GridCombo()->Text() == "x"; }))
            << Table->GridCombo()->Text();
        QComboBox* native = qobject_cast<QComboBox*>(NativeWidgetOf(Table->GridCombo()));
        ASSERT_NE(native, nullptr);
        if (native->view()->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
            ASSERT_TRUE(Until([&] { return !native->view()->isVisible(); }));
        }
        QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
        ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
        ASSERT_NO_FATAL_FAILURE(Keys({PasteKey}));
        ASSERT_TRUE(Until([&] { return Table->GridCombo()->Text() == Text; }))
            << PasteKey << " left " << Table->GridCombo()->Text();
        if (native->view()->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
            ASSERT_TRUE(Until([&] { return !native->view()->isVisible(); }));
        }
        ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    }

    // The supply-fan page's hood series chosen so: the page designs its fans.
    void ChooseSupplyHoodSeries() {
        ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox4, "標準フードシリーズ"));
        ASSERT_TRUE(Until([&] { return f->Button3->Enabled(); })) << "no supply fan designed";
    }

    bool Shows(TTabSheet* Page) { return Until([&] { return f->PageControl1->ActivePage() == Page; }); }
    // The sample house's job of the first system type and the medium up
    // type at 50 Hz, with body switches or without, on the supply page: the
    // hood series chosen and リビング given Fan under Hood.
    void SupplyPageWith(bool Switches, const std::string& Fan, const std::string& Hood = "丸型給気フード100") {
        using namespace jobdriver;
        ASSERT_TRUE(Shows(f->TabSheet1));
        f->ComboBox1->SetItemIndex(0);
        f->ComboBox2->SetItemIndex(f->ComboBox2->Items()->IndexOf("0.5"));
        f->ComboBox3->SetItemIndex(0);
        (Switches ? f->RadioButton2 : f->RadioButton1)->SetChecked(true);
        f->RadioButton3->SetChecked(true);
        ClickButton(f->Button1);
        ASSERT_TRUE(Shows(f->TabSheet2));
        SetRooms(*f, SampleHouseRooms(), 0.5);
        EnterSupplyFanStep(*f);
        ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox4, "標準フードシリーズ"));
        ASSERT_TRUE(EditCell(f->RezUzevirOraz5, 3, 2, Fan).Valid);
        ASSERT_TRUE(EditCell(f->RezUzevirOraz5, 4, 2, Hood).Valid);
    }

    // A click on the middle of a button.
    void ClickButton(TWinControl* Button) {
        QWidget* w = ClientWidgetOf(Button);
        ASSERT_NE(w, nullptr);
        Click(w->mapToGlobal(w->rect().center()));
    }
    // The text of the program's hint window as the X server shows it now;
    // empty when none is viewable.
    static std::string ShownHint() {
        THintWindow* hint = Application->HintWindow();
        QWidget* w = hint ? WindowWidgetOf(hint) : nullptr;
        if (!w || !w->isVisible()) return std::string();
        // Read before the server is asked: the hint may go meanwhile.
        const std::string text = hint->Caption();
        const realinput::TWindow id = w->winId();
        return realinput::Visible(id) ? text : std::string();
    }

    // The pointer moved to rest on the part of cell (real column RealCol,
    // Row) that the table shows, and the program's hint window with Text on
    // the screen and staying there long enough to be read (the hint goes by
    // itself after 2.5 s); false when no such hint came. The last hint seen
    // goes to Seen.
    bool HintShowsOnRest(TRezUzevirOraz* Table, int RealCol, int Row, const std::string& Text, std::string& Seen) {
        const TRect cell = Table->CellRect(Table->DisplColIndex(RealCol), Row);
        const int right = std::min(cell.Right, Table->ClientWidth());
        const QPoint at = ClientWidgetOf(Table)->mapToGlobal(QPoint((cell.Left + right) / 2, (cell.Top + cell.Bottom) / 2));
        Seen.clear();
        if (!realinput::MoveTo(at.x(), at.y())) {
            Seen = "(xdotool did not move the pointer)";
            return false;
        }
        return realinput::WaitUntilSteady(
            [&] {
                const std::string shown = ShownHint();
                if (!shown.empty()) Seen = shown;
                return shown;
            },
            [&](const std::string& Shown) { return Shown == Text; }, realinput::LongWait, 1000);
    }
};

// A made-to-order hood of the sample master in outdoor row Row of Parts,
// with a colour where it needs one, as the table fills the row: its code
// ends in the made-to-order mark. The hood named Other is passed over.
std::string FillMadeToOrderHood(TForm1* f, TRezUzevirOraz* Parts, int Row, const std::string& Other) {
    const int table = Parts == f->RezUzevirOraz13 ? 1 : 2;
    TRezUzevirOraz* hoods = f->RezUzevirOraz18;
    TRezUzevirOraz* colours = f->RezUzevirOraz23;
    for (int h = 1; h < hoods->GetRowCountEx(); ++h) {
        const std::string name = hoods->GetCellEx(3, h);
        if (name.empty() || name == Other) continue;
        for (int c = -1; c < colours->GetRowCountEx(); ++c) {
            Parts->SetCellEx(3, Row, name);
            Parts->SetCellEx(4, Row, c < 0 ? std::string() : colours->GetCellEx(1, c));
            f->FillLocalPartRow(table, 3, Row);
            const std::string code = Parts->GetCellEx(5, Row);
            if (code.size() > 8 && code.ends_with(" [受20]")) return name;
        }
    }
    return std::string();
}

// Every 設置場所 cell of both local-parts tables, clicked on its lower and on
// its upper row, opens its editor as the other cells of the table open: a
// click makes it current, the next click opens it. Opened from the lower
// row and left with Esc, from the upper row and typed into, and from the
// lower row again, where the editor shows what was typed.
TEST_F(StepTablesUnderX, ThePlaceCellsOpenOnTheClickWhicheverRowOfThePairItLandsOn) {
    At("局所換気部材");
    f->InitLocalPartsStep(true);
    Handled();
    const int places[] = {3, 7, 5, 1, 9};
    for (TRezUzevirOraz* parts : {f->RezUzevirOraz14, f->RezUzevirOraz13}) {
        SCOPED_TRACE(parts->Name());
        for (int r : places) {
            SCOPED_TRACE("lower row of " + std::to_string(r));
            ASSERT_NO_FATAL_FAILURE(OpenPlace(parts, r, 1));
            realinput::Key("Escape");
            ASSERT_TRUE(WaitFor([&] { return !parts->EditorMode(); }, 10000));
        }
        for (int r : places) {
            SCOPED_TRACE("upper row of " + std::to_string(r));
            ASSERT_NO_FATAL_FAILURE(OpenPlace(parts, r, 0));
            ASSERT_TRUE(realinput::Type("place" + std::to_string(r)));
        }
        for (int r : places) {
            SCOPED_TRACE("lower row of " + std::to_string(r) + " again");
            ASSERT_NO_FATAL_FAILURE(OpenPlace(parts, r, 1));
            EXPECT_EQ(EditorText(parts), "place" + std::to_string(r));
            realinput::Key("Escape");
            ASSERT_TRUE(WaitFor([&] { return !parts->EditorMode(); }, 10000));
        }
        for (int r : places) EXPECT_EQ(parts->GetCellEx(1, r), "place" + std::to_string(r)) << r;
    }
    SaveScreen("local_parts_places_typed.png");
}

// A room name the master does not hold, typed into the first row and
// entered: the real error box, answered with a click on OK, and then the
// same cell current, its editor open on the text of before, and the
// keyboard in the table again (neither a button of the window nor the row
// below).
TEST_F(StepTablesUnderX, ARefusedRoomNameKeepsItsCellAndTheKeyboard) {
    SetMessageBoxService(previousBoxes);   // the desktop's own boxes
    At("住宅情報");
    f->InitHouseStep(true);
    Handled();
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    const TRect cell = rooms->CellRect(1, 1);
    ClickAt(rooms, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    ASSERT_TRUE(WaitFor([&] { return rooms->Col() == 1 && rooms->Row() == 1; }, 10000));
    // A list the click dropped is closed, the cell left as it is.
    for (int i = 0; i < 2 && rooms->GridCombo()->Visible(); ++i) {
        Keys({"Escape"});
    }
    ASSERT_TRUE(WaitFor([&] { return !rooms->GridCombo()->Visible() && rooms->Focused(); }, 10000));

    ASSERT_TRUE(realinput::Type("zzz"));
    ASSERT_TRUE(WaitFor([&] { return rooms->GridCombo()->Visible() && rooms->GridCombo()->Text() == "zzz"; }, 10000))
        << rooms->GridCombo()->Text();
    // The list that typing dropped closed, the typed text kept in the edit.
    QComboBox* native = qobject_cast<QComboBox*>(NativeWidgetOf(rooms->GridCombo()));
    ASSERT_NE(native, nullptr);
    if (native->view()->isVisible()) {
        realinput::Key("Escape");
        ASSERT_TRUE(WaitFor([&] { return !native->view()->isVisible(); }, 10000));
    }
    ASSERT_EQ(rooms->GridCombo()->Text(), "zzz");
    box_answer::TBoxAnswer ok("", [&] { SaveScreen("house_room_name_refused_box.png"); });
    ASSERT_TRUE(realinput::Key("Return"));
    ASSERT_TRUE(WaitFor([&] { return ok.Answered(); }, 20000))
        << rooms->GetCellEx(1, 1) << " at " << rooms->Col() << "," << rooms->Row() << " combo "
        << rooms->GridCombo()->Visible() << " " << rooms->GridCombo()->Text();
    ASSERT_EQ(ok.Texts.size(), 1u);
    EXPECT_NE(ok.Texts.front().find("マスタに登録されていない"), std::string::npos) << ok.Texts.front();

    QWidget* table = ClientWidgetOf(rooms);
    const auto inTable = [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == table || table->isAncestorOf(focus));
    };
    const auto settled = [&] {
        return inTable() && rooms->Row() == 1 && rooms->Col() == 1 && rooms->GridCombo()->Visible();
    };
    WaitFor(settled, 10000);
    SaveScreen("house_room_name_refused_after_ok.png");
    EXPECT_EQ(rooms->Row(), 1);
    EXPECT_EQ(rooms->Col(), 1);
    EXPECT_TRUE(inTable()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                            : "no focus");
    EXPECT_TRUE(rooms->GridCombo()->Visible());
    EXPECT_EQ(rooms->GetCellEx(1, 1), "");
    EXPECT_EQ(rooms->GetCellEx(1, 2), "");
}

// A person rests the mouse on a cell whose text the table cuts and reads
// the whole text in the hint; moving on to another such cell, the hint
// shows that cell's text. A product code of the local-parts tables runs
// past the table's right edge; a long room name of the house table is
// wider than its column.
TEST_F(StepTablesUnderX, ACutTextShowsWholeInTheHintOfTheCellTheMouseRestsOn) {
    struct TCell {
        TRezUzevirOraz* Table;
        int Col, Row;
    };
    struct TCase {
        const char* Name;
        std::function<void()> Open;
        std::vector<TCell> Cells;   // rested on in turn
    };
    std::vector<std::string> hoods;
    const TCase cases[] = {
        {"local_parts",
         [&] {
             At("局所換気部材");
             f->InitLocalPartsStep(true);
             for (const auto& [parts, row] : {std::pair{f->RezUzevirOraz13, 1}, {f->RezUzevirOraz13, 3}, {f->RezUzevirOraz14, 5}})
             {
                 hoods.push_back(FillMadeToOrderHood(f, parts, row, hoods.empty() ? "" : hoods.back()));
                 ASSERT_NE(hoods.back(), "") << "a made-to-order hood in the sample master for row " << row;
             }
         },
         {{f->RezUzevirOraz13, 5, 1}, {f->RezUzevirOraz13, 5, 3}, {f->RezUzevirOraz14, 5, 5}}},
        {"house",
         [&] {
             At("住宅情報");
             f->InitHouseStep(true);
             f->RezUzevirOraz3->SetCellEx(1, 1, "二階北側のウォークインクローゼット付き主寝室");
             f->RezUzevirOraz3->SetCellEx(1, 2, "一階南側の吹き抜けに面した家族室と書斎コーナー");
         },
         {{f->RezUzevirOraz3, 1, 1}, {f->RezUzevirOraz3, 1, 2}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Open();
        if (HasFatalFailure()) return;
        Handled();
        int n = 0;
        std::string before;
        for (const TCell& cell : c.Cells) {
            const std::string text = cell.Table->GetCellEx(cell.Col, cell.Row);
            SCOPED_TRACE(cell.Table->Name() + " (" + std::to_string(cell.Col) + "," + std::to_string(cell.Row) + ") " + text);
            // Cut in the table as it shows it, and not the text of the cell before.
            const TRect r = cell.Table->CellRect(cell.Table->DisplColIndex(cell.Col), cell.Row);
            ASSERT_LT(r.Left, cell.Table->ClientWidth());
            ASSERT_GT(r.Left + cell.Table->GetCellTextSize(cell.Col, cell.Row, false).cx,
                      std::min(r.Right, cell.Table->ClientWidth()));
            ASSERT_NE(text, before);
            before = text;
            std::string seen;
            EXPECT_TRUE(HintShowsOnRest(cell.Table, cell.Col, cell.Row, text, seen)) << "the hint shows: " << seen;
            SaveScreen(std::string("hint_") + c.Name + "_" + std::to_string(++n) + ".png");
        }
    }
}

// A person scrolls the 150φ local-parts table to its last columns, goes back
// to the customer page on the step bar and starts the next job with "次へ":
// the new job's table shows its first columns again, 設置場所 and 品名 in
// view.
TEST_F(StepTablesUnderX, ANewJobShowsTheStepTablesFromTheirFirstColumn) {
    At("局所換気部材");
    f->InitLocalPartsStep(true);
    Handled();
    TRezUzevirOraz* parts = f->RezUzevirOraz13;
    const int first = parts->FixedCols();
    // A click makes a place cell current; the arrow key walks to the columns out of view.
    ClickPlace(parts, 1, 0);
    ASSERT_TRUE(Until([&] { return parts->Col() == 1 && parts->Row() == 1; })) << parts->Col() << "," << parts->Row();
    for (int i = 0; i < parts->ColCount() && parts->LeftCol() == first; ++i) {
        if (parts->EditorMode())
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_NO_FATAL_FAILURE(Keys({"Right"}));
    }
    ASSERT_GT(parts->LeftCol(), first) << "the table does not scroll: " << parts->ClientWidth() << " px";
    SaveScreen("local_parts_scrolled.png");

    ClickButton(f->Button10);
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet1; }));
    ClickButton(f->Button1);
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet2; })) << "the new job did not start";
    EXPECT_EQ(parts->LeftCol(), first);

    // The new job's local-parts page shows the place right of the fixed column.
    At("局所換気部材");
    f->InitLocalPartsStep(true);
    Handled();
    EXPECT_EQ(parts->LeftCol(), first);
    SaveScreen("local_parts_new_job.png");
}

// On the exhaust page, whose large box was opened and closed again without a
// choice, a person types "○" into the large column: the desktop's own error
// box names the box whose model is missing, and the cell keeps no unit.
// With the large model chosen, the same "○" takes it, and 設計換気量 counts it.
TEST_F(StepTablesUnderX, AUnitTypedBeforeItsModelIsRefusedNamingTheBox) {
    SetMessageBoxService(previousBoxes);   // the desktop's own boxes
    At("排気ファン設計");
    f->FPlanTypeFlag = 0;
    f->FFanUpType = 0;
    f->FFanSwitch = false;
    f->FFrequencyFlag = 0;
    f->FDesignSupplyVolume = 108;
    f->FHoodSeriesCode = "S01";
    f->InitExhaustFanStep(true);
    Handled();
    // The boxes' lists filled and an item chosen through their handlers: no
    // list stays dropped over the table.
    const auto choose = [](TComboBox* Combo, const std::string& Item) {
        Combo->OnDropDown(Combo);
        const int index = Combo->Items()->IndexOf(Item);
        if (index < 0) return false;
        Combo->SetItemIndex(index);
        Combo->OnChange(Combo);
        return true;
    };
    ASSERT_TRUE(choose(f->ComboBox7, "角型排気フード100"));
    ASSERT_TRUE(choose(f->ComboBox8, "シルバー"));
    ASSERT_TRUE(choose(f->ComboBox10, "排気ファン80スイッチ無"));
    ASSERT_FALSE(choose(f->ComboBox9, ""));   // opened and closed: the large column takes input
    Handled();
    TRezUzevirOraz* fans = f->RezUzevirOraz10;
    const int col = fans->DisplColIndex(3);
    const std::string before = f->RezUzevirOraz9->GetCellEx(1, 1);
    ASSERT_EQ(before, "105 m3/h");   // three up units of 35

    box_answer::TBoxAnswer ok("", [&] { SaveScreen("exhaust_unit_without_model_box.png"); });
    ASSERT_NO_FATAL_FAILURE(PasteIntoCombo(fans, col, 8, "○"));
    ASSERT_TRUE(Until([&] { return ok.Answered(); })) << "no box answered; the cell holds " << fans->GetCellEx(3, 8);
    ASSERT_EQ(ok.Texts.size(), 1u);
    EXPECT_NE(ok.Texts.front().find("大風量タイプのファン機種が選択されていません。"), std::string::npos)
        << ok.Texts.front();
    if (fans->EditorMode()) ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
    ASSERT_TRUE(Until([&] { return !fans->EditorMode(); }));
    EXPECT_EQ(fans->GetCellEx(3, 8), "");
    EXPECT_EQ(fans->GetCellEx(4, 8), "");
    EXPECT_EQ(f->RezUzevirOraz9->GetCellEx(1, 1), before);

    ASSERT_TRUE(choose(f->ComboBox9, "排気ファン100スイッチ無"));
    Handled();
    ASSERT_NO_FATAL_FAILURE(PasteIntoCombo(fans, col, 8, "○"));
    ASSERT_TRUE(Until([&] { return fans->GetCellEx(4, 8) == "排気ファン100スイッチ無"; }))
        << "row 8 holds " << fans->GetCellEx(3, 8) << " " << fans->GetCellEx(4, 8);
    EXPECT_EQ(fans->GetCellEx(3, 8), "○");
    // 105 + 54 is above 138: one up unit gives way.
    EXPECT_EQ(f->RezUzevirOraz9->GetCellEx(1, 1), "124 m3/h");
    SaveScreen("exhaust_unit_with_its_model.png");
}

// A person's job has a complete duct row, ticked with a click, and
// 圧力損失計算表 enabled by it. The supply fans reopened on the step bar and
// 次へ answered はい, or the next job started on the step bar and led to the
// duct page: the duct table is built again, and the button shows disabled,
// as on a fresh start; a click on it brings no box (a transfer error before).
TEST_F(StepTablesUnderX, ARebuiltDuctTableShowsThePressureLossButtonDisabled) {
    TRezUzevirOraz* duct = f->RezUzevirOraz8;
    const auto shows = [&](TTabSheet* Page) { return Until([&] { return f->PageControl1->ActivePage() == Page; }); };
    const auto lastBox = [&] { return boxes.Shown.empty() ? std::string() : boxes.Shown.back().Request.Text; };
    // The house page's "次へ" to the supply fans, the hood series chosen.
    const auto toSupplyFans = [&] {
        ASSERT_TRUE(shows(f->TabSheet2));
        ClickButton(f->Button2);
        ASSERT_TRUE(shows(f->TabSheet3)) << lastBox();
        ASSERT_NO_FATAL_FAILURE(ChooseSupplyHoodSeries());
    };
    // The supply fans' "次へ", はい to the duct question.
    const auto toDucts = [&] {
        boxes.Script(IDYES);
        ClickButton(f->Button3);
        ASSERT_TRUE(shows(f->TabSheet5)) << lastBox();
        ASSERT_EQ(duct->GetCellEx(2, 1), "トイレ");
    };
    // The トイレ row complete, ticked with a click on its check box.
    const auto tickedRow = [&] {
        for (auto [c, text] : std::vector<std::pair<int, std::string>>{
                 {3, "3"}, {4, "2"}, {5, "排気ファン100スイッチ無"}, {6, "0.75"}, {7, "塩ビ管"}})
            duct->SetCellEx(c, 1, text);
        const TRect box = duct->CellRect(0, 1);
        ClickAt(duct, (box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
        ASSERT_TRUE(Until([&] { return f->Button5->Enabled(); })) << "the tick enables the button";
    };

    // The first job, from the customer page: リビング and トイレ.
    ASSERT_TRUE(shows(f->TabSheet1));
    ClickButton(f->Button1);
    const std::vector<std::vector<std::string>> house = {{"1階", "リビング", "2.5", "7", "○", "○"},
                                                         {"1階", "トイレ", "2.5", "2", "○", ""}};
    PutHouse(house);
    ASSERT_NO_FATAL_FAILURE(toSupplyFans());
    ASSERT_NO_FATAL_FAILURE(toDucts());

    const struct {
        const char* Name;
        std::function<void()> Back;   // from the duct page to the supply fans, designed
    } routes[] = {
        {"bar",
         [&] {
             ClickButton(f->StepButton(2));
             ASSERT_TRUE(shows(f->TabSheet3));
         }},
        {"next_job",
         [&] {
             ClickButton(f->Button10);
             ASSERT_TRUE(shows(f->TabSheet1));
             ClickButton(f->Button1);
             ASSERT_NO_FATAL_FAILURE(toSupplyFans());
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.Name);
        ASSERT_NO_FATAL_FAILURE(tickedRow());
        ASSERT_NO_FATAL_FAILURE(route.Back());
        ASSERT_NO_FATAL_FAILURE(toDucts());
        bool ticked = true;
        EXPECT_TRUE(duct->GetCheckBoxState(0, 1, ticked) && !ticked) << "the table is built again";
        EXPECT_FALSE(f->Button5->Enabled());
        EXPECT_FALSE(NativeWidgetOf(f->Button5)->isEnabled());
        SaveScreen(std::string("duct_rebuilt_") + route.Name + ".png");
        boxes.Reset();
        SetOleServersAbsent(true);   // a server asked for the workbook reports a transfer error at once
        ClickButton(f->Button5);
        SetOleServersAbsent(false);
        EXPECT_TRUE(boxes.Shown.empty()) << lastBox();
    }
}

// Values copied with their line end (a whole line of a text editor) and
// pasted into the cells of the house and duct pages are their values; a
// duct length or an additional unit count out of range is refused with the
// page's message naming the room, and the cell keeps what it held. A count
// typed past 追加's list is taken.
TEST_F(StepTablesUnderX, PastedLineEndsAreDroppedAndOutOfRangeNumbersRefused) {
    TRezUzevirOraz* heights = f->RezUzevirOraz2;
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    TRezUzevirOraz* duct = f->RezUzevirOraz8;
    const auto shows = [&](TTabSheet* Page) { return Until([&] { return f->PageControl1->ActivePage() == Page; }); };
    const auto texts = [&] {
        std::vector<std::string> out;
        for (const auto& b : boxes.Shown) out.push_back(b.Request.Text);
        return out;
    };
    ASSERT_TRUE(shows(f->TabSheet1));
    ClickButton(f->Button1);
    ASSERT_TRUE(shows(f->TabSheet2));

    PutHouse({{"1階", "リビング", "2.5", "7", "○", "○"}, {"1階", "トイレ", "2.5", "2", "○", ""}});
    // The first floor's ceiling height, pasted from a text editor's line.
    boxes.Reset();
    ASSERT_NO_FATAL_FAILURE(PasteOver(heights, 1, 1, "2.45\n"));
    ASSERT_TRUE(Until([&] { return heights->GetCellEx(1, 1) == "2.45"; })) << heights->GetCellEx(1, 1);
    EXPECT_EQ(texts(), std::vector<std::string>{});

    // An area with Calc's line end: the volume follows.
    ASSERT_NO_FATAL_FAILURE(Keys({"Tab"}));   // out of the heights, as a person leaves them
    ASSERT_TRUE(Until([&] { return !heights->Focused(); }));
    ASSERT_NO_FATAL_FAILURE(PasteOver(rooms, 3, 1, "8\r\n"));
    ASSERT_TRUE(Until([&] { return rooms->GetCellEx(3, 1) == "8"; })) << rooms->GetCellEx(3, 1);
    EXPECT_EQ(rooms->GetCellEx(4, 1), "20");
    EXPECT_EQ(texts(), std::vector<std::string>{});
    if (rooms->EditorMode())
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));

    // Through the supply fans to the ducts.
    ClickButton(f->Button2);
    ASSERT_TRUE(shows(f->TabSheet3));
    ASSERT_NO_FATAL_FAILURE(ChooseSupplyHoodSeries());
    // 追加 typed past its list, which offers "0" alone (リビング's one unit
    // covers the need): the room takes the unit, and the total follows.
    TRezUzevirOraz* fans = f->RezUzevirOraz5;
    const double designed = f->FDesignSupplyVolume;
    const double unit = StrToFloat(fans->GetCellEx(8, 2));
    boxes.Reset();
    ASSERT_NO_FATAL_FAILURE(TypeIntoCombo(fans, fans->DisplColIndex(5), 2, "1"));
    ASSERT_TRUE(Until([&] { return fans->GetCellEx(5, 2) == "1" || !boxes.Shown.empty(); }))
        << "追加 still " << fans->GetCellEx(5, 2);
    EXPECT_EQ(fans->GetCellEx(5, 2), "1") << ::testing::PrintToString(texts());
    EXPECT_EQ(texts(), std::vector<std::string>{});
    EXPECT_EQ(f->FDesignSupplyVolume, designed + unit);
    SaveScreen("supply_extra_taken.png");
    for (int i = 0; i < 2 && (fans->EditorMode() || QApplication::activePopupWidget()); ++i)
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
    // Past 99: refused naming the room; the count and the total stay.
    boxes.Reset();
    ASSERT_NO_FATAL_FAILURE(TypeIntoCombo(fans, fans->DisplColIndex(5), 2, "99999999"));
    ASSERT_TRUE(Until([&] { return !boxes.Shown.empty(); })) << "no message";
    SaveScreen("supply_extra_refused.png");
    EXPECT_EQ(texts(), std::vector<std::string>{"1階 リビングの追加には0から99までの台数を入力してください。"});
    EXPECT_EQ(fans->GetCellEx(5, 2), "1");
    EXPECT_EQ(f->FDesignSupplyVolume, designed + unit);
    for (int i = 0; i < 2 && (fans->EditorMode() || QApplication::activePopupWidget()); ++i)
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
    // The ducts: a length pasted with its line end, then a negative one.
    boxes.Script(IDYES);
    ClickButton(f->Button3);
    ASSERT_TRUE(shows(f->TabSheet5));
    ASSERT_EQ(duct->GetCellEx(2, 1), "トイレ");
    boxes.Reset();
    ASSERT_NO_FATAL_FAILURE(PasteOver(duct, 3, 1, "3\r\n"));
    ASSERT_TRUE(Until([&] { return duct->GetCellEx(3, 1) == "3"; })) << duct->GetCellEx(3, 1);
    EXPECT_EQ(texts(), std::vector<std::string>{});
    ASSERT_NO_FATAL_FAILURE(PasteOver(duct, 3, 1, "-3"));
    ASSERT_TRUE(Until([&] { return !boxes.Shown.empty(); })) << "no message";
    SaveScreen("duct_length_refused.png");
    EXPECT_EQ(texts(), std::vector<std::string>{"1階 トイレのダクト長には0より大きく1000以下の数値(m)を入力してください。"});
    EXPECT_EQ(duct->GetCellEx(3, 1), "3");
}

// 追加 of リビング, whose list offers "0" alone, clicked and typed into as a
// person gives the room more units: the list the typing dropped stays open
// under the count typed, and Enter confirms the count at once, as Tab does;
// the room takes it and 設計換気量 follows, with no second click, or the
// page refuses it with its message. Moved onto the list's item with the
// arrow key instead, Enter and Tab take the item.
TEST_F(StepTablesUnderX, ACountTypedPastTheOpenListIsTakenOnEnterAndOnTab) {
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet1; }));
    ClickButton(f->Button1);
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet2; }));
    PutHouse({{"1階", "リビング", "2.5", "7", "○", "○"}, {"1階", "トイレ", "2.5", "2", "○", ""}});
    ClickButton(f->Button2);
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet3; }));
    ASSERT_NO_FATAL_FAILURE(ChooseSupplyHoodSeries());
    TRezUzevirOraz* fans = f->RezUzevirOraz5;
    ASSERT_EQ(fans->GetCellEx(1, 2), "リビング");
    const int col = fans->DisplColIndex(5);
    const double designed = f->FDesignSupplyVolume;
    const double unit = StrToFloat(fans->GetCellEx(8, 2));
    // The editor's own list (its window comes with the editor).
    const auto listOpen = [&] {
        auto* native = qobject_cast<QComboBox*>(NativeWidgetOf(fans->GridCombo()));
        return native && native->view()->isVisible();
    };
    const struct {
        const char* Name;
        const char* Typed;
        std::vector<std::string> Keys;   // one at a time, each handled
        const char* Stored;
        int Units;
        const char* Message;
    } cases[] = {
        {"typed, Enter", "1", {"Return"}, "1", 1, ""},
        {"typed, Tab", "2", {"Tab"}, "2", 2, ""},
        {"typed past 99, Enter", "100", {"Return"}, "2", 2, "1階 リビングの追加には0から99までの台数を入力してください。"},
        {"arrowed, Enter twice", "5", {"Down", "Return", "Return"}, "0", 0, ""},
        {"arrowed, Tab", "7", {"Down", "Tab"}, "0", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int i = 0; i < 2 && (fans->EditorMode() || QApplication::activePopupWidget()); ++i)
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        boxes.Reset();
        const TRect cell = fans->CellRect(col, 2);
        ClickAt(fans, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        ASSERT_TRUE(Until([&] { return fans->Col() == col && fans->Row() == 2; })) << fans->Col() << "," << fans->Row();
        ASSERT_NO_FATAL_FAILURE(Type(c.Typed));
        ASSERT_TRUE(Until([&] { return fans->GridCombo()->Visible() && fans->GridCombo()->Text() == c.Typed; }))
            << "the editor holds \"" << fans->GridCombo()->Text() << "\"";
        ASSERT_TRUE(Until(listOpen)) << "no list dropped";
        ASSERT_EQ(fans->GridCombo()->Items()->IndexOf(c.Typed), -1) << "the list offers the count";

        for (const std::string& key : c.Keys) ASSERT_NO_FATAL_FAILURE(Keys({key}));
        const bool refused = *c.Message;
        EXPECT_TRUE(Until([&] {
            return fans->GetCellEx(5, 2) == c.Stored && !listOpen() && boxes.Shown.empty() != refused;
        }))
            << "追加 holds " << fans->GetCellEx(5, 2) << ", the editor \"" << fans->GridCombo()->Text()
            << "\", the list " << (listOpen() ? "open" : "closed") << ", " << boxes.Shown.size() << " boxes";
        EXPECT_EQ(fans->GetCellEx(5, 2), c.Stored);
        std::vector<std::string> texts;
        for (const auto& b : boxes.Shown) texts.push_back(b.Request.Text);
        EXPECT_EQ(texts, refused ? std::vector<std::string>{c.Message} : std::vector<std::string>{});
        EXPECT_EQ(f->FDesignSupplyVolume, designed + c.Units * unit);
        EXPECT_EQ(f->RezUzevirOraz4->GetCellEx(1, 1), FloatToStr(designed + c.Units * unit) + " m3/h");
        if (HasFailure()) {
            SaveScreen("supply_extra_on_the_open_list.png");
            return;
        }
    }
}

// The duct page's length and elbow count, copied with a line end and pasted
// with Ctrl+V or Shift+Insert, are taken alike as their numbers; an elbow
// count beyond the table's is refused as a length is, naming the room.
TEST_F(StepTablesUnderX, TheDuctLengthAndElbowCountTakeThePastesAlike) {
    TRezUzevirOraz* duct = f->RezUzevirOraz8;
    const auto shows = [&](TTabSheet* Page) { return Until([&] { return f->PageControl1->ActivePage() == Page; }); };
    ASSERT_TRUE(shows(f->TabSheet1));
    ClickButton(f->Button1);
    ASSERT_TRUE(shows(f->TabSheet2));
    PutHouse({{"1階", "リビング", "2.5", "7", "○", "○"}, {"1階", "トイレ", "2.5", "2", "○", ""}});
    ClickButton(f->Button2);
    ASSERT_TRUE(shows(f->TabSheet3));
    ASSERT_NO_FATAL_FAILURE(ChooseSupplyHoodSeries());
    boxes.Script(IDYES);   // the duct question
    ClickButton(f->Button3);
    ASSERT_TRUE(shows(f->TabSheet5));
    ASSERT_EQ(duct->GetCellEx(2, 1), "トイレ");

    const struct {
        int Col;
        const char* Key;
        std::string Clip, Stored;
    } pastes[] = {
        {3, "ctrl+v", "3\r\n", "3"},      {4, "ctrl+v", "3\r\n", "3"},
        {3, "shift+Insert", "4\n", "4"}, {4, "shift+Insert", "4\n", "4"},
        {4, "ctrl+v", "\xEF\xBC\x92", "2"},   // a full-width digit
    };
    for (const auto& p : pastes) {
        SCOPED_TRACE(std::string(p.Key) + " into column " + std::to_string(p.Col));
        boxes.Reset();
        // Each paste told apart: one the editor does not take leaves it open
        // for the next click.
        PasteOver(duct, p.Col, 1, p.Clip, p.Key);
        EXPECT_TRUE(Until([&] { return duct->GetCellEx(p.Col, 1) == p.Stored; })) << duct->GetCellEx(p.Col, 1);
        EXPECT_TRUE(boxes.Shown.empty()) << boxes.Shown[0].Request.Text;
    }
    SaveScreen("duct_pasted.png");

    boxes.Reset();
    ASSERT_NO_FATAL_FAILURE(PasteOver(duct, 4, 1, "100\n", "shift+Insert"));
    ASSERT_TRUE(Until([&] { return !boxes.Shown.empty(); })) << "no message";
    SaveScreen("duct_elbows_refused.png");
    EXPECT_EQ(boxes.Shown[0].Request.Text, "1階 トイレのエルボ数には0から99までの整数を入力してください。");
    EXPECT_EQ(duct->GetCellEx(4, 1), "2");
}

// A person types the first floor's ceiling height and presses Enter (the
// heights' editor stays open), then clicks a cell of the rooms table without
// leaving the heights by Tab: the rooms table's current cell moves there,
// the keyboard goes with it (not to a button of the page) and what is typed
// next is that cell's. An area cell takes the text typed; a floor cell
// opens its list.
TEST_F(StepTablesUnderX, ARoomCellClickedAfterAnEnteredHeightTakesTheKeyboard) {
    TRezUzevirOraz* heights = f->RezUzevirOraz2;
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    // The keyboard in Table, its editor or its combo's list.
    const auto keysIn = [](TRezUzevirOraz* Table) {
        QWidget* table = ClientWidgetOf(Table);
        QWidget* focus = QApplication::focusWidget();
        auto* combo = qobject_cast<QComboBox*>(NativeWidgetOf(Table->GridCombo()));
        return table && focus &&
               (focus == table || table->isAncestorOf(focus) || (combo && focus == combo->view()));
    };
    const auto focusName = [] {
        QWidget* focus = QApplication::focusWidget();
        return std::string(focus ? focus->metaObject()->className() : "no focus");
    };
    const auto enteredHeight = [&](const std::string& Height) {
        const TRect cell = heights->CellRect(1, 1);
        ClickAt(heights, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        ASSERT_TRUE(Until([&] { return heights->Col() == 1 && heights->Row() == 1 && keysIn(heights); }));
        ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
        ASSERT_NO_FATAL_FAILURE(Type(Height));
        ASSERT_TRUE(Until([&] { return EditorText(heights) == Height; })) << EditorText(heights);
        ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
        ASSERT_TRUE(Until([&] { return heights->GetCellEx(1, 1) == Height; })) << heights->GetCellEx(1, 1);
    };
    const auto clickRoom = [&](int Col, int Row) {
        const TRect cell = rooms->CellRect(Col, Row);
        ClickAt(rooms, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        Until([&] { return rooms->Col() == Col && rooms->Row() == Row && keysIn(rooms); });
        EXPECT_EQ(rooms->Col(), Col);
        EXPECT_EQ(rooms->Row(), Row);
        EXPECT_TRUE(keysIn(rooms)) << focusName();
    };
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet1; }));
    ClickButton(f->Button1);
    ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet2; }));
    PutHouse({{"1階", "リビング", "2.5", "7", "○", "○"}, {"1階", "トイレ", "2.5", "2", "○", ""}});
    boxes.Reset();

    ASSERT_NO_FATAL_FAILURE(enteredHeight("2.45"));
    ASSERT_NO_FATAL_FAILURE(clickRoom(3, 1));
    SaveScreen("house_room_clicked_after_height.png");
    if (HasFailure()) return;
    ASSERT_NO_FATAL_FAILURE(Type("8"));
    ASSERT_TRUE(Until([&] { return EditorText(rooms) == "8"; }))
        << EditorText(rooms) << " editor " << rooms->EditorMode() << " cell " << rooms->GetCellEx(3, 1) << " keys at "
        << focusName() << " height " << heights->GetCellEx(1, 1) << " " << EditorText(heights);
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    ASSERT_TRUE(Until([&] { return rooms->GetCellEx(3, 1) == "8"; })) << rooms->GetCellEx(3, 1);
    EXPECT_EQ(rooms->GetCellEx(4, 1), "20");
    EXPECT_EQ(heights->GetCellEx(1, 1), "2.45");
    if (rooms->EditorMode())
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));

    // A floor cell, a combo cell, from the heights again: its list drops on
    // the click, or on the next one as the table opens these cells.
    ASSERT_NO_FATAL_FAILURE(enteredHeight("2.4"));
    ASSERT_NO_FATAL_FAILURE(clickRoom(0, 2));
    if (!rooms->GridCombo()->Visible())
        ASSERT_NO_FATAL_FAILURE(clickRoom(0, 2));
    EXPECT_TRUE(Until([&] { return rooms->GridCombo()->Visible() && keysIn(rooms); }))
        << "the floor cell's list; keys at " << focusName();
    SaveScreen("house_floor_clicked_after_height.png");
    EXPECT_EQ(boxes.Shown.size(), 0u);
}

// A text no list offers, pasted into a list cell (Shift+Insert, Ctrl+V) and
// confirmed with Enter, is refused with the desktop's own box, which OK
// closes; the page stays as it was: a number over リビング's supply fan, and
// over a sensor fan's cell, on a job with body switches, the fan the master
// keeps for ducts.
TEST_F(StepTablesUnderX, APasteNoListOffersIsRefusedWithTheDesktopsBox) {
    using namespace jobdriver;
    ASSERT_NO_FATAL_FAILURE(SupplyPageWith(true, "給気ファン150大風量"));
    TRezUzevirOraz* fans = f->RezUzevirOraz5;
    ASSERT_TRUE(f->Button3->Enabled());
    Handled();

    // The text pasted and confirmed; the box answered with a real click and
    // the editor left; the page as it was.
    const auto refused = [&](TRezUzevirOraz* Table, int Col, int Row, const std::string& Text, const std::string& PasteKey,
                             const std::string& Message, const std::string& Shot) {
        const std::vector<std::string> before = PageState(*f);
        SetMessageBoxService(previousBoxes);
        box_answer::TBoxAnswer ok("", [&] { SaveScreen(Shot); });
        ASSERT_NO_FATAL_FAILURE(PasteIntoCombo(Table, Table->DisplColIndex(Col), Row, Text, PasteKey));
        ASSERT_TRUE(Until([&] { return ok.Answered(); })) << "no box refused " << Text;
        SetMessageBoxService(&boxes);
        EXPECT_EQ(ok.Texts, std::vector<std::string>{Message});
        for (int i = 0; i < 2 && (Table->GridCombo()->Visible() || QApplication::activePopupWidget()); ++i)
            ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return !Table->GridCombo()->Visible(); }));
        EXPECT_EQ(PageState(*f), before);
        EXPECT_EQ(ok.Texts.size(), 1u) << "asked again";
    };
    ASSERT_NO_FATAL_FAILURE(refused(fans, 3, 2, "100", "shift+Insert", "1階 リビングの使用する給気ファンは一覧から選択してください。",
                                    "list_cell_refused_supply_fan.png"));
    EXPECT_EQ(fans->GetCellEx(3, 2), "給気ファン150大風量");

    boxes.Script(IDNO);   // no duct
    f->Button3->Click();
    ASSERT_TRUE(Shows(f->TabSheet6));
    ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox7, "角型排気フード100"));
    ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox8, "ホワイト"));
    ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox10, "排気ファン100スイッチ付"));
    TRezUzevirOraz* exhaust = f->RezUzevirOraz10;
    ASSERT_EQ(exhaust->GetCellEx(6, 3), "○");
    Handled();
    ASSERT_NO_FATAL_FAILURE(refused(exhaust, 1, 3, "排気ファン150ダクト用", "ctrl+v",
                                    "1行目のセンサー付きファン機種は一覧から選択してください。",
                                    "list_cell_refused_sensor_fan.png"));
    EXPECT_EQ(exhaust->GetCellEx(1, 3), "");
}

// ---- The exhaust page's cells reached with the keys ---------------------------------

class ExhaustCellsUnderX : public StepTablesUnderX {
protected:
    // The sample house's job to the exhaust page, 第1種 without switches:
    // リビング's 給気ファン150大風量 under フィルター付給気フード100 (band 101 ～ 41),
    // the deep hood and two up units of 34; センサー付排気ファン100 typed into
    // row 3 leaves one of them: 92 m3/h.
    void SensorBesideOneUpUnit() {
        using namespace jobdriver;
        ASSERT_NO_FATAL_FAILURE(SupplyPageWith(false, "給気ファン150大風量", "フィルター付給気フード100"));
        boxes.Script(IDNO);   // no duct
        f->Button3->Click();
        ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet6; }));
        ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox7, "兼用深型フード100"));
        ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox8, "-"));
        ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox10, "排気ファン80スイッチ無"));
        ASSERT_EQ(f->RezUzevirOraz9->GetCellEx(1, 1), "68 m3/h");
        ASSERT_TRUE(EditCell(f->RezUzevirOraz10, 1, 3, "センサー付排気ファン100").Valid);
        ASSERT_EQ(f->RezUzevirOraz9->GetCellEx(1, 1), "92 m3/h");
        Handled();
    }

    // The page left for a later step with a room for each unit, and shown
    // again from the step bar.
    void BackFromALaterStep() {
        TRezUzevirOraz* fans = f->RezUzevirOraz10;
        ASSERT_TRUE(jobdriver::EditCell(fans, 0, 3, "1階トイレ").Valid);
        int up = 3;
        while (up < fans->GetRowCountEx() && fans->GetCellEx(6, up) != "○") ++up;
        ASSERT_TRUE(jobdriver::EditCell(fans, 5, up, "1階浴室").Valid);
        ASSERT_TRUE(f->Button7->Enabled());
        f->Button7->Click();   // the boxes' default answers: on to the local parts
        ASSERT_NE(f->FCurrentStep, 5);
        jobdriver::ClickBar(*f, "排気ファン設計");
        ASSERT_TRUE(Until([&] { return f->PageControl1->ActivePage() == f->TabSheet6; }));
        Handled();
    }

    // The sensor cell at Row reached from the cell clicked last (FromCol,
    // FromRow) with the arrow key, the model typed into it, its list closed
    // and the entry confirmed with Enter; with Tab: the keyboard taken out
    // of the table after the arrow, brought back into it with Tab round the
    // page's controls, and the entry confirmed with Tab.
    void TypeSensorReached(int FromCol, int FromRow, const std::string& Arrow, int Row, const std::string& Model,
                           bool WithTab) {
        TRezUzevirOraz* fans = f->RezUzevirOraz10;
        ASSERT_NO_FATAL_FAILURE(ClickAndClose(fans, fans->DisplColIndex(FromCol), FromRow));
        ASSERT_NO_FATAL_FAILURE(Keys({Arrow}));
        const int col = fans->DisplColIndex(1);
        ASSERT_TRUE(Until([&] { return fans->Col() == col && fans->Row() == Row; })) << fans->Col() << "," << fans->Row();
        if (WithTab) {
            ASSERT_NO_FATAL_FAILURE(Keys({"Tab"}));
            ASSERT_TRUE(Until([&] { return !fans->Focused(); }));
            for (int i = 0; i < 30 && !fans->Focused(); ++i) ASSERT_NO_FATAL_FAILURE(Keys({"Tab"}));
            ASSERT_TRUE(fans->Focused()) << "Tab does not come back to the table";
            ASSERT_TRUE(fans->Col() == col && fans->Row() == Row) << fans->Col() << "," << fans->Row();
        }
        ASSERT_NO_FATAL_FAILURE(TypeIntoCurrentCombo(fans, Model, WithTab ? "Tab" : "Return"));
    }

    // The entry of a fan too many for the band into row 4, reached from row
    // 3's sensor cell (clicked): refused with the page's message and nothing
    // else, the page as it was (92 − 34 + 53 is above 101).
    void RowBelowRefused(bool WithTab) {
        const std::vector<std::string> before = jobdriver::PageState(*f);
        const int step = f->FCurrentStep;
        boxes.Shown.clear();
        ASSERT_NO_FATAL_FAILURE(TypeSensorReached(1, 3, "Down", 4, "排気ファン100スイッチ無", WithTab));
        ASSERT_TRUE(Until([&] { return !boxes.Shown.empty(); }))
            << "taken without a word: " << f->RezUzevirOraz9->GetCellEx(1, 1);
        TRezUzevirOraz* fans = f->RezUzevirOraz10;
        for (int i = 0; i < 2 && fans->EditorMode(); ++i) ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
        ASSERT_TRUE(Until([&] { return !fans->EditorMode(); }));
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Shown[0].Request.Text, "これ以上排気ファンを増設する事はできません。");
        EXPECT_EQ(fans->GetCellEx(1, 4), "");
        EXPECT_EQ(f->RezUzevirOraz9->GetCellEx(1, 1), "92 m3/h");
        EXPECT_EQ(f->FCurrentStep, step);
        EXPECT_EQ(jobdriver::PageState(*f), before);
    }

    // Row 3's sensor fan changed to the smaller 排気ファン100スイッチ無, its cell
    // reached from the empty room cell beside it (clicked): taken, 87 m3/h.
    void SmallerFanTaken(bool WithTab) {
        boxes.Shown.clear();
        ASSERT_NO_FATAL_FAILURE(TypeSensorReached(0, 3, "Right", 3, "排気ファン100スイッチ無", WithTab));
        TRezUzevirOraz* fans = f->RezUzevirOraz10;
        ASSERT_TRUE(Until([&] { return !boxes.Shown.empty() || f->RezUzevirOraz9->GetCellEx(1, 1) == "87 m3/h"; }));
        EXPECT_TRUE(boxes.Shown.empty()) << boxes.Shown[0].Request.Text;
        EXPECT_EQ(fans->GetCellEx(1, 3), "排気ファン100スイッチ無");
        EXPECT_EQ(f->RezUzevirOraz9->GetCellEx(1, 1), "87 m3/h");
    }
};

// A sensor fan typed into a cell reached with the keys is judged against
// what that cell held, not the cell clicked last: into the empty row below
// a sensor fan's cell a fan too many for the band is refused as a click on
// its own cell refuses it, on a fresh page and on one shown again from the
// step bar (refused before the redesign question); a smaller fan over the
// sensor fan, its cell reached from the empty room cell, is taken.
TEST_F(ExhaustCellsUnderX, ARowBelowReachedWithTheKeysIsJudgedByItsOwnCell) {
    ASSERT_NO_FATAL_FAILURE(SensorBesideOneUpUnit());
    ASSERT_NO_FATAL_FAILURE(RowBelowRefused(false));
    ASSERT_NO_FATAL_FAILURE(RowBelowRefused(true));
}

TEST_F(ExhaustCellsUnderX, ARowBelowOnAPageShownAgainFromTheStepBarIsJudgedByItsOwnCell) {
    ASSERT_NO_FATAL_FAILURE(SensorBesideOneUpUnit());
    ASSERT_NO_FATAL_FAILURE(BackFromALaterStep());
    ASSERT_NO_FATAL_FAILURE(RowBelowRefused(false));
    ASSERT_NO_FATAL_FAILURE(RowBelowRefused(true));
}

// Between the two, センサー付排気ファン100 typed back over it with a click on
// its cell: the page of that fan again, 92 m3/h.
TEST_F(ExhaustCellsUnderX, ASmallerFanReachedFromTheRoomCellWithTheKeysIsTaken) {
    ASSERT_NO_FATAL_FAILURE(SensorBesideOneUpUnit());
    ASSERT_NO_FATAL_FAILURE(SmallerFanTaken(false));
    TRezUzevirOraz* fans = f->RezUzevirOraz10;
    ASSERT_NO_FATAL_FAILURE(TypeIntoCombo(fans, fans->DisplColIndex(1), 3, "センサー付排気ファン100"));
    ASSERT_TRUE(Until([&] { return f->RezUzevirOraz9->GetCellEx(1, 1) == "92 m3/h"; }))
        << f->RezUzevirOraz9->GetCellEx(1, 1);
    ASSERT_NO_FATAL_FAILURE(SmallerFanTaken(true));
}

// An item pasted with its line end (Ctrl+V) into a list cell does what the
// item chosen from its list does: "○" pasted into リビング's 選択 on
// 給気ファン削除 makes 次へ usable. Pasted over the item a cell holds, it
// asks nothing and keeps the later steps: 「給気ファン100」 over リビング's
// fan, back on 給気ファン設計.
TEST_F(StepTablesUnderX, AnItemPastedWithItsLineEndActsAsTheItemChosen) {
    using namespace jobdriver;
    TJobMessageBoxes answers;
    answers.Answer("ダクトの設計を行いますか?", IDNO);
    answers.Answer("給気ファンを削除しますか?", IDYES);
    SetMessageBoxService(&answers);
    ASSERT_NO_FATAL_FAILURE(SupplyPageWith(false, "給気ファン100"));
    TRezUzevirOraz* fans = f->RezUzevirOraz5;
    ASSERT_TRUE(TypeAddedUnits(*f, {{2, 2}}));
    f->Button3->Click();
    ASSERT_TRUE(Shows(f->TabSheet6));
    ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox7, "角型排気フード100"));
    ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox8, "ホワイト"));
    ASSERT_NO_FATAL_FAILURE(ChooseWithListClosed(f->ComboBox10, "排気ファン80スイッチ無"));
    TRezUzevirOraz* exhaust = f->RezUzevirOraz10;
    const char* const rooms[] = {"1階トイレ", "1階浴室", "1階洗面所"};
    for (int r = 3, placed = 0; r < exhaust->GetRowCountEx(); ++r)
        if (exhaust->GetCellEx(6, r) == "○")
            ASSERT_TRUE(EditCell(exhaust, 5, r, rooms[placed++ % 3]).Valid) << r;
    ASSERT_TRUE(f->Button7->Enabled());
    f->Button7->Click();
    ASSERT_TRUE(Shows(f->TabSheet7)) << ::testing::PrintToString(answers.Texts());
    TRezUzevirOraz* removal = f->RezUzevirOraz11;
    ASSERT_EQ(removal->GetCellEx(1, 1), "リビング");
    ASSERT_FALSE(f->Button8->Enabled());
    Handled();

    answers.Forget();
    ASSERT_NO_FATAL_FAILURE(PasteIntoCombo(removal, removal->DisplColIndex(6), 1, "○\n"));
    ASSERT_TRUE(Until([&] { return removal->GridCombo()->Text() == "○"; })) << removal->GridCombo()->Text();
    EXPECT_EQ(removal->GetCellEx(6, 1), "○");
    EXPECT_TRUE(Until([&] { return f->Button8->Enabled(); })) << "次へ stays grey";
    EXPECT_EQ(answers.Texts(), std::vector<std::string>{});

    // Back on the supply page of the job gone on to removal.
    TButton* supplyStep = nullptr;
    for (int p = 0; p < 8; ++p)
        if (f->StepButton(p)->Visible() && f->StepButton(p)->Caption() == "給気ファン設計") supplyStep = f->StepButton(p);
    ASSERT_NE(supplyStep, nullptr);
    ClickButton(supplyStep);
    ASSERT_TRUE(Shows(f->TabSheet3));
    const std::vector<std::string> before = PageState(*f);
    ASSERT_NO_FATAL_FAILURE(PasteIntoCombo(fans, fans->DisplColIndex(3), 2, "給気ファン100\n"));
    ASSERT_TRUE(Until([&] { return fans->GridCombo()->Text() == "給気ファン100"; })) << fans->GridCombo()->Text();
    EXPECT_EQ(answers.Texts(), std::vector<std::string>{});
    EXPECT_EQ(PageState(*f), before);
    SetMessageBoxService(&boxes);
}

}  // namespace step_tables_under_x_test
