// The XML document object: its members, what counts as a node, the declared
// encodings, and hostile files that must fail without reaching outside.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "ComObj.h"
#include "support/PeerTools.h"

namespace xml_dom_test {

namespace {

// Each test hands the XML document object a file's bytes and checks what comes back through
// late-bound properties. Load writes the bytes to a temporary file, has a fresh object load it,
// and returns the outcome with the error code, the error line and the document. Item, Length and
// Str then walk the node tree by property name. A refused file shows as a false result with a
// nonzero code, while an unsupported member throws. The last test flips a switch that outlives a
// single object, so it has to be set back before the next creation.
void WriteAll(const std::string& Name, const std::string& Bytes) { std::ofstream(Name, std::ios::binary) << Bytes; }

struct TLoaded {
    bool Ok;
    int Code, Line;
    Variant Doc;
};

// The error object is read after the load and on success too, when its code is expected to be 0.
// Dir lives only until the return, so tests work from the returned Doc and not from the file.
TLoaded Load(const std::string& Bytes) {
    peer::TempDir Dir;
    WriteAll(Dir.File("t.xml"), Bytes);
    Variant Doc = CreateOleObject("Microsoft.XMLDOM");
    const bool Ok = Doc.OleFunction("load", Dir.File("t.xml")).AsBoolean();
    const Variant E = Doc.OlePropertyGet("parseError");
    return {Ok, E.OlePropertyGet("errorCode").AsInteger(), E.OlePropertyGet("line").AsInteger(), Doc};
}

Variant Item(const Variant& List, int I) { return List.OlePropertyGet("item", I); }
int Length(const Variant& List) { return List.OlePropertyGet("length").AsInteger(); }
std::string Str(const Variant& Node, const char* Member) { return Node.OlePropertyGet(Member).AsString(); }

}  // namespace

TEST(XmlDom, NodesAttributesAndTexts) {
    const TLoaded L = Load(
        "<?xml version=\"1.0\"?>\n"
        "<?style sheet?>\n"
        "<list a=\"1\" b=\"x &amp; y\">\n"
        "  <!-- layout and comments are no nodes -->\n"
        "  <row><f>  padded  </f><g><![CDATA[<raw>]]></g><h/><k>   </k></row>\n"
        "  <mixed>one <b>two</b> three</mixed>\n"
        "</list>\n");
    ASSERT_TRUE(L.Ok);
    EXPECT_EQ(L.Code, 0);
    const Variant Root = L.Doc.OlePropertyGet("documentElement");
    EXPECT_EQ(Str(Root, "nodeName"), "list");
    const Variant Attrs = Root.OlePropertyGet("attributes");
    ASSERT_EQ(Length(Attrs), 2);
    EXPECT_EQ(Str(Item(Attrs, 1), "nodeName"), "b");
    EXPECT_EQ(Str(Item(Attrs, 1), "Text"), "x & y");

    const Variant Kids = Root.OlePropertyGet("childNodes");
    // Only row and mixed count: the comment and the line breaks and indents between the elements
    // add no nodes.
    ASSERT_EQ(Length(Kids), 2);
    EXPECT_TRUE(VarIsNull(Item(Kids, 2)));
    const Variant Row = Item(Kids, 0).OlePropertyGet("childNodes");
    ASSERT_EQ(Length(Row), 4);
    EXPECT_EQ(Str(Item(Row, 0), "Text"), "  padded  ");
    EXPECT_EQ(Length(Item(Row, 0).OlePropertyGet("childNodes")), 1);
    // A CDATA section stays a node of its own kind, its markup characters kept as plain text. It
    // answers null for attributes, whereas an element without any, such as h, answers an empty
    // list.
    const Variant CData = Item(Item(Row, 1).OlePropertyGet("childNodes"), 0);
    EXPECT_EQ(Str(CData, "nodeName"), "#cdata-section");
    EXPECT_EQ(Str(CData, "Text"), "<raw>");
    EXPECT_TRUE(VarIsNull(CData.OlePropertyGet("attributes")));
    EXPECT_EQ(Length(Item(Row, 2).OlePropertyGet("childNodes")), 0);
    EXPECT_EQ(Length(Item(Row, 2).OlePropertyGet("attributes")), 0);
    // An element of blanks keeps them.
    EXPECT_EQ(Str(Item(Row, 3), "Text"), "   ");
    const Variant Mixed = Item(Kids, 1);
    EXPECT_EQ(Str(Mixed, "Text"), "one two three");
    EXPECT_EQ(Str(Item(Mixed.OlePropertyGet("childNodes"), 0), "nodeName"), "#text");
    // The three are the text before b, b itself and the text after it; the element's Text joins
    // them all, b's content included.
    EXPECT_EQ(Length(Mixed.OlePropertyGet("childNodes")), 3);

    EXPECT_THROW(Root.OlePropertyGet("xml"), EOleException);
}

TEST(XmlDom, DeclaredEncodingsArriveAsUtf8) {
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    // All four spell the same text, so one expected string serves. Where an encoding lacks a
    // character, a numeric reference supplies it: é in Shift_JIS, both kanji in ISO-8859-1 (23627
    // is 0x5C4B). The UTF-16 case has no declaration, only its byte order mark, and needs the
    // explicit length 30 because its zero bytes would otherwise end the string early.
    const Case Cases[] = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xE9\x83\xA8\xE5\xB1\x8B caf\xC3\xA9</r>"},
        {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x95\x94\x89\xAE caf&#233;</r>"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>&#x90E8;&#23627; caf\xE9</r>"},
        {"UTF-16LE with BOM", std::string("\xFF\xFE<\0r\0>\0\xE8\x90K\\ \0c\0a\0f\0\xE9\0<\0/\0r\0>\0", 30)},
    };
    for (const Case& C : Cases) {
        const TLoaded L = Load(C.Bytes);
        ASSERT_TRUE(L.Ok) << C.Name << " " << L.Code;
        EXPECT_EQ(Str(L.Doc.OlePropertyGet("documentElement"), "Text"), "部屋 café") << C.Name;
    }
}

TEST(XmlDom, HostileAndBrokenFilesFailWithoutReachingOutside) {
    peer::TempDir Secret;
    WriteAll(Secret.File("secret.txt"), "TOP SECRET");
    const std::string Url = "file://" + Secret.File("secret.txt");
    std::string Laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE l [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    // Each entity from b to k refers ten times to the one before it. With a at 10 characters, b
    // makes 100 and k 10 to the 11th, from a file of well under a kilobyte.
    for (char c = 'b'; c <= 'k'; ++c) {
        Laughs += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i) Laughs += std::string("&") + char(c - 1) + ";";
        Laughs += "\">\n";
    }
    Laughs += "]>\n<l>&k;</l>\n";
    struct Case {
        const char* Name;
        std::string Bytes;
        // 0 leaves the line unchecked, as for the billion laughs.
        int Line;   // where the error is reported
    };
    const Case Cases[] = {
        {"external entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY s SYSTEM \"" + Url + "\">]>\n<r>&s;</r>\n", 3},
        {"external parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + Url + "\"> %p;]>\n<r>&s;</r>\n", 2},
        {"internal entity", "<!DOCTYPE r [<!ENTITY e \"x\">]>\n<r>\n<f>&e;</f></r>\n", 3},
        {"entity in an attribute", "<!DOCTYPE r [<!ENTITY e \"x\">]>\n<r a=\"&e;\"/>\n", 2},
        {"billion laughs", Laughs, 0},
        {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n<f>caf\xE9</f></r>\n", 3},
        {"truncated", "<?xml version=\"1.0\"?>\n<r>\n<f>abc</f>\n<f>de", 4},
        {"empty", "", 1},
        {"two roots", "<a/><b/>", 1},
    };
    for (const Case& C : Cases) {
        const auto Start = std::chrono::steady_clock::now();
        const TLoaded L = Load(C.Bytes);
        EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10)) << C.Name;
        EXPECT_FALSE(L.Ok) << C.Name;
        EXPECT_NE(L.Code, 0) << C.Name;
        if (C.Line) EXPECT_EQ(L.Line, C.Line) << C.Name;
        // No partial tree remains after a failure, even when whole elements came before the error,
        // as in the truncated case.
        EXPECT_TRUE(VarIsNull(L.Doc.OlePropertyGet("documentElement"))) << C.Name;
    }
    // A document type kept outside is not fetched; the document itself loads.
    const TLoaded L = Load("<!DOCTYPE r SYSTEM \"" + Url + "\">\n<r>ok</r>\n");
    ASSERT_TRUE(L.Ok);
    EXPECT_EQ(Str(L.Doc.OlePropertyGet("documentElement"), "Text"), "ok");
}

TEST(XmlDom, TheServerIsBuiltInAndCanBeSwitchedAbsent) {
    // The class name is matched without regard to case.
    EXPECT_NO_THROW(CreateOleObject("microsoft.xmldom"));
    // Creation fails only while this is on. The check between the two calls is an EXPECT, so the
    // switch is turned off again even when that check fails.
    SetOleServersAbsent(true);
    EXPECT_THROW(CreateOleObject("Microsoft.XMLDOM"), EOleSysError);
    SetOleServersAbsent(false);
    // A missing file is a failed load, not an exception.
    Variant Doc = CreateOleObject("Microsoft.XMLDOM");
    EXPECT_FALSE(Doc.OleFunction("load", std::string("/no/such/file.xml")).AsBoolean());
    EXPECT_NE(Doc.OlePropertyGet("parseError").OlePropertyGet("errorCode").AsInteger(), 0);
}

}  // namespace xml_dom_test
