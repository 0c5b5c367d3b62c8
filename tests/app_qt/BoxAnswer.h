// The desktop's message boxes answered as a person answers them: a real
// click through the X server on a button, once the box shows and has the
// keyboard. A box runs a loop of its own, so a timer in that loop looks.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "support/RealInput.h"

namespace box_answer {

class TBoxAnswer {
public:
    // Answer: the caption of the button clicked; empty for a box's only
    // button. Seen runs as each box shows, before the click (a screenshot).
    explicit TBoxAnswer(const char* Answer = "", std::function<void()> Seen = {})
        : FAnswer(QString::fromUtf8(Answer)), FSeen(std::move(Seen))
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
        if (!box || box == FAnswering || !box->isVisible() || !box->isActiveWindow())
            return;
        QAbstractButton* button = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible() && (FAnswer.isEmpty() ? !button : b->text() == FAnswer))
                button = b;
        if (!button)
            return;
        FAnswering = box;
        Texts.push_back(box->text().toStdString());
        if (FSeen)
            FSeen();
        const QPoint at = button->mapToGlobal(button->rect().center());
        realinput::Click(at.x(), at.y());
    }
    QString FAnswer;
    std::function<void()> FSeen;
    QTimer FTimer;
    QPointer<QMessageBox> FAnswering;
};

}  // namespace box_answer
