// The application's hint window while tables show HTML hints: the hint is
// laid out and drawn as markup, or as wide text when it is encoded Unicode
// text.
#pragma once

#include <string>

#include "Forms.h"

class THTMLHintWindow : public THintWindow {
public:
    explicit THTMLHintWindow(TComponent* AOwner);

    // (0, 0, width, height) of the laid-out hint, without margins.
    TRect CalcHintRect(int MaxWidth, const std::string& AHint, void* AData) override;
    // Sizes the window to the hint with margins of 16 by 4 pixels (8 by 4
    // for wide text), keeps it on the virtual screen and shows it top-most
    // without activating it.
    void ActivateHint(TRect Rect, const std::string& AHint) override;

    int TextWidth() const { return FTextWidth; }
    int TextHeight() const { return FTextHeight; }
    const std::u16string& WideCaption() const { return FWideCaption; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    // The text changed: the window repaints and keeps its size.
    void CMTextChanged(TMessage& Message);

private:
    // Measures AHint within Bounds; false for markup, true for wide text.
    bool Measure(const std::string& AHint, TRect Bounds, int& Width, int& Height);

    int FTextHeight = 0;
    int FTextWidth = 0;
    std::u16string FWideCaption;
};

// The font of wide-text hints; a table sets it to its font before its hint shows.
std::string& HTMLHintFontName();
