// The appearance file: key=value lines of the table's colours, fonts, looks,
// bands, footers, grouping colours and background, CP932 with CR LF. Loading reads
// and converts every key before it changes anything.
#include <climits>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "RezGrid.h"
#include "SafeSave.h"
#include "TextFiles.h"

namespace {

using TGrid = TRezUzevirOraz;

// The colour names the file knows: the sixteen fixed colours, the system
// colours and clNone (not every name of the class library's table).
constexpr struct {
    // The table serves both directions: saving takes the first entry with the same value, loading
    // compares the names without regard to case. A colour missing here is still kept, as a number.
    TColor Value;
    const char* Name;
} VisualColourNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
};

// The position is the bit number in the font style, so the order matters to saving and loading
// alike: fsUnderline at index 2 stands for bit value 4.
constexpr const char* VisualStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// The kind selects the conversion in both SaveVisualProps and ConvertVisual; a new kind needs a
// case in each.
enum TVisualKind { vkColour, vkBool, vkInt, vkStyle, vkText, vkEnum };

// One key of the file. Text keys go through GetText/SetText, the others
// through an integer: colour, 0/1, number, style bits, enumeration ordinal.
struct TVisualKey {
    // Written as it stands before the equals sign; for loading it is compared in upper case.
    std::string Key;
    TVisualKind Kind;
    std::vector<std::string> Names;   // enumeration identifiers in value order
    // Get and Set are empty for text keys, GetText and SetText for the others. Calling an empty
    // one throws std::bad_function_call, so Kind has to be looked at first.
    std::function<int(TGrid&)> Get;
    std::function<void(TGrid&, int)> Set;
    std::function<std::string(TGrid&)> GetText;
    std::function<void(TGrid&, const std::string&)> SetText;
    // ConvertVisual checks these limits for number keys only, and both ends are allowed.
    int Min = INT_MIN, Max = INT_MAX;   // the numbers a file may give a number key
};

// A colour without a name becomes a dollar sign and eight hexadecimal digits, so 0x123456 is
// written as $00123456. ConvertVisual hands such text to StrToInt, which takes the dollar sign as
// the mark of a hexadecimal number.
std::string VisualColourText(TColor Value) {
    for (const auto& C : VisualColourNames)
        if (C.Value == Value) return C.Name;
    char Hex[16];
    std::snprintf(Hex, sizeof Hex, "$%.8X", static_cast<unsigned>(Value));
    return Hex;
}

// Bits 5 is 1 + 4 and gives fsBold,fsUnderline. No bits give an empty text, which loads as no
// style again.
std::string VisualStyleText(int Bits) {
    std::string S;
    for (int i = 0; i < 4; ++i)
        if (Bits & (1 << i)) S += (S.empty() ? "" : ",") + std::string(VisualStyleNames[i]);
    return S;
}

// The keys in the writer's order.
const std::vector<TVisualKey>& VisualKeys() {
    // Built once, on the first call, and not changed afterwards. VisualReadOrder and TVisualValue
    // rely on this, since they keep pointers to the elements.
    static const std::vector<TVisualKey> Keys = [] {
        std::vector<TVisualKey> K;
        // These helpers refer to the local vector and are used only while it is built. The
        // functions they store outlive them and therefore hold their own copies of the accessors.
        auto Colour = [&](const char* Key, std::function<int(TGrid&)> Get, std::function<void(TGrid&, int)> Set) {
            K.push_back({Key, vkColour, {}, std::move(Get), std::move(Set), {}, {}});
        };
        // A boolean is wrapped as an integer, 1 or 0, so that it passes through the same Get and
        // Set as colours and numbers.
        auto Bool = [&](const char* Key, std::function<bool(TGrid&)> Get, std::function<void(TGrid&, bool)> Set) {
            K.push_back({Key, vkBool, {}, [Get](TGrid& G) { return Get(G) ? 1 : 0; },
                         [Set](TGrid& G, int V) { Set(G, V != 0); }, {}, {}});
        };
        // Sizes and widths in pixels: a larger one is no look but an overflow in the painting.
        auto Int = [&](const char* Key, std::function<int(TGrid&)> Get, std::function<void(TGrid&, int)> Set,
                       int Min = -100000, int Max = 100000) {
            // A key that names no limits of its own gets these defaults: 100000 is accepted,
            // 100001 makes the load fail.
            K.push_back({Key, vkInt, {}, std::move(Get), std::move(Set), {}, {}, Min, Max});
        };
        auto Enum = [&](const char* Key, std::vector<std::string> Names, std::function<int(TGrid&)> Get,
                        std::function<void(TGrid&, int)> Set) {
            // The names must follow the enumeration's order without gaps, because the position in
            // the list is cast to the enumeration value.
            K.push_back({Key, vkEnum, std::move(Names), std::move(Get), std::move(Set), {}, {}});
        };
        // One call adds four keys, the prefix followed by .Color, .Style, .Size and .Name. F is
        // asked for the font on each access, so no font pointer is kept in the static list.
        auto Font = [&](const std::string& Prefix, std::function<TFont*(TGrid&)> F) {
            K.push_back({Prefix + ".Color", vkColour, {}, [F](TGrid& G) { return F(G)->Color(); },
                         [F](TGrid& G, int V) { F(G)->SetColor(V); }, {}, {}});
            K.push_back({Prefix + ".Style", vkStyle, {}, [F](TGrid& G) { return static_cast<int>(F(G)->Style().ToBits()); },
                         [F](TGrid& G, int V) { F(G)->SetStyle(TFontStyles::FromBits(static_cast<unsigned>(V))); }, {}, {}});
            // Negative sizes are accepted too, down to -MaxFontSize.
            K.push_back({Prefix + ".Size", vkInt, {}, [F](TGrid& G) { return F(G)->Size(); },
                         [F](TGrid& G, int V) { F(G)->SetSize(V); }, {}, {}, -MaxFontSize, MaxFontSize});
            K.push_back({Prefix + ".Name", vkText, {}, {}, {}, [F](TGrid& G) { return F(G)->Name(); },
                         [F](TGrid& G, const std::string& V) { F(G)->SetName(V); }});
        };

        // The order of the calls from here on is the order of the lines in the file. It is also
        // the order in which loading applies the keys, except for the two grid-line colours.
        Colour("Color", [](TGrid& G) { return G.Color(); }, [](TGrid& G, int V) { G.SetColor(V); });
        Colour("HintColor", [](TGrid& G) { return G.HintColor(); }, [](TGrid& G, int V) { G.SetHintColor(V); });
        Colour("SelectionColor", [](TGrid& G) { return G.SelectionColor(); }, [](TGrid& G, int V) { G.SetSelectionColor(V); });
        Colour("SelectionColorTo", [](TGrid& G) { return G.SelectionColorTo(); }, [](TGrid& G, int V) { G.SetSelectionColorTo(V); });
        Colour("SelectionMirrorColor", [](TGrid& G) { return G.SelectionMirrorColor(); },
               [](TGrid& G, int V) { G.SetSelectionMirrorColor(V); });
        Colour("SelectionMirrorColorTo", [](TGrid& G) { return G.SelectionMirrorColorTo(); },
               [](TGrid& G, int V) { G.SetSelectionMirrorColorTo(V); });
        Colour("SelectionTextColor", [](TGrid& G) { return G.SelectionTextColor(); },
               [](TGrid& G, int V) { G.SetSelectionTextColor(V); });
        Colour("URLColor", [](TGrid& G) { return G.URLColor(); }, [](TGrid& G, int V) { G.SetURLColor(V); });
        Bool("URLShow", [](TGrid& G) { return G.URLShow(); }, [](TGrid& G, bool V) { G.SetURLShow(V); });
        Colour("ScrollColor", [](TGrid& G) { return G.ScrollColor(); }, [](TGrid& G, int V) { G.SetScrollColor(V); });
        Colour("ActiveRowColor", [](TGrid& G) { return G.ActiveRowColor(); }, [](TGrid& G, int V) { G.SetActiveRowColor(V); });
        Bool("ActiveRowShow", [](TGrid& G) { return G.ActiveRowShow(); }, [](TGrid& G, bool V) { G.SetActiveRowShow(V); });
        Bool("ActiveCellShow", [](TGrid& G) { return G.ActiveCellShow(); }, [](TGrid& G, bool V) { G.SetActiveCellShow(V); });
        Font("Font", [](TGrid& G) { return G.Font(); });
        Colour("ActiveCellColor", [](TGrid& G) { return G.ActiveCellColor(); }, [](TGrid& G, int V) { G.SetActiveCellColor(V); });
        Colour("ActiveCellColorTo", [](TGrid& G) { return G.ActiveCellColorTo(); },
               [](TGrid& G, int V) { G.SetActiveCellColorTo(V); });
        Font("ActiveCellFont", [](TGrid& G) { return G.ActiveCellFont(); });
        Font("FixedFont", [](TGrid& G) { return G.FixedFont(); });
        Colour("Balloon.BackgroundColor", [](TGrid& G) { return G.Balloon()->BackgroundColor(); },
               [](TGrid& G, int V) { G.Balloon()->SetBackgroundColor(V); });
        Colour("Balloon.TextColor", [](TGrid& G) { return G.Balloon()->TextColor(); },
               [](TGrid& G, int V) { G.Balloon()->SetTextColor(V); });
        // The whole int range is accepted and only the low byte is used: 260 becomes 4, and -1
        // becomes 255. This key therefore cannot fail for its range, only for text that is no
        // number.
        Int("Balloon.Transparency", [](TGrid& G) { return int(G.Balloon()->Transparency()); },
            [](TGrid& G, int V) { G.Balloon()->SetTransparency(static_cast<Byte>(V & 0xFF)); }, INT_MIN, INT_MAX);
        Colour("Bands.PrimaryColor", [](TGrid& G) { return G.Bands()->PrimaryColor(); },
               [](TGrid& G, int V) { G.Bands()->SetPrimaryColor(V); });
        Colour("Bands.SecondaryColor", [](TGrid& G) { return G.Bands()->SecondaryColor(); },
               [](TGrid& G, int V) { G.Bands()->SetSecondaryColor(V); });
        Bool("Bands.Active", [](TGrid& G) { return G.Bands()->Active(); }, [](TGrid& G, bool V) { G.Bands()->SetActive(V); });
        Colour("SortSettings.IndexColor", [](TGrid& G) { return G.SortSettings()->IndexColor(); },
               [](TGrid& G, int V) { G.SortSettings()->SetIndexColor(V); });
        Colour("FloatingFooter.Color", [](TGrid& G) { return G.FloatingFooter()->Color(); },
               [](TGrid& G, int V) { G.FloatingFooter()->SetColor(V); });
        Int("ControlLook.CheckSize", [](TGrid& G) { return G.ControlLook()->CheckSize(); },
            [](TGrid& G, int V) { G.ControlLook()->SetCheckSize(V); });
        Colour("ControlLook.Color", [](TGrid& G) { return G.ControlLook()->Color(); },
               [](TGrid& G, int V) { G.ControlLook()->SetColor(V); });
        Colour("ControlLook.CommentColor", [](TGrid& G) { return G.ControlLook()->CommentColor(); },
               [](TGrid& G, int V) { G.ControlLook()->SetCommentColor(V); });
        // The seven names stand for the values 0 to 6: csFlat is cast from 1, csTheme from 6.
        Enum("ControlLook.ControlStyle", {"csClassic", "csFlat", "csWinXP", "csBorland", "csDUZ", "csGlyph", "csTheme"},
             [](TGrid& G) { return int(G.ControlLook()->ControlStyle()); },
             [](TGrid& G, int V) { G.ControlLook()->SetControlStyle(static_cast<TControlLookStyle>(V)); });
        Colour("ControlLook.FixedGradientFrom", [](TGrid& G) { return G.ControlLook()->FixedGradientFrom(); },
               [](TGrid& G, int V) { G.ControlLook()->SetFixedGradientFrom(V); });
        Colour("ControlLook.FixedGradientTo", [](TGrid& G) { return G.ControlLook()->FixedGradientTo(); },
               [](TGrid& G, int V) { G.ControlLook()->SetFixedGradientTo(V); });
        Int("ControlLook.RadioSize", [](TGrid& G) { return G.ControlLook()->RadioSize(); },
            [](TGrid& G, int V) { G.ControlLook()->SetRadioSize(V); });
        Bool("ControlLook.FlatButton", [](TGrid& G) { return G.ControlLook()->FlatButton(); },
             [](TGrid& G, bool V) { G.ControlLook()->SetFlatButton(V); });
        Colour("ControlLook.ProgressBorderColor", [](TGrid& G) { return G.ControlLook()->ProgressBorderColor(); },
               [](TGrid& G, int V) { G.ControlLook()->SetProgressBorderColor(V); });
        Bool("ControlLook.ProgressXP", [](TGrid& G) { return G.ControlLook()->ProgressXP(); },
             [](TGrid& G, bool V) { G.ControlLook()->SetProgressXP(V); });
        // Loading sets the look after the fonts, balloon, bands and control look, and before the
        // search footer, grouping, grid lines and background. Moving this entry changes which of
        // the file's values are applied last.
        Enum("Look", {"glStandard", "glSoft", "glClassic", "glDUZ", "glXP", "glListView", "glVista"},
             [](TGrid& G) { return int(G.Look()); }, [](TGrid& G, int V) { G.SetLook(static_cast<TGridLook>(V)); });
        Colour("SearchFooter.Color", [](TGrid& G) { return G.SearchFooter()->Color(); },
               [](TGrid& G, int V) { G.SearchFooter()->SetColor(V); });
        Colour("SearchFooter.ColorTo", [](TGrid& G) { return G.SearchFooter()->ColorTo(); },
               [](TGrid& G, int V) { G.SearchFooter()->SetColorTo(V); });
        // VisualReadOrder looks for this key by name and puts the grid-line colours in front of
        // it. If it were renamed only here, those two colours would no longer be loaded at all.
        Colour("Grouping.HeaderColor", [](TGrid& G) { return G.Grouping()->HeaderColor(); },
               [](TGrid& G, int V) { G.Grouping()->SetHeaderColor(V); });
        Colour("Grouping.HeaderColorTo", [](TGrid& G) { return G.Grouping()->HeaderColorTo(); },
               [](TGrid& G, int V) { G.Grouping()->SetHeaderColorTo(V); });
        Colour("Grouping.HeaderTextColor", [](TGrid& G) { return G.Grouping()->HeaderTextColor(); },
               [](TGrid& G, int V) { G.Grouping()->SetHeaderTextColor(V); });
        Bool("Grouping.HeaderUnderline", [](TGrid& G) { return G.Grouping()->HeaderUnderline(); },
             [](TGrid& G, bool V) { G.Grouping()->SetHeaderUnderline(V); });
        Colour("Grouping.HeaderLineColor", [](TGrid& G) { return G.Grouping()->HeaderLineColor(); },
               [](TGrid& G, int V) { G.Grouping()->SetHeaderLineColor(V); });
        Int("Grouping.HeaderLineWidth", [](TGrid& G) { return G.Grouping()->HeaderLineWidth(); },
            [](TGrid& G, int V) { G.Grouping()->SetHeaderLineWidth(V); });
        Colour("Grouping.SummaryColor", [](TGrid& G) { return G.Grouping()->SummaryColor(); },
               [](TGrid& G, int V) { G.Grouping()->SetSummaryColor(V); });
        Colour("Grouping.SummaryColorTo", [](TGrid& G) { return G.Grouping()->SummaryColorTo(); },
               [](TGrid& G, int V) { G.Grouping()->SetSummaryColorTo(V); });
        Colour("Grouping.SummaryTextColor", [](TGrid& G) { return G.Grouping()->SummaryTextColor(); },
               [](TGrid& G, int V) { G.Grouping()->SetSummaryTextColor(V); });
        Bool("Grouping.SummaryLine", [](TGrid& G) { return G.Grouping()->SummaryLine(); },
             [](TGrid& G, bool V) { G.Grouping()->SetSummaryLine(V); });
        Colour("Grouping.SummaryLineColor", [](TGrid& G) { return G.Grouping()->SummaryLineColor(); },
               [](TGrid& G, int V) { G.Grouping()->SetSummaryLineColor(V); });
        Int("Grouping.SummaryLineWidth", [](TGrid& G) { return G.Grouping()->SummaryLineWidth(); },
            [](TGrid& G, int V) { G.Grouping()->SetSummaryLineWidth(V); });
        // Written at this place, but applied before Grouping.HeaderColor when loading. The two
        // grid-line keys are recognised by their exact names in VisualReadOrder, so a new name has
        // to be entered there as well.
        Colour("GridLineColor", [](TGrid& G) { return G.GridLineColor(); }, [](TGrid& G, int V) { G.SetGridLineColor(V); });
        Colour("GridFixedLineColor", [](TGrid& G) { return G.GridFixedLineColor(); },
               [](TGrid& G, int V) { G.SetGridFixedLineColor(V); });
        // The background position may go ten times as far as the default limits, in both
        // directions.
        Int("BackGround.Top", [](TGrid& G) { return G.BackGround()->Top(); }, [](TGrid& G, int V) { G.BackGround()->SetTop(V); },
            -1000000, 1000000);
        Int("BackGround.Left", [](TGrid& G) { return G.BackGround()->Left(); },
            [](TGrid& G, int V) { G.BackGround()->SetLeft(V); }, -1000000, 1000000);
        // The four names stand for the values 0 to 3 in this order.
        Enum("BackGround.Display", {"bdTile", "bdFixed", "bdGradientHorz", "bdGradientVert"},
             [](TGrid& G) { return int(G.BackGround()->Display()); },
             [](TGrid& G, int V) { G.BackGround()->SetDisplay(static_cast<TBackGroundDisplay>(V)); });
        Enum("BackGround.Cells", {"bcNormal", "bcFixed", "bcAll"}, [](TGrid& G) { return int(G.BackGround()->Cells()); },
             [](TGrid& G, int V) { G.BackGround()->SetCells(static_cast<TBackGroundCells>(V)); });
        Colour("BackGround.Color", [](TGrid& G) { return G.BackGround()->Color(); },
               [](TGrid& G, int V) { G.BackGround()->SetColor(V); });
        Colour("BackGround.ColorTo", [](TGrid& G) { return G.BackGround()->ColorTo(); },
               [](TGrid& G, int V) { G.BackGround()->SetColorTo(V); });
        return K;
    }();
    // The reference stays valid until the program ends, so callers may keep pointers into the
    // list.
    return Keys;
}

// The reader takes the two grid-line colours before the grouping keys.
std::vector<const TVisualKey*> VisualReadOrder() {
    // Two passes: the first collects the two line colours, the second copies the remaining keys in
    // the writer's order and inserts the collected ones at their new place. No key is lost or
    // doubled.
    std::vector<const TVisualKey*> Order, Lines;
    for (const TVisualKey& K : VisualKeys())
        if (K.Key == "GridLineColor" || K.Key == "GridFixedLineColor") Lines.push_back(&K);
    for (const TVisualKey& K : VisualKeys()) {
        // The result runs SearchFooter.ColorTo, GridLineColor, GridFixedLineColor,
        // Grouping.HeaderColor and so on.
        if (K.Key == "Grouping.HeaderColor") Order.insert(Order.end(), Lines.begin(), Lines.end());
        if (K.Key != "GridLineColor" && K.Key != "GridFixedLineColor") Order.push_back(&K);
    }
    return Order;
}

// A value of the file converted for its key; no value means "leave it".
struct TVisualValue {
    // Points into the static list of VisualKeys and owns nothing.
    const TVisualKey* Key;
    // At most one of Number and Text is set: Text for a text key, Number for the other kinds. With
    // neither, LoadVisualProps passes the key over.
    std::optional<int> Number;
    std::optional<std::string> Text;
};

// A failed conversion is thrown again with the key in front, so that the message tells which line
// of the file is wrong. Other exceptions pass through unchanged.
int VisualNumber(const TVisualKey& K, const std::string& Value) {
    try {
        return StrToInt(Value);
    } catch (const EConvertError& E) {
        throw EConvertError(K.Key + ": " + E.Message());
    }
}

// A key missing from the file arrives here as an empty text, and the kind decides what that means.
// A colour becomes clNone, a boolean false and a style no style at all; a text or an enumeration
// leaves the grid's setting alone; a number fails in StrToInt and ends the load. A file therefore
// has to hold all the number keys.
TVisualValue ConvertVisual(const TVisualKey& K, const std::string& Value) {
    TVisualValue V{&K, {}, {}};
    switch (K.Kind) {
    case vkColour: {
        if (Value.empty()) {
            V.Number = clNone;
            break;
        }
        // Names are tried first; only a text that matches none of them is read as a number, for
        // instance $00123456.
        for (const auto& C : VisualColourNames)
            if (SameText(Value, C.Name)) V.Number = C.Value;
        if (!V.Number) V.Number = VisualNumber(K, Value);
        break;
    }
    // Only the word true counts, in any mixture of cases. Anything else, such as 1 or yes, is
    // false.
    case vkBool: V.Number = UpperCase(Value) == "TRUE" ? 1 : 0; break;
    case vkInt:
        V.Number = VisualNumber(K, Value);
        // The message names the key, the value and the limits, for example that 200000 is outside
        // -100000..100000.
        if (*V.Number < K.Min || *V.Number > K.Max)
            throw EConvertError(K.Key + ": " + Value + " is outside " + IntToStr(K.Min) + ".." + IntToStr(K.Max));
        break;
    case vkStyle: {
        int Bits = 0;
        // The names are searched for anywhere in the text, so their order and the separators do
        // not matter: fsItalic, fsBold gives 2 + 1 = 3. Case does matter here, unlike for colours
        // and enumerations; fsbold sets nothing.
        for (int i = 0; i < 4; ++i)
            if (Value.find(VisualStyleNames[i]) != std::string::npos) Bits |= 1 << i;
        V.Number = Bits;
        break;
    }
    case vkText:
        // An empty font name is not passed on, and the font keeps the name it has.
        if (!Value.empty()) V.Text = Value;
        break;
    case vkEnum:
        // The search ends at the first match. An unknown name is no error: Number stays unset and
        // the setting is left as it is.
        for (std::size_t i = 0; i < K.Names.size() && !V.Number; ++i)
            if (SameText(Value, K.Names[i])) V.Number = static_cast<int>(i);
        break;
    }
    return V;
}

}  // namespace

// Collects one line for each key in the order of VisualKeys, encodes them all and only then
// writes, so a failure in a getter or in the encoding comes before any writing.
void TRezUzevirOraz::SaveVisualProps(const std::string& FileName) {
    std::vector<std::string> Lines;
    for (const TVisualKey& K : VisualKeys()) {
        std::string Value;
        switch (K.Kind) {
        // Named colours are written by name, so a system colour stays a system colour after
        // loading.
        case vkColour: Value = VisualColourText(K.Get(*this)); break;
        case vkBool: Value = K.Get(*this) ? "true" : "false"; break;
        case vkInt: Value = IntToStr(K.Get(*this)); break;
        case vkStyle: Value = VisualStyleText(K.Get(*this)); break;
        case vkText: Value = K.GetText(*this); break;
        case vkEnum: {
            const int Ordinal = K.Get(*this);
            // A value without a name gets no line, since none could be read back. Loading then
            // finds the key missing and leaves the setting alone.
            if (Ordinal < 0 || Ordinal >= static_cast<int>(K.Names.size())) continue;
            Value = K.Names[static_cast<std::size_t>(Ordinal)];
            break;
        }
        }
        Lines.push_back(K.Key + "=" + Value);
    }
    // A name the code page cannot hold is refused before the file is touched.
    const std::string Bytes = EncodeTextLines(Lines, FileName);
    // Only a failure to create the file gets the message with its name, and the first exception
    // stays nested inside. Other errors leave unchanged.
    try {
        SafeSaveBytes(FileName, Bytes);
    } catch (const EFCreateError&) {
        std::throw_with_nested(Exception("Cannot Create " + FileName));
    }
}

// Works in three steps: split the lines into a map, convert all the known keys, then call the
// setters. The first two do not touch the grid, so an unreadable file or a wrong number leaves its
// look as it was.
void TRezUzevirOraz::LoadVisualProps(const std::string& FileName) {
    std::string Bytes;
    // The size limit of 16 << 20 is 16,777,216 bytes.
    try {
        // A few hundred lines of settings: anything near this is no such file.
        Bytes = ReadFileBytes(FileName, 16 << 20);
    } catch (const EFOpenError&) {
        std::throw_with_nested(Exception("Cannot open file " + FileName));
    }
    // The first line of a key counts; keys compare without regard to case.
    std::map<std::string, std::string> Values;
    // Lines without an equals sign are passed over. Keys the table does not know get into the map
    // but are not looked up, so they do no harm to the load.
    for (const std::string& Line : DecodeTextLines(Bytes, FileName)) {
        const std::size_t Eq = Line.find('=');
        // The split is at the first equals sign, so a value may contain more of them:
        // Font.Name=A=B gives the value A=B. Spaces are not trimmed, and a key followed by a space
        // is not found. The emplace leaves an existing entry alone, which makes the first line
        // count.
        if (Eq != std::string::npos) Values.emplace(UpperCase(Line.substr(0, Eq)), Line.substr(Eq + 1));
    }
    // Filled completely before the first setter runs; converting and setting in one loop would
    // leave the grid half changed when a later value fails.
    std::vector<TVisualValue> Converted;
    for (const TVisualKey* K : VisualReadOrder()) {
        // Both sides go through UpperCase, as the map was filled that way.
        const auto It = Values.find(UpperCase(K->Key));
        Converted.push_back(ConvertVisual(*K, It == Values.end() ? std::string() : It->second));
    }
    // Set one by one through the ordinary setters: the look, set after the
    // control look, may still replace the gradient colours read before it.
    for (const TVisualValue& V : Converted) {
        // Values with neither text nor number are skipped. If a setter throws, the ones called
        // before it stay in effect.
        if (V.Text) V.Key->SetText(*this, *V.Text);
        else if (V.Number) V.Key->Set(*this, *V.Number);
    }
}
