// The formula evaluator: computes the formula cells of a workbook from their
// token arrays with the spreadsheet's semantics and stores the results as
// the formulas' cached values, so saved files carry them.
#pragma once

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Variants.h"
#include "XlsFormulaMessages.h"

class TWorkbook;
class TCellList;
class TFormulaRecord;

namespace xlseval {

// Error codes as stored in cells.
inline constexpr Byte errNull = 0x00;
inline constexpr Byte errDiv0 = 0x07;
inline constexpr Byte errValue = 0x0F;
inline constexpr Byte errRef = 0x17;
inline constexpr Byte errName = 0x1D;
inline constexpr Byte errNum = 0x24;
inline constexpr Byte errNA = 0x2A;

// Sheets, rows and columns from 0, bounds included.
struct TArea {
    Integer Sheet1 = 0, Sheet2 = 0;
    Integer Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
    bool Single() const { return Sheet1 == Sheet2 && Row1 == Row2 && Col1 == Col2; }
};

// Areas as keys of hashed containers, by their six bounds.
struct TAreaHash {
    size_t operator()(const TArea& A) const noexcept
    {
        // Rows fit in 16 bits and columns in 8: bits beyond only mix in.
        return static_cast<size_t>(static_cast<std::uint64_t>(A.Row1) ^ (static_cast<std::uint64_t>(A.Row2) << 16) ^
                                   (static_cast<std::uint64_t>(A.Col1) << 32) ^ (static_cast<std::uint64_t>(A.Col2) << 40) ^
                                   (static_cast<std::uint64_t>(A.Sheet1) << 48) ^ (static_cast<std::uint64_t>(A.Sheet2) << 56));
    }
};
struct TAreaSame {
    bool operator()(const TArea& A, const TArea& B) const noexcept
    {
        return A.Sheet1 == B.Sheet1 && A.Sheet2 == B.Sheet2 && A.Row1 == B.Row1 && A.Row2 == B.Row2 &&
               A.Col1 == B.Col1 && A.Col2 == B.Col2;
    }
};
template <class T>
using TAreaMap = std::unordered_map<TArea, T, TAreaHash, TAreaSame>;

struct TValue {
    enum TKind { Empty, Number, Text, Boolean, Error, Ref, Matrix, Missing };
    TKind Kind = Empty;
    double Num = 0;      // Number; Boolean as 0 or 1
    Byte Err = 0;        // Error
    std::string Str;     // Text, UTF-8
    std::vector<TArea> Areas;  // Ref: one area, or several from a union
    Integer Rows = 0, Cols = 0;
    std::shared_ptr<std::vector<TValue>> Items;  // Matrix, row by row

    static TValue Of(double V) { TValue r; r.Kind = Number; r.Num = V; return r; }
    static TValue OfBool(bool V) { TValue r; r.Kind = Boolean; r.Num = V ? 1 : 0; return r; }
    static TValue OfText(std::string V) { TValue r; r.Kind = Text; r.Str = std::move(V); return r; }
    static TValue OfError(Byte Code) { TValue r; r.Kind = Error; r.Err = Code; return r; }
    static TValue OfArea(const TArea& A) { TValue r; r.Kind = Ref; r.Areas.push_back(A); return r; }
    bool IsError() const { return Kind == Error; }
};

class TEvaluator;

// A place in a formula's tokens where IF, CHOOSE or IFERROR decide which
// argument to compute (Decide), where a taken argument ends (Branch: the
// argument Arg starts here), and the function itself (Call).
struct TLazyStep {
    enum TKind { Decide, Branch, Call };
    enum TWhich { If, Choose, IfError };
    TKind Kind = Call;
    TWhich Which = If;
    Integer Pos = 0, Func = 0, Arg = 0, Argc = 0;
    std::vector<Integer> Starts;  // where each argument starts
};
struct TTokenPlan {
    std::vector<TLazyStep> Steps;    // in token order
    std::vector<bool> ArrayContext;  // by offset from the start; empty: no token is
};
// The steps of the lazy functions between Start and End and the tokens in an
// array context; nothing when the tokens do not add up. AddInName gives the
// upper-case name of the name token at a position.
TTokenPlan PlanTokens(std::span<const Byte> Data, Integer Start, Integer End, bool ArrayFormula,
                      const std::function<std::string(Integer Pos)>& AddInName);
// A value as a condition: numbers, Booleans, empty, "TRUE"/"FALSE" text.
bool ConditionOf(const TValue& V, bool& B, TValue& Error);

// Where a formula is computed: its sheet and cell.
struct TContext {
    Integer Sheet = 0, Row = 0, Col = 0;
};

// Implemented by the function table.
TValue CallFunction(TEvaluator& E, const TContext& C, Integer FuncId, std::vector<TValue>& Args, bool& Known);
// A function the file names instead of numbering (IFERROR).
TValue CallAddIn(TEvaluator& E, const TContext& C, const std::string& Name, std::vector<TValue>& Args, bool& Known);

class TEvaluator {
public:
    // KeepTrack: remember what each formula read, so that a change forgets
    // only what depends on it (a workbook's own, long-lived evaluator).
    explicit TEvaluator(TWorkbook& Book, bool KeepTrack = false);

    // The value of a cell (sheet, row and column from 0): a formula computed,
    // any other cell as stored. A formula in a cycle gives #VALUE!.
    TValue CellValue(Integer Sheet, Integer Row, Integer Col);
    // As a Variant: numbers, text, Booleans, errors (code 2000 + error code).
    Variant CellVariant(Integer Sheet, Integer Row, Integer Col);
    // Computes every formula of every worksheet and stores the results with
    // them. A formula that cannot be computed here (a missing function, an
    // outside workbook) keeps the result the file held while nothing it
    // depends on changed since the file was read, and counts as that value;
    // otherwise its result is cleared. It depends on the cells it reads
    // (ChangedSinceRead) and on everything the formulas among them depend
    // on, through other sheets and names however deep; a data table, a
    // volatile function or a #REF! once anything moved (MovedSinceRead) count
    // as a change; formulas reading each other stand or fall together. Gives
    // the number of formulas computed.
    Integer RecalcAll();
    // Forget every computed value (after rows, columns or sheets moved).
    void Reset();
    // A cell's value or formula changed: forgets the values computed from it,
    // directly or through other formulas, and those of volatile formulas.
    // Needs KeepTrack; otherwise everything is forgotten.
    void CellChanged(Integer Sheet, Integer Row, Integer Col);
    // Something no cell holds changed (a sheet's name): forgets the values of
    // volatile formulas and those computed from them, as a cell change does.
    void VolatileChanged();
    // Computes the formulas whose stored result is not current and stores
    // them; formulas computed and stored before and untouched since are left.
    // Gives the number stored.
    Integer Recalc();
    // Asked in a full computation (the first, or after Reset): true keeps the
    // formula's stored result; it is still computed, so later changes find it.
    std::function<bool(Integer Sheet, const TFormulaRecord& F)> KeepStoredResult;
    // Whether a cell of the area changed since the file was read; unset: none did.
    std::function<bool(const TArea& A)> ChangedSinceRead;
    // Whether rows, columns, sheets or names moved since the file was read:
    // until then every #REF! met is one the file held. Unset: nothing moved.
    std::function<bool()> MovedSinceRead;
    // Formulas computed so far (what changes cost, for tests and figures).
    Integer ComputedCount() const { return FComputed; }
    // Names whose tokens were computed so far, for tests and figures.
    Integer NamesComputed() const { return FNamesComputed; }
    // Formula cells met in the areas formulas read, by the ordering and by the
    // checks of kept results so far (what those walks cost, for tests and figures).
    Int64 AreaCellsVisited() const { return FAreaCellsVisited; }
    // Called by NOW and TODAY: the formula is computed again after any change.
    void NoteVolatile()
    {
        FVolatileHit = true;
        FVolatileCalls++;
    }
    // The formula asks what only the file's reader knows (its path): its
    // result is cleared, without naming a function, whatever the file held.
    void NoteUncomputable()
    {
        FUncomputable = true;
        FStale = true;
    }

    // Shared by the formulas that read the same large range until a cell of it
    // changes: the numbers of the range (for SUM and its kin) and, for a
    // lookup column, the first row holding each value. Keyed by a one-sheet area.
    struct TRangeNumbers {
        double Sum = 0, Product = 1;
        double Min = std::numeric_limits<double>::infinity(), Max = -std::numeric_limits<double>::infinity();
        Integer Count = 0;
        TValue Error;  // the first error met, when one was
    };
    using TLookupIndex = std::unordered_map<std::string, Integer>;
    // Whether an area is large enough to share, and its key.
    static bool Shareable(const TArea& A, std::uint64_t& Key);
    const TRangeNumbers* FindRangeNumbers(std::uint64_t Key) const;
    void KeepRangeNumbers(std::uint64_t Key, const TArea& A, const TRangeNumbers& N);
    const TLookupIndex* FindLookupIndex(std::uint64_t Key) const;
    const TLookupIndex& KeepLookupIndex(std::uint64_t Key, const TArea& A, TLookupIndex Index);

    // The reference a text names (INDIRECT): "B2", "Sheet2!A1:C3", "'A b'!A:A",
    // "3:3", or with A1 false "R2C3" and "R[-1]C[2]" seen from C; false when it names none.
    bool ReferenceOfText(const std::string& Text, bool A1, const TContext& C, TArea& Out) const;
    // The reference a defined name's text stands for (INDIRECT("Rate")): the
    // name local to C's sheet, else the book's, computed at C; false when
    // there is no such name or it is not defined as one reference (a name
    // defined by a formula is none, whatever the formula gives).
    bool ReferenceOfName(const std::string& Text, const TContext& C, TValue& Out);

    // Functions met that the evaluator lacks, by name, each once.
    const std::set<std::string>& MissingFunctions() const { return FMissing; }

    // For the functions: values of a reference.
    TValue Deref(const TValue& V, const TContext& C);  // implicit intersection to one value
    TCellList* Cells(Integer Sheet) const;
    TWorkbook& Book() const { return FBook; }
    Integer SheetCount() const;
    // The used bounds of a sheet (rows below Count only).
    Integer RowLimit(Integer Sheet) const;
    void NoteMissing(const std::string& Name);

    static Variant ToVariant(const TValue& V);
    static TValue FromVariant(const Variant& V);

private:
    // Tokens computed at C, Depth names deep: a name's tokens (Depth above 0)
    // read their relative references as offsets from C.
    TValue Evaluate(std::span<const Byte> Data, Integer Start, Integer Cce, const TContext& C, Integer Depth);
    std::string AddInNameAt(std::span<const Byte> Data, Integer Pos);
    // Arrays: a range's values as a matrix, an operator on every item, a
    // function of single values called for every item of its array arguments.
    TValue ToMatrix(const TValue& V);
    TValue Elementwise(const TValue& A, const TValue& B, const std::function<TValue(const TValue&, const TValue&)>& Op);
    bool Lift(const TContext& C, Integer FuncId, std::vector<TValue>& Args, TValue& Out);
    TValue EvalFormulaCell(Integer Sheet, Integer Row, Integer Col, const TFormulaRecord& F);
    static TValue StoredResult(const TFormulaRecord& F);
    TValue EvalName(Integer NameIndex, const TContext& C, Integer Depth);
    TValue EvalShared(const TFormulaRecord& F, Integer AnchorRow, Integer AnchorCol, const TContext& C);
    // The sheets an EXTERNSHEET entry names; false for an outside workbook
    // and, with Gone set, for sheets of this workbook that are no more.
    bool SheetRange(Integer Ixti, Integer& First, Integer& Last, bool& Gone);
    // A #REF! met may stand where something was deleted since the file was read.
    bool RefErrorMayBeNew() const { return MovedSinceRead && MovedSinceRead(); }
    // The tokens of the shared or array formula an Exp token of the cell C
    // names by its anchor: Data from Start, Cce long, computed at At (the
    // array's anchor, or C). False when the file holds none; Short when the
    // record holding them is cut short.
    struct TSharedTokens {
        std::span<const Byte> Data;
        Integer Start = 0, Cce = 0;
        TContext At;
        bool Array = false, Short = false;
    };
    bool SharedTokens(Integer AnchorRow, Integer AnchorCol, const TContext& C, TSharedTokens& Out);
    // The areas a formula's tokens read, through names and shared formulas,
    // for ordering. Unsure, when given, is set by what leaves a result read
    // from the file unsure whatever the cells hold: a new #REF!, a data table,
    // a volatile function. NameTokens: the tokens are a name's, seen from C.
    void Precedents(std::span<const Byte> Data, Integer Start, Integer Cce, const TContext& C,
                    std::vector<TArea>& Out, Integer Depth, bool* Unsure = nullptr, bool NameTokens = false);
    // The same for the tokens alone; the names they use not yet in Seen go to Names.
    void TokenPrecedents(std::span<const Byte> Data, Integer Start, Integer Cce, const TContext& C,
                         std::vector<TArea>& Out, Integer Depth, bool* Unsure, std::vector<Integer>& Names,
                         std::unordered_set<Integer>& Seen, bool NameTokens);
    // Whether anything the formula cell depends on changed since the file was
    // read (see RecalcAll). Formulas in a cycle share the answer. Found
    // without recursion, each formula cell and the cells of each area read
    // looked at once until the next change.
    bool UpstreamChanged(Integer Sheet, Integer Row, Integer Col);
    void Order(Integer Sheet, Integer Row, Integer Col);

    struct TState {
        bool Busy = false;
        bool Done = false;
        bool Uncomputable = false;
        bool Stored = false;  // the value is the formula record's result
        bool Stale = false;   // what it read may differ from when the file was read
        bool Kept = false;    // the value is the result the file held
        TValue Value;
    };
    // The formula being computed: what it read (KeepTrack only) and the names
    // it computed, each once however many ways its tokens reach it. A name is
    // kept by the cell it was computed for (relative references read from
    // there); Busy while it is being computed, so that meeting it again is a
    // cycle; Walked once what it reads was recorded without computing it.
    struct TNameKey {
        Integer Name = 0, Sheet = 0, Row = 0, Col = 0;
        auto operator<=>(const TNameKey&) const = default;
    };
    struct TNameValue {
        bool Busy = true;
        bool Walked = false;
        TValue Value;
    };
    struct TComputing {
        std::vector<TArea>* Reads = nullptr;
        std::map<TNameKey, TNameValue> Names;  // volatile names are not kept, up to a budget
        Integer VolatileNames = 0;             // volatile names computed so far
    };
    // What formulas read, by the cells and areas read (KeepTrack only).
    void Record(const TArea& A);
    void Register(std::uint64_t Formula, const std::vector<TArea>& Read);
    void Forget(std::uint64_t Key, std::vector<std::uint64_t>& Work);
    // Forgets the volatile formulas, then whatever reads the cells of Work.
    void ForgetReaders(std::vector<std::uint64_t>& Work);
    struct TWatched {
        TArea Area;
        std::vector<std::uint64_t> Formulas;  // may repeat; stale ones only cost a recomputation
    };
    static std::uint64_t BlockKey(Integer Sheet, Integer Row, Integer Col)
    {
        return (static_cast<std::uint64_t>(Sheet) << 32) | (static_cast<std::uint64_t>(Row >> 6) << 8) |
               static_cast<std::uint64_t>(Col);
    }
    static std::uint64_t Key(Integer Sheet, Integer Row, Integer Col)
    {
        return (static_cast<std::uint64_t>(Sheet) << 32) | (static_cast<std::uint64_t>(Row) << 16) |
               static_cast<std::uint64_t>(Col);
    }

    // The shared ranges, dropped by Reset and by changes inside them.
    std::unordered_map<std::uint64_t, std::pair<TArea, TRangeNumbers>> FRangeNumbers;
    std::unordered_map<std::uint64_t, std::pair<TArea, TLookupIndex>> FLookups;
    // Areas whose formulas were all computed when last looked at (for Order).
    std::unordered_set<std::uint64_t> FAreasDone;
    void DropShared(Integer Sheet, Integer Row, Integer Col);

    TWorkbook& FBook;
    std::unordered_map<std::uint64_t, TState> FStates;
    std::set<std::string> FMissing;
    bool FUncomputable = false;  // set while computing a formula that cannot be computed here
    bool FStale = false;         // set while computing one whose file result may be out of date
    Integer FDepth = 0;
    bool FKeepTrack = false;
    bool FArrayFormula = false;  // computing an array formula's own tokens
    bool FVolatileHit = false;
    Integer FComputed = 0;
    Integer FNamesComputed = 0;
    std::uint64_t FVolatileCalls = 0;  // volatile functions called so far
    Integer FNameDepth = 0;            // how many names deep the tokens being computed are
    Int64 FAreaCellsVisited = 0;
    std::vector<TComputing*> FComputing;  // the formulas being computed, innermost last
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> FCellReaders;  // cell -> formulas
    std::vector<TWatched> FWatched;                                                // areas read
    TAreaMap<Integer> FWatchedIndex;                                               // area -> FWatched
    std::unordered_map<std::uint64_t, std::vector<Integer>> FBlocks;  // 64-row block of a column -> FWatched
    std::vector<Integer> FBigAreas;                                    // too large for blocks
    std::set<std::uint64_t> FVolatile;
    std::unordered_map<std::uint64_t, std::vector<TArea>> FReads;  // formula -> areas registered for it
    // What UpstreamChanged found, by formula cell and by area read;
    // dropped by any change.
    enum class TUpstream : char { Looking, Unchanged, Changed };
    std::unordered_map<std::uint64_t, TUpstream> FUpstream;
    TAreaMap<TUpstream> FAreaUpstream;
    void ForgetUpstream()
    {
        if (FUpstream.empty()) return;
        FUpstream.clear();
        FAreaUpstream.clear();
    }
    bool FAllStored = false;                    // every formula's result stored since the last reset
    std::unordered_set<std::uint64_t> FUnstored;  // then: cells whose stored result may be stale
};

// A binary operator (arithmetic, "&", comparison) on two single values.
TValue Binary(Byte Op, const TValue& A, const TValue& B);
// A range of more than one cell or an array.
bool IsArrayValue(const TValue& V);

// Number to text as "&" and text functions see it: up to 15 significant digits.
std::string NumberText(double V);
// Text to number as operators coerce it; false when it is no number.
bool TextNumber(const std::string& S, double& V);
// Rounded to 15 significant digits.
double Round15(double V);

}  // namespace xlseval
