// A running Qt host for the tests, a control that logs its messages, and
// helpers to show a form and wait for Qt.
#pragma once

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Forms.h"
#include "Graphics_Qt.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "support/ShowActive.h"

// Logs every message it gets; Reply, when set, answers first and may keep a
// message from the default handling by returning true.
class TProbe : public TCustomControl {
public:
    explicit TProbe(TComponent* AOwner) : TCustomControl(AOwner)
    {
        SetTabStop(true);
        auto inner = WindowProc;
        WindowProc = [this, inner](TMessage& M) {
            Log.push_back(M);
            if (Reply && Reply(M))
                return;
            inner(M);
        };
    }

    std::vector<TMessage> Log;
    std::function<bool(TMessage&)> Reply;

    // The messages of these ids, in order.
    std::vector<TMessage> Of(std::initializer_list<UINT> Ids) const
    {
        std::vector<TMessage> out;
        for (const TMessage& m : Log)
            for (UINT id : Ids)
                if (m.Msg == id)
                    out.push_back(m);
        return out;
    }
    int IndexOf(UINT Id, int From = 0) const
    {
        for (int i = From; i < int(Log.size()); ++i)
            if (Log[i].Msg == Id)
                return i;
        return -1;
    }

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->FillRect(ClientRect());
    }
};

// Handles events until Done says so or Ms milliseconds passed; whether it did.
// (QTest's own QTRY macros return quietly from the test on failure.)
// Pixels of a window grab that differ from the same thing painted offscreen.
inline int Differing(const QImage& Screen, const TBitmapCanvas& Expected) {
    int N = 0;
    for (int y = 0; y < Screen.height(); ++y)
        for (int x = 0; x < Screen.width(); ++x) N += FromQRgb(Screen.pixel(x, y)) != Expected.Pixels(x, y);
    return N;
}

#ifdef WENDOLAX_QT_OUTPUT
// Where the tests leave their screenshots.
inline QString QtOutputDir() {
    const QString Dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    QDir().mkpath(Dir);
    return Dir;
}
#endif

inline bool WaitFor(const std::function<bool()>& Done, int Ms = 5000)
{
    return QTest::qWaitFor(Done, Ms);
}

// Pixels of the control's client area on the screen that differ from
// Expected; -1 when the sizes differ.
inline int ScreenPixelsDiffering(QWidget* Client, const TBitmapCanvas& Expected)
{
    const QImage screen = Client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (screen.width() != Expected.Size().cx || screen.height() != Expected.Size().cy)
        return -1;
    int n = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            n += FromQRgb(screen.pixel(x, y)) != Expected.Pixels(x, y);
    return n;
}

// Where the bar's style draws Part (thumb, groove...) now.
inline QRect ScrollBarPart(QScrollBar* Bar, QStyle::SubControl Part)
{
    QStyleOptionSlider opt;
    opt.initFrom(Bar);
    opt.orientation = Bar->orientation();
    opt.minimum = Bar->minimum();
    opt.maximum = Bar->maximum();
    opt.sliderPosition = Bar->sliderPosition();
    opt.sliderValue = Bar->value();
    opt.singleStep = Bar->singleStep();
    opt.pageStep = Bar->pageStep();
    opt.subControls = QStyle::SC_All;
    return Bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, Part, Bar);
}

class QtHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartQtHost();
        FPreviousBoxes = SetMessageBoxService(&Boxes);
        Application->SetTitle("ウェンドラ");
    }
    void TearDown() override
    {
        SetMessageBoxService(FPreviousBoxes);
        QApplication::processEvents();
    }

    // Shows the form, makes it the active window and waits until it is.
    static void ShowActive(TForm* Form)
    {
        QWidget* w = nullptr;
        ::ShowActive(Form, w);
    }
    static QWidget* ClientOf(TWinControl* C) { return ClientWidgetOf(C); }

    TScriptedMessageBoxes Boxes;

private:
    TMessageBoxService* FPreviousBoxes = nullptr;
};
