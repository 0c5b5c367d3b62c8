// The table as XML and back: the document's layout, "$amp" and the entities,
// empty cells, fixed rows, attributes and nested rows, the reader's messages,
// the declared encoding, names and characters XML cannot carry; xmllint and
// Python's xml.etree as the other side.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CodePage.h"
#include "ComObj.h"
#include "RezGrid.h"
#include "TableTestUtil.h"
#include "support/PeerTools.h"

namespace rez_grid_xml_test {

namespace {

using TRows = std::vector<std::vector<std::string>>;

// The first row sets the column count, so Rows must hold at least one row and no row should be
// longer than the first. FixedRows are counted within Rows: three rows with FixedRows 1 make one
// header and two body rows. SetCells takes the column first, hence the swapped indices.
std::unique_ptr<TRezUzevirOraz> Table(const TRows& Rows, int FixedRows = 0) {
    auto G = NewPlainTable(int(Rows[0].size()), int(Rows.size()), FixedRows, 0);
    for (std::size_t r = 0; r < Rows.size(); ++r)
        for (std::size_t c = 0; c < Rows[r].size(); ++c) G->SetCells(int(c), int(r), Rows[r][c]);
    return G;
}

// Rows come back outermost, fixed ones included, to compare directly with a TRows literal. Each
// row has ColCount entries, so a record shorter than the widest one shows up padded with "".
TRows CellsOf(TRezUzevirOraz& G) {
    TRows Out(G.RowCount());
    for (int r = 0; r < G.RowCount(); ++r)
        for (int c = 0; c < G.ColCount(); ++c) Out[r].push_back(G.Cells(c, r));
    return Out;
}

// A table loaded from Xml, with the fixed rows given.
TRows Loaded(const std::string& Xml, bool NestedRows, int FixedRows = 0) {
    peer::TempDir Dir;
    WriteAll(Dir.File("t.xml"), Xml);
    // Starts with a single column and one body row under the fixed ones, so whatever size a test
    // sees beyond that was made by the load. With FixedRows 1 the table begins as 1 by 2.
    auto G = NewPlainTable(1, FixedRows + 1, FixedRows, 0);
    G->LoadFromXML(Dir.File("t.xml"), NestedRows);
    return CellsOf(*G);
}

}  // namespace

TEST(RezGridXML, TwoByTwoIsWrittenInItsLayoutAndReadBackInPlace) {
    peer::TempDir Dir;
    auto G = Table({{"a", "b"}, {"c", "d"}});
    G->SaveToXML(Dir.File("t.xml"), "rooms", "room", nullptr, false);
    // The whole file is compared, so the CRLF after every line, the last included, is part of the
    // layout. No character set was chosen, which makes ISO-8859-1 the default in the declaration.
    EXPECT_EQ(ReadAll(Dir.File("t.xml")),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
              "<rooms>\r\n"
              "<room>\r\n<FIELD0>a</FIELD0>\r\n<FIELD1>b</FIELD1>\r\n</room>\r\n"
              "<room>\r\n<FIELD0>c</FIELD0>\r\n<FIELD1>d</FIELD1>\r\n</room>\r\n"
              "</rooms>\r\n");
    auto Back = NewPlainTable(1, 1);
    Back->LoadFromXML(Dir.File("t.xml"), false);
    EXPECT_EQ(CellsOf(*Back), (TRows{{"a", "b"}, {"c", "d"}}));

    // Field tags name the first columns; the rest keep FIELD<k>.
    TStringList Tags;
    // One tag for two columns: column 0 becomes "name" while column 1 falls back to FIELD1,
    // numbered by its column and not by how many tags ran out.
    Tags.Add("name");
    G->SaveToXML(Dir.File("t.xml"), "rooms", "room", &Tags, false);
    EXPECT_NE(ReadAll(Dir.File("t.xml")).find("<room>\r\n<name>a</name>\r\n<FIELD1>b</FIELD1>\r\n"), std::string::npos);
}

TEST(RezGridXML, AFixedHeaderRowIsTheFirstRecordAndNamesFillEmptyHeaderCells) {
    peer::TempDir Dir;
    auto G = Table({{"H0", "H1"}, {"a", "b"}, {"c", "d"}}, 1);
    G->SaveToXML(Dir.File("t.xml"), "l", "r", nullptr, false);
    auto Back = NewPlainTable(2, 2, 1, 0);
    // Only column 1 gets a header beforehand. The load then has one empty header to fill, with
    // FIELD0, and one it must leave alone.
    Back->SetCells(1, 0, "Kept");
    Back->LoadFromXML(Dir.File("t.xml"), false);
    // The saved header is an ordinary record to the reader, so H0 and H1 land in the first body
    // row. Three records under one fixed row give four rows.
    EXPECT_EQ(CellsOf(*Back), (TRows{{"FIELD0", "Kept"}, {"H0", "H1"}, {"a", "b"}, {"c", "d"}}));

    // Without fixed cells saved, only the body is written and no header is touched.
    G->SetSaveFixedCells(false);
    G->SaveToXML(Dir.File("t.xml"), "l", "r", nullptr, false);
    EXPECT_EQ(ReadAll(Dir.File("t.xml")).find("H0"), std::string::npos);
    Back->SetSaveFixedCells(false);
    // The previous load put FIELD0 here. Clearing it shows that a reader with fixed cells switched
    // off leaves an empty header empty.
    Back->SetCells(0, 0, "");
    Back->LoadFromXML(Dir.File("t.xml"), false);
    // The second load replaces the body instead of appending to it: the three body rows become
    // two, and H0 is gone.
    EXPECT_EQ(CellsOf(*Back), (TRows{{"", "Kept"}, {"a", "b"}, {"c", "d"}}));
}

TEST(RezGridXML, TextsTravelThroughTheEscapes) {
    struct Case {
        const char* Text;
        const char* Written;   // the element's content in the file
        const char* Read;
    };
    // An ampersand is written as "$amp" and turned back before the entities are resolved. The text
    // "&lt;" is thus written "$amplt;", becomes "&lt;" again on reading and ends as "<". A CR goes
    // out as a character reference because XML parsers turn a raw CRLF into a single LF.
    const Case Cases[] = {
        {"A & B", "A $amp B", "A & B"},
        {"<b>\"q\"</b>", "&lt;b&gt;&quot;q&quot;&lt;/b&gt;", "<b>\"q\"</b>"},
        // Kept as the file form has it: the marker and an escape in the text itself change.
        {"x $amp y", "x $amp y", "x & y"},
        {"&lt;", "$amplt;", "<"},
        {"two\r\nlines", "two&#13;\nlines", "two\r\nlines"},
        {"lf\nonly", "lf\nonly", "lf\nonly"},
        {"  blanks  ", "  blanks  ", "  blanks  "},
        {"   ", "   ", "   "},
        {"tab\there", "tab\there", "tab\there"},
    };
    peer::TempDir Dir;
    for (const Case& C : Cases) {
        // The second cell is a marker: if the first text were dropped, as a cell of blanks easily
        // could be, "end" would move into column 0 and the comparison would fail.
        auto G = Table({{C.Text, "end"}});
        G->SaveToXML(Dir.File("t.xml"), "l", "r", nullptr, false);
        EXPECT_NE(ReadAll(Dir.File("t.xml")).find(std::string("<FIELD0>") + C.Written + "</FIELD0>"), std::string::npos)
            << C.Text << "\n" << ReadAll(Dir.File("t.xml"));
        auto Back = NewPlainTable(1, 1);
        Back->LoadFromXML(Dir.File("t.xml"), false);
        EXPECT_EQ(CellsOf(*Back), (TRows{{C.Read, "end"}})) << C.Text;
    }
}

TEST(RezGridXML, EmptyCells) {
    struct Case {
        bool WriteEmpty;
        bool Quote;
        const char* Element;   // what the empty cell is written as, "" for nothing
        TRows Read;
    };
    const Case Cases[] = {
        {true, true, "<FIELD1>&quot;&quot;</FIELD1>", {{"a", "", "c"}}},
        // Without an element the following cell moves left.
        {false, true, "", {{"a", "c"}}},
        // An element without content uses no column either.
        {true, false, "<FIELD1></FIELD1>", {{"a", "c"}}},
    };
    peer::TempDir Dir;
    for (const Case& C : Cases) {
        auto G = Table({{"a", "", "c"}});
        G->SetQuoteEmptyCells(C.Quote);
        G->SaveToXML(Dir.File("t.xml"), "l", "r", nullptr, C.WriteEmpty);
        const std::string Xml = ReadAll(Dir.File("t.xml"));
        // The line breaks on both sides make sure the element stands alone on its line. When
        // nothing is to be written, FIELD1 must not occur at all, so the tag of "c" may not slip
        // down to it either; only the reader, which places values by position, moves "c" to column
        // 1.
        if (*C.Element)
            EXPECT_NE(Xml.find(std::string("\r\n") + C.Element + "\r\n"), std::string::npos) << Xml;
        else
            EXPECT_EQ(Xml.find("FIELD1"), std::string::npos) << Xml;
        auto Back = NewPlainTable(1, 1);
        // The reader gets the same setting as the writer, so the two quote marks written for an
        // empty cell come back as an empty cell that keeps its column.
        Back->SetQuoteEmptyCells(C.Quote);
        Back->LoadFromXML(Dir.File("t.xml"), false);
        EXPECT_EQ(CellsOf(*Back), C.Read) << C.WriteEmpty << C.Quote;
    }
}

TEST(RezGridXML, AttributesElementsAndNestedRowsAreLaidOut) {
    // The second item has no "kind", and its name lands in column 1 all the same: without nesting,
    // values fill a row by position and are not matched to a column by name. The element without
    // content takes no column.
    const std::string Xml =
        "<?xml version=\"1.0\"?>\n"
        "<list>\n"
        "  <!-- a comment is no row -->\n"
        "  <item id=\"1\" kind=\"fan\"><name>A</name><size>10</size><empty/></item>\n"
        "  <item id=\"2\"><name>B &amp; C</name></item>\n"
        "</list>\n";
    // Attributes first, then the elements holding text; each record a row.
    EXPECT_EQ(Loaded(Xml, false), (TRows{{"1", "fan", "A", "10"}, {"2", "B & C", "", ""}}));

    // Nested, a first record without attributes: each record's elements make its row.
    const std::string Plain = "<list><rec><a>1</a><b>2</b></rec><rec><a>3</a><b>4</b></rec></list>";
    EXPECT_EQ(Loaded(Plain, true, 1), (TRows{{"a", "b"}, {"1", "2"}, {"3", "4"}}));
    // Nested with attributes: a record's attributes end their row, its elements
    // go on the next one from the restart column.
    const std::string Nested = "<list><rec id=\"1\"><a>x</a><b>y</b></rec><rec id=\"2\"><a>z</a><b>w</b></rec></list>";
    // Record 1 puts its id in row 1 and x, y in row 2 from column 1. The id of record 2 then goes
    // to column 0 of that same row 2, and z, w follow in row 3. A row here can therefore hold
    // parts of two records.
    EXPECT_EQ(Loaded(Nested, true, 1), (TRows{{"id", "a", "b"}, {"1", "", ""}, {"2", "x", "y"}, {"", "z", "w"}}));

    // The header row takes the names of the fields where it is empty.
    EXPECT_EQ(Loaded(Xml, false, 1), (TRows{{"id", "kind", "name", "size"}, {"1", "fan", "A", "10"}, {"2", "B & C", "", ""}}));
}

TEST(RezGridXML, ReaderMessagesAndCellsLoaded) {
    peer::TempDir Dir;
    auto G = Table({{"keep"}});
    // The table's own exception class is caught first and its message prefixed, so an expected
    // text matches only if the reader threw some other Exception. All loads share G, which lets
    // the later check see whether a failure changed it.
    const auto MessageOf = [&](const std::string& Name) {
        try {
            G->LoadFromXML(Name, false);
        } catch (const EZozUruvIrado& e) {
            return "wrong class: " + e.Message();
        } catch (const Exception& e) {
            return e.Message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(MessageOf(Dir.File("missing.xml")), "XML file not found");
    // The wrong closing tag sits on the third line, counting the declaration as the first, which
    // is the line the message must give.
    WriteAll(Dir.File("bad.xml"), "<?xml version=\"1.0\"?>\n<list>\n<r><a>1</b></r>\n</list>\n");
    EXPECT_EQ(MessageOf(Dir.File("bad.xml")), "XMLDOM Parsing error 76 on line 3");
    WriteAll(Dir.File("good.xml"), "<l><r><a>1</a></r></l>");
    // The file itself loads, so the message can only come from the absent component. The switch
    // has to be put back before the next load, or that one would end with the same message.
    SetOleServersAbsent(true);
    EXPECT_EQ(MessageOf(Dir.File("good.xml")), "XMLDOM server component not found");
    SetOleServersAbsent(false);
    EXPECT_EQ(CellsOf(*G), (TRows{{"keep"}})) << "untouched by a failed load";
    // An element of 150,000 attributes is refused before the parser spends minutes on it;
    // one of 10,000, past a comment and a value holding "=" and ">", still loads.
    const auto Crowded = [](int Count) {
        std::string Xml = "<?xml version=\"1.0\"?>\n<!-- a=1 > b=2 -->\n<l><r v=\"x=1>\"";
        for (int i = 1; i < Count; ++i) Xml += " a" + std::to_string(i) + "='1'";
        return Xml + "><a>1</a></r></l>\n";
    };
    WriteAll(Dir.File("crowded.xml"), Crowded(150000));
    EXPECT_EQ(MessageOf(Dir.File("crowded.xml")), "XMLDOM Parsing error 2 on line 3");
    // This load succeeds and replaces the "keep" cell, so it has to come after the check that
    // failed loads left the table untouched.
    WriteAll(Dir.File("busy.xml"), Crowded(10000));
    EXPECT_EQ(MessageOf(Dir.File("busy.xml")), "no error");

    // A failure inside the walk keeps what was read and still ends with CellsLoaded.
    struct TTable : TRezUzevirOraz {
        using TRezUzevirOraz::TRezUzevirOraz;
        int Loaded = 0;
        // Throws from inside the reader's walk as soon as the value "stop" arrives; other values
        // are stored as usual.
        void LoadCell(int ACol, int ARow, const std::string& Value) override {
            if (Value == "stop") throw EConvertError("refused");
            TRezUzevirOraz::LoadCell(ACol, ARow, Value);
        }
        // Only counts the calls, without passing them on to the base class.
        void CellsLoaded() override { ++Loaded; }
    } T(nullptr);
    T.SetFixedRows(0);
    T.SetFixedCols(0);
    WriteAll(Dir.File("stop.xml"), "<l><r><a>1</a><b>2</b></r><r><a>stop</a><b>3</b></r></l>");
    // "stop" opens the second record, so both cells of the first are stored by then. The exception
    // must still reach the caller, with CellsLoaded called exactly once on the way out.
    EXPECT_THROW(T.LoadFromXML(Dir.File("stop.xml"), false), EConvertError);
    EXPECT_EQ(T.Loaded, 1);
    EXPECT_EQ(T.Cells(0, 0), "1");
    EXPECT_EQ(T.Cells(1, 0), "2");
}

TEST(RezGridXML, TheDeclaredEncodingCarriesEveryCharacter) {
    peer::TempDir Dir;
    const TRows Rows = {{"部屋", "café", "～①"}};
    struct Case {
        const char* Charset;
        const char* Holds;   // bytes the file must hold
    };
    // A character the encoding holds is written as its own bytes, any other as a decimal
    // reference. In ISO-8859-1 部 (U+90E8) becomes 37096 while é is the byte E9; in Shift_JIS it is
    // the other way round, and é becomes 233.
    const Case Cases[] = {
        {"ISO-8859-1", "<FIELD0>&#37096;&#23627;</FIELD0>\r\n<FIELD1>caf\xE9</FIELD1>"},
        {"UTF-8", "<FIELD0>\xE9\x83\xA8\xE5\xB1\x8B</FIELD0>"},
        {"Shift_JIS", "<FIELD0>\x95\x94\x89\xAE</FIELD0>\r\n<FIELD1>caf&#233;</FIELD1>"},
        {"UTF-16", ""},
    };
    for (const Case& C : Cases) {
        auto G = Table(Rows);
        G->SetHTMLCharSet(C.Charset);
        G->SaveToXML(Dir.File("t.xml"), "l", "r", nullptr, false);
        EXPECT_NE(ReadAll(Dir.File("t.xml")).find(C.Holds), std::string::npos) << C.Charset;
        auto Back = NewPlainTable(1, 1);
        // Back is not told the character set, so the reader has to take it from the file.
        Back->LoadFromXML(Dir.File("t.xml"), false);
        EXPECT_EQ(CellsOf(*Back), Rows) << C.Charset;
    }
    auto G = Table(Rows);
    G->SetHTMLCharSet("NO-SUCH-SET");
    EXPECT_THROW(G->SaveToXML(Dir.File("u.xml"), "l", "r", nullptr, false), ECodePageError);
    // The character set is looked up before the file is created, so a refused save leaves no empty
    // file behind.
    EXPECT_FALSE(FileExists(Dir.File("u.xml")));
}

TEST(RezGridXML, NamesAndTextsXMLCannotCarryStopTheSaveBeforeTheFile) {
    peer::TempDir Dir;
    const std::string Name = Dir.File("t.xml");
    // Existing content makes a premature open visible: had a refused save already truncated the
    // file, "old" would be gone.
    WriteAll(Name, "old");
    TStringList BadField;
    BadField.Add("ok");
    // The bad name comes second, so checking just the first tag would miss it. The table has two
    // columns, which puts both tags to use.
    BadField.Add("two words");
    struct Case {
        const char* List;
        const char* Record;
        TStrings* Fields;
        const char* Text;
        const char* Message;
    };
    // The byte position counts from zero: in "bad" plus one stray byte, the stray one is at 3. The
    // last case differs from cell text, where 部屋 would be written as references; XML allows no
    // references in a tag name, so the encoding itself must hold it.
    const Case Cases[] = {
        {"1list", "r", nullptr, "x", "Invalid XML tag name \"1list\""},
        {"l", "a:b", nullptr, "x", "Invalid XML tag name \"a:b\""},
        {"l", "", nullptr, "x", "Invalid XML tag name \"\""},
        {"l", "r", &BadField, "x", "Invalid XML tag name \"two words\""},
        {"l", "r", nullptr, "bell\x07", "Cell 0,0 holds U+0007"},
        {"l", "r", nullptr, "\xEF\xBF\xBF", "Cell 0,0 holds U+FFFF"},
        {"l", "r", nullptr, "bad\xC3", "Cell 0,0 holds invalid UTF-8 at byte 3"},
        {"部屋", "r", nullptr, "x", "XML tag name \"部屋\" cannot be written in ISO-8859-1"},
    };
    for (const Case& C : Cases) {
        auto G = Table({{C.Text, "y"}});
        try {
            G->SaveToXML(Name, C.List, C.Record, C.Fields, false);
            ADD_FAILURE() << "saved " << C.List << " " << C.Record << " " << C.Text;
        } catch (const EZozUruvIrado& e) {
            // Compares only the start of the message, which may go on with further detail.
            EXPECT_EQ(e.Message().rfind(C.Message, 0), 0u) << e.Message();
        }
        EXPECT_EQ(ReadAll(Name), "old");
    }
    // Japanese names are fine in an encoding that holds them.
    auto G = Table({{"x"}});
    G->SetHTMLCharSet("UTF-8");
    G->SaveToXML(Name, "部屋一覧", "部屋", nullptr, false);
    auto Back = NewPlainTable(1, 1);
    Back->LoadFromXML(Name, false);
    EXPECT_EQ(CellsOf(*Back), (TRows{{"x"}}));

    const std::string Missing = Dir.File("no/folder/t.xml");
    try {
        G->SaveToXML(Missing, "l", "r", nullptr, false);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const EZozUruvIrado& e) {
        EXPECT_EQ(e.Message(), "Cannot Create file " + Missing);
    }
}

TEST(RezGridXML, WriterNotifiesEachRow) {
    TExportWatchTable G(nullptr);
    G.SetColCount(2);
    G.SetRowCount(3);
    G.SetFixedRows(1);
    G.SetSaveFixedCells(false);
    peer::TempDir Dir;
    G.SaveToXML(Dir.File("t.xml"), "l", "r", nullptr, false);
    // The row events carry table row numbers, not record numbers: with the fixed row left out, the
    // first one is 1. Start and end carry -1.
    EXPECT_EQ(G.Seen, (std::vector<std::pair<int, int>>{
                          {esExportStart, -1}, {esExportNewRow, 1}, {esExportNewRow, 2}, {esExportDone, -1}}));
}

TEST(RezGridXML, XmllintAndPythonReadOurFiles) {
    peer::TempDir Dir;
    auto G = Table({{"部屋", "a & <b>", "\"q\""}, {"", "two\r\nlines", "café ①"}}, 1);
    TStringList Tags;
    Tags.Add("名前");
    G->SetHTMLCharSet("Shift_JIS");
    G->SaveToXML(Dir.File("sjis.xml"), "list", "row", &Tags, true);
    // Saved without the tags, since 名前 cannot be written as a tag name in ISO-8859-1.
    G->SetHTMLCharSet("ISO-8859-1");
    G->SaveToXML(Dir.File("latin.xml"), "list", "row", nullptr, true);
    G->SetHTMLCharSet("UTF-8");
    G->SaveToXML(Dir.File("utf8.xml"), "list", "row", nullptr, true);
    int Code = 0;
    std::string Out = peer::Run("xmllint --noout --nonet " + peer::Quote(Dir.File("latin.xml")) + " " +
                                    peer::Quote(Dir.File("utf8.xml")) + " " + peer::Quote(Dir.File("sjis.xml")),
                                Code);
    EXPECT_EQ(Code, 0) << Out << ReadAll(Dir.File("sjis.xml"));

    // Python reads each cell as the hex of its UTF-8 bytes. Its parser takes
    // no multi-byte encoding, so the text is decoded by the declared codec first.
    WriteAll(Dir.File("read.py"),
             "import re, sys, xml.etree.ElementTree as ET\n"
             "for f in sys.argv[1:]:\n"
             "    data = open(f, 'rb').read()\n"
             "    enc = re.match(rb'<\\?xml[^>]*encoding=\"([^\"]+)\"', data).group(1).decode()\n"
             "    text = re.sub('encoding=\"[^\"]+\"', 'encoding=\"UTF-8\"', data.decode(enc), count=1)\n"
             "    for row in ET.fromstring(text.encode('utf-8')):\n"
             "        print('|'.join(c.tag + '=' + (c.text or '').encode('utf-8').hex() for c in row))\n");
    // Matches the lower-case output of Python's hex(). Taking the bytes as unsigned keeps the
    // index within 0 to 15 for those above 7F: é, the bytes C3 A9, gives "c3a9".
    const auto Hex = [](const std::string& S) {
        static const char D[] = "0123456789abcdef";
        std::string H;
        for (unsigned char C : S) H += {D[C >> 4], D[C & 15]};
        return H;
    };
    const std::vector<std::string> Lines =
        peer::PythonLines(Dir.File("read.py"), peer::Quote(Dir.File("latin.xml")) + " " + peer::Quote(Dir.File("sjis.xml")), Code);
    ASSERT_EQ(Code, 0) << (Lines.empty() ? std::string() : Lines.back());
    // "$amp" is the table's own marker; the CR arrives as a CR.
    const std::string Row0 = "=" + Hex("部屋") + "|FIELD1=" + Hex("a $amp <b>") + "|FIELD2=" + Hex("\"q\"");
    // The empty cell was saved with empty cells written and quoted, so another reader sees two
    // quote marks as its text.
    const std::string Row1 = "=" + Hex("\"\"") + "|FIELD1=" + Hex("two\r\nlines") + "|FIELD2=" + Hex("café ①");
    // Two files of two rows each, in argument order. They differ only in the first tag, as just
    // the Shift_JIS file was saved with a field name; that is why Row0 and Row1 begin at the
    // equals sign.
    EXPECT_EQ(Lines, (std::vector<std::string>{"FIELD0" + Row0, "FIELD0" + Row1, "名前" + Row0, "名前" + Row1}));
}

TEST(RezGridXML, FilesPythonWritesLoadHere) {
    peer::TempDir Dir;
    WriteAll(Dir.File("write.py"),
             "import sys, xml.etree.ElementTree as ET\n"
             "root = ET.Element('rooms')\n"
             "for name, size in (('居間', '20'), ('台所 & 食堂', '12')):\n"
             "    r = ET.SubElement(root, 'room', floor='1F')\n"
             "    ET.SubElement(r, 'name').text = name\n"
             "    ET.SubElement(r, 'size').text = size\n"
             "for enc, f in (('utf-8', sys.argv[1]), ('shift_jis', sys.argv[2])):\n"
             "    ET.ElementTree(root).write(f, encoding=enc, xml_declaration=True)\n");
    int Code = 0;
    const std::string Out = peer::Python(Dir.File("write.py"),
                                         peer::Quote(Dir.File("u.xml")) + " " + peer::Quote(Dir.File("s.xml")), Code);
    ASSERT_EQ(Code, 0) << Out;
    // Makes sure the file really holds Shift_JIS bytes. With character references in their place,
    // the load below would succeed without decoding any.
    ASSERT_NE(ReadAll(Dir.File("s.xml")).find("\x8B\x8F\x8A\xD4"), std::string::npos) << "居間 in Shift_JIS";
    for (const char* F : {"u.xml", "s.xml"}) {
        // The header row starts empty, so it takes the field names, with the attribute "floor"
        // ahead of the elements. One column and one body row must grow to three and two.
        auto G = NewPlainTable(1, 2, 1, 0);
        G->LoadFromXML(Dir.File(F), false);
        EXPECT_EQ(CellsOf(*G), (TRows{{"floor", "name", "size"}, {"1F", "居間", "20"}, {"1F", "台所 & 食堂", "12"}})) << F;
    }
}

}  // namespace rez_grid_xml_test
