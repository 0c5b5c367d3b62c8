// Another program to drop on, at the given place: a plain Qt text edit, or a
// table of our own taking drops (editable, or with editing off).
//   DropTargetPeer X Y text | table | table-noedit [hold]
// Prints "ready X Y" (the point to drop on, in its window) once shown. On a
// drop it prints "got <hex>" (the dropped text's UTF-8 bytes as the program
// received them); the table then prints each non-empty cell as
// "cell C R <hex>" and "done". With hold the table answers the drop
// (XdndFinished) only once a line comes on its input after "done", as a
// program busy with the drop would. Ends when its input closes, or after
// 60 s saying it gave up.
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Forms.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "RezGrid.h"

namespace {

void Say(const std::string& Line)
{
    std::printf("%s\n", Line.c_str());
    std::fflush(stdout);
}

std::string Hex(const std::string& S) { return QByteArray::fromStdString(S).toHex().toStdString(); }

// Blocks until a line (or the end) comes on the input, at most 60 s.
void WaitForLine()
{
    std::string Line;
    for (int Waited = 0; Waited < 60000 && Line.find('\n') == std::string::npos;) {
        pollfd In{STDIN_FILENO, POLLIN, 0};
        if (::poll(&In, 1, 100) <= 0) {
            Waited += 100;
            continue;
        }
        char C;
        if (::read(STDIN_FILENO, &C, 1) <= 0)
            return;
        Line += C;
    }
    if (Line.find('\n') == std::string::npos)
        Say("gave up: no line on its input within 60 s");
}

class TTextEdit : public QPlainTextEdit {
protected:
    void insertFromMimeData(const QMimeData* Source) override
    {
        Say("got " + Hex(Source->text().toStdString()));
        QPlainTextEdit::insertFromMimeData(Source);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "hold") == 0))
        return 2;
    const bool Hold = argc == 5;
    StartQtHost(argc, argv);
    const int X = std::atoi(argv[1]), Y = std::atoi(argv[2]);
    const std::string Mode = argv[3];
    QWidget* Shown = nullptr;
    QPoint Local;
    std::unique_ptr<TTextEdit> Edit;
    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* G = nullptr;
    if (Mode == "text") {
        Edit = std::make_unique<TTextEdit>();
        Edit->setWindowTitle("drop target");
        Edit->setGeometry(X, Y, 320, 200);
        Edit->show();
        Shown = Edit.get();
        Local = QPoint(160, 100);
    } else if (Mode == "table" || Mode == "table-noedit") {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetCaption("drop target");
        Form->SetBounds(X, Y, 400, 260);
        G = new TRezUzevirOraz(Form.get());
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 380, 220);
        G->SetColCount(5);
        G->SetRowCount(6);
        G->SetDefaultColWidth(70);
        if (Mode == "table")
            G->SetOptions(G->Options() << goEditing);
        G->DragDropSettings()->SetOleDropTarget(true);
        G->OnOleDrop = [](TObject*, int, int, const std::string& Data, bool&) { Say("got " + Hex(Data)); };
        G->OnOleDropped = [G, Hold](TObject*, const TGridRect&) {
            for (int r = 0; r < G->RowCount(); ++r)
                for (int c = 0; c < G->ColCount(); ++c)
                    if (const std::string T = G->Cells(c, r); !T.empty())
                        Say("cell " + std::to_string(c) + " " + std::to_string(r) + " " + Hex(T));
            Say("done");
            if (Hold)
                WaitForLine();
        };
        Form->Show();
        Shown = ClientWidgetOf(G);
        const TRect R = G->CellRect(1, 1);
        Local = QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    } else {
        return 2;
    }
    // Ready once the window is shown: the test finds where the window
    // manager put it on the X server.
    QTimer Placed;
    QObject::connect(&Placed, &QTimer::timeout, [&] {
        if (!Shown->window()->windowHandle() || !Shown->window()->windowHandle()->isExposed())
            return;
        Placed.stop();
        const QPoint P = Shown->mapTo(Shown->window(), Local);
        Say("ready " + std::to_string(P.x()) + " " + std::to_string(P.y()));
    });
    Placed.start(50);
    QTimer Input;
    QObject::connect(&Input, &QTimer::timeout, [] {
        pollfd In{STDIN_FILENO, POLLIN, 0};
        if (::poll(&In, 1, 0) > 0) {
            char Buf[64];
            if (::read(STDIN_FILENO, Buf, sizeof Buf) <= 0)
                QApplication::quit();
        }
    });
    Input.start(20);
    QTimer::singleShot(60000, qApp, [] {
        Say("gave up: its input did not end within 60 s");
        QApplication::quit();
    });
    return QApplication::exec();
}
