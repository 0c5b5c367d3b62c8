// Arrays in an array argument or an array formula: ranges become matrices,
// operators work item by item (a single row or column stretches over the
// other operand, items beyond a shorter operand are #N/A), and functions of
// single values are called for every item of their array arguments.
#include "XlsFormulaEval.h"

#include <algorithm>

#include "CodePage.h"

namespace xlseval {

namespace {

// More items than this give #NUM!: a whole sheet is no array.
constexpr Integer MaxItems = 1 << 20;

TValue Item(const TValue& M, Integer R, Integer C)
{
    if (M.Kind != TValue::Matrix) return M;
    if (M.Rows == 1) R = 0;
    if (M.Cols == 1) C = 0;
    if (R >= M.Rows || C >= M.Cols) return TValue::OfError(errNA);
    return (*M.Items)[R * M.Cols + C];
}

TValue NewMatrix(Integer Rows, Integer Cols)
{
    TValue m;
    m.Kind = TValue::Matrix;
    m.Rows = Rows;
    m.Cols = Cols;
    m.Items = std::make_shared<std::vector<TValue>>();
    m.Items->reserve(static_cast<size_t>(Rows) * Cols);
    return m;
}

}  // namespace

bool IsArrayValue(const TValue& V)
{
    if (V.Kind == TValue::Matrix) return true;
    return V.Kind == TValue::Ref && V.Areas.size() == 1 && V.Areas[0].Sheet1 == V.Areas[0].Sheet2 &&
           !V.Areas[0].Single();
}

TValue TEvaluator::ToMatrix(const TValue& V)
{
    if (V.Kind != TValue::Ref) return V;
    if (V.Areas.size() != 1 || V.Areas[0].Sheet1 != V.Areas[0].Sheet2) return TValue::OfError(errValue);
    const TArea& a = V.Areas[0];
    const Integer rows = a.Row2 - a.Row1 + 1, cols = a.Col2 - a.Col1 + 1;
    if (static_cast<Int64>(rows) * cols > MaxItems) return TValue::OfError(errNum);
    TValue m = NewMatrix(rows, cols);
    const Integer used = RowLimit(a.Sheet1);
    for (Integer r = a.Row1; r <= a.Row2; r++)
        for (Integer c = a.Col1; c <= a.Col2; c++)
            m.Items->push_back(r < used ? CellValue(a.Sheet1, r, c) : TValue());
    return m;
}

TValue TEvaluator::Elementwise(const TValue& A, const TValue& B,
                               const std::function<TValue(const TValue&, const TValue&)>& Op)
{
    const TValue a = IsArrayValue(A) ? ToMatrix(A) : A, b = IsArrayValue(B) ? ToMatrix(B) : B;
    if (a.IsError()) return a;
    if (b.IsError()) return b;
    const Integer rows = std::max(a.Kind == TValue::Matrix ? a.Rows : 1, b.Kind == TValue::Matrix ? b.Rows : 1);
    const Integer cols = std::max(a.Kind == TValue::Matrix ? a.Cols : 1, b.Kind == TValue::Matrix ? b.Cols : 1);
    const TContext none{};
    TValue out = NewMatrix(rows, cols);
    for (Integer r = 0; r < rows; r++)
        for (Integer c = 0; c < cols; c++) {
            // A single cell or value stands for itself at every item.
            const TValue x = a.Kind == TValue::Matrix ? Item(a, r, c) : Deref(a, none);
            const TValue y = b.Kind == TValue::Matrix ? Item(b, r, c) : Deref(b, none);
            out.Items->push_back(Op(x, y));
        }
    return out;
}

bool TEvaluator::Lift(const TContext& C, Integer FuncId, std::vector<TValue>& Args, TValue& Out)
{
    const TCellFunctionData& f = FuncNameArray()[FuncId];
    // IF and CHOOSE give back items of their branches too.
    const bool branches = FuncId == 1 || FuncId == 100;
    std::vector<bool> lifted(Args.size());
    Integer rows = 0, cols = 0;
    for (size_t i = 0; i < Args.size(); i++) {
        if (!(branches || f.ParamClass(static_cast<Integer>(i)) == fmValue) || !IsArrayValue(Args[i])) continue;
        Args[i] = ToMatrix(Args[i]);
        if (Args[i].IsError()) {
            Out = Args[i];
            return true;
        }
        lifted[i] = true;
        rows = std::max(rows, Args[i].Rows);
        cols = std::max(cols, Args[i].Cols);
    }
    if (rows == 0) return false;
    if (static_cast<Int64>(rows) * cols > MaxItems) {
        Out = TValue::OfError(errNum);
        return true;
    }
    Out = NewMatrix(rows, cols);
    for (Integer r = 0; r < rows; r++)
        for (Integer c = 0; c < cols; c++) {
            std::vector<TValue> args = Args;
            for (size_t i = 0; i < args.size(); i++)
                if (lifted[i]) args[i] = Item(Args[i], r, c);
            bool known = true;
            TValue v = CallFunction(*this, C, FuncId, args, known);
            if (!known) {
                NoteMissing(Utf16ToUtf8(f.Name));
                v = TValue::OfError(errName);
            }
            v = Deref(v, C);
            if (v.Kind == TValue::Matrix) v = Item(v, 0, 0);
            Out.Items->push_back(std::move(v));
        }
    return true;
}

}  // namespace xlseval
