// Workbook-wide cell formats, fonts and the palette of the workbook file.
#include "XLSAdapter.h"

namespace {

// Palette entries 1..56 of the interface (bit 7 ignored) as 0-based entries.
Integer PaletteEntry(Integer Index)
{
    const Integer entry = (Index & 127) - 1;
    // Entry 0 (and 128) would address the colour before the first one.
    if (entry < 0 || entry >= 56) throw EExcelException(ErrIndexOutBounds, {Index, "ColorPalette", 1, 56});
    return entry;
}

}  // namespace

TColor TXLSFile::GetColorPalette(Integer Index) const
{
    return static_cast<TColor>(Book().Globals().GetColorPalette(PaletteEntry(Index)));
}

void TXLSFile::SetColorPalette(Integer Index, std::uint32_t Color)
{
    Edited();
    Book().Globals().SetColorPalette(PaletteEntry(Index), Color);
}

Integer TXLSFile::FormatListCount() const
{
    return Book().Globals().XF().Count();
}

TWbFormat TXLSFile::GetFormatList(Integer Index) const
{
    TWorkbookGlobals& globals = Book().Globals();
    if (globals.XF().Count() == 0) return TWbFormat{};
    if (Index < 0 || Index >= globals.XF().Count()) Index = 0;
    return globals.XF().Items(Index)->WbFormat(globals.Fonts(), globals.Formats());
}

void TXLSFile::SetFormatList(Integer Index, const TWbFormat& Format)
{
    Edited();
    TWorkbookGlobals& globals = Book().Globals();
    // Replacing XF 0 instead would restyle every cell that uses the default.
    if (Index < 0 || Index >= globals.XF().Count())
        throw EExcelException(ErrIndexOutBounds, {Index, "FormatList", 0, globals.XF().Count() - 1});
    globals.XF().SetItem(Index, std::make_unique<TXFRecord>(Format, globals.Fonts(), globals.Formats()));
}

Integer TXLSFile::AddFormat(const TWbFormat& Format)
{
    TWorkbookGlobals& globals = Book().Globals();
    auto record = std::make_unique<TXFRecord>(Format, globals.Fonts(), globals.Formats());
    Integer index = 0;
    // A font or number format new to the book makes a new record too.
    if (globals.XF().FindFormat(*record, index)) return index;
    Edited();
    globals.XF().Add(std::move(record));
    return globals.XF().Count() - 1;
}

Integer TXLSFile::FontListCount() const
{
    return Book().Globals().Fonts().Count() + 1;
}

TWbFont TXLSFile::GetFontList(Integer Index) const
{
    const TFontRecordList& fonts = Book().Globals().Fonts();
    if (fonts.Count() == 0) return TWbFont{};
    Integer record = Index > 4 ? Index - 1 : Index;
    if (Index == 4 || record < 0 || record >= fonts.Count()) record = 0;
    return fonts.Items(record)->WbFont();
}

void TXLSFile::SetFontList(Integer Index, const TWbFont& Font)
{
    Edited();
    if (Index == 4) return;  // there is no font 4
    TFontRecordList& fonts = Book().Globals().Fonts();
    const Integer record = Index > 4 ? Index - 1 : Index;
    // Writing font 0 instead would change the default font of the whole workbook.
    if (record < 0 || record >= fonts.Count())
        throw EExcelException(ErrIndexOutBounds, {Index, "FontList", 0, fonts.Count()});
    fonts.SetItem(record, std::make_unique<TFontRecord>(Font));
}

Integer TXLSFile::AddFont(const TWbFont& Font)
{
    TFontRecordList& fonts = Book().Globals().Fonts();
    const Integer count = fonts.Count();
    const Integer index = fonts.AddFont(Font);
    if (fonts.Count() != count) Edited();
    return index;
}

std::vector<bool> TXLSFile::GetUsedPaletteColors() const
{
    TWorkbookGlobals& globals = Book().Globals();
    // Palette entries 1..56 by their interface numbers; entry 0 stays unused.
    std::vector<bool> used;
    globals.XF().GetUsedColors(57, globals.Fonts(), used);
    return used;
}
