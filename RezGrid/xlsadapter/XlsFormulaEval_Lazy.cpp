// A pass over a formula's tokens before they are computed. It finds where
// each function argument starts, so that IF, CHOOSE and IFERROR compute only
// the argument they give back (the file's own jump tokens are not trusted,
// and formulas our writer makes carry none), and which tokens sit in an
// array argument (SUMPRODUCT's) or an array formula, where operators and
// functions work on every item of a range.
#include "XlsFormulaEval.h"

#include <algorithm>
#include <cmath>

#include "UWbMessages.h"

namespace xlseval {

namespace {

bool IsOperand(Byte Base)
{
    switch (Base) {
    case ptg::Exp: case ptg::Tbl: case ptg::MissArg: case ptg::Str: case ptg::Err: case ptg::Bool:
    case ptg::Int: case ptg::Num: case ptg::Array: case ptg::Name: case ptg::Ref: case ptg::Area:
    case ptg::RefErr: case ptg::AreaErr: case ptg::RefN: case ptg::AreaN: case ptg::NameX:
    case ptg::Ref3d: case ptg::Area3d: case ptg::RefErr3d: case ptg::AreaErr3d:
        return true;
    default: return false;
    }
}

}  // namespace

TTokenPlan PlanTokens(std::span<const Byte> Data, Integer Start, Integer End, bool ArrayFormula,
                      const std::function<std::string(Integer Pos)>& AddInName)
{
    TTokenPlan out;
    std::vector<TLazyStep>& plan = out.Steps;
    std::vector<Integer> starts;  // where each value on the stack began
    struct TCallSpan {
        Integer Func, Fid, Argc, First;  // First: into argStarts
    };
    std::vector<TCallSpan> calls;
    std::vector<Integer> argStarts;
    bool arrays = ArrayFormula;
    for (Integer p = Start; p < End;) {
        const Integer size = FormulaTokenSize(Data, p, End);
        const Byte base = BaseTokenId(Data[p]);
        if (IsOperand(base)) {
            starts.push_back(p);
        } else if (base >= ptg::Add && base <= ptg::Range) {
            if (starts.size() < 2) return {};
            starts.pop_back();
        } else if (base == ptg::Uplus || base == ptg::Uminus || base == ptg::Percent || base == ptg::Paren ||
                   (base == ptg::Attr && (Data[p + 1] & ptg::AttrSum))) {
            if (starts.empty()) return {};
        } else if (base == ptg::Func || base == ptg::FuncVar) {
            Integer fid = 0, argc = 0;
            if (base == ptg::Func) {
                fid = GetWord(Data, p + 1);
                argc = fid < FuncNameCount ? FuncNameArray()[fid].MinArgCount : 0;
            } else {
                argc = Data[p + 1] & 0x7F;
                fid = GetWord(Data, p + 2) & 0x7FFF;
            }
            if (static_cast<Integer>(starts.size()) < argc) return {};
            if (fid < FuncNameCount) {
                calls.push_back({p, fid, argc, static_cast<Integer>(argStarts.size())});
                argStarts.insert(argStarts.end(), starts.end() - argc, starts.end());
                for (Integer a = 0; a < argc && !arrays; a++) arrays = FuncNameArray()[fid].ParamClass(a) == fmArray;
            }
            std::vector<Integer> args(starts.end() - argc, starts.end());
            starts.resize(starts.size() - argc);
            starts.push_back(argc > 0 ? args[0] : p);
            TLazyStep call;
            call.Func = p;
            call.Argc = argc;
            call.Starts = args;
            if (fid == 1 && argc >= 2) call.Which = TLazyStep::If;
            else if (fid == 100 && argc >= 2) call.Which = TLazyStep::Choose;
            else if (fid == 255 && argc == 3 && AddInName(args[0]) == "IFERROR") call.Which = TLazyStep::IfError;
            else {
                p += size;
                continue;
            }
            // The decision comes where the first argument that may be skipped starts.
            const Integer decide = call.Which == TLazyStep::IfError ? 2 : 1;
            for (Integer a = decide; a < argc; a++) {
                TLazyStep step = call;
                step.Kind = a == decide ? TLazyStep::Decide : TLazyStep::Branch;
                step.Pos = args[a];
                step.Arg = a;
                plan.push_back(std::move(step));
            }
            call.Kind = TLazyStep::Call;
            call.Pos = p;
            plan.push_back(std::move(call));
        }
        p += size;
    }
    if (starts.size() != 1) return {};
    std::sort(plan.begin(), plan.end(), [](const TLazyStep& A, const TLazyStep& B) { return A.Pos < B.Pos; });
    // Two steps at one place would make the walk ambiguous: compute everything then.
    for (size_t i = 1; i < plan.size(); i++)
        if (plan[i].Pos == plan[i - 1].Pos) plan.clear();
    if (!arrays) return out;
    // Outer calls first: an argument is an array one when its parameter takes
    // arrays or the call itself sits in one.
    out.ArrayContext.assign(static_cast<size_t>(End - Start), ArrayFormula);
    auto first = [&](const TCallSpan& K) { return K.Argc > 0 ? argStarts[K.First] : K.Func; };
    std::sort(calls.begin(), calls.end(),
              [&](const TCallSpan& A, const TCallSpan& B) { return A.Func - first(A) > B.Func - first(B); });
    for (const TCallSpan& k : calls) {
        const bool outer = out.ArrayContext[k.Func - Start];
        for (Integer a = 0; a < k.Argc; a++) {
            const Integer from = argStarts[k.First + a], to = a + 1 < k.Argc ? argStarts[k.First + a + 1] : k.Func;
            const bool inside = outer || FuncNameArray()[k.Fid].ParamClass(a) == fmArray;
            for (Integer q = from; q < to; q++) out.ArrayContext[q - Start] = inside;
        }
    }
    return out;
}

bool ConditionOf(const TValue& V, bool& B, TValue& Error)
{
    switch (V.Kind) {
    case TValue::Number:
    case TValue::Boolean: B = V.Num != 0; return true;
    case TValue::Empty:
    case TValue::Missing: B = false; return true;
    case TValue::Text: {
        const std::string u = WideUpperCase98(V.Str);
        if (u == "TRUE" || u == "FALSE") {
            B = u == "TRUE";
            return true;
        }
        Error = TValue::OfError(errValue);
        return false;
    }
    case TValue::Error: Error = V; return false;
    default: Error = TValue::OfError(errValue); return false;
    }
}

}  // namespace xlseval
