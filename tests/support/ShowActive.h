// A form shown on a real or offscreen Qt screen and made the active window,
// for the tests that then type or click into it as a person does.
#pragma once

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Forms.h"
#include "QtPeer.h"

// Shows Form and waits until its window is exposed and active; Window is its
// window. Active, as the window manager makes the window a person clicks
// into; without one, activation is asynchronous and a late activation would
// take the keyboard back from an editor opened after this. A window manager
// must be ready first (realinput::TWindowManager): one that has just
// started drops the first windows it is asked to map.
inline void ShowActive(TForm* Form, QWidget*& Window) {
    // Long enough for a loaded machine; reached only when it never comes.
    constexpr int Deadline = 20000;
    Form->Show();
    Window = WindowWidgetOf(Form);
    ASSERT_NE(Window, nullptr);
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window, Deadline));
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window, Deadline));
}
