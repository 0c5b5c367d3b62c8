// TRezUzevirOraz: the table as an HTML table. Each cell's look becomes a CSS
// class of a style block that is built on the way; merged cells become spans.
#include <string>
#include <unordered_map>
#include <vector>

#include "CodePage.h"
#include "Forms.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "SafeSave.h"
#include "ShellAPI.h"
#include "TextFiles.h"
#include "Zezedozo.h"

namespace {

// The colour value that stands for no colour in a look.
constexpr TColor NoColorMarker = static_cast<TColor>(0x7FFFFFFF);

bool IsNoColor(TColor C) { return C == clNone || C == NoColorMarker; }

// Distinct style strings in order of first use; a cell's class number is the
// index of its style. Looked up by hash: a big table has few distinct looks.
class TStyleList {
public:
    int ClassOf(const std::string& Style) {
        const auto [It, New] = FIndex.try_emplace(Style, static_cast<int>(FStyles.size()));
        if (New) FStyles.push_back(Style);
        return It->second;
    }
    // Xml: a font name's "&" or "<" would end the element's text early.
    std::string Block(bool Xml) const {
        std::string S = "<style>\r\n";
        for (std::size_t i = 0; i < FStyles.size(); ++i)
            S += ".c" + std::to_string(i) + " {" + (Xml ? FixMarkup(FStyles[i]) : FStyles[i]) + "}\r\n";
        return S + "</style>\r\n";
    }

private:
    std::unordered_map<std::string, int> FIndex;
    std::vector<std::string> FStyles;
};

std::string CellStyle(const TFont& Font, TColor Background, TAlignment HA, TVAlignment VA, bool SaveColor) {
    std::string S;
    const auto Add = [&S](const std::string& Item) {
        if (!S.empty()) S += ';';
        S += Item;
    };
    if (SaveColor && !IsNoColor(Background)) Add("background-color: #" + HTMLColor(ColorToRGB(Background)));
    if (SaveColor && !IsNoColor(Font.Color())) Add("color: #" + HTMLColor(ColorToRGB(Font.Color())));
    Add("font-size:" + std::to_string(Font.Size()) + "pt");
    if (Font.Style().Contains(fsItalic)) Add("font-style: italic");
    if (Font.Style().Contains(fsBold)) Add("font-weight: bold");
    Add("font-family: " + Font.Name());
    if (HA == taRightJustify) Add("text-align: right");
    else if (HA == taCenter) Add("text-align: center");
    switch (VA) {
        case vtaTop: Add("vertical-align: top"); break;
        case vtaCenter: Add("vertical-align: middle"); break;
        case vtaBottom: Add("vertical-align: bottom"); break;
    }
    return S;
}

// At most N characters of S, never half of one. In Markup an entity or a tag
// counts as one character and is never cut either.
std::string HtmlFirstChars(const std::string& S, std::size_t N, bool Markup) {
    std::size_t Pos = 0;
    char32_t Ch;
    for (std::size_t k = 0; k < N && Pos < S.size(); ++k) {
        const char* End = Markup && S[Pos] == '&' ? ";" : Markup && S[Pos] == '<' ? ">" : nullptr;
        const std::size_t Close = End ? S.find(End, Pos) : std::string::npos;
        if (Close != std::string::npos) Pos = Close + 1;
        else Utf8Decode(S, Pos, Ch);
    }
    return S.substr(0, Pos);
}

// A web or mail address becomes a link showing the address without its scheme
// (or whole with Full). Escaped: the text's markup characters are entities
// already, so the address goes into the attribute as it stands. Xml: a line
// break tag cannot stand in an attribute; the break goes as a reference.
std::string MakeURLAnchor(const std::string& S, bool Full, bool Escaped, bool Xml) {
    if (S.find("</") != std::string::npos) return S;
    std::size_t At = S.find("mailto:"), Skip = 7;
    if (At == std::string::npos) {
        At = S.find("://");
        Skip = 3;
        if (At == std::string::npos) return S;
    }
    const std::string Shown = Full ? S : HtmlFirstChars(S.substr(At + Skip), 255, Escaped);
    std::string Href = Escaped ? S : FixMarkup(S);
    if (Xml) Href = StringReplace(Href, "<br>", "&#13;", true, false);
    return "<a href=\"" + Href + "\">" + Shown + "</a>";
}

// The document in CP932 with each character CP932 lacks written as a
// reference: numeric in the markup, a CSS escape in the style block that
// stands first (a style element does not read references).
std::string HtmlToCp932(const std::string& Doc) {
    if (IsCp932Text(Doc)) return Utf8ToCp932(Doc);
    const std::size_t StyleEnd = Doc.find("</style>");
    std::string R;
    R.reserve(Doc.size() + 64);
    for (std::size_t Pos = 0; Pos < Doc.size();) {
        const std::size_t At = Pos;
        char32_t Ch;
        // An invalid byte stays for the conversion to name.
        if (static_cast<unsigned char>(Doc[Pos]) < 0x80 || !Utf8Decode(Doc, Pos, Ch)) {
            R += Doc[At];
            Pos = At + 1;
            continue;
        }
        const std::string_view One(Doc.data() + At, Pos - At);
        if (IsCp932Text(One)) R += One;
        else if (At < StyleEnd && StyleEnd != std::string::npos) R += "\\" + IntToHex(static_cast<int>(Ch), 1) + " ";
        else R += "&#" + std::to_string(static_cast<unsigned long>(Ch)) + ";";
    }
    return Utf8ToCp932(R);
}

bool OnlyBlanks(const std::string& S) { return S.find_first_not_of(' ') == std::string::npos; }

std::string QuotedAttr(const std::string& Name, const std::string& Value) { return " " + Name + "=\"" + Value + "\""; }

}  // namespace

std::string TRezUzevirOraz::SaveToHTMLString() { return BuildHTML(std::string()); }

std::string TRezUzevirOraz::BuildHTML(const std::string& Charset) {
    const THTMLSettings& H = *FHTMLSettings;
    const bool X = H.XHTML();
    // An XHTML document has to be well-formed XML: empty elements are closed,
    // attributes quoted, and only the numeric form of a non-breaking space
    // stands without a loaded DTD.
    const std::string Break = X ? "<br/>" : "<br>";
    const auto ForDocument = [X](std::string S) {
        if (X) {
            S = StringReplace(S, "<br>", "<br/>", true, false);
            S = StringReplace(S, "&nbsp;", "&#160;", true, false);
        }
        return S;
    };
    // A cell's text as the document holds it: blanks made non-breaking (body
    // cells only), line breaks, the link rule, the mark of an empty cell.
    const auto Finish = [&](std::string Text, bool Header, bool Escaped) {
        if (!Header && H.NonBreakingText()) Text = FixNonBreaking(Text);
        HTMLLineBreaks(Text);
        if (FURLShow) Text = MakeURLAnchor(Text, FURLFull, Escaped, X);
        if (Header ? Text.empty() : OnlyBlanks(Text)) Text = Break;
        return ForDocument(Text);
    };
    // In XHTML a text stays markup only where it is well-formed as written;
    // any other is escaped, so the file stays XML. A character XML cannot
    // carry at all refuses the document.
    const auto CellText = [&](int c, int r, bool Header) {
        const std::string Saved = SaveCell(RemapCol(c), r);
        const bool Convert = !Header && H.ConvertSpecialChars();
        if (!X) return Finish(Convert ? FixMarkup(Saved) : Saved, Header, Convert);
        const std::string Unfit = XmlUnfitText(Saved);
        if (!Unfit.empty())
            throw EZozUruvIrado("Cell " + std::to_string(c) + "," + std::to_string(r) + " holds " + Unfit +
                                ", which XML cannot carry");
        if (!Convert) {
            std::string Markup = Finish(Saved, Header, false);
            if (IsXmlFragment(Markup)) return Markup;
        }
        return Finish(FixMarkup(Saved), Header, true);
    };
    const std::string NoWrap = X ? " nowrap=\"nowrap\"" : " nowrap";
    const auto WidthAttr = [X](int W) { return X ? QuotedAttr("width", std::to_string(W)) : " width=" + std::to_string(W); };

    TStyleList Styles;
    std::string Prologue, Doc;
    const auto Line = [](std::string& To, const std::string& L) {
        To += L;
        To += "\r\n";
    };
    if (X) {
        Line(Prologue, "<?xml" + QuotedAttr("version", "1.0") + QuotedAttr("encoding", "UTF-8") + "?>");
        Line(Prologue, "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"");
        Line(Prologue, "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
        Line(Prologue, "<html" + QuotedAttr("xmlns", "http://www.w3.org/1999/xhtml") + QuotedAttr("xml:lang", "en") +
                           QuotedAttr("lang", "en") + ">");
    }
    if (!H.PrefixTag().empty()) Line(Doc, H.PrefixTag());
    if (!Charset.empty()) Line(Doc, "<meta charset=\"" + Charset + "\">");
    Line(Doc, "<table" + QuotedAttr("border", std::to_string(H.BorderSize())) +
                  QuotedAttr("cellspacing", std::to_string(H.CellSpacing())) +
                  QuotedAttr("cellpadding", std::to_string(H.CellPadding())) + " " +
                  (H.TableStyle().empty() ? std::string() : " " + H.TableStyle() + " ") +
                  QuotedAttr("width", std::to_string(H.Width()) + "%") + ">");

    const int FirstCol = FSaveFixedCells ? 0 : FixedCols();
    const int FirstRow = FSaveFixedCells ? 0 : FixedRows();
    TIntList* Widths = H.ColWidths();
    const bool HeaderRow = FSaveFixedCells && FixedRows() > 0;
    TFont Font;
    TBrush Brush;
    // The cell line with the look the painter finds; a header cell has the fixed colour behind it.
    const auto CellLine = [&](int c, int r, const std::string& Text, bool Header) {
        const int RC = RemapCol(c);
        std::string S = "<td";
        Font.SetColor(NoColorMarker);
        Font.SetStyle(TFontStyles{});
        if (!Header && c >= FixedCols() && r >= FixedRows()) Brush.SetColor(NoColorMarker);
        TGridDrawState State;
        TColor ColorTo = clNone, Mirror = clNone, MirrorTo = clNone;
        TAlignment HA = taLeftJustify;
        TVAlignment VA = vtaTop;
        bool WW = FWordWrap;
        TCellGradientDirection GD = GradientVertical;
        GetVisualProperties(c, r, State, false, false, true, &Brush, ColorTo, Mirror, MirrorTo, &Font, HA, VA, WW, GD);
        const TColor Background = Header ? FixedColor() : Brush.Color();
        S += QuotedAttr("class", "c" + std::to_string(Styles.ClassOf(CellStyle(Font, Background, HA, VA, H.SaveColor()))));
        const TPoint Span = CellSpan(RC, r);
        if (Span.X > 0) S += QuotedAttr("colspan", std::to_string(Span.X + 1));
        if (Span.Y > 0) S += QuotedAttr("rowspan", std::to_string(Span.Y + 1));
        if (!WW) S += NoWrap;
        const int WidthAt = Header ? c : c - FirstCol;
        if (Widths && (Header || !HeaderRow) && WidthAt >= 0 && WidthAt < Widths->Count())
            S += WidthAttr(Widths->GetInteger(WidthAt));
        return S + ">" + Text + "</td>";
    };

    int BodyRow = FirstRow;
    if (HeaderRow) {
        Line(Doc, "<tr>");
        for (int c = FirstCol; c < ColCount(); ++c) {
            if (!IsBaseCell(RemapCol(c), 0)) continue;
            Line(Doc, CellLine(c, 0, CellText(c, 0, true), true));
        }
        Line(Doc, "</tr>");
        BodyRow = 1;
    }

    ExportNotification(esExportStart, -1);
    for (int r = BodyRow; r < RowCount(); ++r) {
        ExportNotification(esExportNewRow, r);
        Line(Doc, "<tr>");
        for (int c = FirstCol; c < ColCount(); ++c) {
            if (!IsBaseCell(RemapCol(c), r)) continue;
            Line(Doc, CellLine(c, r, CellText(c, r, false), false));
        }
        Line(Doc, "</tr>");
    }
    ExportNotification(esExportDone, -1);
    Line(Doc, "</table>");
    if (!H.SuffixTag().empty()) Line(Doc, H.SuffixTag());
    if (X) Line(Doc, "</html>");
    // A style block before the XML declaration would make the XHTML file no
    // XML at all: there it stands first inside the html element.
    return X ? Prologue + Styles.Block(true) + Doc : Styles.Block(false) + Doc;
}

void TRezUzevirOraz::OutputToHTML(const std::string& FileName, bool Append) {
    const bool X = FHTMLSettings->XHTML();
    std::string Bytes;
    if (Append && FileExists(FileName)) {
        try {
            Bytes = ReadFileBytes(FileName);
        } catch (const EFOpenError&) {
            throw EZozUruvIrado("Cannot Create file " + FileName);
        }
        if (!Bytes.empty() && Bytes.back() != '\n' && Bytes.back() != '\r') Bytes += "\r\n";
    }
    // Header and footer files are copied byte for byte, line by line.
    const auto CopyLines = [&Bytes](const std::string& Name) {
        if (Name.empty()) return;
        std::string Raw;
        try {
            Raw = ReadFileBytes(Name);
        } catch (const Exception&) {
            return;
        }
        for (const std::string_view L : SplitTextLines(Raw)) {
            Bytes += L;
            Bytes += "\r\n";
        }
    };
    CopyLines(FHTMLSettings->HeaderFile());
    // XHTML declares UTF-8; plain HTML is the system's CP932 and says so.
    const std::string Text = BuildHTML(X ? std::string() : "Shift_JIS") + "\r\n";
    if (X) {
        Bytes += Text;
    } else {
        try {
            Bytes += HtmlToCp932(Text);
        } catch (const ECodePageError& e) {
            throw ECodePageError(FileName + ": " + e.Message());
        }
    }
    CopyLines(FHTMLSettings->FooterFile());
    try {
        SafeSaveBytes(FileName, Bytes);
    } catch (const EFCreateError&) {
        throw EZozUruvIrado("Cannot Create file " + FileName);
    }
    if (FHTMLSettings->AutoPreview()) ShellExecute(0, "open", FileName, "", "", SW_SHOWNORMAL);
}

void TRezUzevirOraz::SaveToHTML(const std::string& FileName, bool Preview) {
    OutputToHTML(FileName, false);
    if (Preview) ShellExecute(Application->Handle(), "open", FileName, "", "", SW_SHOWNORMAL);
}

void TRezUzevirOraz::AppendToHTML(const std::string& FileName) { OutputToHTML(FileName, true); }
