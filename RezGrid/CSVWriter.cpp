#include "CSVWriter.h"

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
        if (!FTextFault) Convert(Piece);
        if (!FTextFault && !FFileFault) Write();
        FLines += Piece.Ends.size();
        Piece.Text.clear();
        Piece.Ends.clear();
        std::lock_guard<std::mutex> Hold(FLock);
        try {
            FSpare.push_back(std::move(Piece));
        } catch (const std::bad_alloc&) {
            // The next piece takes new room instead.
        }
    }
}

void TCSVWriter::Convert(TPiece& Piece) {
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

void TCSVWriter::Write() {
    try {
        if (!FFile) FFile = std::make_unique<TSafeSaveStream>(FFileName);
        FFile->Write(FOut);
    } catch (...) {
        FFileFault = std::current_exception();
        FFile.reset();
    }
}
