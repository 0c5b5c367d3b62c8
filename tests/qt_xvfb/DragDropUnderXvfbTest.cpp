// Real drags between two programs on an X server: another process's window
// drags text, a .csv file and an .xls file (LibreOffice's from the same
// rows) with the mouse that xdotool moves, and our table takes the drop.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "Forms.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"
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
    if (QProcess::execute("/bin/sh", {"-c", "command -v xdotool >/dev/null"}) != 0)
        GTEST_SKIP() << "xdotool missing";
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

}  // namespace drag_drop_under_xvfb_test
