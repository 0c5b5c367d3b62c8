// Panels, bevels, images and the timer of the class library.
#pragma once

#include <memory>

#include "Controls.h"
#include "Graphics.h"
#include "StdCtrls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A windowed container drawn with an outer and an inner bevel and its
// caption in the middle; its children are aligned inside the bevels.
class TPanel : public TCustomControl, public TNativeViewHolder {
public:
    explicit TPanel(TComponent* AOwner);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Value);
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    // Room between the outer and the inner bevel.
    int PanelBorderWidth() const { return FPanelBorderWidth; }
    void SetPanelBorderWidth(int Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // Pixels the bevels take on each side.
    int BevelInset() const;

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;

private:
    void Changed() override;
    TPanelBevel FBevelOuter = bvRaised;
    TPanelBevel FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FPanelBorderWidth = 0;
    TAlignment FAlignment = taCenter;
};

// A line or frame drawn lowered or raised; takes no input.
class TBevel : public TGraphicControl, public TNativeViewHolder {
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// Shows its Picture: at the top-left corner, centred (Center), or stretched
// over the whole control (Stretch). Proportional keeps the aspect: it
// shrinks a picture too big for the control, and with Stretch also enlarges.
class TImage : public TGraphicControl, public TNativeViewHolder {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture* Value) { FPicture->Assign(*Value); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Where the picture is drawn in client coordinates (empty without one).
    TRect DestRect() const;

protected:
    void Paint() override;

private:
    void PictureChanged();
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FTransparent = false;
    bool FAutoSize = false;
};

// ---- TTimer ----------------------------------------------------------------------------

class TTimerWindow;

// Calls OnTimer every Interval milliseconds of the message clock while it is
// enabled (the window host's clock under a host), from its creation on.
// Setting Interval starts the period again. OnTimer may free its own timer.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Milliseconds; 0 stops the timer.
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);

    TNotifyEvent OnTimer;

protected:
    virtual void Timer();

private:
    friend class TTimerWindow;
    void UpdateTimer();

    bool FEnabled = true;
    unsigned FInterval = 1000;
    // The hidden window whose timer ticks; made on first use. A timer freed
    // during its own tick leaves it to free itself once the tick is over.
    std::unique_ptr<TTimerWindow> FWindow;
};
