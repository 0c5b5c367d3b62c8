// Where the main window's controls and table cells lie in the program's
// window, worked out from the form's own layout: a main window made in this
// process (offscreen, never on the X server) on the same program folder,
// asked where its controls and cells are. The tests that click into the
// running program add the window's place on the screen.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>

#include <memory>
#include <string>

#include "ComCtrls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Main.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "ComObj.h"
#include "XlsAutomation.h"

namespace main_window_layout {

class TMainWindowLayout {
public:
    explicit TMainWindowLayout(const std::string& ProgramFolder)
    {
        StartQtHost();
        // The masters read as the program reads them: the step tables' column
        // widths follow their longest names.
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        FPreviousBoxes = SetMessageBoxService(&FBoxes);
        TForm1::SetProgramFolder(ProgramFolder);
        FForm.reset(NewForm<TForm1>(nullptr));
        // Shown, so that the menu bar takes its height above the client area.
        FForm->Show();
        QWidget* window = WindowWidgetOf(FForm.get());
        QWidget* client = ClientWidgetOf(FForm.get());
        if (window && client) FClientOffset = client->mapTo(window, QPoint(0, 0));
    }
    ~TMainWindowLayout()
    {
        FForm.reset();
        TForm1::SetProgramFolder("");
        SetMessageBoxService(FPreviousBoxes);
    }
    TMainWindowLayout(const TMainWindowLayout&) = delete;
    TMainWindowLayout& operator=(const TMainWindowLayout&) = delete;

    // The model's controls: the same names as the program's.
    TForm1& Form() const { return *FForm; }

    // Point (X, Y) of Control's client area in the program window's own
    // coordinates (inside the window manager's frame, below the top of the
    // menu bar). A control on a page lies where its page's sheet lies when
    // that page is the one shown: where the first page's sheet lies here.
    TPoint At(const TControl* Control, int X, int Y) const
    {
        TPoint p = Control->ClientToScreen(Point(X, Y));
        for (const TControl* c = Control; c; c = c->Parent())
            if (dynamic_cast<const TTabSheet*>(c)) {
                const TPoint sheet = c->ClientOrigin(), shown = FForm->TabSheet1->ClientOrigin();
                p = Point(p.X - sheet.X + shown.X, p.Y - sheet.Y + shown.Y);
                break;
            }
        const TPoint form = FForm->ClientOrigin();
        return Point(p.X - form.X + FClientOffset.x(), p.Y - form.Y + FClientOffset.y());
    }
    TPoint Centre(const TControl* Control) const
    {
        return At(Control, Control->ClientWidth() / 2, Control->ClientHeight() / 2);
    }
    // The middle of a table's cell, the table scrolled to its top left.
    TPoint Cell(TRezUzevirOraz* Table, int Col, int Row) const
    {
        const TRect r = Table->CellRect(Col, Row);
        return At(Table, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

private:
    TScriptedMessageBoxes FBoxes;
    TMessageBoxService* FPreviousBoxes = nullptr;
    std::unique_ptr<TForm1> FForm;
    QPoint FClientOffset;
};

}  // namespace main_window_layout
