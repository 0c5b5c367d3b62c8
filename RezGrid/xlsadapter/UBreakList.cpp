/*
 * Keeps the running totals that tell a writer where the next record boundary falls in a drawing
 * stream. Break lists and save passes draw their numbers from one shared atomic counter, so a
 * list's serial never equals a pass number.
 */
#include "UBreakList.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> LastSerial{0};
thread_local std::uint64_t CurrentPass = 0;
}  // namespace

TSavePass::TSavePass() : FOuter(CurrentPass)
{
    // Incrementing first makes 1 the lowest number, which leaves 0 to mean no pass.
    CurrentPass = ++LastSerial;
}

TSavePass::~TSavePass()
{
    CurrentPass = FOuter;
}

std::uint64_t TSavePass::Current()
{
    return CurrentPass;
}

TBreakList::TBreakList(std::int32_t ZeroPos) : FZeroPos(ZeroPos), FSerial(++LastSerial) {}

void TBreakList::Add(std::int32_t Id, std::int32_t Size)
{
    const std::int32_t before = FBreaks.empty() ? 0 : FBreaks.back().AcumSize;
    FBreaks.push_back({Id, Size, before + Size});
}

const TBreakList::TBreak& TBreakList::At(Integer Index) const
{
    // Measuring and writing disagree when this fails.
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    return FBreaks[Index];
}

std::int32_t TBreakList::AcumSize() const
{
    // With zero position 100 and pieces of 10 and 20, piece 0 ends at 110 and piece 1 at 100 + 30
    // + 4 = 134.
    return FZeroPos + At(FCurrent).AcumSize + 4 * FCurrent;
}

std::int32_t TBreakList::CurrentId() const
{
    return At(FCurrent).Id;
}

std::int32_t TBreakList::CurrentSize() const
{
    // On the last piece there is no next one, and At raises.
    return At(FCurrent + 1).Size;
}
