// Real drags between two programs on an X server: another process's window
// drags text, a .csv file and an .xls file (LibreOffice's from the same
// rows) with the mouse that xdotool moves, and our table takes the drop;
// and our table's cells dragged, under a window manager, into a plain Qt
// text edit and into a table of another process.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DragDrop.h"
#include "Forms.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"
#include "support/RealInput.h"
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
    // The cell's centre on the X screen.
    QPoint CellOnScreen(int Col, int Row) const {
        const TRect R = G->CellRect(Col, Row);
        return ClientWidgetOf(G)->mapToGlobal(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    }
};

// Starts the other program's window at (700, 100), drags from it to To with
// xdotool while this process keeps handling its events; the peer's output.
std::string DragFromPeer(const QStringList& PeerArgs, const QPoint& To, const std::function<bool()>& Done) {
    QProcess Peer;
    Peer.start(WENDOLAX_DRAG_PEER, QStringList{"700", "100"} + PeerArgs);
    if (!Peer.waitForStarted(5000)) return "peer did not start";
    QElapsedTimer Clock;
    Clock.start();
    while (!Peer.readAllStandardOutput().contains("ready") && Clock.elapsed() < 10000)
        QTest::qWait(50);
    const QString Script = QString(
                               "xdotool mousemove 760 160 sleep 0.3 mousedown 1 sleep 0.2 "
                               "mousemove 770 170 sleep 0.2 mousemove 780 180 sleep 0.2 "
                               "mousemove %1 %2 sleep 0.3 mousemove %3 %4 sleep 0.5 mouseup 1")
                               .arg(To.x() + 6)
                               .arg(To.y() + 3)
                               .arg(To.x())
                               .arg(To.y());
    QProcess X;
    X.start("/bin/sh", {"-c", Script});
    while (X.state() != QProcess::NotRunning && Clock.elapsed() < 30000) QTest::qWait(20);
    while (!Done() && Clock.elapsed() < 30000) QTest::qWait(50);
    Peer.waitForFinished(3000);
    if (Peer.state() != QProcess::NotRunning) Peer.kill(), Peer.waitForFinished(1000);
    return (X.readAllStandardError() + Peer.readAll()).toStdString();
}

}  // namespace

TEST(DragDropUnderXvfb, TextAndTableFilesDraggedFromAnotherProgramLandInTheTable) {
    ASSERT_TRUE(realinput::Have("xdotool")) << "missing: xdotool";
    RegisterXlsAutomationServer();
    TDropWindow W;

    const QPoint Cell = W.CellOnScreen(2, 3);
    const std::string Out = DragFromPeer({"text", "ドラッグ\t2"}, Cell, [&] { return W.G->Cells(2, 3) != ""; });
    EXPECT_EQ(W.G->Cells(2, 3), "ドラッグ") << Out;
    EXPECT_EQ(W.G->Cells(3, 3), "2");

    peer::TempDir Dir;
    const std::string Csv = Dir.File("rooms.csv");
    std::ofstream(Csv) << "Room,Flow\nA-101,120\nB-202,85\n";
    DragFromPeer({"files", QString::fromStdString(Csv)}, W.CellOnScreen(1, 1),
                 [&] { return W.G->Cells(0, 0) == "Room"; });
    EXPECT_EQ(W.G->Cells(0, 0), "Room");
    EXPECT_EQ(W.G->Cells(1, 1), "120");
    EXPECT_EQ(W.G->Cells(0, 2), "B-202");

    if (!peer::HasLibreOffice()) return;
    const std::string XlsDir = Dir.File("xls");
    std::filesystem::create_directories(XlsDir);
    int Code = 0;
    const std::string Why = peer::Convert(Csv, "xls", XlsDir, Code);
    ASSERT_EQ(Code, 0) << Why;
    for (int r = 0; r < W.G->RowCount(); ++r)
        for (int c = 0; c < W.G->ColCount(); ++c) W.G->SetCells(c, r, "");
    // The workbook's cells start after the fixed row and column.
    DragFromPeer({"files", QString::fromStdString(XlsDir + "/rooms.xls")}, W.CellOnScreen(2, 2),
                 [&] { return W.G->Cells(1, 1) == "Room"; });
    EXPECT_EQ(W.G->Cells(1, 1), "Room");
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
        QWidget* W = nullptr;
        ShowActive(Form.get(), W);
        QTest::qWait(300);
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
        if (!Peer.waitForStarted(5000)) return Saw.Log = "peer did not start", Saw;
        QElapsedTimer Clock;
        Clock.start();
        QByteArray Out;
        while (!Out.contains("ready") && Clock.elapsed() < 20000) {
            QTest::qWait(50);
            Out += Peer.readAllStandardOutput();
        }
        const QList<QByteArray> Ready = Out.mid(Out.indexOf("ready")).split('\n').first().split(' ');
        if (Ready.size() != 3) return Saw.Log = "peer not ready: " + Out.toStdString(), Saw;
        const QPoint To(Ready[1].toInt(), Ready[2].toInt());
        const TRect R = G->CellRect(1, 2);
        const QPoint From = ClientWidgetOf(G)->mapToGlobal(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
        const QString Script =
            QString("xdotool mousemove %1 %2 sleep 0.3 mousedown 1 sleep 0.2 mousemove %3 %4 sleep 0.2 "
                    "mousemove %5 %6 sleep 0.3 %7 mousemove %8 %9 sleep 0.3 mousemove %10 %11 sleep 0.5 "
                    "mouseup 1 sleep 0.3 %12")
                .arg(From.x()).arg(From.y()).arg(From.x() + 8).arg(From.y() + 2).arg(From.x() + 16).arg(From.y() + 4)
                .arg(Copy ? "keydown ctrl sleep 0.2" : "")
                .arg(To.x() - 6).arg(To.y() - 3).arg(To.x()).arg(To.y())
                .arg(Copy ? "keyup ctrl" : "");
        QProcess X;
        X.start("/bin/sh", {"-c", Script});
        const bool Table = Mode.startsWith("table");
        const auto PeerDone = [&] { return Table ? Out.contains("done") : Out.contains("got "); };
        qint64 DoneAt = -1;
        // Our side ends when the drag reports its effect or, for a drop that
        // took nothing, a while after the other program is done.
        while (Clock.elapsed() < 35000) {
            QTest::qWait(50);
            Out += Peer.readAllStandardOutput();
            if (X.state() != QProcess::NotRunning) continue;
            if (DoneAt < 0 && PeerDone()) DoneAt = Clock.elapsed();
            if (DoneAt >= 0 && (Stopped >= 0 || Clock.elapsed() - DoneAt > 1500)) break;
        }
        Peer.closeWriteChannel();
        if (!Peer.waitForFinished(3000)) Peer.kill(), Peer.waitForFinished(1000);
        Out += Peer.readAllStandardOutput();
        Saw.Log = (X.readAllStandardError() + Out).toStdString();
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
