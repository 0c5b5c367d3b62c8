// The print settings in one section of an INI file: integers, "Y"/"N" flags,
// enumerations by ordinal, fonts as name, points, style bits and colour, and
// the title lines joined by a backslash and "n".
#include <algorithm>

#include "IniFiles.h"
#include "RezGrid.h"

namespace {

// Loading compares with exactly "Y", so a hand-edited "y" or "1" counts as false.
std::string PrintFlag(bool Value) { return Value ? "Y" : "N"; }

// A stored value has to fit on one line. The carriage return alone produces the mark and the line
// feed after it adds nothing, so "A", CR, LF, "B" is stored as the four characters A\nB.
std::string EncodeTitleLines(const std::string& Text) {
    std::string S;
    for (const char C : Text) {
        if (C == '\r') S += "\\n";
        else if (C != '\n') S += C;
    }
    return S;
}

// Turns each mark back into a full CR LF pair, the line end that EncodeTitleLines started from.
std::string DecodeTitleLines(const std::string& Stored) {
    std::string S;
    for (std::size_t i = 0; i < Stored.size(); ++i) {
        // The length test comes before the look at the next character, so a backslash that ends
        // the value is copied as plain text.
        if (Stored[i] == '\\' && i + 1 < Stored.size() && Stored[i + 1] == 'n') {
            S += "\r\n";
            // Steps over the "n" as well; without it the letter would open the next line.
            ++i;
        } else {
            S += Stored[i];
        }
    }
    return S;
}

// The prefix keeps the fonts of one section apart: "HeaderFont" gives HeaderFontName,
// HeaderFontSize and so on. ReadPrintFont builds the same four keys, so a suffix has to change in
// both.
void WritePrintFont(TIniFile& Ini, const std::string& Section, const std::string& Prefix, const TFont& Font) {
    Ini.WriteString(Section, Prefix + "Name", Font.Name());
    Ini.WriteInteger(Section, Prefix + "Size", Font.Size());
    Ini.WriteInteger(Section, Prefix + "Style", static_cast<int>(Font.Style().ToBits()));
    Ini.WriteInteger(Section, Prefix + "Color", Font.Color());
}

// Changes the caller's font in place. Absent keys give Arial, 10 points and black, whatever the
// font held before; only the style can survive a load.
void ReadPrintFont(const TIniFile& Ini, const std::string& Section, const std::string& Prefix, TFont& Font) {
    const std::string Name = Ini.ReadString(Section, Prefix + "Name", "Arial");
    if (!Name.empty()) Font.SetName(Name);
    // Negative sizes are accepted as well, hence limits on both sides of zero.
    Font.SetSize(std::clamp(Ini.ReadInteger(Section, Prefix + "Size", 10), -MaxFontSize, MaxFontSize));
    // A stored style is the font's whole style; without one the style stays.
    std::string Style = Ini.ReadString(Section, Prefix + "Style", "");
    // Rewrites a C-style hexadecimal prefix into the Pascal one: "0x0F" becomes "$0F". A bare "0x"
    // has no digits and is left alone.
    if (Style.size() > 2 && Style[0] == '0' && (Style[1] == 'x' || Style[1] == 'X')) Style.replace(0, 2, 1, '$');
    // The mask keeps the four lowest bits, so a stored 19 gives style 3. Empty or unreadable text
    // fails the conversion and skips the assignment.
    if (int Bits = 0; TryStrToInt(Style, Bits)) Font.SetStyle(TFontStyles::FromBits(static_cast<unsigned>(Bits) & 15u));
    Font.SetColor(Ini.ReadInteger(Section, Prefix + "Color", clBlack));
}

// The profile's place for a name without a folder is ours to make.
std::string PrintSettingsFile(const std::string& FileName, bool& OwnPlace) {
    const std::string Name = ProfileFileName(FileName);
    // A changed name is the sign that a folder was supplied here. A name that comes back as it
    // went in belongs to the caller, and its folder is not created on saving.
    OwnPlace = Name != FileName;
    return Name;
}

}  // namespace

// Keys and value forms have to match LoadPrintSettings, which reads the same section back; a key
// renamed on one side alone loads as its default.
void TRezUzevirOraz::SavePrintSettings(const std::string& FileName, const std::string& Section) {
    bool OwnPlace = false;
    // Kept in memory and saved in one replace: the file gets every key or none.
    TMemIniFile Ini(PrintSettingsFile(FileName, OwnPlace));
    const TPrintSettings& P = *FPrintSettings;
    const std::string& S = Section;
    Ini.WriteInteger(S, "ColumnSpacing", P.ColumnSpacing());
    Ini.WriteInteger(S, "RowSpacing", P.RowSpacing());
    Ini.WriteInteger(S, "TitleSpacing", P.TitleSpacing());
    Ini.WriteInteger(S, "FixedHeight", P.FixedHeight());
    Ini.WriteInteger(S, "FixedWidth", P.FixedWidth());
    Ini.WriteString(S, "Centered", PrintFlag(P.Centered()));
    Ini.WriteString(S, "NoAutoSize", PrintFlag(P.NoAutoSize()));
    Ini.WriteString(S, "UseFixedHeight", PrintFlag(P.UseFixedHeight()));
    Ini.WriteString(S, "UseFixedWidth", PrintFlag(P.UseFixedWidth()));
    Ini.WriteString(S, "RepeatFixedRows", PrintFlag(P.RepeatFixedRows()));
    Ini.WriteString(S, "RepeatFixedCols", PrintFlag(P.RepeatFixedCols()));
    Ini.WriteString(S, "UseDisplFont", PrintFlag(P.UseDisplayFont()));
    Ini.WriteString(S, "UseDefOrientation", PrintFlag(P.UseDefaultOrientation()));
    // Enumerations go out as their numbers, which makes the order of the enumerators part of the
    // file format: inserting one in the middle would change the meaning of files already saved.
    Ini.WriteInteger(S, "Borders", P.Borders());
    Ini.WriteInteger(S, "BorderStyle", P.BorderStyle());
    Ini.WriteInteger(S, "Date", P.Date());
    Ini.WriteInteger(S, "PageNr", P.PageNr());
    Ini.WriteInteger(S, "Title", P.Title());
    Ini.WriteInteger(S, "Time", P.Time());
    Ini.WriteString(S, "DateFormat", P.DateFormat());
    Ini.WriteString(S, "TitleText", P.TitleText());
    Ini.WriteInteger(S, "FooterSize", P.FooterSize());
    Ini.WriteInteger(S, "HeaderSize", P.HeaderSize());
    Ini.WriteInteger(S, "LeftSize", P.LeftSize());
    Ini.WriteInteger(S, "RightSize", P.RightSize());
    Ini.WriteInteger(S, "FitToPage", P.FitToPage());
    WritePrintFont(Ini, S, "Font", *P.Font());
    WritePrintFont(Ini, S, "HeaderFont", *P.HeaderFont());
    WritePrintFont(Ini, S, "FooterFont", *P.FooterFont());
    Ini.WriteString(S, "PageNumSep", P.PageNumSep());
    Ini.WriteString(S, "PageSuffix", P.PageSuffix());
    Ini.WriteString(S, "PagePrefix", P.PagePrefix());
    Ini.WriteInteger(S, "Orientation", P.Orientation());
    Ini.WriteString(S, "TitleLines", EncodeTitleLines(P.TitleLines()->Text()));
    // The folder has to exist before UpdateFile writes into it, so this comes first.
    if (OwnPlace) ForceDirectories(ExtractFileDir(Ini.FileName()));
    Ini.UpdateFile();
}

// Settings are overwritten one by one, not merged with the present ones: an empty section resets
// spacings, flags, texts and sizes to the defaults given here.
void TRezUzevirOraz::LoadPrintSettings(const std::string& FileName, const std::string& Section) {
    bool OwnPlace = false;
    const TMemIniFile Ini(PrintSettingsFile(FileName, OwnPlace));
    TPrintSettings& P = *FPrintSettings;
    const std::string& S = Section;
    auto Flag = [&](const char* Key, const char* Default) { return Ini.ReadString(S, Key, Default) == "Y"; };
    auto Int = [&](const char* Key, int Default) { return Ini.ReadInteger(S, Key, Default); };
    // The number is checked before the cast, so the setters receive only values from ppNone to
    // ppBottomCenter. An absent key reads as 0 and passes through the same test.
    auto Position = [&](const char* Key) {
        const int V = Int(Key, 0);
        return V >= ppNone && V <= ppBottomCenter ? static_cast<TPrintPosition>(V) : ppNone;
    };

    P.SetColumnSpacing(Int("ColumnSpacing", 20));
    P.SetRowSpacing(Int("RowSpacing", 20));
    P.SetTitleSpacing(Int("TitleSpacing", 20));
    P.SetFixedHeight(Int("FixedHeight", 0));
    P.SetFixedWidth(Int("FixedWidth", 0));
    // Centring is the one flag that is on when its key is absent.
    P.SetCentered(Flag("Centered", "Y"));
    P.SetNoAutoSize(Flag("NoAutoSize", "N"));
    P.SetUseFixedHeight(Flag("UseFixedHeight", "N"));
    P.SetUseFixedWidth(Flag("UseFixedWidth", "N"));
    P.SetRepeatFixedRows(Flag("RepeatFixedRows", "N"));
    P.SetRepeatFixedCols(Flag("RepeatFixedCols", "N"));
    P.SetUseDisplayFont(Flag("UseDisplFont", "N"));
    P.SetUseDefaultOrientation(Flag("UseDefOrientation", "N"));
    P.SetDateFormat(Ini.ReadString(S, "DateFormat", ""));
    P.SetTitleText(Ini.ReadString(S, "TitleText", ""));
    P.SetFooterSize(Int("FooterSize", 100));
    P.SetHeaderSize(Int("HeaderSize", 100));
    P.SetLeftSize(Int("LeftSize", 100));
    P.SetRightSize(Int("RightSize", 100));
    P.SetPageNumSep(Ini.ReadString(S, "PageNumSep", ""));
    P.SetPageSuffix(Ini.ReadString(S, "PageSuffix", ""));
    P.SetPagePrefix(Ini.ReadString(S, "PagePrefix", ""));
    // Out of range: the borders, pen style, scaling and orientation stay as
    // they are, a position becomes none.
    if (const int V = Int("Borders", 0); V >= pbNoborder && V <= pbCustom) P.SetBorders(static_cast<TPrintBorders>(V));
    // The lower bound matters as much as the upper one, since the file can hold a negative number.
    if (const int V = Int("BorderStyle", 0); V >= psSolid && V <= psInsideFrame) P.SetBorderStyle(static_cast<TPenStyle>(V));
    P.SetDate(Position("Date"));
    P.SetPageNr(Position("PageNr"));
    P.SetTitle(Position("Title"));
    P.SetTime(Position("Time"));
    if (const int V = Int("FitToPage", 0); V >= fpNever && V <= fpCustom) P.SetFitToPage(static_cast<TFitToPage>(V));
    ReadPrintFont(Ini, S, "Font", *P.Font());
    ReadPrintFont(Ini, S, "HeaderFont", *P.HeaderFont());
    ReadPrintFont(Ini, S, "FooterFont", *P.FooterFont());
    // Replaces the whole list; without the key the title lines become empty.
    P.TitleLines()->SetText(DecodeTitleLines(Ini.ReadString(S, "TitleLines", "")));
    if (const int V = Int("Orientation", 0); V == poPortrait || V == poLandscape)
        P.SetOrientation(static_cast<TPrinterOrientation>(V));
}
