/*
 * Connects the program's framework to Qt: StartQtHost creates the application object if needed and
 * registers the message loop, window peers, dialogs, clipboard, printer, cursors and other
 * services, and StopQtHost takes most of them out again. The services live in one static
 * THostState and are registered by bare pointer. Posted messages and Synchronize calls from any
 * thread become Qt events sent to TQtMessageLoop, which handles them on its own thread. The
 * application object outlives a stop, so the host can be started again.
 */
#include "QtHost.h"
#include "QtPrinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QToolTip>
#include <QTranslator>
#include <atomic>
#include <cstdlib>

#include "Classes.h"
#include "CommCtrl.h"
#include "QtPeer.h"
#include "QtDragDrop.h"
#include "QtFrameExtents.h"
#include "QtMenus.h"
#include "QtPing.h"
#include "QtStdPeers.h"
#include "QtServices.h"
#include "SingleInstance.h"

Qt::CursorShape QtCursorShape(TCursor Cursor)
{
    switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS:
    case crVSplit: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE:
    case crHSplit: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

QCursor QtCursorOf(TCursor Cursor)
{
    // Hot spots at the arrow tips and the centres of the cross and of the
    // panning cursors (tools/make_cursors.py).
    struct TOwnCursor {
        TCursor Id;
        int X, Y;
    };
    // Each row is an id and its hot spot: 8010 loads ":/cursors/8010.png" with the hot spot at 26,
    // 15. An id not listed, or a picture that fails to load, ends at the stock shape below.
    static const TOwnCursor Own[] = {{8000, 15, 15}, {8001, 15, 15}, {8002, 15, 15}, {8003, 15, 15},
                                     {8004, 15, 15}, {8005, 15, 15}, {8006, 15, 15}, {8007, 15, 15},
                                     {8008, 15, 15}, {8010, 26, 15}, {8011, 15, 26}, {8012, 23, 23},
                                     {8014, 15, 15}};
    for (const TOwnCursor& C : Own) {
        if (C.Id != Cursor)
            continue;
        const QPixmap picture(QString(":/cursors/%1.png").arg(int(Cursor)));
        if (!picture.isNull())
            return QCursor(picture, C.X, C.Y);
    }
    return QCursor(QtCursorShape(Cursor));
}

namespace {

// One Qt event per posted message keeps them in order among Qt's own events.
const QEvent::Type PostedMessageEvent = QEvent::Type(QEvent::registerEventType());
// Posted by a worker thread that queued a Synchronize call: wakes the loop
// from its wait for events to run the call.
const QEvent::Type SynchronizeEvent = QEvent::Type(QEvent::registerEventType());

class TQtMessageLoop : public QObject, public TMessageLoopHost {
public:
    TQtMessageLoop() { FClock.start(); }

    // Both from any thread.
    void MessagePosted() override { Post(PostedMessageEvent); }
    void WakeForSynchronize() { Post(SynchronizeEvent); }
    // Posted messages or queued calls whose Qt events are still to come.
    bool Busy() const { return FUndelivered > 0; }

    void ProcessMessages() override
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        DeliverPostedMessages();
    }

    void HandleMessagesUntil(const std::function<bool()>& Done) override
    {
        // Done is tested before the first wait and then after each batch of events. The wait
        // blocks until an event comes, so whatever makes Done true on another thread must also
        // wake the loop, as Post does.
        while (!Done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            DeliverPostedMessages();
        }
    }

    void ShowMouseCursor(TCursor Cursor) override { ShowCursorOverMouseWindow(Cursor); }

    void CancelHint() override { QToolTip::hideText(); }

    bool ScreenSize(TSize& Size) override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        Size = TSize{screen->geometry().width(), screen->geometry().height()};
        return true;
    }

    bool VirtualScreenSize(TSize& Size) override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        const QRect desk = screen->virtualGeometry();
        // The desktop's extent is measured from the origin. QRect::right() is the last pixel,
        // hence the + 1: two 1920 x 1080 screens side by side give right() 3839 and a size of 3840
        // x 1080.
        Size = TSize{desk.right() + 1, desk.bottom() + 1};
        return true;
    }

    bool CursorPos(TPoint& Point) override
    {
        const QPoint p = QCursor::pos();
        Point = TPoint(p.x(), p.y());
        return true;
    }

    // The widget under the point may be a child of a peer's window, so the parents are climbed to
    // the nearest TWindowWidget. Finding none still returns true, with a null Wnd.
    bool WindowAt(const TPoint& Point, HWND& Wnd) override
    {
        Wnd = nullptr;
        for (QWidget* w = QApplication::widgetAt(QPoint(Point.X, Point.Y)); w; w = w->parentWidget())
            if (auto* window = dynamic_cast<TWindowWidget*>(w)) {
                Wnd = window->Peer()->Handle();
                break;
            }
        return true;
    }

    bool TickCount(DWORD& Now) override
    {
        // Milliseconds since the loop was made, cut to 32 bits: the count wraps to 0 after about
        // 49.7 days, so compare ticks by unsigned difference.
        Now = DWORD(FClock.elapsed());
        return true;
    }

protected:
    bool event(QEvent* Event) override
    {
        // Counted down before the work is done, so the event being handled no longer counts in
        // Busy, even if its handler runs a nested loop or throws.
        if (Event->type() == SynchronizeEvent || Event->type() == PostedMessageEvent)
            --FUndelivered;
        if (Event->type() == SynchronizeEvent) {
            CheckSynchronize();   // a call's exception goes back to its worker
            return true;
        }
        if (Event->type() != PostedMessageEvent)
            return QObject::event(Event);
        try {
            DeliverPostedMessage();
        } catch (...) {
            // Handled by the loop's exception handler; never into Qt.
        }
        return true;
    }

private:
    void Post(QEvent::Type Type)
    {
        // Counted before posting: the main thread could otherwise handle the event first and bring
        // the count below zero. Post runs on any thread, hence the atomic.
        ++FUndelivered;
        QCoreApplication::postEvent(this, new QEvent(Type));
    }

    QElapsedTimer FClock;
    std::atomic<int> FUndelivered{0};
};

// Lives until the program ends. The framework keeps bare pointers to the service members, so they
// must not move.
struct THostState {
    bool Running = false;
    std::unique_ptr<TQtMessageLoop> Loop;
    TQtMessageBoxes Boxes;
    TQtFileDialogs Dialogs;
    TQtClipboardStore Clipboard;
    TQtLauncher Launcher;
    TQtFileIcons FileIcons;
    bool OverrideCursor = false;
    QTranslator* Translator = nullptr;   // owned by the application object
};

THostState& Host()
{
    static THostState state;
    return state;
}

// Qt stacks override cursors. Taking off the previous one first keeps at most one from here on the
// stack, and crDefault leaves none, so each widget shows its own cursor again.
void ShowScreenCursor(TCursor Cursor)
{
    THostState& host = Host();
    if (host.OverrideCursor) {
        QApplication::restoreOverrideCursor();
        host.OverrideCursor = false;
    }
    if (Cursor != crDefault) {
        QApplication::setOverrideCursor(QtCursorOf(Cursor));
        host.OverrideCursor = true;
    }
}

// Qt keeps its sockets in the user's runtime folder and complains at every
// start without one: a private folder stands in, as a desktop session's would.
void ProvideRuntimeFolder()
{
    if (const char* env = std::getenv("XDG_RUNTIME_DIR"); env && *env && QFileInfo(env).isDir())
        return;
    const std::string dir = PrivateTempFolder("runtime");
    if (!dir.empty())
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

}  // namespace

// The printer writes PDF files; a person names each one in a Save-As dialog.
static void InstallPdfPrinter()
{
    auto printer = std::make_unique<TQtPrinter>();
    // Taken before the move below. Chooser is kept inside the printer it points to, so p stays
    // valid whenever Chooser runs.
    TQtPrinter* p = printer.get();
    p->Chooser = [p] {
        TFileDialogRequest request;
        request.Kind = fdSave;
        request.Title = p->Title();
        // A job titled "Report" is offered as "Report.pdf"; without a title the name is left
        // blank. A cancelled dialog returns an empty string.
        request.FileName = p->Title().empty() ? std::string() : p->Title() + ".pdf";
        request.Filter = "PDF|*.pdf";
        request.DefaultExt = "pdf";
        return FileDialogService().Execute(request) ? request.FileName : std::string();
    };
    SetPrinter(std::move(printer));
}

// Argc and Argv must live as long as the application object, which keeps a reference to them. A
// call while the host is running does nothing.
void StartQtHost(int& Argc, char** Argv)
{
    THostState& host = Host();
    if (host.Running)
        return;
    // A core or GUI-only application object can't carry widgets, and Qt allows just one, so it
    // can't be replaced here.
    if (QCoreApplication::instance() && !qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw EInvalidOperation("The window host needs the widget application object, but another one exists");
    if (!QCoreApplication::instance()) {
        // Both this and the attribute must come before the application object, which reads them as
        // it starts.
        ProvideRuntimeFolder();
        QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        new QApplication(Argc, Argv);
    }
    // Qt's own dialogs and buttons speak the program's language.
    if (!host.Translator) {
        // Made once and kept across a stop and restart, so the translation isn't installed twice.
        host.Translator = new QTranslator(QCoreApplication::instance());
        if (host.Translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(host.Translator);
    }
    host.Loop = std::make_unique<TQtMessageLoop>();
    SetMessageLoopHost(host.Loop.get());
    // Worker threads call this after queuing a Synchronize call. It holds a bare pointer to the
    // loop, so StopQtHost clears it before letting the loop go.
    WakeMainThread = [loop = host.Loop.get()] { loop->WakeForSynchronize(); };
    InstallQtPingAnswer([loop = host.Loop.get()] { return loop->Busy() || HandlerWaitRunning(); });
    InstallQtFrameExtentsWatch(true);
    SetWindowPeerFactory([](TWinControl* Control) -> std::unique_ptr<TWindowPeer> {
        // Standard controls get their own kind of peer; any other control gets the general window
        // peer.
        if (auto peer = MakeStdControlPeer(Control))
            return peer;
        return std::make_unique<TQtWindowPeer>(Control);
    });
    SetMessageBoxService(&host.Boxes);
    SetFileDialogService(&host.Dialogs);
    InstallPdfPrinter();
    SetClipboardStore(&host.Clipboard);
    SetDesktopLauncher(&host.Launcher);
    SetFileIconService(&host.FileIcons);
    SetToolTipIconSource(QtToolTipIcon);
    Screen->OnCursorChange = ShowScreenCursor;
    InstallQtPopupMenus(true);
    InstallQtDragDrop(true);
    SetMessageBeepSound([](UINT) { QApplication::beep(); });
    // A cursor set before the host started had no handler to show it, so it is shown now.
    if (Screen->Cursor() != crDefault)
        ShowScreenCursor(Screen->Cursor());
    host.Running = true;
}

void StartQtHost()
{
    // Static because the application object goes on using them after this call returns.
    static int argc = 1;
    static char arg0[] = "wendolax";
    static char* argv[] = {arg0, nullptr};
    StartQtHost(argc, argv);
}

void StopQtHost()
{
    THostState& host = Host();
    if (!host.Running)
        return;
    // Services are removed only if they are still the host's own, so a replacement set in the
    // meantime stays in place.
    if (MessageLoopHost() == host.Loop.get())
        SetMessageLoopHost(nullptr);
    WakeMainThread = nullptr;
    InstallQtPingAnswer(nullptr);
    InstallQtFrameExtentsWatch(false);
    SetWindowPeerFactory(nullptr);
    InstallQtPopupMenus(false);
    InstallQtDragDrop(false);
    SetMessageBeepSound(nullptr);
    if (&MessageBoxService() == &host.Boxes)
        SetMessageBoxService(nullptr);
    if (&FileDialogService() == &host.Dialogs)
        SetFileDialogService(nullptr);
    SetClipboardStore(nullptr);
    if (&DesktopLauncher() == &host.Launcher)
        SetDesktopLauncher(nullptr);
    if (&FileIconService() == &host.FileIcons)
        SetFileIconService(nullptr);
    SetToolTipIconSource(nullptr);
    Screen->OnCursorChange = nullptr;
    // Takes off an override cursor still in force, such as an hourglass, which would otherwise
    // stay after the host is gone.
    ShowScreenCursor(crDefault);
    // Qt events still queued for posted messages find the loop gone.
    host.Loop.release()->deleteLater();
    host.Running = false;
}

bool QtHostRunning()
{
    return Host().Running;
}
