// MD5 message digest (RFC 1321) as a write-only stream: whatever is written
// is digested; reading gives nothing. Picture entries use it as their unique id.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Classes.h"

class TMd5Stream : public TStream {
public:
    using TDigest = std::array<Byte, 16>;

    TMd5Stream();

    Int64 Read(void* Buffer, Int64 Count) override;         // always 0
    Int64 Write(const void* Buffer, Int64 Count) override;  // digests every byte
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;  // moves nothing

    virtual void AddByte(Byte b);
    // The digest bytes as an 8-bit string; the stream starts over afterwards.
    virtual std::string GetDigestString();
    virtual void Initialize();
    // Digests the full block in FBlock.
    virtual void UpdateDigest();
    // Pads, returns the 16 digest bytes and starts over.
    virtual TDigest GetDigest();

    // The digest of a buffer in one call.
    static TDigest Digest(const void* Buffer, std::size_t Count);

private:
    void Transform(const Byte* Block);

    std::uint64_t FBlockCount = 0;     // whole 64-byte blocks digested
    Integer FBytesInBlock = 0;         // bytes waiting in FBlock
    std::array<std::uint32_t, 16> FBlock{};
    std::array<std::uint32_t, 4> FState{};
};
