// Colours, the colour table, and the font, pen and brush objects.
#include <cstdlib>

#include "Graphics.h"

namespace {

// The standard default system colours (index = COLOR_* value), as $BBGGRR.
constexpr TColor SysColors[] = {
    0xC8C8C8,  // scroll bar
    0x000000,  // background
    0xD1B499,  // active caption
    0xDBCDBF,  // inactive caption
    0xF0F0F0,  // menu
    0xFFFFFF,  // window
    0x646464,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0x000000,  // caption text
    0xB4B4B4,  // active border
    0xFCF7F4,  // inactive border
    0xABABAB,  // application work space
    0xFF9933,  // highlight
    0xFFFFFF,  // highlight text
    0xF0F0F0,  // button face
    0xA0A0A0,  // button shadow
    0x6D6D6D,  // gray text
    0x000000,  // button text
    0x544E43,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x696969,  // 3-D dark shadow
    0xE3E3E3,  // 3-D light
    0x000000,  // info text
    0xE1FFFF,  // info background
    0xB5B5B5,  // (unused)
    0xCC6600,  // hot light
    0xEAD1B9,  // gradient active caption
    0xF2E4D7,  // gradient inactive caption
    0xFF9933,  // menu highlight
    0xF0F0F0,  // menu bar
};

struct TColorName {
    TColor Value;
    const char* Name;
};

// Both lookups below scan this table from the top and stop at the first match, so if two rows ever
// shared a value, the earlier name would be the one written out.
constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"}, {clNone, "clNone"}, {clDefault, "clDefault"},
};

}  // namespace

// An index outside the table yields black instead of reading past the array. This matters because
// ColorToRGB can pass anything from 0 to 255, while the table ends at index 30.
TColor GetSysColor(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(std::size(SysColors)))
        return clBlack;
    return SysColors[Index];
}

TColor ColorToRGB(TColor Color)
{
    // A negative value has its top bit set and marks a system colour, with the table index in the
    // low byte. For example, 0x80000005 gives index 5, the window colour 0xFFFFFF. Bits between
    // the two are ignored.
    if (Color < 0)
        return GetSysColor(Color & 0xFF);
    return Color;
}

// Needs an exact value match. On failure Ident is left untouched, so callers must test the result.
bool ColorToIdent(int Color, std::string& Ident)
{
    for (const auto& c : ColorNames)
        if (c.Value == Color) {
            Ident = c.Name;
            return true;
        }
    return false;
}

// Ignores letter case, and leaves Color untouched when the name is not in the table.
bool IdentToColor(const std::string& Ident, int& Color)
{
    for (const auto& c : ColorNames)
        if (SameText(Ident, c.Name)) {
            Color = c.Value;
            return true;
        }
    return false;
}

std::string ColorToString(TColor Color)
{
    std::string s;
    if (ColorToIdent(Color, s))
        return s;
    // Colours without a name become a dollar sign and eight hex digits, so 0x123456 gives
    // $00123456.
    return Format("$%.8x", {static_cast<unsigned>(Color)});
}

TColor StringToColor(const std::string& S)
{
    int c = 0;
    if (IdentToColor(S, c))
        return c;
    Int64 v = 0;
    // The range covers both signed and unsigned 32-bit spellings, since a system colour may be
    // written either as a negative decimal or as a hex value above INT32_MAX.
    if (!TryStrToInt64(S, v) || v < INT32_MIN || v > UINT32_MAX)
        throw EConvertError(Format("'%s' is not a valid color value", {S}));
    // Going through uint32_t folds both spellings onto the same bits: 4278190085 (0xFF000005) and
    // -16777211 give the same colour.
    return static_cast<TColor>(static_cast<std::uint32_t>(v));
}

// Multiplies before dividing and rounds halves away from zero: 5 * 1 / 2 gives 3 and -5 * 1 / 2
// gives -3. A zero denominator or a result that does not fit an int returns -1, which can also be
// a genuine result.
int MulDiv(int Number, int Numerator, int Denominator)
{
    if (Denominator == 0)
        return -1;
    // Widened first, because the product of two ints can overflow an int but always fits in 64
    // bits.
    long long p = static_cast<long long>(Number) * Numerator;
    long long d = Denominator;
    bool negative = (p < 0) != (d < 0);
    // Adding half the divisor rounds to nearest only for non-negative operands, so the division
    // works on magnitudes and the sign is put back afterwards.
    long long q = (std::llabs(p) + std::llabs(d) / 2) / std::llabs(d);
    q = negative ? -q : q;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int>(q);
}

// Names outside the list, including an empty one, get IPAGothic. Substituting an already
// substituted name changes nothing, as IPAPGothic is itself listed.
std::string SubstituteFontName(const std::string& Name)
{
    // Proportional Japanese faces keep a proportional substitute; Western UI
    // faces are proportional too.
    static const char* const Proportional[] = {"ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝", "MS PGothic", "Tahoma",
                                               "MS Sans Serif", "Arial", "MS UI Gothic", "Meiryo",
                                               "メイリオ", "Segoe UI", "Microsoft Sans Serif", "IPAPGothic"};
    for (const char* p : Proportional)
        if (AnsiSameText(Name, p))
            return "IPAPGothic";
    return "IPAGothic";
}

// ---- TGraphicsObject, TFont, TPen, TBrush ----------------------------------------------

void TGraphicsObject::Changed()
{
    // The handler runs before the setter or Assign returns, so fields must be updated before this
    // call.
    if (OnChange)
        OnChange(this);
}

// A height of -12 at 96 pixels per inch is 9 points: 12 * 72 / 96.
TFont::TFont()
    : FName("ＭＳ Ｐゴシック"),
      FHeight(-12),
      FColor(clWindowText),
      FCharset(DEFAULT_CHARSET),
      FPitch(fpDefault),
      FPixelsPerInch(96),
      FOrientation(0)
{
}

void TFont::Assign(TPersistent* Source)
{
    // A null source or one of another class fails the cast and is left to the base class.
    if (auto* f = dynamic_cast<TFont*>(Source))
        Assign(*f);
    else
        TPersistent::Assign(Source);
}

// The target keeps its own FPixelsPerInch and OnChange. Fields are written directly so that one
// notification follows the complete copy. A height of -12 at 96 becomes -18 at 144, still 9
// points.
void TFont::Assign(const TFont& Source)
{
    if (&Source == this)
        return;
    FName = Source.FName;
    // Keep the point size when the resolutions differ.
    FHeight = Source.FPixelsPerInch == FPixelsPerInch ? Source.FHeight
                                                      : MulDiv(Source.FHeight, FPixelsPerInch, Source.FPixelsPerInch);
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    FCharset = Source.FCharset;
    FPitch = Source.FPitch;
    FOrientation = Source.FOrientation;
    Changed();
}

void TFont::SetName(const std::string& Value)
{
    // An empty name is ignored and the current face stays.
    if (!Value.empty())
        Change(FName, Value);
}

int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetHeight(int Value) { Change(FHeight, Value); }

void TFont::SetColor(TColor Value) { Change(FColor, Value); }

void TFont::SetStyle(TFontStyles Value) { Change(FStyle, Value); }

void TFont::SetCharset(TFontCharset Value) { Change(FCharset, Value); }

void TFont::SetPitch(TFontPitch Value) { Change(FPitch, Value); }

void TFont::SetOrientation(int Value) { Change(FOrientation, Value); }

void TPen::Assign(TPersistent* Source)
{
    if (auto* p = dynamic_cast<TPen*>(Source))
        Assign(*p);
    else
        TPersistent::Assign(Source);
}

// Notifies even when nothing differs, or when the source is this same pen.
void TPen::Assign(const TPen& Source)
{
    FColor = Source.FColor;
    FWidth = Source.FWidth;
    FStyle = Source.FStyle;
    FMode = Source.FMode;
    Changed();
}

void TPen::SetColor(TColor Value) { Change(FColor, Value); }

void TPen::SetWidth(int Value)
{
    // Negative widths are ignored, while zero is accepted.
    if (Value >= 0)
        Change(FWidth, Value);
}

void TPen::SetStyle(TPenStyle Value) { Change(FStyle, Value); }

void TPen::SetMode(TPenMode Value) { Change(FMode, Value); }

void TBrush::Assign(TPersistent* Source)
{
    if (auto* b = dynamic_cast<TBrush*>(Source))
        Assign(*b);
    else
        TPersistent::Assign(Source);
}

// Copying the fields directly keeps a clear source clear, which SetColor would turn solid.
void TBrush::Assign(const TBrush& Source)
{
    FColor = Source.FColor;
    FStyle = Source.FStyle;
    Changed();
}

// Because of this, code that wants a clear brush with a given colour must set the colour first and
// the style second. Both fields may change here, yet OnChange fires once, after both are set.
void TBrush::SetColor(TColor Value)
{
    // Choosing a colour for a clear brush makes it solid, as the class library does.
    if (Value != FColor || FStyle == bsClear) {
        FColor = Value;
        if (FStyle == bsClear)
            FStyle = bsSolid;
        Changed();
    }
}

void TBrush::SetStyle(TBrushStyle Value) { Change(FStyle, Value); }
