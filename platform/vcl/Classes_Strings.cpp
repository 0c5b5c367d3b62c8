/*
 * Implements string lists with attached objects, first as an abstract base working through Count,
 * Strings, Insert and Delete, then as a concrete list holding its own items. The base supplies
 * name=value lookup, delimited and line-based text, and file and stream transfer. Changes are
 * bracketed by Changing and Changed, which stay silent while an update count is open, so a bulk
 * operation reports once. The concrete list adds sorting, duplicate handling and optional
 * ownership of the objects, and its CompareStrings decides both search and sort order.
 */
#include "Classes.h"

#include "SafeSave.h"
#include "TextFiles.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// An update bracket that closes even when the work in it raises.
class TUpdateGuard {
public:
    explicit TUpdateGuard(TStrings& S) : FStrings(S) { FStrings.BeginUpdate(); }
    ~TUpdateGuard() { FStrings.EndUpdate(); }
    // A copy would call EndUpdate a second time and close the bracket too early.
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TStrings& FStrings;
};

bool IsBlank(char C) {
    const auto c = static_cast<unsigned char>(C);
    return c >= 1 && c <= ' ';
}

std::vector<std::string> LinesOf(const TStrings& S) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(S.Count()));
    for (int i = 0; i < S.Count(); ++i) lines.push_back(S.Strings(i));
    return lines;
}

void ReplaceLines(TStrings& S, const std::vector<std::string>& Lines) {
    // One bracket spans the clearing and the adding, so listeners get a single pair of
    // notifications for the whole replacement.
    TUpdateGuard guard(S);
    S.Clear();
    for (const std::string& line : Lines) S.Add(line);
}

}  // namespace

// ---- TStrings -------------------------------------------------------------------

void TStrings::Error(const char* Msg, int Data) const {
    // Only the first %d is replaced; a message without one ignores Data. The function ends in a
    // throw, and callers rely on it not returning.
    std::string text = Msg;
    const std::size_t p = text.find("%d");
    if (p != std::string::npos) text.replace(p, 2, std::to_string(Data));
    throw EStringListError(text);
}

void TStrings::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit) Error("List index out of bounds (%d)", Index);
}

void TStrings::SetStrings(int Index, const std::string& S) {
    // Has to be fetched before Delete, which removes the object link together with the string.
    TObject* obj = Objects(Index);
    Delete(Index);
    InsertObject(Index, S, obj);
}

TObject* TStrings::Objects(int) const { return nullptr; }

// The base stores no objects: a descendant that does not override this pair accepts AddObject but
// keeps just the text.
void TStrings::SetObjects(int, TObject*) {}

int TStrings::Add(const std::string& S) {
    const int index = Count();
    Insert(index, S);
    return index;
}

int TStrings::AddObject(const std::string& S, TObject* AObject) {
    const int index = Add(S);
    SetObjects(index, AObject);
    return index;
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
    Insert(Index, S);
    SetObjects(Index, AObject);
}

void TStrings::AddStrings(const TStrings* Strings) {
    if (!Strings) return;
    TUpdateGuard guard(*this);
    const int n = Strings->Count();  // adding a list to itself adds each item once
    for (int i = 0; i < n; ++i) AddObject(Strings->Strings(i), Strings->Objects(i));
}

void TStrings::Exchange(int Index1, int Index2) {
    TUpdateGuard guard(*this);
    // Both parts of the first item are copied out before it is overwritten, as they are needed for
    // the second slot.
    const std::string s = Strings(Index1);
    TObject* o = Objects(Index1);
    SetStrings(Index1, Strings(Index2));
    SetObjects(Index1, Objects(Index2));
    SetStrings(Index2, s);
    SetObjects(Index2, o);
}

void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    TUpdateGuard guard(*this);
    const std::string s = Strings(CurIndex);
    TObject* o = Objects(CurIndex);
    SetObjects(CurIndex, nullptr);
    Delete(CurIndex);
    // NewIndex counts positions after the removal, so moving 0 to 2 in A B C D gives B C A D.
    InsertObject(NewIndex, s, o);
}

void TStrings::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TStrings*>(Source)) {
        // Without this test Clear would empty the source before it is copied.
        if (src == this) return;
        TUpdateGuard guard(*this);
        Clear();
        // The separators travel with the strings. Sorting and duplicate settings are not touched
        // here, so a sorted target places the incoming items by its own order.
        FDelimiter = src->FDelimiter;
        FQuoteChar = src->FQuoteChar;
        FNameValueSeparator = src->FNameValueSeparator;
        AddStrings(src);
        return;
    }
    // Reached for a null Source as well, since the cast then yields null.
    TPersistent::Assign(Source);
}

bool TStrings::Equals(const TStrings* Strings) const {
    if (!Strings || Strings->Count() != Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Strings->Strings(i) != this->Strings(i)) return false;
    return true;
}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
    // The default ignores case. IndexOf and IndexOfName call this, so an override changes how both
    // of them match.
    return AnsiCompareText(S1, S2);
}

int TStrings::IndexOf(const std::string& S) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Strings(i), S) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string s = Strings(i);
        const std::size_t p = s.find(FNameValueSeparator);
        // An item without a separator has no name and is passed over. The first match wins when a
        // name occurs twice.
        if (p != std::string::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == AObject) return i;
    return -1;
}

std::string TStrings::Names(int Index) const {
    const std::string s = Strings(Index);
    const std::size_t p = s.find(FNameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::ValueFromIndex(int Index) const {
    const std::string s = Strings(Index);
    const std::size_t p = s.find(FNameValueSeparator);
    // Splits at the first separator only: with = as separator, a=b=c has the name a and the value
    // b=c.
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

std::string TStrings::Values(const std::string& Name) const {
    const int i = IndexOfName(Name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
    const int i = IndexOfName(Name);
    // An empty value removes the entry instead of storing a bare name, and does nothing when the
    // name is absent.
    if (Value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    const std::string line = Name + FNameValueSeparator + Value;
    if (i < 0) Add(line);
    else SetStrings(i, line);
}

std::string TStrings::DelimitedWith(char Delim, char Quote) const {
    const int n = Count();
    // A single empty item is written as a pair of quotes, since empty text would be read back as
    // no items at all.
    if (n == 1 && Strings(0).empty()) return std::string(2, Quote);
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i > 0) out += Delim;
        const std::string s = Strings(i);
        // Items holding blanks, control characters, the quote or the delimiter need quoting,
        // because the parser would split or alter them. The unsigned cast keeps bytes above 127
        // from counting as negative and forcing quotes.
        const bool quote = std::any_of(s.begin(), s.end(), [&](char c) {
            return static_cast<unsigned char>(c) <= ' ' || c == Quote || c == Delim;
        });
        if (!quote) {
            out += s;
            continue;
        }
        out += Quote;
        for (char c : s) {
            // Inner quotes are doubled, so with a double quote as Quote the item a "b" is written
            // as "a ""b""".
            if (c == Quote) out += Quote;
            out += c;
        }
        out += Quote;
    }
    return out;
}

void TStrings::SetDelimitedWith(const std::string& Value, char Delim, char Quote) {
    // With comma and double quote, the input a, "b ""c""" , yields three items: a, then b "c",
    // then an empty one for the trailing comma. Blanks around items are skipped.
    TUpdateGuard guard(*this);
    Clear();
    // The text ends at a NUL, as the class library reads it; scanning on
    // would never get past it.
    const std::size_t n = std::min(Value.size(), Value.find('\0'));
    std::size_t p = 0;
    while (p < n && IsBlank(Value[p])) ++p;
    while (p < n) {
        std::string item;
        if (Value[p] == Quote) {
            // Quoted: a doubled quote stands for one; an unclosed quote runs to the end.
            ++p;
            while (p < n) {
                if (Value[p] == Quote) {
                    if (p + 1 < n && Value[p + 1] == Quote) {
                        item += Quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += Value[p++];
            }
        } else {
            // An unquoted item also ends at a blank, so a b gives two items. It is empty only when
            // p stands on a delimiter, as between the commas of a,,b; that delimiter is consumed
            // below, so the loop still advances.
            const std::size_t start = p;
            while (p < n && static_cast<unsigned char>(Value[p]) > ' ' && Value[p] != Delim) ++p;
            item.assign(Value, start, p - start);
        }
        Add(item);
        while (p < n && IsBlank(Value[p])) ++p;
        if (p < n && Value[p] == Delim) {
            if (p + 1 == n) Add(std::string());  // a trailing delimiter ends with an empty item
            ++p;
            while (p < n && IsBlank(Value[p])) ++p;
        }
    }
}

std::string TStrings::DelimitedText() const { return DelimitedWith(FDelimiter, FQuoteChar); }

void TStrings::SetDelimitedText(const std::string& Value) {
    SetDelimitedWith(Value, FDelimiter, FQuoteChar);
}

std::string TStrings::CommaText() const { return DelimitedWith(',', '"'); }

void TStrings::SetCommaText(const std::string& Value) { SetDelimitedWith(Value, ',', '"'); }

std::string TStrings::Text() const {
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        out += Strings(i);
        // The last line gets a break too, which tells a list with one empty line from an empty
        // list.
        out += "\r\n";
    }
    return out;
}

void TStrings::SetText(const std::string& Value) {
    TUpdateGuard guard(*this);
    Clear();
    for (std::string_view line : SplitTextLines(Value)) Add(std::string(line));
}

void TStrings::BeginUpdate() {
    if (FUpdateCount == 0) SetUpdateState(true);  // reported before the bracket opens
    // Raised after the report because Changing stays silent once the count is above zero. Nested
    // calls only add to the count.
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    // The count drops to zero before the report, or Changed would still be suppressed. A call
    // without a matching BeginUpdate is ignored.
    if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::LoadFromFile(const std::string& FileName) {
    // Reading and decoding finish before the list is touched, so an exception from either leaves
    // the old lines in place.
    ReplaceLines(*this, DecodeTextLines(ReadFileBytes(FileName), FileName));
}

void TStrings::SaveToFile(const std::string& FileName) const {
    SafeSaveBytes(FileName, EncodeTextLines(LinesOf(*this), FileName));
}

void TStrings::LoadFromStream(TStream* Stream) {
    TStringStream rest;
    const Int64 size = Stream->Size() - Stream->Position();
    // Takes what lies between the current position and the end. The test matters because CopyFrom
    // reads a count of zero as a request to rewind and copy everything.
    if (size > 0) rest.CopyFrom(Stream, size);
    ReplaceLines(*this, DecodeTextLines(rest.DataString(), "text"));
}

void TStrings::SaveToStream(TStream* Stream) const {
    const std::string bytes = EncodeTextLines(LinesOf(*this), "text");
    Stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

// ---- TStringList ------------------------------------------------------------------

TStringList::~TStringList() {
    // Handlers are dropped first so that nothing done while the objects are freed can call back
    // with a list that is being destroyed.
    OnChange = nullptr;
    OnChanging = nullptr;
    // Each slot is set to null before its object is deleted, so no item is left pointing at a
    // freed object.
    if (FOwnsObjects)
        for (auto& item : FList) delete std::exchange(item->FObject, nullptr);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
    if (Updating) Changing();
    else Changed();
}

void TStringList::FreeObject(TObject* AObject) {
    if (FOwnsObjects) delete AObject;
}

std::string TStringList::Strings(int Index) const {
    CheckIndex(Index, Count());
    return FList[static_cast<std::size_t>(Index)]->FString;
}

void TStringList::SetStrings(int Index, const std::string& S) {
    // Replacing text in place could break the order Find depends on, so a sorted list refuses it.
    if (FSorted) Error("Operation not allowed on sorted list", 0);
    CheckIndex(Index, Count());
    Changing();
    FList[static_cast<std::size_t>(Index)]->FString = S;
    Changed();
}

TObject* TStringList::Objects(int Index) const {
    CheckIndex(Index, Count());
    return FList[static_cast<std::size_t>(Index)]->FObject;
}

void TStringList::SetObjects(int Index, TObject* AObject) {
    CheckIndex(Index, Count());
    Changing();
    TObject* old = std::exchange(FList[static_cast<std::size_t>(Index)]->FObject, AObject);
    // Setting the same object again must not free it, as the item still refers to it.
    if (old != AObject) FreeObject(old);
    Changed();
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject) {
    int index = Count();
    if (FSorted) {
        // Find also sets index when nothing matches, to the place where S belongs: adding b to a,
        // c gives 1. An unsorted list skips this and appends, without looking at the duplicate
        // setting.
        if (Find(S, index)) {
            // An owning list took the object with the call: one it drops is freed.
            switch (FDuplicates) {
            case dupIgnore:
                // The object already attached to the kept item may be passed in again; freeing it
                // then would leave that item with a dangling pointer.
                if (AObject != FList[static_cast<std::size_t>(index)]->FObject) FreeObject(AObject);
                return index;
            case dupError:
                FreeObject(AObject);
                // Error throws, so control does not run on into the next case.
                Error("String list does not allow duplicates", 0);
            case dupAccept:
                // After the equal ones: items added alike keep their order.
                index = static_cast<int>(
                    std::upper_bound(FList.begin(), FList.end(), S,
                                     [this](const std::string& s, const std::unique_ptr<TStringItem>& item) {
                                         // upper_bound passes the searched value first and the
                                         // item second, the reverse of lower_bound in Find.
                                         return CompareStrings(s, item->FString) < 0;
                                     }) -
                    FList.begin());
                break;
            }
        }
    }
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
    if (FSorted) Error("Operation not allowed on sorted list", 0);
    // The limit is one higher than for reading, so that Index equal to Count appends.
    CheckIndex(Index, Count() + 1);
    InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
    Changing();
    FList.insert(FList.begin() + Index, std::make_unique<TStringItem>(TStringItem{S, AObject}));
    Changed();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index, Count());
    Changing();
    TObject* obj = FList[static_cast<std::size_t>(Index)]->FObject;
    // The item leaves the list before its object is freed, so the object's destructor no longer
    // finds it there.
    FList.erase(FList.begin() + Index);
    FreeObject(obj);
    Changed();
}

void TStringList::Clear() {
    // An empty list reports no change.
    if (FList.empty()) return;
    Changing();
    std::vector<std::unique_ptr<TStringItem>> old;
    // The items are moved out first; destructors of freed objects that look at the list see it
    // empty.
    old.swap(FList);
    for (auto& item : old) FreeObject(item->FObject);
    Changed();
}

// Swaps the item pointers, so string and object move together. It neither checks indexes nor
// notifies; Exchange does both first.
void TStringList::ExchangeItems(int Index1, int Index2) {
    std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1, Count());
    CheckIndex(Index2, Count());
    Changing();
    ExchangeItems(Index1, Index2);
    Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    if (FSorted) Error("Operation not allowed on sorted list", 0);
    CheckIndex(CurIndex, Count());
    CheckIndex(NewIndex, Count());
    Changing();
    const auto from = FList.begin() + CurIndex;
    const auto to = FList.begin() + NewIndex;
    if (CurIndex < NewIndex) std::rotate(from, from + 1, to + 1);
    else std::rotate(to, from, from + 1);
    Changed();
}

int TStringList::IndexOf(const std::string& S) const {
    // Unsorted lists are scanned from the front, sorted ones searched by halving; either way the
    // first of several equal items is returned.
    if (!FSorted) {
        for (std::size_t i = 0; i < FList.size(); ++i)
            if (CompareStrings(FList[i]->FString, S) == 0) return static_cast<int>(i);
        return -1;
    }
    int index;
    return Find(S, index) ? index : -1;
}

bool TStringList::Find(const std::string& S, int& Index) const {
    // Needs the items to be ordered by CompareStrings as it stands now, which is why changing case
    // sensitivity sorts a sorted list again.
    const auto it = std::lower_bound(FList.begin(), FList.end(), S,
                                     [this](const std::unique_ptr<TStringItem>& item, const std::string& s) {
                                         return CompareStrings(item->FString, s) < 0;
                                     });
    Index = static_cast<int>(it - FList.begin());
    return it != FList.end() && CompareStrings((*it)->FString, S) == 0;
}

void TStringList::SortWith(const std::function<int(int, int)>& Compare) {
    if (FList.size() < 2) return;
    // The comparer sees the list unchanged while the order is worked out.
    std::vector<int> order(FList.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions, not items: for C, A, B the order becomes 1, 2, 0. Equal items keep their
    // sequence, and a comparer that throws leaves the list as it was.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(a, b) < 0; });
    std::vector<std::unique_ptr<TStringItem>> sorted;
    sorted.reserve(FList.size());
    // The slots in FList are null from here until the swap, so the comparer must not be called in
    // between.
    for (int i : order) sorted.push_back(std::move(FList[static_cast<std::size_t>(i)]));
    FList.swap(sorted);
}

void TStringList::Sort() {
    CustomSort([](TStringList* List, int a, int b) {
        return List->CompareStrings(List->FList[static_cast<std::size_t>(a)]->FString,
                                    List->FList[static_cast<std::size_t>(b)]->FString);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    // A list marked sorted ignores the call, because a foreign comparer would break the order Find
    // relies on.
    if (FSorted || FList.size() < 2) return;
    Changing();
    SortWith([&](int a, int b) { return Compare(this, a, b); });
    Changed();
}

void TStringList::SetSorted(bool Value) {
    if (FSorted == Value) return;
    // The flag is set afterwards, since Sort does nothing on a list already marked sorted.
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (FCaseSensitive == Value) return;
    FCaseSensitive = Value;
    if (FSorted) {
        // Lowered for the moment so that Sort does its work; the items still stand in the order of
        // the previous comparison.
        FSorted = false;
        Sort();
        FSorted = true;
    }
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
    // Searching, sorting and duplicate detection all come through here, so they agree on which
    // strings are equal.
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}
