// WordprocessingML documents: the package read and written with libzip, the
// document part edited as an XML tree with libxml2.
#include "WordDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "CodePage.h"
#include "SafeSave.h"
#include "SysUtils.h"
#include "XmlDom.h"

namespace {

// Keeps a document in memory as a libxml2 tree for the main part, edited in place, and as plain
// bytes for the other package parts, which are written back unchanged. Load goes through
// ReadPackage and ParseDocument, SaveTo through WritePackage. Positions are character counts that
// Advance works out afresh by walking the tree, so there is no index to update after an edit. For
// an insertion, Locate turns a position into a paragraph and an offset, and Boundary turns the
// offset into the node to insert before. Nodes handed out belong to the tree and are valid only
// while the document lives.
const char* const WordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// The main part is looked up by this fixed name, not through the package's relationships.
const char* const DocumentPart = "word/document.xml";
// What a package may unpack to before it is taken for a damaged or hostile one.
constexpr zip_uint64_t MaxPackageBytes = 512ull << 20;

// The empty paragraph is needed: Locate finds no place for text in a body without one. Page width
// less the side margins, 11906 - 1701 - 1701 = 8504, is the width AddTable divides among its
// columns.
const char* const NewDocumentXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p/>)"
    R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1985" w:right="1701" w:bottom="1701" )"
    R"(w:left="1701" w:header="851" w:footer="992" w:gutter="0"/></w:sectPr></w:body></w:document>)";

// The part name here and the target in RootRelsXml must agree with DocumentPart, under which
// SaveTo stores the tree.
const char* const ContentTypesXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";

const char* const RootRelsXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/></Relationships>)";

// Compares the namespace address, not the prefix, so files that bind another prefix than w work as
// well. Null and nodes other than elements give false.
bool Is(const xmlNode* N, const char* Name)
{
    return N && N->type == XML_ELEMENT_NODE && N->ns && N->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(N->ns->href), WordNs) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(N->name), Name) == 0;
}

// A missing attribute and an empty one both give "". The value from libxml2 is a copy that has to
// be freed here.
std::string WordAttr(const xmlNode* N, const char* Name)
{
    xmlChar* v = xmlGetNsProp(N, reinterpret_cast<const xmlChar*>(Name), reinterpret_cast<const xmlChar*>(WordNs));
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

// Must count code points, because Boundary cuts UTF-32 text with offsets made from these numbers.
int Chars(const std::string& Utf8)
{
    return static_cast<int>(Utf8Length(Utf8));
}

// Properties and content that holds no characters of the flow.
bool Skipped(const xmlNode* N)
{
    // Paragraph properties may define tab stops with elements also called tab, which Advance would
    // otherwise count as characters. The paragraphs of a text box would likewise add marks to the
    // paragraph that holds it.
    for (const char* name : {"pPr", "rPr", "sectPr", "tblPr", "trPr", "tcPr", "tblGrid", "delText", "instrText",
                             "txbxContent"})
        if (Is(N, name)) return true;
    return false;
}

// Walks N in document order, counting positions; stops (true) at Target.
bool Advance(const xmlNode* N, int& Pos, const xmlNode* Target)
{
    // Tested before the node's type and contents, so Pos is then the number of positions in front
    // of Target. A null Target never matches and the whole of N is counted.
    if (N == Target) return true;
    if (N->type != XML_ELEMENT_NODE || Skipped(N)) return false;
    if (Is(N, "t")) {
        Pos += Chars(XmlNodeText(N));
        return false;
    }
    for (const char* one : {"tab", "br", "cr", "noBreakHyphen", "softHyphen", "sym"})
        if (Is(N, one)) {
            Pos += 1;
            return false;
        }
    for (const xmlNode* c = N->children; c; c = c->next)
        if (Advance(c, Pos, Target)) return true;
    // The mark at the end of a paragraph or table row counts as one position, added after the
    // children. A cell adds none itself: a table of 2 x 2 empty cells takes 4 paragraph marks and
    // 2 row marks, 6 in all.
    if (Is(N, "p") || Is(N, "tr")) Pos += 1;
    return false;
}

int LengthOf(const xmlNode* N)
{
    int pos = 0;
    Advance(N, pos, nullptr);
    return pos;
}

// Splits Text at line ends (CR LF, CR or LF).
std::vector<std::string> Lines(const std::string& Text)
{
    // Starts with one line, so empty text gives one empty line and "a\n" gives "a" and an empty
    // line. Callers rely on there being at least one.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < Text.size(); i++) {
        if (Text[i] == '\r' || Text[i] == '\n') {
            if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') i++;
            lines.emplace_back();
        } else {
            lines.back() += Text[i];
        }
    }
    return lines;
}

[[noreturn]] void NotADocument(const std::string& FileName, const std::string& Why)
{
    throw Exception("\"" + FileName + "\" is not a document this word processor reads (" + Why + ")");
}

// Order receives the entry names as they stand in the package, since the map sorts them. If a name
// occurs twice, the later bytes win.
std::map<std::string, std::string> ReadPackage(const std::string& FileName, std::vector<std::string>& Order)
{
    // Looks at the file before libzip does, so that a file that cannot be opened and one of
    // another format get different messages.
    std::ifstream probe(FileName, std::ios::binary);
    if (!probe) throw Exception("Cannot open the document \"" + FileName + "\"");
    char magic[4] = {};
    probe.read(magic, 4);
    if (probe.gcount() < 4 || std::memcmp(magic, "PK\x03\x04", 4) != 0)
        NotADocument(FileName, "it is no WordprocessingML package");
    int error = 0;
    zip_t* zip = zip_open(FileName.c_str(), ZIP_RDONLY, &error);
    if (!zip) NotADocument(FileName, "its package does not open");
    std::map<std::string, std::string> parts;
    zip_uint64_t total = 0;
    // The archive handle has no owning object, so whatever is thrown in the loop must pass through
    // the catch that discards it.
    try {
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        for (zip_int64_t i = 0; i < count; i++) {
            zip_stat_t st;
            // libzip fills in only the fields that its valid flags name, so name and size are
            // checked before use.
            if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
                !(st.valid & ZIP_STAT_SIZE))
                NotADocument(FileName, "an entry of its package is damaged");
            // Added up over the entries and tested before memory is taken: with two entries of 300
            // MB the second is refused before its buffer exists.
            total += st.size;
            if (total > MaxPackageBytes) NotADocument(FileName, "its package unpacks to more than 512 MB");
            zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
            if (!f) NotADocument(FileName, std::string("cannot read ") + st.name);
            std::string bytes(st.size, '\0');
            // Empty entries, such as folders, have nothing to read and count as complete.
            const zip_int64_t got = st.size ? zip_fread(f, bytes.data(), st.size) : 0;
            zip_fclose(f);
            if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
                NotADocument(FileName, std::string("cannot read ") + st.name);
            Order.push_back(st.name);
            parts[st.name] = std::move(bytes);
        }
    } catch (...) {
        zip_discard(zip);
        throw;
    }
    // The archive was only read, so it is dropped without writing.
    zip_discard(zip);
    return parts;
}

std::string WritePackage(const std::vector<std::pair<std::string, std::string>>& Parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) throw Exception("Cannot make the document's package");
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(buffer);
        throw Exception("Cannot make the document's package");
    }
    // zip_close releases the archive's reference to the buffer; this extra one keeps the finished
    // bytes readable afterwards.
    zip_source_keep(buffer);
    bool ok = true;
    for (const auto& [name, bytes] : Parts) {
        // The bytes are borrowed, not copied, and libzip reads them only in zip_close. Parts must
        // therefore stay unchanged until then.
        zip_source_t* s = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        // On success the archive takes over the source; on failure it is still ours to free. The
        // overwrite flag lets a name that occurs twice replace its earlier entry instead of
        // failing.
        if (!s || zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (s) zip_source_free(s);
            ok = false;
            break;
        }
    }
    if (!ok || zip_close(zip) != 0) {
        if (ok) zip_discard(zip);
        zip_source_free(buffer);
        throw Exception("Cannot make the document's package");
    }
    std::string out;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            out.resize(static_cast<std::size_t>(size));
            // A short read empties the result, so that the test below reports it together with a
            // failed open or an empty buffer.
            if (zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size)) != size) out.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (out.empty()) throw Exception("Cannot make the document's package");
    return out;
}

xmlDoc* ParseDocument(const std::string& Xml, const std::string& FileName)
{
    // The options keep the parser off the network and stop it printing its own messages. FileName
    // serves only for the errors raised here.
    xmlDoc* doc = xmlReadMemory(Xml.data(), static_cast<int>(Xml.size()), "document.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) NotADocument(FileName, "its document part is no well-formed XML");
    const xmlNode* root = xmlDocGetRootElement(doc);
    bool body = false;
    // The body must be a direct child of the root, which is where Body looks for it later.
    for (const xmlNode* c = root ? root->children : nullptr; c && !body; c = c->next) body = Is(c, "body");
    if (!Is(root, "document") || !body) {
        // Freed by hand before throwing, as nothing owns the tree yet. On success it passes to the
        // caller.
        xmlFreeDoc(doc);
        NotADocument(FileName, "its document part has no body");
    }
    return doc;
}

}  // namespace

TWordDocument::TWordDocument()
{
    FDoc = ParseDocument(NewDocumentXml, "new document");
    // The document part is left out of FParts on purpose: SaveTo adds it from the tree.
    FParts = {{"[Content_Types].xml", ContentTypesXml}, {"_rels/.rels", RootRelsXml}};
}

TWordDocument::~TWordDocument()
{
    if (FDoc) xmlFreeDoc(FDoc);
}

std::unique_ptr<TWordDocument> TWordDocument::Load(const std::string& FileName)
{
    std::vector<std::string> order;
    std::map<std::string, std::string> parts = ReadPackage(FileName, order);
    auto it = parts.find(DocumentPart);
    if (it == parts.end()) NotADocument(FileName, "its package holds no word/document.xml");
    std::unique_ptr<TWordDocument> doc(new TWordDocument());
    xmlFreeDoc(doc->FDoc);
    // Cleared before parsing because ParseDocument may throw; the destructor would then free the
    // old tree a second time.
    doc->FDoc = nullptr;
    doc->FDoc = ParseDocument(it->second, FileName);
    doc->FParts.clear();
    // Keeps the package's own order and leaves out the main part, whose old bytes would otherwise
    // be saved beside the edited tree.
    for (const std::string& name : order)
        if (name != DocumentPart) doc->FParts.emplace_back(name, parts[name]);
    return doc;
}

void TWordDocument::SaveTo(const std::string& FileName) const
{
    xmlChar* xml = nullptr;
    int size = 0;
    // libxml2 allocates the buffer, which is copied below and then freed; null means the tree
    // could not be written out.
    xmlDocDumpMemoryEnc(FDoc, &xml, &size, "UTF-8");
    if (!xml) throw Exception("Cannot write the document \"" + FileName + "\"");
    std::vector<std::pair<std::string, std::string>> parts = FParts;
    parts.emplace_back(DocumentPart, std::string(reinterpret_cast<const char*>(xml), static_cast<std::size_t>(size)));
    xmlFree(xml);
    // The package is built completely before the save begins, so a failure in WritePackage leaves
    // the target file untouched.
    SafeSaveBytes(FileName, WritePackage(parts));
}

TWordDocument::TNode TWordDocument::Body() const
{
    for (xmlNode* c = xmlDocGetRootElement(FDoc)->children; c; c = c->next)
        if (Is(c, "body")) return c;
    throw Exception("The document has no body");
}

// Looks the namespace up by address, so new elements take the prefix the file already uses. The
// node is not linked to the tree: the caller must attach it or free it.
TWordDocument::TNode TWordDocument::NewElement(const char* Name) const
{
    xmlNs* ns = xmlSearchNsByHref(FDoc, xmlDocGetRootElement(FDoc), reinterpret_cast<const xmlChar*>(WordNs));
    return xmlNewDocNode(FDoc, ns, reinterpret_cast<const xmlChar*>(Name), nullptr);
}

// Includes the mark of the last paragraph, so a new document has length 1, not 0.
int TWordDocument::Length() const
{
    return LengthOf(Body());
}

int TWordDocument::LastParagraphStart() const
{
    // Only paragraphs directly in the body count, not those inside table cells. With none at all
    // the end of the document is returned.
    xmlNode* last = nullptr;
    for (xmlNode* c = Body()->children; c; c = c->next)
        if (Is(c, "p")) last = c;
    if (!last) return Length();
    int pos = 0;
    Advance(Body(), pos, last);
    return pos;
}

// With paragraphs "ab" and "cd", position 2 is the end of the first, before its mark, and 4 is
// offset 1 in the second. Position 9 lies past the end and gives offset 2 in the second.
TWordDocument::TSpot TWordDocument::Locate(int Pos) const
{
    if (Pos < 0) throw Exception("Position " + std::to_string(Pos) + " is outside the document");
    int pos = 0;
    TSpot last;
    for (xmlNode* c = Body()->children; c; c = c->next) {
        const int start = pos;
        Advance(c, pos, nullptr);
        if (Is(c, "p")) {
            // One less than the paragraph's length, to stay in front of its mark.
            last = {c, pos - start - 1};
            if (Pos < pos) return {c, Pos - start};
        } else if (Is(c, "tbl") && Pos >= start && Pos < pos) {
            // Refused because callers split and insert at paragraphs of the body. The table's own
            // first position is refused too, as it already belongs to the first cell.
            throw Exception("Position " + std::to_string(Pos) + " lies inside a table");
        }
    }
    // At or past the end: the end of the last paragraph.
    if (!last.Paragraph) throw Exception("The document has no paragraph");
    return last;
}

// Returns the child of Paragraph that starts at Offset, splitting a run if need be, or null when
// the content ends there and the caller has to append. It may change the tree, though not the text
// or its length.
TWordDocument::TNode TWordDocument::Boundary(TNode Paragraph, int Offset)
{
    int cur = 0;
    for (xmlNode* c = Paragraph->children; c; c = c->next) {
        // Properties must stay the first child, so nothing may be inserted in front of them.
        if (Is(c, "pPr")) continue;
        // Takes the first child at that place, including one without length: new text at a
        // bookmark goes in front of its mark.
        if (cur >= Offset) return c;
        const int len = LengthOf(c);
        if (Offset < cur + len) {
            if (!Is(c, "r")) return c->next;  // a hyperlink or a change mark stays whole
            // Split the run: the copy keeps what lies after Offset.
            xmlNode* copy = xmlCopyNode(c, 1);
            // Linked at once, right behind the original; the two runs are then cut down to their
            // own halves.
            xmlAddNextSibling(c, copy);
            const int cut = Offset - cur;
            // Cutting the run "Hello" at 2 leaves "He" in the original and "llo" in the copy. Run
            // properties stay in both, so the formatting is kept.
            auto trim = [&](xmlNode* Run, bool KeepLeft) {
                int at = 0;
                for (xmlNode* k = Run->children; k;) {
                    // Fetched first, because k may be freed below.
                    xmlNode* next = k->next;
                    if (!Is(k, "rPr")) {
                        const int l = LengthOf(k);
                        if (Is(k, "t") && at < cut && cut < at + l) {
                            // Cut as UTF-32 so that the index counts characters; a cut in the
                            // bytes could fall inside one.
                            const std::u32string text = Utf8ToUtf32(XmlNodeText(k));
                            const std::u32string part = KeepLeft ? text.substr(0, cut - at) : text.substr(cut - at);
                            xmlNodeSetContent(k, nullptr);
                            // Adding content takes raw text, whereas setting it would read an
                            // ampersand as the start of an entity.
                            xmlNodeAddContent(k, reinterpret_cast<const xmlChar*>(Utf32ToUtf8(part).c_str()));
                            // Without this attribute, spaces left at the cut edge could be dropped
                            // by a reader.
                            xmlSetProp(k, reinterpret_cast<const xmlChar*>("xml:space"),
                                       reinterpret_cast<const xmlChar*>("preserve"));
                        } else if (KeepLeft ? at > cut || (at == cut && l > 0) : at + l <= cut) {
                            // The child lies wholly on the other side. With "ab", a tab and "cd"
                            // cut at 3, the left run drops "cd" and the right one drops "ab" and
                            // the tab. A child without length exactly at the cut stays on the left
                            // only.
                            xmlUnlinkNode(k);
                            xmlFreeNode(k);
                        }
                        // Uses the length measured before trimming, so later children are still
                        // judged by their old places.
                        at += l;
                    }
                    k = next;
                }
            };
            trim(c, true);
            trim(copy, false);
            return copy;
        }
        cur += len;
    }
    return nullptr;
}

// Before is null to append. The new run carries no run properties. Line ends must have been split
// off by the caller, since only tabs are treated specially here.
void TWordDocument::InsertRuns(TNode Paragraph, TNode Before, const std::string& Text)
{
    // Leaves no empty run behind for an empty line.
    if (Text.empty()) return;
    xmlNode* run = NewElement("r");
    std::string piece;
    auto flush = [&] {
        if (piece.empty()) return;
        xmlNode* t = NewElement("t");
        xmlNodeAddContent(t, reinterpret_cast<const xmlChar*>(piece.c_str()));
        xmlSetProp(t, reinterpret_cast<const xmlChar*>("xml:space"), reinterpret_cast<const xmlChar*>("preserve"));
        xmlAddChild(run, t);
        piece.clear();
    };
    for (char ch : Text) {
        // A tab becomes an element of its own, which Advance counts as one position, the same as
        // the character counts in Chars.
        if (ch == '\t') {
            flush();
            xmlAddChild(run, NewElement("tab"));
        } else {
            piece += ch;
        }
    }
    flush();
    if (Before)
        xmlAddPrevSibling(Before, run);
    else
        xmlAddChild(Paragraph, run);
}

// Copies only the paragraph properties, so style and alignment carry over but no text does. The
// result is still unattached.
TWordDocument::TNode TWordDocument::NewParagraphLike(TNode Paragraph) const
{
    xmlNode* p = NewElement("p");
    for (xmlNode* c = Paragraph->children; c; c = c->next)
        if (Is(c, "pPr")) xmlAddChild(p, xmlCopyNode(c, 1));
    return p;
}

TWordDocument::TNode TWordDocument::SplitParagraph(TNode Paragraph, int Offset)
{
    // Found before the new paragraph exists. Null means the cut is at the end, and the second
    // paragraph then stays empty.
    xmlNode* from = Boundary(Paragraph, Offset);
    xmlNode* second = NewParagraphLike(Paragraph);
    xmlAddNextSibling(Paragraph, second);
    for (xmlNode* c = from; c;) {
        // Unlinking clears the node's next pointer, so it is read beforehand.
        xmlNode* next = c->next;
        xmlUnlinkNode(c);
        xmlAddChild(second, c);
        c = next;
    }
    return second;
}

void TWordDocument::InsertText(int Pos, const std::string& Text)
{
    // Checked before the first change, so refused text leaves the document as it was.
    if (!IsValidUtf8(Text)) throw Exception("The text is no UTF-8");
    TSpot spot = Locate(Pos);
    const std::vector<std::string> lines = Lines(Text);
    for (std::size_t i = 0; i < lines.size(); i++) {
        if (i > 0) {
            // Inserting "x\ny" into "ab" at 1 first gives "axb" with offset 2; the split there
            // leaves "ax" and "b", and "y" then goes in at offset 0, giving "ax" and "yb".
            spot.Paragraph = SplitParagraph(spot.Paragraph, spot.Offset);
            spot.Offset = 0;
        }
        // The boundary is looked up anew for each line because the previous split or insertion has
        // changed the children.
        InsertRuns(spot.Paragraph, Boundary(spot.Paragraph, spot.Offset), lines[i]);
        spot.Offset += Chars(lines[i]);
    }
}

void TWordDocument::InsertParagraphMark(int Pos)
{
    const TSpot spot = Locate(Pos);
    SplitParagraph(spot.Paragraph, spot.Offset);
}

void TWordDocument::AddParagraph()
{
    xmlNode* body = Body();
    xmlNode* p = NewElement("p");
    // Section properties have to remain the last child of the body, so the paragraph goes in front
    // of them when they are present.
    xmlNode* sect = nullptr;
    for (xmlNode* c = body->children; c; c = c->next)
        if (Is(c, "sectPr")) sect = c;
    if (sect)
        xmlAddPrevSibling(sect, p);
    else
        xmlAddChild(body, p);
}

int TWordDocument::BookmarkStart(const std::string& Name) const
{
    // Goes depth first, so the first match in document order wins; names are compared with regard
    // to case. It is a std::function because the lambda calls itself.
    std::function<const xmlNode*(const xmlNode*)> find = [&](const xmlNode* N) -> const xmlNode* {
        for (const xmlNode* c = N->children; c; c = c->next) {
            if (Is(c, "bookmarkStart") && WordAttr(c, "name") == Name) return c;
            // Leaves out the same content as Advance, which could not reach a mark in there and
            // would count through to the end.
            if (c->type == XML_ELEMENT_NODE && !Skipped(c))
                if (const xmlNode* found = find(c)) return found;
        }
        return nullptr;
    };
    const xmlNode* mark = find(Body());
    if (!mark) return -1;
    int pos = 0;
    Advance(Body(), pos, mark);
    return pos;
}

TWordDocument::TNode TWordDocument::AddTable(int Pos, int Rows, int Cols)
{
    // Checked before any paragraph is split, so a refused size changes nothing.
    if (Rows < 1 || Cols < 1 || Rows > 32767 || Cols > 63)
        throw Exception("A table has 1 to 32767 rows and 1 to 63 columns, not " + std::to_string(Rows) + " x " +
                        std::to_string(Cols));
    const TSpot spot = Locate(Pos);
    // At the start of a paragraph the table goes in front of it. Elsewhere the paragraph is split:
    // "abcd" at 2 becomes "ab", the table and "cd". Even at a paragraph's end an empty one is
    // left, so a paragraph always follows the new table.
    xmlNode* before = spot.Offset == 0 ? spot.Paragraph : SplitParagraph(spot.Paragraph, spot.Offset);
    auto element = [&](xmlNode* Parent, const char* Name, std::initializer_list<std::pair<const char*, std::string>> Attrs) {
        xmlNode* e = NewElement(Name);
        // Attributes need the namespace given explicitly, as they do not inherit the element's.
        xmlNs* ns = e->ns;
        for (const auto& [k, v] : Attrs)
            xmlNewNsProp(e, ns, reinterpret_cast<const xmlChar*>(k), reinterpret_cast<const xmlChar*>(v.c_str()));
        xmlAddChild(Parent, e);
        return e;
    };
    // The page's text width (A4 less margins) shared by the columns, in twips.
    const std::string width = std::to_string(std::max(1, 8504 / Cols));
    xmlNode* tbl = NewElement("tbl");
    xmlNode* pr = element(tbl, "tblPr", {});
    element(pr, "tblW", {{"w", "0"}, {"type", "auto"}});
    xmlNode* borders = element(pr, "tblBorders", {});
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        element(borders, side, {{"val", "single"}, {"sz", "4"}, {"space", "0"}, {"color", "auto"}});
    xmlNode* grid = element(tbl, "tblGrid", {});
    // With 3 columns each gets 8504 / 3 = 2834 twips; the remainder is not handed out.
    for (int c = 0; c < Cols; c++) element(grid, "gridCol", {{"w", width}});
    for (int r = 0; r < Rows; r++) {
        xmlNode* tr = element(tbl, "tr", {});
        for (int c = 0; c < Cols; c++) {
            xmlNode* tc = element(tr, "tc", {});
            element(element(tc, "tcPr", {}), "tcW", {{"w", width}, {"type", "dxa"}});
            // The format requires a paragraph in each cell, and CellAppend later writes into it.
            element(tc, "p", {});
        }
    }
    // Linked only when complete. The tree owns the table from here on, and the returned pointer is
    // just a handle.
    xmlAddPrevSibling(before, tbl);
    return tbl;
}

int TWordDocument::TableCount() const
{
    int n = 0;
    // Counts tables directly in the body; one nested in a cell is not included.
    for (xmlNode* c = Body()->children; c; c = c->next) n += Is(c, "tbl");
    return n;
}

// Index counts from 0, while the error message counts from 1.
TWordDocument::TNode TWordDocument::Table(int Index) const
{
    int n = 0;
    for (xmlNode* c = Body()->children; c; c = c->next)
        if (Is(c, "tbl") && n++ == Index) return c;
    throw Exception("The document has no table " + std::to_string(Index + 1));
}

// Row and Col count from 1. Zero and negative numbers match nothing and end in the exception, like
// numbers that are too large.
TWordDocument::TNode TWordDocument::Cell(TNode Table, int Row, int Col) const
{
    int r = 0;
    for (xmlNode* tr = Table->children; tr; tr = tr->next) {
        // The counter moves only for real rows, because the test before it skips other children
        // such as the table's properties.
        if (!Is(tr, "tr") || ++r != Row) continue;
        int c = 0;
        for (xmlNode* tc = tr->children; tc; tc = tc->next)
            if (Is(tc, "tc") && ++c == Col) return tc;
    }
    throw Exception("The requested member of the collection does not exist: cell " + std::to_string(Row) + ", " +
                    std::to_string(Col));
}

void TWordDocument::CellAppend(TNode Cell, const std::string& Text)
{
    if (!IsValidUtf8(Text)) throw Exception("The text is no UTF-8");
    xmlNode* last = nullptr;
    for (xmlNode* c = Cell->children; c; c = c->next)
        if (Is(c, "p")) last = c;
    // Covers a cell that holds no paragraph of its own, where there would be nothing to append to.
    if (!last) last = xmlAddChild(Cell, NewElement("p"));
    const std::vector<std::string> lines = Lines(Text);
    for (std::size_t i = 0; i < lines.size(); i++) {
        // Further lines get a paragraph with the same properties, so an alignment set earlier
        // carries on: "a\nb" in an empty centred cell gives two centred paragraphs.
        if (i > 0) last = xmlAddNextSibling(last, NewParagraphLike(last));
        InsertRuns(last, nullptr, lines[i]);
    }
}

void TWordDocument::SetCellAlignment(TNode Cell, int Alignment)
{
    // The index is the alignment number and must match what CellAlignment returns for the same
    // word.
    static const char* const values[] = {"left", "center", "right", "both"};
    if (Alignment < 0 || Alignment > 3) throw Exception("Unknown paragraph alignment " + std::to_string(Alignment));
    // Sets the paragraphs directly in the cell; those of a nested table keep their own alignment.
    for (xmlNode* p = Cell->children; p; p = p->next) {
        if (!Is(p, "p")) continue;
        // Properties are looked for only as the first child, which is where the format places
        // them.
        xmlNode* pr = p->children && Is(p->children, "pPr") ? p->children : nullptr;
        if (!pr) {
            pr = NewElement("pPr");
            if (p->children)
                xmlAddPrevSibling(p->children, pr);
            else
                xmlAddChild(p, pr);
        }
        xmlNode* jc = nullptr;
        xmlNode* rpr = nullptr;
        for (xmlNode* c = pr->children; c; c = c->next) {
            if (Is(c, "jc")) jc = c;
            if (Is(c, "rPr")) rpr = c;
        }
        if (!jc) {
            jc = NewElement("jc");
            // Run properties close the paragraph properties.
            if (rpr)
                xmlAddPrevSibling(rpr, jc);
            else
                xmlAddChild(pr, jc);
        }
        // Replaces an existing value, so repeated calls leave a single attribute.
        xmlSetNsProp(jc, jc->ns, reinterpret_cast<const xmlChar*>("val"),
                     reinterpret_cast<const xmlChar*>(values[Alignment]));
    }
}

// Reports the first paragraph only, even if later ones differ.
int TWordDocument::CellAlignment(TNode Cell) const
{
    for (xmlNode* p = Cell->children; p; p = p->next) {
        if (!Is(p, "p")) continue;
        for (xmlNode* pr = p->children; pr; pr = pr->next)
            if (Is(pr, "pPr"))
                for (xmlNode* c = pr->children; c; c = c->next)
                    if (Is(c, "jc")) {
                        const std::string v = WordAttr(c, "val");
                        // The word "end" counts as right; a word not listed here gives 0, the
                        // number for left.
                        return v == "center" ? 1 : v == "right" || v == "end" ? 2 : v == "both" ? 3 : 0;
                    }
        // Reached when the first paragraph has no alignment of its own; the following paragraphs
        // are not consulted.
        return 0;
    }
    return 0;
}

std::string TWordDocument::CellText(TNode Cell) const
{
    std::string text;
    bool first = true;
    // Descends into elements it does not know, so text inside runs, hyperlinks and change marks is
    // found at any depth.
    std::function<void(const xmlNode*)> collect = [&](const xmlNode* N) {
        for (const xmlNode* c = N->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE || Skipped(c)) continue;
            if (Is(c, "t"))
                text += XmlNodeText(c);
            else if (Is(c, "tab"))
                text += '\t';
            else
                collect(c);
        }
    };
    for (const xmlNode* p = Cell->children; p; p = p->next)
        if (Is(p, "p")) {
            // Put between paragraphs and not after the last, so a cell with "a" and "b" reads
            // "a\rb" and one with an empty paragraph reads "".
            if (!first) text += "\r";
            first = false;
            collect(p);
        }
    return text;
}
