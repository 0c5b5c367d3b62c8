// The clipboard as a process-wide service. Until a window system is attached
// (the Qt host replaces the store) it keeps its formats in memory, so that
// copy and paste work between the components of this process.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SysUtils.h"

inline constexpr Word CF_TEXT = 1;

// The number of a named clipboard format (0xC000..0xFFFF); the same name
// gives the same number. An empty name gives 0; EOutOfResources when all
// 0x4000 numbers are taken.
Word RegisterClipboardFormat(const std::string& Name);
// The name a format was registered under; "" for CF_TEXT and unknown numbers.
std::string ClipboardFormatName(Word Format);

// Where the clipboard keeps its formats: in memory, or the window system's
// clipboard once a host installs its store.
class TClipboardStore {
public:
    virtual ~TClipboardStore() = default;
    virtual void Clear() = 0;
    virtual bool HasFormat(Word Format) const = 0;
    virtual std::vector<Byte> Get(Word Format) const = 0;
    // Adds or replaces one format, leaving the others.
    virtual void Set(Word Format, std::vector<Byte> Data) = 0;
    // The outermost Open and Close of the clipboard: what is set between
    // them may reach the desktop as one offer.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};
// Installs Store (borrowed; nullptr: the in-memory one) and returns the previous one.
TClipboardStore* SetClipboardStore(TClipboardStore* Store);

class TClipboard {
public:
    // Open and Close bracket a group of reads or writes; they nest.
    void Open();
    void Close();
    void Clear();
    bool HasFormat(Word Format) const;
    // The block of one format; empty when the clipboard does not hold it.
    std::vector<Byte> GetAsBytes(Word Format) const;
    // Adds or replaces one format, leaving the others.
    void SetAsBytes(Word Format, std::vector<Byte> Data);
    std::string AsText() const;
    void SetAsText(const std::string& Text);

private:
    int FOpenCount = 0;
};

TClipboard& Clipboard();

// The HTML of an "HTML Format" block: the bytes from StartHTML to EndHTML of
// the offset-header form ("Version:", then "Name:offset" lines), or the block
// itself when it has no header. False for a header whose offsets are missing,
// out of order or past the block.
bool ClipboardHtml(const std::string& Block, std::string& Html);
