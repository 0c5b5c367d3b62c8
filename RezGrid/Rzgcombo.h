// The table's combo box: the standard combo with a flat look (a one-pixel
// frame, a sunken border while hot, a flat or themed drop-down button), a
// settable button width and width of the dropped list.
#pragma once

#include <string>

#include "Controls.h"
#include "StdCtrls.h"

class TRZGCustomCombo : public TComboBox {
public:
    explicit TRZGCustomCombo(TComponent* AOwner);

    // Takes the focus when the mouse enters.
    bool AutoFocus() const { return FAutoFocus; }
    void SetAutoFocus(bool Value) { FAutoFocus = Value; }
    // Setting it sets Ctl3D to the opposite.
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    // The drop-down button's edge when not themed: etched instead of raised.
    bool Etched() const { return FEtched; }
    void SetEtched(bool Value);
    // Pixels at the right edge; only 14 to 32 are taken.
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    // A sunken border while hot or focused.
    bool FocusBorder() const { return FFocusBorder; }
    void SetFocusBorder(bool Value) { FFocusBorder = Value; }
    // Width of the dropped list; 0 or less leaves the system's.
    int DropWidth() const { return FDropWidth; }
    void SetDropWidth(int Value);
    // The owner sets it on Windows XP or later: themed button, single frame.
    bool IsWinXP() const { return FIsWinXP; }
    void SetIsWinXP(bool Value) { FIsWinXP = Value; }
    bool MouseInControl() const { return FMouseInControl; }

    // major.minor.release.build, one byte each from the high one.
    virtual int GetVersionNr() const;
    std::string Version() const;
    void SetVersion(const std::string&) {}

protected:
    void Dispatch(TMessage& Message) override;
    // The frame and the button edge on the whole window, when flat.
    void DrawBorders();
    bool Is3DBorderControl() const;

private:
    void DrawControlBorder(TCanvas* Canvas);
    void DrawButtonBorder(TCanvas* Canvas);
    void PaintFlat();
    bool FAutoFocus = false;
    bool FFlat = true;
    bool FEtched = false;
    TColor FOldColor;
    bool FOldParentColor;
    int FButtonWidth;
    bool FFocusBorder = false;
    bool FMouseInControl = false;
    int FDropWidth = 0;
    bool FIsWinXP = false;
};

class TRZGComboBox : public TRZGCustomCombo {
public:
    using TRZGCustomCombo::TRZGCustomCombo;
};
