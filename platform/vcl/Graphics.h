// Graphics of the class library: colours, fonts, pens, brushes, canvases and
// pictures. Plain C++ for callers; the raster canvas and the picture codecs
// keep their Qt and libjpeg internals in the .cpp files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "SysSet.h"
#include "SysUtils.h"
#include "Types.h"
#include "Windows.h"

class TStream;

VCL_EXCEPTION(EInvalidGraphic, Exception);
VCL_EXCEPTION(EInvalidGraphicOperation, Exception);


// ---- Colours -----------------------------------------------------------------

// $00BBGGRR; $80000000 + index is a system colour; clNone means no colour.
using TColor = int;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor RGB(int R, int G, int B) { return (R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16); }
constexpr int GetRValue(TColor C) { return C & 0xFF; }
constexpr int GetGValue(TColor C) { return (C >> 8) & 0xFF; }
constexpr int GetBValue(TColor C) { return (C >> 16) & 0xFF; }

// The fixed default colour of a system colour index (COLOR_BTNFACE = 15 ...);
// an unknown index gives black.
TColor GetSysColor(int Index);
// A system colour becomes its RGB value; any other value comes back unchanged.
TColor ColorToRGB(TColor Color);
// The colour table of names (clBlack ... clInfoBk, clNone); names compare ignoring case.
bool ColorToIdent(int Color, std::string& Ident);
bool IdentToColor(const std::string& Ident, int& Color);
// A name from the table, else "$" and eight hexadecimal digits.
std::string ColorToString(TColor Color);
// A name from the table or an integer (decimal or "$" hex); EConvertError otherwise.
TColor StringToColor(const std::string& S);

// Number * Numerator / Denominator rounded half away from zero; -1 when Denominator is 0.
int MulDiv(int Number, int Numerator, int Denominator);

// ---- Fonts, pens, brushes ----------------------------------------------------------

// The largest font size, in points either way, that a file may set: its
// height in pixels stays an int whatever the resolution.
constexpr int MaxFontSize = 16384;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle, fsBold, fsStrikeOut>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = Byte;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;

// The font family that draws a font of the given name on this system: the
// Japanese and Western user-interface fonts become IPA Gothic (proportional
// names the proportional face).
std::string SubstituteFontName(const std::string& Name);

class TGraphicsObject : public TPersistent {
public:
    TNotifyEvent OnChange;

protected:
    virtual void Changed();
    // Field := Value, telling OnChange only when the value differs.
    template <class T>
    void Change(T& Field, const T& Value)
    {
        if (!(Field == Value)) {
            Field = Value;
            Changed();
        }
    }
};

class TFont : public TGraphicsObject {
public:
    TFont();
    void Assign(TPersistent* Source) override;
    void Assign(const TFont& Source);

    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    // Points; Size = -Height * 72 / PixelsPerInch (a positive Height is a cell height).
    int Size() const;
    void SetSize(int Value);
    // Pixels; negative = character height without internal leading.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
    // Text angle in tenths of a degree, counter-clockwise.
    int Orientation() const { return FOrientation; }
    void SetOrientation(int Value);

private:
    std::string FName;
    int FHeight;
    TColor FColor;
    TFontStyles FStyle;
    TFontCharset FCharset;
    TFontPitch FPitch;
    int FPixelsPerInch;
    int FOrientation;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

class TPen : public TGraphicsObject {
public:
    void Assign(TPersistent* Source) override;
    void Assign(const TPen& Source);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value);

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
public:
    void Assign(TPersistent* Source) override;
    void Assign(const TBrush& Source);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// ---- Text measuring ------------------------------------------------------------------

// Measures text in a font. The font engine (FontTextMeasurer) needs the GUI
// application object, which it creates on first use with the offscreen
// platform when none exists; FakeTextMeasurer needs no font at all.
class TTextMeasurer {
public:
    virtual ~TTextMeasurer() = default;
    virtual int TextWidth(const TFont& Font, const std::string& Text) = 0;
    // Height of one line: ascent + descent (the text cell).
    virtual int LineHeight(const TFont& Font) = 0;
    virtual int Ascent(const TFont& Font) = 0;
};

TTextMeasurer& FontTextMeasurer();
// Every character below U+0080 is |Height| / 2 (at least 1) wide, every other
// one |Height|; a line is |Height| high with 4/5 of it above the base line.
TTextMeasurer& FakeTextMeasurer();

// ---- Canvas ----------------------------------------------------------------------------

enum TFillStyle { fsSurface, fsBorder };

using TCopyMode = int;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

constexpr unsigned LAYOUT_RTL = 0x00000001;
// Background modes: how text cells and the gaps of styled lines are filled.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawTextEx's extra parameters.
struct DRAWTEXTPARAMS {
    unsigned cbSize = sizeof(DRAWTEXTPARAMS);
    int iTabLength = 8;     // in average character widths
    int iLeftMargin = 0;
    int iRightMargin = 0;
    unsigned uiLengthDrawn = 0;  // out: characters processed
};

class TGraphic;
class TBitmap;
struct TImageData;

// Drawing surface with the class library's pixel rules: rectangles exclude
// their right and bottom edge, lines their end point. Two implementations:
// TBitmapCanvas draws pixels, TRecordingCanvas logs the calls.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value) { FFont->Assign(*Value); }
    TPen* Pen() const { return FPen.get(); }
    void SetPen(const TPen* Value) { FPen->Assign(*Value); }
    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(const TBrush* Value) { FBrush->Assign(*Value); }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(const TPoint& Value) { FPenPos = Value; }
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }

    // Size of the surface in pixels.
    virtual TSize Size() const = 0;

    // Background mode and colour. They follow the brush (a solid brush:
    // OPAQUE in its colour, else TRANSPARENT) until set, and again after the
    // brush changes. Both setters return the previous value.
    int BkMode() const;
    virtual int SetBkMode(int Mode);
    TColor BkColor() const;
    virtual TColor SetBkColor(TColor Color);

    // Shapes.
    virtual void FillRect(const TRect& Rect) = 0;        // brush, pen mode ignored
    virtual void FrameRect(const TRect& Rect) = 0;       // one pixel in the brush colour
    virtual void Rectangle(int X1, int Y1, int X2, int Y2) = 0;
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    virtual void MoveTo(int X, int Y);
    virtual void LineTo(int X, int Y) = 0;               // end point not drawn; PenPos := (X, Y)
    virtual void Polyline(const std::vector<TPoint>& Points) = 0;
    virtual void Polygon(const std::vector<TPoint>& Points) = 0;
    virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
    void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
    virtual void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
    virtual void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
    virtual void FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) = 0;
    virtual void DrawFocusRect(const TRect& Rect) = 0;   // XOR dots: twice = unchanged
    virtual TColor Pixels(int X, int Y) const = 0;       // -1 outside the surface
    virtual void SetPixels(int X, int Y, TColor Color) = 0;

    // Text. TextOut draws at the top-left of the text cell; with a solid brush
    // the cell background is filled. PenPos moves to the end of the text.
    virtual void TextOut(int X, int Y, const std::string& Text) = 0;
    virtual void TextRect(const TRect& Rect, int X, int Y, const std::string& Text) = 0;
    int TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
    int TextHeight(const std::string& Text) { return TextExtent(Text).cy; }
    TSize TextExtent(const std::string& Text);
    // Returns the height of the text; DT_CALCRECT only measures and adjusts Rect.
    virtual int DrawText(const std::string& Text, TRect& Rect, unsigned Format);
    virtual int DrawTextEx(const std::string& Text, TRect& Rect, unsigned Format, DRAWTEXTPARAMS* Params);

    // Pictures.
    virtual void Draw(int X, int Y, const TGraphic* Graphic);
    virtual void StretchDraw(const TRect& Rect, const TGraphic* Graphic) = 0;
    // Copies Source's SourceRect into Dest with CopyMode (stretched when sizes differ).
    virtual void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) = 0;
    // Copies a part of Bitmap with every pixel of Color replaced by the brush colour.
    virtual void BrushCopy(const TRect& Dest, const TBitmap* Bitmap, const TRect& Source, TColor Color) = 0;

    // Window-system drawing, done by us.
    virtual bool DrawEdge(TRect& Rect, unsigned Edge, unsigned Flags);
    virtual bool DrawFrameControl(const TRect& Rect, unsigned Type, unsigned State);

    // Clipping: the bounding box of the region (the whole surface without one).
    virtual TRect ClipRect() const = 0;
    virtual void SelectClipRect(const TRect& Rect) = 0;
    virtual void UnionClipRect(const TRect& Rect) = 0;
    virtual void IntersectClipRect(const TRect& Rect) = 0;
    virtual void ExcludeClipRect(const TRect& Rect) = 0;
    virtual void ResetClip() = 0;

    // LAYOUT_RTL mirrors every x about the surface width; text stays readable.
    unsigned Layout() const { return FLayout; }
    virtual void SetLayout(unsigned Value) { FLayout = Value; }

    // The measurer of TextExtent and DrawText.
    virtual TTextMeasurer& Measurer() = 0;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    friend class TGraphic;
    // Draws the pixels of Image (its Source part) into Dest, skipping the
    // transparent colour when Transparent.
    virtual void DrawImage(const TImageData& Image, const TRect& Dest, const TRect& Source, bool Transparent,
                           TColor TransparentColor) = 0;
    // One laid-out line of DrawText at (X, Y), clipped to Clip unless DT_NOCLIP.
    virtual void DrawTextLine(int X, int Y, const std::string& Text, const TRect& Clip, unsigned Format) = 0;

    void Changing();
    void Changed();

private:
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TPoint FPenPos;
    TCopyMode FCopyMode = cmSrcCopy;
    unsigned FLayout = 0;
    // Explicit background settings and the brush they were made under.
    void FixBackground(int Mode, TColor Color);
    bool FBkSet = false;
    int FBkMode = OPAQUE;
    TColor FBkColor = clWhite;
    TColor FBkBrushColor = clWhite;
    TBrushStyle FBkBrushStyle = bsSolid;
};

// A canvas on 32-bit pixels: either its own surface or a bitmap's.
class TBitmapCanvas : public TCanvas {
public:
    TBitmapCanvas(int Width, int Height, TColor Background = clWhite);
    explicit TBitmapCanvas(TImageData* Target);   // borrowed: a bitmap's pixels
    ~TBitmapCanvas() override;

    TSize Size() const override;
    void FillRect(const TRect& Rect) override;
    void FrameRect(const TRect& Rect) override;
    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    using TCanvas::Rectangle;
    // Starts a new path: the pen's dash pattern starts again.
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void Polyline(const std::vector<TPoint>& Points) override;
    void Polygon(const std::vector<TPoint>& Points) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    using TCanvas::Ellipse;
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) override;
    void DrawFocusRect(const TRect& Rect) override;
    TColor Pixels(int X, int Y) const override;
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
    TTextMeasurer& Measurer() override;
    // Replaces the font engine (tests); nullptr restores it.
    void SetMeasurer(TTextMeasurer* Value) { FMeasurer = Value; }

    // Saves the surface as a PNG file (screenshots of tests).
    void SaveToPngFile(const std::string& FileName) const;

    struct TImpl;
    TImpl& Impl() const { return *FImpl; }

protected:
    void DrawImage(const TImageData& Image, const TRect& Dest, const TRect& Source, bool Transparent,
                   TColor TransparentColor) override;
    void DrawTextLine(int X, int Y, const std::string& Text, const TRect& Clip, unsigned Format) override;

private:
    std::unique_ptr<TImpl> FImpl;
    TTextMeasurer* FMeasurer = nullptr;
};

// Logs every call with its arguments, one line each, for tests that must not
// depend on fonts or pixels ("FillRect(0,0,10,10) brush=$00FFFFFF").
class TRecordingCanvas : public TCanvas {
public:
    explicit TRecordingCanvas(int Width = 1000, int Height = 1000);

    const std::vector<std::string>& Log() const { return FLog; }
    void ClearLog() { FLog.clear(); }
    // Lines of the log that start with Operation (e.g. "TextOut").
    std::vector<std::string> LogOf(const std::string& Operation) const;

    TSize Size() const override { return FSize; }
    void FillRect(const TRect& Rect) override;
    void FrameRect(const TRect& Rect) override;
    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    using TCanvas::Rectangle;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void Polyline(const std::vector<TPoint>& Points) override;
    void Polygon(const std::vector<TPoint>& Points) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    using TCanvas::Ellipse;
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) override;
    void DrawFocusRect(const TRect& Rect) override;
    TColor Pixels(int X, int Y) const override;
    void SetPixels(int X, int Y, TColor Color) override;
    void TextOut(int X, int Y, const std::string& Text) override;
    void TextRect(const TRect& Rect, int X, int Y, const std::string& Text) override;
    int DrawText(const std::string& Text, TRect& Rect, unsigned Format) override;
    int DrawTextEx(const std::string& Text, TRect& Rect, unsigned Format, DRAWTEXTPARAMS* Params) override;
    void Draw(int X, int Y, const TGraphic* Graphic) override;
    void StretchDraw(const TRect& Rect, const TGraphic* Graphic) override;
    void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) override;
    void BrushCopy(const TRect& Dest, const TBitmap* Bitmap, const TRect& Source, TColor Color) override;
    bool DrawEdge(TRect& Rect, unsigned Edge, unsigned Flags) override;
    bool DrawFrameControl(const TRect& Rect, unsigned Type, unsigned State) override;
    TRect ClipRect() const override { return FClip; }
    void SelectClipRect(const TRect& Rect) override;
    void UnionClipRect(const TRect& Rect) override;
    void IntersectClipRect(const TRect& Rect) override;
    void ExcludeClipRect(const TRect& Rect) override;
    void ResetClip() override;
    void SetLayout(unsigned Value) override;
    int SetBkMode(int Mode) override;
    TColor SetBkColor(TColor Color) override;
    TTextMeasurer& Measurer() override { return FMeasurer ? *FMeasurer : FakeTextMeasurer(); }
    void SetMeasurer(TTextMeasurer* Value) { FMeasurer = Value; }

protected:
    void DrawImage(const TImageData&, const TRect&, const TRect&, bool, TColor) override {}
    // Logs each laid-out line of DrawText as "  line(x,y,\"text\")".
    void DrawTextLine(int X, int Y, const std::string& Text, const TRect& Clip, unsigned Format) override;

private:
    void Add(std::string Line);
    std::string PenText() const;
    std::string BrushText() const;
    std::string FontText() const;

    TSize FSize;
    TRect FClip;
    std::vector<std::string> FLog;
    bool FQuiet = false;
    TTextMeasurer* FMeasurer = nullptr;
};

// Free forms of the window-system text and frame routines.
int DrawText(TCanvas* Canvas, const std::string& Text, TRect& Rect, unsigned Format);
int DrawTextEx(TCanvas* Canvas, const std::string& Text, TRect& Rect, unsigned Format, DRAWTEXTPARAMS* Params);
bool DrawEdge(TCanvas* Canvas, TRect& Rect, unsigned Edge, unsigned Flags);
bool DrawFrameControl(TCanvas* Canvas, const TRect& Rect, unsigned Type, unsigned State);
int SetBkMode(TCanvas* Canvas, int Mode);
TColor SetBkColor(TCanvas* Canvas, TColor Color);

// ---- Pictures ------------------------------------------------------------------------------

// Guards of the decoders: larger declared sizes are refused before allocating.
constexpr int MaxGraphicDimension = 32768;
constexpr std::int64_t MaxGraphicPixels = 64LL * 1024 * 1024;

class TGraphic : public TPersistent {
public:
    ~TGraphic() override;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // A copy of the same class; the caller owns it.
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    // Class name as the class library shows it ("TBitmap").
    virtual std::string ClassName() const = 0;

    virtual void LoadFromBytes(const std::vector<std::uint8_t>& Data) = 0;   // EInvalidGraphic
    virtual std::vector<std::uint8_t> SaveToBytes() const = 0;
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream) const;
    void LoadFromFile(const std::string& FileName);    // EFOpenError, EInvalidGraphic
    void SaveToFile(const std::string& FileName) const; // through a temporary file and a rename

    // The pixels as drawn (nullptr when empty); owned by the graphic.
    virtual const TImageData* ImageData() const = 0;

    TNotifyEvent OnChange;

protected:
    friend class TCanvas;
    friend class TBitmapCanvas;
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) const;
    virtual TColor DrawTransparentColor() const { return clNone; }
    void Changed();

private:
    bool FTransparent = false;
    bool FModified = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

// Device-independent bitmap; BMP on streams and files.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int AWidth, int AHeight);
    TBitmap(const TBitmap& Source);
    ~TBitmap() override;
    TBitmap& operator=(const TBitmap& Source);
    void Assign(TPersistent* Source) override;   // any graphic: its pixels
    void Assign(const TGraphic& Source);

    int Width() const override;
    int Height() const override;
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    void SetSize(int AWidth, int AHeight);   // keeps the overlapping pixels, new ones white
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value) { FPixelFormat = Value; }
    // Transparent colour: the top-left pixel in tmAuto, else the one set.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor Value);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value) { FTransparentMode = Value; }

    TCanvas* Canvas();
    TColor Pixel(int X, int Y) const;      // -1 outside
    void SetPixel(int X, int Y, TColor Color);

    // Loads a bitmap resource of the program by name (EResNotFound when absent).
    void LoadFromResourceName(std::uintptr_t Instance, const std::string& ResName);

    std::unique_ptr<TGraphic> Clone() const override;
    std::string ClassName() const override { return "TBitmap"; }
    void LoadFromBytes(const std::vector<std::uint8_t>& Data) override;
    std::vector<std::uint8_t> SaveToBytes() const override;
    const TImageData* ImageData() const override;
    TImageData* MutableImageData();

protected:
    TColor DrawTransparentColor() const override;

private:
    std::unique_ptr<TImageData> FImage;
    std::unique_ptr<TBitmapCanvas> FCanvas;
    TPixelFormat FPixelFormat = pf24bit;
    TTransparentMode FTransparentMode = tmAuto;
    TColor FTransparentColor = clDefault;
    // Size set while the other side is 0 and no pixels exist yet, so that
    // Width then Height (in either order) makes the bitmap.
    TSize FEmptySize{0, 0};
};

VCL_EXCEPTION(EResNotFound, Exception);

// Folder of the program's bitmap resources ("NAME.bmp"); by default
// "resources" beside the executable.
std::string ResourceDirectory();
void SetResourceDirectory(const std::string& Dir);

// An icon: ICO on streams and files, drawn with its transparency.
class TIcon : public TGraphic {
public:
    TIcon();
    ~TIcon() override;
    int Width() const override;
    int Height() const override;
    void SetWidth(int) override;
    void SetHeight(int) override;
    std::unique_ptr<TGraphic> Clone() const override;
    std::string ClassName() const override { return "TIcon"; }
    void LoadFromBytes(const std::vector<std::uint8_t>& Data) override;
    std::vector<std::uint8_t> SaveToBytes() const override;
    const TImageData* ImageData() const override;

private:
    std::unique_ptr<TImageData> FImage;
    std::vector<std::uint8_t> FData;
};

// Loads any supported picture by its content: BMP, JPEG, PNG, GIF (first
// frame), ICO. PNG and GIF become bitmaps.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;
    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(const TGraphic* Value);      // copies
    TBitmap* Bitmap();                           // replaces a non-bitmap graphic by an empty bitmap
    TIcon* Icon();
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    // A picture or a graphic (copied); nullptr empties the picture.
    void Assign(TPersistent* Source) override;
    void Assign(const TPicture& Source);
    void LoadFromBytes(const std::vector<std::uint8_t>& Data);
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;

    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};

// Images of one size kept side by side with their masks.
class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner, int AWidth = 16, int AHeight = 16);
    ~TImageList() override;
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int Value);     // clears the list
    void SetHeight(int Value);    // clears the list
    int Count() const { return static_cast<int>(FImages.size()); }
    // Adds the image (wider bitmaps hold several); Mask's white pixels are
    // transparent. Returns the index of the first added image.
    int Add(const TBitmap* Image, const TBitmap* Mask);
    // Pixels of MaskColor are transparent (clDefault: the top-left pixel's).
    int AddMasked(const TBitmap* Image, TColor MaskColor);
    void Delete(int Index);
    void Clear();
    // Disabled images are drawn embossed in the button shadow and highlight colours.
    void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;
    // Image Index on a background of the list's BkColor (clNone: white).
    void GetBitmap(int Index, TBitmap* Image) const;
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor Value) { FBkColor = Value; }

    TNotifyEvent OnChange;

    struct TEntry;  // one image; defined with the implementation

private:
    const TEntry& Entry(int Index) const;
    int FWidth;
    int FHeight;
    TColor FBkColor = clNone;
    std::vector<std::unique_ptr<TEntry>> FImages;
};
