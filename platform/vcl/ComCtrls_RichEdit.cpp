// The rich edit's content: rich text read into plain text and plain text
// written as rich text.
#include "ComCtrls.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Classes.h"
#include "CodePage.h"
#include "SysUtils.h"

namespace {

// The cast matters: std::isxdigit is undefined for a negative argument, which a byte from 0x80 up
// becomes where char is signed.
bool IsHexDigit(char C) { return std::isxdigit(static_cast<unsigned char>(C)) != 0; }

}  // namespace

// Walks the source once, keeping a stack of group states. Text outside skipped groups collects in
// Bytes or goes straight to Out; a control word that is not listed below is dropped with its
// parameter, which is how formatting disappears.
std::string RtfToPlainText(std::string_view Source) {
    const std::string Rtf(Source);
    struct TGroup {
        bool Skip;
        int UnicodeSkip;
    };
    std::vector<TGroup> Stack{{false, 1}};
    std::string Out, Bytes;   // Bytes: pending code-page bytes
    // Bytes wait here because a code-page character may take two escapes: \'82\'a0 must be decoded
    // as one pair. Whatever writes to Out directly has to flush first, or the text would change
    // its order. If the pending bytes are not valid in the code page, the whole pending run is
    // read as Latin-1 instead.
    auto Flush = [&] {
        if (Bytes.empty()) return;
        try {
            Out += Cp932ToUtf8(Bytes);
        } catch (const Exception&) {
            Out += Latin1ToUtf8(Bytes);
        }
        Bytes.clear();
    };
    auto Emit = [&](const std::string& S) {
        Flush();
        if (!Stack.back().Skip) Out += S;
    };
    int PendingSkip = 0;   // fallback characters after "\uN"
    char32_t HighSurrogate = 0;
    const std::size_t N = Rtf.size();
    for (std::size_t i = 0; i < N;) {
        const char C = Rtf[i];
        if (C == '{') {
            Stack.push_back(Stack.back());
            ++i;
            PendingSkip = 0;
        } else if (C == '}') {
            Flush();
            // The outermost state is never popped, so Stack.back() stays valid when the source has
            // more closing braces than opening ones.
            if (Stack.size() > 1) Stack.pop_back();
            ++i;
            PendingSkip = 0;
        } else if (C == '\r' || C == '\n') {
            // Raw line ends only lay out the source; line breaks in the text come from \par and
            // \line.
            ++i;
        } else if (static_cast<unsigned char>(C) >= 0x80) {
            // Our text is UTF-8: a character written as it stands is taken whole.
            std::size_t Next = i;
            char32_t Ch = 0;
            Utf8Decode(Rtf, Next, Ch);
            if (PendingSkip > 0) {
                --PendingSkip;
            } else if (!Stack.back().Skip) {
                Flush();
                Utf8Append(Out, Ch);
            }
            i = Next;
        } else if (C != '\\') {
            if (PendingSkip > 0) --PendingSkip;
            else if (!Stack.back().Skip) Bytes += C;
            ++i;
        } else if (i + 1 >= N) {
            ++i;
        } else if (const char D = Rtf[i + 1]; D == '\\' || D == '{' || D == '}') {
            if (PendingSkip > 0) --PendingSkip;
            else if (!Stack.back().Skip) Bytes += D;
            i += 2;
        } else if (D == '\'') {
            if (i + 3 < N && IsHexDigit(Rtf[i + 2]) && IsHexDigit(Rtf[i + 3])) {
                if (PendingSkip > 0) --PendingSkip;
                else if (!Stack.back().Skip) Bytes += static_cast<char>(std::stoi(Rtf.substr(i + 2, 2), nullptr, 16));
                i += 4;
            } else {
                // Without two hex digits only the \' is dropped, and what follows is read as
                // ordinary text.
                i += 2;
            }
        } else if (D == '*') {
            Stack.back().Skip = true;
            i += 2;
        } else if (D == '~') {
            Emit(" ");
            i += 2;
        } else if (D == '_') {
            Emit("-");
            i += 2;
        } else if (std::isalpha(static_cast<unsigned char>(D))) {
            std::size_t j = i + 1;
            while (j < N && std::isalpha(static_cast<unsigned char>(Rtf[j]))) ++j;
            const std::string Word = Rtf.substr(i + 1, j - i - 1);
            std::size_t k = j;
            if (k < N && Rtf[k] == '-') ++k;
            while (k < N && std::isdigit(static_cast<unsigned char>(Rtf[k])) && k - j < 10) ++k;
            // A minus sign with no digit after it is no parameter; std::stol would throw on it.
            const bool HasParam = k > j && !(k == j + 1 && Rtf[j] == '-');
            const long Param = HasParam ? std::stol(Rtf.substr(j, k - j)) : 0;
            if (k < N && Rtf[k] == ' ') ++k;   // the delimiting blank belongs to the word
            i = k;
            PendingSkip = 0;
            if (Word == "par" || Word == "line") Emit("\r\n");
            else if (Word == "tab") Emit("\t");
            else if (Word == "uc" && HasParam) Stack.back().UnicodeSkip = int(std::max(0L, Param));
            else if (Word == "u" && HasParam) {
                Flush();
                // The parameter is a signed 16-bit number, so values from 0x8000 up arrive
                // negative: -223 + 65536 = 65313, which is U+FF21.
                const long U = Param < 0 ? Param + 65536 : Param;
                // A character beyond the 16-bit range comes as two surrogates.
                if (U >= 0xD800 && U <= 0xDBFF) {
                    HighSurrogate = char32_t(U);
                } else if (!Stack.back().Skip) {
                    if (U >= 0xDC00 && U <= 0xDFFF && HighSurrogate)
                        Utf8Append(Out, 0x10000 + ((HighSurrogate - 0xD800) << 10) + (char32_t(U) - 0xDC00));
                    else
                        Utf8Append(Out, char32_t(U));
                }
                if (U < 0xD800 || U > 0xDBFF) HighSurrogate = 0;
                PendingSkip = Stack.back().UnicodeSkip;
            } else if (Word == "fonttbl" || Word == "colortbl" || Word == "stylesheet" || Word == "info" ||
                       Word == "pict" || Word == "object" || Word == "header" || Word == "footer" ||
                       Word == "listtable" || Word == "listoverridetable" || Word == "generator")
                Stack.back().Skip = true;
        } else {
            i += 2;
        }
    }
    Flush();
    // Just one line end is removed, the counterpart of the closing \par that PlainTextToRtf
    // writes; a line end of the text itself survives the round trip.
    if (Out.size() >= 2 && Out.compare(Out.size() - 2, 2, "\r\n") == 0) Out.resize(Out.size() - 2);
    return Out;
}

std::string PlainTextToRtf(std::string_view Text) {
    std::string Out = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 IPAGothic;}}\\uc1\\f0 ";
    auto Unicode = [&](char32_t U) { Out += "\\u" + std::to_string(U >= 0x8000 ? long(U) - 65536 : long(U)) + "?"; };
    for (std::size_t i = 0; i < Text.size();) {
        const char C = Text[i];
        if (C == '\r' || C == '\n') {
            // The line end after \par delimits the word, and the reader ignores it, so no blank is
            // needed. CR LF counts as one break.
            Out += "\\par\r\n";
            i += C == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (C == '\\' || C == '{' || C == '}') {
            Out += '\\';
            Out += C;
            ++i;
            continue;
        }
        if (C == '\t') {
            Out += "\\tab ";
            ++i;
            continue;
        }
        if (static_cast<unsigned char>(C) >= 0x20 && static_cast<unsigned char>(C) < 0x80) {
            Out += C;
            ++i;
            continue;
        }
        char32_t Ch = 0;
        Utf8Decode(Text, i, Ch);
        if (Ch >= 0x10000) {
            Unicode(0xD800 + ((Ch - 0x10000) >> 10));
            Unicode(0xDC00 + ((Ch - 0x10000) & 0x3FF));
        } else {
            Unicode(Ch);
        }
    }
    // The closing paragraph mark of the document.
    Out += "\\par\r\n}";
    return Out;
}

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner), FLines(std::make_unique<TStringList>())
{
    SetTabStop(true);
    SetBorderStyle(bsSingle);
    SetParentColor(false);
    SetColor(clWindow);
    // An edit made through the list comes back as text by way of LinesChanged; the destructor
    // unhooks this before the members go.
    FLines->OnChange = [this](TObject*) { LinesChanged(); };
}

TRichEdit::~TRichEdit()
{
    FLines->OnChange = nullptr;
}

void TRichEdit::TextChanged()
{
    // The lines follow the text: CR LF, LF or CR end a line.
    FSyncingLines = true;
    FLines->BeginUpdate();
    FLines->Clear();
    std::string line;
    for (std::size_t i = 0; i < FText.size(); ++i) {
        const char c = FText[i];
        if (c == '\r' || c == '\n') {
            FLines->Add(line);
            line.clear();
            if (c == '\r' && i + 1 < FText.size() && FText[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // A final line end adds no empty line: "a\r\n" gives one line, while "a\r\n\r\nb" gives "a",
    // "" and "b".
    if (!line.empty())
        FLines->Add(line);
    FLines->EndUpdate();
    FSyncingLines = false;
    ContentChanged();
}

void TRichEdit::LinesChanged()
{
    if (FSyncingLines)
        return;
    std::string text;
    for (int i = 0; i < FLines->Count(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += FLines->Strings(i);
    }
    FText = std::move(text);
    // An empty FRtf means that FText alone is the content, so the formatting is given up here.
    FRtf.clear();
    ContentChanged();
    if (OnChange)
        OnChange(this);
}

void TRichEdit::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    ViewChanged();
}

void TRichEdit::UserEdited(const std::string& NewText)
{
    // Text equal to the present one is no edit: the formatting stays and OnChange is not called.
    if (NewText == FText)
        return;
    FText = NewText;
    FRtf.clear();
    TextChanged();
    if (OnChange)
        OnChange(this);
}

void TRichEdit::LoadFromStream(TStream* Stream) {
    // Reads from the stream's current position to its end; a position at or past the end gives
    // empty content.
    std::string Content(static_cast<std::size_t>(std::max<Int64>(0, Stream->Size() - Stream->Position())), '\0');
    if (!Content.empty()) Stream->ReadBuffer(Content.data(), static_cast<Int64>(Content.size()));
    if (Content.compare(0, 5, "{\\rtf") == 0) {
        // The plain text has to be taken before Content is moved into FRtf, which keeps the source
        // as it was loaded.
        FText = RtfToPlainText(Content);
        FRtf = std::move(Content);
    } else {
        FText = std::move(Content);
        FRtf.clear();
    }
    TextChanged();
}

void TRichEdit::SaveToStream(TStream* Stream) const {
    const std::string Rtf = RichText();
    Stream->WriteBuffer(Rtf.data(), static_cast<Int64>(Rtf.size()));
}

void TRichEdit::Clear() {
    FText.clear();
    FRtf.clear();
    TextChanged();
}

// Replaces the content as plain text and drops the formatting. Like Clear and LoadFromStream it
// does not call OnChange itself, unlike UserEdited.
void TRichEdit::SetText(const std::string& Value) {
    FText = Value;
    FRtf.clear();
    TextChanged();
}
