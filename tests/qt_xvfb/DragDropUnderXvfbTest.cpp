// Real drags between two programs on an X server: another process's window
// drags text, a .csv file and an .xls file (LibreOffice's from the same
// rows) with the mouse that xdotool moves, and our table takes the drop;
// and our table's cells dragged, under a window manager, into a plain Qt
// text edit and into a table of another process, texts of tabs, line
// breaks and quotes among them.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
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
#include "support/CellTexts.h"
#include "support/PeerTools.h"
#include "support/RealInput.h"
#include "XvfbDrags.h"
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
using xvfb_drags::DragFromPeer;
using xvfb_drags::TPumping;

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
        // The hand starts where the window manager put it.
        ASSERT_TRUE(xvfb_drags::Placed(Window));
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
        QByteArray Out;
        const xvfb_drags::TDropTarget Target = xvfb_drags::StartDropTarget(Peer, {"700", "120", Mode}, Out);
        if (!Target.Failed.empty()) return Saw.Log = Target.Failed, Saw;
        const TRect R = G->CellRect(1, 2);
        const QPoint From = ClientWidgetOf(G)->mapToGlobal(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
        std::atomic<bool> Started = false;
        G->OnOleDragStart = [&](TObject*, int, int) { Started = true; };
        const bool Table = Mode.startsWith("table");
        const auto PeerDone = [&] { return Table ? Out.contains("done") : Out.contains("got "); };
        std::string Failed;
        {
            const xvfb_drags::TDragHand Hand(From, Target.At, Window->winId(), Target.Window, Started, Copy);
            // This code runs again only once our drag has returned.
            const bool Ended = QTest::qWaitFor([&] {
                Out += Peer.readAllStandardOutput();
                return Hand.Done() && (PeerDone() || !Hand.Failed().empty());
            }, ri::LongWait);
            Failed = Hand.Failed();
            if (!Ended && Failed.empty()) Failed = "the other program never said what it got";
        }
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

// Texts of tabs, lone CRs and LFs and quotes land in the other process's
// table each in the cell it left, none pushing its neighbour: the move then
// clears them here.
TEST_F(DragOutUnderXvfb, TextsOfTabsLineBreaksAndQuotesLandInAnotherTableAsTheyLeft) {
    const std::vector<std::string>& Texts = cell_texts::Awkward();
    std::map<std::pair<int, int>, std::string> Landed;
    for (int i = 0; i < 16; ++i) {
        G->SetCells(1 + i % 4, 2 + i / 4, Texts[i]);
        Landed[{1 + i % 4, 1 + i / 4}] = Texts[i];
    }
    G->SetSelection(TGridRect{1, 2, 4, 5});
    const std::string Sent = G->SelectedClipText();
    const TPeerSaw Saw = DragTo("table", false);
    EXPECT_EQ(Saw.Got, Sent) << Saw.Log;
    EXPECT_EQ(Saw.Cells, Landed) << Saw.Log;
    EXPECT_EQ(Stopped, int(DROPEFFECT_MOVE)) << Saw.Log;
    for (int r = 2; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(G->Cells(c, r), "") << c << "," << r;
}

}  // namespace drag_drop_under_xvfb_test
