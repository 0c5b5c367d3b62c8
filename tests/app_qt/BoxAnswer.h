// The desktop's message boxes answered as a person answers them: a real
// click through the X server on a button, once the box shows and has the
// keyboard. A box runs a loop of its own, so a timer in that loop looks.
// A box still showing realinput::LongWait after it came (one without the
// button, one that never took the keyboard, one the click missed) would
// hold the test in that loop past any wait of its own: it fails the test,
// naming the box, and is closed.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/RealInput.h"

namespace box_answer {

class TBoxAnswer {
public:
    // Answer: the caption of the button clicked; empty for a box's only
    // button. Seen runs as each box shows, before the click (a screenshot).
    // Key: the box answered by this key through the X server ("Return" on
    // the button the box gives the keyboard) instead of a click.
    explicit TBoxAnswer(const char* Answer = "", std::function<void()> Seen = {}, const char* Key = "")
        : FAnswer(QString::fromUtf8(Answer)), FKey(Key), FSeen(std::move(Seen))
    {
        FTimer.setInterval(50);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Look(); });
        FTimer.start();
    }
    // The texts of the boxes answered, in order.
    std::vector<std::string> Texts;

    // A box answered and gone, the window of before active again.
    bool Answered() const { return !Texts.empty() && !QApplication::activeModalWidget(); }

private:
    void Look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box != FShowing) {
            FShowing = box;
            FShownAt = realinput::TClock::now();
        }
        const bool ready = box != FAnswering && box->isVisible() && box->isActiveWindow();
        QAbstractButton* button = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible() && (FAnswer.isEmpty() ? !button : b->text() == FAnswer))
                button = b;
        if (ready && button) {
            FAnswering = box;
            Texts.push_back(box->text().toStdString());
            if (FSeen)
                FSeen();
            if (!FKey.empty()) {
                // Without turning the box's loop meanwhile, as a person's
                // key reaches a box: the loop ends on it before the window
                // manager activates the window below.
                const std::function<void()> pump = std::exchange(realinput::Pump(), nullptr);
                realinput::Key(FKey.c_str());
                realinput::Pump() = pump;
                return;
            }
            const QPoint at = button->mapToGlobal(button->rect().center());
            realinput::Click(at.x(), at.y());
            return;
        }
        if (realinput::TClock::now() - FShownAt < std::chrono::milliseconds(realinput::LongWait))
            return;
        const char* why = box == FAnswering ? "the click on it did not close it"
                          : !button         ? "it has no such button"
                                            : "it never took the keyboard";
        ADD_FAILURE() << "a box waited " << realinput::LongWait << " ms for the answer \""
                      << (FAnswer.isEmpty() ? "its only button" : FAnswer.toStdString()) << "\" (" << why
                      << "): \"" << box->windowTitle().toStdString() << "\" " << box->text().toStdString();
        box->reject();
    }
    QString FAnswer;
    std::string FKey;   // answered by this key, not by a click
    std::function<void()> FSeen;
    QTimer FTimer;
    QPointer<QMessageBox> FAnswering;
    QPointer<QMessageBox> FShowing;   // the box Look last saw, since FShownAt
    realinput::TClock::time_point FShownAt;
};

}  // namespace box_answer
