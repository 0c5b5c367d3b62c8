// Screenshots of the tests on a real X server: saved into the tests' output
// folder, and the colours of a part of one.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <set>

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
