// The XML document object over libxml2: a parsed tree shown through the
// members of the document, node and list objects.
#include "XmlDom.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "OleAuto.h"
#include "TextFiles.h"

namespace {

// Parses XML files with libxml2 and answers calls by member name on the resulting tree.
// TDocument::Load reads the bytes, screens them, parses them and looks for leftover entity
// references; the tree is kept only when all of that succeeds, otherwise a code and a line remain
// for the parse error object. From the document element on, nodes and lists are made anew on
// request, each holding raw node pointers and a share of the tree, so they stay usable after the
// document loads something else.
constexpr const char* ServerName = "Microsoft.XMLDOM";

// Nothing outside the document is ever read.
xmlParserInputPtr RefuseExternal(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// Must run before the first parse. The entity loader is one setting for the whole process, so any
// other use of libxml2 here gets the refusing one too.
void StartLibrary() {
    static std::once_flag Once;
    std::call_once(Once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternal);
    });
}

// Frees the parsed document with the last object that shares it. Keep it behind TTreeRef: a copied
// TTree would free the same document twice. After a failed parse Doc is null, which xmlFreeDoc
// accepts.
struct TTree {
    xmlDocPtr Doc = nullptr;
    ~TTree() { xmlFreeDoc(Doc); }
};
using TTreeRef = std::shared_ptr<TTree>;

// Null and empty count as blank; a no-break space does not, being text in XML.
bool IsBlank(const xmlChar* S) {
    if (!S) return true;
    for (; *S; ++S)
        if (*S != ' ' && *S != '\t' && *S != '\r' && *S != '\n') return false;
    return true;
}

bool HasElementChild(const xmlNode* Parent) {
    for (const xmlNode* C = Parent ? Parent->children : nullptr; C; C = C->next)
        if (C->type == XML_ELEMENT_NODE) return true;
    return false;
}

// White space between elements is layout: an element holding only blanks
// keeps them as its text.
bool IsShown(const xmlNode* N) {
    switch (N->type) {
        case XML_ELEMENT_NODE:
        case XML_CDATA_SECTION_NODE: return true;
        // A blank beside an element is hidden, but one that is its parent's only content, or
        // stands beside nothing but comments, is kept.
        case XML_TEXT_NODE: return !IsBlank(N->content) || !HasElementChild(N->parent);
        default: return false;
    }
}

// The texts of the shown nodes under N, as they stand: layout between
// elements is not part of an element's text.
void AddText(const xmlNode* N, std::string& S) {
    for (const xmlNode* C = N->children; C; C = C->next) {
        if (!IsShown(C)) continue;
        // An element holding a blank, a child with "1", another blank and a child with "2" gives
        // "12"; XmlNodeText would keep both blanks.
        if (C->type == XML_ELEMENT_NODE) AddText(C, S);
        else if (C->content) S += reinterpret_cast<const char*>(C->content);
    }
}

std::string Text(const xmlNode* N) {
    if (N->type != XML_ELEMENT_NODE) return XmlNodeText(N);
    std::string S;
    AddText(N, S);
    return S;
}

std::string Name(const xmlNode* N) {
    switch (N->type) {
        case XML_TEXT_NODE: return "#text";
        case XML_CDATA_SECTION_NODE: return "#cdata-section";
        default: break;
    }
    // libxml2 stores prefix and local name apart, so they are joined again: prefix "w" and name
    // "p" give "w:p".
    std::string S = N->name ? reinterpret_cast<const char*>(N->name) : "";
    if (N->ns && N->ns->prefix) S = reinterpret_cast<const char*>(N->ns->prefix) + (":" + S);
    return S;
}

class TXmlObject : public TAutoDispatch {
protected:
    std::string Source() const override { return ServerName; }
};

class TNodeList : public TXmlObject {
public:
    TNodeList(TTreeRef Tree, std::vector<const xmlNode*> Items) : FTree(std::move(Tree)), FItems(std::move(Items)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override;

private:
    TTreeRef FTree;
    std::vector<const xmlNode*> FItems;
};

class TNode : public TXmlObject {
public:
    TNode(TTreeRef Tree, const xmlNode* Node) : FTree(std::move(Tree)), FNode(Node) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant&) override {
        // The code relies on UnknownMember not returning: otherwise a put would be answered as a
        // get, and an unmatched name would run off the end without a value.
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "nodename") return Name(FNode);
        if (Member == "text") return Text(FNode);
        if (Member == "childnodes") {
            std::vector<const xmlNode*> Items;
            if (FNode->type == XML_ELEMENT_NODE)
                for (const xmlNode* C = FNode->children; C; C = C->next)
                    if (IsShown(C)) Items.push_back(C);
            return std::shared_ptr<IDispatch>(std::make_shared<TNodeList>(FTree, std::move(Items)));
        }
        if (Member == "attributes") {
            if (FNode->type != XML_ELEMENT_NODE) return Null();
            std::vector<const xmlNode*> Items;
            // The cast works because xmlAttr starts with the same fields as xmlNode, up to and
            // including ns; fields after that, such as content, must not be read through it.
            // Namespace declarations are not in this list, since libxml2 keeps them separately.
            for (const xmlAttr* A = FNode->properties; A; A = A->next) Items.push_back(reinterpret_cast<const xmlNode*>(A));
            return std::shared_ptr<IDispatch>(std::make_shared<TNodeList>(FTree, std::move(Items)));
        }
        UnknownMember(Member);
    }

private:
    TTreeRef FTree;
    const xmlNode* FNode;
};

Variant TNodeList::Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) {
    if (Kind == ikPut) UnknownMember(Member);
    if (Member == "length") return static_cast<int>(FItems.size());
    if (Member == "item") {
        const int I = Args.Get(0, "index").AsInteger();
        // The negative test comes first because the cast would turn -1 into a huge index. An index
        // out of range gives Null, not an exception.
        if (I < 0 || static_cast<std::size_t>(I) >= FItems.size()) return Null();
        return std::shared_ptr<IDispatch>(std::make_shared<TNode>(FTree, FItems[static_cast<std::size_t>(I)]));
    }
    UnknownMember(Member);
}

class TParseError : public TXmlObject {
public:
    // Copies the values, so an error object fetched earlier keeps its code and line when the
    // document loads again.
    TParseError(int Code, int Line) : FCode(Code), FLine(Line) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant&) override {
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "errorcode") return FCode;
        if (Member == "line") return FLine;
        UnknownMember(Member);
    }

private:
    int FCode, FLine;
};

// The parser checks each attribute of an element against the others before
// it: an element with many thousands would keep it busy for minutes. Line
// (from 1) of the first start tag with more than Max attributes, or 0; one
// pass over the bytes, skipping comments, CDATA, declarations and quoted values.
int LineOfCrowdedElement(std::string_view Bytes, int Max) {
    int Line = 1;
    // Moves i past the next End, or to the end of the bytes when there is none, and counts the
    // line breaks passed over so that Line stays right.
    const auto Skip = [&](std::size_t& i, std::string_view End) {
        const std::size_t At = Bytes.find(End, i);
        const std::size_t Stop = At == std::string_view::npos ? Bytes.size() : At + End.size();
        Line += static_cast<int>(std::count(Bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                            Bytes.begin() + static_cast<std::ptrdiff_t>(Stop), '\n'));
        i = Stop;
    };
    for (std::size_t i = 0; i < Bytes.size();) {
        const char C = Bytes[i];
        if (C == '\n') ++Line;
        if (C != '<') {
            ++i;
            continue;
        }
        const std::string_view Rest = Bytes.substr(i);
        // The longer openings are tested first: "<!" matches comments and CDATA too, and would end
        // them at their first ">".
        if (Rest.starts_with("<!--")) Skip(i, "-->");
        else if (Rest.starts_with("<![CDATA[")) Skip(i, "]]>");
        else if (Rest.starts_with("<?")) Skip(i, "?>");
        else if (Rest.starts_with("<!")) Skip(i, ">");
        else {
            const int TagLine = Line;
            int Attributes = 0;
            char Quote = 0;
            for (++i; i < Bytes.size(); ++i) {
                const char D = Bytes[i];
                if (D == '\n') ++Line;
                // Inside quotes only the same quote character counts, so a ">" or "=" in a value
                // neither ends the tag nor adds an attribute.
                if (Quote) {
                    if (D == Quote) Quote = 0;
                } else if (D == '"' || D == '\'') {
                    Quote = D;
                } else if (D == '=') {
                    // Each "=" outside quotes stands for one attribute. With Max 10000 the 10000th
                    // still passes and the next returns the line where the tag began.
                    if (++Attributes > Max) return TagLine;
                } else if (D == '>') {
                    ++i;
                    break;
                }
            }
        }
    }
    return 0;
}

// The first entity reference left in the tree: an entity the document
// declares itself, which is never expanded.
const xmlNode* FirstEntityReference(const xmlNode* Root) {
    const xmlNode* N = Root;
    while (N) {
        // For a reference inside an attribute value the owning element is returned, so the caller
        // still has a node to take a line from.
        if (N->type == XML_ENTITY_REF_NODE) return N;
        if (N->type == XML_ELEMENT_NODE)
            for (const xmlAttr* A = N->properties; A; A = A->next)
                for (const xmlNode* V = A->children; V; V = V->next)
                    if (V->type == XML_ENTITY_REF_NODE) return N;
        // Only elements are descended into: the children of an entity reference lead to the
        // entity's declaration, outside this tree walk.
        if (N->children && N->type == XML_ELEMENT_NODE) {
            N = N->children;
            continue;
        }
        while (N && !N->next && N != Root) N = N->parent;
        // The climb stops at Root, so comments or instructions after the root element are not
        // visited.
        if (!N || N == Root) break;
        N = N->next;
    }
    return nullptr;
}

class TDocument : public TXmlObject {
protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override {
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "load") return Load(Args.Get(0, "xmlSource").AsString());
        if (Member == "parseerror") return std::shared_ptr<IDispatch>(std::make_shared<TParseError>(FCode, FLine));
        if (Member == "documentelement") {
            const xmlNode* Root = FTree ? xmlDocGetRootElement(FTree->Doc) : nullptr;
            if (!Root) return Null();
            return std::shared_ptr<IDispatch>(std::make_shared<TNode>(FTree, Root));
        }
        UnknownMember(Member);
    }

private:
    bool Load(const std::string& FileName) {
        StartLibrary();
        // Drops only this document's share; nodes already handed out keep the old tree. From here
        // until the end of a successful load, documentElement is Null.
        FTree.reset();
        FCode = 0;
        FLine = 0;
        std::string Bytes;
        try {
            Bytes = ReadFileBytes(FileName);
        } catch (const Exception&) {
            FCode = XML_IO_LOAD_ERROR;
            return false;
        }
        if (const int Line = LineOfCrowdedElement(Bytes, 10000)) {
            FCode = XML_ERR_NO_MEMORY;   // what the parser says when an element exhausts it
            FLine = Line;
            return false;
        }
        xmlParserCtxtPtr Ctxt = xmlNewParserCtxt();
        if (!Ctxt) throw EOutOfMemory("Out of memory");
        auto Tree = std::make_shared<TTree>();
        // The parser takes an int length, so a larger file is cut here and then refused by the
        // size test below, even if the cut part parsed. Without XML_PARSE_NOENT, references to
        // declared entities stay in the tree as nodes, which the later search needs.
        Tree->Doc = xmlCtxtReadMemory(Ctxt, Bytes.data(), static_cast<int>(std::min<std::size_t>(Bytes.size(), INT_MAX)),
                                      nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!Tree->Doc || Bytes.size() > INT_MAX) {
            // The fallback keeps a failure from reporting code 0, which means success. Both values
            // must be read before the context is freed.
            FCode = Ctxt->lastError.code ? Ctxt->lastError.code : XML_ERR_INTERNAL_ERROR;
            FLine = Ctxt->lastError.line;
            xmlFreeParserCtxt(Ctxt);
            return false;
        }
        xmlFreeParserCtxt(Ctxt);
        if (const xmlNode* Ref = FirstEntityReference(xmlDocGetRootElement(Tree->Doc))) {
            FCode = XML_ERR_UNDECLARED_ENTITY;
            FLine = static_cast<int>(xmlGetLineNo(Ref));
            return false;
        }
        // Stored only after the last check, so a refused document is freed with the local Tree.
        FTree = std::move(Tree);
        return true;
    }

    TTreeRef FTree;
    int FCode = 0, FLine = 0;
};

}  // namespace

std::shared_ptr<IDispatch> NewXmlDocument() { return std::make_shared<TDocument>(); }

std::string XmlNodeText(const xmlNode* N) {
    // Returns a copy that the caller must release with xmlFree, hence the copy into S first.
    xmlChar* C = xmlNodeGetContent(N);
    std::string S = C ? reinterpret_cast<const char*>(C) : "";
    xmlFree(C);
    return S;
}
