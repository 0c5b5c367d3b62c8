/*
 * Keeps an INI file as a cached list of sections whose lines hold both their original text and the
 * parsed key and value. Lookups refresh the cache from disk first, then search it. Changes go
 * through Modify, which edits a copy of the cache and either swaps it in, when working in memory,
 * or hands it to Save, which replaces the file before taking the copy over. Sections, bytes and
 * stamp describe the same state of the file and have to be updated together. Two free functions at
 * the end work out file names in the settings folder.
 */
#include "IniFiles.h"

#include "Classes.h"
#include "SafeSave.h"
#include "ShlObj.h"
#include "TextFiles.h"

#include <cstdlib>
#include <exception>
#include <ctime>
#include <sys/stat.h>

namespace {

// Wall-clock time in the unit of the stamp's file times, so that Refresh can subtract one from the
// other.
Int64 CurrentTimeNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<Int64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool IsQuote(char C)
{
    return C == '"' || C == '\'';
}

bool HasOuterQuotes(const std::string& S)
{
    // The length test keeps a lone quote from counting as a pair, and both ends must be the same
    // character.
    return S.size() >= 2 && IsQuote(S.front()) && S.front() == S.back();
}

std::string ValueAsRead(const std::string& Raw)
{
    // Blanks outside the quotes go and those inside stay. A single pair comes off, so ""x"" reads
    // as "x" with its inner quotes.
    std::string v = Trim(Raw);
    return HasOuterQuotes(v) ? v.substr(1, v.size() - 2) : v;
}

// The text to write so that reading gives Value back unchanged.
std::string ValueAsWritten(const std::string& Value)
{
    // A value such as 'x' would lose its quotes on reading, so it is written as "'x'", from which
    // reading takes the outer pair alone.
    if (Value.empty() || (Trim(Value) == Value && !HasOuterQuotes(Value)))
        return Value;
    return '"' + Value + '"';
}

bool HasLineBreak(const std::string& S)
{
    return S.find_first_of("\r\n") != std::string::npos;
}

[[noreturn]] void Refuse(const std::string& FileName, const std::string& What)
{
    throw EIniFileException(Format("%s: %s", {FileName, What}));
}

}  // namespace

TIniFile::TIniFile(const std::string& FileName) : FFileName(FileName)
{
    // Refresh parses when the bytes differ from the empty FBytes, so a missing or empty file
    // leaves this list as it is, in the shape Parse would give.
    FSections.emplace_back();  // the lines before the first section
    Refresh();
}

TIniFile::TIniFile(const std::string& FileName, TEmpty) : FFileName(FileName), FInMemory(true)
{
    FSections.emplace_back();
}

TIniFile::TFileStamp TIniFile::StampOf(const std::string& FileName)
{
    TFileStamp stamp;
    struct stat st;
    // An empty name, a directory or a failing stat gives the default stamp with Exists false,
    // which Refresh treats as an empty file.
    if (FileName.empty() || stat(FileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return stamp;
    stamp.Exists = true;
    stamp.Device = static_cast<Int64>(st.st_dev);
    stamp.Inode = static_cast<Int64>(st.st_ino);
    stamp.Size = static_cast<Int64>(st.st_size);
    stamp.Modified = static_cast<Int64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.Changed = static_cast<Int64>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

std::vector<TIniFile::TSection> TIniFile::Parse(const std::string& Bytes, const std::string& FileName)
{
    std::vector<TSection> sections(1);  // the lines before the first section
    for (std::string& text : DecodeTextLines(Bytes, FileName)) {
        const std::string t = TrimLeft(text);
        const std::size_t close = t.find(']');
        // "[ Main ] x" opens section "Main" and keeps the whole line as its header. A line with
        // "[" but no "]" is no header and is tried as a key line below.
        if (!t.empty() && t[0] == '[' && close != std::string::npos) {
            TSection s;
            s.HasHeader = true;
            s.Name = Trim(t.substr(1, close - 1));
            s.Header = std::move(text);
            sections.push_back(std::move(s));
            continue;
        }
        TLine line;
        const std::size_t eq = t.find('=');
        // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c". Comments, lines
        // without "=" and lines with nothing before it are kept as plain text, so that a save
        // writes them back.
        if (!t.empty() && t[0] != ';' && eq != std::string::npos) {
            line.Key = Trim(t.substr(0, eq));
            line.Value = ValueAsRead(t.substr(eq + 1));
            line.IsKey = !line.Key.empty();
        }
        line.Text = std::move(text);
        sections.back().Lines.push_back(std::move(line));
    }
    return sections;
}

void TIniFile::Refresh() const
{
    // File times move in clock ticks: a rewrite of the same size within the
    // tick of the last look keeps every stamp field.
    constexpr Int64 kRacyNs = 2000000000;
    if (FInMemory)
        return;
    const TFileStamp now = StampOf(FFileName);
    // A file written half a second ago is read and compared on each call until it is two seconds
    // old. The absolute value also covers a file time slightly ahead of the clock.
    const bool racy = now.Exists && std::abs(CurrentTimeNs() - now.Modified) < kRacyNs;
    if (now == FStamp && !racy)
        return;
    const std::string bytes = now.Exists ? ReadFileBytes(FFileName) : std::string();
    // Equal bytes keep the parsed sections. Parse runs before FBytes is set, so text that cannot
    // be converted raises and leaves the old cache in place.
    if (bytes != FBytes) {
        FSections = Parse(bytes, FFileName);
        FBytes = bytes;
    }
    // This stamp was taken before the read, so a change made during the read shows up as a
    // different stamp next time.
    FStamp = now;
}

int TIniFile::SectionIndex(const std::vector<TSection>& Sections, const std::string& Section)
{
    const std::string name = Trim(Section);
    // Sections without a header are skipped, so an empty name does not find the lines before the
    // first one. Of two sections with the same name the later is not reached.
    for (std::size_t i = 0; i < Sections.size(); ++i)
        if (Sections[i].HasHeader && AnsiSameText(Sections[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

// The pointer leads into FSections, as does the one from FindKey: a later refresh or change may
// leave it dangling, so use it at once and do not keep it.
const TIniFile::TSection* TIniFile::FindSection(const std::string& Section) const
{
    Refresh();
    const int i = SectionIndex(FSections, Section);
    return i < 0 ? nullptr : &FSections[static_cast<std::size_t>(i)];
}

const TIniFile::TLine* TIniFile::FindKey(const std::string& Section, const std::string& Ident) const
{
    const TSection* s = FindSection(Section);
    if (!s)
        return nullptr;
    const std::string key = Trim(Ident);
    for (const TLine& line : s->Lines)
        if (line.IsKey && AnsiSameText(line.Key, key))
            return &line;
    return nullptr;
}

bool TIniFile::SectionExists(const std::string& Section) const
{
    const TSection* s = FindSection(Section);
    if (s)
        for (const TLine& line : s->Lines)
            if (line.IsKey)
                return true;
    return false;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const
{
    return FindKey(Section, Ident) != nullptr;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const
{
    const TLine* line = FindKey(Section, Ident);
    // A key that is present with an empty value gives "", not Default.
    return line ? line->Value : Default;
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const
{
    std::string s = ReadString(Section, Ident, "");
    // StrToIntDef is given the "$" form of hexadecimal: "0x1F" becomes "$1F". A bare "0x" is left
    // as it is.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.replace(0, 2, 1, '$');
    return StrToIntDef(s, Default);
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const
{
    // Default travels as 1 or 0, so a missing key or a text that is no number gives it back.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& Section, const std::string& Ident, double Default) const
{
    double v;
    // v has no value of its own until the conversion succeeds, so it is read in that case alone.
    return TryStrToFloat(ReadString(Section, Ident, ""), v) ? v : Default;
}

TDateTime TIniFile::ReadDate(const std::string& Section, const std::string& Ident, TDateTime Default) const
{
    TDateTime v;
    return TryStrToDate(ReadString(Section, Ident, ""), v) ? v : Default;
}

TDateTime TIniFile::ReadDateTime(const std::string& Section, const std::string& Ident,
                                 TDateTime Default) const
{
    TDateTime v;
    return TryStrToDateTime(ReadString(Section, Ident, ""), v) ? v : Default;
}

template <class F>
void TIniFile::Modify(F Change)
{
    // Refreshing first applies the change to the file's present content. Change must edit the copy
    // it is given, and returns false when there was nothing to do, so that no save follows.
    Refresh();
    std::vector<TSection> next = FSections;
    if (!Change(next))
        return;
    if (FInMemory)
        FSections = std::move(next);
    else
        Save(std::move(next));
}

void TIniFile::Save(std::vector<TSection> Sections)
{
    std::vector<std::string> lines;
    // The file is built from Header and Text, not from Key and Value, so untouched lines go back
    // as they stood. Code that changes a line's Value must set its Text too.
    for (const TSection& s : Sections) {
        if (s.HasHeader)
            lines.push_back(s.Header);
        for (const TLine& line : s.Lines)
            lines.push_back(line.Text);
    }
    // A character CP932 cannot hold is reported as itself, before any file is touched.
    const std::string bytes = EncodeTextLines(lines, FFileName);
    try {
        SafeSaveBytes(FFileName, bytes);
    } catch (const Exception&) {
        std::throw_with_nested(EIniFileException(Format("%s に書き込めません", {FFileName})));
    }
    // Reached after a successful save, so a failure above leaves the cache as it was. The kept
    // bytes spare a parse when Refresh reads the file again.
    FSections = std::move(Sections);
    FBytes = bytes;
    FStamp = StampOf(FFileName);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
    const std::string section = Trim(Section);
    const std::string key = Trim(Ident);
    // A "]" would end the name early when the header is read back.
    if (section.empty() || HasLineBreak(section) || section.find(']') != std::string::npos)
        Refuse(FFileName, Format("invalid section name \"%s\"", {Section}));
    // Each of these would read back as something else: key "a=b" with value 1 would become key "a"
    // with value "b=1", and a leading ";" would make the line a comment.
    if (key.empty() || HasLineBreak(key) || key.find('=') != std::string::npos || key[0] == '[' || key[0] == ';')
        Refuse(FFileName, Format("invalid key name \"%s\"", {Ident}));
    if (HasLineBreak(Value))
        Refuse(FFileName, Format("the value of [%s] %s holds a line break", {section, key}));
    const std::string written = ValueAsWritten(Value);

    Modify([&](std::vector<TSection>& sections) {
        int index = SectionIndex(sections, section);
        if (index < 0) {
            TSection s;
            s.HasHeader = true;
            s.Name = section;
            s.Header = "[" + section + "]";
            sections.push_back(std::move(s));
            index = static_cast<int>(sections.size()) - 1;
        }
        // Taken after the possible push_back, which may move the sections in memory.
        TSection* target = &sections[static_cast<std::size_t>(index)];
        std::size_t insertAt = 0;  // after the section's last key, else right after its header
        for (std::size_t i = 0; i < target->Lines.size(); ++i) {
            TLine& line = target->Lines[i];
            if (!line.IsKey)
                continue;
            if (AnsiSameText(line.Key, key)) {
                // The key keeps the spelling it has in the file, but indentation and blanks around
                // "=" go: "  Name = x" becomes "Name=y". Value holds the unquoted text, as Parse
                // would leave it.
                line.Text = line.Key + "=" + written;
                line.Value = Value;
                return true;
            }
            // Blank lines and comments after the last key do not move this on, so a new key goes
            // above them and the gap before the next section stays.
            insertAt = i + 1;
        }
        TLine line;
        line.Text = key + "=" + written;
        line.IsKey = true;
        line.Key = key;
        line.Value = Value;
        target->Lines.insert(target->Lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
        return true;
    });
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& Section, const std::string& Ident, double Value)
{
    WriteString(Section, Ident, FloatToStr(Value));
}

void TIniFile::ListKeys(const std::string& Section, TStrings* Strings, bool WithValues) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    // An absent section leaves the list empty. Values are listed without their quotes, as
    // ReadString returns them.
    if (const TSection* s = FindSection(Section))
        for (const TLine& line : s->Lines)
            if (line.IsKey)
                Strings->Add(WithValues ? line.Key + "=" + line.Value : line.Key);
    Strings->EndUpdate();
}

void TIniFile::ReadSection(const std::string& Section, TStrings* Strings) const
{
    ListKeys(Section, Strings, false);
}

void TIniFile::ReadSections(TStrings* Strings) const
{
    Refresh();
    Strings->BeginUpdate();
    Strings->Clear();
    // Sections without keys are listed too, although SectionExists denies them, and a repeated
    // name appears each time it occurs.
    for (const TSection& s : FSections)
        if (s.HasHeader)
            Strings->Add(s.Name);
    Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings) const
{
    ListKeys(Section, Strings, true);
}

void TIniFile::EraseSection(const std::string& Section)
{
    Modify([&](std::vector<TSection>& sections) {
        const int i = SectionIndex(sections, Section);
        // The section goes with its comments and blank lines. If the name occurs twice, the later
        // section is found from then on.
        if (i >= 0)
            sections.erase(sections.begin() + i);
        return i >= 0;
    });
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident)
{
    const std::string key = Trim(Ident);
    Modify([&](std::vector<TSection>& sections) {
        const int i = SectionIndex(sections, Section);
        if (i < 0)
            return false;
        std::vector<TLine>& lines = sections[static_cast<std::size_t>(i)].Lines;
        for (auto line = lines.begin(); line != lines.end(); ++line)
            if (line->IsKey && AnsiSameText(line->Key, key)) {
                // Erasing invalidates the iterator, so the loop must end here. A later duplicate
                // of the key, if there is one, becomes the one that is read.
                lines.erase(line);
                return true;
            }
        return false;
    });
}

void TIniFile::UpdateFile()
{
    // Does nothing when working in memory, so Save then writes the changes gathered there over
    // whatever the file holds.
    Refresh();
    Save(FSections);
}

std::string ProfileFileName(const std::string& FileName)
{
    // A name with "/" already says where the file is, even relative to the current folder, and is
    // not moved.
    if (FileName.empty() || FileName.find('/') != std::string::npos)
        return FileName;
    const std::string folder = ApplicationConfigFolder();
    return folder.empty() ? FileName : folder + "/" + FileName;
}

std::string RegistryKeyFileName(const std::string& KeyPath)
{
    std::string path;
    std::string part;
    // Ends one part of the path. Leading and doubled separators give empty parts, which are
    // skipped; ".." is dropped, not resolved, so "\Software\Demo\..\View" ends in
    // "/registry/software/demo/view.ini".
    auto addPart = [&] {
        if (!part.empty() && part != "." && part != "..")
            path += "/" + LowerCase(part);
        part.clear();
    };
    for (char c : KeyPath) {
        if (c == '\\' || c == '/')
            addPart();
        else
            part += c;
    }
    // The last part has no separator after it and is added here.
    addPart();
    const std::string folder = ApplicationConfigFolder();
    if (path.empty() || folder.empty())
        return "";
    return folder + "/registry" + path + ".ini";
}
