// Our table's cells dragged under a window manager into a table of another
// process that answers the drop only when the test tells it to: what
// happens in our program while it waits for that answer (a click, rows
// inserted, a form closed, a finish sent by some other window), and what a
// multi-line cell becomes on the way. And a file dragged from another
// program onto our table: the effect that program is told.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

#include "DragDrop.h"
#include "Forms.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "support/PeerTools.h"
#include "support/RealInput.h"
#include "support/ShowActive.h"
#include "XvfbDrags.h"

namespace drag_wait_under_xvfb_test {

namespace {

// Calls its function when freed with the form that owns it.
class TFreedNotice : public TComponent {
public:
    TFreedNotice(TComponent* Owner, std::function<void()> F) : TComponent(Owner), FF(std::move(F)) {}
    ~TFreedNotice() override { FF(); }

private:
    std::function<void()> FF;
};

// Lines "cell C R <hex>" of the other table, decoded.
std::map<std::pair<int, int>, std::string> PeerCells(const QByteArray& Out) {
    std::map<std::pair<int, int>, std::string> Cells;
    for (const QByteArray& Line : Out.split('\n')) {
        const QList<QByteArray> F = Line.split(' ');
        if (F.size() == 4 && F[0] == "cell")
            Cells[{F[1].toInt(), F[2].toInt()}] = QByteArray::fromHex(F[3]).toStdString();
    }
    return Cells;
}

std::string PeerGot(const QByteArray& Out) {
    for (const QByteArray& Line : Out.split('\n'))
        if (Line.startsWith("got ")) return QByteArray::fromHex(Line.mid(4)).toStdString();
    return {};
}

class DragWaitUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string Missing = realinput::Missing();
        ASSERT_TRUE(Missing.empty()) << Missing;
        realinput::Pump() = [] { QApplication::processEvents(); };
        Wm = std::make_unique<realinput::TWindowManager>();
        ASSERT_TRUE(Wm->Ready());
        Form = new TForm(nullptr);
        new TFreedNotice(Form, [this] {
            Freed = true;
            StoppedWhenFreed = Stopped;
        });
        Form->SetBounds(40, 60, 520, 320);
        G = new TRezUzevirOraz(Form);
        G->SetParent(Form);
        G->SetBounds(0, 0, 500, 280);
        G->SetColCount(5);
        G->SetRowCount(7);
        G->SetDefaultColWidth(90);
        G->DragDropSettings()->SetOleDropSource(true);
        G->OnOleDragStop = [this](TObject*, int E) { Stopped = E; };
        ASSERT_NO_FATAL_FAILURE(ShowActive(Form, Window));
        // The hand starts where the window manager put it.
        ASSERT_TRUE(xvfb_drags::Placed(Window));
    }
    void TearDown() override {
        if (Peer) {
            Peer->closeWriteChannel();
            if (!Peer->waitForFinished(5000)) Peer->kill(), Peer->waitForFinished(1000);
        }
        if (!Freed) delete Form;
        realinput::Pump() = nullptr;
        Wm.reset();
    }

    QPoint OnScreen(int Col, int Row) const {
        const TRect R = G->CellRect(Col, Row);
        return ClientWidgetOf(G)->mapToGlobal(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    }
    std::string Column(int Col) const {
        std::string S;
        for (int r = 0; r < G->RowCount(); ++r) S += G->Cells(Col, r) + "|";
        return S;
    }

    // Drags the selection, from cell (1, 2), into the other program's table
    // (Mode: table or table-noedit) at its cell (1, 1). Meanwhile runs inside
    // the drag's wait for the answer, once the other table has taken the
    // drop; it calls Answer when the other program may answer. True once
    // the answer was let go and our drag is over (the test's loop runs only
    // after the drag's own has returned).
    bool DragOut(const QString& Mode, const std::function<void(const std::function<void()>& Answer)>& Meanwhile) {
        Stopped = -1;
        Out.clear();
        Held = Answered = false;
        Peer = std::make_unique<QProcess>();
        const std::function<void()> Answer = [this] {
            Peer->write("go\n");
            Peer->waitForBytesWritten(1000);
            Answered = true;
        };
        // Connected only while this runs: the lambda holds this call's arguments.
        struct TConnected {
            QMetaObject::Connection C;
            ~TConnected() { QObject::disconnect(C); }
        } Reading{QObject::connect(Peer.get(), &QProcess::readyReadStandardOutput, [&] {
            Out += Peer->readAllStandardOutput();
            if (!Held && Out.contains("done\n")) {
                Held = true;
                Meanwhile(Answer);
            }
        })};
        const xvfb_drags::TDropTarget Target = xvfb_drags::StartDropTarget(*Peer, {"700", "120", Mode, "hold"}, Out);
        if (!Target.Failed.empty()) return Log = Target.Failed, false;
        std::atomic<bool> Started = false;
        G->OnOleDragStart = [&](TObject*, int, int) { Started = true; };
        bool Over = false;
        {
            const xvfb_drags::TDragHand Hand(OnScreen(1, 2), Target.At, Window->winId(), Target.Window, Started);
            Over = QTest::qWaitFor([&] { return Hand.Done() && (Answered || !Hand.Failed().empty()); }, 60000) &&
                   Hand.Failed().empty();
            Log = Hand.Failed() + "\n";
        }
        G->OnOleDragStart = nullptr;
        Log += Out.toStdString();
        return Over;
    }

    std::unique_ptr<realinput::TWindowManager> Wm;
    TForm* Form = nullptr;
    QWidget* Window = nullptr;
    TRezUzevirOraz* G = nullptr;
    bool Freed = false, Held = false, Answered = false;
    int Stopped = -1, StoppedWhenFreed = -2;
    std::unique_ptr<QProcess> Peer;
    QByteArray Out;
    std::string Log;
};

}  // namespace

// While the other program takes its time, a click on our table waits until
// the drag is over, and rows inserted at the top (as a timer or a posted
// message of the program would) leave the source with cells other than the
// ones that left: it keeps them all and the drop counts as a copy.
TEST_F(DragWaitUnderXvfb, AClickAndRowsInsertedWhileTheTargetAnswersLeaveTheSourceCellsAlone) {
    G->SetCells(1, 1, "n1");
    G->SetCells(2, 1, "n2");
    G->SetCells(1, 2, "d1");
    G->SetCells(2, 2, "d2");
    G->SetCells(1, 3, "d3");
    G->SetCells(2, 3, "d4");
    G->SetSelection(TGridRect{1, 2, 2, 3});
    int Clicks = 0, StoppedAtClick = -2;
    const QPoint Click = OnScreen(3, 5);
    std::unique_ptr<QProcess> Person;
    ASSERT_TRUE(DragOut("table", [&](const std::function<void()>& Answer) {
        // Clicks from here on: the press that began the drag is not one.
        G->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
            ++Clicks;
            StoppedAtClick = Stopped;
        };
        G->InsertRows(1, 2);
        Person = std::make_unique<QProcess>();
        QObject::connect(Person.get(), &QProcess::finished, [Answer] { Answer(); });
        Person->start("xdotool", {"mousemove", QString::number(Click.x()), QString::number(Click.y()), "click", "1"});
    })) << Log;
    const std::map<std::pair<int, int>, std::string> Landed = {
        {{1, 1}, "d1"}, {{2, 1}, "d2"}, {{1, 2}, "d3"}, {{2, 2}, "d4"}};
    EXPECT_EQ(PeerCells(Out), Landed) << Log;
    EXPECT_EQ(Stopped, int(DROPEFFECT_COPY)) << Log;
    EXPECT_EQ(Column(1), "|||n1|d1|d3||||");
    EXPECT_EQ(Column(2), "|||n2|d2|d4||||");
    ASSERT_TRUE(realinput::WaitFor([&] { return Clicks > 0; }, 10000)) << "the click never came";
    EXPECT_EQ(StoppedAtClick, int(DROPEFFECT_COPY)) << "the click came while the drag waited";
}

// Another window's XdndFinished saying it moved the data does not stand for
// the answer of the table dropped on, which stores nothing: the cells stay.
TEST_F(DragWaitUnderXvfb, OnlyTheFinishOfTheWindowDroppedOnCounts) {
    G->SetCells(1, 2, "d1");
    G->SetCells(2, 2, "d2");
    G->SetSelection(TGridRect{1, 2, 2, 2});
    ASSERT_TRUE(DragOut("table-noedit", [&](const std::function<void()>& Answer) {
        auto* X = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* C = X->connection();
        auto Atom = [C](const char* Name) {
            xcb_intern_atom_reply_t* R =
                xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(std::strlen(Name)), Name), nullptr);
            const xcb_atom_t A = R ? R->atom : XCB_NONE;
            std::free(R);
            return A;
        };
        const auto Ours = xcb_window_t(ClientWidgetOf(G)->window()->winId());
        xcb_client_message_event_t E{};
        E.response_type = XCB_CLIENT_MESSAGE;
        E.format = 32;
        E.window = Ours;
        E.type = Atom("XdndFinished");
        E.data.data32[0] = Ours;   // not the window dropped on
        E.data.data32[1] = 1;      // accepted
        E.data.data32[2] = Atom("XdndActionMove");
        xcb_send_event(C, 0, Ours, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&E));
        xcb_flush(C);
        Answer();
    })) << Log;
    EXPECT_EQ(PeerGot(Out), "d1\td2") << Log;
    EXPECT_TRUE(PeerCells(Out).empty()) << Log;
    EXPECT_NE(Stopped, int(DROPEFFECT_MOVE)) << Log;
    EXPECT_EQ(G->Cells(1, 2) + "|" + G->Cells(2, 2), "d1|d2") << Log;
}

// The form closed (and to be freed) while the other program answers goes
// only once the drag's code is done with the table.
TEST_F(DragWaitUnderXvfb, AFormClosedWhileTheTargetAnswersIsFreedAfterTheDrag) {
    G->SetCells(1, 2, "d1");
    G->SetSelection(TGridRect{1, 2, 1, 2});
    Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    ASSERT_TRUE(DragOut("table", [&](const std::function<void()>& Answer) {
        Form->Close();
        Answer();
    })) << Log;
    ASSERT_TRUE(realinput::WaitFor([&] { return Freed; }, 10000)) << "the form was never freed";
    EXPECT_EQ(StoppedWhenFreed, int(DROPEFFECT_MOVE)) << "freed while the drag was running\n" << Log;
    EXPECT_EQ(PeerCells(Out), (std::map<std::pair<int, int>, std::string>{{{1, 1}, "d1"}})) << Log;
}

// A cell of two lines with a quote in a 2 x 2 block reaches the other table
// as the clipboard copy writes it, lands there as the same block, and only
// then leaves ours.
TEST_F(DragWaitUnderXvfb, AMultiLineCellArrivesInAnotherTableAsTheSameBlock) {
    G->SetCells(1, 2, "a\"b\r\nc");
    G->SetCells(2, 2, "x");
    G->SetCells(1, 3, "y");
    G->SetCells(2, 3, "z");
    G->SetSelection(TGridRect{1, 2, 2, 3});
    ASSERT_TRUE(DragOut("table", [](const std::function<void()>& Answer) { Answer(); })) << Log;
    EXPECT_EQ(PeerGot(Out), "\"a\"\"b\nc\"\tx\r\ny\tz") << Log;
    const std::map<std::pair<int, int>, std::string> Landed = {
        {{1, 1}, "a\"b\r\nc"}, {{2, 1}, "x"}, {{1, 2}, "y"}, {{2, 2}, "z"}};
    EXPECT_EQ(PeerCells(Out), Landed) << Log;
    EXPECT_EQ(Stopped, int(DROPEFFECT_MOVE)) << Log;
    EXPECT_EQ(Column(1) + Column(2), "|||||||" "|||||||") << Log;
}

// A .csv dragged from a file manager and loaded is only read: the program
// it came from is told "copy" and keeps the file. Text dragged the same way
// is stored and may go from its program.
TEST_F(DragWaitUnderXvfb, AFileDroppedAndLoadedIsACopyForItsSource) {
    G->DragDropSettings()->SetOleDropTarget(true);
    G->SetOptions(G->Options() << goEditing);
    std::string Out =
        xvfb_drags::DragFromPeer(G, {"text", "moved"}, G->CellRect(3, 3), [&] { return G->Cells(3, 3) != ""; });
    EXPECT_EQ(G->Cells(3, 3), "moved") << Out;
    EXPECT_NE(Out.find("dropped " + std::to_string(int(Qt::MoveAction))), std::string::npos) << Out;

    peer::TempDir Dir;
    const std::string Csv = Dir.File("rooms.csv");
    std::ofstream(Csv) << "Room,Flow\nA-101,120\n";
    Out = xvfb_drags::DragFromPeer(G, {"files", QString::fromStdString(Csv)}, G->CellRect(2, 2),
                                   [&] { return G->Cells(0, 1) != ""; });
    EXPECT_EQ(G->Cells(0, 1) + "|" + G->Cells(1, 1), "A-101|120") << Out;
    EXPECT_NE(Out.find("dropped " + std::to_string(int(Qt::CopyAction))), std::string::npos) << Out;
    EXPECT_TRUE(std::filesystem::exists(Csv));
}

}  // namespace drag_wait_under_xvfb_test
