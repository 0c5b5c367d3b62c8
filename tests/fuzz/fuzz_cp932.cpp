// The CP932 codec both ways. Text it takes must come back: UTF-8 made into
// CP932 reads back as the same UTF-8, and CP932 read as UTF-8 writes and
// reads again to the same UTF-8.
#include "CodePage.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);

    std::string cp932;
    if (!Refused([&] { cp932 = Utf8ToCp932(bytes); })) {
        if (!IsCp932Text(bytes)) Finding("text written as CP932 is said not to fit");
        std::string back;
        if (Refused([&] { back = Cp932ToUtf8(cp932); })) Finding("CP932 we wrote does not read");
        if (back != bytes) Finding("UTF-8 -> CP932 -> UTF-8 changed the text");
    } else if (IsValidUtf8(bytes) && IsCp932Text(bytes)) {
        Finding("text said to fit CP932 was refused");
    }

    std::string utf8;
    if (!Refused([&] { utf8 = Cp932ToUtf8(bytes); })) {
        if (!IsValidUtf8(utf8)) Finding("CP932 read into invalid UTF-8");
        std::string again;
        // Some characters have two CP932 codes; the one written must read the same.
        if (!Refused([&] { again = Cp932ToUtf8(Utf8ToCp932(utf8)); }) && again != utf8)
            Finding("CP932 -> UTF-8 -> CP932 -> UTF-8 changed the text");
    }

    // The UTF-16 and Latin-1 paths never lose a valid character either.
    if (IsValidUtf8(bytes) && Utf16ToUtf8(Utf8ToUtf16(bytes)) != bytes) Finding("UTF-8 -> UTF-16 -> UTF-8 changed the text");
    if (IsLatin1Text(bytes) && Latin1ToUtf8(Utf8ToLatin1(bytes)) != bytes) Finding("Latin-1 round trip changed the text");
    (void)Utf8Length(bytes);
    return 0;
}
