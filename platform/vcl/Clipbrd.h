// The clipboard as a process-wide service. Until a window system is attached
// (the Qt host replaces the store) it keeps its formats in memory, so that
// copy and paste work between the components of this process.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SysUtils.h"

inline constexpr Word CF_TEXT = 1;

// The number of a named clipboard format; the same name gives the same number.
Word RegisterClipboardFormat(const std::string& Name);

class TClipboard {
public:
    // Open and Close bracket a group of reads or writes; they nest.
    void Open() { FOpenCount++; }
    void Close() { if (FOpenCount > 0) FOpenCount--; }
    void Clear() { FData.clear(); }
    bool HasFormat(Word Format) const { return FData.count(Format) != 0; }
    // The block of one format; empty when the clipboard does not hold it.
    std::vector<Byte> GetAsBytes(Word Format) const;
    // Adds or replaces one format, leaving the others.
    void SetAsBytes(Word Format, std::vector<Byte> Data) { FData[Format] = std::move(Data); }
    std::string AsText() const;
    void SetAsText(const std::string& Text);

private:
    std::map<Word, std::vector<Byte>> FData;
    int FOpenCount = 0;
};

TClipboard& Clipboard();
