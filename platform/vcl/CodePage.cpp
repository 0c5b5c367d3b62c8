/*
 * Converts UTF-8 to and from CP932, UTF-16, UTF-32 and Latin-1, and into character sets that iconv
 * knows by name. Utf8Decode and Utf8Append do the work on single characters. CP932 text first goes
 * through a table shared by the threads, which learns each character from iconv; when the table
 * has no answer, the whole text is converted again by iconv, which gives the result or the error.
 * Conversions into CP932, Latin-1 and named sets raise ECodePageError on malformed UTF-8, while
 * those into UTF-16 and UTF-32 put U+FFFD in its place.
 */
#include "CodePage.h"

#include "SysUtils.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Also a character that valid text may contain, so malformed input is known by the false that
// Utf8Decode returns, not by this value.
constexpr char32_t kReplacement = 0xFFFD;

bool IsAscii(std::string_view S) {
    for (unsigned char c : S)
        if (c >= 0x80) return false;
    return true;
}

// An iconv descriptor opened once per thread: opening one costs far more than
// converting a line.
class IconvDescriptor {
public:
    IconvDescriptor(const char* To, const char* From) : FCd(iconv_open(To, From)) {
        // Throwing here means the destructor never runs on a failed descriptor. The thread_local
        // that was being built stays unset, so the next call tries to open it again.
        if (FCd == reinterpret_cast<iconv_t>(-1))
            throw ECodePageError(std::string("Cannot convert from ") + From + " to " + To +
                                 ": the system has no such converter");
    }
    ~IconvDescriptor() { iconv_close(FCd); }
    // Each object owns its descriptor; a copy would close it a second time.
    IconvDescriptor(const IconvDescriptor&) = delete;
    IconvDescriptor& operator=(const IconvDescriptor&) = delete;
    iconv_t Get() const {
        iconv(FCd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return FCd;
    }

private:
    iconv_t FCd;
};

iconv_t ToCp932() {
    // An iconv descriptor carries conversion state, so each thread has its own. The handle
    // returned is borrowed: it is closed when the thread ends, not by the caller.
    thread_local IconvDescriptor cd("CP932", "UTF-8");
    return cd.Get();
}

iconv_t FromCp932() {
    thread_local IconvDescriptor cd("UTF-8", "CP932");
    return cd.Get();
}

// Converts In whole. Returns true, or false with ErrorOffset set to the byte
// of In that iconv refused (errno EILSEQ or EINVAL).
bool RunIconv(iconv_t Cd, std::string_view In, std::size_t OutGuess, std::string& Out,
              std::size_t& ErrorOffset) {
    // The extra 16 bytes keep the buffer from being empty when the guess is 0, so that doubling it
    // below always gains room.
    Out.resize(OutGuess + 16);
    char* ip = const_cast<char*>(In.data());
    std::size_t il = In.size();
    char* op = Out.data();
    std::size_t ol = Out.size();
    while (il > 0) {
        // iconv moves ip and op forward and counts il and ol down even when it fails, so the next
        // round goes on where this one stopped.
        if (iconv(Cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            // The position is kept as an offset, because resize may move the buffer and leave op
            // pointing into the old one.
            const std::size_t used = static_cast<std::size_t>(op - Out.data());
            Out.resize(Out.size() * 2);
            op = Out.data() + used;
            ol = Out.size() - used;
            continue;
        }
        // ip stands at the first byte of the refused character, so the difference is its offset in
        // In.
        ErrorOffset = static_cast<std::size_t>(ip - In.data());
        return false;
    }
    Out.resize(static_cast<std::size_t>(op - Out.data()));
    return true;
}

std::string Hex2(unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", c);
    return buf;
}

[[noreturn]] void RaiseInvalidUtf8(std::string_view S, std::size_t Offset) {
    throw ECodePageError("Invalid UTF-8 byte " + Hex2(static_cast<unsigned char>(S[Offset])) +
                         " at offset " + std::to_string(Offset));
}

// The CP932 form these characters would take reads back as another character.
char32_t Cp932Substitute(char32_t Ch) {
    // The result 0 means that there is no substitute, so callers also use this as a test for the
    // characters listed.
    switch (Ch) {
    case 0x00A2: return 0xFFE0;  // ¢ -> ￠
    case 0x00A3: return 0xFFE1;  // £ -> ￡
    case 0x00A5: return 0x005C;  // ¥ -> backslash
    case 0x00AC: return 0xFFE2;  // ¬ -> ￢
    case 0x2014: return 0x2015;  // — -> ―
    case 0x2016: return 0x2225;  // ‖ -> ∥
    case 0x203E: return 0x007E;  // ‾ -> ~
    case 0x2212: return 0xFF0D;  // − -> －
    case 0x301C: return 0xFF5E;  // 〜 -> ～
    default: return 0;
    }
}

// iconv drops the tag characters without a trace.
bool IsTagChar(char32_t Ch) { return Ch >= 0xE0000 && Ch <= 0xE007F; }

// For U+2014 the message names that character and adds that U+2015 can be used; for a character
// without a substitute it ends after the first part.
[[noreturn]] void RaiseNotCp932(char32_t Ch) {
    std::string msg = "Character " + DescribeChar(Ch) + " cannot be stored in code page 932";
    if (char32_t sub = Cp932Substitute(Ch)) msg += "; use " + DescribeChar(sub);
    throw ECodePageError(msg);
}

// Finds the first character that CP932 cannot hold unchanged before iconv sees
// it; iconv itself refuses the rest. Returns false with Bad set, or raises on
// invalid UTF-8 when Raise is set.
bool ScanForCp932(std::string_view S, bool Raise, char32_t& Bad) {
    std::size_t pos = 0;
    while (pos < S.size()) {
        if (static_cast<unsigned char>(S[pos]) < 0x80) {
            ++pos;
            continue;
        }
        // Utf8Decode moves pos even when it fails, so the start is kept for the error message.
        const std::size_t start = pos;
        char32_t ch;
        if (!Utf8Decode(S, pos, ch)) {
            if (Raise) RaiseInvalidUtf8(S, start);
            // Without Raise, malformed input is reported as U+FFFD, since there is no character to
            // name.
            Bad = kReplacement;
            return false;
        }
        if (Cp932Substitute(ch) || IsTagChar(ch)) {
            Bad = ch;
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- UTF-8 characters -------------------------------------------------------

bool Utf8Decode(std::string_view S, std::size_t& Pos, char32_t& Ch) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(S[i]); };
    // Pos must be below S.size(): the first byte is read without a check.
    const unsigned char b0 = byte(Pos);
    if (b0 < 0x80) {
        Ch = b0;
        ++Pos;
        return true;
    }
    std::size_t len;
    char32_t cp;
    char32_t min;
    // 0xC0 and 0xC1 could only start overlong forms and 0xF5 upwards only values above 0x10FFFF,
    // so they count as malformed, as does a continuation byte in this place.
    if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else { len = 0; cp = 0; min = 0; }
    // The length is checked before the loop reads on, so a character cut off at the end fails
    // without a read past S.
    bool ok = len != 0 && Pos + len <= S.size();
    for (std::size_t i = 1; ok && i < len; ++i) {
        const unsigned char b = byte(Pos + i);
        if ((b & 0xC0) != 0x80) ok = false;
        // Each continuation byte adds six bits: E3 81 82 starts with 3, becomes 0xC1 and ends as
        // 0x3042.
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: E0 80 80 has the right shape but gives 0, which is below 0x800.
    // Surrogates are not characters in UTF-8 either.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
        Ch = kReplacement;
        // Only one byte is skipped, so a good character right after the fault is still found: E3
        // 81 41 gives two failures and then "A". It also means that loops over a text always move
        // on.
        ++Pos;
        return false;
    }
    Ch = cp;
    Pos += len;
    return true;
}

void Utf8Append(std::string& Out, char32_t Ch) {
    // Values that UTF-8 cannot express are replaced, so the output is well formed for any Ch.
    if (Ch > 0x10FFFF || (Ch >= 0xD800 && Ch <= 0xDFFF)) Ch = kReplacement;
    if (Ch < 0x80) {
        Out += static_cast<char>(Ch);
    } else if (Ch < 0x800) {
        Out += static_cast<char>(0xC0 | (Ch >> 6));
        Out += static_cast<char>(0x80 | (Ch & 0x3F));
    } else if (Ch < 0x10000) {
        // The top four bits go into the lead byte and six into each of the others: 0x3042 gives E3
        // 81 82, the reverse of Utf8Decode.
        Out += static_cast<char>(0xE0 | (Ch >> 12));
        Out += static_cast<char>(0x80 | ((Ch >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Ch & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Ch >> 18));
        Out += static_cast<char>(0x80 | ((Ch >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Ch >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Ch & 0x3F));
    }
}

std::u32string Utf8ToUtf32(std::string_view S) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is enough room for the result.
    out.reserve(S.size());
    std::size_t pos = 0;
    char32_t ch;
    while (pos < S.size()) {
        // The return value is not needed: on failure ch is already U+FFFD, one for each malformed
        // byte.
        Utf8Decode(S, pos, ch);
        out.push_back(ch);
    }
    return out;
}

std::string Utf32ToUtf8(std::u32string_view S) {
    std::string out;
    out.reserve(S.size());
    for (char32_t c : S) Utf8Append(out, c);
    return out;
}

// Counts a malformed byte as one character, so the result equals the length of Utf8ToUtf32 for the
// same text.
std::size_t Utf8Length(std::string_view S) {
    std::size_t n = 0;
    std::size_t pos = 0;
    char32_t ch;
    while (pos < S.size()) {
        if (static_cast<unsigned char>(S[pos]) < 0x80) ++pos;
        else Utf8Decode(S, pos, ch);
        ++n;
    }
    return n;
}

bool IsValidUtf8(std::string_view S) {
    std::size_t pos = 0;
    char32_t ch;
    while (pos < S.size()) {
        if (static_cast<unsigned char>(S[pos]) < 0x80) ++pos;
        else if (!Utf8Decode(S, pos, ch)) return false;
    }
    return true;
}

std::string DescribeChar(char32_t Ch) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(Ch));
    std::string s = buf;
    // Control characters, surrogates and values past 0x10FFFF are shown by number alone; U+0041
    // gives the number followed by "A" in quotes.
    const bool printable = Ch >= 0x20 && Ch != 0x7F && !(Ch >= 0x80 && Ch < 0xA0) &&
                           Ch <= 0x10FFFF && !(Ch >= 0xD800 && Ch <= 0xDFFF);
    if (printable) {
        s += " \"";
        Utf8Append(s, Ch);
        s += '"';
    }
    return s;
}

// ---- CP932 --------------------------------------------------------------------

namespace {

// The conversions through iconv, whole text at once; they make every error.
std::string IconvUtf8ToCp932(std::string_view Utf8) {
    char32_t bad;
    // The scan must come first: iconv would accept some characters that read back differently and
    // drop the tag characters, with no error in either case.
    if (!ScanForCp932(Utf8, true, bad)) RaiseNotCp932(bad);
    std::string out;
    std::size_t at = 0;
    if (!RunIconv(ToCp932(), Utf8, Utf8.size(), out, at)) {
        // The text is valid UTF-8 (scanned above), so iconv refused a character.
        char32_t ch;
        Utf8Decode(Utf8, at, ch);
        RaiseNotCp932(ch);
    }
    return out;
}

std::string IconvCp932ToUtf8(std::string_view Cp932) {
    std::string out;
    std::size_t at = 0;
    // Three bytes for each input byte is the largest growth: a half-width katakana is one byte in
    // CP932 and three in UTF-8.
    if (!RunIconv(FromCp932(), Cp932, Cp932.size() * 3, out, at)) {
        std::string bytes = Hex2(static_cast<unsigned char>(Cp932[at]));
        // The second byte is shown as well, because the fault may lie in the trail byte; at the
        // end of the text there is none.
        if (at + 1 < Cp932.size()) bytes += " " + Hex2(static_cast<unsigned char>(Cp932[at + 1]));
        throw ECodePageError("Invalid code page 932 bytes " + bytes + " at offset " +
                             std::to_string(at));
    }
    return out;
}

// Bytes from 0xA0 to 0xDF fall between the two ranges and stand alone, which is where the
// half-width katakana are.
bool IsCp932Lead(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }

// What iconv makes of each character, learnt the first time the character
// is met by any thread: CP932 is stateless, so a text converts as its characters do one by
// one. Anything unusual (an error, a character outside the BMP, an odd
// length) sends the whole text through iconv, which then says exactly what
// is wrong.
class TCp932Memo {
public:
    // CP932 bytes of a BMP character: 1..0xFF one byte, 0x8140.. two bytes.
    std::uint16_t Encoded(char32_t Ch) {
        // Relaxed order is enough: an entry is one complete number and announces no other data. Ch
        // must be below 0x10000, as it indexes the table directly.
        std::uint16_t v = FEncode[Ch].load(std::memory_order_relaxed);
        if (v == Unknown) {
            v = LearnEncoding(Ch);  // threads that learn at once learn the same
            FEncode[Ch].store(v, std::memory_order_relaxed);
        }
        return v;
    }
    // The character of one CP932 byte (Key < 0x100) or of a lead and trail byte.
    char32_t Decoded(std::uint16_t Key) {
        char32_t v = FDecode[Key].load(std::memory_order_relaxed);
        if (v == Unknown) {
            v = LearnDecoding(Key);
            FDecode[Key].store(v, std::memory_order_relaxed);
        }
        return v;
    }

    // Cannot clash with a real code, as the highest lead byte is 0xFC.
    static constexpr std::uint16_t Refused = 0xFFFF;
    static constexpr char32_t NoChar = 0xFFFFFFFF;

private:
    // Equal to the zero the tables start with, so they need no filling. A character or code that
    // really is 0 can therefore not be stored, and the learning functions turn it away.
    static constexpr std::uint16_t Unknown = 0;

    static std::uint16_t LearnEncoding(char32_t Ch) {
        std::string one;
        Utf8Append(one, Ch);
        std::string bytes;
        try {
            bytes = IconvUtf8ToCp932(one);
        } catch (const ECodePageError&) {
            // The refusal is remembered too: a later text with this character goes to iconv
            // without trying it alone again.
            return Refused;
        }
        const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        if (bytes.size() == 1 && b(0) != 0) return b(0);
        // The lead byte goes into the high half: U+3042 becomes the bytes 82 A0 and is stored as
        // 0x82A0.
        if (bytes.size() == 2 && IsCp932Lead(b(0))) return static_cast<std::uint16_t>(b(0) << 8 | b(1));
        return Refused;
    }

    static char32_t LearnDecoding(std::uint16_t Key) {
        char bytes[2] = {static_cast<char>(Key >> 8), static_cast<char>(Key & 0xFF)};
        // A key below 0x100 is a single byte and sits in bytes[1]; passing both would put a zero
        // byte in front of it.
        const std::string_view in = Key < 0x100 ? std::string_view(bytes + 1, 1) : std::string_view(bytes, 2);
        std::string text;
        try {
            text = IconvCp932ToUtf8(in);
        } catch (const ECodePageError&) {
            return NoChar;
        }
        std::size_t pos = 0;
        char32_t ch;
        // Accepts exactly one character other than NUL; whatever else iconv makes of the bytes is
        // left to the conversion of the whole text.
        if (text.empty() || !Utf8Decode(text, pos, ch) || pos != text.size() || ch == 0) return NoChar;
        return ch;
    }

    // Together the tables take about 384 KiB, one entry for each 16-bit index, so the object
    // belongs on the heap and not on a stack.
    std::atomic<std::uint16_t> FEncode[0x10000] = {};
    std::atomic<char32_t> FDecode[0x10000] = {};
};

// One for the program, shared by its threads, and never destroyed, so that
// text converted while the program ends still finds it.
TCp932Memo& Memo() {
    static TCp932Memo* memo = new TCp932Memo;
    return *memo;
}

}  // namespace

namespace {

bool AllAscii8(const unsigned char* P) {
    std::uint64_t w;
    // memcpy reads the word at any alignment. The mask tests the top bit of every byte, so byte
    // order does not matter; the caller must have 8 bytes to read.
    std::memcpy(&w, P, 8);
    return (w & 0x8080808080808080ULL) == 0;
}

// Encodes Utf8 into Out (room for Utf8.size() bytes: no character grows);
// false when the text holds something the memo cannot say.
bool EncodeCp932(std::string_view Utf8, char* Out, std::size_t& Written) {
    TCp932Memo& memo = Memo();
    const auto* base = reinterpret_cast<const unsigned char*>(Utf8.data());
    const std::size_t size = Utf8.size();
    std::size_t pos = 0;
    char* o = Out;
    while (pos < size) {
        while (size - pos >= 8 && AllAscii8(base + pos)) {
            std::memcpy(o, base + pos, 8);
            pos += 8;
            o += 8;
        }
        // The loop above may have used up the text, and base[pos] would then lie past its end.
        if (pos >= size) break;
        const unsigned char b = base[pos];
        if (b < 0x80) {
            *o++ = static_cast<char>(b);
            ++pos;
            continue;
        }
        char32_t ch = 0;
        // Two- and three-byte forms (all of Japanese) read here; the rest,
        // and anything malformed, by Utf8Decode.
        if (b >= 0xE1 && b <= 0xEF && b != 0xED && size - pos >= 3 && (base[pos + 1] & 0xC0) == 0x80 &&
            (base[pos + 2] & 0xC0) == 0x80) {
            // Leads 0xE0 and 0xED are left to Utf8Decode, because some of their second bytes make
            // overlong forms or surrogates. For the leads taken here, two continuation bytes are
            // proof enough.
            ch = static_cast<char32_t>((b & 0x0F) << 12 | (base[pos + 1] & 0x3F) << 6 | (base[pos + 2] & 0x3F));
            pos += 3;
        } else if (b >= 0xC2 && b <= 0xDF && size - pos >= 2 && (base[pos + 1] & 0xC0) == 0x80) {
            ch = static_cast<char32_t>((b & 0x1F) << 6 | (base[pos + 1] & 0x3F));
            pos += 2;
        } else if (!Utf8Decode(Utf8, pos, ch) || ch >= 0x10000) {
            // Out may be partly filled by now and Written is not set, so the caller must discard
            // both.
            return false;
        }
        const std::uint16_t v = memo.Encoded(ch);
        if (v == TCp932Memo::Refused) return false;
        // A code below 0x100 is written as one byte. Input of two or three bytes gives at most
        // two, so o never gets ahead of pos.
        if (v >= 0x100) *o++ = static_cast<char>(v >> 8);
        *o++ = static_cast<char>(v & 0xFF);
    }
    Written = static_cast<std::size_t>(o - Out);
    return true;
}

// Decodes Cp932 from InPos into Out from OutPos on, while Out has room for
// one more character; false when the text holds something the memo cannot say.
bool DecodeCp932(std::string_view Cp932, std::size_t& InPos, char* Out, std::size_t OutRoom, std::size_t& OutPos) {
    TCp932Memo& memo = Memo();
    const auto* base = reinterpret_cast<const unsigned char*>(Cp932.data());
    const std::size_t size = Cp932.size();
    std::size_t pos = InPos;
    char* o = Out + OutPos;
    char* const stop = Out + OutRoom;
    // Eight free bytes cover the largest step, the copy of an ASCII block, and so also the three
    // bytes of one character.
    while (pos < size && stop - o >= 8) {
        if (size - pos >= 8 && AllAscii8(base + pos)) {
            std::memcpy(o, base + pos, 8);
            pos += 8;
            o += 8;
            continue;
        }
        const unsigned char b = base[pos];
        if (b < 0x80) {
            *o++ = static_cast<char>(b);
            ++pos;
            continue;
        }
        std::uint16_t key = b;
        std::size_t len = 1;
        if (IsCp932Lead(b)) {
            // A lead byte at the very end has no trail byte; iconv then reports it with its
            // offset.
            if (pos + 1 >= size) return false;
            key = static_cast<std::uint16_t>(b << 8 | base[pos + 1]);
            len = 2;
        }
        const char32_t ch = memo.Decoded(key);
        if (ch == TCp932Memo::NoChar) return false;
        if (ch < 0x80) {
            *o++ = static_cast<char>(ch);
        } else if (ch < 0x800) {
            *o++ = static_cast<char>(0xC0 | (ch >> 6));
            *o++ = static_cast<char>(0x80 | (ch & 0x3F));
        } else if (ch < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (ch >> 12));
            *o++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            return false;
        }
        pos += len;
    }
    // The positions are stored only on success. True with InPos short of the end means that Out is
    // full, so callers must compare InPos with the size.
    InPos = pos;
    OutPos = static_cast<std::size_t>(o - Out);
    return true;
}

}  // namespace

std::size_t Utf8ToCp932Into(std::string_view Utf8, char* Out) {
    std::size_t written = 0;
    // Out must have room for Utf8.size() bytes. Nothing is raised for text the table refuses; the
    // caller sees NotConverted.
    return EncodeCp932(Utf8, Out, written) ? written : NotConverted;
}

std::size_t Cp932ToUtf8Into(std::string_view Cp932, char* Out) {
    std::size_t in = 0, out = 0;
    // Out must have room for three times the input plus 8 bytes. The 8 keep the decoder's margin
    // up to the last character: one input byte needs at most 3 bytes of output, and the check
    // still asks for 8.
    if (!DecodeCp932(Cp932, in, Out, Cp932.size() * 3 + 8, out) || in != Cp932.size()) return NotConverted;
    return out;
}

std::string Utf8ToCp932(std::string_view Utf8) {
    if (IsAscii(Utf8)) return std::string(Utf8);
    std::string out(Utf8.size(), '\0');
    std::size_t written = 0;
    // iconv starts again from the beginning of the text and either converts it or raises the error
    // with the exact character.
    if (!EncodeCp932(Utf8, out.data(), written)) return IconvUtf8ToCp932(Utf8);
    out.resize(written);
    return out;
}

std::string Cp932ToUtf8(std::string_view Cp932) {
    if (IsAscii(Cp932)) return std::string(Cp932);
    // Japanese text takes half as much again; room is added when it takes more.
    std::string out(Cp932.size() + Cp932.size() / 2 + 16, '\0');
    std::size_t in = 0, written = 0;
    for (;;) {
        // in and written keep their values between rounds, so after the buffer has grown decoding
        // goes on from the same character.
        if (!DecodeCp932(Cp932, in, out.data(), out.size(), written)) return IconvCp932ToUtf8(Cp932);
        if (in == Cp932.size()) break;
        out.resize(out.size() + out.size() / 2 + 16);
    }
    out.resize(written);
    return out;
}

bool IsCp932Text(std::string_view Utf8) {
    if (IsAscii(Utf8)) return true;
    char32_t bad;
    // Raise is false, so malformed UTF-8 gives the answer false here where Utf8ToCp932 would
    // raise.
    if (!ScanForCp932(Utf8, false, bad)) return false;
    std::string out;
    std::size_t at = 0;
    return RunIconv(ToCp932(), Utf8, Utf8.size(), out, at);
}

// ---- UTF-16 -----------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view Utf8) {
    std::u16string out;
    // UTF-16 never needs more units than UTF-8 has bytes: four bytes become two units, and shorter
    // forms one.
    out.reserve(Utf8.size());
    Utf8ToUtf16Into(Utf8, out);
    return out;
}

void Utf8ToUtf16Into(std::string_view Utf8, std::u16string& out) {
    out.clear();
    std::size_t pos = 0;
    char32_t ch;
    while (pos < Utf8.size()) {
        Utf8Decode(Utf8, pos, ch);
        if (ch >= 0x10000) {
            // The 20 bits left are split into two tens: U+1F600 leaves 0xF600, which gives D83D
            // and DE00.
            ch -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (ch >> 10));
            out += static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
        } else {
            out += static_cast<char16_t>(ch);
        }
    }
}

std::string Utf16ToUtf8(std::u16string_view Utf16) {
    std::string out;
    out.reserve(Utf16.size());
    for (std::size_t i = 0; i < Utf16.size(); ++i) {
        char32_t ch = Utf16[i];
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < Utf16.size() && Utf16[i + 1] >= 0xDC00 &&
            Utf16[i + 1] <= 0xDFFF) {
            // The reverse of the split in Utf8ToUtf16Into: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600. The extra step of i skips the low half just used.
            ch = 0x10000 + ((ch - 0xD800) << 10) + (Utf16[i + 1] - 0xDC00);
            ++i;
        }
        Utf8Append(out, ch);  // a lone surrogate becomes U+FFFD there
    }
    return out;
}

// Joins UTF-16 units that arrive one at a time. A high surrogate is held in FHigh and returns
// nothing; the next unit completes it or shows that it was alone. FHigh is 0 when nothing is held.
std::u32string TUtf16Joiner::Take(char16_t Unit) {
    const bool high = Unit >= 0xD800 && Unit <= 0xDBFF;
    const bool low = Unit >= 0xDC00 && Unit <= 0xDFFF;
    std::u32string out;
    if (FHigh && low) {
        out += char32_t(0x10000 + ((FHigh - 0xD800) << 10) + (Unit - 0xDC00));
        FHigh = 0;
        return out;
    }
    // The held half was not followed by a low one: D83D and then "A" returns U+FFFD and "A", while
    // a second high surrogate returns U+FFFD and is held in its turn.
    if (FHigh) out += kReplacement;
    FHigh = high ? Unit : 0;
    if (!high) out += low ? kReplacement : char32_t(Unit);
    return out;
}

// ---- Latin-1 ------------------------------------------------------------------

std::string Latin1ToUtf8(std::string_view Latin1) {
    std::string out;
    out.reserve(Latin1.size());
    // A Latin-1 byte is its own code point, so no input can fail: 0xE9 becomes C3 A9.
    for (unsigned char c : Latin1) Utf8Append(out, c);
    return out;
}

std::string Utf8ToLatin1(std::string_view Utf8) {
    std::string out;
    out.reserve(Utf8.size());
    std::size_t pos = 0;
    char32_t ch;
    while (pos < Utf8.size()) {
        const std::size_t start = pos;
        if (!Utf8Decode(Utf8, pos, ch)) RaiseInvalidUtf8(Utf8, start);
        // The code points up to 0xFF are the Latin-1 bytes themselves, so the cast below loses
        // nothing.
        if (ch > 0xFF)
            throw ECodePageError("Character " + DescribeChar(ch) + " cannot be stored in Latin-1");
        out += static_cast<char>(ch);
    }
    return out;
}

// True exactly when Utf8ToLatin1 would not raise a conversion error: malformed UTF-8 and
// characters above 0xFF both give false.
bool IsLatin1Text(std::string_view Utf8) {
    std::size_t pos = 0;
    char32_t ch;
    while (pos < Utf8.size())
        if (!Utf8Decode(Utf8, pos, ch) || ch > 0xFF) return false;
    return true;
}

// ---- Any character set ---------------------------------------------------------------

std::string Utf8ToCharset(std::string_view Utf8, const std::string& Charset,
                          const std::function<std::string(char32_t)>& Missing) {
    iconv_t Cd = iconv_open(Charset.c_str(), "UTF-8");
    if (Cd == reinterpret_cast<iconv_t>(-1)) throw ECodePageError("Unknown character set \"" + Charset + "\"");
    // Closes the descriptor on every way out, including an exception thrown by Missing.
    struct TClose {
        iconv_t Cd;
        ~TClose() { iconv_close(Cd); }
    } Closer{Cd};
    std::string Out(Utf8.size() + 64, '\0');
    std::size_t Used = 0;
    // Converts In (nullptr: ends a shifted state) into Out after Used; the
    // offset iconv refused, or npos.
    const auto Run = [&](const char* In, std::size_t Length) {
        char* Ip = const_cast<char*>(In);
        std::size_t Il = Length;
        for (;;) {
            char* Op = Out.data() + Used;
            std::size_t Ol = Out.size() - Used;
            const std::size_t R = iconv(Cd, In ? &Ip : nullptr, In ? &Il : nullptr, &Op, &Ol);
            // Used is brought up to date after a failed call too, because iconv has already
            // written what came before the fault.
            Used = static_cast<std::size_t>(Op - Out.data());
            if (R != static_cast<std::size_t>(-1)) return std::string_view::npos;
            if (errno != E2BIG) return static_cast<std::size_t>(Ip - In);
            Out.resize(Out.size() * 2 + 64);
        }
    };
    std::size_t Pos = 0;
    while (Pos < Utf8.size()) {
        const std::size_t Bad = Run(Utf8.data() + Pos, Utf8.size() - Pos);
        if (Bad == std::string_view::npos) break;
        // Bad counts from the start of this run, so adding it makes Pos an offset in the whole
        // text.
        Pos += Bad;
        std::size_t Next = Pos;
        char32_t Ch;
        if (!Utf8Decode(Utf8, Next, Ch)) RaiseInvalidUtf8(Utf8, Pos);
        // Missing returns UTF-8, which goes through the same descriptor, so a set with shift
        // states stays in step.
        const std::string Instead = Missing(Ch);
        // The replacement gets one try: if the set cannot hold it either, this raises instead of
        // asking Missing again.
        if (Run(Instead.data(), Instead.size()) != std::string_view::npos)
            throw ECodePageError(Charset + " cannot hold " + DescribeChar(Ch));
        Pos = Next;
    }
    // Sets with shift states, such as ISO-2022-JP, need closing bytes to return to the initial
    // state; for others this adds nothing.
    Run(nullptr, 0);
    Out.resize(Used);
    return Out;
}
