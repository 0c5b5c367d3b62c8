// The evaluator's function helpers, shared by the files of built-in functions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "UWbMessages.h"
#include "XlsFormulaEval.h"

namespace xlseval {

int CompareValues(const TValue& A, const TValue& B);

namespace fn {

using TArgs = std::vector<TValue>;
using TStats = TEvaluator::TRangeNumbers;

inline TValue Err(Byte Code) { return TValue::OfError(Code); }
inline bool IsBlank(const TValue& V) { return V.Kind == TValue::Empty || V.Kind == TValue::Missing; }

struct TCall {
    TEvaluator& E;
    const TContext& C;
    TArgs& A;

    Integer Count() const { return static_cast<Integer>(A.size()); }
    bool Given(Integer I) const { return I < Count() && A[I].Kind != TValue::Missing; }
    TValue Value(Integer I) { return I < Count() ? E.Deref(A[I], C) : TValue(); }

    // A scalar argument as a number; false with Out set to the error.
    bool Num(Integer I, double& X, TValue& Out)
    {
        const TValue v = Value(I);
        switch (v.Kind) {
        case TValue::Number:
        case TValue::Boolean: X = v.Num; return true;
        case TValue::Empty:
        case TValue::Missing: X = 0; return true;
        case TValue::Text:
            if (TextNumber(v.Str, X)) return true;
            Out = Err(errValue);
            return false;
        case TValue::Error: Out = v; return false;
        default: Out = Err(errValue); return false;
        }
    }
    bool Bool(Integer I, bool& B, TValue& Out)
    {
        const TValue v = Value(I);
        switch (v.Kind) {
        case TValue::Number:
        case TValue::Boolean: B = v.Num != 0; return true;
        case TValue::Empty:
        case TValue::Missing: B = false; return true;
        case TValue::Text: {
            const std::string u = WideUpperCase98(v.Str);
            if (u == "TRUE" || u == "FALSE") {
                B = u == "TRUE";
                return true;
            }
            Out = Err(errValue);
            return false;
        }
        case TValue::Error: Out = v; return false;
        default: Out = Err(errValue); return false;
        }
    }
    // F of the first one or two arguments as numbers, or their error.
    template <class TF>
    TValue Unary(TF F)
    {
        double x = 0;
        TValue out;
        return Num(0, x, out) ? F(x) : out;
    }
    template <class TF>
    TValue Binary(TF F)
    {
        double x = 0, y = 0;
        TValue out;
        return Num(0, x, out) && Num(1, y, out) ? F(x, y) : out;
    }
    std::string Text(Integer I, TValue& Out, bool& Ok)
    {
        const TValue v = Value(I);
        Ok = !v.IsError();
        if (!Ok) Out = v;
        switch (v.Kind) {
        case TValue::Number: return NumberText(v.Num);
        case TValue::Boolean: return v.Num != 0 ? "TRUE" : "FALSE";
        case TValue::Text: return v.Str;
        default: return "";
        }
    }
};

// A rectangle of values: a one-sheet area or a matrix.
struct TGrid {
    Integer Rows = 0, Cols = 0;
    bool IsRef = false;
    TArea Area;
    const TValue* Matrix = nullptr;
    TValue Scalar;

    TValue At(TEvaluator& E, Integer R, Integer C) const
    {
        if (IsRef) return E.CellValue(Area.Sheet1, Area.Row1 + R, Area.Col1 + C);
        if (Matrix) return (*Matrix->Items)[R * Matrix->Cols + C];
        return Scalar;
    }
    // Rows worth reading: those below the sheet's last row are empty.
    Integer UsedRows(TEvaluator& E) const
    {
        if (!IsRef) return Rows;
        return std::clamp<Integer>(E.RowLimit(Area.Sheet1) - Area.Row1, 0, Rows);
    }
};

// A reference of one sheet and area or a matrix as a grid; false with Out the error.
bool GridOf(TEvaluator& E, const TContext& C, const TValue& V, TGrid& G, TValue& Out);
// Every value of an argument: the cells of references (empty ones skipped)
// and the items of arrays with Direct false, a scalar argument with Direct
// true. F returns false to stop.
void ForEachValue(TEvaluator& E, const TValue& V, const std::function<bool(const TValue&, bool Direct)>& F);
void Add(TStats& S, double X);
// The numbers of the arguments as SUM reads them; false with Out the error.
bool Numbers(TCall& K, TStats& S, TValue& Out);
TValue Finite(double V);
enum TRoundMode { rmHalf, rmUp, rmDown };
double RoundTo(double X, double Digits, TRoundMode Mode);
bool TextMatches(const std::string& Pattern, const std::string& Text);
std::u16string Wide(const std::string& S);
std::string Narrow(const std::u16string& S);
std::u16string CaseMapped(const std::u16string& S, bool Upper);
double DateSerial(long Y, long M, long D);
// "C" for column 3 (columns from 1).
std::string ColumnLetters(Integer Col);
// "Data!" or "'機材 表'!" as a reference names its sheet.
std::string SheetPrefix(const std::string& Sheet);
bool SerialDate(double Serial, long& Y, long& M, long& D);

}  // namespace fn

// The functions beyond the first ones (XlsFormulaEval_Library.cpp).
TValue CallLibraryFunction(TEvaluator& E, const TContext& C, Integer FuncId, std::vector<TValue>& Args, bool& Known);
// What a formula asks of the workbook and the machine: CELL, INFO,
// GETPIVOTDATA (XlsFormulaEval_Info.cpp).
TValue CallInfoFunction(TEvaluator& E, const TContext& C, Integer FuncId, std::vector<TValue>& Args, bool& Known);

}  // namespace xlseval
