#include "RichText.h"

#include <algorithm>

#include "CodePage.h"

namespace {

int Chars(const TRtfRun& Run)
{
    return int(Utf8Length(Run.Text)) + (Run.LineEnd ? 2 : 0);
}

void AppendEscaped(std::string& Out, const std::string& Text)
{
    auto unicode = [&](char32_t U) { Out += "\\u" + std::to_string(U >= 0x8000 ? long(U) - 65536 : long(U)) + "?"; };
    for (std::size_t i = 0; i < Text.size();) {
        const char c = Text[i];
        if (c == '\\' || c == '{' || c == '}') {
            Out += '\\';
            Out += c;
            ++i;
        } else if (c == '\t') {
            Out += "\\tab ";
            ++i;
        } else if (c == '\r' || c == '\n') {
            Out += "\\line ";
            i += c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n' ? 2 : 1;
        } else if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80) {
            Out += c;
            ++i;
        } else {
            char32_t ch = 0;
            Utf8Decode(Text, i, ch);
            if (ch >= 0x10000) {
                unicode(0xD800 + ((ch - 0x10000) >> 10));
                unicode(0xDC00 + ((ch - 0x10000) & 0x3FF));
            } else {
                // Control characters too: the reader keeps them.
                unicode(ch);
            }
        }
    }
}

// Splits Runs so that a run boundary falls at character At.
void SplitAt(std::vector<TRtfRun>& Runs, int At)
{
    int pos = 0;
    for (std::size_t i = 0; i < Runs.size(); ++i) {
        const int n = int(Utf8Length(Runs[i].Text));
        // Nothing is split when At already lies on a boundary or inside a line end.
        if (At > pos && At < pos + n) {
            const std::u32string t = Utf8ToUtf32(Runs[i].Text);
            TRtfRun tail = Runs[i];
            tail.Text = Utf32ToUtf8(t.substr(std::size_t(At - pos)));
            Runs[i].Text = Utf32ToUtf8(t.substr(0, std::size_t(At - pos)));
            // The line end goes with the tail, which was copied before this.
            Runs[i].LineEnd = false;
            Runs.insert(Runs.begin() + std::ptrdiff_t(i) + 1, tail);
            return;
        }
        pos += Chars(Runs[i]);
        if (pos > At)
            return;
    }
}

void Merge(std::vector<TRtfRun>& Runs)
{
    std::vector<TRtfRun> out;
    for (TRtfRun& r : Runs) {
        // Runs join only within a line, and a bare line end stays a run of its own.
        if (!out.empty() && !out.back().LineEnd && RtfSameFormat(out.back(), r) && !r.Text.empty()) {
            out.back().Text += r.Text;
            out.back().LineEnd = r.LineEnd;
        } else if (!out.empty() && !out.back().LineEnd && out.back().Text.empty() && !r.LineEnd) {
            out.back() = std::move(r);   // an empty run before text takes nothing
        } else {
            out.push_back(std::move(r));
        }
    }
    Runs = std::move(out);
}

}  // namespace

bool RtfSameFormat(const TRtfRun& A, const TRtfRun& B)
{
    return A.Bold == B.Bold && A.Italic == B.Italic && A.Underline == B.Underline && A.Color == B.Color &&
           A.HalfPoints == B.HalfPoints && A.Rise == B.Rise;
}

std::string RtfWriteRuns(const std::vector<TRtfRun>& Runs, const std::string& FontName)
{
    std::string out = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ";
    AppendEscaped(out, FontName);
    out += ";}}";
    std::vector<TColor> colors;
    for (const TRtfRun& r : Runs)
        if (r.Color != clNone && std::find(colors.begin(), colors.end(), r.Color) == colors.end())
            colors.push_back(r.Color);
    if (!colors.empty()) {
        // Entry 0 is the automatic colour.
        out += "{\\colortbl ;";
        for (TColor c : colors)
            out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                   std::to_string((c >> 16) & 0xFF) + ";";
        out += "}";
    }
    out += "\\uc1\\pard";
    const TRtfRun* current = nullptr;
    for (const TRtfRun& r : Runs) {
        // Codes are written only where the format changes, and \plain first clears what the last
        // run set.
        if (!current || !RtfSameFormat(*current, r)) {
            out += "\\plain\\f0";
            if (r.Bold)
                out += "\\b";
            if (r.Italic)
                out += "\\i";
            if (r.Underline)
                out += "\\ul";
            const auto c = std::find(colors.begin(), colors.end(), r.Color);
            // Written even as \cf0, because the reader's \plain leaves the colour as it was.
            out += "\\cf" + std::to_string(c == colors.end() ? 0 : int(c - colors.begin()) + 1);
            if (r.HalfPoints > 0)
                out += "\\fs" + std::to_string(r.HalfPoints);
            if (r.Rise > 0)
                out += "\\up" + std::to_string(r.Rise);
            else if (r.Rise < 0)
                out += "\\dn" + std::to_string(-r.Rise);
            // Ends the last control word; without it a run starting with a digit would alter that
            // word's number.
            out += ' ';
            current = &r;
        }
        AppendEscaped(out, r.Text);
        if (r.LineEnd)
            out += "\\par\r\n";
    }
    // The closing paragraph mark of the document.
    out += "\\par\r\n}";
    return out;
}

TSize RtfLayRuns(TCanvas* C, const std::vector<TRtfRun>& Runs, const TRect& R, bool Draw, TColor ForceColor)
{
    TFont base;
    base.Assign(*C->Font());
    const int bkMode = C->SetBkMode(TRANSPARENT);
    const auto style = [&](const TRtfRun& Run) {
        C->Font()->Assign(base);
        TFontStyles s = base.Style();
        if (Run.Bold)
            s << fsBold;
        if (Run.Italic)
            s << fsItalic;
        if (Run.Underline)
            s << fsUnderline;
        C->Font()->SetStyle(s);
        if (Run.HalfPoints > 0)
            C->Font()->SetSize(std::max(1, Run.HalfPoints / 2));
        // Taken from the size just set: 24 half-points give 12, and a raised run then 8.
        if (Run.Rise != 0)
            C->Font()->SetSize(std::max(1, C->Font()->Size() * 2 / 3));
        if (ForceColor != clNone)
            C->Font()->SetColor(ForceColor);
        else if (Run.Color != clNone)
            C->Font()->SetColor(Run.Color);
    };
    int x = R.Left, y = R.Top, lineHeight = 0, width = 0;
    const int baseHeight = C->TextHeight("gh");
    const auto newLine = [&] {
        width = std::max(width, x - R.Left);
        y += lineHeight > 0 ? lineHeight : baseHeight;
        x = R.Left;
        lineHeight = 0;
    };
    for (const TRtfRun& run : Runs) {
        style(run);
        const int h = C->TextHeight("gh");
        // Half-points of rise in pixels at 96 dpi: 2/3 of a pixel each.
        const int shift = -run.Rise * 2 / 3;
        std::size_t i = 0;
        const std::string& t = run.Text;
        // Blanks stay with the word before them and count in its width when the wrap is decided.
        while (i < t.size()) {
            // A word with the blanks that follow it.
            std::size_t j = i;
            while (j < t.size() && t[j] == ' ')
                ++j;
            while (j < t.size() && t[j] != ' ')
                ++j;
            while (j < t.size() && t[j] == ' ')
                ++j;
            const std::string word = t.substr(i, j - i);
            const int w = C->TextWidth(word);
            // A word wider than R still goes out at the start of a line and runs past the edge,
            // since wrapping there would gain nothing. At width 100, words of 60 and 50 take two
            // lines.
            if (x > R.Left && x + w > R.Right)
                newLine();
            // Lines starting below R are measured but not drawn, so the returned height covers all
            // runs.
            if (Draw && y < R.Bottom)
                C->TextOut(x, y + shift, word);
            x += w;
            lineHeight = std::max(lineHeight, h);
            i = j;
        }
        if (t.empty())
            lineHeight = std::max(lineHeight, h);
        if (run.LineEnd)
            newLine();
    }
    width = std::max(width, x - R.Left);
    // The last line counts only if something stands on it; after a closing line end x is back at
    // the edge and lineHeight is 0, so no blank line is added.
    const int height = y - R.Top + (x > R.Left || lineHeight > 0 ? std::max(lineHeight, 0) : 0);
    C->Font()->Assign(base);
    C->SetBkMode(bkMode);
    return TSize(width, height);
}

int RtfRunsLength(const std::vector<TRtfRun>& Runs)
{
    int n = 0;
    for (const TRtfRun& r : Runs)
        n += Chars(r);
    return n;
}

std::vector<TRtfRun> RtfRunsSlice(const std::vector<TRtfRun>& Runs, int From, int To)
{
    std::vector<TRtfRun> out;
    int pos = 0;
    for (const TRtfRun& r : Runs) {
        const int n = int(Utf8Length(r.Text));
        // With "abcd" and a line end from position 0, the range [2, 5) gives a = 2 and b = 4, thus
        // "cd".
        const int a = std::clamp(From - pos, 0, n);
        const int b = std::clamp(To - pos, 0, n);
        TRtfRun piece = r;
        piece.Text = a < b ? Utf32ToUtf8(Utf8ToUtf32(r.Text).substr(std::size_t(a), std::size_t(b - a))) : "";
        // The line end belongs to the range that holds its first position, so a range starting at
        // its second one leaves it out.
        piece.LineEnd = r.LineEnd && pos + n >= From && pos + n < To;
        if (!piece.Text.empty() || piece.LineEnd)
            out.push_back(std::move(piece));
        pos += Chars(r);
    }
    return out;
}

void RtfRunsFormat(std::vector<TRtfRun>& Runs, int From, int To, const std::function<void(TRtfRun&)>& Change)
{
    if (From >= To)
        return;
    // The first split adds a run but moves no character position, so To still holds.
    SplitAt(Runs, From);
    SplitAt(Runs, To);
    int pos = 0;
    for (TRtfRun& r : Runs) {
        const int n = int(Utf8Length(r.Text));
        // After the splits the text of a run lies wholly inside or outside the range. Runs without
        // text are left as they are, so bare line ends keep their format.
        if (n > 0 && pos >= From && pos + n <= To)
            Change(r);
        pos += Chars(r);
    }
    Merge(Runs);
}

std::vector<TRtfRun> RtfRunsOfText(const std::string& Text)
{
    std::vector<TRtfRun> runs;
    std::string line;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r' || c == '\n') {
            TRtfRun r;
            r.Text = line;
            r.LineEnd = true;
            runs.push_back(r);
            line.clear();
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // A text that ends in a line break gets no empty run after it, and an empty text gives no
    // runs.
    if (!line.empty()) {
        TRtfRun r;
        r.Text = line;
        runs.push_back(r);
    }
    return runs;
}
