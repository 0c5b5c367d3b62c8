// A table in a process of its own, on the desktop's clipboard: the other end
// of the clipboard tests between processes.
//
//   GridClipboardPeer copy-text | copy-cells | copy-html | copy-texts
//       fills a table, copies, prints "ready" and keeps offering the copy
//       until its standard input ends (120 s at most); copy-texts copies as text the first
//       sixteen of cell_texts::Awkward() in four rows of four
//   GridClipboardPeer paste
//       pastes at the first cell of an empty 2 x 2 table and prints each
//       non-empty cell as "col row colour[b] text" ("b": bold; CR and LF
//       as "\r" and "\n"), one a line
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "CellTexts.h"
#include "QtHost.h"
#include "RezGrid.h"

namespace {

void Fill(TRezUzevirOraz& G)
{
    G.SetCellEx(0, 0, "部屋");
    G.SetCellEx(1, 0, "6.0");
    G.SetCellEx(0, 1, "two\r\nlines");
    G.SetCellEx(1, 1, "x\"y");
    G.SetColors(1, 0, clYellow);
    G.SetFontStyles(0, 1, TFontStyles{fsBold});
}

// Serves the clipboard until the test closes our input.
int Serve()
{
    std::puts("ready");
    std::fflush(stdout);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 0) > 0) {
            char buf[64];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0)
                QApplication::quit();
        }
    });
    poll.start(20);
    // A test that never ends our input (it hangs itself) is not waited for.
    QTimer::singleShot(120000, [] {
        std::puts("gave up: its input did not end within 120 s");
        std::fflush(stdout);
        QApplication::quit();
    });
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    StartQtHost(argc, argv);
    const std::string mode = argv[1];
    TRezUzevirOraz grid(nullptr);
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetFixedRows(0);
    grid.SetFixedCols(0);
    grid.SetOptions(grid.Options() << goEditing);
    grid.Navigation()->SetAllowFmtClipboard(true);
    if (mode == "paste") {
        grid.SetSelectionEx({0, 0, 0, 0});
        grid.PasteSelectionFromClipboard();
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c)
                if (std::string text = grid.GetCellEx(c, r); !text.empty()) {
                    for (std::size_t p = 0; (p = text.find_first_of("\r\n", p)) != std::string::npos;)
                        text.replace(p, 1, text[p] == '\r' ? "\\r" : "\\n");
                    std::printf("%d %d %d%s %s\n", c, r, int(grid.GetColors(c, r)),
                                grid.FontStyles(c, r).Contains(fsBold) ? "b" : "", text.c_str());
                }
        return 0;
    }
    if (mode == "copy-texts") {
        grid.SetColCount(4);
        grid.SetRowCount(4);
        for (int i = 0; i < 16; ++i)
            grid.SetCellEx(i % 4, i / 4, cell_texts::Awkward()[i]);
        grid.SetSelectionEx({0, 0, 3, 3});
        grid.Navigation()->SetAllowFmtClipboard(false);
        grid.CopySelectionToClipboard();
        return Serve();
    }
    Fill(grid);
    grid.SetSelectionEx({0, 0, 1, 1});
    if (mode == "copy-text") {
        grid.Navigation()->SetAllowFmtClipboard(false);
        grid.CopySelectionToClipboard();
    } else if (mode == "copy-cells") {
        grid.CopySelectionToClipboard();
    } else if (mode == "copy-html") {
        grid.CopyToClipBoardAsHTML();
    } else {
        return 2;
    }
    return Serve();
}
