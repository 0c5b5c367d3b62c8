// A table in a 1280 x 1024 window of the offscreen Qt host, shown and
// exposed, for the benchmarks that repaint what a person would see.
#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Forms.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "RezGrid.h"

struct TShownTable {
    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Grid = nullptr;   // owned by the form

    // Setup runs on the table before the window shows.
    TShownTable(int Cols, int Rows, const std::function<void(TRezUzevirOraz*)>& Setup = {}) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        StartQtHost();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1280, 1024);
        Grid = new TRezUzevirOraz(Form.get());
        Grid->SetLook(glXP);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 1280, 1024);
        Grid->SetColCount(Cols);
        Grid->SetRowCount(Rows);
        if (Setup) Setup(Grid);
        Form->Show();
        QWidget* window = WindowWidgetOf(Form.get());
        for (int i = 0; i < 200 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!ClientWidgetOf(Grid)->isVisible()) std::abort();
    }
};

// Rows rows with "<r * 7 + c> 居室" in columns First to Last, written under
// one update lock.
inline void FillNumberedRooms(TRezUzevirOraz* Grid, int Rows, int First, int Last) {
    Grid->BeginUpdate();
    Grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = First; c <= Last; ++c) Grid->SetCells(c, r, std::to_string(r * 7 + c) + " 居室");
    Grid->EndUpdate();
}
