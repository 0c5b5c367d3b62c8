// TRezUzevirOraz: sorting rows. Each cell's comparison key is taken once per
// sort; a stable sort then orders the row numbers, and the rows move into
// that order with one swap each at most. Nothing moves before every
// comparison has run, so an owner's event that raises leaves the rows as
// they were.
#include "RezGrid.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>
#include <vector>

#include "CodePage.h"
#include "Reveduz.h"
#include "SysUtils.h"

namespace {

int Sign(double A, double B) { return A < B ? -1 : (A > B ? 1 : 0); }

// Brings a library or handler result of whatever size down to -1, 0 or 1, so that callers can
// negate it and SortLine can test it against exactly 1 or -1.
int Sign(int V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

// std::string compares bytes as unsigned values, and a text that is a prefix of another comes
// first. TextKey builds its integers to agree with this order.
int Ordinal(const std::string& A, const std::string& B) { return Sign(A.compare(B)); }

// Texts that differ in case alone do not tie: after the folded bytes and the lengths, Ordinal
// decides, so "ABC" comes before "abc" and 0 is left for identical texts.
int NoCase(const std::string& A, const std::string& B) {
    const size_t N = std::min(A.size(), B.size());
    for (size_t i = 0; i < N; ++i) {
        const unsigned char a = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(A[i])));
        const unsigned char b = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(B[i])));
        if (a != b) return a < b ? -1 : 1;
    }
    if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
    return Ordinal(A, B);
}

bool IsNumberText(const std::string& S) {
    const TAutoType T = IsType(S);
    return T == atNumeric || T == atFloat || T == atScientific;
}

// One or two digits, the date separator, a digit: "1/5", "12/05/2004".
bool LooksLikeDate(const std::string& S) {
    // The first separator has to stand at index 1 or 2 with a character after it. With '/' as
    // separator, "2004/05/12" fails because P is 4.
    const size_t P = S.find(FormatSettings().DateSeparator);
    if (P == std::string::npos || P < 1 || P > 2 || P + 1 >= S.size()) return false;
    const auto Digit = [](char C) { return C >= '0' && C <= '9'; };
    return Digit(S[P - 1]) && Digit(S[P + 1]);
}

// Takes out the first occurrence wherever it stands in S, not just at an end; later occurrences
// stay.
void RemoveFirst(std::string& S, const std::string& Part) {
    if (Part.empty()) return;
    if (const size_t P = S.find(Part); P != std::string::npos) S.erase(P, Part.size());
}

// What a cell is compared by, taken once.
struct TCellKey {
    std::string Text;
    // Judged by the GetCellEx text in every style, even where Text holds another form of the cell
    // or stays unset, so the blank rules do not depend on the style.
    bool Empty = true;
    TSortStyle Auto = ssAlphabetic;   // the style this cell decides as the first of a pair
    bool Numeric = false;             // a number text as the automatic style sees it
    double Num = 0;                   // 0 for a text that is no number
    // Stays 0 when the automatic or the date style cannot parse the text, so such cells tie with
    // each other.
    double Date = 0;
    bool Checked = false;
    int Image = 0;
};

// The comparison of one column for a sort or a single Compare call.
class TColumnCompare {
public:
    // S goes into GetColFormat as the style to start from, and whatever it holds after the call is
    // the style of every comparison made here.
    TColumnCompare(TRezUzevirOraz& G, int Col) : FGrid(G), FCol(Col) {
        TSortStyle S = G.SortSettings()->AutoFormat() ? ssAutomatic : ssAlphabetic;
        G.GetColFormat(Col, S, FPrefix, FSuffix);
        FStyle = S;
    }

    TSortStyle Style() const { return FStyle; }

    // Reads from the grid just what the column's style will compare; the other fields keep their
    // defaults. This is where the grid's cell getters run, so a sort calls them while the rows
    // still stand in their old places.
    TCellKey MakeKey(int Row) const {
        TCellKey K;
        auto& G = FGrid;
        switch (FStyle) {
            case ssCustom:
                K.Text = G.SortSettings()->SortOnVirtualCells() ? G.GetCellEx(FCol, Row) : G.GetGridCell(FCol, Row);
                K.Empty = G.GetCellEx(FCol, Row).empty();
                return K;
            // The raw handler is given the row numbers and fetches its own data, so the key needs
            // no text.
            case ssRaw: K.Empty = G.GetCellEx(FCol, Row).empty(); return K;
            case ssHTML: K.Text = G.GetStrippedCell(FCol, Row); break;
            case ssUnicode: K.Text = Utf16ToUtf8(G.GetWideCells(FCol, Row)); break;
            default: K.Text = G.GetCellEx(FCol, Row); break;
        }
        K.Empty = FStyle == ssHTML || FStyle == ssUnicode ? G.GetCellEx(FCol, Row).empty() : K.Text.empty();
        // In the automatic style the number, the date and the check state are all filled in,
        // because the first cell of a pair picks the style and this cell may be the second of one.
        const bool Auto = FStyle == ssAutomatic;
        if (Auto || FStyle == ssAlphaNumeric || FStyle == ssAlphaNumericNoCase) K.Numeric = IsNumberText(K.Text);
        if (Auto) {
            // A check box type wins over a number, and a number over a date; a text that is none
            // of these stays alphabetic.
            const TCellType T = G.GetCellType(FCol, Row);
            if (T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox)
                K.Auto = ssCheckBox;
            else if (K.Numeric)
                K.Auto = ssNumeric;
            else if (LooksLikeDate(K.Text))
                K.Auto = ssDate;
        }
        if (Auto || FStyle == ssNumeric || FStyle == ssFinancial || FStyle == ssAlphaNumeric ||
            FStyle == ssAlphaNumericNoCase)
            K.Num = Number(K.Text, FStyle == ssFinancial);
        if (Auto || FStyle == ssDate) {
            TDateTime D = 0;
            if (!K.Text.empty() && TryStrToDateTime(K.Text, D)) K.Date = D;
        }
        if (FStyle == ssShortDateEU) K.Date = StrToShortDateEU(K.Text);
        if (FStyle == ssShortDateUS) K.Date = StrToShortdateUS(K.Text);
        if (Auto || FStyle == ssCheckBox) {
            bool State = false;
            // A cell for which GetCheckBoxState returns false counts as unchecked.
            K.Checked = G.GetCheckBoxState(FCol, Row, State) && State;
        }
        if (FStyle == ssImages) K.Image = G.GetCellImageIdx(FCol, Row);
        return K;
    }

    // Ascending sense; with IgnoreBlanks an empty cell takes its place
    // whatever the direction.
    int Compare(const TCellKey& A, const TCellKey& B, int Row1, int Row2, TSortDirection Dir) const {
        const TSortSettings* SS = FGrid.SortSettings();
        if (SS->IgnoreBlanks() && A.Empty != B.Empty) {
            // Callers turn the result round for a descending sort, so it is negated here in
            // advance and the two cancel out. With A empty, blLast and descending, R is 1 and -1
            // is returned; SortRange asks for R > 0, gets false, and the blank stays behind.
            int R = A.Empty ? -1 : 1;
            if (SS->BlankPos() == blLast) R = -R;
            return Dir == sdDescending ? -R : R;
        }
        // The first cell's style holds for both. If A is the number 12 and B is "abc", they are
        // compared as numbers, 12 against 0.
        TSortStyle S = FStyle == ssAutomatic ? A.Auto : FStyle;
        // Two number texts compare by value, so "9" comes before "10"; as soon as one is no number
        // both compare as text, and "10" comes before "9a".
        if (S == ssAlphaNumeric || S == ssAlphaNumericNoCase) {
            if (A.Numeric && B.Numeric) S = ssNumeric;
            else S = S == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
        }
        switch (S) {
            case ssNumeric:
            case ssFinancial: return Sign(A.Num, B.Num);
            case ssDate:
            case ssShortDateEU:
            case ssShortDateUS: return Sign(A.Date, B.Date);
            case ssAlphaNoCase: return NoCase(A.Text, B.Text);
            case ssAnsiAlphaCase: return Sign(AnsiCompareStr(A.Text, B.Text));
            case ssAnsiAlphaNoCase:
            case ssUnicode: return Sign(AnsiCompareText(A.Text, B.Text));
            case ssCustom: {
                // Without a handler R stays 0: the rows tie, and the next column or their present
                // order decides.
                int R = 0;
                if (FGrid.OnCustomCompare) FGrid.OnCustomCompare(&FGrid, A.Text, B.Text, R);
                return Sign(R);
            }
            case ssRaw: {
                int R = 0;
                if (FGrid.OnRawCompare) FGrid.OnRawCompare(&FGrid, FCol, Row1, Row2, R);
                return Sign(R);
            }
            case ssImages: return Sign(A.Image - B.Image);
            case ssCheckBox: return Sign(int(A.Checked) - int(B.Checked));
            default: return Ordinal(A.Text, B.Text);
        }
    }

private:
    // Prefix and suffix out, thousands separators out for financial texts,
    // the locale's decimal separator as '.'; a text that does not convert
    // as a whole ("12abc") counts as 0.
    double Number(const std::string& Text, bool Financial) const {
        // A plain integer of up to 15 digits converts exactly as it stands.
        if (FPrefix.empty() && FSuffix.empty()) {
            // A set prefix or suffix may itself contain digits, so this shortcut is taken only
            // when there is neither. Fifteen digits stay below 2^53, which a double holds exactly.
            // "-42" gives From = 1, V = 42 and the result -42; "12abc" stops at i = 2, short of
            // the end, and goes on to the full conversion.
            const size_t From = !Text.empty() && Text[0] == '-' ? 1 : 0;
            const size_t N = Text.size() - From;
            if (N > 0 && N <= 15) {
                int64_t V = 0;
                size_t i = From;
                for (; i < Text.size() && Text[i] >= '0' && Text[i] <= '9'; ++i) V = V * 10 + (Text[i] - '0');
                if (i == Text.size()) return From ? -double(V) : double(V);
            }
        }
        std::string S = Text;
        // Prefix and suffix go first, while the text is still as written: if either contains a
        // separator character, the steps below would change it and it would no longer be found.
        RemoveFirst(S, FPrefix);
        RemoveFirst(S, FSuffix);
        const TFormatSettings& F = FormatSettings();
        // Has to come before the decimal separator is replaced. With '.' for thousands and ',' for
        // decimals, "1.234,50" becomes "1234,50" and then "1234.50"; the other way round the new
        // decimal point would be erased too.
        if (Financial) S.erase(std::remove(S.begin(), S.end(), F.ThousandSeparator), S.end());
        if (F.DecimalSeparator != '.')
            if (const size_t P = S.find(F.DecimalSeparator); P != std::string::npos) S[P] = '.';
        double V = 0;
        return !S.empty() && TryStrToFloat(S, V) ? V : 0;
    }

    TRezUzevirOraz& FGrid;
    int FCol;
    TSortStyle FStyle = ssAlphabetic;
    std::string FPrefix, FSuffix;
};

// Keys of rows Low..High for each column. The first column's keys are all
// taken at once (Plain); a further column's only for the rows whose
// comparison reaches it, each once. Numbers and dates without blank rules
// are compared as plain values, plain texts as plain strings.
class TSortKeyCache {
public:
    // Low and High are both included. Keys are filed by row number, so the rows must not move
    // while the cache is in use; SortRange moves them after its last comparison.
    TSortKeyCache(TRezUzevirOraz& G, int Low, int High) : FGrid(G), FLow(Low), FHigh(High) {}

    // Gives the ascending sense, as TColumnCompare does. Dir matters for the general kind alone,
    // because the two plain kinds are chosen only when no blank rule applies.
    int Compare(int Col, int Row1, int Row2, TSortDirection Dir) {
        Entry& E = Column(Col);
        const int i = Row1 - FLow, j = Row2 - FLow;
        Make(E, i);
        Make(E, j);
        switch (E.Kind) {
            case Entry::Value: return Sign(E.Values[i], E.Values[j]);
            case Entry::Text: return Ordinal(E.Texts[i], E.Texts[j]);
            default: return E.Cmp->Compare(E.Keys[i], E.Keys[j], Row1, Row2, Dir);
        }
    }

    // The column's plain values or texts by row - Low, when it is compared
    // as such (they stay in place while other columns are added).
    void Plain(int Col, const double*& Values, const std::string*& Texts) {
        Entry& E = Column(Col);
        for (int i = 0; i <= FHigh - FLow; ++i) Make(E, i);
        // Both pointers are null for a column of the general kind. They survive the growth of
        // FColumns because moving an entry hands over its vectors' buffers without copying the
        // elements.
        Values = E.Kind == Entry::Value ? E.Values.data() : nullptr;
        Texts = E.Kind == Entry::Text ? E.Texts.data() : nullptr;
    }

private:
    struct Entry {
        // Unset until Column prepares the entry; FColumns can hold such empty entries for columns
        // that no comparison has reached.
        std::optional<TColumnCompare> Cmp;
        // Decides which one of Keys, Values and Texts gets a slot for each row; the other two stay
        // empty.
        enum { General, Value, Text } Kind = General;
        TSortStyle Style = ssAlphabetic;
        // One flag for each row, telling whether its slot already holds a key.
        std::vector<char> Made;
        std::vector<TCellKey> Keys;
        std::vector<double> Values;
        std::vector<std::string> Texts;
    };
    void Make(Entry& E, int i) {
        if (E.Made[size_t(i)]) return;
        const int r = FLow + i;
        switch (E.Kind) {
            case Entry::Value: {
                const TCellKey K = E.Cmp->MakeKey(r);
                // An entry of this kind has a number style or a date style, so one double is
                // enough and the rest of the key is dropped.
                E.Values[size_t(i)] = E.Style == ssNumeric || E.Style == ssFinancial ? K.Num : K.Date;
                break;
            }
            case Entry::Text: E.Texts[size_t(i)] = std::move(E.Cmp->MakeKey(r).Text); break;
            default: E.Keys[size_t(i)] = E.Cmp->MakeKey(r);
        }
        // Set last, so a key whose making raised an exception is not taken for a finished one.
        E.Made[size_t(i)] = 1;
    }
    // Prepares a column on first use and returns the same entry afterwards. The reference holds
    // until a higher column number makes FColumns grow, so callers finish with one column before
    // they ask for another.
    Entry& Column(int Col) {
        if (Col >= int(FColumns.size())) FColumns.resize(Col + 1);
        Entry& E = FColumns[Col];
        if (E.Cmp) return E;
        E.Cmp.emplace(FGrid, Col);
        const size_t N = size_t(FHigh - FLow + 1);
        const TSortStyle S = E.Style = E.Cmp->Style();
        // Blank rules need the Empty flag and the direction, which plain values and texts do not
        // carry, so with IgnoreBlanks every column keeps the general kind.
        if (!FGrid.SortSettings()->IgnoreBlanks()) {
            if (S == ssNumeric || S == ssFinancial || S == ssDate || S == ssShortDateEU || S == ssShortDateUS)
                E.Kind = Entry::Value;
            else if (S == ssAlphabetic || S == ssAlphaCase)
                E.Kind = Entry::Text;
        }
        E.Made.assign(N, 0);
        switch (E.Kind) {
            case Entry::Value: E.Values.resize(N); break;
            case Entry::Text: E.Texts.resize(N); break;
            default: E.Keys.resize(N);
        }
        return E;
    }

    TRezUzevirOraz& FGrid;
    int FLow, FHigh;
    std::vector<Entry> FColumns;
};

// A 64-bit key whose unsigned order is the order of the values.
uint64_t ValueKey(double V) {
    if (V == 0) V = 0;   // -0 sorts with 0
    uint64_t B = 0;
    std::memcpy(&B, &V, sizeof B);
    // A positive value gets its top bit set and so lands above all negatives. A negative one is
    // inverted, since its bits grow with its magnitude: -2 becomes 3FFF..., -1 becomes 400F... and
    // 1 becomes BFF0..., which is the right order.
    return B >> 63 ? ~B : B | (uint64_t(1) << 63);
}

// The first eight bytes of a text, big-endian; the order of two texts
// follows whenever these differ.
uint64_t TextKey(const std::string& T) {
    uint64_t K = 0;
    const size_t N = std::min<size_t>(T.size(), 8);
    // Short texts are filled up with zero bytes: "ab" gives 6162 followed by zeros and "abc" gives
    // 616263 followed by zeros, so the prefix sorts first.
    for (size_t i = 0; i < 8; ++i) K = K << 8 | (i < N ? static_cast<unsigned char>(T[i]) : 0u);
    return K;
}

// Row is the row number in the grid, not an offset from Low, so it can go straight into the order
// list.
struct TKeyedRow {
    uint64_t Key;
    int Row;
};

// Stable order by Key, eleven bits a pass from the lowest; a pass whose
// digit is the same for every item is skipped.
void RadixOrder(std::vector<TKeyedRow>& Items) {
    // Six passes cover the 64 bits, the last with the nine that remain. Each pass keeps the order
    // the lower digits have set, which is why the lowest digit goes first. Items must not be
    // empty, as its first element is read below; SortRange returns early for fewer than two rows.
    constexpr int Bits = 11;
    constexpr uint64_t Mask = (1u << Bits) - 1;
    std::vector<TKeyedRow> Tmp(Items.size());
    std::vector<size_t> Count(size_t(1) << Bits);
    for (int Shift = 0; Shift < 64; Shift += Bits) {
        std::fill(Count.begin(), Count.end(), 0);
        for (const TKeyedRow& I : Items) ++Count[(I.Key >> Shift) & Mask];
        if (Count[(Items[0].Key >> Shift) & Mask] == Items.size()) continue;
        size_t Sum = 0;
        // Turns the counts into the first free place for each digit: counts 3, 0, 2 become 0, 3,
        // 3.
        for (size_t& C : Count) {
            const size_t Here = C;
            C = Sum;
            Sum += Here;
        }
        // Going forward through Items and filling each digit's places upwards keeps items with
        // equal digits in order.
        for (const TKeyedRow& I : Items) Tmp[Count[(I.Key >> Shift) & Mask]++] = I;
        Items.swap(Tmp);
    }
}

}  // namespace

// ---- Comparisons -------------------------------------------------------------------------------

int TRezUzevirOraz::Compare(int ACol, int ARow1, int ARow2, TSortDirection Direction) {
    // Makes both keys afresh on each call, and the result is in ascending sense; Direction affects
    // nothing but where blanks go. For whole ranges SortRange uses the key cache instead.
    const TColumnCompare C(*this, ACol);
    return C.Compare(C.MakeKey(ARow1), C.MakeKey(ARow2), ARow1, ARow2, Direction);
}

// The result is not turned for a descending sort; the caller has to do that. Without Full the
// starting column alone decides, and if it is ignored the rows tie.
int TRezUzevirOraz::CompareLine(int ACol, int ARow1, int ARow2) {
    const int Last = GetAllColCount() - 1;
    for (int c = ACol; c <= Last; ++c) {
        const int R = IsIgnoredColumn(c) ? 0 : Compare(c, ARow1, ARow2, FSortSettings->Direction());
        if (R != 0 || !FSortSettings->Full()) return R;
    }
    return 0;
}

// Unlike CompareLine, this turns the result by each column's own direction, so a negative value
// means that ARow1 goes first. For 5 and 3 in a descending column Compare gives 1 and -1 is
// returned.
int TRezUzevirOraz::CompareLineIndexed(int Index, int ARow1, int ARow2) {
    for (int i = Index; i < FSortIndexes->Count(); ++i) {
        const int c = FSortIndexes->GetSortColumns(i);
        const bool Asc = FSortIndexes->GetSortDirections(i);
        const int R = IsIgnoredColumn(c) ? 0 : Compare(c, ARow1, ARow2, Asc ? sdAscending : sdDescending);
        if (R != 0) return Asc ? R : -R;
        if (!FSortSettings->Full()) return 0;
    }
    return 0;
}

// Swaps the rows if ARow1 belongs after ARow2 and tells whether it did. Descending with 3 in ARow1
// and 5 in ARow2, R is -1 and equals SortSign, so they change places; rows that tie stay.
bool TRezUzevirOraz::SortLine(int ACol, int ARow1, int ARow2) {
    const int SortSign = FSortSettings->Direction() == sdDescending ? -1 : 1;
    int R = 0;
    for (int c = ACol; c < GetAllColCount() && R == 0; ++c) R = Compare(c, ARow1, ARow2, FSortSettings->Direction());
    if (R != SortSign) return false;
    SortSwapRows(ARow1, ARow2);
    return true;
}

// ---- Ordering rows -----------------------------------------------------------------------------

void TRezUzevirOraz::ApplyRowOrder(int Low, const std::vector<int>& Order) {
    // Order[i] is the old number of the row that is to stand at Low + i, so Order must hold each
    // of Low to Low + N - 1 exactly once.
    const int N = int(Order.size());
    // A list that holds some of the rows but not all would take part in
    // some swaps only: then the rows go one swap at a time.
    const auto Partly = [&](const TIntList& L) { return L.Count() > Low && L.Count() < Low + N; };
    const bool Selects = FMouseActions->DisjunctRowSelect() && FNavigation->MoveRowOnSort();
    const bool Modified = FShowModified->Enabled();
    if (FSortSettings->SingleColumn() || Selects || Partly(*FSortXRef) || (Modified && Partly(*FModifiedRows))) {
        std::vector<int> Pos(N), At(N);   // where each old row is now, which old row sits at each place
        std::iota(Pos.begin(), Pos.end(), 0);
        std::iota(At.begin(), At.end(), 0);
        // Places below i are finished, so the wanted row is found at i or further down. With Low 0
        // and Order 2, 0, 1, rows a b c become c b a and then c a b; the last step finds its row
        // in place. Pos and At must both follow each swap, or later steps would pick the wrong
        // row.
        for (int i = 0; i < N; ++i) {
            const int Want = Order[i] - Low;
            const int P = Pos[Want];
            if (P == i) continue;
            SortSwapRows(Low + i, Low + P);
            const int Moved = At[i];
            At[i] = Want;
            At[P] = Moved;
            Pos[Want] = i;
            Pos[Moved] = P;
        }
        return;
    }
    // Every row moves once to its place; the swap count grows by the swaps
    // that exchanging rows would have taken (the rows less the cycles).
    std::vector<char> Seen(N, 0);
    int Swaps = 0;
    for (int i = 0; i < N; ++i) {
        if (Seen[i]) continue;
        // Follows one cycle of the order. A cycle of k rows counts k here and loses one below: 2,
        // 0, 1 is a single cycle of three and gives two swaps, while a row that stays gives none.
        for (int k = i; !Seen[k]; k = Order[k] - Low) {
            Seen[k] = 1;
            ++Swaps;
        }
        --Swaps;
    }
    // The rows are already in order, so nothing is written or repainted.
    if (Swaps == 0) return;
    FSortSwapCount += Swaps;
    FStore.PermuteRows(Low, Order);
    // Reads all the new values before it writes the first, because a write could replace a value
    // still to be read. Values that do not change are not set again.
    const auto Permute = [&](auto Get, auto Set) {
        std::vector<int> V(N);
        for (int i = 0; i < N; ++i) V[i] = Get(Order[i]);
        for (int i = 0; i < N; ++i)
            if (Get(Low + i) != V[i]) Set(Low + i, V[i]);
    };
    Permute([this](int r) { return RowHeights(r); }, [this](int r, int H) { SetRowHeights(r, H); });
    // Partly has been ruled out by now, so the list either covers the whole range or ends before
    // it and has nothing to move.
    if (FSortXRef->Count() >= Low + N)
        Permute([this](int r) { return FSortXRef->GetInteger(r); }, [this](int r, int V) { FSortXRef->SetInteger(r, V); });
    if (Modified && FModifiedRows->Count() >= Low + N)
        Permute([this](int r) { return FModifiedRows->GetInteger(r); },
                [this](int r, int V) { FModifiedRows->SetInteger(r, V); });
    // FSortRow follows its row to the new place; SortMain and SortGroupInt read it after the sort
    // to move the current row along.
    if (FSortRow >= Low && FSortRow < Low + N)
        for (int i = 0; i < N; ++i)
            if (Order[i] == FSortRow) {
                FSortRow = Low + i;
                break;
            }
    InvalidateGrid();
}

// Common core of the row sorts by column: a negative Index sorts from ACol on in the one set
// direction, otherwise the sort columns from Index on are used, each with its own direction, and
// ACol is ignored. The range is cut to existing rows, and fewer than two rows need no work.
void TRezUzevirOraz::SortRange(int ACol, int Index, int Low, int High) {
    Low = std::max(Low, 0);
    High = std::min(High, RowCount() - 1);
    if (High <= Low) return;
    std::vector<int> Order(High - Low + 1);
    std::iota(Order.begin(), Order.end(), Low);
    TSortKeyCache Keys(*this, Low, High);
    // The columns a comparison walks, with their directions.
    std::vector<std::pair<int, TSortDirection>> Cols;
    const bool Full = FSortSettings->Full();
    if (Index < 0) {
        // The first column is looked at in any case, further ones only with Full. If it is ignored
        // and Full is off, Cols stays empty, all rows tie and the order does not change.
        for (int c = ACol, Last = GetAllColCount() - 1; c <= Last && (c == ACol || Full); ++c)
            if (!IsIgnoredColumn(c)) Cols.emplace_back(c, FSortSettings->Direction());
    } else {
        for (int i = Index; i < FSortIndexes->Count() && (i == Index || Full); ++i) {
            const int c = FSortIndexes->GetSortColumns(i);
            if (!IsIgnoredColumn(c))
                Cols.emplace_back(c, FSortIndexes->GetSortDirections(i) ? sdAscending : sdDescending);
        }
    }
    // The first column decides most pairs: plain values and texts of it are
    // compared here without the general comparison.
    const double* Values = nullptr;
    const std::string* Texts = nullptr;
    // From here on the grid is asked for cell contents. If this raises, Order is simply dropped.
    if (!Cols.empty()) Keys.Plain(Cols[0].first, Values, Texts);
    // When the first column is compared through the plain pointers, the loop in Less begins at the
    // second.
    const size_t Start = Values || Texts ? 1 : 0;
    const bool FirstDown = !Cols.empty() && Cols[0].second == sdDescending;
    // Descending turns the test round instead of reversing the finished list, so tied rows keep
    // their present order in both directions. Rows equal in every column give false both ways, as
    // std::stable_sort requires.
    const auto Less = [&](int A, int B) {
        if (Start) {
            const int R = Values ? Sign(Values[A - Low], Values[B - Low]) : Texts[A - Low].compare(Texts[B - Low]);
            if (R != 0) return FirstDown ? R > 0 : R < 0;
        }
        for (size_t k = Start; k < Cols.size(); ++k) {
            const int R = Keys.Compare(Cols[k].first, A, B, Cols[k].second);
            if (R != 0) return Cols[k].second == sdDescending ? R > 0 : R < 0;
        }
        return false;
    };
    if (!Start) {
        std::stable_sort(Order.begin(), Order.end(), Less);
        ApplyRowOrder(Low, Order);
        return;
    }
    // The first column's values or texts become keys compared as plain
    // integers; only rows whose keys tie are compared further, among
    // themselves. Either way the order is that of a stable sort by Less.
    std::vector<TKeyedRow> Items(Order.size());
    for (size_t i = 0; i < Items.size(); ++i) {
        const uint64_t K = Values ? ValueKey(Values[i]) : TextKey(Texts[i]);
        // Inverting the key makes the largest come first while equal keys stay equal, so the
        // stable radix passes still leave ties in row order.
        Items[i] = {FirstDown ? ~K : K, Low + int(i)};
    }
    RadixOrder(Items);
    for (size_t i = 0; i < Items.size(); ++i) Order[i] = Items[i].Row;
    // With values and a single column, a tied key means an equal value and nothing is left to
    // decide. Texts may still differ after eight bytes: "Hamburg 2" and "Hamburg 1" share one key.
    if (Texts || Cols.size() > 1)
        for (size_t i = 0; i < Items.size();) {
            size_t j = i + 1;
            while (j < Items.size() && Items[j].Key == Items[i].Key) ++j;
            // RadixOrder has left the run in row order, so sorting it stably by Less gives what a
            // stable sort of the whole range would.
            if (j - i > 1) std::stable_sort(Order.begin() + long(i), Order.begin() + long(j), Less);
            i = j;
        }
    ApplyRowOrder(Low, Order);
}

void TRezUzevirOraz::QuickSortRows(int ACol, int Low, int High) { SortRange(ACol, -1, Low, High); }

void TRezUzevirOraz::QuickSortRowsIndexed(int Index, int Low, int High) { SortRange(0, Index, Low, High); }

// Unlike QuickSortRows, this holds the update open around the sort and closes it on an exception
// too, so that BeginUpdate and EndUpdate stay paired.
void TRezUzevirOraz::QuickSort(int ACol, int Low, int High) {
    BeginUpdate();
    try {
        SortRange(ACol, -1, Low, High);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TRezUzevirOraz::QuickSortIndexed(int Low, int High) {
    BeginUpdate();
    try {
        SortRange(0, 0, Low, High);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Orders the rows by the numbers in FUnSortXRef, ascending; the first argument is not used. High
// is also cut to the length of that list, since an entry is read for each row.
void TRezUzevirOraz::QuickSortRowsRef(int, int Low, int High) {
    Low = std::max(Low, 0);
    High = std::min({High, RowCount() - 1, FUnSortXRef->Count() - 1});
    if (High <= Low) return;
    std::vector<int> Order(High - Low + 1), Ref(High - Low + 1);
    std::iota(Order.begin(), Order.end(), Low);
    // A copy by old row number, needed both for the comparisons and for rewriting the list after
    // the rows have moved.
    for (int r = Low; r <= High; ++r) Ref[r - Low] = FUnSortXRef->GetInteger(r);
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return Ref[A - Low] < Ref[B - Low]; });
    ApplyRowOrder(Low, Order);
    // Keeps each number with its row. Numbers 2, 0, 1 give the order 1, 2, 0, and the list then
    // reads 0, 1, 2.
    for (size_t i = 0; i < Order.size(); ++i) FUnSortXRef->SetInteger(Low + int(i), Ref[Order[i] - Low]);
}

// Declares the present order to be the original one: each entry holds its own row number. Sorts
// carry the entries along with the rows, and QUnSort sorts by them to go back.
void TRezUzevirOraz::InitSortXRef() {
    FSortXRef->Clear();
    for (int r = 0; r < RowCount(); ++r) FSortXRef->Add(r);
}

// ---- Whole-table sorts -------------------------------------------------------------------------

namespace {

// Column 0's texts and records, kept in place while rows move.
class TColumnZero {
public:
    // Has to be built before the sort, as it files the contents by row number. Putting them back
    // afterwards leaves column 0 as it was while the other cells have moved. The object pointers
    // are merely copied.
    TColumnZero(TRezUzevirOraz& G, bool Active) : FGrid(G), FActive(Active) {
        if (!Active) return;
        for (int r = 0; r < G.RowCount(); ++r) {
            FTexts.push_back(G.GetGridCell(0, r));
            FObjects.push_back(G.GetGridObject(0, r));
        }
    }
    template <class Put>
    void Restore(Put PutObject) {
        if (!FActive) return;
        for (int r = 0; r < int(FTexts.size()); ++r) {
            FGrid.SetGridCell(0, r, FTexts[r]);
            PutObject(r, FObjects[r]);
        }
    }

private:
    TRezUzevirOraz& FGrid;
    bool FActive;
    std::vector<std::string> FTexts;
    std::vector<TObject*> FObjects;
};

}  // namespace

// Runs a whole-table sort by the set column or by the sort indexes. Fixed rows and footers stay
// outside the range, and column 0 is put back when NormalCellsOnly is set and there are fixed
// columns.
void TRezUzevirOraz::SortMain(bool Indexed) {
    // A different row count means the list no longer matches the table, so it starts again from
    // the present order.
    if (RowCount() != FSortXRef->Count()) InitSortXRef();
    // Raised before BeginUpdate, so there is no open update to close.
    if (Indexed && FSortIndexes->Count() == 0) throw EZozUruvIrado("No indexes specified for indexed sort");
    if (!Indexed) FSortIndexes->Clear();
    TColumnZero Zero(*this, FSortSettings->NormalCellsOnly() && FixedCols() > 0);
    const int RowBefore = Row();
    // Set before the sort so that it can be carried along with the current row.
    FSortRow = RowBefore;
    BeginUpdate();
    try {
        const int Low = FixedRows(), High = RowCount() - 1 - FixedFooters();
        if (Indexed) SortRange(0, 0, Low, High);
        else SortRange(FSortSettings->Column(), -1, Low, High);
    } catch (...) {
        EndUpdate();
        throw;
    }
    const bool Follow = FNavigation->MoveRowOnSort();
    if (Follow && FSortRow >= 0 && FSortRow < RowCount() && FSortRow != Row()) {
        SetRow(FSortRow);
        FPrevRow = -1;
    }
    if (!Indexed && OnRowUpdate && !Follow) OnRowUpdate(this, RowBefore, Row());
    // Done before EndUpdate, so the moved and the restored column 0 belong to the same update.
    Zero.Restore([this](int r, TObject* O) { PutSlot(0, r, O, false); });
    EndUpdate();
}

void TRezUzevirOraz::QSort() { SortMain(false); }

void TRezUzevirOraz::QSortIndexed() { SortMain(true); }

// Sorts the rows below each node of the deepest level, one node at a time; the node rows keep
// their places. With Indexed and no sort indexes nothing moves, as SortRange then finds no
// columns.
void TRezUzevirOraz::SortGroupInt(bool Indexed) {
    if (RowCount() != FSortXRef->Count()) InitSortXRef();
    TColumnZero Zero(*this, FSortSettings->NormalCellsOnly() && FixedCols() > 0);
    FSortRow = Row();
    BeginUpdate();
    try {
        const int Low = FixedRows(), High = RowCount() - 1 - FixedFooters();
        // The deepest level has to be known before the first node is sorted, so this takes a pass
        // of its own.
        int Deepest = -1;
        for (int r = Low; r <= High; ++r) Deepest = std::max(Deepest, GetNodeLevel(r));
        for (int r = Low; r <= High; ++r) {
            if (!IsNode(r) || GetNodeState(r) || GetNodeLevel(r) != Deepest) continue;
            const int Span = GetNodeSpan(r);
            // The span counts the node row itself, so 2 means a single row below it and nothing to
            // order. A node at row 5 with span 4 has rows 6 to 8 sorted, and the cut to High keeps
            // footers out.
            if (Span <= 2) continue;
            if (Indexed) SortRange(0, 0, r + 1, std::min(r + Span - 1, High));
            else SortRange(FSortSettings->Column(), -1, r + 1, std::min(r + Span - 1, High));
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    if (FNavigation->MoveRowOnSort() && FSortRow >= 0 && FSortRow < RowCount() && FSortRow != Row()) {
        SetRow(FSortRow);
        FPrevRow = -1;
    }
    Zero.Restore([this](int r, TObject* O) { PutSlot(0, r, O, false); });
    EndUpdate();
}

void TRezUzevirOraz::QSortGroup() { SortGroupInt(false); }

void TRezUzevirOraz::QSortGroupIndexed() { SortGroupInt(true); }

// Brings the rows back to the order recorded in FSortXRef. If the row count has changed, that list
// is first reset to the present order, and the rows then stay where they are.
void TRezUzevirOraz::QUnSort() {
    if (RowCount() != FSortXRef->Count()) InitSortXRef();
    // Sorting works from this copy because ApplyRowOrder rearranges FSortXRef itself while it
    // moves the rows.
    FUnSortXRef->Clear();
    for (int i = 0; i < FSortXRef->Count(); ++i) FUnSortXRef->Add(FSortXRef->GetInteger(i));
    TColumnZero Zero(*this, FSortSettings->NormalCellsOnly() && FixedCols() > 0);
    BeginUpdate();
    QuickSortRowsRef(0, 0, RowCount() - 1);
    Zero.Restore([this](int r, TObject* O) { PutSlot(0, r, O, false); });
    EndUpdate();
    FSortSettings->SetColumn(-1);
}

// Column and direction are stored in the sort settings and stay in force for later sorts.
void TRezUzevirOraz::Sort(int ACol, TSortDirection Direction) {
    FSortSettings->SetColumn(ACol);
    FSortSettings->SetDirection(Direction);
    QSort();
}

// Keeps the direction already set. With fewer than two rows it returns before touching the sort
// column, whereas Sort stores its arguments in any case.
void TRezUzevirOraz::SortByColumn(int ACol) {
    if (RowCount() < 2) return;
    FSortSettings->SetColumn(ACol);
    QSort();
}
