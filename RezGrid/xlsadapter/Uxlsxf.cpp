/*
 * Translates fonts, number formats and cell formats between the workbook's own structures and
 * FONT, FORMAT and XF records. Building an XF record first adds its font and number format to
 * their lists and stores the numbers they return; WbFormat resolves those numbers through the same
 * lists. Fonts and XFs are looked up by their record data through an index that is dropped when
 * the list changes, while formats are kept sorted by id on demand. Colour indexes are stored 7
 * higher than the workbook's, and font numbers leave out 4.
 */
#include "Uxlsxf.h"

#include <algorithm>
#include <cctype>

#include "CodePage.h"
#include "Uxlsstrings.h"

// ---- Built-in number formats ------------------------------------------------------------

namespace {

const char* const BuiltInFormats[50] = {
    "", "0", "0.00", "#,##0", "#,##0.00", "", "", "", "", "0%",
    "0.00%", "0.00E+00", "?/?", "# ?\?/??", "mm/dd/YYYY", "DD-MMM-YY", "DD-MMM", "MMM-YY", "h:mm AM/PM",
    "h:mm:ss AM/PM", "hh:mm", "hh:mm:ss", "mm/dd/YYYY hh:mm", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "#,##0 _$;-#,##0 _$", "#,##0 _$;[Red]-#,##0 _$", "#,##0.00 _$;-#,##0.00 _$",
    "#,##0.00 _$;[Red]-#,##0.00 _$", "", "", "", "", "mm:ss", "[h]:mm:ss", "mm:ss,0", "##0.0E+0", "@",
};

// The date part of formats 14 and 22 in the order of the user's short date
// format; empty when that format names no day, month or year.
std::string LocalDatePart()
{
    const TFormatSettings& fs = FormatSettings();
    const std::string sep(1, fs.DateSeparator);
    // The first y, m or d decides the whole order: "d.M.yy" with the separator '.' gives
    // "dd.mm.YYYY". The number of letters in the user's format has no effect.
    for (char ch : fs.ShortDateFormat) {
        // The cast matters: tolower is undefined for a negative char other than EOF.
        switch (std::tolower(static_cast<unsigned char>(ch))) {
        case 'y': return "YYYY" + sep + "mm" + sep + "dd";
        case 'm': return "mm" + sep + "dd" + sep + "YYYY";
        case 'd': return "dd" + sep + "mm" + sep + "YYYY";
        default: break;
        }
    }
    return "";
}

}  // namespace

std::string BuiltInFormat(Integer Id)
{
    if (Id < 0 || Id >= 50) return "";
    if (Id == 14 || Id == 22) {
        // These two texts follow the current FormatSettings at each call, so the same id can give
        // another text after the settings change. With '/' and ':' and the day first, 22 gives
        // "dd/mm/YYYY hh:mm".
        const std::string date = LocalDatePart();
        if (!date.empty())
            return Id == 14 ? date : date + " hh" + std::string(1, FormatSettings().TimeSeparator) + "mm";
    }
    return BuiltInFormats[Id];
}

// ---- FONT ---------------------------------------------------------------------------------

TFontRecord::TFontRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // 14 fixed bytes plus the count and option byte of the name. The getters below read the fixed
    // part without checking again.
    if (Data.size() < 16) throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
}

TFontRecord::TFontRecord(const TWbFont& Font) : TRecordOf(xlr::FONT, TRecordData(14, 0))
{
    SetWord(Data, 0, static_cast<Word>(Font.Size20));
    Word flags = 0;
    if (Font.Style.Contains(flsItalic)) flags |= 2;
    if (Font.Style.Contains(flsStrikeOut)) flags |= 8;
    SetWord(Data, 2, flags);
    // Index 1 is stored as 8; ColorIndex() takes the 7 off again.
    SetWord(Data, 4, static_cast<Word>(Font.ColorIndex + 7));
    SetWord(Data, 6, Font.Style.Contains(flsBold) ? 700 : 400);
    // Subscript wins if both styles are set, as the field holds a single value.
    SetWord(Data, 8, Font.Style.Contains(flsSubscript) ? 2 : Font.Style.Contains(flsSuperscript) ? 1 : 0);
    // Underline's numeric value picks the code, clamped to the table; Underline() maps the codes
    // back.
    const Byte underline[] = {0, 1, 2, 0x21, 0x22};
    Data[10] = underline[std::clamp<int>(Font.Underline, 0, 4)];
    Data[11] = Font.Family;
    Data[12] = Font.CharSet;
    Data[13] = 0;
    // The name is written with 16-bit characters even when 8 bits would do. Its count is one byte,
    // so a name of more than 255 UTF-16 units raises an exception.
    const std::vector<Byte> name = TExcelString(1, Utf8ToUtf16(Font.Name), true).ToBytes();
    Data.insert(Data.end(), name.begin(), name.end());
}

std::string TFontRecord::Name() const
{
    // The string constructor moves the record pointer and position along the chain, so it gets
    // local copies.
    const TBaseRecord* rec = this;
    Integer pos = 14;
    return Utf16ToUtf8(TExcelString(1, rec, pos).GetValue());
}

Integer TFontRecord::Height() const
{
    return GetWord(Data, 0);
}

Integer TFontRecord::ColorIndex() const
{
    return GetWord(Data, 4) - 7;
}

TWbFontStyles TFontRecord::Style() const
{
    TWbFontStyles style;
    // Only a weight of exactly 700 reads as bold; 600, for example, does not.
    if (GetWord(Data, 6) == 700) style << flsBold;
    if (GetWord(Data, 2) & 2) style << flsItalic;
    if (GetWord(Data, 2) & 8) style << flsStrikeOut;
    if (GetWord(Data, 8) == 1) style << flsSuperscript;
    if (GetWord(Data, 8) == 2) style << flsSubscript;
    return style;
}

TWbUnderline TFontRecord::Underline() const
{
    switch (Data[10]) {
    case 1: return fu_Single;
    case 2: return fu_Double;
    case 0x21: return fu_SingleAccounting;
    case 0x22: return fu_DoubleAccounting;
    default: return fu_None;
    }
}

Byte TFontRecord::Family() const
{
    return Data[11];
}

Byte TFontRecord::Charset() const
{
    return Data[12];
}

TWbFont TFontRecord::WbFont() const
{
    TWbFont f;
    f.Name = Name();
    f.Size20 = Height();
    f.ColorIndex = ColorIndex();
    f.Style = Style();
    f.Underline = Underline();
    f.Family = Family();
    f.CharSet = Charset();
    return f;
}

// Builds the record first, because equality is judged on its finished data. If an equal one is in
// the list, the new record is discarded and the existing number returned.
Integer TFontRecordList::AddFont(const TWbFont& Font)
{
    auto record = std::make_unique<TFontRecord>(Font);
    Integer i = FindData(record->Data);
    if (i < 0) {
        i = Count();
        Add(std::move(record));
    }
    // Font number 4 is not used in BIFF: list positions 0 to 3 keep their number, position 4
    // becomes 5, position 5 becomes 6. ListIndex is the reverse.
    return i < 4 ? i : i + 1;
}

// ---- lists found by content --------------------------------------------------------------

Integer TIndexedRecordList::FindData(const TRecordData& Data) const
{
    return FIndex.Find(Data, Count(), [this](Integer k) {
        const TBaseRecord* r = Items(k);
        return r ? &r->Data : nullptr;
    });
}

// The index finds records by position, so this and the following overrides drop it before the base
// class moves or replaces items. A new method that changes the list must do the same. Editing the
// Data of a record already in the list does not pass through here.
void TIndexedRecordList::Insert(Integer Index, std::unique_ptr<TBaseRecord> Record)
{
    FIndex.Forget();
    TBaseRecordList::Insert(Index, std::move(Record));
}

void TIndexedRecordList::Delete(Integer Index)
{
    FIndex.Forget();
    TBaseRecordList::Delete(Index);
}

std::unique_ptr<TBaseRecord> TIndexedRecordList::Extract(Integer Index)
{
    FIndex.Forget();
    return TBaseRecordList::Extract(Index);
}

void TIndexedRecordList::SetItem(Integer Index, std::unique_ptr<TBaseRecord> Record)
{
    FIndex.Forget();
    TBaseRecordList::SetItem(Index, std::move(Record));
}

void TIndexedRecordList::SetCount(Integer NewCount)
{
    FIndex.Forget();
    TBaseRecordList::SetCount(NewCount);
}

void TIndexedRecordList::InsertEmpty(Integer Index, Integer Count_)
{
    FIndex.Forget();
    TBaseRecordList::InsertEmpty(Index, Count_);
}

void TIndexedRecordList::DeleteRange(Integer Index, Integer Count_)
{
    FIndex.Forget();
    TBaseRecordList::DeleteRange(Index, Count_);
}

void TIndexedRecordList::Clear()
{
    FIndex.Forget();
    TBaseRecordList::Clear();
}

Integer TFontRecordList::ListIndex(Integer FontIndex) const
{
    // Number 5 gives position 4. A number outside the list falls back to position 0, which is also
    // the result for an empty list, so callers must check Count before using it.
    const Integer i = FontIndex < 4 ? FontIndex : FontIndex - 1;
    return i >= 0 && i < Count() ? i : 0;
}

// ---- FORMAT -----------------------------------------------------------------------------------

TFormatRecord::TFormatRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // Two bytes of id, two of character count and one of options.
    if (Data.size() < 5) throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
}

TFormatRecord::TFormatRecord(const std::string& Text, Integer FormatId) : TRecordOf(xlr::FORMAT, TRecordData(2, 0))
{
    // The cast would cut a larger id silently; AddFormat checks the limit before it gets here.
    SetWord(Data, 0, static_cast<Word>(FormatId));
    const std::vector<Byte> text = TExcelString(2, Utf8ToUtf16(Text)).ToBytes();
    Data.insert(Data.end(), text.begin(), text.end());
}

Integer TFormatRecord::FormatId() const
{
    return GetWord(Data, 0);
}

std::string TFormatRecord::Value() const
{
    const TBaseRecord* rec = this;
    Integer pos = 2;
    return Utf16ToUtf8(TExcelString(2, rec, pos).GetValue());
}

Integer TFormatRecordList::Add(std::unique_ptr<TFormatRecord> Record)
{
    // Only marks the order as unknown; the sort waits until Find or AddFormat needs it, so loading
    // many formats does not sort once per record.
    FSorted = false;
    return TBaseRecordList::Add(std::move(Record));
}

void TFormatRecordList::Sort()
{
    // A stable sort keeps records with the same id in their list order, so Find returns the
    // earliest of them. The casts require that the list holds nothing but TFormatRecord items.
    std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) {
        return static_cast<TFormatRecord&>(*a).FormatId() < static_cast<TFormatRecord&>(*b).FormatId();
    });
    FSorted = true;
}

// May sort, so positions obtained before this call can be stale afterwards. When the id is
// missing, Index is the place where it would belong.
bool TFormatRecordList::Find(Integer Id, Integer& Index)
{
    if (!FSorted) Sort();
    auto it = std::lower_bound(FList.begin(), FList.end(), Id, [](const auto& r, Integer id) {
        return static_cast<TFormatRecord&>(*r).FormatId() < id;
    });
    Index = static_cast<Integer>(it - FList.begin());
    return it != FList.end() && static_cast<TFormatRecord&>(**it).FormatId() == Id;
}

bool TFormatRecordList::GetFormat(Integer Id, std::string& Text)
{
    Integer index = 0;
    // A record in the workbook takes precedence over the built-in text of the same id. Without
    // one, the result is true for ids 0 to 49 and false for others.
    if (Find(Id, index)) {
        Text = Items(index)->Value();
        return true;
    }
    Text = BuiltInFormat(Id);
    return Id >= 0 && Id < 50;
}

std::string TFormatRecordList::GetFormat(Integer Id)
{
    std::string text;
    GetFormat(Id, text);
    return text;
}

// Reuses an id where it can: first a record with the same text, then a built-in format, and only
// then a new id. Formats 14 and 22 are compared in their local form.
Integer TFormatRecordList::AddFormat(const std::string& Text)
{
    for (Integer i = 0; i < Count(); i++)
        if (Items(i)->Value() == Text) return Items(i)->FormatId();
    for (Integer id = 0; id < 50; id++)
        if (BuiltInFormat(id) == Text) return id;
    if (!FSorted) Sort();
    // After sorting, the last record has the highest id. If that is 200, the new id is 201, unless
    // FirstUserFormatId is higher.
    const Integer id = std::max(FirstUserFormatId, Count() > 0 ? Items(Count() - 1)->FormatId() + 1 : 0);
    // The record stores the id in 16 bits.
    if (id > 0xFFFF) throw EExcelException(ErrTooManyEntries, {id, 0xFFFF});
    Add(std::make_unique<TFormatRecord>(Text, id));
    FSorted = true;  // appended after the highest id
    return id;
}

// ---- XF -----------------------------------------------------------------------------------------

namespace {

Word BorderCode(Integer Index)
{
    // Index 1 becomes 8, the lowest code allowed for a border; 0 gives 7 and is raised to 8, and
    // 60 gives 67 and is lowered to 64.
    return static_cast<Word>(std::clamp((Index + 7) & 127, 8, 64));
}

Word ColorCode(Integer Index)
{
    // Unlike BorderCode this does not clamp, so index 0 stays 7.
    return static_cast<Word>((Index + 7) & 127);
}

}  // namespace

TXFRecord::TXFRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // The getters read up to offset 19 and rely on this check.
    if (Data.size() < 20) throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
}

TXFRecord::TXFRecord(const TWbFormat& Format, TFontRecordList& Fonts, TFormatRecordList& Formats)
    : TRecordOf(xlr::XF, TRecordData(20, 0))
{
    // This and the next line may add entries to the lists passed in, so building a record just to
    // look it up can make them grow.
    SetWord(Data, 0, static_cast<Word>(Fonts.AddFont(Format.Font)));
    SetWord(Data, 2, static_cast<Word>(Formats.AddFormat(Format.Format)));
    SetWord(Data, 4, static_cast<Word>((Format.Locked ? 1 : 0) | (Format.Hidden ? 2 : 0)));
    // Bits 0 to 2 hold the horizontal alignment, bit 3 the wrap flag, bits 4 to 6 the vertical
    // alignment. Values 2 and 1 with wrapping give 2 + 8 + 16 = 26.
    Data[6] = static_cast<Byte>((Format.HAlignment & 7) | (Format.WrapText ? 8 : 0) | ((Format.VAlignment & 7) << 4));
    Data[7] = Format.Rotation;
    SetWord(Data, 8, static_cast<Word>((Format.Indent & 15) | (Format.ShrinkToFit ? 16 : 0) | 0xFC00));
    const TWbBorders& b = Format.Borders;
    // Left and top use the low four bits, right and bottom the high four: left 1 and right 2 give
    // 0x21.
    Data[10] = static_cast<Byte>((b.Left.Style & 15) | ((b.Right.Style & 15) << 4));
    Data[11] = static_cast<Byte>((b.Top.Style & 15) | ((b.Bottom.Style & 15) << 4));
    SetWord(Data, 12, static_cast<Word>(BorderCode(b.Left.ColorIndex) | (BorderCode(b.Right.ColorIndex) << 7) |
                                        ((Format.DiagonalStyle & 3) << 14)));
    // From bit 0 up: top colour (7 bits), bottom colour (7), diagonal colour (7), diagonal style
    // (4), one bit left 0, then the pattern less 1 (6). The operands are made unsigned 32-bit
    // first, since a pattern shifted by 26 could overflow a signed int.
    SetLongWord(Data, 14, std::uint32_t(BorderCode(b.Top.ColorIndex)) | (std::uint32_t(BorderCode(b.Bottom.ColorIndex)) << 7) |
                              (std::uint32_t(ColorCode(b.Diagonal.ColorIndex)) << 14) |
                              (std::uint32_t(b.Diagonal.Style & 15) << 21) |
                              (std::uint32_t((Format.FillPattern.Pattern - 1) & 63) << 26));
    SetWord(Data, 18, static_cast<Word>(ColorCode(Format.FillPattern.FgColorIndex) |
                                        (ColorCode(Format.FillPattern.BgColorIndex) << 7)));
}

Integer TXFRecord::FontIndex() const
{
    return GetWord(Data, 0);
}

Integer TXFRecord::FormatIndex() const
{
    return GetWord(Data, 2);
}

Integer TXFRecord::GetActualFontIndex(const TFontRecordList& Fonts) const
{
    return Fonts.ListIndex(FontIndex());
}

THWbAlignment TXFRecord::HAlign() const
{
    return static_cast<THWbAlignment>(Data[6] & 7);
}

TVWbAlignment TXFRecord::VAlign() const
{
    // Three bits can hold up to 7, so codes beyond the last known alignment are read as
    // fva_justify.
    return static_cast<TVWbAlignment>(std::min((Data[6] >> 4) & 7, static_cast<int>(fva_justify)));
}

bool TXFRecord::WrapText() const
{
    return Data[6] & 8;
}

Byte TXFRecord::Rotation() const
{
    return Data[7];
}

TWbPatternStyle TXFRecord::CellPattern() const
{
    // Adds back the 1 that the constructor subtracts, so a stored 0 reads as pattern 1.
    return static_cast<TWbPatternStyle>((GetLongWord(Data, 14) >> 26) + 1);
}

Integer TXFRecord::CellFgColorIndex() const
{
    // Not limited below: a stored code of 0 gives -7, so callers must expect zero and negative
    // indexes.
    return (GetWord(Data, 18) & 127) - 7;
}

Integer TXFRecord::CellBgColorIndex() const
{
    return ((GetWord(Data, 18) >> 7) & 127) - 7;
}

TWbBorderStyle TXFRecord::GetBorderStyle(Integer Side) const
{
    // Sides are numbered 0 left, 1 right, 2 top, 3 bottom, as in GetBorderColorIndex and the array
    // in WbFormat. Side 3 therefore reads the high half of byte 11.
    const Byte b = Data[10 + (Side >= 2 ? 1 : 0)];
    return static_cast<TWbBorderStyle>(Side % 2 == 0 ? b & 15 : b >> 4);
}

Integer TXFRecord::GetBorderColorIndex(Integer Side) const
{
    Integer code = 0;
    switch (Side) {
    case 0: code = GetWord(Data, 12) & 127; break;
    case 1: code = (GetWord(Data, 12) >> 7) & 127; break;
    case 2: code = GetLongWord(Data, 14) & 127; break;
    default: code = (GetLongWord(Data, 14) >> 7) & 127; break;
    }
    // Codes below 8 are read as index 1, so a border colour is at least 1 even when none was
    // stored.
    return std::max(code - 7, 1);
}

TWbBorderStyle TXFRecord::DiagonalStyle() const
{
    return static_cast<TWbBorderStyle>((GetLongWord(Data, 14) >> 21) & 15);
}

// Formats cannot be const, because looking up a format may sort the list. With no fonts loaded,
// the font keeps its default values.
TWbFormat TXFRecord::WbFormat(const TFontRecordList& Fonts, TFormatRecordList& Formats) const
{
    TWbFormat f;
    if (Fonts.Count() > 0) f.Font = Fonts.Items(GetActualFontIndex(Fonts))->WbFont();
    TWbOneBorder* sides[] = {&f.Borders.Left, &f.Borders.Right, &f.Borders.Top, &f.Borders.Bottom};
    for (Integer s = 0; s < 4; s++) {
        sides[s]->Style = GetBorderStyle(s);
        sides[s]->ColorIndex = GetBorderColorIndex(s);
    }
    f.Borders.Diagonal.Style = DiagonalStyle();
    f.Borders.Diagonal.ColorIndex = std::max<Integer>(((GetLongWord(Data, 14) >> 14) & 127) - 7, 1);
    f.DiagonalStyle = static_cast<TWbDiagonalBorder>(GetWord(Data, 12) >> 14);
    f.Format = Formats.GetFormat(FormatIndex());
    f.FillPattern.Pattern = CellPattern();
    f.FillPattern.FgColorIndex = CellFgColorIndex();
    f.FillPattern.BgColorIndex = CellBgColorIndex();
    f.HAlignment = HAlign();
    f.VAlignment = VAlign();
    f.Locked = GetWord(Data, 4) & 1;
    f.Hidden = GetWord(Data, 4) & 2;
    // The bits stay in place and are not shifted down, so Parent is a multiple of 16.
    f.Parent = GetWord(Data, 4) & 0xFFF0;
    f.WrapText = WrapText();
    f.ShrinkToFit = Data[8] & 16;
    f.Rotation = Rotation();
    f.Indent = Data[8] & 15;
    return f;
}

void TXFRecord::FillUsedColors(std::vector<bool>& Used, const TFontRecordList& Fonts) const
{
    auto mark = [&](Integer Index) {
        // Indexes outside the vector, including the negative ones a fill colour can give, are
        // skipped.
        if (Index >= 0 && Index < static_cast<Integer>(Used.size())) Used[Index] = true;
    };
    // A border colour counts only if its line is drawn, because the record holds a colour for each
    // side in any case.
    for (Integer s = 0; s < 4; s++)
        if (GetBorderStyle(s) != fbs_None) mark(GetBorderColorIndex(s));
    if (DiagonalStyle() != fbs_None) mark(std::max<Integer>(((GetLongWord(Data, 14) >> 14) & 127) - 7, 1));
    // Pattern 1 marks no fill colour, pattern 2 the foreground only, and the others both colours.
    if (CellPattern() != 1) mark(CellFgColorIndex());
    if (CellPattern() != 1 && CellPattern() != 2) mark(CellBgColorIndex());
    if (Fonts.Count() > 0) mark(Fonts.Items(GetActualFontIndex(Fonts))->ColorIndex());
}

bool TXFRecordList::FindFormat(const TXFRecord& XF, Integer& Index) const
{
    // Compares record data, so two XFs match only if their font and format numbers agree too.
    // Index is negative when nothing matches.
    Index = FindData(XF.Data);
    return Index >= 0;
}

void TXFRecordList::GetUsedColors(Integer Count_, const TFontRecordList& Fonts, std::vector<bool>& Used) const
{
    // Earlier contents of Used are discarded; a negative count gives an empty vector, in which
    // nothing can be marked.
    Used.assign(std::max(Count_, 0), false);
    for (Integer i = 0; i < Count(); i++) Items(i)->FillUsedColors(Used, Fonts);
}
