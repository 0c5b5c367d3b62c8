// Line-by-line text files as this system keeps them: CP932 with CR LF line
// ends. Reading accepts CR LF, CR or LF, and takes the text after a UTF-8
// byte-order mark as UTF-8. Errors name the file and, for text that cannot be
// converted, the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of Text, split at CR LF, CR or LF; a final line end adds no empty
// line. The views point into Text.
std::vector<std::string_view> SplitTextLines(std::string_view Text);

// Splits raw file bytes into UTF-8 lines (a final line end adds no empty
// line). Where names the source in error messages ("rooms.csv").
std::vector<std::string> DecodeTextLines(std::string_view Bytes, const std::string& Where);
// CP932 bytes of Lines, each followed by CR LF; ECodePageError names the line.
std::string EncodeTextLines(const std::vector<std::string>& Lines, const std::string& Where);

// The most a file read whole may hold unless its reader says otherwise.
constexpr long long MaxReadFileBytes = 1LL << 30;

// Before a file is read whole: EFOpenError 'Cannot open file "%s". Not a
// regular file' for a pipe or device (never opened, so never waited on), and
// EReadError 'File "%s" is too large: N bytes, at most Limit'. A file that
// does not exist is left to the open that follows.
void CheckFileToRead(const std::string& FileName, long long Limit = MaxReadFileBytes);

// Reads a whole file's bytes after CheckFileToRead; EFOpenError
// 'Cannot open file "%s". %s' or EReadError when it cannot.
std::string ReadFileBytes(const std::string& FileName, long long Limit = MaxReadFileBytes);

class TTextFileReader {
public:
    // Reads and converts the whole file at once: EFOpenError, EReadError or
    // ECodePageError ("name: line 3: ...").
    explicit TTextFileReader(const std::string& FileName);

    // The next line without its line end; false once every line was read.
    bool ReadLine(std::string& Line);
    bool Eof() const { return FNext >= FLines.size(); }
    // 1-based number of the line ReadLine returned last.
    int LineNumber() const { return static_cast<int>(FNext); }

private:
    std::vector<std::string> FLines;
    std::size_t FNext = 0;
};

// Collects lines and writes them in one atomic save on Commit. Nothing is
// written when Commit is not reached.
class TTextFileWriter {
public:
    explicit TTextFileWriter(std::string FileName) : FFileName(std::move(FileName)) {}

    void Write(const std::string& S) { FPending += S; }
    void WriteLine(const std::string& Line = std::string());
    // ECodePageError names the line; EFCreateError / EWriteError from the save.
    void Commit();

private:
    std::string FFileName;
    std::vector<std::string> FLines;
    std::string FPending;
};
