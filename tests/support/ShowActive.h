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
// that has just started sometimes never maps the first window it is asked
// to: a window still not there after a while is shown again.
inline void ShowActive(TForm* Form, QWidget*& Window) {
    Form->Show();
    Window = WindowWidgetOf(Form);
    ASSERT_NE(Window, nullptr);
    Window->activateWindow();
    for (int Again = 0; Again < 2 && !QTest::qWaitForWindowExposed(Window, 5000); ++Again) {
        Form->Hide();
        QTest::qWait(100);
        Form->Show();
        Window->activateWindow();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window, 10000));
}
