// TRezUzevirOraz: the table as a flat XML document (one element per row and
// per cell) and back through the platform's XML document object. "&" travels
// as "$amp", which the reader turns back.
#include <string>
#include <vector>

#include "CodePage.h"
#include "ComObj.h"
#include "RezGrid.h"
#include "SafeSave.h"
#include "Zezedozo.h"

namespace {

bool IsNameStart(char32_t C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || (C >= 0xC0 && C <= 0xD6) ||
           (C >= 0xD8 && C <= 0xF6) || (C >= 0xF8 && C <= 0x2FF) || (C >= 0x370 && C <= 0x37D) ||
           (C >= 0x37F && C <= 0x1FFF) || (C >= 0x200C && C <= 0x200D) || (C >= 0x2070 && C <= 0x218F) ||
           (C >= 0x2C00 && C <= 0x2FEF) || (C >= 0x3001 && C <= 0xD7FF) || (C >= 0xF900 && C <= 0xFDCF) ||
           (C >= 0xFDF0 && C <= 0xFFFD) || (C >= 0x10000 && C <= 0xEFFFF);
}

// Digits, "-" and "." may follow but not open a name: "A1" passes, "1A" does not.
bool IsNameChar(char32_t C) {
    return IsNameStart(C) || (C >= '0' && C <= '9') || C == '-' || C == '.' || C == 0xB7 ||
           (C >= 0x300 && C <= 0x36F) || (C >= 0x203F && C <= 0x2040);
}

// A name without a colon: one with a prefix would need a namespace declaration.
bool IsXmlName(const std::string& S) {
    if (S.empty()) return false;
    for (std::size_t Pos = 0; Pos < S.size();) {
        // Read before Utf8Decode, which moves Pos on to the next character.
        const bool First = Pos == 0;
        char32_t C;
        if (!Utf8Decode(S, Pos, C)) return false;
        if (!(First ? IsNameStart(C) : IsNameChar(C))) return false;
    }
    return true;
}

// CR goes as a reference: a parser turns a written CR LF into LF.
std::string Escaped(const std::string& S) {
    std::string R;
    R.reserve(S.size() + 8);
    for (const char C : S) {
        switch (C) {
            // "$amp" holds no ampersand, so the parser passes it through as plain text: "a & b" is
            // written as "a $amp b".
            case '&': R += "$amp"; break;
            case '>': R += "&gt;"; break;
            case '<': R += "&lt;"; break;
            case '"': R += "&quot;"; break;
            case '\r': R += "&#13;"; break;
            default: R += C;
        }
    }
    return R;
}

std::string Unescaped(std::string S) {
    for (const auto& [From, To] : {std::pair{"$amp", "&"}, {"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}})
        if (S.find(From) != std::string::npos) S = StringReplace(S, From, To, true, false);
    return S;
}

// The rows and columns the walk of a document fills.
class TXmlLayout {
public:
    // With fixed cells saved, values start in column 0 and row 0 takes the element names;
    // otherwise filling starts after the fixed columns. Rows start below the fixed rows in both
    // cases.
    TXmlLayout(TRezUzevirOraz& Grid, bool NestedRows)
        : G(Grid), Nested(NestedRows), Header(Grid.SaveFixedCells()),
          ColOffset(Grid.SaveFixedCells() ? 0 : Grid.FixedCols()), RowOffset(Grid.FixedRows()) {}

    // A flat record fills one row from its first column, and the row count moves on here. A nested
    // one leaves that to Walk, which opens a row before it goes into several children; starting
    // the first record at -1 makes that row number 0.
    void Record(const Variant& Node, bool First) {
        Col = 0;
        Restart = 1;
        if (Nested && First && !HasAttributes(Node)) Row = -1;
        Walk(Node);
        if (!Nested) ++Row;
    }

private:
    // Nodes that cannot have attributes, text for one, give null here instead of a list, so the
    // type is tested before the length is read.
    static bool HasAttributes(const Variant& Node) {
        const Variant A = Node.OlePropertyGet("attributes");
        return A.VType() == varDispatch && A.OlePropertyGet("length").AsInteger() > 0;
    }

    // Places a value by its order alone: Col moves on with each call, and the name serves only for
    // the header. The table grows as needed, so with ColOffset 1 the third value of a row goes to
    // column 3 and raises the column count to at least 4.
    void Put(const std::string& Name, const std::string& Value) {
        const int C = ColOffset + Col;
        // A nested first record without attributes starts above the first row;
        // what it holds goes into that row instead of outside the table.
        const int R = std::max(RowOffset + Row, 0);
        if (G.ColCount() <= C) G.SetColCount(C + 1);
        if (G.RowCount() <= R) G.SetRowCount(R + 1);
        if (Header && G.GetGridCell(C, 0).empty()) G.LoadCell(C, 0, Name);
        G.LoadCell(C, R, Value);
        ++Col;
    }

    void Walk(const Variant& Node) {
        bool Started = false;
        const Variant Attributes = Node.OlePropertyGet("attributes");
        if (Attributes.VType() == varDispatch) {
            const int N = Attributes.OlePropertyGet("length").AsInteger();
            for (int j = 0; j < N; ++j) {
                const Variant A = Attributes.OlePropertyGet("item", j);
                Put(A.OlePropertyGet("nodeName").AsString(), Unescaped(A.OlePropertyGet("Text").AsString()));
            }
            // In nested mode the attributes end their row here; the children go to the next one,
            // starting at column Restart. Started keeps the branch below from opening yet another
            // row.
            if (Nested && N > 0) {
                ++Row;
                Col = Restart;
                Started = true;
            }
        }
        const Variant Children = Node.OlePropertyGet("childNodes");
        const int N = Children.OlePropertyGet("length").AsInteger();
        // A single child counts as the node's text and makes one cell. A node without children
        // puts nothing and does not move Col; the "" that SaveToXML can write for an empty cell
        // gives the element a child, so that cell keeps its column.
        if (N == 1) {
            std::string Value = Unescaped(Node.OlePropertyGet("Text").AsString());
            if (G.QuoteEmptyCells() && Value == "\"\"") Value.clear();
            Put(Node.OlePropertyGet("nodeName").AsString(), Value);
        } else if (N > 1) {
            if (Nested && !Started) ++Row;
            ++Restart;
            for (int i = 0; i < N; ++i) Walk(Children.OlePropertyGet("item", i));
        }
    }

    TRezUzevirOraz& G;
    const bool Nested, Header;
    const int ColOffset, RowOffset;
    int Col = 0, Row = 0, Restart = 1;
};

}  // namespace

// Builds the document in memory and writes it last, so a bad name or an unfit cell throws before
// the file is touched.
void TRezUzevirOraz::SaveToXML(const std::string& FileName, const std::string& ListTag, const std::string& RecordTag,
                               TStrings* FieldTags, bool WriteEmptyCells) {
    const std::string& Charset = FHTMLCharSet;
    // Names go into the file as they are: each must be a name in that encoding.
    const auto CheckName = [&Charset](const std::string& Name) {
        if (!IsXmlName(Name)) throw EZozUruvIrado("Invalid XML tag name \"" + Name + "\"");
        // Run for its callback; the converted text is not used. A name cannot hold character
        // references, which cell text falls back on, so a character missing from the encoding has
        // to stop the export.
        Utf8ToCharset(Name, Charset, [&](char32_t) -> std::string {
            throw EZozUruvIrado("XML tag name \"" + Name + "\" cannot be written in " + Charset);
        });
        return Name;
    };
    CheckName(ListTag);
    CheckName(RecordTag);
    const int FirstCol = GetSaveStartCol();
    std::vector<std::string> Tags;
    for (int c = FirstCol; c <= GetSaveEndCol(); ++c) {
        const int k = c - FirstCol;
        // Columns beyond the given tags are numbered from the first saved one: two tags for four
        // columns leave FIELD2 and FIELD3 for the rest.
        Tags.push_back(CheckName(FieldTags && FieldTags->Count() > k ? FieldTags->Strings(k) : "FIELD" + std::to_string(k)));
    }

    std::string Doc = "<?xml version=\"1.0\" encoding=\"" + Charset + "\" ?>\r\n<" + ListTag + ">\r\n";
    ExportNotification(esExportStart, -1);
    for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
        ExportNotification(esExportNewRow, r);
        Doc += "<" + RecordTag + ">\r\n";
        for (int c = FirstCol; c <= GetSaveEndCol(); ++c) {
            const int RC = RemapCol(c);
            if (!IsBaseCell(RC, r)) continue;
            std::string Text = SaveCell(RC, r);
            if (Text.empty() && !WriteEmptyCells) continue;
            if (Text.empty() && FQuoteEmptyCells) Text = "\"\"";
            const std::string Unfit = XmlUnfitText(Text);
            if (!Unfit.empty())
                throw EZozUruvIrado("Cell " + std::to_string(c) + "," + std::to_string(r) + " holds " + Unfit +
                                    ", which XML cannot carry");
            // Tags go by the loop's column c, while the text came from the remapped RC.
            const std::string& Tag = Tags[static_cast<std::size_t>(c - FirstCol)];
            Doc += "<" + Tag + ">" + Escaped(Text) + "</" + Tag + ">\r\n";
        }
        Doc += "</" + RecordTag + ">\r\n";
    }
    Doc += "</" + ListTag + ">\r\n";
    ExportNotification(esExportDone, -1);

    // Characters the declared encoding lacks go as character references.
    const std::string Bytes =
        Utf8ToCharset(Doc, Charset, [](char32_t Ch) { return "&#" + std::to_string(static_cast<unsigned long>(Ch)) + ";"; });
    try {
        SafeSaveBytes(FileName, Bytes);
    } catch (const EFCreateError&) {
        throw EZozUruvIrado("Cannot Create file " + FileName);
    }
}

void TRezUzevirOraz::LoadFromXML(const std::string& FileName, bool NestedRows) {
    if (!FileExists(FileName)) throw Exception("XML file not found");
    Variant Document;
    try {
        Document = CreateOleObject("Microsoft.XMLDOM");
    } catch (const Exception&) {
        throw Exception("XMLDOM server component not found");
    }
    Document.OleFunction("load", FileName);
    const Variant Error = Document.OlePropertyGet("parseError");
    if (const int Code = Error.OlePropertyGet("errorCode").AsInteger(); Code != 0)
        throw Exception("XMLDOM Parsing error " + std::to_string(Code) + " on line " +
                        std::to_string(Error.OlePropertyGet("line").AsInteger()));

    // Reached only once the parser has reported no error, so a missing file, a missing server or a
    // syntax error leaves the table as it was. One free row and column remain, and Put adds the
    // rest as values arrive.
    SetColCount(FixedCols() + 1);
    SetRowCount(FixedRows() + 1);
    try {
        TXmlLayout Layout(*this, NestedRows);
        const Variant Records = Document.OlePropertyGet("documentElement").OlePropertyGet("childNodes");
        const int N = Records.OlePropertyGet("length").AsInteger();
        for (int i = 0; i < N; ++i) Layout.Record(Records.OlePropertyGet("item", i), i == 0);
    } catch (...) {
        // The notification is due on failure too, since cells may have been loaded by then; the
        // exception then goes on to the caller.
        CellsLoaded();
        throw;
    }
    CellsLoaded();
}
