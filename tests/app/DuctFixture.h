// The small house's masters with what the duct step needs: exhaust hoods
// with their losses, duct-capable fans, inner walls and fan curves.
#pragma once

#include <filesystem>
#include <string>

#include "../sample/SampleCalculator.h"
#include "JobDriver.h"
#include "SysUtils.h"

namespace ductfixture {

// Hood "排気フードX" (H0): loss 1.5 at 100φ, 3 at 150φ; "排気フードY" (H5,
// code ending in "-"): loss 0.5. Fans 排気ファンA (F20, curve 50 Hz
// Curve(100, 160), 60 Hz Curve(110, 168)) and 排気ファンB (F21, FS6, no
// curve). Walls 塩ビ管 0.02, スパイラル管 0.03, 旧管 (not offered).
inline jobdriver::TMasterFixture Masters()
{
    using jobdriver::TRow;
    const std::string o = "○";
    jobdriver::TMasterFixture m = jobdriver::SmallHouseMasters();
    m.Hoods.Rows[0] = {{0, "H0"}, {1, "S1"}, {2, "EH-0"}, {3, "排気フードX"}, {4, "2"}, {5, "2000"},
                       {8, "1.5"}, {9, "20"}, {10, "3"}, {11, "30"}};
    m.Hoods.Rows.push_back({{0, "H5"}, {1, "S1"}, {2, "EH-5-"}, {3, "排気フードY"}, {4, "3"}, {5, "2100"},
                            {8, "0.5"}, {9, "10"}, {10, "1"}, {11, "15"}});
    m.Fans.Rows.push_back({{0, "F21"}, {1, "EF-2"}, {2, "排気ファンB"}, {3, "FS6"}, {8, "16000"}, {11, o}});
    m.Ducts.Rows = {{{0, "D1"}, {1, "塩ビ管"}, {2, "0.02"}, {3, o}},
                    {{0, "D2"}, {1, "スパイラル管"}, {2, "0.03"}, {3, o}},
                    {{0, "D3"}, {1, "旧管"}, {2, "0.05"}}};
    auto curveRow = [](const std::string& Fan, double Pmax, double Qmax) {
        TRow row = {{0, "1"}, {1, Fan}};
        const auto f = sample::Curve(Pmax, Qmax);
        for (int i = 2; i <= 23; i++) row.emplace_back(i, FloatToStr(f(10.0 * (i - 2))));
        return row;
    };
    m.Exhaust50.Rows = {curveRow("F20", 100, 160)};
    m.Exhaust60.Rows = {curveRow("F20", 110, 168)};
    return m;
}

inline std::string Template()
{
    return std::string(WENDOLAX_SAMPLE_STAGING) + "/" + sample::CalcFile;
}

}  // namespace ductfixture
