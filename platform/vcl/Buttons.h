// Speed buttons of the class library: windowless buttons with a glyph.
#pragma once

#include <memory>

#include "Controls.h"
#include "Graphics.h"
#include "StdCtrls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
using TNumGlyphs = int;   // 1..4: up, disabled, down, stays-down images side by side

// A flat or raised button without a window: it never takes the focus. With
// a GroupIndex it stays down when clicked; one button of a group is down
// (AllowAllUp lets the down one come up again).
class TSpeedButton : public TGraphicControl, public TNativeViewHolder {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap* Value);
    TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(TNumGlyphs Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    // Pixels between the glyph and the caption (-1: centred together).
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    // Pixels from the edge to the glyph (-1: centred).
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    // Without a background of its own: the parent shows around the glyph.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // The mouse is over the button (a flat one shows its edge then).
    bool MouseInControl() const { return FMouseInControl; }
    // Down while held with the mouse over it, exclusive while it stays down.
    TButtonState State() const;
    // The image of the glyph for the current state (the up image when the
    // glyph has fewer images); nullptr without a glyph.
    std::unique_ptr<TBitmap> StateGlyph() const;

    // The user clicked it (mouse or host): a grouped button goes down, then OnClick.
    void Click() override;

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;

private:
    void Changed() override;
    std::unique_ptr<TBitmap> FGlyph;
    TNumGlyphs FNumGlyphs = 1;
    bool FFlat = false;
    bool FDown = false;
    bool FPressed = false;   // mouse held down on it (captured)
    bool FPressedInside = false;
    bool FTransparent = false;
    bool FMouseInControl = false;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
};
