#include "Clipbrd.h"

Word RegisterClipboardFormat(const std::string& Name)
{
    // Registered formats live above the predefined ones, as on the desktop.
    static std::map<std::string, Word> formats;
    const auto [it, added] = formats.emplace(Name, static_cast<Word>(0xC000 + formats.size()));
    return it->second;
}

std::vector<Byte> TClipboard::GetAsBytes(Word Format) const
{
    const auto it = FData.find(Format);
    return it == FData.end() ? std::vector<Byte>() : it->second;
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
