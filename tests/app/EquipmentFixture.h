// The small house as the equipment sheet reads it: products, design tables
// and totals tables filled directly.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "JobDriver.h"
#include "Main.h"
#include "QuoteFixture.h"
#include "RezGrid.h"
#include "StdCtrls.h"

namespace equipmentfixture {

using Strings = std::vector<std::string>;
using TCells = std::vector<std::pair<int, std::string>>;

// Products: F1 supply fan, M1..M3 exhaust fans, D1 DK fan, G1 inlet, P1 duct
// fan, X1 without a price; hoods H1 (supply), HE (exhaust), HD (DK), HC
// (colour kind 3); colour ホワイト "-W"; for the local-parts step the series
// L1 (150φ) with the outdoor hood LH and the indoor part LP.
inline jobdriver::TMasterFixture SheetMasters()
{
    jobdriver::TMasterFixture m;
    auto fan = [&](const char* code, const char* product, const char* name, const char* price, TCells more = {}) {
        jobdriver::TRow row{{0, code}, {1, product}, {2, name}, {8, price}};
        row.insert(row.end(), more.begin(), more.end());
        m.Fans.Rows.push_back(row);
    };
    fan("F1", "FS1", "給気ファン1", "10000");
    fan("M1", "MS1", "排気ファン1", "8000");
    fan("M2", "MS2", "排気ファン2", "9000");
    fan("M3", "MS3", "排気ファン3", "9500");
    fan("D1", "DS1", "DKファン1", "20000");
    fan("G1", "GS1", "給気口1", "700");
    fan("P1", "PS1", "ダクトファン1", "15000");
    fan("X1", "XS1", "価格なし", "お問合せ");
    fan("LP", "LPS", "局所部材", "300.6", {{11, "○"}, {19, "○"}});
    auto hood = [&](const char* code, const char* product, const char* name, const char* price, const char* kind,
                    const char* series = "") {
        m.Hoods.Rows.push_back({{0, code}, {1, series}, {2, product}, {3, name}, {5, price}, {7, kind}});
    };
    hood("H1", "HS1", "給気フード1", "3000", "");
    hood("HE", "HSE", "排気フード1", "2500", "");
    hood("HD", "HSD", "DKフード1", "5000", "");
    hood("HC", "HSC", "色フード", "1000", "3");
    hood("LH", "LHS", "屋外フード", "1200.7", "", "L1");
    m.HoodSeries.Rows = {{{0, "L1"}, {1, "局所シリーズ"}, {5, "○"}, {6, "○"}, {7, "○"}}};
    m.Colours.Rows = {{{0, "C1"}, {1, "ホワイト"}, {2, "-W"}, {6, "○"}}};
    return m;
}

inline void SetRate(TForm1& F, const std::string& Text)
{
    F.ComboBox2->Items()->Clear();
    F.ComboBox2->Items()->Add(Text);
    F.ComboBox2->SetItemIndex(0);
}

// Design and totals tables emptied, the rate "0.5".
inline void ClearJob(TForm1& F)
{
    for (TRezUzevirOraz* t : {F.RezUzevirOraz5, F.RezUzevirOraz6, F.RezUzevirOraz8, F.RezUzevirOraz10,
                              F.RezUzevirOraz12, F.RezUzevirOraz13, F.RezUzevirOraz14})
        t->ClearRect(0, t->FixedRows(), t->GetAllColCount() - 1, t->RowCount() - 1);
    F.ClearTotals();
    SetRate(F, "0.5");
}

// A supply-fan row: 給気ファン1 with 給気フード1.
inline void Supply(TForm1& F, const std::string& Floor, const std::string& Room, const std::string& Extra,
                   const std::string& Combined, const std::string& Designed)
{
    TRezUzevirOraz* t = F.RezUzevirOraz5;
    int r = t->FixedRows();
    while (r < t->RowCount() && !t->GetCellEx(1, r).empty()) ++r;
    if (r >= t->RowCount()) t->SetRowCount(r + 1);
    for (const auto& [c, v] : TCells{{0, Floor}, {1, Room}, {3, "給気ファン1"}, {4, "給気フード1"}, {5, Extra},
                                     {8, Combined}, {9, Designed}})
        t->SetCellEx(c, r, v);
}

// Keys (floor + room) into the exhaust design table's room columns.
inline void Served(TForm1& F, const Strings& Keys)
{
    TRezUzevirOraz* e = F.RezUzevirOraz10;
    if (e->RowCount() < 4) e->SetRowCount(4);
    const int cols[] = {0, 2, 5, 8};
    for (std::size_t i = 0; i < Keys.size(); ++i) e->SetCellEx(cols[i % 4], 3 + static_cast<int>(i / 4), Keys[i]);
}

// DK table rows: floor, room, total airflow, required airflow, units; kind
// K1, hood DKフード1, 2.5 m × 8 m² = 20 m³.
inline void Dk(TForm1& F, const std::vector<Strings>& Rows)
{
    TRezUzevirOraz* t = F.RezUzevirOraz12;
    t->SetRowCount(static_cast<int>(Rows.size()) + 1);
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const Strings& v = Rows[i];
        for (const auto& [c, text] : TCells{{0, v[0]}, {1, v[1]}, {2, "K1"}, {3, "DKフード1"}, {5, v[2]}, {6, v[3]},
                                            {7, v[4]}, {8, "2.5"}, {9, "8"}, {10, "20"}})
            t->SetCellEx(c, r, text);
    }
}

// The worked small house: リビング (2 units) and 寝室 on supply fans, トイレ
// and 浴室 on the exhaust design, キッチン a DK room.
inline void SmallHouse(TForm1& F)
{
    F.FPlanTypeFlag = 0;
    jobdriver::SetRooms(F, jobdriver::SmallHouseRooms(), 0.5);
    Supply(F, "1階", "リビング", "1", "20", "40");
    Supply(F, "2階", "寝室", "", "20", "20");
    Served(F, {"1階トイレ", "1階浴室"});
    quotefixture::FillTotals(F.RezUzevirOraz33, {{"F1,H1", "20", "1階リビング"},
                                                 {"F1,H1", "20", "1階リビング"},
                                                 {"F1,H1", "20", "2階寝室"},
                                                 {"M1,HE", "25", "1階トイレ"},
                                                 {"M1,HE", "25", "1階浴室"}});
    Dk(F, {{"1階", "キッチン", "30", "10", "1"}});
    quotefixture::FillTotals(F.RezUzevirOraz30, {{"D1", "1階キッチン"}});
    F.FQuoteSupplyVolume = 60;
    F.FDesignExhaustVolume = 50;
    F.FDuctExhaustVolume = 0;
    F.Edit1->SetText("山田様邸");
    F.Edit3->SetText("山田工務店");
}

}  // namespace equipmentfixture
