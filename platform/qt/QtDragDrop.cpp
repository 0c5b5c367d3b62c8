#include "QtDragDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QtGui/qtgui-config.h>
#include <utility>
#include <vector>

#include "Clipbrd.h"
#include "Controls.h"
#include "QtPeer.h"
#include "QtServices.h"
#include "QtXcb.h"

namespace {

std::vector<Byte> BytesWithNul(const QByteArray& A)
{
    std::vector<Byte> B(A.begin(), A.end());
    B.push_back(0);
    return B;
}

// The block of one format, empty when the object does not give it.
std::vector<Byte> BlockOf(IDataObject* DataObj, CLIPFORMAT Format)
{
    FORMATETC F;
    F.cfFormat = Format;
    STGMEDIUM M;
    std::vector<Byte> B;
    if (DataObj->GetData(&F, &M) != S_OK)
        return B;
    if (const auto* P = static_cast<const Byte*>(GlobalLock(M.hGlobal)))
        B.assign(P, P + GlobalSize(M.hGlobal));
    GlobalUnlock(M.hGlobal);
    ReleaseStgMedium(&M);
    return B;
}

QByteArray UpToNul(const std::vector<Byte>& B)
{
    std::size_t N = 0;
    while (N < B.size() && B[N])
        ++N;
    return QByteArray(reinterpret_cast<const char*>(B.data()), qsizetype(N));
}

DWORD EffectOf(Qt::DropAction A)
{
    switch (A) {
    case Qt::CopyAction: return DROPEFFECT_COPY;
    case Qt::MoveAction: return DROPEFFECT_MOVE;
    case Qt::LinkAction: return DROPEFFECT_LINK;
    default: return DROPEFFECT_NONE;
    }
}

DWORD EffectsOf(Qt::DropActions A)
{
    DWORD E = 0;
    if (A & Qt::CopyAction) E |= DROPEFFECT_COPY;
    if (A & Qt::MoveAction) E |= DROPEFFECT_MOVE;
    if (A & Qt::LinkAction) E |= DROPEFFECT_LINK;
    return E;
}

Qt::DropAction ActionOf(DWORD Effect)
{
    if (Effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (Effect & DROPEFFECT_COPY) return Qt::CopyAction;
    if (Effect & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

Qt::DropActions ActionsOf(DWORD Effects)
{
    Qt::DropActions A;
    if (Effects & DROPEFFECT_COPY) A |= Qt::CopyAction;
    if (Effects & DROPEFFECT_MOVE) A |= Qt::MoveAction;
    if (Effects & DROPEFFECT_LINK) A |= Qt::LinkAction;
    return A;
}

DWORD KeyStateOf(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Mods)
{
    DWORD K = 0;
    if (Buttons & Qt::LeftButton) K |= MK_LBUTTON;
    if (Buttons & Qt::RightButton) K |= MK_RBUTTON;
    if (Mods & Qt::ShiftModifier) K |= MK_SHIFT;
    if (Mods & Qt::ControlModifier) K |= MK_CONTROL;
    return K;
}

// Drops on our own windows, counted: such a drop's effect is known when the
// drag returns.
int QtLocalDrops = 0;

// How long a program that took a drop may take to say what it did with it.
constexpr int QtDropFinishMs = 10000;

// On X another program fetches the dropped data after the drag has returned,
// and only its XdndFinished message says whether it took the data and
// whether it moved it. Watches for that message while it lives; the window
// dropped on is the one whose XdndStatus came last, and only its finish counts.
class TXdndFinishedWatch : public TXcbEventFilter {
public:
    TXdndFinishedWatch()
    {
#if QT_CONFIG(xcb)
        if (auto* X = qApp->nativeInterface<QNativeInterface::QX11Application>())
            FConnection = X->connection();
#endif
        if (!FConnection)
            return;
        FFinished = XcbAtom(FConnection, "XdndFinished");
        FStatus = XcbAtom(FConnection, "XdndStatus");
        FMove = XcbAtom(FConnection, "XdndActionMove");
        FLink = XcbAtom(FConnection, "XdndActionLink");
        if (Active())
            Install();
    }

    bool Active() const { return FConnection && FFinished && FStatus; }
    // The drop went to the window that answered last; called when the drag returns.
    void Dropped() { FTarget = FLastStatus; }
    bool Seen() const { return Finish() != nullptr; }
    // What the target did: no action when it did not take the drop.
    Qt::DropAction Action() const { return Seen() ? Finish()->second : Qt::IgnoreAction; }

    // Runs the message loop (the target fetches the data meanwhile) until the
    // message comes or Ms have passed; false when it did not come. The
    // person's input, posted messages and timers wait meanwhile: the drag's
    // source still holds the cells it may clear.
    bool Wait(int Ms)
    {
        QElapsedTimer Clock;
        Clock.start();
        QEventLoop Loop;
        QTimer Poll;
        QObject::connect(&Poll, &QTimer::timeout, [&] {
            if (Seen() || Clock.elapsed() >= Ms)
                Loop.quit();
        });
        Poll.start(10);
        if (!Seen())
            ExecHandlerWait(Loop);
        return Seen();
    }

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        const auto* C = XcbEventOf<xcb_client_message_event_t>(Type, Message, XCB_CLIENT_MESSAGE);
        if (!C || C->format != 32)
            return false;
        if (C->type == FStatus)
            FLastStatus = C->data.data32[0];
        if (C->type != FFinished)
            return false;
        const bool Accepted = C->data.data32[1] & 1;
        const xcb_atom_t A = C->data.data32[2];
        FFinishes.emplace_back(C->data.data32[0], !Accepted      ? Qt::IgnoreAction
                                                  : A == FMove   ? Qt::MoveAction
                                                  : A == FLink   ? Qt::LinkAction
                                                                 : Qt::CopyAction);
        // Qt lets go of the drag's data on it as well.
        return false;
    }

private:
    const std::pair<xcb_window_t, Qt::DropAction>* Finish() const
    {
        if (FTarget == XCB_NONE)
            return nullptr;
        for (const auto& F : FFinishes)
            if (F.first == FTarget)
                return &F;
        return nullptr;
    }

    xcb_connection_t* FConnection = nullptr;
    xcb_atom_t FFinished = XCB_NONE, FStatus = XCB_NONE, FMove = XCB_NONE, FLink = XCB_NONE;
    xcb_window_t FLastStatus = XCB_NONE, FTarget = XCB_NONE;
    std::vector<std::pair<xcb_window_t, Qt::DropAction>> FFinishes;
};

// Turns the drag events of one registered window's client widget into calls
// of its drop target.
class TDropEventFilter : public QObject {
public:
    TDropEventFilter(QWidget* Widget, HWND Wnd) : QObject(Widget), FWidget(Widget), FWnd(Wnd)
    {
        setObjectName("wendolax-drop-filter");
        Widget->installEventFilter(this);
    }
    HWND Wnd() const { return FWnd; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != FWidget)
            return false;
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* E = static_cast<QDropEvent*>(Event);
            IDropTarget* Target = RegisteredDropTarget(FWnd);
            TWinControl* Control = FindControl(FWnd);
            if (!Target || !Control) {
                E->ignore();
                return true;
            }
            TComPtr<IDropTarget> Held(Target);
            const QPoint Local = E->position().toPoint();
            const TPoint S = Control->ClientToScreen(TPoint(Local.x(), Local.y()));
            const POINTL Pt{S.X, S.Y};
            const DWORD Keys = KeyStateOf(E->buttons(), E->modifiers());
            DWORD Effect = EffectsOf(E->possibleActions());
            RunGuarded(FWnd, [&] {
                if (Event->type() == QEvent::DragEnter) {
                    FData = DataObjectOfMime(E->mimeData());
                    Target->DragEnter(FData.Get(), Keys, Pt, &Effect);
                } else if (Event->type() == QEvent::DragMove) {
                    Target->DragOver(Keys, Pt, &Effect);
                } else {
                    TComPtr<IDataObject> Data = DataObjectOfMime(E->mimeData());
                    FData = TComPtr<IDataObject>();
                    ++QtLocalDrops;
                    Target->Drop(Data.Get(), Keys, Pt, &Effect);
                }
            });
            const Qt::DropAction A = ActionOf(Effect);
            if (A != Qt::IgnoreAction && (E->possibleActions() & A)) {
                E->setDropAction(A);
                E->accept();
            } else if (Event->type() == QEvent::DragEnter) {
                // Moves must keep coming: the target may accept another cell.
                E->setDropAction(Qt::IgnoreAction);
                E->accept();
            } else {
                E->ignore();
            }
            return true;
        }
        case QEvent::DragLeave:
            if (IDropTarget* Target = RegisteredDropTarget(FWnd)) {
                TComPtr<IDropTarget> Held(Target);
                RunGuarded(FWnd, [&] { Target->DragLeave(); });
            }
            FData = TComPtr<IDataObject>();
            return true;
        default:
            return false;
        }
    }

private:
    QWidget* FWidget;
    HWND FWnd;
    TComPtr<IDataObject> FData;
};

class TQtDragDropHost : public TDragDropHost {
public:
    HRESULT RunDrag(IDataObject* DataObj, IDropSource* Source, DWORD OkEffects, DWORD* Effect) override
    {
        QObject* Owner = QApplication::widgetAt(QCursor::pos());
        if (!Owner)
            Owner = QApplication::activeWindow();
        if (!Owner)
            Owner = qApp;
        // Qt's drag manager owns the drag once it runs: on X its data must
        // outlive exec, for the program that took the drop fetches it later.
        auto* Drag = new QDrag(Owner);
        Drag->setMimeData(MimeOfDataObject(DataObj));
        QObject::connect(Drag, &QDrag::actionChanged,
                         [Source](Qt::DropAction A) { Source->GiveFeedback(EffectOf(A)); });
        QObject::connect(Drag, &QDrag::targetChanged, [Source](QObject* T) {
            if (!T)
                Source->GiveFeedback(DROPEFFECT_NONE);
        });
        // Qt ends the drag on the button's release; meanwhile the source is
        // asked regularly and may cancel.
        QTimer Ticker;
        Ticker.setInterval(50);
        bool Cancelled = false;
        QObject::connect(&Ticker, &QTimer::timeout, [&] {
            const DWORD Keys = KeyStateOf(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
            if (Source->QueryContinueDrag(false, Keys | MK_LBUTTON) == DRAGDROP_S_CANCEL && !Cancelled) {
                Cancelled = true;
                QDrag::cancel();
            }
        });
        Ticker.start();
        const Qt::DropAction Default = (OkEffects & DROPEFFECT_MOVE) ? Qt::MoveAction : Qt::CopyAction;
        TXdndFinishedWatch Finished;
        const int LocalDrops = QtLocalDrops;
        // The source's handler runs on after the drag: nothing posted (a
        // form's release) may free it meanwhile.
        TPostedMessagesHold Hold;
        Qt::DropAction A = Drag->exec(ActionsOf(OkEffects), Default);
        Ticker.stop();
        Finished.Dropped();
        // A drop on another program: exec gives what that program offered
        // while the pointer was over it; what it did comes after. A move is
        // taken only when it says it moved the data.
        if (!Cancelled && A != Qt::IgnoreAction && QtLocalDrops == LocalDrops && Finished.Active()) {
            if (Finished.Wait(QtDropFinishMs))
                A = Finished.Action();
            else if (A == Qt::MoveAction)
                A = Qt::CopyAction;
        }
        *Effect = EffectOf(A);
        if (Cancelled || A == Qt::IgnoreAction) {
            Source->GiveFeedback(DROPEFFECT_NONE);
            *Effect = DROPEFFECT_NONE;
            return DRAGDROP_S_CANCEL;
        }
        Source->GiveFeedback(*Effect);
        return Source->QueryContinueDrag(false, 0) == DRAGDROP_S_CANCEL ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
    }

    void TargetChanged(HWND Wnd, bool Registered) override
    {
        QWidget* W = ClientWidgetOf(FindControl(Wnd));
        if (!W)
            return;
        for (auto* F : W->findChildren<TDropEventFilter*>(QString(), Qt::FindDirectChildrenOnly))
            if (F->Wnd() == Wnd)
                delete F;
        W->setAcceptDrops(Registered);
        if (Registered)
            new TDropEventFilter(W, Wnd);
    }
};

TQtDragDropHost QtDragHost;

}  // namespace

void InstallQtDragDrop(bool Install)
{
    if (Install) {
        SetDragDropHost(&QtDragHost);
    } else if (TDragDropHost* Old = SetDragDropHost(nullptr); Old != &QtDragHost) {
        SetDragDropHost(Old);   // someone else's host stays
    }
}

TComPtr<IDataObject> DataObjectOfMime(const QMimeData* Mime)
{
    auto* D = new TBlockDataObject;
    TComPtr<IDataObject> Held(D);
    if (!Mime)
        return Held;
    QByteArray Text = Mime->hasText() ? Mime->text().toUtf8() : QByteArray();
    std::vector<std::string> Files;
    QByteArray URL;
    for (const QUrl& U : Mime->urls()) {
        if (U.isLocalFile())
            Files.push_back(U.toLocalFile().toStdString());
        else if (URL.isEmpty())
            URL = U.toEncoded();
    }
    // A bare web address is read through the text, as other programs offer it.
    if (Text.isEmpty() && !URL.isEmpty())
        Text = URL;
    if (Mime->hasFormat(GridColumnMimeType)) {
        QByteArray C = Mime->data(GridColumnMimeType);
        C.resize(4, '\0');
        D->Add(RegisterClipboardFormat("Grid Column"), std::vector<Byte>(C.begin(), C.end()));
    }
    if (!Text.isEmpty())
        D->Add(CF_TEXT, BytesWithNul(Text));
    const Word Cells = RegisterClipboardFormat(GridTextFormatName);
    if (const QString Type = ClipboardMimeType(Cells); Mime->hasFormat(Type))
        D->Add(Cells, BytesWithNul(Mime->data(Type)));
    for (const char* Rtf : {"text/rtf", "application/rtf"})
        if (Mime->hasFormat(Rtf)) {
            D->Add(RegisterClipboardFormat("Rich Text Format"), BytesWithNul(Mime->data(Rtf)));
            break;
        }
    if (!Files.empty())
        D->Add(CF_HDROP, DropFilesBlock(Files));
    if (!URL.isEmpty())
        D->Add(RegisterClipboardFormat("UniformResourceLocator"), BytesWithNul(URL));
    return Held;
}

QMimeData* MimeOfDataObject(IDataObject* DataObj)
{
    auto* M = new QMimeData;
    if (!DataObj)
        return M;
    if (std::vector<Byte> T = BlockOf(DataObj, CF_TEXT); !T.empty())
        M->setText(QString::fromUtf8(UpToNul(T)));
    if (std::vector<Byte> R = BlockOf(DataObj, RegisterClipboardFormat("Rich Text Format")); !R.empty())
        M->setData("text/rtf", UpToNul(R));
    const Word Cells = RegisterClipboardFormat(GridTextFormatName);
    if (std::vector<Byte> T = BlockOf(DataObj, Cells); !T.empty())
        M->setData(ClipboardMimeType(Cells), UpToNul(T));
    if (std::vector<Byte> C = BlockOf(DataObj, RegisterClipboardFormat("Grid Column")); C.size() >= 4)
        M->setData(GridColumnMimeType, QByteArray(reinterpret_cast<const char*>(C.data()), 4));
    return M;
}
