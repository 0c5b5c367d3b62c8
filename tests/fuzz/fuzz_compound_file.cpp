// A compound file from memory: walk every storage, read every stream, then
// save it and check that the saved file holds the same tree and bytes.
#include <algorithm>
#include <memory>
#include <vector>

#include "CodePage.h"
#include "CompoundFile.h"
#include "FuzzSupport.h"

namespace {

struct TElement {
    std::u16string Path;
    std::uint32_t Type;
    std::vector<std::uint8_t> Bytes;
    bool operator==(const TElement&) const = default;
};

void Walk(const TCfStorage& Storage, const std::u16string& Path, std::vector<TElement>& Out, int Depth)
{
    for (const TCfElementInfo& info : Storage.Elements()) {
        const std::u16string path = Path + u"/" + info.Name;
        if (info.Type == cfStorage) {
            Out.push_back({path, info.Type, {}});
            if (Depth < 64) Walk(Storage.OpenStorage(info.Name), path, Out, Depth + 1);
        } else if (info.Type == cfStream) {
            std::unique_ptr<TCfStream> stream = Storage.OpenStream(info.Name);
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream->Size()));
            if (stream->Read(bytes.data(), bytes.size()) != bytes.size()) Finding("a stream reads short of its size");
            // Reading from the middle gives the same bytes as reading the whole.
            if (bytes.size() > 1) {
                const std::size_t mid = bytes.size() / 2;
                std::uint8_t b = 0;
                stream->Seek(static_cast<std::int64_t>(mid), TCfStream::soBeginning);
                if (stream->Read(&b, 1) != 1 || b != bytes[mid]) Finding("a seek and read disagree with the whole read");
            }
            Out.push_back({path, info.Type, std::move(bytes)});
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    std::vector<TElement> first;
    std::vector<std::uint8_t> saved;
    if (Refused([&] {
            auto file = TCompoundFile::OpenBytes(std::vector<std::uint8_t>(Data, Data + Size));
            Walk(file->Root(), u"", first, 0);
            saved = file->SaveToBytes();
        }))
        return 0;
    std::vector<TElement> second;
    try {
        auto again = TCompoundFile::OpenBytes(saved);
        Walk(again->Root(), u"", second, 0);
    } catch (const Exception& E) {
        Finding(std::string("the saved compound file does not open again: ") + E.what());
    }
    // A file whose tree is out of the format's name order lists its elements
    // in another order than the sorted tree we write: compare them as sets.
    const auto byPath = [](const TElement& A, const TElement& B) { return A.Path < B.Path; };
    std::stable_sort(first.begin(), first.end(), byPath);
    std::stable_sort(second.begin(), second.end(), byPath);
    if (first != second) {
        std::size_t i = 0;
        while (i < first.size() && i < second.size() && first[i] == second[i]) i++;
        const TElement* a = i < first.size() ? &first[i] : nullptr;
        const TElement* b = i < second.size() ? &second[i] : nullptr;
        Finding("the saved compound file differs at element " + std::to_string(i) + ": " +
                (a ? Utf16ToUtf8(a->Path) + " (" + std::to_string(a->Bytes.size()) + " bytes)" : "none") + " against " +
                (b ? Utf16ToUtf8(b->Path) + " (" + std::to_string(b->Bytes.size()) + " bytes)" : "none"));
    }
    return 0;
}
