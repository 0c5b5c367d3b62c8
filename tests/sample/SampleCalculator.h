// The pressure-loss calculator as the tests model it: the inputs of a duct
// row, the duct's loss at an airflow and the answer the duct step's two scans
// must reach, worked out independently of any spreadsheet.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "SysUtils.h"

namespace sample {

inline const std::string CalcFile = "印刷用雛形ファイル/圧力損失計算表.xls";

struct TInputs {
    double Wall = 0.02, Length = 5, Diameter = 0.1, Bends = 0.99, Hood = 1.5;
    std::function<double(double)> Fan;  // Pa at a point; empty: no curve written
};

inline double Loss(const TInputs& In, double Q)
{
    const double v = Q / 3600 / (M_PI * In.Diameter * In.Diameter / 4);
    return (In.Wall * In.Length / In.Diameter + In.Bends + In.Hood) * 0.6 * v * v;
}

// The answer worked out here: the coarse scan over the 22 points (and 220 m³/h,
// where the fan gives 0), then 1 m³/h steps along the straight line from the
// last point the fan beat.
inline std::string Expected(const TInputs& In)
{
    auto fan = [&](int i) { return In.Fan && i < 22 ? In.Fan(10.0 * i) : 0.0; };
    int hit = 1;
    while (hit < 22 && !(Loss(In, 10.0 * hit) >= fan(hit))) hit++;
    const double q0 = 10.0 * (hit - 1), p0 = fan(hit - 1), step = (p0 - fan(hit)) * 0.1;
    for (int j = 1; j <= 11; j++)
        if (Loss(In, q0 + j) >= p0 - j * step) return FloatToStr(q0 + j - 1);
    return "";
}

// A fan curve falling from Pmax at 0 to 0 at Qmax.
inline std::function<double(double)> Curve(double Pmax, double Qmax)
{
    return [=](double Q) { return std::max(0.0, Pmax * (1 - (Q / Qmax) * (Q / Qmax))); };
}

struct TCalcCase {
    const char* Name;
    TInputs In;
    const char* Want;  // empty: only the independent answer
};

// The worked example, a fan without curve, a long duct and a 60 Hz curve.
inline std::vector<TCalcCase> CalcCases()
{
    TInputs base;
    base.Fan = Curve(100, 160);
    TInputs none = base;
    none.Fan = nullptr;
    TInputs longDuct = base;
    longDuct.Length = 30;
    TInputs hz60 = base;
    hz60.Fan = Curve(110, 168);
    return {{"5 m of 100φ", base, "123"}, {"no fan curve", none, "0"}, {"a long duct", longDuct, ""}, {"60 Hz", hz60, ""}};
}

inline std::string ColName(int C)
{
    std::string s;
    for (int c = C; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

inline int ColOf(const std::string& L)
{
    int c = 0;
    for (char ch : L) c = c * 26 + (ch - 'A' + 1);
    return c;
}

}  // namespace sample
