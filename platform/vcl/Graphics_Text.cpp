// Text: the font engine, the fake measurer, and DrawText's layout.
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <mutex>

#include "CodePage.h"
#include "Graphics_Qt.h"
#include "SysUtils.h"

// ---- Font engine -------------------------------------------------------------------------

void EnsureGuiApplication()
{
    // A non-GUI application object cannot load fonts: say so instead of aborting in Qt.
    if (QCoreApplication::instance() && !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw EInvalidOperation("Text needs the GUI application object, but a non-GUI one exists");
    static std::once_flag once;
    std::call_once(once, [] {
        if (!QGuiApplication::instance()) {
            // Measuring and drawing text needs no display: without one (and
            // without a platform chosen by the environment) use the offscreen one.
            auto set = [](const char* Name) {
                const char* v = std::getenv(Name);
                return v && *v;
            };
            const bool offscreen = !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
            static int argc = offscreen ? 3 : 1;
            static char arg0[] = "wendolax", arg1[] = "-platform", arg2[] = "offscreen";
            static char* argv[] = {arg0, arg1, arg2, nullptr};
            if (!offscreen)
                argv[1] = nullptr;
            new QGuiApplication(argc, argv);
        }
        const QStringList families = QFontDatabase::families();
        if (!families.contains("IPAGothic") || !families.contains("IPAPGothic")) {
            const char* const files[] = {
                "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
                "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
            };
            for (const char* f : files)
                if (QFile::exists(f))
                    QFontDatabase::addApplicationFont(f);
        }
    });
}

namespace {

QFont BaseFont(const TFont& Font)
{
    QFont f(QString::fromStdString(SubstituteFontName(Font.Name())));
    // Arial's metric twin keeps Western texts as wide as documents expect;
    // Japanese characters fall back to IPA Gothic, as do systems without it.
    if (AnsiSameText(Font.Name(), "Arial"))
        f.setFamilies({QStringLiteral("Liberation Sans"), f.family()});
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setBold(Font.Style().Contains(fsBold));
    f.setItalic(Font.Style().Contains(fsItalic));
    f.setUnderline(Font.Style().Contains(fsUnderline));
    f.setStrikeOut(Font.Style().Contains(fsStrikeOut));
    f.setKerning(false);
    return f;
}

}  // namespace

QFont ToQFont(const TFont& Font)
{
    EnsureGuiApplication();
    QFont f = BaseFont(Font);
    int h = Font.Height();
    if (h < 0) {
        f.setPixelSize(-h);
    } else if (h > 0) {
        // A positive height is the whole cell: scale the em size to fit it.
        f.setPixelSize(100);
        QFontMetricsF m(f);
        double cell = m.ascent() + m.descent();
        f.setPixelSize(std::max(1, static_cast<int>(h * 100.0 / (cell > 0 ? cell : 100.0))));
    } else {
        f.setPixelSize(12);
    }
    return f;
}

namespace {

class TQtMeasurer : public TTextMeasurer {
public:
    int TextWidth(const TFont& Font, const std::string& Text) override
    {
        std::lock_guard lock(FMutex);
        // Tables repaint the same texts over and over: remember their widths.
        std::string key = FontKey(Font) + '\x1e' + Text;
        auto hit = FWidths.find(key);
        if (hit != FWidths.end())
            return hit->second;
        if (FWidths.size() >= 8192)
            FWidths.clear();
        int w = Metrics(Font).horizontalAdvance(ToQString(Text));
        FWidths.emplace(std::move(key), w);
        return w;
    }
    int LineHeight(const TFont& Font) override
    {
        std::lock_guard lock(FMutex);
        const QFontMetrics& m = Metrics(Font);
        return m.ascent() + m.descent();
    }
    int Ascent(const TFont& Font) override
    {
        std::lock_guard lock(FMutex);
        return Metrics(Font).ascent();
    }

private:
    static std::string FontKey(const TFont& Font)
    {
        return Font.Name() + '\x1f' + std::to_string(Font.Height()) + '\x1f' + std::to_string(Font.Style().ToBits());
    }
    const QFontMetrics& Metrics(const TFont& Font)
    {
        std::string key = FontKey(Font);
        auto it = FCache.find(key);
        if (it == FCache.end())
            it = FCache.emplace(key, std::make_unique<QFontMetrics>(ToQFont(Font))).first;
        return *it->second;
    }
    std::mutex FMutex;
    std::map<std::string, std::unique_ptr<QFontMetrics>> FCache;
    std::unordered_map<std::string, int> FWidths;
};

class TFakeMeasurer : public TTextMeasurer {
public:
    int TextWidth(const TFont& Font, const std::string& Text) override
    {
        int em = EmOf(Font);
        int half = std::max(1, em / 2);
        int w = 0;
        for (size_t i = 0; i < Text.size();) {
            char32_t c;
            Utf8Decode(Text, i, c);
            w += c < 0x80 ? half : em;
        }
        return w;
    }
    int LineHeight(const TFont& Font) override { return EmOf(Font); }
    int Ascent(const TFont& Font) override { return EmOf(Font) * 4 / 5; }

private:
    static int EmOf(const TFont& Font) { return std::max(1, std::abs(Font.Height())); }
};

}  // namespace

TTextMeasurer& FontTextMeasurer()
{
    static TQtMeasurer m;
    return m;
}

TTextMeasurer& FakeTextMeasurer()
{
    static TFakeMeasurer m;
    return m;
}

TSize TCanvas::TextExtent(const std::string& Text)
{
    TTextMeasurer& m = Measurer();
    return {m.TextWidth(*Font(), Text), m.LineHeight(*Font())};
}

// ---- DrawText layout ------------------------------------------------------------------------

namespace {

size_t Utf8Next(const std::string& S, size_t I)
{
    char32_t c;
    Utf8Decode(S, I, c);
    return I;
}

// Strips the "&" markers of mnemonic prefixes ("&&" is one "&").
std::string StripPrefixes(const std::string& S)
{
    std::string r;
    r.reserve(S.size());
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == '&') {
            if (i + 1 < S.size() && S[i + 1] == '&')
                ++i;
            else
                continue;
        }
        r += S[i];
    }
    return r;
}

struct TLayout {
    TTextMeasurer& M;
    const TFont& Font;
    bool ExpandTabs;
    int TabWidth;

    // Width with tabs advanced to the next tab stop.
    int Width(const std::string& S) const
    {
        if (!ExpandTabs || S.find('\t') == std::string::npos)
            return M.TextWidth(Font, S);
        int x = 0;
        size_t start = 0;
        for (;;) {
            size_t tab = S.find('\t', start);
            x += M.TextWidth(Font, S.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                return x;
            x = TabWidth > 0 ? (x / TabWidth + 1) * TabWidth : x;
            start = tab + 1;
        }
    }
};

bool IsWide(const std::string& S, size_t I) { return static_cast<unsigned char>(S[I]) >= 0x80; }

std::string TrimTrailingBlanks(std::string S)
{
    while (!S.empty() && S.back() == ' ')
        S.pop_back();
    return S;
}

// Breaks one paragraph into lines no wider than Limit: after blanks and
// beside wide (Japanese) characters. A word that alone is too wide is cut
// when BreakWords (an edit control's wrapping), else it keeps its own line
// and overflows it. Each character is measured once and the sums of their
// widths say where a line ends; the line itself is then measured, so that
// the break is where measuring the whole line puts it, and the work stays
// linear in the text however long it is.
void WrapParagraph(const TLayout& L, const std::string& P, int Limit, bool BreakWords, std::vector<std::string>& Lines)
{
    std::vector<size_t> at;  // character boundaries, the end included
    std::vector<long long> x{0};  // summed character widths before each boundary
    std::unordered_map<char32_t, int> widths;
    for (size_t i = 0; i < P.size();) {
        at.push_back(i);
        const size_t from = i;
        char32_t c = 0;
        Utf8Decode(P, i, c);
        // A tab advances at most one tab stop.
        auto hit = widths.find(c);
        if (hit == widths.end())
            hit = widths.emplace(c, c == '\t' && L.ExpandTabs ? L.TabWidth : L.M.TextWidth(L.Font, P.substr(from, i - from)))
                      .first;
        x.push_back(x.back() + hit->second);
    }
    const size_t n = at.size();
    at.push_back(P.size());
    auto fits = [&](size_t From, size_t To) { return L.Width(P.substr(at[From], at[To] - at[From])) <= Limit; };
    auto wide = [&](size_t K) { return K < n && IsWide(P, at[K]); };

    size_t first = 0;
    while (first < n) {
        // Largest j with characters first..j-1 fitting; one character at least.
        // The sums find it nearly; the measure of the line settles it.
        size_t good = static_cast<size_t>(std::upper_bound(x.begin() + first + 1, x.end(), x[first] + Limit) - x.begin()) - 1;
        good = std::max(good, first + 1);
        if (good > first + 1 && !fits(first, good)) {
            size_t lo = first + 1, hi = good;  // lo is taken, hi is too wide
            while (hi - lo > 1) {
                const size_t mid = lo + (hi - lo) / 2;
                (fits(first, mid) ? lo : hi) = mid;
            }
            good = lo;
        } else {
            size_t step = 1;
            while (good + step <= n && fits(first, good + step)) {
                good += step;
                step *= 2;
            }
            for (size_t hi = std::min(n + 1, good + step); hi - good > 1;) {
                const size_t mid = good + (hi - good) / 2;
                (fits(first, mid) ? good : hi) = mid;
            }
        }
        if (good >= n && fits(first, n)) {
            Lines.push_back(TrimTrailingBlanks(P.substr(at[first])));
            return;
        }
        const size_t j = good;  // n only when the last character alone is too wide
        size_t end = j, next = j;
        if (P[at[j]] != ' ') {
            bool found = false;
            for (size_t k = j; k > first && !found; --k) {
                if (P[at[k - 1]] == ' ' && k - 1 > first) {
                    end = k - 1;
                    next = k;
                    found = true;
                } else if (k < n && P[at[k]] != ' ' && (wide(k - 1) || wide(k))) {
                    end = next = k;
                    found = true;
                }
            }
            if (!found && !BreakWords) {
                size_t k = j;
                while (k < n && P[at[k]] != ' ' && !wide(k - 1) && !wide(k))
                    ++k;
                end = next = k;
            }
        }
        Lines.push_back(TrimTrailingBlanks(P.substr(at[first], at[end] - at[first])));
        first = next;
        while (first < n && P[at[first]] == ' ')
            ++first;
    }
}

// S cut so that S + "..." fits in Limit (Forced: even when S itself fits).
std::string WithEllipsis(const TLayout& L, const std::string& S, int Limit, bool Forced)
{
    if (!Forced && L.Width(S) <= Limit)
        return S;
    std::vector<size_t> starts;
    for (size_t i = 0; i < S.size(); i = Utf8Next(S, i))
        starts.push_back(i);
    // The longest prefix that fits, found by halving: a wider prefix never
    // measures narrower, and a long cell text would take a measure per character.
    const auto Cut = [&](size_t n) { return S.substr(0, n < starts.size() ? starts[n] : S.size()); };
    size_t lo = 0, hi = starts.size();
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (L.Width(Cut(mid) + "...") <= Limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    return Cut(lo) + "...";
}

std::vector<std::string> SplitParagraphs(const std::string& S)
{
    std::vector<std::string> r(1);
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == '\r' || S[i] == '\n') {
            if (S[i] == '\r' && i + 1 < S.size() && S[i + 1] == '\n')
                ++i;
            r.emplace_back();
        } else {
            r.back() += S[i];
        }
    }
    // A line break that ends the text opens no further line.
    if (r.size() > 1 && r.back().empty())
        r.pop_back();
    return r;
}

}  // namespace

int TCanvas::DrawText(const std::string& Text, TRect& Rect, unsigned Format)
{
    return DrawTextEx(Text, Rect, Format, nullptr);
}

int TCanvas::DrawTextEx(const std::string& Text, TRect& Rect, unsigned Format, DRAWTEXTPARAMS* Params)
{
    TTextMeasurer& m = Measurer();
    const TFont& font = *Font();
    const int leftMargin = Params ? Params->iLeftMargin : 0;
    const int rightMargin = Params ? Params->iRightMargin : 0;
    const int tabLength = Params && Params->iTabLength > 0 ? Params->iTabLength : 8;
    TLayout L{m, font, (Format & DT_EXPANDTABS) != 0, tabLength * std::max(1, m.TextWidth(font, "x"))};
    if (Params)
        Params->uiLengthDrawn = static_cast<unsigned>(Utf8Length(Text));

    if (Text.empty()) {
        if (Format & DT_CALCRECT) {
            Rect.Right = Rect.Left;
            Rect.Bottom = Rect.Top;
        }
        return 0;
    }
    const std::string text = (Format & DT_NOPREFIX) ? Text : StripPrefixes(Text);
    const int left = Rect.Left + leftMargin;
    const int avail = Rect.Right - rightMargin - left;
    const int lineH = m.LineHeight(font);
    const bool single = (Format & DT_SINGLELINE) != 0;

    std::vector<std::string> lines;
    if (single) {
        std::string t;
        for (char c : text)
            if (c != '\r' && c != '\n')
                t += c;
        lines.push_back(t);
    } else {
        for (const std::string& p : SplitParagraphs(text)) {
            if ((Format & DT_WORDBREAK) && !p.empty())
                WrapParagraph(L, p, avail, (Format & DT_EDITCONTROL) != 0, lines);
            else
                lines.push_back(p);
        }
    }
    const int total = static_cast<int>(lines.size()) * lineH;

    if (Format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& l : lines)
            widest = std::max(widest, L.Width(l));
        Rect.Right = Rect.Left + leftMargin + widest + rightMargin;
        Rect.Bottom = Rect.Top + total;
        return total;
    }

    const bool ellipsis = (Format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
    if (ellipsis && !single && (Format & DT_WORDBREAK) && total > Rect.Height() && lineH > 0) {
        // The last line that fits says that more text follows.
        size_t keep = static_cast<size_t>(std::max(1, Rect.Height() / lineH));
        if (keep < lines.size()) {
            lines.resize(keep);
            lines.back() = WithEllipsis(L, lines.back(), avail, true);
        }
    }
    if (ellipsis)
        for (auto& l : lines)
            l = WithEllipsis(L, l, avail, false);

    int y = Rect.Top;
    if (single) {
        if (Format & DT_VCENTER)
            y = Rect.Top + (Rect.Height() - lineH) / 2;
        else if (Format & DT_BOTTOM)
            y = Rect.Bottom - lineH;
    }
    const bool opaque = BkMode() == OPAQUE;
    for (size_t i = 0; i < lines.size(); ++i) {
        int ly = y + static_cast<int>(i) * lineH;
        if ((Format & DT_EDITCONTROL) && !(Format & DT_NOCLIP) && i > 0 && ly + lineH > Rect.Bottom)
            break;
        // Lines clipped away whole are not drawn: a long text paints only what shows.
        if (!(Format & DT_NOCLIP) && ly >= Rect.Bottom)
            break;
        if (!(Format & DT_NOCLIP) && ly + lineH <= Rect.Top)
            continue;
        const std::string& line = lines[i];
        int w = L.Width(line);
        int x = left;
        if (Format & DT_CENTER)
            x = left + (avail - w) / 2;
        else if (Format & DT_RIGHT)
            x = Rect.Right - rightMargin - w;
        if (opaque) {
            TRect box(x, ly, x + w, ly + lineH);
            if (!(Format & DT_NOCLIP))
                IntersectRect(box, box, Rect);
            if (!IsRectEmpty(box)) {
                TBrush saved;
                saved.Assign(*Brush());
                Brush()->SetColor(BkColor());
                Brush()->SetStyle(bsSolid);
                FillRect(box);
                Brush()->Assign(saved);
            }
        }
        if (!L.ExpandTabs || line.find('\t') == std::string::npos) {
            DrawTextLine(x, ly, line, Rect, Format);
            continue;
        }
        int pos = 0;
        size_t start = 0;
        for (;;) {
            size_t tab = line.find('\t', start);
            std::string seg = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            DrawTextLine(x + pos, ly, seg, Rect, Format);
            if (tab == std::string::npos)
                break;
            pos += m.TextWidth(font, seg);
            pos = L.TabWidth > 0 ? (pos / L.TabWidth + 1) * L.TabWidth : pos;
            start = tab + 1;
        }
    }
    if (single && (Format & (DT_VCENTER | DT_BOTTOM)))
        return y - Rect.Top + total;
    return total;
}

int DrawText(TCanvas* Canvas, const std::string& Text, TRect& Rect, unsigned Format)
{
    return Canvas->DrawText(Text, Rect, Format);
}

int DrawTextEx(TCanvas* Canvas, const std::string& Text, TRect& Rect, unsigned Format, DRAWTEXTPARAMS* Params)
{
    return Canvas->DrawTextEx(Text, Rect, Format, Params);
}
