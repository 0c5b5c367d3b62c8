// The canvas on a window's back buffer. Drawing outside WM_PAINT (XOR lines,
// pressed edges) lands in the buffer too and has the window show it.
#pragma once

#include <functional>

#include "Graphics.h"

// Draws into an image through TBitmapCanvas and reports each drawing call to a callback. Every
// override follows one pattern: the base class draws first, then Touch runs, so the callback finds
// the pixels already in place. It is told that something changed, not where. A drawing method
// added to the base class needs an override here as well, or its output would go unreported.
class TBufferCanvas : public TBitmapCanvas {
public:
    TBufferCanvas(TImageData* Target, std::function<void()> Touched)
        : TBitmapCanvas(Target), FTouched(std::move(Touched)) {}

    void FillRect(const TRect& Rect) override { TBitmapCanvas::FillRect(Rect); Touch(); }
    void FrameRect(const TRect& Rect) override { TBitmapCanvas::FrameRect(Rect); Touch(); }
    // The using line below brings back the base overloads of this name, which the override would
    // otherwise hide.
    void Rectangle(int X1, int Y1, int X2, int Y2) override { TBitmapCanvas::Rectangle(X1, Y1, X2, Y2); Touch(); }
    using TCanvas::Rectangle;
    void LineTo(int X, int Y) override { TBitmapCanvas::LineTo(X, Y); Touch(); }
    void Polyline(const std::vector<TPoint>& Points) override { TBitmapCanvas::Polyline(Points); Touch(); }
    void Polygon(const std::vector<TPoint>& Points) override { TBitmapCanvas::Polygon(Points); Touch(); }
    void Ellipse(int X1, int Y1, int X2, int Y2) override { TBitmapCanvas::Ellipse(X1, Y1, X2, Y2); Touch(); }
    using TCanvas::Ellipse;
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override
    {
        TBitmapCanvas::Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
        Touch();
    }
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override
    {
        TBitmapCanvas::Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
        Touch();
    }
    void FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle) override
    {
        TBitmapCanvas::FloodFill(X, Y, Color, FillStyle);
        Touch();
    }
    void DrawFocusRect(const TRect& Rect) override { TBitmapCanvas::DrawFocusRect(Rect); Touch(); }
    void SetPixels(int X, int Y, TColor Color) override { TBitmapCanvas::SetPixels(X, Y, Color); Touch(); }
    void TextOut(int X, int Y, const std::string& Text) override { TBitmapCanvas::TextOut(X, Y, Text); Touch(); }
    void TextRect(const TRect& Rect, int X, int Y, const std::string& Text) override
    {
        TBitmapCanvas::TextRect(Rect, X, Y, Text);
        Touch();
    }
    void StretchDraw(const TRect& Rect, const TGraphic* Graphic) override
    {
        TBitmapCanvas::StretchDraw(Rect, Graphic);
        Touch();
    }
    void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) override
    {
        TBitmapCanvas::CopyRect(Dest, Source, SourceRect);
        Touch();
    }
    void BrushCopy(const TRect& Dest, const TBitmap* Bitmap, const TRect& Source, TColor Color) override
    {
        TBitmapCanvas::BrushCopy(Dest, Bitmap, Source, Color);
        Touch();
    }

protected:
    // Where a base method draws by way of this virtual one, the callback runs once here and again
    // for the outer call, so it must tolerate repeats.
    void DrawImage(const TImageData& Image, const TRect& Dest, const TRect& Source, bool Transparent,
                   TColor TransparentColor) override
    {
        TBitmapCanvas::DrawImage(Image, Dest, Source, Transparent, TransparentColor);
        Touch();
    }
    void DrawTextLine(int X, int Y, const std::string& Text, const TRect& Clip, unsigned Format) override
    {
        TBitmapCanvas::DrawTextLine(X, Y, Text, Clip, Format);
        Touch();
    }

private:
    // An empty callback is allowed; without the test, calling it would throw
    // std::bad_function_call.
    void Touch()
    {
        if (FTouched)
            FTouched();
    }
    // Whatever the callback captures by reference or pointer must stay alive as long as drawing
    // goes on through this canvas.
    std::function<void()> FTouched;
};
