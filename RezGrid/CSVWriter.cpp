/*
 * Turns table rows into a CP932 file with a writer thread and, where wanted, several maker
 * threads. Makers number the parts, fill pieces taken from NewPiece and leave them in a ring of
 * slots; Next returns them in order, and the caller hands them to Put. The writer thread converts
 * and writes each piece, then gives its buffers back for reuse. Finish comes last and once, after
 * the final Put, because it joins that thread. The makers keep a reference to the writer, so they
 * must be gone before it.
 */
#include "CSVWriter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "CodePage.h"
#include "SafeSave.h"
#include "SysUtils.h"

namespace {
constexpr std::size_t MaxQueued = 4;
}  // namespace

TCSVWriter::TCSVWriter(std::string FileName) : FFileName(std::move(FileName)) {
    FThread = std::thread([this] { Run(); });
}

TCSVWriter::~TCSVWriter() {
    if (FThread.joinable()) {
        {
            std::lock_guard<std::mutex> Hold(FLock);
            // The thread still runs only where Finish did not end it. FStop makes Run leave queued
            // pieces unwritten, and nothing is committed.
            FStop = true;
        }
        FChanged.notify_all();
        FThread.join();
    }
}

TCSVWriter::TPiece TCSVWriter::NewPiece() {
    std::lock_guard<std::mutex> Hold(FLock);
    if (FSpare.empty()) return TPiece();
    TPiece Piece = std::move(FSpare.back());
    FSpare.pop_back();
    return Piece;
}

void TCSVWriter::Put(TPiece Piece) {
    {
        std::unique_lock<std::mutex> Hold(FLock);
        FChanged.wait(Hold, [&] { return FQueue.size() < MaxQueued; });
        FQueue.push_back(std::move(Piece));
    }
    FChanged.notify_all();
}

void TCSVWriter::Finish() {
    {
        std::lock_guard<std::mutex> Hold(FLock);
        FClosing = true;
    }
    FChanged.notify_all();
    FThread.join();
    if (FTextFault) std::rethrow_exception(FTextFault);
    if (FFileFault) std::rethrow_exception(FFileFault);
    // With no piece put, no file has been opened yet; an empty one is still committed.
    if (!FFile) FFile = std::make_unique<TSafeSaveStream>(FFileName);
    FFile->Commit();
}

void TCSVWriter::Run() {
    for (;;) {
        TPiece Piece;
        {
            std::unique_lock<std::mutex> Hold(FLock);
            FChanged.wait(Hold, [&] { return FStop || FClosing || !FQueue.empty(); });
            if (FStop || FQueue.empty()) return;
            Piece = std::move(FQueue.front());
            FQueue.pop_front();
        }
        FChanged.notify_all();
        // After a fault pieces are still taken and dropped: if the thread ended here, Put would
        // wait forever on a full queue.
        if (!FTextFault && !Piece.Converted) Convert(Piece);
        if (!FTextFault && !FFileFault) Write(Piece.Converted ? Piece.Text : FOut);
        // Counted for converted pieces too, so a maker must fill Ends in either case, or a later
        // fault names the wrong line.
        FLines += Piece.Ends.size();
        Piece.Text.clear();
        Piece.Ends.clear();
        Piece.Converted = false;
        std::lock_guard<std::mutex> Hold(FLock);
        try {
            FSpare.push_back(std::move(Piece));
        } catch (const std::bad_alloc&) {
            // The next piece takes new room instead.
        }
    }
}

void TCSVWriter::Convert(TPiece& Piece) {
    // CP932 text is not longer than the same text in UTF-8 (a kanji takes two bytes instead of
    // three), so this room is enough.
    FOut.resize(Piece.Text.size());
    const std::size_t N = Utf8ToCp932Into(Piece.Text, FOut.data());
    if (N != NotConverted) {
        FOut.resize(N);
        return;
    }
    // Record by record, so that a fault names its line in the file.
    FOut.clear();
    std::size_t Start = 0;
    for (std::size_t i = 0; i < Piece.Ends.size(); Start = Piece.Ends[i++]) {
        const std::string_view Line = std::string_view(Piece.Text).substr(Start, Piece.Ends[i] - Start - 2);
        try {
            FOut += Utf8ToCp932(Line);
            FOut += "\r\n";
        } catch (const ECodePageError& E) {
            FTextFault = std::make_exception_ptr(
                ECodePageError(FFileName + ": line " + std::to_string(FLines + i + 1) + ": " + E.Message()));
            return;
        } catch (...) {
            FTextFault = std::current_exception();
            return;
        }
    }
}

void TCSVWriter::Write(const std::string& Bytes) {
    try {
        if (!FFile) FFile = std::make_unique<TSafeSaveStream>(FFileName);
        FFile->Write(Bytes);
    } catch (...) {
        FFileFault = std::current_exception();
        FFile.reset();
    }
}

// ---- TCSVMakers --------------------------------------------------------------------------------

namespace {
// Leaves a core for the writer and one for the caller.
int MakerCount() {
    const unsigned Cores = std::thread::hardware_concurrency();
    return Cores > 3 ? int(std::min(Cores - 2, 4u)) : 1;
}
}  // namespace

int TCSVMakers::PartRowsFor(std::size_t RowBytes) {
    return int(std::clamp<std::size_t>((std::size_t{256} << 10) / std::max<std::size_t>(RowBytes, 1), 16, 4096));
}

TCSVMakers::TCSVMakers(TCSVWriter& Writer, int First, int Count, int PartRows, TMake Make)
    : FWriter(Writer), FMake(std::move(Make)), FFirst(First), FCount(std::max(Count, 0)),
      FPartRows(std::max(PartRows, 1)), FParts((FCount + FPartRows - 1) / FPartRows) {
    const int Makers = std::min(MakerCount(), std::max(FParts, 1));
    // Parts made ahead of the one taken: a few per maker, so that none waits
    // on the caller while memory stays bounded.
    FSlots.resize(std::size_t(Makers) * 2);
    FReady.assign(FSlots.size(), 0);
    try {
        for (int i = 0; i < Makers; ++i) FThreads.emplace_back([this] { Run(); });
    } catch (...) {
        // The destructor does not run for an object half built, and destroying a thread not yet
        // joined ends the program, so those already started are joined here.
        Stop();
        throw;
    }
}

TCSVMakers::~TCSVMakers() { Stop(); }

void TCSVMakers::Stop() {
    {
        std::lock_guard<std::mutex> Hold(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    for (std::thread& T : FThreads)
        if (T.joinable()) T.join();
    FThreads.clear();
}

void TCSVMakers::Run() {
    for (;;) {
        int k;
        {
            std::unique_lock<std::mutex> Hold(FLock);
            // Part k goes to slot k modulo the slot count, so it waits until the earlier part in
            // that slot is taken: with 8 slots and part 3 next to take, part 10 may be made but
            // part 11 not.
            FChanged.wait(Hold, [&] { return FStop || FToMake >= FParts || FToMake < FToTake + int(FSlots.size()); });
            if (FStop || FToMake >= FParts) return;
            k = FToMake++;
        }
        TPart Part;
        Part.First = FFirst + k * FPartRows;
        // The last part may be short: 1000 rows in parts of 300 leave 100 for the fourth.
        Part.Count = std::min(FPartRows, FFirst + FCount - Part.First);
        try {
            Part.Piece = FWriter.NewPiece();
            Part.Made = FMake(Part.First, Part.Count, Part.Piece);
        } catch (...) {
            // The slot is filled and marked ready even so, or Next would wait for this part
            // forever.
            Part.Fault = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> Hold(FLock);
            const std::size_t Slot = std::size_t(k) % FSlots.size();
            FSlots[Slot] = std::move(Part);
            FReady[Slot] = 1;
        }
        FChanged.notify_all();
    }
}

bool TCSVMakers::Next(TPart& Part) {
    std::unique_lock<std::mutex> Hold(FLock);
    if (FToTake >= FParts) return false;
    const std::size_t Slot = std::size_t(FToTake) % FSlots.size();
    FChanged.wait(Hold, [&] { return FReady[Slot] != 0; });
    Part = std::move(FSlots[Slot]);
    FReady[Slot] = 0;
    ++FToTake;
    Hold.unlock();
    FChanged.notify_all();
    if (Part.Fault) std::rethrow_exception(Part.Fault);
    return true;
}
