// Another program's drag: a window at the given place that starts a drag of
// text or of file URLs when the left button is pressed and moved. Prints
// "ready" once shown; ends after one drag, or after 60 s saying it gave up.
//   DragSourcePeer X Y text <text> | DragSourcePeer X Y files <path>...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QWidget>
#include <cstdio>

namespace {

class TDragWindow : public QWidget {
public:
    explicit TDragWindow(QMimeData* (*Make)(const QStringList&), QStringList Args) : FMake(Make), FArgs(std::move(Args))
    {
        setWindowTitle("drag source");
        setAutoFillBackground(true);
        QPalette P = palette();
        P.setColor(QPalette::Window, Qt::yellow);
        setPalette(P);
    }

protected:
    void mousePressEvent(QMouseEvent* E) override { FPress = E->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* E) override
    {
        if (!(E->buttons() & Qt::LeftButton) || FDone ||
            (E->position().toPoint() - FPress).manhattanLength() < QApplication::startDragDistance())
            return;
        FDone = true;
        auto* Drag = new QDrag(this);
        Drag->setMimeData(FMake(FArgs));
        const Qt::DropAction A = Drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::printf("dropped %d\n", int(A));
        std::fflush(stdout);
        QTimer::singleShot(200, qApp, &QApplication::quit);
    }

private:
    QMimeData* (*FMake)(const QStringList&);
    QStringList FArgs;
    QPoint FPress;
    bool FDone = false;
};

QMimeData* TextMime(const QStringList& Args)
{
    auto* M = new QMimeData;
    M->setText(Args.value(0));
    return M;
}

QMimeData* FilesMime(const QStringList& Args)
{
    auto* M = new QMimeData;
    QList<QUrl> Urls;
    for (const QString& A : Args)
        Urls << QUrl::fromLocalFile(A);
    M->setUrls(Urls);
    return M;
}

}  // namespace

int main(int Argc, char** Argv)
{
    QApplication App(Argc, Argv);
    const QStringList Args = App.arguments();
    if (Args.size() < 5)
        return 2;
    TDragWindow W(Args[3] == "files" ? FilesMime : TextMime, Args.mid(4));
    W.setGeometry(Args[1].toInt(), Args[2].toInt(), 200, 120);
    W.show();
    QTimer Shown;
    QObject::connect(&Shown, &QTimer::timeout, [&] {
        if (!W.windowHandle() || !W.windowHandle()->isExposed())
            return;
        Shown.stop();
        std::printf("ready\n");
        std::fflush(stdout);
    });
    Shown.start(20);
    QTimer::singleShot(60000, &App, [] {
        std::printf("gave up: no drag within 60 s\n");
        std::fflush(stdout);
        QApplication::quit();
    });
    return App.exec();
}
