// The small house's quotation as computed by hand, cell by cell, and the
// workbook as xlrd reads it: shared by the end-to-end tests that run the job
// through the window's handlers and through a person's clicks and keys.
//
// By hand: R = 0.5 × (50 + 5 + 10 + 40) = 52.5; S = 2·20 + 20 = 60; band
// 90 .. 30; up units of 25 → 2 (50 > 30), E = 50; キッチン needs
// 20 × 0.5 = 10 → D1 once (30).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "support/PeerTools.h"

namespace small_house_quotation {

// The questions the job answers with No: no duct design, no local parts.
inline const char* const DuctQuestion = "ダクトの設計を行いますか?";
inline const char* const LocalQuestion = "局所換気部材の設計を行いますか?";

// ---- The quotation read back ---------------------------------------------------------

// One workbook as a reader saw it: sheet → cell → value text; numbers as
// the reader wrote them.
struct TBookView {
    std::map<std::string, std::map<std::string, std::string>> Cells;
    std::map<std::string, int> Visibility;
    std::vector<std::string> Merges;   // "sheet!A19:A20"
};

inline std::string Unescape(const std::string& S)
{
    std::string out;
    for (std::size_t i = 0; i < S.size(); ++i) {
        if (S[i] != '\\' || i + 1 == S.size()) {
            out += S[i];
            continue;
        }
        const char n = S[++i];
        out += n == 't' ? '\t' : n == 'r' ? '\r' : n == 'n' ? '\n' : n;
    }
    return out;
}

inline TBookView ReadWithXlrd(const std::string& File)
{
    int code = 0;
    const std::string out = peer::Python(std::string(WENDOLAX_SMALL_HOUSE_SOURCES) + "/quote_cells.py", peer::Quote(File), code);
    EXPECT_EQ(code, 0) << out;
    TBookView view;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::size_t start = 0;
        for (;;) {
            const auto tab = line.find('\t', start);
            f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (f[0] == "sheet" && f.size() == 3) view.Visibility[f[1]] = std::stoi(f[2]);
        else if (f[0] == "merge" && f.size() == 3) view.Merges.push_back(f[1] + "!" + f[2]);
        else if (f[0] == "cell" && f.size() == 5) view.Cells[f[1]][f[2]] = Unescape(f[4]);
    }
    return view;
}

// A cell of the hand computation: a number or a text, and how it follows.
struct TExpect {
    const char* Sheet;
    const char* Cell;
    std::string Text;       // expected text, or empty for a number
    double Number = 0;
    const char* How = "";
};
inline TExpect N(const char* Sheet, const char* Cell, double V, const char* How = "")
{
    return {Sheet, Cell, "", V, How};
}
inline TExpect T(const char* Sheet, const char* Cell, const std::string& V, const char* How = "")
{
    return {Sheet, Cell, V, 0, How};
}

// The cells of Table that differ in View, one line each ("" when all agree).
inline std::string Differences(const char* Reader, const TBookView& View, const std::vector<TExpect>& Table)
{
    std::string out;
    for (const TExpect& e : Table) {
        const auto sheet = View.Cells.find(e.Sheet);
        const std::string got =
            sheet == View.Cells.end() || !sheet->second.count(e.Cell) ? std::string() : sheet->second.at(e.Cell);
        bool same = false;
        if (!e.Text.empty()) {
            same = got == e.Text;
        } else {
            char* end = nullptr;
            const double v = std::strtod(got.c_str(), &end);
            same = !got.empty() && *end == 0 && std::fabs(v - e.Number) <= 1e-9 * std::max(1.0, std::fabs(e.Number));
        }
        if (!same)
            out += std::string(Reader) + " " + e.Sheet + "!" + e.Cell + ": \"" + got + "\", expected " +
                   (e.Text.empty() ? FloatToStr(e.Number) : "\"" + e.Text + "\"") + " (" + e.How + ")\n";
    }
    return out;
}

inline const char* const Quote = "見積シート";
inline const char* const Selection = "機材選定表";
inline const char* const Local = "局所換気部材";

// The hand computation, cell by cell: the quotation sheet.
inline std::vector<TExpect> QuoteSheet()
{
    return {
        // Customer.
        T(Quote, "AB3", "山田工務店", "builder"), T(Quote, "AB4", "山田様邸", "name"),
        T(Quote, "AB6", "東京都千代田区", "address"),
        // Item lines: name, code, unit price, quantity, amount.
        T(Quote, "A17", "給気", "supply fans"), T(Quote, "E17", "給気ファン1"), T(Quote, "W17", "VF-1"),
        N(Quote, "AC17", 10000), N(Quote, "AH17", 3, "2 + 1 units"), N(Quote, "AL17", 30000, "3 × 10000"),
        T(Quote, "A18", "排気", "up fans"), T(Quote, "E18", "中風量ファンM1"), T(Quote, "W18", "EF-M1"),
        N(Quote, "AC18", 8000), N(Quote, "AH18", 2, "n = 2"), N(Quote, "AL18", 16000),
        T(Quote, "A19", "フード", "hood block"), T(Quote, "E19", "給気フード1"), T(Quote, "W19", "SH-1"),
        N(Quote, "AC19", 3000), N(Quote, "AH19", 3, "one per supply fan"), N(Quote, "AL19", 9000),
        T(Quote, "E20", "排気フードE"), T(Quote, "W20", "EH-1"), N(Quote, "AC20", 2500),
        N(Quote, "AH20", 2, "one per up fan"), N(Quote, "AL20", 5000),
        T(Quote, "A21", "DKファン"), T(Quote, "E21", "DKファン1"), T(Quote, "W21", "DK-1"), N(Quote, "AC21", 20000),
        N(Quote, "AH21", 1, "D1 once"), N(Quote, "AL21", 20000),
        T(Quote, "A22", "DKフード"), T(Quote, "E22", "DKフード"), T(Quote, "W22", "DH-1"), N(Quote, "AC22", 5000),
        N(Quote, "AH22", 1), N(Quote, "AL22", 5000), T(Quote, "AR22", "-", "no colour choice"),
        T(Quote, "A24", "合計"), T(Quote, "AC24", "(税別)"), T(Quote, "AH24", "￥85,000", "sum of the amounts"),
        N(Quote, "AS10", 85000, "30000 + 16000 + 9000 + 5000 + 20000 + 5000"),
        // Key figures.
        N(Quote, "M45", 135, "ventilated volume 50+20+5+10+40+10"), N(Quote, "M46", 10, "納戸 excluded"),
        N(Quote, "M47", 20, "キッチン's DK volume"), N(Quote, "M48", 0.5, "rate"),
        N(Quote, "I53", 52.5, "R"), N(Quote, "I54", 50, "E + D"), N(Quote, "I55", 60, "S"),
        T(Quote, "AW39", "wendolax1.30-", "stamp"),
        // Design summary.
        T(Quote, "AD45", "1階"), T(Quote, "AG45", "リビング"), N(Quote, "AK45", 20), N(Quote, "AO45", 2),
        T(Quote, "AR45", "給気フード1"), T(Quote, "AD46", "2階"), T(Quote, "AG46", "寝室"), N(Quote, "AK46", 16),
        N(Quote, "AO46", 1), T(Quote, "AR46", "給気フード1"),
        // DK row.
        N(Quote, "A60", 2), T(Quote, "D60", "キッチン"), N(Quote, "K60", 10, "20 × 0.5"), N(Quote, "Q60", 30, "D1"),
        N(Quote, "W60", 1.5, "30 ÷ (20 × 1)"),
        // Power and electricity.
        N(Quote, "J71", 31, "3·3 + 2·5 + 12 W"), N(Quote, "J73", 603, "⌈0.001·31·24·30·27⌉"),
        T(Quote, "A74", "※電気代目安単価27円/kWh(税込)"), N(Quote, "E77", 50, "Hz"),
        // Airflow boxes: fan and hood of each pair with its unit airflow.
        T(Quote, "A78", "給気ファン1"), T(Quote, "A79", "給気フード1"), T(Quote, "L79", "20 m3/h"),
        T(Quote, "R78", "中風量ファンM1"), T(Quote, "R79", "排気フードE"), T(Quote, "AC79", "25 m3/h"),
        T(Quote, "AI78", "DKファン1"), T(Quote, "AI79", "DKフード"), T(Quote, "AT79", "30 m3/h"),
        // DK room table.
        N(Quote, "A97", 2), T(Quote, "D97", "キッチン"), T(Quote, "M97", "DKファン1 DK-1"),
        T(Quote, "AG97", "DKフード DH-1"), N(Quote, "AX97", 1),
    };
}

// The equipment selection sheet, and the quotation's rate that reads it.
inline std::vector<TExpect> SelectionSheet()
{
    return {
        N(Quote, "I56", 0.571428571428571, "=機材選定表!H64"),
        // Head.
        T(Selection, "A1", "(第1種換気方式)"), T(Selection, "B48", "エリア1合計"), T(Selection, "G5", "0.5回/h"),
        N(Selection, "A8", 1),
        // Main rows: リビング, トイレ, 浴室, 寝室, 納戸.
        N(Selection, "D8", 2.5), N(Selection, "E8", 20), N(Selection, "F8", 50), N(Selection, "G8", 25),
        T(Selection, "H8", "○"), N(Selection, "I8", 25), N(Selection, "L8", 20), N(Selection, "M8", 2),
        N(Selection, "N8", 40), N(Selection, "W8", 26000, "2 × (10000 + 3000)"),
        T(Selection, "C8", "リビング"), T(Selection, "J8", "給気ファン1"), T(Selection, "K8", "VF-1"),
        T(Selection, "T8", "給気フード1"), T(Selection, "V8", "SH-1"),
        N(Selection, "F9", 5), N(Selection, "G9", 2.5), N(Selection, "I9", 2.5), N(Selection, "Q9", 25),
        N(Selection, "R9", 1), N(Selection, "S9", 25), N(Selection, "W9", 10500, "8000 + 2500"),
        T(Selection, "C9", "トイレ"), T(Selection, "O9", "中風量ファンM1"), T(Selection, "P9", "EF-M1"),
        T(Selection, "T9", "排気フードE"), T(Selection, "V9", "EH-1"),
        N(Selection, "F10", 10), N(Selection, "S10", 25), N(Selection, "W10", 10500), T(Selection, "C10", "浴室"),
        T(Selection, "O10", "中風量ファンM1"), T(Selection, "P10", "EF-M1"),
        N(Selection, "F23", 40), N(Selection, "G23", 20), N(Selection, "M23", 1), N(Selection, "N23", 20),
        N(Selection, "W23", 13000), T(Selection, "C23", "寝室"), T(Selection, "J23", "給気ファン1"),
        T(Selection, "K23", "VF-1"), T(Selection, "T23", "給気フード1"), T(Selection, "V23", "SH-1"),
        N(Selection, "F24", 10), N(Selection, "G24", 5), T(Selection, "H24", "-", "not ventilated"),
        // DK line (キッチン).
        N(Selection, "F49", 20), N(Selection, "G49", 10), N(Selection, "L49", 30), N(Selection, "M49", 1),
        N(Selection, "W49", 25000, "20000 + 5000"), T(Selection, "C49", "キッチン"),
        T(Selection, "J49", "DKファン", "fan kind"), T(Selection, "T49", "DKフード"),
        // Area summary.
        N(Selection, "H62", 52.5), T(Selection, "E63", "計画換気量(給気)"), N(Selection, "H63", 60),
        N(Selection, "H64", 0.571428571428571, "60 ÷ (52.5 ÷ 0.5)"), N(Selection, "M62", 10), N(Selection, "M63", 30),
        N(Selection, "M64", 1.5, "=M63/(M62/0.5)"),
    };
}

// The local ventilation parts sheet (hidden: no local parts quoted).
inline std::vector<TExpect> LocalSheet()
{
    return {N(Local, "AU6", 0), N(Local, "AU46", 0)};
}

inline std::vector<TExpect> HandComputation()
{
    std::vector<TExpect> all = QuoteSheet();
    for (auto part : {SelectionSheet(), LocalSheet()}) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace small_house_quotation
