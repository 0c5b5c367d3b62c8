// Native Qt widgets for the standard controls: a line edit, push button,
// check box, radio button and combo box inside the control's window.
// Private to platform/qt and its tests.
#pragma once

#include <memory>

#include "QtPeer.h"

// The peer of a standard control (edit, button, check box, radio button,
// combo box), or nullptr for any other control.
std::unique_ptr<TWindowPeer> MakeStdControlPeer(TWinControl* Control);
// The native widget showing Control, or nullptr.
QWidget* NativeWidgetOf(const TWinControl* Control);
// The tab bar of a page control, or nullptr.
class QTabBar;
QTabBar* TabBarOf(const TWinControl* Control);
