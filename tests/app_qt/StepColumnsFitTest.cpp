// Every step's page of the main window on the sample master, with each text
// the master can put into a product, room or summary cell entered in turn:
// in the tables whose widths follow their texts no cell or header text is
// wider than its cell (and no header's lines taller), as the table itself
// measures it; in every table a text shown cut (by its column, the table's
// edge or its row) is the cell's hint, and a text shown whole gives none. A
// screen of each page is kept.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "LocalParts.h"
#include "MainWindowOnScreen.h"
#include "RezGrid.h"

namespace step_columns_fit_test {

using Strings = std::vector<std::string>;

// A table of a page and what its data columns can show.
struct TCase {
    const char* Page;
    TTabSheet* TForm1::*Sheet;
    std::vector<std::pair<TRezUzevirOraz* TForm1::*, std::map<int, Strings>>> Tables;
};

class StepColumnsFit : public main_window_on_screen::TMainWindowOnScreen {
protected:
    Strings Column(TRezUzevirOraz* Master, int Col)
    {
        Strings out;
        for (int r = 0; r < Master->GetRowCountEx(); ++r)
            if (!Master->GetCellEx(Col, r).empty())
                out.push_back(Master->GetCellEx(Col, r));
        return out;
    }

    static std::string Where(TRezUzevirOraz* T, int Real, int R)
    {
        return "(" + std::to_string(Real) + "," + std::to_string(R) + ") " + T->GetCellEx(Real, R) + " ";
    }

    // The width of the cell at display column D, row R, with the columns its block spans.
    static int CellWidth(TRezUzevirOraz* T, int D, int R)
    {
        const int last = std::min(T->ColCount() - 1, D + std::max(0, T->CellSpan(D, R).X));
        int width = 0;
        for (int c = D; c <= last; ++c)
            width += T->ColWidths(c);
        return width;
    }

    // What a cell's text needs: the table measures it as one line, and
    // draws a header's lines one below the other in the cell's font.
    static TSize Need(TRezUzevirOraz* T, int Real, int R)
    {
        const TSize one = T->GetCellTextSize(Real, R, false);   // sets the canvas to the cell's font
        std::istringstream text(T->GetCellEx(Real, R));
        int widest = 0, lines = 0;
        for (std::string line; std::getline(text, line); ++lines)
            widest = std::max(widest, T->Canvas()->TextWidth(line));
        if (lines < 2)
            return one;
        return TSize(widest + 2 * T->XYOffset().X, lines * one.cy - (lines - 1) * 2 * T->XYOffset().Y);
    }

    // Every cell of T whose text is wider than its cell, or a header's
    // lines taller, as "(col,row) text need>width".
    static Strings Overflows(TRezUzevirOraz* T)
    {
        Strings out;
        for (int d = 0; d < T->ColCount(); ++d)
            for (int r = 0; r < T->RowCount(); ++r) {
                const int real = T->RealColIndex(d);
                if (T->IsMergedNonBaseCell(d, r) || T->GetCellEx(real, r).empty())
                    continue;
                const TSize need = Need(T, real, r);
                const int width = CellWidth(T, d, r);
                if (need.cx > width)
                    out.push_back(Where(T, real, r) + std::to_string(need.cx) + ">" + std::to_string(width));
                // A block of rows has the heights of its rows.
                int height = 0;
                for (int b = r; b <= std::min(T->RowCount() - 1, r + std::max(0, T->CellSpan(d, r).Y)); ++b)
                    height += T->RowHeights(b);
                if (r < T->FixedRows() && need.cy > height)
                    out.push_back(Where(T, real, r) + std::to_string(need.cy) + " high>" + std::to_string(height));
            }
        return out;
    }

    // The hint the table gives with the mouse at (X, Y) of its client area.
    static std::string HintAt(TRezUzevirOraz* T, int X, int Y)
    {
        THintInfo info;
        info.HintControl = T;
        info.CursorPos = TPoint{X, Y};
        T->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        return info.HintStr;
    }

    // Every cell of T a person cannot read: shown cut (its column, the
    // table's edge, its rows) with a hint other than its text, or shown
    // whole with a hint. Cells out of sight (scrolled) are left out.
    static Strings Unreadable(TRezUzevirOraz* T)
    {
        Strings out;
        const TRect client = T->ClientRect();
        for (int d = 0; d < T->ColCount(); ++d)
            for (int r = 0; r < T->RowCount(); ++r) {
                const int real = T->RealColIndex(d);
                const std::string text = T->GetCellEx(real, r);
                if (T->IsMergedNonBaseCell(d, r) || text.empty())
                    continue;
                const TRect cell = T->CellRect(d, r);
                const TRect shown(std::max(cell.Left, client.Left), std::max(cell.Top, client.Top),
                                  std::min(cell.Right, client.Right), std::min(cell.Bottom, client.Bottom));
                if (shown.Width() <= 0 || shown.Height() <= 0)
                    continue;
                const TSize need = Need(T, real, r);
                const bool cut = need.cx > shown.Width() || need.cy > shown.Height();
                const std::string hint = HintAt(T, (shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2);
                if (cut && hint != text)
                    out.push_back(Where(T, real, r) + "cut, hint \"" + hint + "\"");
                if (!cut && !hint.empty())
                    out.push_back(Where(T, real, r) + "whole, hint \"" + hint + "\"");
            }
        return out;
    }

    // Puts each text of Texts into column Col of the first data row in
    // turn and collects what does not fit its cell (Fits) and what cannot
    // be read; the widest stays.
    static void TryTexts(TRezUzevirOraz* T, int Col, const Strings& Texts, Strings& Wide, Strings& Unread)
    {
        if (T->RowCount() <= T->FixedRows())
            T->SetRowCount(T->FixedRows() + 1);
        const int row = T->FixedRows();
        std::string widest;
        int widestNeed = -1;
        for (const std::string& text : Texts) {
            T->SetCellEx(Col, row, text);
            for (const std::string& o : Overflows(T))
                Wide.push_back(o);
            for (const std::string& o : Unreadable(T))
                Unread.push_back(o);
            const int need = T->GetCellTextSize(Col, row, false).cx;
            if (need > widestNeed) {
                widestNeed = need;
                widest = text;
            }
        }
        T->SetCellEx(Col, row, widest);
    }
};

TEST_F(StepColumnsFit, EveryTextTheMasterCanPutInAStepTableIsReadInItsCellOrItsHint)
{
    const Strings floors = {"1階", "2階", "3階"};
    const Strings rooms = Column(f->RezUzevirOraz20, 0);
    const Strings fans = Column(f->RezUzevirOraz15, 2);
    Strings hoods = Column(f->RezUzevirOraz18, 3);
    const Strings walls = Column(f->RezUzevirOraz22, 1);
    const Strings kinds = Column(f->RezUzevirOraz16, 1);
    const Strings colours = Column(f->RezUzevirOraz23, 1);
    ASSERT_GT(fans.size(), 10u);
    ASSERT_GT(hoods.size(), 5u);
    ASSERT_GT(rooms.size(), 5u);
    Strings placed;
    for (const std::string& r : rooms)
        placed.push_back("3階" + r);
    Strings parts = hoods;
    parts.insert(parts.end(), fans.begin(), fans.end());
    const Strings codes = LocalParts::AllCodes({f->RezUzevirOraz15, f->RezUzevirOraz18, f->RezUzevirOraz23});
    const auto made = std::count_if(codes.begin(), codes.end(),
                                    [](const std::string& c) { return c.find(" [受20]") != std::string::npos; });
    ASSERT_GT(made, 0) << "the sample master has made-to-order hoods";
    const Strings bands = {"224.00 m3/h ～ 164.00 m3/h", "1224.50 m3/h ～ 1164.50 m3/h", "9999.99 m3/h ～ 9969.99 m3/h",
                           "120.25 m3/h"};
    const Strings airflows = {"12.5", "1234.56"};

    using F = TForm1;
    const TCase cases[] = {
        {"customer", &F::TabSheet1, {{&F::RezUzevirOraz1, {}}, {&F::RezUzevirOraz21, {}}}},
        {"house", &F::TabSheet2, {{&F::RezUzevirOraz2, {}}, {&F::RezUzevirOraz3, {{0, floors}, {1, rooms}}}}},
        {"supply_fan",
         &F::TabSheet3,
         {{&F::RezUzevirOraz4, {{1, bands}}}, {&F::RezUzevirOraz5, {{0, floors}, {1, rooms}, {3, fans}, {4, hoods}}}}},
        {"supply_inlet",
         &F::TabSheet4,
         {{&F::RezUzevirOraz7, {{1, bands}}}, {&F::RezUzevirOraz6, {{0, floors}, {1, rooms}, {3, hoods}, {4, fans}}}}},
        {"duct", &F::TabSheet5, {{&F::RezUzevirOraz8, {{1, floors}, {2, rooms}, {5, fans}, {7, walls}}}}},
        {"exhaust_fan",
         &F::TabSheet6,
         {{&F::RezUzevirOraz9, {{1, bands}}},
          {&F::RezUzevirOraz10,
           {{0, placed}, {1, fans}, {2, placed}, {4, fans}, {5, placed}, {7, fans}, {8, placed}, {10, fans}}},
          {&F::RezUzevirOraz34, {{0, floors}, {1, rooms}, {2, airflows}, {3, fans}, {4, hoods}}}}},
        {"supply_removal", &F::TabSheet7, {{&F::RezUzevirOraz11, {{0, floors}, {1, rooms}, {3, fans}, {4, hoods}}}}},
        {"dk_fan", &F::TabSheet8, {{&F::RezUzevirOraz12, {{0, floors}, {1, rooms}, {2, kinds}, {3, hoods}, {4, colours}}}}},
        {"local_parts",
         &F::TabSheet9,
         {{&F::RezUzevirOraz13, {{3, parts}, {4, colours}, {5, codes}}},
          {&F::RezUzevirOraz14, {{3, parts}, {4, colours}, {5, codes}}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Page);
        f->ShowStepPage(f->*c.Sheet);
        main_window_on_screen::Drain();
        for (const auto& [member, columns] : c.Tables) {
            TRezUzevirOraz* T = f->*member;
            SCOPED_TRACE(T->Name());
            const Strings headers = Overflows(T);
            EXPECT_TRUE(headers.empty()) << headers.size() << " headers cut, first " << headers[0];
            Strings wide, unread;
            for (const auto& [col, texts] : columns)
                TryTexts(T, col, texts, wide, unread);
            EXPECT_TRUE(unread.empty()) << unread.size() << " unreadable, first " << unread[0];
            // The widths of the house and DK tables are given; the others
            // follow what their masters can put there.
            if (T != f->RezUzevirOraz3 && T != f->RezUzevirOraz12)
                EXPECT_TRUE(wide.empty()) << wide.size() << " wider than their cells, first " << wide[0];
        }
        // The window as it shows the page (an offscreen screen is smaller than it).
        f->Invalidate();
        main_window_on_screen::Drain();
        std::filesystem::create_directories(WENDOLAX_APP_QT_OUTPUT);
        const std::string shot = std::string(WENDOLAX_APP_QT_OUTPUT) + "/step_" + c.Page + ".png";
        EXPECT_TRUE(window->grab().toImage().save(QString::fromStdString(shot))) << shot;
    }
}

// The duct rooms under the exhaust table: headed, and their caption in the
// open between the two tables.
TEST_F(StepColumnsFit, TheDuctRoomsOfTheExhaustPageHaveTheirHeadersAndAClearCaption)
{
    f->ShowStepPage(f->TabSheet6);
    main_window_on_screen::Drain();
    TRezUzevirOraz* ducts = f->RezUzevirOraz34;
    const Strings headers = {"階", "居室名", "風量", "排気ファン", "フード"};
    for (int c = 0; c < int(headers.size()); ++c)
        EXPECT_EQ(ducts->GetCellEx(c, 0), headers[c]) << c;
    const TRect fans = f->RezUzevirOraz10->BoundsRect();
    const TRect caption = f->Label27->BoundsRect();
    const TRect table = ducts->BoundsRect();
    EXPECT_GE(caption.Top, fans.Bottom);
    EXPECT_GE(table.Top, caption.Bottom);
    EXPECT_LE(table.Bottom, f->Label12->Top());
    EXPECT_LE(table.Right, f->TabSheet6->ClientWidth());
    // As the duct step leaves it.
    const Strings row = {"2階", "トイレ", "45.5", f->RezUzevirOraz15->GetCellEx(2, 1), f->RezUzevirOraz18->GetCellEx(3, 1)};
    for (int c = 0; c < int(row.size()); ++c)
        ducts->SetCellEx(c, 1, row[c]);
    f->Label27->Show();
    ducts->Show();
    f->Invalidate();
    main_window_on_screen::Drain();
    const std::string shot = std::string(WENDOLAX_APP_QT_OUTPUT) + "/step_exhaust_fan_ducts.png";
    std::filesystem::create_directories(WENDOLAX_APP_QT_OUTPUT);
    EXPECT_TRUE(window->grab().toImage().save(QString::fromStdString(shot))) << shot;
}

}  // namespace step_columns_fit_test
