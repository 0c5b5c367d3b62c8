// Reading back what a record writer produced: the bytes of a memory stream
// and the records (id and data) they hold; the record stream of a workbook file.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "Classes.h"
#include "CompoundFile.h"
#include "XlsMessages.h"

namespace recordbytes {

using Bytes = std::vector<Byte>;

inline Bytes Written(const TMemoryStream& S)
{
    const auto* p = static_cast<const Byte*>(S.Memory());
    return Bytes(p, p + S.Size());
}

struct TRec {
    Word Id;
    Bytes Data;
};

inline std::vector<TRec> Records(const Bytes& B)
{
    std::vector<TRec> out;
    for (size_t pos = 0; pos + 4 <= B.size(); pos += 4 + GetWord(B, pos + 2))
        out.push_back({GetWord(B, pos), Bytes(B.begin() + pos + 4, B.begin() + pos + 4 + GetWord(B, pos + 2))});
    return out;
}

inline Bytes WorkbookStreamIn(TCompoundFile& File)
{
    auto stream = File.Root().OpenStream(u"Workbook");
    Bytes b(stream->Size());
    if (stream->Read(b.data(), b.size()) != b.size()) throw std::runtime_error("short Workbook stream");
    return b;
}

// The workbook stream of a compound file's bytes.
inline Bytes WorkbookStreamOf(const Bytes& File)
{
    return WorkbookStreamIn(*TCompoundFile::OpenBytes(File));
}

inline Bytes WorkbookStream(const std::string& File)
{
    auto cf = TCompoundFile::OpenFile(File);
    auto stream = cf->Root().OpenStream(u"Workbook");
    Bytes b(stream->Size());
    if (stream->Read(b.data(), b.size()) != b.size()) throw std::runtime_error("short Workbook stream in " + File);
    return b;
}

}  // namespace recordbytes
