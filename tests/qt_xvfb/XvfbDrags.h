// Drags between our table and another program's window on an X server
// (tests/support's DragSourcePeer and DropTargetPeer) made as a person's hand
// makes them, through xdotool: each step once the one before took effect.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "RezGrid.h"
#include "QtPeer.h"
#include "support/RealInput.h"

namespace xvfb_drags {

namespace ri = realinput;

// The test's event loop turns while xdotool runs: our window answers the drag.
struct TPumping {
    TPumping() { ri::Pump() = [] { QApplication::processEvents(); }; }
    ~TPumping() { ri::Pump() = nullptr; }
};

// Our window framed and standing still where the window manager put it,
// and Qt told of that place: a hand aimed by Qt's coordinates hits it.
inline bool Placed(QWidget* Window) {
    std::function<void()>& Pump = ri::Pump();
    const std::function<void()> Before = Pump;
    if (!Pump) Pump = [] { QApplication::processEvents(); };
    const bool Steady =
        ri::WaitUntilSteady([&] { return std::make_pair(Window->geometry(), Window->frameGeometry()); },
                            [](const auto& G) { return G.first.top() > G.second.top(); }, ri::LongWait) &&
        ri::Sync(Window->winId());
    Pump = Before;
    return Steady;
}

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
// then waits until Done. What failed, a line, and the peer's output (with
// "dropped <Qt action>" once its drag returned). ri::Pump() turns our loop.
inline std::string DragFromPeer(TRezUzevirOraz* G, const QStringList& PeerArgs, const TRect& Cell,
                                const std::function<bool()>& Done) {
    QProcess Peer;
    Peer.start(WENDOLAX_DRAG_PEER, QStringList{"700", "100"} + PeerArgs);
    if (!Peer.waitForStarted(ri::LongWait)) return "peer did not start";
    QByteArray Out;
    if (!QTest::qWaitFor([&] { return (Out += Peer.readAllStandardOutput()).contains("ready"); }, ri::LongWait))
        return "peer not ready: " + Out.toStdString();
    const ri::TWindow Source = ri::WaitForWindow("drag source", ri::LongWait, pid_t(Peer.processId()));
    if (!Source) return "no window of the peer";
    // Where the window manager, if any, put it.
    const ri::TArea At = ri::Geometry(Source);
    const QPoint Press(At.X + 60, At.Y + 60);
    QWidget* Target = ClientWidgetOf(G);
    TDragWatch Watch(Target);
    const QPoint Centre((Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2);
    const QPoint To = Target->mapToGlobal(Centre);
    const auto OverCell = [&] {
        return Watch.Over && Watch.Over->x() >= Cell.Left && Watch.Over->x() < Cell.Right &&
               Watch.Over->y() >= Cell.Top && Watch.Over->y() < Cell.Bottom;
    };
    std::string Failed;
    if (!ri::MoveTo(Press.x(), Press.y()) || !ri::Press() || !ri::MoveTo(Press.x() + 10, Press.y() + 10) ||
        !ri::MoveTo(Press.x() + 20, Press.y() + 20))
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

// The other program to drop on, started (DropTargetPeer with Args) until its
// window shows: where to drop on the screen, and its window.
struct TDropTarget {
    QPoint At;
    ri::TWindow Window = 0;
    std::string Failed;   // empty when it is there
};
// Out gathers the peer's output.
inline TDropTarget StartDropTarget(QProcess& Peer, const QStringList& Args, QByteArray& Out) {
    TDropTarget T;
    Peer.start(WENDOLAX_DROP_PEER, Args);
    if (!Peer.waitForStarted(ri::LongWait)) return T.Failed = "peer did not start", T;
    if (!QTest::qWaitFor([&] { return (Out += Peer.readAllStandardOutput()).contains("ready"); }, ri::LongWait))
        return T.Failed = "peer not ready: " + Out.toStdString(), T;
    // "ready X Y": the point in its window.
    const QList<QByteArray> Ready = Out.mid(Out.indexOf("ready")).split('\n').first().split(' ');
    if (Ready.size() != 3) return T.Failed = "peer not ready: " + Out.toStdString(), T;
    T.Window = ri::WaitForWindow("drop target", ri::LongWait, pid_t(Peer.processId()));
    if (!T.Window) return T.Failed = "no window of the peer", T;
    // Shown, so where the window manager put it.
    const ri::TArea Area = ri::Geometry(T.Window);
    T.At = QPoint(Area.X + Ready[1].toInt(), Area.Y + Ready[2].toInt());
    return T;
}

// A person's hand dragging from our window Ours, on a thread of its own (the
// drag runs in the test's event loop): pressed at From and moved off until
// our drag has started (Started), onto To in the other program's window
// Target, and let go once our position has been read there and its answer
// here; Ctrl held over the target when Copy. Our loop must not be turned
// from the hand's thread: ri::Pump() is off until the hand is gone.
class TDragHand {
public:
    TDragHand(QPoint From, QPoint To, ri::TWindow Ours, ri::TWindow Target, const std::atomic<bool>& Started,
              bool Copy = false)
        : FPump(ri::Pump()) {
        ri::Pump() = nullptr;
        FThread = std::thread([=, this, &Started] {
            const auto Step = [&](bool Ok, const char* What) {
                if (!Ok && FFailed.empty()) FFailed = What;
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
            FDone = true;
        });
    }
    ~TDragHand() {
        FThread.join();
        ri::Pump() = FPump;
    }
    TDragHand(const TDragHand&) = delete;
    TDragHand& operator=(const TDragHand&) = delete;

    // Let go (or given up).
    bool Done() const { return FDone; }
    // Once Done: the step that did not take effect, empty when all did.
    std::string Failed() const { return FDone ? FFailed : std::string(); }

private:
    std::function<void()> FPump;
    std::string FFailed;
    std::atomic<bool> FDone = false;
    std::thread FThread;
};

}  // namespace xvfb_drags
