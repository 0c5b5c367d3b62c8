// Code-page conversions of the text this system exchanges with files:
// CP932 (the 8-bit Japanese text of settings, lists and exports), UTF-16
// (workbook and compound-file names) and Latin-1 (compressed workbook strings).
// std::string is UTF-8 throughout.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// ---- CP932 ----------------------------------------------------------------

// UTF-8 -> CP932 bytes. A character CP932 cannot hold raises ECodePageError
// naming it ("U+00E9 \"é\""). So do the characters that CP932 would store as a
// different one (U+301C 〜 -> ～, U+00A5 ¥ -> \, U+2212 − -> －, ...): text is
// never changed silently. Invalid UTF-8 raises ECodePageError with the offset.
std::string Utf8ToCp932(std::string_view Utf8);

// CP932 bytes -> UTF-8. An invalid or truncated byte sequence raises
// ECodePageError with the offset and the bytes.
std::string Cp932ToUtf8(std::string_view Cp932);

// Fast forms for big texts, written to a buffer the caller owns: Out has room
// for Utf8.size() bytes (Cp932.size() * 3 + 8 when decoding). They return the
// bytes written, or NotConverted for a text that only the forms above can
// convert or name the fault of.
constexpr std::size_t NotConverted = static_cast<std::size_t>(-1);
std::size_t Utf8ToCp932Into(std::string_view Utf8, char* Out);
std::size_t Cp932ToUtf8Into(std::string_view Cp932, char* Out);

// Whether every character of Utf8 can be stored in CP932 unchanged.
bool IsCp932Text(std::string_view Utf8);

// ---- UTF-16 ---------------------------------------------------------------

// Never raises: an invalid UTF-8 byte becomes U+FFFD, one per byte.
std::u16string Utf8ToUtf16(std::string_view Utf8);
// The same into Out (its room kept), for callers converting many texts.
void Utf8ToUtf16Into(std::string_view Utf8, std::u16string& Out);
// Never raises: a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Utf16);

// Joins the two halves of a character beyond U+FFFF that arrive one UTF-16
// unit at a time (one character message each, as the window system sends
// them). Take gives the characters a unit completes: none for a first half,
// which waits for its second; a half without its partner is U+FFFD.
class TUtf16Joiner {
public:
    std::u32string Take(char16_t Unit);

private:
    char16_t FHigh = 0;   // a first half waiting, or 0
};

// ---- Latin-1 --------------------------------------------------------------

std::string Latin1ToUtf8(std::string_view Latin1);
// A character above U+00FF or invalid UTF-8 raises ECodePageError.
std::string Utf8ToLatin1(std::string_view Utf8);
// Whether every character is U+0000..U+00FF (and the text is valid UTF-8).
bool IsLatin1Text(std::string_view Utf8);

// ---- UTF-8 characters ---------------------------------------------------------

// Decodes the character starting at byte Pos and moves Pos past it. On an
// invalid sequence (stray byte, overlong form, surrogate, beyond U+10FFFF,
// truncated) Ch is U+FFFD, Pos moves one byte and the result is false.
// Pos must be < Utf8.size().
bool Utf8Decode(std::string_view Utf8, std::size_t& Pos, char32_t& Ch);
// Appends Ch encoded as UTF-8; surrogates and values beyond U+10FFFF append U+FFFD.
void Utf8Append(std::string& Out, char32_t Ch);
// The characters of Utf8 (an invalid byte gives U+FFFD) and back.
std::u32string Utf8ToUtf32(std::string_view Utf8);
std::string Utf32ToUtf8(std::u32string_view Utf32);
// Number of characters; each invalid byte counts as one.
std::size_t Utf8Length(std::string_view Utf8);
bool IsValidUtf8(std::string_view Utf8);
// "U+301C \"〜\"": how error messages name a character.
std::string DescribeChar(char32_t Ch);

// ---- Any character set --------------------------------------------------------

// UTF-8 -> the character set iconv knows by Charset ("ISO-8859-1",
// "Shift_JIS", "UTF-16"...). Each character the set cannot hold is replaced
// by Missing's text (ASCII), so nothing is dropped silently. An unknown set
// or invalid UTF-8 raises ECodePageError.
std::string Utf8ToCharset(std::string_view Utf8, const std::string& Charset,
                          const std::function<std::string(char32_t)>& Missing);
