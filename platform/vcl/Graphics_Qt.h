// Private to the Graphics_*.cpp and Jpeg.cpp files: the Qt side of canvases
// and pictures. Never include this from a header.
#pragma once

#include <QFont>
#include <QImage>

#include "Graphics.h"

// Pixels of a bitmap, icon or canvas surface: premultiplied ARGB, opaque
// unless a picture brought transparency.
struct TImageData {
    QImage Image;
};

constexpr QImage::Format ImageFormat = QImage::Format_ARGB32_Premultiplied;

inline QString ToQString(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size())); }

inline QRgb ToQRgb(TColor Color)
{
    TColor c = ColorToRGB(Color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline TColor FromQRgb(QRgb Pixel)
{
    if (qAlpha(Pixel) != 255 && qAlpha(Pixel) != 0)
        Pixel = qUnpremultiply(Pixel);
    return RGB(qRed(Pixel), qGreen(Pixel), qBlue(Pixel));
}

// Creates the GUI application object (offscreen platform) when there is none,
// and makes the IPA Gothic fonts known to it.
void EnsureGuiApplication();

// The Qt font that draws and measures a class-library font.
QFont ToQFont(const TFont& Font);

// A new image of the given size, refused (EInvalidGraphic) when too large.
QImage NewImage(int Width, int Height, TColor Fill = clWhite);
void CheckGraphicSize(std::int64_t Width, std::int64_t Height, const char* What);

// Decodes a PNG, GIF or ICO picture with Qt's reader of exactly that format
// (never by content); EInvalidGraphic naming What on bad or oversized input.
QImage DecodeWithQt(const std::vector<std::uint8_t>& Data, const char* Format, const char* What);

// All bytes of a picture file; EFOpenError when it cannot be read.
std::vector<std::uint8_t> ReadGraphicFile(const std::string& FileName);
