// The class library's INI file: sections of "key=value" lines with the
// platform's profile rules. The file is CP932 with CR LF line ends.
#pragma once

#include <string>
#include <vector>

#include "SysUtils.h"

class TStrings;

VCL_EXCEPTION(EIniFileException, Exception);

// Section and key names match without regard to letter case (ASCII and
// full-width Latin); names are trimmed. Values read are trimmed and lose one
// pair of surrounding quotes; a value that would not read back as written
// (outer blanks, outer quotes) is written inside double quotes.
// Like the platform's profile calls, every read sees the file as it is now:
// the object reads it when made and again whenever it changed on disk since
// (another object or program wrote it). Each write, erase and delete applies
// to the file as it is now and saves the whole file atomically, keeping the
// order of sections and keys, comments and blank lines. A save that fails raises EIniFileException
// "<path> に書き込めません" with the system's reason nested in it (std::rethrow_if_nested), and
// leaves the file and this object as they were.
class TIniFile : public TObject {
public:
    // A missing file reads as empty. A file that cannot be read or converted
    // raises (EFOpenError, EReadError, ECodePageError naming the line), here
    // and in any later call that finds it changed so.
    explicit TIniFile(const std::string& FileName);

    const std::string& FileName() const { return FFileName; }

    // True when the section holds at least one key, as the class library tests it.
    bool SectionExists(const std::string& Section) const;
    bool ValueExists(const std::string& Section, const std::string& Ident) const;

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;
    // Decimal or hexadecimal ("$1F", "0x1F"); anything else gives Default.
    int ReadInteger(const std::string& Section, const std::string& Ident, int Default) const;
    // Any non-zero integer is true.
    bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
    double ReadFloat(const std::string& Section, const std::string& Ident, double Default) const;
    TDateTime ReadDate(const std::string& Section, const std::string& Ident, TDateTime Default) const;
    TDateTime ReadDateTime(const std::string& Section, const std::string& Ident, TDateTime Default) const;

    // A value with a line break, or a name the file could not hold (empty, with
    // a line break, "=" in a key, "]" in a section) raises EIniFileException.
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
    void WriteInteger(const std::string& Section, const std::string& Ident, int Value);
    void WriteBool(const std::string& Section, const std::string& Ident, bool Value);  // "1" / "0"
    void WriteFloat(const std::string& Section, const std::string& Ident, double Value);

    // Fill Strings (cleared first) in file order: the section's keys, every
    // section name, or the section's "key=value" pairs.
    void ReadSection(const std::string& Section, TStrings* Strings) const;
    void ReadSections(TStrings* Strings) const;
    void ReadSectionValues(const std::string& Section, TStrings* Strings) const;

    void EraseSection(const std::string& Section);
    void DeleteKey(const std::string& Section, const std::string& Ident);
    // Writes the file again as it reads now (every change is saved already).
    void UpdateFile();

protected:
    // Starts empty and in memory, without reading the file.
    struct TEmpty {};
    TIniFile(const std::string& FileName, TEmpty);
    // Keeps changes in memory until UpdateFile, and reads the file only when made.
    void KeepInMemory() { FInMemory = true; }

private:
    struct TLine {
        std::string Text;    // as it stands in the file
        bool IsKey = false;
        std::string Key;     // trimmed
        std::string Value;   // trimmed, unquoted
    };
    struct TSection {
        bool HasHeader = false;  // only the lines before the first header lack one
        std::string Name;
        std::string Header;
        std::vector<TLine> Lines;
    };

    // What tells one state of the file on disk from another; a save by
    // rename always gives a new inode.
    struct TFileStamp {
        bool Exists = false;
        Int64 Device = 0, Inode = 0, Size = 0, Modified = 0, Changed = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    static TFileStamp StampOf(const std::string& FileName);
    static std::vector<TSection> Parse(const std::string& Bytes, const std::string& FileName);
    // Re-reads the file when its stamp is not the one last read or written,
    // or when it changed so recently that the file system's clock may not
    // tell (then the bytes are compared).
    void Refresh() const;

    // Index of the first section of that name (trimmed, any letter case), -1 when absent.
    static int SectionIndex(const std::vector<TSection>& Sections, const std::string& Section);
    const TSection* FindSection(const std::string& Section) const;
    const TLine* FindKey(const std::string& Section, const std::string& Ident) const;
    // Applies Change to a copy, saves it and keeps it only when the save worked.
    template <class F>
    void Modify(F Change);
    // Saves Sections and takes them as the cache.
    void Save(std::vector<TSection> Sections);
    void ListKeys(const std::string& Section, TStrings* Strings, bool WithValues) const;

    std::string FFileName;
    // A cache of the file: reads refresh it, so it changes under const calls.
    mutable std::vector<TSection> FSections;
    mutable TFileStamp FStamp;
    mutable std::string FBytes;  // the file's bytes as last read or written
    bool FInMemory = false;
};

// The INI file read once into memory: writes, erases and deletes change only
// the memory, and UpdateFile saves the whole content in one atomic replace
// (so a set of keys reaches the file completely or not at all). A failed
// UpdateFile raises as TIniFile's saves do and keeps the changes in memory.
class TMemIniFile : public TIniFile {
public:
    explicit TMemIniFile(const std::string& FileName) : TIniFile(FileName) { KeepInMemory(); }
    // Without reading the file: UpdateFile replaces whatever it holds with the
    // keys written here (for a file that cannot be read).
    static TMemIniFile Fresh(const std::string& FileName) { return TMemIniFile(FileName, TEmpty{}); }

private:
    TMemIniFile(const std::string& FileName, TEmpty) : TIniFile(FileName, TEmpty{}) {}
};

// Where the profile functions keep an INI file named without a folder: in the
// program's settings folder (ApplicationConfigFolder). A name with a folder,
// or any name when that folder is unknown, stays as it is.
std::string ProfileFileName(const std::string& FileName);

// The stand-in for a key of the user's registry: one INI file per key path,
// $XDG_CONFIG_HOME/<program>/registry/<key>/.../<last key>.ini, the path's
// parts (a backslash or "/" between them) in lower case, as registry keys ignore
// case; "." and ".." parts are dropped, so that no key leads outside.
// Sub-keys are the file's sections; integers are kept in decimal and text as
// it stands. "" for a path without a part or when the folder is unknown.
std::string RegistryKeyFileName(const std::string& KeyPath);
