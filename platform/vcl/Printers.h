// Printers unit of the class library: the printer object and the GDI mapping
// modes that printing draws in.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "Graphics.h"

enum TPrinterOrientation { poPortrait, poLandscape };

// Mapping modes: MM_TEXT is device pixels with y downward; MM_LOMETRIC is
// 0.1 mm per unit with y upward, the page's top edge at y = 0.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;

// Converts between logical units and device pixels for a device of Dpi dots
// per inch (X and Y alike) in one mapping mode.
struct TMapMode {
    int Mode = MM_TEXT;
    int Dpi = 96;
    int LPtoDPx(int X) const { return Mode == MM_LOMETRIC ? static_cast<int>(std::lround(X * Dpi / 254.0)) : X; }
    int LPtoDPy(int Y) const { return Mode == MM_LOMETRIC ? static_cast<int>(std::lround(-Y * Dpi / 254.0)) : Y; }
    int DPtoLPx(int X) const { return Mode == MM_LOMETRIC ? static_cast<int>(std::lround(X * 254.0 / Dpi)) : X; }
    int DPtoLPy(int Y) const { return Mode == MM_LOMETRIC ? static_cast<int>(std::lround(-Y * 254.0 / Dpi)) : Y; }
    TPoint LPtoDP(TPoint P) const { return {LPtoDPx(P.X), LPtoDPy(P.Y)}; }
    TPoint DPtoLP(TPoint P) const { return {DPtoLPx(P.X), DPtoLPy(P.Y)}; }
    TRect LPtoDP(const TRect& R) const { return {LPtoDPx(R.Left), LPtoDPy(R.Top), LPtoDPx(R.Right), LPtoDPy(R.Bottom)}; }
    TRect DPtoLP(const TRect& R) const { return {DPtoLPx(R.Left), DPtoLPy(R.Top), DPtoLPx(R.Right), DPtoLPy(R.Bottom)}; }
};

VCL_EXCEPTION(EPrinter, Exception);

// The printer of the program. BeginDoc starts a document, NewPage ends a
// page and starts the next, EndDoc finishes and delivers the document; Abort
// ends it and throws away what was drawn (a later BeginDoc starts anew).
// The canvas draws in device pixels of the page.
class TPrinter {
public:
    virtual ~TPrinter() = default;
    virtual TPrinterOrientation Orientation() const = 0;
    virtual void SetOrientation(TPrinterOrientation Value) = 0;
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    virtual void BeginDoc() = 0;
    virtual void EndDoc() = 0;
    virtual void NewPage() = 0;
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    virtual bool Aborted() const = 0;
    virtual int PageNumber() const = 0;
    // The printable page in device pixels.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    virtual int LogPixelsX() const = 0;
    virtual int LogPixelsY() const = 0;
    // Valid between BeginDoc and EndDoc.
    virtual TCanvas* Canvas() = 0;

private:
    std::string FTitle;
};

// The program's printer; EPrinter when none is installed.
TPrinter* Printer();
// Installs the printer (the host does at start; tests may install their own)
// and returns the previous one.
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Value);
