#include "Menus.h"

void TPopupMenu::Popup(int X, int Y)
{
    FPopupPoint = Point(X, Y);
    if (OnPopup)
        OnPopup(this);
    if (OnShow)
        OnShow(this, FPopupPoint);
}
