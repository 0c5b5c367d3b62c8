// The writing half of the table's CSV save: records made by the table are
// converted to CP932 and written to a temporary file on a thread of their
// own while the table makes the next ones. Faults are kept, not raised,
// until Finish: a fault of the text first (naming its line), then one of the
// file, as when the file was converted and written whole at the end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TSafeSaveStream;

class TCSVWriter {
public:
    // Records of UTF-8 text, each ended by CR LF; Ends holds where each ends.
    struct TPiece {
        std::string Text;
        std::vector<std::size_t> Ends;
        bool Converted = false;   // Text is CP932 already
    };

    explicit TCSVWriter(std::string FileName);
    // A writer not finished leaves the old file as it was.
    ~TCSVWriter();
    TCSVWriter(const TCSVWriter&) = delete;
    TCSVWriter& operator=(const TCSVWriter&) = delete;

    // An empty piece, with room from one already written where there is one.
    TPiece NewPiece();
    // Waits while enough pieces are queued.
    void Put(TPiece Piece);
    // Writes the rest and replaces the file, or raises the first fault.
    void Finish();

private:
    void Run();
    void Convert(TPiece& Piece);
    void Write(const std::string& Bytes);

    std::string FFileName;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TPiece> FQueue;
    std::vector<TPiece> FSpare;
    bool FClosing = false;
    bool FStop = false;
    // The thread's own, read by the caller once it has ended.
    std::string FOut;
    std::size_t FLines = 0;
    std::exception_ptr FTextFault;
    std::exception_ptr FFileFault;
    std::unique_ptr<TSafeSaveStream> FFile;
    std::thread FThread;
};

// Records made on several threads at once, part by part, for a table that
// nothing can change while it is saved. A maker fills a part with the records
// of its rows as far as it can (Make returns how many, and may give them
// converted already); the caller takes the parts back in order, makes the
// rows a maker left and hands each part on to the writer.
class TCSVMakers {
public:
    using TMake = std::function<int(int First, int Count, TCSVWriter::TPiece& Piece)>;
    struct TPart {
        TCSVWriter::TPiece Piece;
        int First = 0, Count = 0, Made = 0;
        std::exception_ptr Fault;
    };
    // Rows of a part for rows of about so many bytes: parts of some 256 KiB.
    static int PartRowsFor(std::size_t RowBytes);

    TCSVMakers(TCSVWriter& Writer, int First, int Count, int PartRows, TMake Make);
    ~TCSVMakers();
    TCSVMakers(const TCSVMakers&) = delete;
    TCSVMakers& operator=(const TCSVMakers&) = delete;

    // The next part in order (waiting for it); false after the last. A
    // maker's fault is raised here.
    bool Next(TPart& Part);

private:
    void Run();
    void Stop();

    TCSVWriter& FWriter;
    TMake FMake;
    int FFirst, FCount, FPartRows, FParts;
    int FToMake = 0, FToTake = 0;
    bool FStop = false;
    std::vector<TPart> FSlots;
    std::vector<char> FReady;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<std::thread> FThreads;
};
