// The printer on Qt: a PDF file written through QPrinter at high resolution.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Printers.h"

class QPainter;

// A canvas drawing through a QPainter on any paint device (printer pages).
// There are no raster pen modes on such devices: every pen draws as pmCopy.
class TPainterCanvas : public TCanvas {
public:
    TPainterCanvas(QPainter* Painter, int Width, int Height);   // borrowed painter
    ~TPainterCanvas() override;
    void SetPainter(QPainter* Painter) { FPainter = Painter; }

    TSize Size() const override { return FSize; }
    void FillRect(const TRect& Rect) override;
    void FrameRect(const TRect& Rect) override;
    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    using TCanvas::Rectangle;
    void LineTo(int X, int Y) override;
    void Polyline(const std::vector<TPoint>& Points) override;
    void Polygon(const std::vector<TPoint>& Points) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    using TCanvas::Ellipse;
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void FloodFill(int, int, TColor, TFillStyle) override {}   // no pixels to read on a printer
    void DrawFocusRect(const TRect&) override {}
    TColor Pixels(int, int) const override { return -1; }
    void SetPixels(int X, int Y, TColor Color) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    void TextRect(const TRect& Rect, int X, int Y, const std::string& Text) override;
    void StretchDraw(const TRect& Rect, const TGraphic* Graphic) override;
    void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) override;
    void BrushCopy(const TRect& Dest, const TBitmap* Bitmap, const TRect& Source, TColor Color) override;
    TRect ClipRect() const override;
    void SelectClipRect(const TRect& Rect) override;
    void UnionClipRect(const TRect& Rect) override;
    void IntersectClipRect(const TRect& Rect) override;
    void ExcludeClipRect(const TRect& Rect) override;
    void ResetClip() override;
    TTextMeasurer& Measurer() override { return FontTextMeasurer(); }

protected:
    void DrawImage(const TImageData& Image, const TRect& Dest, const TRect& Source, bool Transparent,
                   TColor TransparentColor) override;
    void DrawTextLine(int X, int Y, const std::string& Text, const TRect& Clip, unsigned Format) override;

private:
    void Glyphs(int X, int Y, const std::string& Text, const TRect* Clip);
    void UsePen(bool WithBrush);
    QPainter* FPainter;
    TSize FSize;
    struct TClip;
    std::unique_ptr<TClip> FClip;
};

class TQtPrinter : public TPrinter {
public:
    TQtPrinter();
    ~TQtPrinter() override;

    // Where EndDoc puts the document. When empty, BeginDoc asks Chooser for a
    // name (a Save-As dialog for a person); an empty answer cancels the job.
    void SetFileName(const std::string& Value) { FFileName = Value; }
    const std::string& FileName() const { return FFileName; }
    std::function<std::string()> Chooser;
    // A system print queue: when named, EndDoc hands the document to the
    // spooler (lp) instead of keeping it as a file, and no name is asked for.
    void SetPrinterName(const std::string& Value) { FPrinterName = Value; }
    const std::string& PrinterName() const { return FPrinterName; }

    TPrinterOrientation Orientation() const override { return FOrientation; }
    void SetOrientation(TPrinterOrientation Value) override;
    void BeginDoc() override;
    void EndDoc() override;
    void NewPage() override;
    void Abort() override;
    bool Printing() const override { return FPrinting; }
    bool Aborted() const override { return FAborted; }
    int PageNumber() const override { return FPage; }
    int PageWidth() const override;
    int PageHeight() const override;
    int LogPixelsX() const override;
    int LogPixelsY() const override;
    TCanvas* Canvas() override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    void Spool(const std::string& File);
    void DropSpoolDir();
    std::string FFileName;
    std::string FPrinterName;
    std::string FSpoolDir;   // a queue's document waits here for the spooler
    std::string FTarget;   // this document's name: FFileName or the chosen one
    std::string FTempName;
    std::string FAbortedChoice;
    TPrinterOrientation FOrientation = poPortrait;
    bool FPrinting = false;
    bool FAborted = false;
    int FPage = 0;
};
