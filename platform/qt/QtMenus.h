// Menus under Qt. Private to platform/qt and its tests.
#pragma once

class QMenu;
class TMenu;
class TMenuItem;
class TWinControl;

// Adds Parent's visible items to Target: sub-menus, separators, actions
// that click the item (while it is still in Menu).
void FillQtMenu(QMenu* Target, TMenu* Menu, TMenuItem* Parent);
// Popup menus without an OnShow of their own open as Qt menus (or no longer).
void InstallQtPopupMenus(bool Install);
// A form whose border does not let the user size it.
bool FixedSizeForm(const TWinControl* Control);
