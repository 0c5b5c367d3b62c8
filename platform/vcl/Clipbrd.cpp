#include "Clipbrd.h"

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
    Clear();
    SetAsBytes(CF_TEXT, std::vector<Byte>(Text.begin(), Text.end()));
}

TClipboard& Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}
