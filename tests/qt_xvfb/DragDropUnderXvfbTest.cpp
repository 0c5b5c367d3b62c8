// Real drags between two programs on an X server: another process's window
// drags text, a .csv file and an .xls file (LibreOffice's from the same
// rows) with the mouse that xdotool moves, and our table takes the drop;
// and our table's cells dragged, under a window manager, into a plain Qt
// text edit and into a table of another process.
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DragDrop.h"
#include "Forms.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"
#include "support/RealInput.h"
#include "XvfbShots.h"
#include "support/ShowActive.h"

namespace drag_drop_under_xvfb_test {

namespace {

struct TDropWindow {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TRezUzevirOraz* G = new TRezUzevirOraz(Form.get());
    TDropWindow() {
        Form->SetBounds(40, 40, 520, 320);
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 500, 280);
        G->SetColCount(5);
        G->SetRowCount(8);
        G->SetDefaultColWidth(90);
        G->SetOptions(G->Options() << goEditing);
        G->DragDropSettings()->SetOleDropTarget(true);
        QWidget* W = nullptr;
        ShowActive(Form.get(), W);
    }
};

namespace ri = realinput;

// The drags that reach a widget: where the last one is over it, none once
// it left or dropped.
class TDragWatch : public QObject {
public:
    explicit TDragWatch(QWidget* Widget) : FWidget(Widget) { Widget->installEventFilter(this); }
    ~TDragWatch() override {
        if (FWidget) FWidget->removeEventFilter(this);
    }
    std::optional<QPoint> Over;

protected:
    bool eventFilter(QObject*, QEvent* E) override {
        if (E->type() == QEvent::DragEnter || E->type() == QEvent::DragMove)
            Over = static_cast<QDropEvent*>(E)->position().toPoint();
        else if (E->type() == QEvent::DragLeave || E->type() == QEvent::Drop)
            Over.reset();
        return false;
    }

private:
    QPointer<QWidget> FWidget;
};

// Starts the other program's window at (700, 100) and drags from it onto
// the cell Cell of G with xdotool, as a person does: pressed in that window
// and moved out of it onto the cell until the table shows the drag over the
// cell, let go once the other program has read that the table takes it;
// then waits until Done. The peer's output.
std::string DragFromPeer(TRezUzevirOraz* G, const QStringList& PeerArgs, const TRect& Cell,
                         const std::function<bool()>& Done) {
    QProcess Peer;
    Peer.start(WENDOLAX_DRAG_PEER, QStringList{"700", "100"} + PeerArgs);
    if (!Peer.waitForStarted(ri::LongWait)) return "peer did not start";
    QByteArray Out;
    if (!QTest::qWaitFor([&] { return (Out += Peer.readAllStandardOutput()).contains("ready"); }, ri::LongWait))
        return "peer not ready: " + Out.toStdString();
    const ri::TWindow Source = ri::WaitForWindow("drag source", ri::LongWait, pid_t(Peer.processId()));
    if (!Source) return "no window of the peer";
    QWidget* Target = ClientWidgetOf(G);
    TDragWatch Watch(Target);
    const QPoint Centre((Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2);
    const QPoint To = Target->mapToGlobal(Centre);
    const auto OverCell = [&] {
        return Watch.Over && Watch.Over->x() >= Cell.Left && Watch.Over->x() < Cell.Right &&
               Watch.Over->y() >= Cell.Top && Watch.Over->y() < Cell.Bottom;
    };
    std::string Failed;
    if (!ri::MoveTo(760, 160) || !ri::Press() || !ri::MoveTo(770, 170) || !ri::MoveTo(780, 180))
        Failed = "xdotool failed";
    // A drag that started after the pointer came gets its first position
    // with the next move: the pointer keeps moving inside the cell.
    bool Aside = false;
    if (Failed.empty() && !ri::WaitFor([&] {
            if (OverCell()) return true;
            Aside = !Aside;
            ri::MoveTo(To.x() + (Aside ? 3 : 0), To.y() + (Aside ? 2 : 0));
            return OverCell();
        }, ri::LongWait))
        Failed = "the drag never came over the cell";
    // Our answer to that position on its way, then read by the other program.
    QApplication::processEvents();
    if (Failed.empty() && !ri::Sync(Source)) Failed = "the peer does not answer";
    if (!ri::Release()) Failed += " xdotool failed";
    if (Failed.empty() && !QTest::qWaitFor(Done, ri::LongWait)) Failed = "nothing landed";
    if (!Peer.waitForFinished(ri::LongWait)) Peer.kill(), Peer.waitForFinished(ri::LongWait);
    return Failed + "\n" + (Out + Peer.readAll()).toStdString();
}

// The test's event loop turns while xdotool runs: our window answers the drag.
struct TPumping {
    TPumping() { ri::Pump() = [] { QApplication::processEvents(); }; }
    ~TPumping() { ri::Pump() = nullptr; }
};

}  // namespace

TEST(DragDropUnderXvfb, TextAndTableFilesDraggedFromAnotherProgramLandInTheTable) {
    ASSERT_TRUE(realinput::Have("xdotool")) << "missing: xdotool";
    RegisterXlsAutomationServer();
    TDropWindow W;
    const TPumping Pumping;

    const std::string Out =
        DragFromPeer(W.G, {"text", "ドラッグ\t2"}, W.G->CellRect(2, 3), [&] { return W.G->Cells(2, 3) != ""; });
    EXPECT_EQ(W.G->Cells(2, 3), "ドラッグ") << Out;
    EXPECT_EQ(W.G->Cells(3, 3), "2");

    peer::TempDir Dir;
    const std::string Csv = Dir.File("rooms.csv");
    std::ofstream(Csv) << "Room,Flow\nA-101,120\nB-202,85\n";
    const std::string CsvOut = DragFromPeer(W.G, {"files", QString::fromStdString(Csv)}, W.G->CellRect(1, 1),
                                            [&] { return W.G->Cells(0, 0) == "Room"; });
    EXPECT_EQ(W.G->Cells(0, 0), "Room") << CsvOut;
    EXPECT_EQ(W.G->Cells(1, 1), "120");
    EXPECT_EQ(W.G->Cells(0, 2), "B-202");

    for (int r = 0; r < W.G->RowCount(); ++r)
        for (int c = 0; c < W.G->ColCount(); ++c) W.G->SetCells(c, r, "");
    // LibreOffice's .xls of the same rows, converted from that .csv once: the
    // workbook's cells start after the fixed row and column.
    const std::string XlsOut = DragFromPeer(W.G, {"files", WENDOLAX_TEST_DATA "/gridimport/rooms.xls"},
                                            W.G->CellRect(2, 2), [&] { return W.G->Cells(1, 1) == "Room"; });
    EXPECT_EQ(W.G->Cells(1, 1), "Room") << XlsOut;
    EXPECT_EQ(W.G->Cells(1, 2), "A-101");
    EXPECT_EQ(W.G->Cells(2, 3), "85");
}

namespace {

// A table whose selected cells are dragged out, shown under openbox.
class DragOutUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(realinput::Missing(), "");
        Wm = std::make_unique<realinput::TWindowManager>();
        ASSERT_TRUE(Wm->Ready());
        Form->SetBounds(40, 60, 520, 320);
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 500, 280);
        G->SetColCount(5);
        G->SetRowCount(6);
        G->SetDefaultColWidth(90);
        G->DragDropSettings()->SetOleDropSource(true);
        G->OnOleDragStop = [this](TObject*, int E) { Stopped = E; };
        ASSERT_NO_FATAL_FAILURE(ShowActive(Form.get(), Window));
        // Standing still where the window manager put it: the hand starts there.
        const TPumping Pumping;
        ASSERT_TRUE(ri::WaitUntilSteady([&] { return std::make_pair(Window->geometry(), Window->frameGeometry()); },
                                        [](const auto& G) { return G.first.top() > G.second.top(); }, ri::LongWait));
        ASSERT_TRUE(Synced(Window));
    }
    void TearDown() override {
        Form.reset();
        Wm.reset();
    }
    void Fill() {
        for (const auto& [Cell, Text] : Cells) G->SetCells(Cell.first, Cell.second, Text);
        G->SetSelection(TGridRect{1, 2, 2, 3});
    }
    std::string SourceCells() const {
        std::string S;
        for (const auto& [Cell, Text] : Cells) S += G->Cells(Cell.first, Cell.second) + "|";
        return S;
    }

    // What the other program printed after the cells were dragged to it:
    // the text it got and, for a table, its cells. Ctrl is held over the
    // target when Copy.
    struct TPeerSaw {
        std::string Got;
        std::map<std::pair<int, int>, std::string> Cells;
        std::string Log;
    };
    TPeerSaw DragTo(const QString& Mode, bool Copy) {
        TPeerSaw Saw;
        Stopped = -1;
        QProcess Peer;
        Peer.start(WENDOLAX_DROP_PEER, {"700", "120", Mode});
        if (!Peer.waitForStarted(ri::LongWait)) return Saw.Log = "peer did not start", Saw;
        QByteArray Out;
        if (!QTest::qWaitFor([&] { return (Out += Peer.readAllStandardOutput()).contains("ready"); }, ri::LongWait))
            return Saw.Log = "peer not ready: " + Out.toStdString(), Saw;
        const QList<QByteArray> Ready = Out.mid(Out.indexOf("ready")).split('\n').first().split(' ');
        if (Ready.size() != 3) return Saw.Log = "peer not ready: " + Out.toStdString(), Saw;
        const QPoint To(Ready[1].toInt(), Ready[2].toInt());
        const ri::TWindow Target = ri::WaitForWindow("drop target", ri::LongWait, pid_t(Peer.processId()));
        if (!Target) return Saw.Log = "no window of the peer", Saw;
        const TRect R = G->CellRect(1, 2);
        const QPoint From = ClientWidgetOf(G)->mapToGlobal(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
        const ri::TWindow Ours = Window->winId();
        // The drag runs in this thread's event loop: the hand moves from
        // another one, each step once the step before has taken effect.
        std::atomic<bool> Started = false, HandDone = false;
        std::string Failed;
        G->OnOleDragStart = [&](TObject*, int, int) { Started = true; };
        std::thread Hand([&] {
            const auto Step = [&](bool Ok, const char* What) {
                if (!Ok && Failed.empty()) Failed = What;
                return Ok;
            };
            // Pressed on the cells and moved: our drag runs once its loop turns.
            Step(ri::MoveTo(From.x(), From.y()) && ri::Press() && ri::MoveTo(From.x() + 8, From.y() + 2) &&
                     ri::MoveTo(From.x() + 16, From.y() + 4),
                 "xdotool failed") &&
                Step(ri::WaitFor([&] { return Started.load(); }, ri::LongWait), "no drag started") &&
                Step(ri::Sync(Ours), "we do not answer") &&
                Step(!Copy || (ri::Run({"xdotool", "keydown", "ctrl"}).Code == 0 && ri::Sync(Ours)), "no Ctrl") &&
                // Over the other program: our position read there, its answer read here.
                Step(ri::MoveTo(To.x() - 6, To.y() - 3) && ri::MoveTo(To.x(), To.y()), "xdotool failed") &&
                Step(ri::Sync(Ours) && ri::Sync(Target) && ri::Sync(Ours), "no answer over the peer");
            Step(ri::Release(), "xdotool failed");
            if (Copy) Step(ri::Run({"xdotool", "keyup", "ctrl"}).Code == 0, "no Ctrl");
            HandDone = true;
        });
        const bool Table = Mode.startsWith("table");
        const auto PeerDone = [&] { return Table ? Out.contains("done") : Out.contains("got "); };
        // This code runs again only once our drag has returned.
        const bool Ended = QTest::qWaitFor([&] {
            Out += Peer.readAllStandardOutput();
            return HandDone && (PeerDone() || !Failed.empty());
        }, ri::LongWait);
        Hand.join();
        if (!Ended && Failed.empty()) Failed = "the other program never said what it got";
        G->OnOleDragStart = nullptr;
        Peer.closeWriteChannel();
        if (!Peer.waitForFinished(ri::LongWait)) Peer.kill(), Peer.waitForFinished(ri::LongWait);
        Out += Peer.readAllStandardOutput();
        Saw.Log = Failed + "\n" + Out.toStdString();
        for (const QByteArray& Line : Out.split('\n')) {
            const QList<QByteArray> F = Line.split(' ');
            if (F.size() == 2 && F[0] == "got") Saw.Got = QByteArray::fromHex(F[1]).toStdString();
            if (F.size() == 4 && F[0] == "cell")
                Saw.Cells[{F[1].toInt(), F[2].toInt()}] = QByteArray::fromHex(F[3]).toStdString();
        }
        return Saw;
    }

    std::unique_ptr<realinput::TWindowManager> Wm;
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    QWidget* Window = nullptr;
    TRezUzevirOraz* G = new TRezUzevirOraz(Form.get());
    int Stopped = -1;
    const std::vector<std::pair<std::pair<int, int>, std::string>> Cells = {
        {{1, 2}, "say \"hi\""}, {{2, 2}, "a&b<c>"}, {{1, 3}, "x"}, {{2, 3}, "部屋 & <b>"}};
    const std::string Text = "say \"hi\"\ta&b<c>\r\nx\t部屋 & <b>";
    const std::string Full = "say \"hi\"|a&b<c>|x|部屋 & <b>|";
};

}  // namespace

TEST_F(DragOutUnderXvfb, CellsDraggedIntoATextEditArriveWholeAndLeaveOnlyOnAMove) {
    Fill();
    ASSERT_EQ(G->SelectedText(), Text);
    // With Ctrl the text edit copies: our cells stay.
    TPeerSaw Saw = DragTo("text", true);
    EXPECT_EQ(Saw.Got, Text) << Saw.Log;
    EXPECT_EQ(SourceCells(), Full) << Saw.Log;
    EXPECT_NE(Stopped, int(DROPEFFECT_MOVE)) << Saw.Log;
    // Without it the text edit moves the text: our cells go.
    Saw = DragTo("text", false);
    EXPECT_EQ(Saw.Got, Text) << Saw.Log;
    EXPECT_EQ(Stopped, int(DROPEFFECT_MOVE)) << Saw.Log;
    EXPECT_EQ(SourceCells(), "||||") << Saw.Log;
}

TEST_F(DragOutUnderXvfb, CellsDraggedIntoAnotherTableArriveWholeAndLeaveOnlyWhenItStoredThem) {
    Fill();
    // A table with editing off gets the text but stores nothing: ours stay.
    TPeerSaw Saw = DragTo("table-noedit", false);
    EXPECT_EQ(Saw.Got, Text) << Saw.Log;
    EXPECT_TRUE(Saw.Cells.empty()) << Saw.Log;
    EXPECT_EQ(SourceCells(), Full) << Saw.Log;
    // An editable table stores them where they were dropped: a move.
    Saw = DragTo("table", false);
    EXPECT_EQ(Saw.Got, Text) << Saw.Log;
    const std::map<std::pair<int, int>, std::string> Landed = {
        {{1, 1}, "say \"hi\""}, {{2, 1}, "a&b<c>"}, {{1, 2}, "x"}, {{2, 2}, "部屋 & <b>"}};
    EXPECT_EQ(Saw.Cells, Landed) << Saw.Log;
    EXPECT_EQ(Stopped, int(DROPEFFECT_MOVE)) << Saw.Log;
    EXPECT_EQ(SourceCells(), "||||") << Saw.Log;
}

}  // namespace drag_drop_under_xvfb_test
