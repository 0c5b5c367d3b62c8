/*
 * Reads text files into lists of UTF-8 lines and writes such lists back as CP932. ReadFileBytes
 * loads a whole file within a size limit and DecodeTextLines splits and converts it, so
 * TTextFileReader does its work in the constructor and ReadLine just steps through the result.
 * TTextFileWriter collects lines in memory, and Commit encodes them all before saving.
 */
#include "TextFiles.h"

#include <sys/stat.h>

#include "Classes.h"
#include "CodePage.h"
#include "SafeSave.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

[[noreturn]] void RaiseAtLine(const std::string& Where, std::size_t Line, const std::string& Msg) {
    throw ECodePageError(Where + ": line " + std::to_string(Line) + ": " + Msg);
}

}  // namespace

// The views point into Text, whose buffer must outlive them. A final line end adds no empty line:
// "a\r\n" gives one line, "a\r\n\r\n" two.
std::vector<std::string_view> SplitTextLines(std::string_view Text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = Text.size();
        lines.push_back(Text.substr(start, end - start));
        // One line end: CR LF, CR or LF.
        if (end < Text.size() && Text[end++] == '\r' && end < Text.size() && Text[end] == '\n') ++end;
        start = end;
    }
    return lines;
}

// CP932 trail bytes never take the values of CR or LF, so the raw bytes can
// be split into lines before conversion, which lets errors name the line.
std::vector<std::string> DecodeTextLines(std::string_view Bytes, const std::string& Where) {
    bool utf8 = false;
    // The mark alone decides the encoding: with it the lines are checked as UTF-8, without it they
    // are converted from CP932.
    if (Bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        Bytes.remove_prefix(kUtf8Bom.size());
        utf8 = true;
    }
    const std::vector<std::string_view> raw = SplitTextLines(Bytes);
    std::vector<std::string> lines;
    lines.reserve(raw.size());
    for (std::string_view line : raw) {
        if (utf8) {
            // lines holds the finished lines, so its size plus one is the number of the current
            // line, counted from 1.
            if (!IsValidUtf8(line)) RaiseAtLine(Where, lines.size() + 1, "invalid UTF-8 text");
            lines.emplace_back(line);
        } else {
            try {
                lines.push_back(Cp932ToUtf8(line));
            } catch (const ECodePageError& e) {
                RaiseAtLine(Where, lines.size() + 1, e.Message());
            }
        }
    }
    return lines;
}

std::string EncodeTextLines(const std::vector<std::string>& Lines, const std::string& Where) {
    std::string out;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        try {
            out += Utf8ToCp932(Lines[i]);
        } catch (const ECodePageError& e) {
            RaiseAtLine(Where, i + 1, e.Message());
        }
        // The last line gets a line end too; an empty list gives an empty file.
        out += "\r\n";
    }
    return out;
}

namespace {

void CheckSize(const std::string& FileName, long long Size, long long Limit) {
    if (Size > Limit)
        throw EReadError("File \"" + FileName + "\" is too large: " + std::to_string(Size) + " bytes, at most " +
                         std::to_string(Limit));
}

}  // namespace

void CheckFileToRead(const std::string& FileName, long long Limit) {
    struct stat st;
    // A missing file or a directory passes here; ReadFileBytes goes on to open it, and the error
    // is left to that step.
    if (::stat(FileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
    // Opening a pipe would wait for a writer, and a device may never end.
    if (!S_ISREG(st.st_mode)) throw EFOpenError("Cannot open file \"" + FileName + "\". Not a regular file");
    CheckSize(FileName, st.st_size, Limit);
}

std::string ReadFileBytes(const std::string& FileName, long long Limit) {
    CheckFileToRead(FileName, Limit);
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    const Int64 size = file.Size();
    CheckSize(FileName, size, Limit);   // it may have grown since it was looked at
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::exception&) {
        throw EOutOfMemory("Out of memory");
    }
    const Int64 got = size > 0 ? file.Read(bytes.data(), size) : 0;
    // A short read is an error, so callers never get a cut-off file.
    if (got != size) throw EReadError("Cannot read file \"" + FileName + "\"");
    return bytes;
}

TTextFileReader::TTextFileReader(const std::string& FileName)
    : FLines(DecodeTextLines(ReadFileBytes(FileName), FileName)) {}

bool TTextFileReader::ReadLine(std::string& Line) {
    if (Eof()) return false;
    Line = FLines[FNext++];
    return true;
}

void TTextFileWriter::WriteLine(const std::string& Line) {
    // Text waiting in FPending becomes the start of this line.
    FLines.push_back(FPending + Line);
    FPending.clear();
}

void TTextFileWriter::Commit() {
    // Turns an unfinished last line into a full one, so that it is saved too.
    if (!FPending.empty()) WriteLine();
    // Encoding runs first, so a character that CP932 lacks throws before SafeSaveBytes is called.
    SafeSaveBytes(FFileName, EncodeTextLines(FLines, FFileName));
}
