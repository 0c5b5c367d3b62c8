// Where a drawing record stream is cut into BIFF records: while measuring,
// the drawing records note each piece; while writing, the list tells when a
// record boundary comes and which header goes there.
#pragma once

#include <cstdint>
#include <vector>

#include "XlsMessages.h"

class TBreakList : public TObject {
public:
    explicit TBreakList(std::int32_t ZeroPos);

    // Sizes measured while this list was planned are good for writing with
    // it; no other list has the same serial.
    std::uint64_t Serial() const { return FSerial; }

    // A piece of Size data bytes that starts a record with this id.
    void Add(std::int32_t Id, std::int32_t Size);
    void AddToZeroPos(std::int32_t Delta) { FZeroPos += Delta; }
    Integer Count() const { return static_cast<Integer>(FBreaks.size()); }

    // Stream offset where the current piece ends: zero position + data up to
    // and including it + the headers of the records already started.
    std::int32_t AcumSize() const;
    std::int32_t CurrentId() const;
    // Data size of the piece after the current one.
    std::int32_t CurrentSize() const;
    void IncCurrent() { FCurrent++; }

private:
    struct TBreak {
        std::int32_t Id;
        std::int32_t Size;
        std::int32_t AcumSize;
    };
    const TBreak& At(Integer Index) const;

    std::vector<TBreak> FBreaks;
    Integer FCurrent = 0;
    std::int32_t FZeroPos;
    std::uint64_t FSerial;
};

// One workbook save on this thread. The sheets are sized for their offsets
// and then written with nothing changed in between, so a drawing may keep the
// break plan it measured for the write that follows in the same pass.
class TSavePass {
public:
    TSavePass();
    ~TSavePass();
    TSavePass(const TSavePass&) = delete;
    TSavePass& operator=(const TSavePass&) = delete;
    // The pass going on, 0 outside one.
    static std::uint64_t Current();

private:
    std::uint64_t FOuter;
};
