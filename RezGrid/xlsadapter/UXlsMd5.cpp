/*
 * Computes MD5 digests of data written to it as a stream. Write collects bytes in FBlock or hands
 * whole 64-byte blocks directly to Transform, which mixes them into FState. GetDigest adds the
 * padding and the length, returns the state as 16 bytes and resets the object for the next
 * message. Reading and seeking do nothing and return 0.
 */
#include "UXlsMd5.h"

#include <cstring>

namespace {

// One constant for each of the 64 steps, used with the ShiftAmounts entry of the same index; a
// change to either table changes the digests.
constexpr std::uint32_t Sine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int ShiftAmounts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                           5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                           4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                           6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must be from 1 to 31, since a shift by 32 is undefined; the table holds 4 to 23.
inline std::uint32_t Rotl(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

inline std::uint32_t LoadLE(const Byte* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

TMd5Stream::TMd5Stream()
{
    Initialize();
}

void TMd5Stream::Initialize()
{
    FBlockCount = 0;
    FBytesInBlock = 0;
    FBlock.fill(0);
    FState = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
}

Int64 TMd5Stream::Read(void*, Int64)
{
    return 0;
}

Int64 TMd5Stream::Seek(Int64, TSeekOrigin)
{
    return 0;
}

void TMd5Stream::AddByte(Byte b)
{
    const int word = FBytesInBlock / 4;
    const int shift = (FBytesInBlock % 4) * 8;
    // Clears the old byte first, because FBlock still holds the previous block's data. Byte 6 goes
    // to word 1 at shift 16.
    FBlock[word] = (FBlock[word] & ~(0xFFu << shift)) | (std::uint32_t(b) << shift);
    if (++FBytesInBlock == 64) UpdateDigest();
}

Int64 TMd5Stream::Write(const void* Buffer, Int64 Count)
{
    // Returns before Buffer is touched, so a null pointer with a count of 0 does no harm.
    if (Count <= 0) return 0;
    const Byte* p = static_cast<const Byte*>(Buffer);
    Int64 left = Count;
    // Fills a begun block first, as blocks may go directly to Transform only from a block
    // boundary. With 10 bytes pending and 150 written, 54 go here, 64 as a whole block and 32
    // remain pending.
    while (left > 0 && FBytesInBlock != 0) {
        AddByte(*p++);
        left--;
    }
    // Whole blocks straight from the buffer: the same result as byte by byte.
    while (left >= 64) {
        Transform(p);
        FBlockCount++;
        p += 64;
        left -= 64;
    }
    while (left-- > 0) AddByte(*p++);
    return Count;
}

void TMd5Stream::UpdateDigest()
{
    Byte bytes[64];
    // Unpacks the words low byte first, matching LoadLE, so the result does not depend on the
    // machine's byte order.
    for (int i = 0; i < 16; i++)
        for (int k = 0; k < 4; k++) bytes[i * 4 + k] = static_cast<Byte>(FBlock[i] >> (8 * k));
    Transform(bytes);
    FBlockCount++;
    FBytesInBlock = 0;
}

// Changes only FState; the callers keep FBlockCount, which GetDigest needs for the length.
void TMd5Stream::Transform(const Byte* Block)
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; i++) x[i] = LoadLE(Block + 4 * i);
    std::uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
    for (int i = 0; i < 64; i++) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // Each group of 16 steps reads every word of the block once, in its own order; step 17
            // takes word 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + Sine[i] + x[g], ShiftAmounts[i]);
        a = t;
    }
    FState[0] += a;
    FState[1] += b;
    FState[2] += c;
    FState[3] += d;
}

TMd5Stream::TDigest TMd5Stream::GetDigest()
{
    // Taken before the padding, since AddByte changes both counters.
    const std::uint64_t bits = FBlockCount * 512 + std::uint64_t(FBytesInBlock) * 8;
    // After 3 bytes come 0x80, 52 zeros and the 8 length bytes. After 60 bytes the zeros run
    // through a second block until position 56, as the length no longer fits in the first.
    AddByte(0x80);
    while (FBytesInBlock != 56) AddByte(0);
    // The eighth byte completes the block, so FState is final before it is read below.
    for (int i = 0; i < 8; i++) AddByte(static_cast<Byte>(bits >> (8 * i)));
    TDigest out;
    for (int i = 0; i < 4; i++)
        for (int k = 0; k < 4; k++) out[i * 4 + k] = static_cast<Byte>(FState[i] >> (8 * k));
    // A second call without new data therefore gives the digest of an empty message, not the same
    // one again.
    Initialize();
    return out;
}

std::string TMd5Stream::GetDigestString()
{
    const TDigest d = GetDigest();
    // The 16 raw bytes, not hexadecimal text; zeros among them are kept because the size is given.
    return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

TMd5Stream::TDigest TMd5Stream::Digest(const void* Buffer, std::size_t Count)
{
    TMd5Stream md5;
    md5.Write(Buffer, static_cast<Int64>(Count));
    return md5.GetDigest();
}
