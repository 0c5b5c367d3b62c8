// Shared by the table tests on a real X server: a form holding a table (shown
// with ShowActive), screenshots saved into the tests' output folder, and the
// colours of a part of one.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <memory>
#include <set>

#include "Forms.h"
#include "RezGrid.h"
#include "support/ShowActive.h"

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
