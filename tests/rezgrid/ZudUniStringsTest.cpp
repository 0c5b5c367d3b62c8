// The wide string list on a plain vector store: comma text, text, names and
// values, case rules, assignment with 8-bit lists, and its streamed form.
#include <gtest/gtest.h>

#include <vector>

#include "Classes.h"
#include "CodePage.h"
#include "ZudUni.h"

namespace zud_uni_strings_test {

namespace {

using WItems = std::vector<WideString>;

// The storage a descendant supplies, with index checks and an update log.
class TVectorWideStrings : public TWideStrings {
public:
    WideString Get(int Index) const override { return At(Index).S; }
    int GetCount() const override { return int(FItems.size()); }
    TObject* GetObject(int Index) const override { return At(Index).O; }
    void PutObject(int Index, TObject* AObject) override { At(Index).O = AObject; }
    void Clear() override { FItems.clear(); }
    void Delete(int Index) override
    {
        // Called only for its range check, because erasing at a bad position would be undefined
        // behaviour.
        At(Index);
        FItems.erase(FItems.begin() + Index);
    }
    void Insert(int Index, const WideString& S) override
    {
        // Unlike At, this lets Index equal the count, which is how an item is appended at the end.
        if (Index < 0 || Index > GetCount())
            Error("List index out of bounds (%d)", Index);
        // A new item starts without an object; PutObject attaches one later.
        FItems.insert(FItems.begin() + Index, {S, nullptr});
    }

    // One entry for each SetUpdateState call, true when an update opens and false when it closes.
    // Adding items may log too, so tests clear it just before the step they measure.
    std::vector<bool> UpdateStates;

protected:
    void SetUpdateState(bool Updating) override { UpdateStates.push_back(Updating); }

private:
    struct TItem {
        WideString S;
        TObject* O;
    };
    // One accessor serves both the const getters and PutObject, hence the const_cast. That is well
    // defined as long as the list object itself is not declared const. The reference dies with the
    // next insert or erase, so callers use it at once.
    TItem& At(int Index) const
    {
        // A negative index has to be caught here, before the cast to size_t turns it into a huge
        // one.
        if (Index < 0 || Index >= GetCount())
            Error("List index out of bounds (%d)", Index);
        return const_cast<TItem&>(FItems[std::size_t(Index)]);
    }
    // The object pointers are only stored: neither Clear nor Delete frees what they point to.
    std::vector<TItem> FItems;
};

WItems ItemsOf(const TWideStrings& L)
{
    WItems out;
    for (int i = 0; i < L.Count(); ++i)
        out.push_back(L.Get(i));
    return out;
}

void Fill(TWideStrings& L, const WItems& Items)
{
    L.Clear();
    for (const WideString& s : Items)
        L.Add(s);
}

// The bytes of a literal, nulls included.
template <std::size_t N>
std::string B(const char (&S)[N])
{
    // N counts the literal's closing null, so N - 1 drops that one and keeps those inside.
    // Building the string from a bare pointer would stop at the first null, cutting the binary
    // streams below short.
    return std::string(S, N - 1);
}

// UTF-8 makes the wide strings readable in failure messages.
std::string Show(const WideString& S)
{
    return Utf16ToUtf8(S);
}

TEST(WideStrings, CommaTextQuotesWhatNeedsItAndReadsBack)
{
    struct Case {
        WItems Items;
        WideString Text;
    };
    // A list with one empty item has to give a pair of quotes, or it would read back as an empty
    // list. Between other items an empty one needs no quotes, as a,,b shows.
    const Case cases[] = {
        {{u""}, u"\"\""},
        {{}, u""},
        {{u"a b", u"c"}, u"\"a b\",c"},
        {{u"x,y"}, u"\"x,y\""},
        {{u"say \"hi\""}, u"\"say \"\"hi\"\"\""},
        {{u"a", u"", u"b"}, u"a,,b"},
        {{u"tab\there"}, u"\"tab\there\""},
        {{u"日本", u"語"}, u"日本,語"},
    };
    for (const Case& c : cases) {
        TVectorWideStrings list;
        Fill(list, c.Items);
        EXPECT_EQ(Show(list.CommaText()), Show(c.Text));
        TVectorWideStrings back;
        // Reads back the list's own output, not the expected text, so writer and reader are held
        // to each other.
        back.SetCommaText(list.CommaText());
        EXPECT_EQ(ItemsOf(back), c.Items) << Show(c.Text);
    }
}

TEST(WideStrings, CommaTextReadingDropsBlanksOutsideQuotes)
{
    struct Case {
        WideString Text;
        WItems Items;
    };
    // Commas are not symmetrical: a leading one yields an empty first item, a trailing one yields
    // nothing. Unquoted blanks separate items just as commas do, and a quote left open runs to the
    // end of the text.
    const Case cases[] = {
        {u"  a ,  b ,c  ", {u"a", u"b", u"c"}},
        {u"\" a , b \", c", {u" a , b ", u"c"}},
        {u"a b", {u"a", u"b"}},
        {u"a,", {u"a"}},
        {u",a", {u"", u"a"}},
        {u"\"open", {u"open"}},
        {u"a\0b", {u"a"}},
    };
    for (const Case& c : cases) {
        TVectorWideStrings list;
        // An item already present shows that reading replaces the list and does not append to it.
        list.Add(u"old");
        list.SetCommaText(c.Text);
        EXPECT_EQ(ItemsOf(list), c.Items) << Show(c.Text);
    }
}

TEST(WideStrings, TextSplitsAtEveryLineBreakAndJoinsWithCrLf)
{
    struct Case {
        WideString Text;
        WItems Items;
    };
    // A break ends an item instead of separating two, so the final one adds no empty item. CR LF
    // counts as one break, but LF CR counts as two, which is why that text gives two empty items.
    const Case cases[] = {
        {u"x\r\ny\rz\n", {u"x", u"y", u"z"}},
        {u"x\r\n\r\n", {u"x", u""}},
        {u"a\vb\fc\u2028d\u2029e", {u"a", u"b", u"c", u"d", u"e"}},
        {u"\n\r", {u"", u""}},
        {u"", {}},
        {u"last", {u"last"}},
    };
    for (const Case& c : cases) {
        TVectorWideStrings list;
        list.SetTextStr(c.Text);
        EXPECT_EQ(ItemsOf(list), c.Items) << Show(c.Text);
    }
    TVectorWideStrings list;
    Fill(list, {u"x", u"", u"日本"});
    // The last item gets a break as well, and the empty item shows as two breaks in a row.
    EXPECT_EQ(list.Text(), u"x\r\n\r\n日本\r\n");
    EXPECT_EQ(list.GetText(), list.Text());
    list.SetText(u"p\r\nq");
    EXPECT_EQ(ItemsOf(list), (WItems{u"p", u"q"}));
}

TEST(WideStrings, NamesAndValues)
{
    TVectorWideStrings list;
    Fill(list, {u"k=1", u"plain", u"Mode=a=b"});
    EXPECT_EQ(list.Names(0), u"k");
    // An item without an equals sign has no name, so it cannot be found by name either, as the -1
    // for plain shows.
    EXPECT_EQ(list.Names(1), u"");
    // Only the first equals sign splits: Mode=a=b has the value a=b. The name is matched without
    // regard to case.
    EXPECT_EQ(list.Values(u"mode"), u"a=b");
    EXPECT_EQ(list.Values(u"absent"), u"");
    EXPECT_EQ(list.IndexOfName(u"K"), 0);
    EXPECT_EQ(list.IndexOfName(u"plain"), -1);

    // Setting an empty value removes the entry, so the next call finds no k and adds it at the
    // end.
    list.SetValues(u"k", u"");
    EXPECT_EQ(ItemsOf(list), (WItems{u"plain", u"Mode=a=b"}));
    list.SetValues(u"k", u"2");
    EXPECT_EQ(ItemsOf(list), (WItems{u"plain", u"Mode=a=b", u"k=2"}));
    list.SetValues(u"MODE", u"c");
    // The entry is found as Mode but rewritten with the caller's spelling of the name.
    EXPECT_EQ(list.Get(1), u"MODE=c");
    // An absent name with an empty value must not add an entry, so the count stays at three.
    list.SetValues(u"nothing", u"");
    EXPECT_EQ(list.Count(), 3);
}

TEST(WideStrings, IndexOfIgnoresCaseAndEqualsDoesNot)
{
    TVectorWideStrings a;
    Fill(a, {u"Abc", u"ＡＢ", u"日本"});
    EXPECT_EQ(a.IndexOf(u"aBC"), 0);
    // Case folding covers the full-width letters too.
    EXPECT_EQ(a.IndexOf(u"ａｂ"), 1);
    EXPECT_EQ(a.IndexOf(u"日本"), 2);
    // Half-width Ab matches neither the full-width pair, as width still counts, nor Abc, as a
    // prefix is not enough.
    EXPECT_EQ(a.IndexOf(u"Ab"), -1);

    TVectorWideStrings b;
    Fill(b, {u"abc", u"ＡＢ", u"日本"});
    EXPECT_FALSE(a.Equals(&b));
    b.Put(0, u"Abc");
    EXPECT_TRUE(a.Equals(&b));
    // Even an empty extra item makes the lists unequal, because the counts differ.
    b.Add(u"");
    EXPECT_FALSE(a.Equals(&b));

    // By code value B (0x42) would come before a (0x61); the locale order puts a first whatever
    // the case.
    EXPECT_EQ(CompareLocaleText(u"a", u"B", LOCALE_USER_DEFAULT_JAPANESE), -1);
    EXPECT_EQ(CompareLocaleText(u"b", u"A", LOCALE_USER_DEFAULT_JAPANESE), 1);
    EXPECT_EQ(CompareLocaleText(u"ab", u"A", LOCALE_USER_DEFAULT_JAPANESE), 1);
}

TEST(WideStrings, MoveExchangeAndPutKeepObjectsInOneUpdate)
{
    // The list holds plain pointers to these, and being declared first they outlive it.
    TObject o0, o1, o2;
    TVectorWideStrings list;
    list.AddObject(u"a", &o0);
    list.AddObject(u"b", &o1);
    list.AddObject(u"c", &o2);

    list.UpdateStates.clear();
    // The target index is the place after removal: taking a out of a, b, c leaves b, c, and a then
    // lands at 2.
    list.Move(0, 2);
    EXPECT_EQ(ItemsOf(list), (WItems{u"b", u"c", u"a"}));
    EXPECT_EQ(list.Objects(2), &o0);
    // However many steps a move takes inside, listeners see a single update.
    EXPECT_EQ(list.UpdateStates, (std::vector<bool>{true, false}));

    list.Exchange(0, 1);
    EXPECT_EQ(ItemsOf(list), (WItems{u"c", u"b", u"a"}));
    EXPECT_EQ(list.Objects(0), &o2);
    EXPECT_EQ(list.Objects(1), &o1);

    // Replacing the string must leave the object at that index alone.
    list.Put(2, u"z");
    EXPECT_EQ(list.Get(2), u"z");
    EXPECT_EQ(list.Objects(2), &o0);
    EXPECT_EQ(list.IndexOfObject(&o1), 1);

    // Nested brackets report once each way.
    list.UpdateStates.clear();
    list.BeginUpdate();
    list.BeginUpdate();
    list.EndUpdate();
    // The first EndUpdate only closes the inner bracket, so no false has been logged yet.
    EXPECT_EQ(list.UpdateStates, (std::vector<bool>{true}));
    list.EndUpdate();
    list.EndUpdate();   // one too many changes nothing
    EXPECT_EQ(list.UpdateStates, (std::vector<bool>{true, false}));
}

TEST(WideStrings, AssignsWithEightBitListsKeepingObjects)
{
    TObject o0, o1;
    TStringList ansi;
    ansi.AddObject("換気", &o0);
    ansi.AddObject("fan", &o1);

    TVectorWideStrings wide;
    wide.Add(u"old");
    wide.Assign(&ansi);
    EXPECT_EQ(ItemsOf(wide), (WItems{u"換気", u"fan"}));
    EXPECT_EQ(wide.Objects(0), &o0);
    EXPECT_EQ(wide.Objects(1), &o1);

    // Code page 932 has no 𠮷, so it comes back whole only if the 8-bit list holds UTF-8.
    wide.Put(1, u"𠮷");
    TStringList back;
    back.Add("old");
    back.Assign(&wide);
    // An assertion, because the reads below need both items to exist.
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Strings(0), "換気");
    EXPECT_EQ(back.Strings(1), "𠮷");
    EXPECT_EQ(back.Objects(1), &o1);

    TVectorWideStrings copy;
    copy.Assign(&wide);
    EXPECT_TRUE(copy.Equals(&wide));
    EXPECT_EQ(copy.Objects(0), &o0);

    // Anything else is refused both ways.
    TCollection other(CollectionItemClassOf<TCollectionItem>());
    EXPECT_THROW(wide.Assign(&other), EConvertError);
    EXPECT_THROW(other.Assign(&wide), EConvertError);
    // The refused assignment must not have cleared the list first.
    EXPECT_EQ(wide.Count(), 2);
}

TEST(WideStrings, EightBitViewForwardsItemsButNotObjects)
{
    TObject o;
    TVectorWideStrings wide;
    // The view stores nothing of its own: what is added through it shows up in wide at once.
    TStrings* view = wide.AnsiStrings();
    view->Add("b");
    view->Insert(0, "日本");
    EXPECT_EQ(ItemsOf(wide), (WItems{u"日本", u"b"}));
    EXPECT_EQ(view->CommaText(), "日本,b");
    // The string arrives but the object is dropped, as the null at index 2 shows.
    view->AddObject("c", &o);
    EXPECT_EQ(wide.Objects(2), nullptr);
    view->Delete(0);
    EXPECT_EQ(view->IndexOf("B"), 0);
    view->Clear();
    EXPECT_EQ(wide.Count(), 0);
}

// ---- Streaming ----------------------------------------------------------------------------

std::string Written(TWideStrings& L, TPersistent* Ancestor = nullptr)
{
    TStringStream s;
    TWriter w(&s);
    // The ancestor has to be set before writing, since it decides whether the property is written
    // at all.
    w.SetAncestor(Ancestor);
    w.WriteDefinedProperties(&L);
    return s.DataString();
}

void ReadInto(TWideStrings& L, const std::string& Bytes)
{
    TStringStream s(Bytes);
    TReader r(&s);
    // Reads one property, starting with its name, so Bytes must begin there.
    r.ReadDefinedProperty(&L);
}

TEST(WideStrings, StreamsAsAListOfWideStrings)
{
    TVectorWideStrings list;
    Fill(list, {u"日本", u"", u"𠮷x"});
    const std::string bytes = Written(list);
    // Name, list of three wide strings (UTF-16 little-endian), list end.
    const std::string expected = B("\x0BWideStrings\x01") + B("\x12\x02\0\0\0\xE5\x65\x2C\x67") +
                                 B("\x12\0\0\0\0") +
                                 B("\x12\x03\0\0\0\x42\xD8\xB7\xDF\x78\0") + B("\0");
    // Lengths count UTF-16 units, so 𠮷x is written with 3: two for the surrogate pair and one for
    // x.
    EXPECT_EQ(bytes, expected);

    TVectorWideStrings back;
    back.Add(u"old");
    ReadInto(back, bytes);
    EXPECT_TRUE(back.Equals(&list));
}

TEST(WideStrings, WrittenOnlyWhenItDiffersFromItsAncestor)
{
    TVectorWideStrings list, same, other;
    // With no ancestor an empty list is the default and leaves no bytes, not even the property
    // name.
    EXPECT_EQ(Written(list), "");
    Fill(list, {u"a"});
    Fill(same, {u"a"});
    // Differs in case only, which is enough for the list to be written.
    Fill(other, {u"A"});
    EXPECT_NE(Written(list), "");
    EXPECT_EQ(Written(list, &same), "");
    EXPECT_NE(Written(list, &other), "");
    TStringList notWide;
    notWide.Add("a");
    // The text is the same, but an ancestor that is not a wide list does not count as equal.
    EXPECT_NE(Written(list, &notWide), "");
}

TEST(WideStrings, ReadsOldEightBitEntries)
{
    // Old entries are code page 932, not UTF-8, so the reader has to convert them.
    const std::string sjis = Utf8ToCp932("換気扇");
    std::string bytes = B("\x0BWideStrings\x01");
    // The short form has a one-byte length counting bytes: three two-byte characters give 6. The
    // long form below uses four bytes for it.
    bytes += B("\x06") + char(sjis.size()) + sjis;                    // short string
    bytes += B("\x0C\x03\0\0\0abc");                                  // long string
    bytes += B("\x12\x01\0\0\0\x42\x30");                              // wide "あ"
    bytes += B("\0");
    TVectorWideStrings list;
    ReadInto(list, bytes);
    EXPECT_EQ(ItemsOf(list), (WItems{u"換気扇", u"abc", u"あ"}));
}

TEST(WideStrings, DamagedStreamsAreRefusedAndTheListKept)
{
    TVectorWideStrings source;
    Fill(source, {u"日本", u"abc"});
    const std::string good = Written(source);
    // Every cut of the stream, and a wrong tag and a length past the end.
    std::vector<std::string> bad;
    // Starts with the empty stream and stops one byte short of the whole, which would be valid.
    for (std::size_t n = 0; n < good.size(); ++n)
        bad.push_back(good.substr(0, n));
    bad.push_back(B("\x0BWideStrings\x02\x05\0"));                       // not a list
    bad.push_back(B("\x0BWideStrings\x01\x02\x05\0"));                   // an integer entry
    // Claims 2147483647 units with one present. Doubling that to get bytes no longer fits a signed
    // 32-bit integer, so the reader has to refuse it without relying on such a product.
    bad.push_back(B("\x0BWideStrings\x01\x12\xFF\xFF\xFF\x7F\x41\0\0"));  // wide length
    bad.push_back(B("\x0BWideStrings\x01\x0C\x00\x00\x00\x40x\0"));      // long length
    bad.push_back(B("\x0BWideStrings\x01\x06\x09x\0"));                  // short length
    // In code page 932 the byte 0x81 opens a two-byte character, and the string ends before the
    // second byte.
    bad.push_back(B("\x0BWideStrings\x01\x06\x01\x81\0"));               // half a character
    bad.push_back(B("\x05Other\x01\0"));                                  // unknown property
    for (const std::string& b : bad) {
        TVectorWideStrings list;
        Fill(list, {u"kept"});
        EXPECT_THROW(ReadInto(list, b), EReadError) << b.size() << " bytes";
        // The longest cut lacks just the closing byte, so both items have been read when it fails.
        // The old content survives only if the list is changed after the whole property has been
        // read.
        EXPECT_EQ(ItemsOf(list), (WItems{u"kept"}));
    }
}

}  // namespace

}  // namespace zud_uni_strings_test
