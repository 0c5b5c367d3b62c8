// Menus of the class library, as far as the controls use them: a popup menu
// that a host shows at a screen point.
#pragma once

#include "Classes.h"
#include "Types.h"

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner) : TComponent(AOwner) {}

    // Shows the menu with its top-left corner at the screen point (X, Y):
    // fires OnPopup, then hands the point to the host through OnShow.
    virtual void Popup(int X, int Y);
    // The point of the last Popup.
    TPoint PopupPoint() const { return FPopupPoint; }

    TNotifyEvent OnPopup;
    // The window host shows the menu here; headless it stays unset.
    std::function<void(TPopupMenu* Menu, TPoint ScreenPoint)> OnShow;

private:
    TPoint FPopupPoint{-1, -1};
};
