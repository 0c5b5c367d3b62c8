// Reads a sheet's plain cell and ROW records a few bytes at a time without a
// call through the stream for each: a header, the data, a look at the next
// header. The reader holds what follows in a buffer of its own and keeps its
// own position; before anything else reads the stream, Suspend puts the
// stream at that position.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>

#include "Classes.h"

class TRecordReader {
public:
    explicit TRecordReader(TStream& Stream) : FStream(Stream), FSize(Stream.Size()) {}
    TRecordReader(const TRecordReader&) = delete;
    TRecordReader& operator=(const TRecordReader&) = delete;

    // Reads on from where the stream is, unless already reading.
    void Resume()
    {
        if (FActive) return;
        FPos = FStream.Position();
        FActive = true;
    }
    // Hands the stream back at the reader's position.
    void Suspend()
    {
        if (!FActive) return;
        FActive = false;
        FStream.Seek(FPos, soBeginning);
    }

    // As the stream's own; a position before the start raises the stream's
    // error once the stream is read or handed back there.
    Int64 Position() const { return FPos; }
    Int64 Size() const { return FSize; }
    Int64 Seek(Int64 Offset, TSeekOrigin Origin)
    {
        FPos = (Origin == soBeginning ? 0 : Origin == soCurrent ? FPos : FSize) + Offset;
        return FPos;
    }
    Int64 Read(void* Buffer, Int64 Count)
    {
        if (Count > 0 && FPos >= FStart && FPos + Count <= FStart + FLength) {
            std::memcpy(Buffer, FBuffer.get() + (FPos - FStart), static_cast<std::size_t>(Count));
            FPos += Count;
            return Count;
        }
        return Refill(Buffer, Count);
    }

private:
    static constexpr Int64 BufferSize = 16 * 1024;

    Int64 Refill(void* Buffer, Int64 Count)
    {
        if (Count <= 0) return 0;
        FStream.Seek(FPos, soBeginning);
        if (Count >= BufferSize) {
            const Int64 got = FStream.Read(Buffer, Count);
            FPos += got;
            return got;
        }
        if (!FBuffer) FBuffer.reset(new Byte[BufferSize]);
        FLength = 0;  // a read that fails leaves nothing stale behind
        FStart = FPos;
        FLength = FStream.Read(FBuffer.get(), BufferSize);
        const Int64 got = std::min(Count, FLength);
        std::memcpy(Buffer, FBuffer.get(), static_cast<std::size_t>(got));
        FPos += got;
        return got;
    }

    TStream& FStream;
    Int64 FSize;
    Int64 FPos = 0;
    bool FActive = false;
    std::unique_ptr<Byte[]> FBuffer;
    Int64 FStart = 0;   // stream position of the buffer's first byte
    Int64 FLength = 0;  // bytes the buffer holds
};
