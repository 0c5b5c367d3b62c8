// Formats of a range through the server: fonts, fills and borders, each
// colour matched to the nearest entry of the workbook's palette.
#include <cmath>
#include <map>

#include "Uwbutils.h"
#include "XlsAutomation_Internal.h"

namespace xlsauto {

namespace {

// Stands in for the negative number GetCellFormat gives for a cell without a record, both when a
// format is read and when one is changed.
constexpr int DefaultXF = 15;
constexpr int SystemBackground = 65 - 7;  // palette index of the window background code

// The font of a range. Reads answer from the top-left cell alone, so a range of mixed fonts
// reports that of its first cell; puts reach every cell.
class TFont : public TObject {
public:
    explicit TFont(std::shared_ptr<TRange> Range) : FRange(std::move(Range)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant& Value) override
    {
        // Fetched for puts too. FirstFormat selects the sheet, so a closed workbook is refused
        // here before any member is looked at.
        const TWbFont font = FRange->FirstFormat().Font;
        if (Member == "size") {
            // Sizes are kept in twentieths of a point: a stored 210 reads as 10.5.
            if (Kind != ikPut) return font.Size20 / 20.0;
            const double size = Value.AsDouble();
            // Written as a negated test so that NaN, which fails both comparisons, is refused as
            // well.
            if (!(size >= 1 && size <= 409)) Refuse("A font size lies between 1 and 409 points");
            // Rounded to the nearest twentieth: 10.53 gives 210.6, is stored as 211 and reads back
            // as 10.55.
            const int size20 = static_cast<int>(std::lround(size * 20));
            Change([&](TWbFont& f) { f.Size20 = size20; });
            return Variant();
        }
        if (Member == "color") {
            TXLSFile& file = FRange->Sheet->Select();
            if (Kind != ikPut) {
                // An index outside the palette's 1 to 56 has no entry to look up and reads as
                // black.
                if (font.ColorIndex < 1 || font.ColorIndex > 56) return 0;
                return static_cast<int>(file.GetColorPalette(font.ColorIndex));
            }
            // The mask keeps the three colour bytes. As only a palette index is stored, the colour
            // read back may differ from the one put.
            const int index = MatchNearestColor(file, static_cast<TColor>(Value.AsInteger() & 0xFFFFFF));
            Change([&](TWbFont& f) { f.ColorIndex = index; });
            return Variant();
        }
        if (Member == "fontstyle") {
            if (Kind != ikPut) {
                const bool bold = font.Style.Contains(flsBold), italic = font.Style.Contains(flsItalic);
                return std::string(bold && italic ? "太字 斜体" : bold ? "太字" : italic ? "斜体" : "標準");
            }
            bool bold = false, italic = false;
            // Parsed before Change runs, so an unknown style raises while the cells are still as
            // they were.
            ParseStyle(VarToStr(Value), bold, italic);
            // Both flags are written whatever the text named: "太字" put on an italic font makes it
            // bold and takes the italic away.
            Change([&](TWbFont& f) {
                if (bold) f.Style << flsBold; else f.Style >> flsBold;
                if (italic) f.Style << flsItalic; else f.Style >> flsItalic;
            });
            return Variant();
        }
        if (Member == "bold" || Member == "italic") {
            // Unlike the style text, this touches one flag and leaves the other as each cell has
            // it.
            const TWbFontStyle style = Member == "bold" ? flsBold : flsItalic;
            if (Kind != ikPut) return font.Style.Contains(style);
            const bool on = Value.AsBoolean();
            Change([&](TWbFont& f) { if (on) f.Style << style; else f.Style >> style; });
            return Variant();
        }
        if (Member == "name") {
            if (Kind != ikPut) return font.Name;
            const std::string name = VarToStr(Value);
            Change([&](TWbFont& f) { f.Name = name; });
            return Variant();
        }
        UnknownMember(Member);
    }

private:
    // Narrows a format change to its font; fill, borders, alignment and number format of each cell
    // carry over.
    void Change(const std::function<void(TWbFont&)>& Edit)
    {
        FRange->ChangeFormats(FRange->R, [&](TWbFormat& f) { Edit(f.Font); });
    }

    // "太字", "斜体", "標準", "太字 斜体", or the English words.
    static void ParseStyle(const std::string& Text, bool& Bold, bool& Italic)
    {
        std::string rest = Text;
        // Cuts the first occurrence of Word out of the rest and tells whether there was one. What
        // is never cut out ends up in the final refusal.
        auto take = [&](const std::string& Word) {
            const std::size_t at = rest.find(Word);
            if (at == std::string::npos) return false;
            rest.erase(at, Word.size());
            return true;
        };
        const std::string lower = LowerCase(rest);
        rest = lower;
        // Both words are taken out of the text, so neither test may be skipped.
        const bool boldJa = take("太字"), boldEn = take("bold");
        const bool italicJa = take("斜体"), italicEn = take("italic");
        Bold = boldJa || boldEn;
        Italic = italicJa || italicEn;
        // The words for a plain style set no flag, so their results are dropped; they only have to
        // leave the text.
        take("標準");
        take("regular");
        // Removes ordinary and full-width blanks, one per call until none is left.
        for (const std::string blank : {" ", "　"})
            while (take(blank)) {
            }
        // "太字 斜体" shrinks to a blank and then to nothing, which passes; "bold underline" leaves
        // "underline" and is refused. Empty text passes too and means neither bold nor italic.
        if (!rest.empty()) Refuse("Unknown font style: \"" + Text + "\"");
    }

    std::shared_ptr<TRange> FRange;
};

class TInterior : public TObject {
public:
    explicit TInterior(std::shared_ptr<TRange> Range) : FRange(std::move(Range)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant& Value) override
    {
        if (Member != "color") UnknownMember(Member);
        TXLSFile& file = FRange->Sheet->Select();
        if (Kind != ikPut) {
            const TWbFillPattern fill = FRange->FirstFormat().FillPattern;
            // Only a solid fill with a palette colour has a colour to report; no fill, other
            // patterns and other indexes read as white.
            if (fill.Pattern != 2 || fill.FgColorIndex < 1 || fill.FgColorIndex > 56) return 0xFFFFFF;
            return static_cast<int>(file.GetColorPalette(fill.FgColorIndex));
        }
        const int index = MatchNearestColor(file, static_cast<TColor>(Value.AsInteger() & 0xFFFFFF));
        // Pattern and both colours are set together, so a former pattern leaves nothing behind.
        // Putting white therefore makes a solid white fill, not an unfilled cell.
        FRange->ChangeFormats(FRange->R, [&](TWbFormat& f) {
            f.FillPattern.Pattern = 2;  // solid
            f.FillPattern.FgColorIndex = index;
            f.FillPattern.BgColorIndex = SystemBackground;
        });
        return Variant();
    }

private:
    std::shared_ptr<TRange> FRange;
};

// Line styles by their automation numbers.
struct TLineStyle {
    int Code;
    TWbBorderStyle Style;
};
// Order matters for reading, where the first entry with the cell's style wins: a double line put
// as -4119 reads back as 9.
const TLineStyle LineStyles[] = {
    {1, fbs_Thin},         {9, fbs_Double},       {-4119, fbs_Double},         {-4115, fbs_Dashed},
    {-4118, fbs_Dotted},   {4, fbs_Dash_dot},     {5, fbs_Dash_dot_dot},       {13, fbs_Slanted_dash_dot},
    {-4142, fbs_None},
};

// One outer edge of a range, fixed at construction. An edge is a strip of cells one row or column
// thick, and each cell carries the line on its own side.
class TBorder : public TObject {
public:
    TBorder(std::shared_ptr<TRange> Range, int Index) : FRange(std::move(Range))
    {
        // 1..4 left, right, top, bottom; 7..10 the same edges by their other numbers.
        static const int edgeOf[] = {0, 1, 2, 3, 4, 0, 0, 1, 3, 4, 2};
        // Zero marks a number without an edge, so 5 and 6 are refused like numbers outside the
        // table, while 8 becomes edge 3, the top.
        FEdge = Index >= 1 && Index <= 10 ? edgeOf[Index] : 0;
        if (!FEdge) Refuse("Unknown border index: " + std::to_string(Index), DISP_E_BADINDEX);
    }

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant& Value) override
    {
        if (Member != "linestyle") UnknownMember(Member);
        if (Kind != ikPut) {
            const TWbBorders b = FRange->FirstFormat().Borders;
            // Side takes a changeable reference because puts need one; here the style is only
            // read.
            const TWbBorderStyle s = Side(const_cast<TWbBorders&>(b)).Style;
            for (const TLineStyle& l : LineStyles)
                if (l.Style == s) return l.Code;
            // A style missing from the table reads as a thin line.
            return 1;
        }
        const int code = IntArg(Value, "LineStyle");
        const TLineStyle* style = nullptr;
        for (const TLineStyle& l : LineStyles)
            if (l.Code == code) style = &l;
        if (!style) Refuse("Unknown line style: " + std::to_string(code));
        const TXlsCellRange& r = FRange->R;
        // For B2:D4 the bottom edge is B4:D4; cells inside the range keep their borders.
        const TXlsCellRange edge = FEdge == 1   ? TXlsCellRange{r.Left, r.Top, r.Left, r.Bottom}
                                   : FEdge == 2 ? TXlsCellRange{r.Right, r.Top, r.Right, r.Bottom}
                                   : FEdge == 3 ? TXlsCellRange{r.Left, r.Top, r.Right, r.Top}
                                                : TXlsCellRange{r.Left, r.Bottom, r.Right, r.Bottom};
        FRange->ChangeFormats(edge, [&](TWbFormat& f) {
            TWbOneBorder& side = Side(f.Borders);
            side.Style = style->Style;
            // A usable colour index survives a change of style; any other becomes 1.
            if (side.ColorIndex < 1 || side.ColorIndex > 57) side.ColorIndex = 1;
        });
        return Variant();
    }

private:
    TWbOneBorder& Side(TWbBorders& B) const
    {
        return FEdge == 1 ? B.Left : FEdge == 2 ? B.Right : FEdge == 3 ? B.Top : B.Bottom;
    }

    std::shared_ptr<TRange> FRange;
    int FEdge = 0;
};

class TBorders : public TObject {
public:
    explicit TBorders(std::shared_ptr<TRange> Range) : FRange(std::move(Range)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value) override
    {
        if (Member == "item" && Kind != ikPut)
            return Variant(NewBorder(FRange, IntArg(Args.Get(0, "Index"), "Index")));
        if (Member == "linestyle" && Kind == ikPut) {
            // Each edge is a change of its own. A corner cell is visited twice, the second time
            // starting from the format the first left, so both its lines stay.
            for (int i = 1; i <= 4; i++) NewBorder(FRange, i)->PropertyPut("LineStyle", {}, Value);
            return Variant();
        }
        UnknownMember(Member);
    }

private:
    std::shared_ptr<TRange> FRange;
};

}  // namespace

// Change runs once for each distinct old format, not once per cell, so its result may depend only
// on the format it is given, never on a cell's position.
void TRange::ChangeFormats(const TXlsCellRange& Area, const std::function<void(TWbFormat&)>& Change) const
{
    // With 65536 rows to a column, 15 whole columns make 983040 cells and pass; 16 make 1048576
    // and are refused before anything changes.
    const double cells = double(Area.Right - Area.Left + 1) * double(Area.Bottom - Area.Top + 1);
    if (cells > 1e6) Refuse("The range is too large to format cell by cell");
    TXLSFile& file = Sheet->Select();
    std::map<int, int> changed;  // old XF -> new XF
    for (int r = Area.Top; r <= Area.Bottom; r++)
        for (int c = Area.Left; c <= Area.Right; c++) {
            int xf = file.GetCellFormat(r, c);
            if (xf < 0) xf = DefaultXF;
            auto it = changed.find(xf);
            if (it == changed.end()) {
                TWbFormat format = file.GetFormatList(xf);
                Change(format);
                it = changed.emplace(xf, file.AddFormat(format)).first;
            }
            // Cells whose format number stays the same are skipped, except those without a record.
            // The format is asked for again because xf already holds the default in their case.
            if (it->second != xf || file.GetCellFormat(r, c) < 0) file.SetCellFormat(r, c, it->second);
        }
}

// Only reads: a cell without a record answers with the default format and gets no record.
TWbFormat TRange::FirstFormat() const
{
    const TXLSFile& file = Sheet->Select();
    const int xf = file.GetCellFormat(R.Top, R.Left);
    return file.GetFormatList(xf < 0 ? DefaultXF : xf);
}

// The format classes are local to this unit, so the range's code makes them through these
// functions and sees them only as IDispatch.
std::shared_ptr<IDispatch> NewFont(std::shared_ptr<TRange> Range)
{
    return std::make_shared<TFont>(std::move(Range));
}

std::shared_ptr<IDispatch> NewInterior(std::shared_ptr<TRange> Range)
{
    return std::make_shared<TInterior>(std::move(Range));
}

std::shared_ptr<IDispatch> NewBorders(std::shared_ptr<TRange> Range)
{
    return std::make_shared<TBorders>(std::move(Range));
}

// Raises for an index that names no edge, as the constructor checks it.
std::shared_ptr<IDispatch> NewBorder(std::shared_ptr<TRange> Range, int Index)
{
    return std::make_shared<TBorder>(std::move(Range), Index);
}

}  // namespace xlsauto
