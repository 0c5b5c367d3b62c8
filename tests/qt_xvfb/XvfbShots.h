// Shared by the tests of our own windows on a real X server: the window
// manager, a form holding a table (shown with ShowActive), the sync after
// input, the screen, saved into the tests' output folder, and the colours
// of a part of one.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <memory>
#include <set>

#include "Controls.h"
#include "Forms.h"
#include "RezGrid.h"
#include "support/RealInput.h"
#include "support/ShowActive.h"

// Qt's events and the posted messages they lead to.
inline void PumpOnce() {
    QApplication::processEvents();
    while (DeliverPostedMessage()) {
    }
}

// One openbox for the test program, started with its first test and ended
// with the program.
inline bool WindowManagerReady() {
    static realinput::TWindowManager Wm;
    return Wm.Ready();
}

// A form with an editable table of 5 x 10 cells filling it, not shown yet.
struct TTableForm {
    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Grid = nullptr;   // owned by the form
};

inline TTableForm NewTableForm() {
    TTableForm T;
    T.Form = std::make_unique<TForm>(nullptr);
    T.Form->SetCaption("ウェンドラ");
    T.Form->SetBounds(60, 60, 520, 320);
    T.Grid = new TRezUzevirOraz(T.Form.get());
    T.Grid->SetParent(T.Form.get());
    T.Grid->SetBounds(0, 0, 500, 280);
    T.Grid->SetColCount(5);
    T.Grid->SetRowCount(10);
    T.Grid->SetDefaultColWidth(90);
    T.Grid->SetOptions(T.Grid->Options() << goEditing);
    return T;
}

// The saved file, empty when it could not be written.
inline QString SavedShot(const QImage& Shot, const char* Name) {
    QDir().mkpath(WENDOLAX_TEST_OUTPUT);
    const QString File = QString(WENDOLAX_TEST_OUTPUT) + "/" + Name;
    QFile::remove(File);
    return Shot.save(File, "PNG") ? File : QString();
}

// Distinct colours inside Area (the part off the image left out).
inline int Colours(const QImage& Image, const QRect& Area) {
    std::set<QRgb> Seen;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Image.rect().contains(x, y)) Seen.insert(Image.pixel(x, y));
    return int(Seen.size());
}

// Waits until this program has handled the input sent so far and the work
// it posted: our message loop answers the ping to Window only then. The
// loop turns meanwhile as the program's own does.
inline bool Synced(QWidget* Window) {
    std::function<void()>& Pump = realinput::Pump();
    const std::function<void()> Before = Pump;
    if (!Pump) Pump = [] { QApplication::processEvents(); };
    const bool Answered = realinput::Sync(Window->window()->winId());
    Pump = Before;
    return Answered;
}

// The whole screen as the X server shows it now.
inline QImage ScreenNow() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}
