/*
 * Keeps a process-wide clipboard and a register of named formats. TClipboard passes its reads and
 * writes to the store picked by Store(): the installed one if there is one, otherwise a map in
 * memory. Open and Close count their nesting and tell the store about the outermost pair; no other
 * method checks that count. Format names and their numbers live in a separate map, so changing the
 * store leaves them as they are. ClipboardHtml uses none of this state.
 */
#include "Clipbrd.h"

#include <algorithm>
#include <string_view>

namespace {
std::map<std::string, Word>& Formats()
{
    static std::map<std::string, Word> formats;
    return formats;
}

class TMemoryStore : public TClipboardStore {
public:
    void Clear() override { FData.clear(); }
    bool HasFormat(Word Format) const override { return FData.count(Format) != 0; }
    std::vector<Byte> Get(Word Format) const override
    {
        const auto it = FData.find(Format);
        return it == FData.end() ? std::vector<Byte>() : it->second;
    }
    void Set(Word Format, std::vector<Byte> Data) override { FData[Format] = std::move(Data); }

private:
    std::map<Word, std::vector<Byte>> FData;
};

// Returns a reference to the pointer itself, so that SetClipboardStore can swap in a new one.
TClipboardStore*& CurrentStore()
{
    static TClipboardStore* store = nullptr;
    return store;
}

TClipboardStore& Store()
{
    static TMemoryStore memory;
    return CurrentStore() ? *CurrentStore() : memory;
}
}  // namespace

Word RegisterClipboardFormat(const std::string& Name)
{
    // Registered formats live above the predefined ones, as on the desktop.
    if (Name.empty())
        return 0;
    auto& formats = Formats();
    if (const auto it = formats.find(Name); it != formats.end())
        return it->second;
    // 0x4000 names fill the range; a number that wrapped would name another format.
    if (formats.size() >= 0x4000)
        throw EOutOfResources("Too many registered clipboard formats: " + Name);
    // The size before the insertion gives the next free number: the first name gets 0xC000, the
    // second 0xC001, the last 0xFFFF.
    return formats.emplace(Name, static_cast<Word>(0xC000 + formats.size())).first->second;
}

std::string ClipboardFormatName(Word Format)
{
    for (const auto& [name, number] : Formats())
        if (number == Format)
            return name;
    return "";
}

TClipboardStore* SetClipboardStore(TClipboardStore* Store)
{
    std::swap(CurrentStore(), Store);
    return Store;
}

void TClipboard::Open()
{
    if (FOpenCount++ == 0)
        Store().BeginUpdate();
}

void TClipboard::Close()
{
    // A Close without an Open is ignored, so the count never falls below 0.
    if (FOpenCount > 0 && --FOpenCount == 0)
        Store().EndUpdate();
}

void TClipboard::Clear()
{
    Store().Clear();
}

bool TClipboard::HasFormat(Word Format) const
{
    return Store().HasFormat(Format);
}

std::vector<Byte> TClipboard::GetAsBytes(Word Format) const
{
    return Store().Get(Format);
}

void TClipboard::SetAsBytes(Word Format, std::vector<Byte> Data)
{
    Store().Set(Format, std::move(Data));
}

std::string TClipboard::AsText() const
{
    const std::vector<Byte> bytes = GetAsBytes(CF_TEXT);
    return std::string(bytes.begin(), bytes.end());
}

void TClipboard::SetAsText(const std::string& Text)
{
    // Drops the other formats too, so that none is left describing older content.
    Clear();
    SetAsBytes(CF_TEXT, std::vector<Byte>(Text.begin(), Text.end()));
}

TClipboard& Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}

bool ClipboardHtml(const std::string& Block, std::string& Html)
{
    if (Block.compare(0, 8, "Version:") != 0) {
        Html = Block;
        return true;
    }
    // The header's lines come before the first "<"; each offset counts bytes from the block's start.
    const std::size_t HeaderEnd = std::min(Block.find('<'), Block.size());
    auto Offset = [&](const char* Name, long long& Value) {
        // The leading newline makes the name match only at the start of a line.
        const std::string Key = std::string("\n") + Name + ":";
        const std::size_t At = std::string_view(Block).substr(0, HeaderEnd).find(Key);
        if (At == std::string::npos || At >= HeaderEnd)
            return false;
        std::size_t p = At + Key.size();
        Value = 0;
        std::size_t Digits = 0;
        // Twelve digits at most keep the value far inside long long.
        while (p < HeaderEnd && Block[p] >= '0' && Block[p] <= '9' && Digits < 12) {
            Value = Value * 10 + (Block[p++] - '0');
            ++Digits;
        }
        return Digits > 0;
    };
    long long Start = 0, End = 0;
    if (!Offset("StartHTML", Start) || !Offset("EndHTML", End))
        return false;
    const auto Size = static_cast<long long>(Block.size());
    // With "<" at byte 36 of a 44-byte block, StartHTML:36 and EndHTML:44 pass and give the last 8
    // bytes; a start of 35 would lie in the header and fails.
    if (Start < static_cast<long long>(HeaderEnd) || End < Start || End > Size)
        return false;
    Html = Block.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(End - Start));
    return true;
}
