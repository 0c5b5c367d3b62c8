// Our MD5 against the published vectors and against Python's hashlib on
// random buffers around the padding edges and a few megabytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../vcl/TempFolder.h"
#include "UXlsMd5.h"

namespace md5_test {

namespace {

// Two lower-case digits a byte, high half first, so 0xD4 gives "d4". This is the form of the
// published vectors and of hexdigest.
std::string Hex(const TMd5Stream::TDigest& D)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (Byte b : D) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

std::string HexOf(const std::string& S)
{
    return Hex(TMd5Stream::Digest(S.data(), S.size()));
}

}  // namespace

TEST(Md5, PublishedVectors)
{
    // The last two texts need a second block: 62 and 80 bytes do not leave room in 64 for the
    // padding byte and the 8-byte length.
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(HexOf(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md5, ByteByByteAndPiecesGiveTheSameDigestAndTheStreamStartsOver)
{
    std::string text(1000, '\0');
    for (size_t i = 0; i < text.size(); i++) text[i] = static_cast<char>(i * 7 + 3);
    const std::string whole = HexOf(text);
    TMd5Stream md5;
    for (char c : text) md5.AddByte(static_cast<Byte>(c));
    EXPECT_EQ(Hex(md5.GetDigest()), whole);
    // Pieces that cut blocks anywhere.
    for (size_t cut : {1u, 55u, 63u, 64u, 65u, 333u}) {
        // The last piece is shorter when cut does not divide 1000: 333 leaves one byte. The same
        // stream serves all the cuts, so each round also relies on GetDigest having reset it.
        for (size_t p = 0; p < text.size(); p += cut) md5.Write(text.data() + p, std::min(cut, text.size() - p));
        EXPECT_EQ(Hex(md5.GetDigest()), whole) << cut;
    }
    // After a digest the stream is fresh again.
    EXPECT_EQ(Hex(md5.GetDigest()), "d41d8cd98f00b204e9800998ecf8427e");
    char buf[4];
    // The stream only takes data in, so reading gives 0 bytes.
    EXPECT_EQ(md5.Read(buf, 4), 0);
    // These are the 16 raw bytes, not 32 hex digits.
    EXPECT_EQ(md5.GetDigestString().size(), 16u);
}

TEST(Md5, RandomBuffersMatchPythonHashlib)
{
    std::mt19937 rng(26);
    std::vector<std::string> buffers;
    for (size_t n = 0; n <= 200; n++) {
        std::string b(n, '\0');
        for (char& c : b) c = static_cast<char>(rng());
        buffers.push_back(b);
    }
    // With 55 bytes, the padding byte and the length fill one block exactly; 56 spill into
    // another. 119 and 120 do the same one block later.
    for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u}) buffers.push_back(std::string(n, '\xAB'));
    for (size_t n : {1u << 20, 3u * (1u << 20) + 17}) {
        std::string b(n, '\0');
        for (char& c : b) c = static_cast<char>(rng());
        buffers.push_back(b);
    }
    TempFolder dir;
    std::string expected;
    for (size_t i = 0; i < buffers.size(); i++) {
        TempFolder::Write(dir.File(std::to_string(i)), buffers[i]);
        expected += HexOf(buffers[i]) + "\n";
    }
    // The script gets the folder and the number of files and prints one digest per line in index
    // order, the same order in which expected was built. The line break inside the string is
    // needed, as a for statement cannot follow import after a semicolon.
    const std::string cmd = "/usr/bin/python3 -c \"import hashlib,sys\nfor i in range(int(sys.argv[2])): "
                            "print(hashlib.md5(open(sys.argv[1]+'/'+str(i),'rb').read()).hexdigest())\" '" +
                            dir.Path() + "' " + std::to_string(buffers.size());
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string got;
    char line[256];
    while (fgets(line, sizeof line, p)) got += line;
    // A failed script is reported with whatever it printed, before its output is compared.
    ASSERT_EQ(pclose(p), 0) << got;
    EXPECT_EQ(got, expected);
}

}  // namespace md5_test
