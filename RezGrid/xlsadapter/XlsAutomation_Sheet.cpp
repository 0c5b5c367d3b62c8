// A worksheet of the server: name, visibility, copies, its ranges and its
// used range; and the A1 addresses ranges are given and shown in.
#include <algorithm>
#include <cctype>

#include "CodePage.h"
#include "XlsAutomation_Internal.h"

namespace xlsauto {

namespace {

// The grid counts from 1 in this code: rows 1 to 65536 and columns 1 to 256, the last column being
// IV.
constexpr int MaxRows = 65536;
constexpr int MaxCols = 256;
// Counted in UTF-16 units, so lengths go through Utf16Length and CutName, not through size() of
// the UTF-8 text.
constexpr std::size_t MaxSheetName = 31;

// Reads one cell such as "B7" or "$B$7" in a single pass. Letters and digits are both required, so
// "B" or "7" alone fails. Row and Col are written only on success.
bool ParseA1Cell(const std::string& Text, int& Row, int& Col)
{
    std::size_t i = 0;
    if (i < Text.size() && Text[i] == '$') i++;
    int col = 0;
    std::size_t letters = 0;
    while (i < Text.size() && std::isalpha(static_cast<unsigned char>(Text[i]))) {
        // Base 26 without a zero digit: "A" is 1, "Z" is 26, "AA" is 1*26+1 = 27 and "IV" is
        // 9*26+22 = 256.
        col = col * 26 + (std::toupper(static_cast<unsigned char>(Text[i])) - 'A' + 1);
        if (++letters > 2) return false;
        i++;
    }
    if (letters == 0) return false;
    if (i < Text.size() && Text[i] == '$') i++;
    int row = 0;
    std::size_t digits = 0;
    while (i < Text.size() && std::isdigit(static_cast<unsigned char>(Text[i]))) {
        row = row * 10 + (Text[i] - '0');
        // Stopping at the third letter and the sixth digit keeps both sums small; the true limits
        // are tested once the text is read.
        if (++digits > 5) return false;
        i++;
    }
    // The whole text must be used up, so "A1x" is no address.
    if (digits == 0 || i != Text.size()) return false;
    if (col < 1 || col > MaxCols || row < 1 || row > MaxRows) return false;
    Row = row;
    Col = col;
    return true;
}

// A character outside the basic plane counts as two units here.
std::size_t Utf16Length(const std::string& S)
{
    return Utf8ToUtf16(S).size();
}

// Name cut to at most Max UTF-16 units without splitting a character.
std::string CutName(const std::string& Name, std::size_t Max)
{
    WideString w = Utf8ToUtf16(Name);
    if (w.size() <= Max) return Name;
    w.resize(Max);
    // A high surrogate at the end has lost its other half to the cut. Dropping it leaves the name
    // one unit shorter than Max instead of ending in half a character.
    if (!w.empty() && w.back() >= 0xD800 && w.back() <= 0xDBFF) w.pop_back();
    return Utf16ToUtf8(w);
}

// A range object gives its own rectangle; anything else is read as address text. The code relies
// on Refuse not returning, since range is used right after the test.
TXlsCellRange RangeOf(const Variant& V)
{
    if (VarType(V) == varDispatch) {
        auto* range = dynamic_cast<TRange*>(V.AsDispatch().get());
        if (!range) Refuse("A range or an address is expected", DISP_E_TYPEMISMATCH);
        return range->R;
    }
    TXlsCellRange r;
    if (!ParseA1Range(VarToStr(V), r)) Refuse("Not a cell address: \"" + VarToStr(V) + "\"");
    return r;
}

}  // namespace

// The reverse of the sum in ParseA1Cell; the "- 1" makes up for the missing zero digit. For 28: 27
// % 26 gives B, then 27 / 26 = 1 gives A, so "AB". Zero or less gives an empty string.
std::string ColumnLetters(int Col)
{
    std::string s;
    for (; Col > 0; Col = (Col - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (Col - 1) % 26));
    return s;
}

std::string AbsoluteAddress(const TXlsCellRange& R)
{
    // Full width is tested first, so one whole row shows as "$3:$3" and not as a range from column
    // A to IV.
    if (R.Left == 1 && R.Right == MaxCols)
        return "$" + std::to_string(R.Top) + ":$" + std::to_string(R.Bottom);
    std::string a = "$" + ColumnLetters(R.Left) + "$" + std::to_string(R.Top);
    if (R.Left == R.Right && R.Top == R.Bottom) return a;
    return a + ":$" + ColumnLetters(R.Right) + "$" + std::to_string(R.Bottom);
}

bool ParseA1Range(const std::string& Text, TXlsCellRange& R)
{
    const std::string t = Trim(Text);
    const std::size_t colon = t.find(':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // Without a colon substr gets npos as its length and takes the whole text, so one call serves
    // both forms.
    if (!ParseA1Cell(t.substr(0, colon), r1, c1)) return false;
    if (colon == std::string::npos) {
        r2 = r1;
        c2 = c1;
    } else if (!ParseA1Cell(t.substr(colon + 1), r2, c2)) {
        return false;
    }
    // The corners may come in any order: "C5:A2" becomes left 1, top 2, right 3, bottom 5.
    R = {std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2)};
    return true;
}

std::string TSheet::Name() const
{
    return Select().GetActiveSheetName();
}

// All checks run before the name is written, so a refused name leaves the sheet as it was named.
void TSheet::SetName(const std::string& Value)
{
    // The rules a spreadsheet program keeps; the engine would quietly change
    // such a name instead of saying no.
    if (Value.empty() || Utf16Length(Value) > MaxSheetName)
        Refuse("A sheet name has 1 to 31 characters: \"" + Value + "\"");
    if (Value.find_first_of(":\\/?*[]") != std::string::npos)
        Refuse("A sheet name may not hold : \\ / ? * [ or ]: \"" + Value + "\"");
    if (Value.front() == '\'' || Value.back() == '\'')
        Refuse("A sheet name may not start or end with an apostrophe: \"" + Value + "\"");
    TXLSFile& file = Book->File();
    const int self = Book->IndexOf(Id);
    for (int i = 1; i <= file.SheetCount(); i++) {
        // The sheet's own name is no clash, which lets a change of letter case alone, "data" to
        // "Data", go through.
        if (i == self) continue;
        file.SetActiveSheet(i);
        if (AnsiSameText(file.GetActiveSheetName(), Value)) Refuse("Sheet name already exists: \"" + Value + "\"");
    }
    // The loop left another sheet active in the engine, so this one is selected again before the
    // write.
    Select().SetActiveSheetName(Value);
}

void TSheet::SetVisible(bool Value)
{
    TXLSFile& file = Book->File();
    const int self = Book->IndexOf(Id);
    if (!Value) {
        bool otherVisible = false;
        for (int i = 1; i <= file.SheetCount() && !otherVisible; i++) {
            file.SetActiveSheet(i);
            // Only sv_Visible counts: a hidden or very hidden sheet cannot be the one that stays.
            otherVisible = i != self && file.GetActiveSheetVisible() == sv_Visible;
        }
        if (!otherVisible) Refuse("A workbook must keep at least one visible sheet");
    }
    // The search above moved the engine's active sheet, hence the explicit return to self.
    file.SetActiveSheet(self);
    file.SetActiveSheetVisible(Value ? sv_Visible : sv_Hidden);
    if (Value) return;
    // A hidden sheet cannot stay the selected one: the file would not open.
    TWorkbook& book = *file.GetTWorkbook();
    // GetActiveSheet counts from 0 and IndexOf from 1. The first visible sheet takes over; the
    // check above made sure there is one.
    if (book.GetActiveSheet() == self - 1) {
        for (int i = 1; i <= file.SheetCount(); i++) {
            file.SetActiveSheet(i);
            if (file.GetActiveSheetVisible() == sv_Visible) {
                file.SelectSheet(i);
                break;
            }
        }
    }
    // ActiveId is the server's own note of the active sheet and has to follow the selection kept
    // in the file.
    if (Book->ActiveId == Id) Book->ActiveId = Book->SheetIds[file.GetTWorkbook()->GetActiveSheet()];
}

// Position is the 1-based place the copy will take; one past the last sheet puts it at the end.
void TSheet::CopyBefore(int Position)
{
    TXLSFile& file = Book->File();
    const std::string base = Name();
    const int source = Book->IndexOf(Id);
    file.InsertAndCopySheets(source, Position, 1);
    auto id = std::make_shared<int>(0);
    // SheetIds runs in step with the engine's sheets, so the new id goes in at the same place. Ids
    // are told apart by pointer, not by the 0 they hold.
    Book->SheetIds.insert(Book->SheetIds.begin() + (Position - 1), id);
    // "<name> (2)", or the first number free, the name cut to leave room.
    for (int n = 2;; n++) {
        // " (2)" takes 4 units and leaves 27 for the name; " (10)" leaves 26.
        const std::string suffix = " (" + std::to_string(n) + ")";
        const std::string name = CutName(base, MaxSheetName - suffix.size()) + suffix;
        bool taken = false;
        for (int i = 1; i <= file.SheetCount() && !taken; i++) {
            // The copy's present name is about to be replaced, so it cannot take a name from
            // itself.
            if (i == Position) continue;
            file.SetActiveSheet(i);
            taken = AnsiSameText(file.GetActiveSheetName(), name);
        }
        if (!taken) {
            file.SetActiveSheet(Position);
            file.SetActiveSheetName(name);
            break;
        }
    }
    Book->ActiveId = id;
}

// The smallest rectangle around the rows that have entries; a sheet with none gives A1 alone.
TXlsCellRange TSheet::UsedRange() const
{
    TXLSFile& file = Select();
    // left starts past the last column so that the first min replaces it; top stays 0 until a row
    // with entries is found.
    int top = 0, bottom = 0, left = MaxCols + 1, right = 0;
    for (int r = 1; r <= file.MaxRow(); r++) {
        const int n = file.ColIndexCount(r);
        if (n == 0) continue;
        if (!top) top = r;
        bottom = r;
        // Relies on a row's entries being in column order: entry 1 is the leftmost and entry n the
        // rightmost.
        left = std::min(left, file.ColByIndex(r, 1));
        right = std::max(right, file.ColByIndex(r, n));
    }
    if (!top) return {1, 1, 1, 1};
    return {left, top, right, bottom};
}

// Members are matched in lower case. Value is read only for a put.
Variant TSheet::Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value)
{
    Select();
    if (Member == "name") {
        if (Kind != ikPut) return Name();
        SetName(VarToStr(Value));
        return Variant();
    }
    if (Member == "visible") {
        if (Kind == ikPut) {
            // True/False, or the numbers -1 visible, 0 hidden, 2 very hidden.
            const bool show = VarType(Value) == varBoolean ? Value.AsBoolean() : IntArg(Value, "Visible") != 0 &&
                                                                                      IntArg(Value, "Visible") != 2;
            SetVisible(show);
            // SetVisible(false) does the checks and moves the selection away; only then is plain
            // hidden raised to very hidden.
            if (!show && VarType(Value) != varBoolean && IntArg(Value, "Visible") == 2)
                Select().SetActiveSheetVisible(sv_VeryHidden);
            return Variant();
        }
        const TXlsSheetVisible v = Select().GetActiveSheetVisible();
        return v == sv_Visible ? -1 : v == sv_Hidden ? 0 : 2;
    }
    // Past this point only "range" and "cells" accept a put.
    if (Kind == ikPut && Member != "range" && Member != "cells") UnknownMember(Member);
    if (Member == "index") return Book->IndexOf(Id);
    if (Member == "copy") {
        // Gives the 1-based place of the sheet passed in. Something that is not a sheet fails the
        // cast and is refused like a sheet of another workbook.
        auto target = [&](const Variant& V) -> int {
            auto* sheet = dynamic_cast<TSheet*>(V.AsDispatch().get());
            if (!sheet || sheet->Book != Book) Refuse("Copy needs a sheet of the same workbook", DISP_E_TYPEMISMATCH);
            return Book->IndexOf(sheet->Id);
        };
        // Before wins when both are given. After the third sheet means before place 4.
        if (const Variant* before = Args.Find(0, "Before"))
            CopyBefore(target(*before));
        else if (const Variant* after = Args.Find(1, "After"))
            CopyBefore(target(*after) + 1);
        else
            Refuse("Copy needs Before or After");
        return Variant();
    }
    if (Member == "activate" || Member == "select") {
        Book->ActiveId = Id;
        Book->App->Active = Book;
        return Variant();
    }
    if (Member == "range" || Member == "cells") {
        // "cells" without arguments keeps this whole-grid rectangle.
        TXlsCellRange r{1, 1, MaxCols, MaxRows};
        if (Member == "range") {
            r = RangeOf(Args.Get(0, "Cell1"));
            if (const Variant* second = Args.Find(1, "Cell2")) {
                const TXlsCellRange s = RangeOf(*second);
                // Two arguments give the smallest rectangle around both: "B2" and "D1:D5" make
                // B1:D5.
                r = {std::min(r.Left, s.Left), std::min(r.Top, s.Top), std::max(r.Right, s.Right),
                     std::max(r.Bottom, s.Bottom)};
            }
        } else if (Args.Has(0, "RowIndex")) {
            const int row = IntArg(Args.Get(0, "RowIndex"), "RowIndex");
            const int col = IntArg(Args.Get(1, "ColumnIndex"), "ColumnIndex");
            if (row < 1 || row > MaxRows || col < 1 || col > MaxCols)
                Refuse("Cell out of the sheet: " + std::to_string(row) + ", " + std::to_string(col));
            r = {col, row, col, row};
        }
        auto range = std::make_shared<TRange>(shared_from_this(), r);
        // A put on the range itself puts its value.
        if (Kind == ikPut) {
            range->SetValue(Value);
            return Variant();
        }
        return Variant(std::static_pointer_cast<IDispatch>(range));
    }
    if (Member == "usedrange")
        return Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TRange>(shared_from_this(), UsedRange())));
    UnknownMember(Member);
}

}  // namespace xlsauto
