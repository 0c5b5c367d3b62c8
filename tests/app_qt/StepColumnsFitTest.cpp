// Every step's page of the main window on the sample master, with each text
// the master can put into a product, room or summary cell entered in turn:
// no cell or header text is wider than its cell (and no header's lines
// taller), as the table itself measures it, except in the tables whose widths are given, which then show
// the whole text in the cell's hint. A screen of each page is kept.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ComCtrls.h"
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

    // The width of the cell at display column D, row R, with the columns its block spans.
    static int CellWidth(TRezUzevirOraz* T, int D, int R)
    {
        const int last = std::min(T->ColCount() - 1, D + std::max(0, T->CellSpan(D, R).X));
        int width = 0;
        for (int c = D; c <= last; ++c)
            width += T->ColWidths(c);
        return width;
    }

    // Every cell of T whose text is wider than the cell, as "(col,row) text need>width".
    static Strings Overflows(TRezUzevirOraz* T)
    {
        Strings out;
        for (int d = 0; d < T->ColCount(); ++d)
            for (int r = 0; r < T->RowCount(); ++r) {
                const int real = T->RealColIndex(d);
                if (T->IsMergedNonBaseCell(d, r) || T->GetCellEx(real, r).empty())
                    continue;
                const TSize need = T->GetCellTextSize(real, r, false);
                const int width = CellWidth(T, d, r);
                if (need.cx > width)
                    out.push_back("(" + std::to_string(real) + "," + std::to_string(r) + ") " + T->GetCellEx(real, r) +
                                  " " + std::to_string(need.cx) + ">" + std::to_string(width));
                // A header's lines all show (a block of rows has the heights of its rows).
                const std::string text = T->GetCellEx(real, r);
                const int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
                const int tall = lines * need.cy - (lines - 1) * 2 * T->XYOffset().Y;
                int height = 0;
                for (int b = r; b <= std::min(T->RowCount() - 1, r + std::max(0, T->CellSpan(d, r).Y)); ++b)
                    height += T->RowHeights(b);
                if (r < T->FixedRows() && tall > height)
                    out.push_back("(" + std::to_string(real) + "," + std::to_string(r) + ") " + T->GetCellEx(real, r) +
                                  " " + std::to_string(tall) + " high>" + std::to_string(height));
            }
        return out;
    }

    // Puts each text of Texts into column Col of the first data row in turn
    // and collects what does not fit; the widest stays.
    static Strings TryTexts(TRezUzevirOraz* T, int Col, const Strings& Texts)
    {
        Strings out;
        if (T->RowCount() <= T->FixedRows())
            T->SetRowCount(T->FixedRows() + 1);
        const int row = T->FixedRows();
        std::string widest;
        int widestNeed = -1;
        for (const std::string& text : Texts) {
            T->SetCellEx(Col, row, text);
            for (const std::string& o : Overflows(T))
                out.push_back(o);
            const int need = T->GetCellTextSize(Col, row, false).cx;
            if (need > widestNeed) {
                widestNeed = need;
                widest = text;
            }
        }
        T->SetCellEx(Col, row, widest);
        return out;
    }
};

TEST_F(StepColumnsFit, EveryStepShowsTheLongestTextsItsMasterCanPutThereWhole)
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
    Strings codes;
    for (const std::string& c : Column(f->RezUzevirOraz18, 2))
        codes.push_back(c + "-W [受20]");
    const Strings bands = {"224.00 m3/h ～ 164.00 m3/h", "1224.50 m3/h ～ 1164.50 m3/h", "120.25 m3/h"};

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
           {{0, placed}, {1, fans}, {2, placed}, {4, fans}, {5, placed}, {7, fans}, {8, placed}, {10, fans}}}}},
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
        main_window_on_screen::Settle();
        for (const auto& [member, columns] : c.Tables) {
            TRezUzevirOraz* T = f->*member;
            SCOPED_TRACE(T->Name());
            Strings overflows = Overflows(T);   // the headers
            for (const auto& [col, texts] : columns)
                for (const std::string& o : TryTexts(T, col, texts))
                    overflows.push_back(o);
            // The widths of the house and DK tables are given: there a cut
            // text shows whole in the hint.
            if (!overflows.empty() && T->ShowHint() && T->HintShowLargeText())
                continue;
            EXPECT_TRUE(overflows.empty()) << overflows.size() << " cut, first " << overflows[0];
        }
        // The window as it shows the page (an offscreen screen is smaller than it).
        f->Invalidate();
        main_window_on_screen::Settle();
        std::filesystem::create_directories(WENDOLAX_APP_QT_OUTPUT);
        const std::string shot = std::string(WENDOLAX_APP_QT_OUTPUT) + "/step_" + c.Page + ".png";
        EXPECT_TRUE(window->grab().toImage().save(QString::fromStdString(shot))) << shot;
    }
}

}  // namespace step_columns_fit_test
