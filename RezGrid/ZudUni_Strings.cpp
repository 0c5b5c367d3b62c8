// The wide string list: comma text, text, names and values, assignment and
// streaming, all built on the descendant's storage.
#include "ZudUni.h"

#include <vector>

#include "CodePage.h"

namespace {

// Implements a list of UTF-16 strings on a few primitives of the descendant: count, get, insert,
// delete and clear. Adding, replacing, moving, assignment, the text forms and streaming all come
// down to those calls. Methods that change many items hold an update bracket, so the descendant is
// told once at the outer start and once at the outer end. Searches compare through FoldUpper and
// ignore case for a-z and full-width letters, while Equals compares exactly. An 8-bit view
// forwards to the same items and converts to and from UTF-8 on each access.
char16_t FoldUpper(char16_t C)
{
    if (C >= u'a' && C <= u'z')
        return char16_t(C - 0x20);
    if (C >= 0xFF41 && C <= 0xFF5A)   // full-width ａ-ｚ
        return char16_t(C - 0x20);
    return C;
}

// Pairs BeginUpdate with EndUpdate on each way out of a scope, exceptions included. Copying is
// deleted because a copy would end the same update twice.
class TUpdateBracket {
public:
    explicit TUpdateBracket(TWideStrings& S) : FStrings(S) { FStrings.BeginUpdate(); }
    ~TUpdateBracket() { FStrings.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TWideStrings& FStrings;
};

// Null is left out on purpose: it ends comma text and is not a blank to step over.
bool IsBlank(char16_t C)
{
    return C >= 1 && C <= u' ';
}

// The range takes in line feed, vertical tab, form feed and carriage return. The other two are the
// Unicode line and paragraph separators.
bool IsLineBreak(char16_t C)
{
    return (C >= 0x0A && C <= 0x0D) || C == 0x2028 || C == 0x2029;
}

}  // namespace

// Compares folded code units, and on a common start the shorter text comes first: "ab" against
// "ABC" gives -1, "abc" against "ABC" gives 0. Letters outside the two folded ranges, such as é
// and É, stay different. The third argument has no effect on the result.
int CompareLocaleText(const WideString& A, const WideString& B, unsigned)
{
    const std::size_t n = std::min(A.size(), B.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t a = FoldUpper(A[i]);
        const char16_t b = FoldUpper(B[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : A.size() < B.size() ? -1 : 1;
}

// ---- TAnsiStringsForWideStrings -------------------------------------------------------------

int TAnsiStringsForWideStrings::Count() const
{
    return FWideStrings->GetCount();
}

std::string TAnsiStringsForWideStrings::Strings(int Index) const
{
    return Utf16ToUtf8(FWideStrings->Get(Index));
}

void TAnsiStringsForWideStrings::Insert(int Index, const std::string& S)
{
    FWideStrings->Insert(Index, Utf8ToUtf16(S));
}

void TAnsiStringsForWideStrings::Delete(int Index)
{
    FWideStrings->Delete(Index);
}

void TAnsiStringsForWideStrings::Clear()
{
    FWideStrings->Clear();
}

// ---- TWideStrings -----------------------------------------------------------------------

TWideStrings::TWideStrings() : FAnsiStrings(std::make_unique<TAnsiStringsForWideStrings>(this)) {}

TWideStrings::~TWideStrings() = default;

// This base stores no objects: it answers null for any index and PutObject drops what it is given.
// A descendant that keeps objects has to override both.
TObject* TWideStrings::GetObject(int) const
{
    return nullptr;
}

void TWideStrings::PutObject(int, TObject*) {}

void TWideStrings::Put(int Index, const WideString& S)
{
    // The object is fetched before Delete, which takes the item away, and goes back in with the
    // new text at the same index.
    TObject* object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

int TWideStrings::Add(const WideString& S)
{
    // The count before the insertion is the index of the new last item.
    const int index = GetCount();
    Insert(index, S);
    return index;
}

int TWideStrings::AddObject(const WideString& S, TObject* AObject)
{
    const int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TWideStrings::InsertObject(int Index, const WideString& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TWideStrings::AddStrings(const TStrings* Strings)
{
    TUpdateBracket bracket(*this);
    for (int i = 0; i < Strings->Count(); ++i)
        AddObject(Utf8ToUtf16(Strings->Strings(i)), Strings->Objects(i));
}

void TWideStrings::AddStrings(const TWideStrings* Strings)
{
    TUpdateBracket bracket(*this);
    // Counted first: adding a list to itself doubles it once.
    const int n = Strings->GetCount();
    for (int i = 0; i < n; ++i)
        AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TWideStrings::Assign(TPersistent* Source)
{
    if (auto* wide = dynamic_cast<TWideStrings*>(Source)) {
        // Clearing would empty the source as well, so assigning a list to itself ends here.
        if (wide == this)
            return;
        TUpdateBracket bracket(*this);
        Clear();
        AddStrings(wide);
        return;
    }
    if (auto* ansi = dynamic_cast<TStrings*>(Source)) {
        TUpdateBracket bracket(*this);
        Clear();
        AddStrings(ansi);
        return;
    }
    TPersistent::Assign(Source);
}

void TWideStrings::AssignTo(TPersistent* Dest)
{
    if (auto* ansi = dynamic_cast<TStrings*>(Dest)) {
        // Our own 8-bit view would clear the items it is about to copy.
        if (ansi == FAnsiStrings.get())
            return;
        ansi->BeginUpdate();
        try {
            ansi->Clear();
            for (int i = 0; i < GetCount(); ++i)
                ansi->AddObject(Utf16ToUtf8(Get(i)), GetObject(i));
        } catch (...) {
            ansi->EndUpdate();
            throw;
        }
        ansi->EndUpdate();
        return;
    }
    // The wide destination does the copying itself, with its own update bracket and its own test
    // for self-assignment.
    if (auto* wide = dynamic_cast<TWideStrings*>(Dest)) {
        wide->Assign(this);
        return;
    }
    TPersistent::AssignTo(Dest);
}

void TWideStrings::BeginUpdate()
{
    // SetUpdateState hears of the outermost level alone. With two nested brackets the count goes
    // 0, 1, 2, 1, 0 and the calls come at the first and last step.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TWideStrings::EndUpdate()
{
    // A surplus EndUpdate at zero is ignored, so the count cannot go negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

// Order and case matter here, unlike in IndexOf, and the objects are not compared. A null list
// equals nothing, not even an empty list.
bool TWideStrings::Equals(const TWideStrings* Strings) const
{
    const int n = GetCount();
    if (!Strings || Strings->GetCount() != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (Get(i) != Strings->Get(i))
            return false;
    return true;
}

void TWideStrings::Error(const std::string& Msg, int Data) const
{
    throw EStringListError(Format(Msg, {Data}));
}

void TWideStrings::Exchange(int Index1, int Index2)
{
    TUpdateBracket bracket(*this);
    // The first item is saved because the next Put overwrites it. Put keeps the object already at
    // its index, so each one needs a PutObject after it to carry the object across.
    const WideString s1 = Get(Index1);
    TObject* o1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
}

void TWideStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    TUpdateBracket bracket(*this);
    const WideString s = Get(CurIndex);
    TObject* object = GetObject(CurIndex);
    // NewIndex counts positions after this removal: moving 0 to 2 in A B C D leaves B C D, then
    // gives B C A D.
    Delete(CurIndex);
    InsertObject(NewIndex, s, object);
}

int TWideStrings::IndexOf(const WideString& S) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CompareLocaleText(Get(i), S, FLanguage) == 0)
            return i;
    return -1;
}

int TWideStrings::IndexOfName(const WideString& Name) const
{
    // The name is what stands before the first equals sign, and an item without one never matches.
    // The first match wins, so later items of the same name stay hidden.
    for (int i = 0; i < GetCount(); ++i) {
        const WideString s = Get(i);
        const std::size_t eq = s.find(u'=');
        if (eq != WideString::npos && CompareLocaleText(s.substr(0, eq), Name, FLanguage) == 0)
            return i;
    }
    return -1;
}

int TWideStrings::IndexOfObject(const TObject* AObject) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

WideString TWideStrings::GetName(int Index) const
{
    const WideString s = Get(Index);
    const std::size_t eq = s.find(u'=');
    return eq == WideString::npos ? WideString() : s.substr(0, eq);
}

WideString TWideStrings::GetValue(const WideString& Name) const
{
    const int i = IndexOfName(Name);
    if (i < 0)
        return {};
    const WideString s = Get(i);
    // IndexOfName returns only items with an equals sign, so the search succeeds here. For "a=b=c"
    // the value of "a" is "b=c".
    return s.substr(s.find(u'=') + 1);
}

void TWideStrings::SetValue(const WideString& Name, const WideString& Value)
{
    int i = IndexOfName(Name);
    // An empty value means removal: it deletes the named item, or does nothing if there is none.
    // For a new name an empty item is added first, so that Put has something to replace.
    if (!Value.empty()) {
        if (i < 0)
            i = Add(WideString());
        Put(i, Name + u"=" + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

// ---- Comma text and text ------------------------------------------------------------------

WideString TWideStrings::GetCommaText() const
{
    const int n = GetCount();
    // A single empty item would otherwise give empty text, which SetCommaText reads as a list of
    // no items.
    if (n == 1 && Get(0).empty())
        return u"\"\"";
    WideString out;
    for (int i = 0; i < n; ++i) {
        const WideString s = Get(i);
        bool quote = false;
        // Blanks, control characters and commas would split the item on reading, and a quote could
        // be taken for an opening one, so any of them puts the item in quotes.
        for (char16_t c : s)
            if (c <= u' ' || c == u'"' || c == u',') {
                quote = true;
                break;
            }
        if (i > 0)
            out += u',';
        if (!quote) {
            out += s;
            continue;
        }
        out += u'"';
        // Inner quotes are doubled so that the reader can tell them from the closing one: a"b is
        // written as "a""b".
        for (char16_t c : s) {
            out += c;
            if (c == u'"')
                out += u'"';
        }
        out += u'"';
    }
    return out;
}

void TWideStrings::SetCommaText(const WideString& Value)
{
    TUpdateBracket bracket(*this);
    Clear();
    // The text ends at its first null, as the window system's would.
    const std::size_t end = std::min(Value.find(u'\0'), Value.size());
    std::size_t p = 0;
    auto skipBlanks = [&] {
        while (p < end && IsBlank(Value[p]))
            ++p;
    };
    skipBlanks();
    // Blanks separate items as commas do: the text a b,"c,d" gives a, b and c,d. Two commas in a
    // row give an empty item between them.
    while (p < end) {
        WideString item;
        if (Value[p] == u'"') {
            ++p;
            while (p < end) {
                if (Value[p] == u'"') {
                    // A doubled quote adds one quote to the item, and a single one closes it. If
                    // the closing quote is missing, the item runs to the end of the text.
                    if (p + 1 < end && Value[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += Value[p++];
            }
        } else {
            const std::size_t start = p;
            // A comma right here gives an empty item and is consumed below. Any other character is
            // taken into the item, so each pass of the outer loop moves on.
            while (p < end && Value[p] > u' ' && Value[p] != u',')
                ++p;
            item.assign(Value, start, p - start);
        }
        Add(item);
        skipBlanks();
        if (p < end && Value[p] == u',') {
            ++p;
            skipBlanks();
        }
    }
}

WideString TWideStrings::GetTextStr() const
{
    WideString out;
    for (int i = 0; i < GetCount(); ++i) {
        out += Get(i);
        // The last item gets its break too. SetTextStr adds no item after a final break, so the
        // list does not grow by an empty line when read back.
        out += u"\r\n";
    }
    return out;
}

void TWideStrings::SetTextStr(const WideString& Value)
{
    TUpdateBracket bracket(*this);
    Clear();
    const std::size_t n = Value.size();
    std::size_t start = 0;
    while (start < n) {
        std::size_t p = start;
        while (p < n && !IsLineBreak(Value[p]))
            ++p;
        Add(Value.substr(start, p - start));
        // A carriage return with a line feed behind it counts as one break; any other two breaks
        // in a row have an empty item between them. So "a\r\nb\n\nc" gives a, b, an empty item and
        // c.
        if (p < n && Value[p] == u'\r' && p + 1 < n && Value[p + 1] == u'\n')
            ++p;
        start = p + 1;
    }
}

void TWideStrings::SetText(const char16_t* Text)
{
    // A null pointer empties the list, as empty text does.
    SetTextStr(Text ? WideString(Text) : WideString());
}

// ---- Streaming ------------------------------------------------------------------------------

void TWideStrings::DefineProperties(TFiler* Filer)
{
    bool hasData = GetCount() > 0;
    // With an ancestor the list is written if it differs from the inherited one, even when it is
    // empty, so that the emptiness is kept too. An ancestor of another kind counts as different.
    if (TPersistent* ancestor = Filer->Ancestor()) {
        auto* wide = dynamic_cast<TWideStrings*>(ancestor);
        hasData = !wide || !wide->Equals(this);
    }
    Filer->DefineProperty(
        "WideStrings", [this](TReader* Reader) { ReadData(Reader); }, [this](TWriter* Writer) { WriteData(Writer); },
        hasData);
}

void TWideStrings::ReadData(TReader* Reader)
{
    // The whole list is read before this one changes.
    std::vector<WideString> items;
    Reader->ReadListBegin();
    while (!Reader->EndOfList())
        items.push_back(Reader->ReadWideString());
    Reader->ReadListEnd();
    // Bracketing starts after the reading, so a stream that fails halfway changes no items and
    // starts no update.
    TUpdateBracket bracket(*this);
    Clear();
    for (const WideString& s : items)
        Add(s);
}

void TWideStrings::WriteData(TWriter* Writer)
{
    // Only the texts are written, not the objects. No count is stored either: the end mark of the
    // list tells ReadData when to stop.
    Writer->WriteListBegin();
    for (int i = 0; i < GetCount(); ++i)
        Writer->WriteWideString(Get(i));
    Writer->WriteListEnd();
}
