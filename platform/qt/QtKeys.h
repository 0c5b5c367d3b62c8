// Qt's keys as the class library's virtual keys and characters.
#pragma once

#include <QString>
#include <Qt>
#include <string>

// The virtual key of a Qt key; 0 for a key that has none.
int VirtualKeyOf(int QtKey, Qt::KeyboardModifiers Modifiers);
// The characters WM_CHAR carries for a key press: Ctrl+letter 1-26, Enter
// 13, Esc 27, Tab 9, Backspace 8, the typed text otherwise; none for arrows,
// function keys and other keys without text.
std::u16string CharsOf(int QtKey, Qt::KeyboardModifiers Modifiers, const QString& Text);
