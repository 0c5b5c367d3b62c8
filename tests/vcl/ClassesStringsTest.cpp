/*
 * Checks string lists: their delimited, comma and line-based text forms, searching and sorting,
 * name=value lines, object ownership, change events and files. Most tests fill a list from a plain
 * vector, act on it, and turn it back into a vector to compare. Several go through a table of
 * cases, with a fresh list where a case alters it. Text in memory is UTF-8, while files are read
 * and written as code page 932 unless a byte-order mark says otherwise.
 */
#include "Classes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace classes_strings_test {

namespace {

using Items = std::vector<std::string>;

Items ItemsOf(const TStrings& S) {
    Items v;
    for (int i = 0; i < S.Count(); ++i) v.push_back(S.Strings(i));
    return v;
}

// Goes through Add for each string, so a list already set to sorted would apply its order and
// duplicate rule here.
void Fill(TStrings& S, const Items& v) {
    S.Clear();
    for (const auto& s : v) S.Add(s);
}

TEST(StringList, CommaTextWritesAndReadsBack) {
    struct Case { Items items; std::string text; };
    // Blanks, tabs, commas and quotes force quoting, and inner quotes are doubled. A lone empty
    // string is written as a pair of quotes, since empty text already stands for an empty list;
    // between commas an empty item needs none.
    const Case cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{}, ""},
        {{"x,y"}, "\"x,y\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"換気", "ﾃｽﾄ", "○"}, "換気,ﾃｽﾄ,○"},
    };
    for (const Case& c : cases) {
        TStringList list;
        Fill(list, c.items);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(ItemsOf(back), c.items) << c.text;
    }
}

// Any list survives its own delimited form, whatever characters it holds.
TEST(StringList, DelimitedTextRoundTripsRandomLists) {
    // Holds separators, quotes, line ends and high bytes that are drawn singly, so items may
    // contain broken multi-byte sequences. NUL is absent because reading stops there.
    const char alphabet[] = {'a', 'Z', ' ', '\t', ',', ';', '"', '\'', '\r', '\n', '\x01', '\xE3', '\x81', '\x82'};
    // The fixed seed gives the same lists on each run, so a failing round can be repeated.
    unsigned seed = 12345;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper bits because the low bits of such a generator repeat after short cycles.
        // The result lies in 0 to n - 1, so n must not be 0.
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 2000; ++round) {
        Items items(next(5));
        for (auto& item : items)
            for (unsigned len = next(6); len > 0; --len) item += alphabet[next(sizeof alphabet)];
        TStringList list;
        Fill(list, items);
        // The delimiter changes every round and the quote every third one, so six rounds cover the
        // four pairings.
        const char delim = round % 2 ? ',' : ';';
        list.SetDelimiter(delim);
        list.SetQuoteChar(round % 3 ? '"' : '\'');
        TStringList back;
        back.SetDelimiter(delim);
        back.SetQuoteChar(list.QuoteChar());
        back.SetDelimitedText(list.DelimitedText());
        ASSERT_EQ(ItemsOf(back), items) << list.DelimitedText();
        // Back still has the round's own delimiter and quote, which shows that the comma form
        // ignores them in reading as well.
        back.SetCommaText(list.CommaText());
        ASSERT_EQ(ItemsOf(back), items) << list.CommaText();
    }
}

TEST(StringList, CommaTextReading) {
    struct Case { std::string text; Items items; };
    // Blanks around items are skipped, but a comma at either end adds an empty item. A closing
    // quote ends its item even with no separator after it, and an unclosed one runs to the end.
    // The texts holding a NUL are built with a length, because a plain literal would be cut there.
    const Case cases[] = {
        {"a b,c", {"a", "b", "c"}},        // blanks outside quotes separate too
        {"  a , b  ", {"a", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"a,,,b", {"a", "", "", "b"}},
        {"\"unclosed, still", {"unclosed, still"}},
        {"\"a\"b,c", {"a", "b", "c"}},
        {"", {}},
        {"\r\n", {}},
        // The text ends at a NUL (reading on used to stop there for ever).
        {std::string("a,b\0c,d", 7), {"a", "b"}},
        {std::string("\0x", 2), {}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetCommaText(c.text);
        EXPECT_EQ(ItemsOf(list), c.items) << c.text;
    }
}

TEST(StringList, DelimitedTextUsesDelimiterAndQuote) {
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    Fill(list, {"a;b", "c d", "it's", "x,y"});
    // Quoting follows the current settings: the item with a comma stays bare here, while the comma
    // form quotes it and leaves "a;b" and "it's" alone.
    EXPECT_EQ(list.DelimitedText(), "'a;b';'c d';'it''s';x,y");
    EXPECT_EQ(list.CommaText(), "a;b,\"c d\",it's,\"x,y\"");  // CommaText keeps its own rules
    TStringList back;
    back.SetDelimiter(';');
    back.SetQuoteChar('\'');
    back.SetDelimitedText(list.DelimitedText());
    EXPECT_EQ(ItemsOf(back), ItemsOf(list));
}

TEST(StringList, IndexOfIgnoresCaseUnlessCaseSensitive) {
    TStringList list;
    Fill(list, {"Alpha", "ＡＢＣ", "beta", "換気"});
    struct Case { const char* s; int insensitive; int sensitive; };
    // Case folding also covers full-width letters, so the second item is found by its small form
    // until case sensitivity is switched on.
    const Case cases[] = {
        {"alpha", 0, -1}, {"ALPHA", 0, -1}, {"Alpha", 0, 0},
        {"ａｂｃ", 1, -1}, {"ＡＢＣ", 1, 1}, {"BETA", 2, -1},
        {"換気", 3, 3}, {"gamma", -1, -1}, {"", -1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(list.IndexOf(c.s), c.insensitive) << c.s;
    list.SetCaseSensitive(true);
    for (const Case& c : cases) EXPECT_EQ(list.IndexOf(c.s), c.sensitive) << c.s;
}

TEST(StringList, SortedWithDuplicates) {
    const Items added = {"b", "A", "a", "c", "B"};
    struct Case { TDuplicates dup; Items result; bool raises; };
    // "a" counts as equal to "A". Ignoring keeps the first one added, accepting puts the newcomer
    // behind its equals, and raising stops the loop at the third string, so "c" and "B" are not
    // reached.
    const Case cases[] = {
        {dupIgnore, {"A", "b", "c"}, false},
        {dupAccept, {"A", "a", "b", "B", "c"}, false},
        {dupError, {"A", "b"}, true},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.dup);
        bool raised = false;
        try {
            for (const auto& s : added) list.Add(s);
        } catch (const EStringListError& e) {
            raised = true;
            EXPECT_EQ(e.Message(), "String list does not allow duplicates");
        }
        EXPECT_EQ(raised, c.raises);
        EXPECT_EQ(ItemsOf(list), c.result);
    }
}

TEST(StringList, FindAndSortedRules) {
    TStringList list;
    Fill(list, {"pear", "apple", "fig", "Banana"});
    list.SetSorted(true);
    EXPECT_EQ(ItemsOf(list), (Items{"apple", "Banana", "fig", "pear"}));
    struct Case { const char* s; bool found; int index; };
    // On a miss the index is where the string would go: "cherry" belongs at 2, between Banana and
    // fig, and "zz" at 4, which equals Count.
    const Case cases[] = {{"BANANA", true, 1}, {"cherry", false, 2}, {"zz", false, 4}, {"", false, 0}};
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(list.Find(c.s, index), c.found) << c.s;
        EXPECT_EQ(index, c.index) << c.s;
    }
    EXPECT_EQ(list.IndexOf("FIG"), 2);
    // Writing at a chosen position could break the order, so a sorted list refuses it; Add picks
    // the place itself.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.SetStrings(0, "x"), EStringListError);
    EXPECT_EQ(list.Add("cherry"), 2);
}

TEST(StringList, SortIsStableAndCustomSortSeesTheList) {
    TStringList list;
    Fill(list, {"bb", "a", "ccc", "dd", "e"});
    // The comparer gets indexes and reads the strings from the list, so the list must keep them in
    // place until sorting is done. Equal lengths keep their order: "a" before "e", "bb" before
    // "dd".
    list.CustomSort([](TStringList* L, int i, int j) {
        return static_cast<int>(L->Strings(i).size()) - static_cast<int>(L->Strings(j).size());
    });
    EXPECT_EQ(ItemsOf(list), (Items{"a", "e", "bb", "dd", "ccc"}));
    // A comparer that is not a proper order must not break anything.
    list.CustomSort([](TStringList*, int, int) { return 1; });
    EXPECT_EQ(list.Count(), 5);
    list.Sort();
    EXPECT_EQ(ItemsOf(list), (Items{"a", "bb", "ccc", "dd", "e"}));
}

TEST(StringList, NamesAndValues) {
    TStringList list;
    Fill(list, {"Width=10", "height=20", "plain", "Expr=a=b", "Empty="});
    EXPECT_EQ(list.Names(0), "Width");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.IndexOfName("WIDTH"), 0);
    EXPECT_EQ(list.IndexOfName("plain"), -1);
    struct Case { const char* name; const char* value; };
    // The name ends at the first equals sign, so "Expr=a=b" yields "a=b". An empty value and an
    // absent name both give an empty string; IndexOfName tells them apart.
    const Case cases[] = {{"width", "10"}, {"Height", "20"}, {"expr", "a=b"}, {"Empty", ""}, {"none", ""}};
    for (const Case& c : cases) EXPECT_EQ(list.Values(c.name), c.value) << c.name;
    // The whole line is replaced, so it takes on the spelling of the name given here.
    list.SetValues("HEIGHT", "30");
    EXPECT_EQ(list.Strings(1), "HEIGHT=30");
    list.SetValues("Depth", "5");
    EXPECT_EQ(list.Strings(5), "Depth=5");
    // Setting an empty value deletes the line. Six lines become five, and "Expr=a=b" moves from
    // index 3 to 2.
    list.SetValues("width", "");
    EXPECT_EQ(list.IndexOfName("Width"), -1);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.ValueFromIndex(2), "a=b");
}

TEST(StringList, TextSplitsAtEveryLineEnd) {
    struct Case { std::string text; Items lines; };
    // CR LF counts as one line end but LF CR as two. A line end closes its line without opening
    // another, so "a\n\nb\n" has three lines.
    const Case cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(ItemsOf(list), c.lines);
    }
    TStringList list;
    Fill(list, {"a", "", "b"});
    EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
}

TEST(StringList, IndexErrorsAndEditing) {
    TStringList list;
    Fill(list, {"a", "b", "c", "d"});
    try {
        list.Strings(4);
        ADD_FAILURE();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (4)");
    }
    EXPECT_THROW(list.Delete(-1), EStringListError);
    EXPECT_THROW(list.Insert(5, "x"), EStringListError);
    list.Insert(4, "e");
    // The item is taken out first and then put at the target index, so "a" ends at 3 and the
    // others before it move up.
    list.Move(0, 3);
    EXPECT_EQ(ItemsOf(list), (Items{"b", "c", "d", "a", "e"}));
    list.Move(4, 0);
    list.Exchange(1, 2);
    EXPECT_EQ(ItemsOf(list), (Items{"e", "c", "b", "d", "a"}));
    list.Delete(2);
    EXPECT_EQ(ItemsOf(list), (Items{"e", "c", "d", "a"}));
}

class Counted : public TObject {
public:
    explicit Counted(int& Freed) : FFreed(Freed) {}
    ~Counted() override { ++FFreed; }

private:
    int& FFreed;
};

TEST(StringList, ObjectsBorrowedUnlessOwned) {
    int freed = 0;
    {
        Counted keep(freed);
        TStringList borrowed;
        borrowed.AddObject("x", &keep);
        borrowed.Delete(0);
        borrowed.AddObject("y", &keep);
        EXPECT_EQ(borrowed.IndexOfObject(&keep), 0);
    }
    EXPECT_EQ(freed, 1);  // only the stack object itself

    freed = 0;
    {
        TStringList owned(true);
        owned.AddObject("a", new Counted(freed));
        owned.AddObject("b", new Counted(freed));
        owned.AddObject("c", new Counted(freed));
        owned.AddObject("d", new Counted(freed));
        // Of the six objects made here, Delete frees one, replacement another, Clear the three
        // still held, and the destructor the last: 1, 2, 5, 6.
        owned.Delete(0);
        EXPECT_EQ(freed, 1);
        owned.SetObjects(0, new Counted(freed));  // replaces and frees b's object
        EXPECT_EQ(freed, 2);
        owned.Move(0, 1);  // moving keeps the object alive
        EXPECT_EQ(freed, 2);
        owned.Clear();
        EXPECT_EQ(freed, 5);
        owned.AddObject("e", new Counted(freed));
    }
    EXPECT_EQ(freed, 6);
}

TEST(StringList, OwningSortedListFreesRefusedObjects) {
    int freed = 0;
    {
        TStringList list(true);
        list.SetSorted(true);
        list.AddObject("a", new Counted(freed));
        // The list takes charge of the object even when it refuses the string, both when ignoring
        // and when raising, so the caller must not delete it afterwards. The result 0 is the index
        // of the existing "a".
        EXPECT_EQ(list.AddObject("A", new Counted(freed)), 0);  // ignored duplicate
        EXPECT_EQ(freed, 1);
        list.SetDuplicates(dupError);
        EXPECT_THROW(list.AddObject("a", new Counted(freed)), EStringListError);
        EXPECT_EQ(freed, 2);
        EXPECT_EQ(list.Count(), 1);
    }
    EXPECT_EQ(freed, 3);
}

TEST(StringList, ChangeEventsFollowUpdateBrackets) {
    TStringList list;
    int changes = 0, changing = 0;
    list.OnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &list);
        ++changes;
    };
    list.OnChanging = [&](TObject*) { ++changing; };
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(changing, 2);
    // Brackets nest: the inner EndUpdate stays silent and the outer one fires OnChange once for
    // both edits, so the counts go from 2 to 3.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("c");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    list.EndUpdate();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(changing, 3);
    list.SetCommaText("x,y,z");  // one bracket around the whole rebuild
    EXPECT_EQ(changes, 4);
}

TEST(StringList, AssignAndAddStrings) {
    TStringList a, b;
    Fill(a, {"1", "2"});
    a.SetDelimiter(';');
    b.Add("old");
    b.Assign(&a);
    EXPECT_EQ(ItemsOf(b), ItemsOf(a));
    EXPECT_EQ(b.Delimiter(), ';');
    // The source grows while it is being added to, so the loop must not chase the new end; two
    // strings become four.
    b.AddStrings(&b);  // adding itself doubles once
    EXPECT_EQ(ItemsOf(b), (Items{"1", "2", "1", "2"}));
    EXPECT_TRUE(a.Equals(&a));
    EXPECT_FALSE(a.Equals(&b));

    // A collection is no string list, so Assign raises an error that names both classes.
    TCollection other(CollectionItemClassOf<TCollectionItem>());
    try {
        b.Assign(&other);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TCollection to a TStringList");
    }
    EXPECT_THROW(b.Assign(nullptr), EConvertError);
}

TEST(StringList, FilesAreCp932WithAnyLineEnds) {
    TempFolder dir;
    struct Case { std::string bytes; Items lines; };
    const Case cases[] = {
        {"\x81\x9B\r\n\xB1\r" "B\nC", {"○", "ｱ", "B", "C"}},
        {"\x87\x40\x81\x60\r\n\r\n", {"①～", ""}},
        {"\xEF\xBB\xBF\xE2\x97\x8B\nx", {"○", "x"}},  // UTF-8 after a byte-order mark
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::string file = dir.File("in.txt");
        TempFolder::Write(file, c.bytes);
        TStringList list;
        list.LoadFromFile(file);
        EXPECT_EQ(ItemsOf(list), c.lines);
    }

    TStringList list;
    Fill(list, {"○◯", "ｶﾞ", "a"});
    const std::string out = dir.File("out.txt");
    list.SaveToFile(out);
    // Saving converts to code page 932 and ends lines with CR LF, the last one included.
    EXPECT_EQ(TempFolder::Read(out), "\x81\x9B\x81\xFC\r\n\xB6\xDE\r\na\r\n");
    TStringList back;
    back.LoadFromFile(out);
    EXPECT_EQ(ItemsOf(back), ItemsOf(list));

    TMemoryStream stream;
    list.SaveToStream(&stream);
    // Saving leaves the position behind the written bytes, so it must go back to the start before
    // loading.
    stream.SetPosition(0);
    back.LoadFromStream(&stream);
    EXPECT_EQ(ItemsOf(back), ItemsOf(list));
}

TEST(StringList, FileErrorsAreClearAndKeepTheOldFile) {
    TempFolder dir;
    const std::string file = dir.File("list.txt");
    TempFolder::Write(file, "old\r\n");
    TStringList list;
    Fill(list, {"fine", "caf\xC3\xA9"});
    try {
        list.SaveToFile(file);
        ADD_FAILURE();
    } catch (const ECodePageError& e) {
        EXPECT_NE(e.Message().find("line 2"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("U+00E9"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(TempFolder::Read(file), "old\r\n");
    // The failed save leaves a single entry in the folder, so no half-written file stays beside
    // the old one.
    EXPECT_EQ(dir.EntryCount(), 1);

    // The second line starts a two-byte character without a valid second byte, so loading must
    // fail and name the file and line.
    TempFolder::Write(file, "ok\r\n\x81\x00\r\n");
    try {
        list.LoadFromFile(file);
        ADD_FAILURE();
    } catch (const ECodePageError& e) {
        EXPECT_NE(e.Message().find(file + ": line 2"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(list.Count(), 2);  // untouched by the failed load

    try {
        list.LoadFromFile(dir.File("missing.txt"));
        ADD_FAILURE();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + dir.File("missing.txt") +
                                   "\". No such file or directory");
    }
}

}  // namespace

}  // namespace classes_strings_test
