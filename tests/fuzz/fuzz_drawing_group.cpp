// The drawing record tree of a workbook's drawing group. The first two bytes
// say where the records are cut (as CONTINUE-like MSODRAWINGGROUP records do
// in a file), the rest is the tree. What loads is saved, loaded again and saved
// again: the two saves must be the same bytes.
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "UXlsEscher.h"

namespace {

// Records of at most Cut bytes each: the first as an object, the rest in Out.
std::unique_ptr<TDrawingGroupRecord> Split(const std::string& Tree, std::size_t Cut, TMemoryStream& Out)
{
    const std::size_t first = std::min(Cut, Tree.size());
    auto record = std::make_unique<TDrawingGroupRecord>(
        xlr::MSODRAWINGGROUP_, TRecordData(Tree.begin(), Tree.begin() + static_cast<std::ptrdiff_t>(first)));
    for (std::size_t pos = first; pos < Tree.size(); pos += Cut) {
        const std::size_t size = std::min(Cut, Tree.size() - pos);
        const Byte header[4] = {static_cast<Byte>(xlr::MSODRAWINGGROUP_), 0, static_cast<Byte>(size),
                                static_cast<Byte>(size >> 8)};
        Out.WriteBuffer(header, 4);
        Out.WriteBuffer(Tree.data() + pos, static_cast<Int64>(size));
    }
    Out.SetPosition(0);
    return record;
}

std::string Saved(TDrawingGroup& Group)
{
    TMemoryStream out;
    Group.SaveToStream(out);
    if (out.Size() != Group.TotalSize()) Finding("the drawing group's size is not what it saves");
    return std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const std::size_t cut = 1 + in.Word() % MaxRecordDataSize;
    const std::string tree = in.Rest();
    if (tree.empty()) return 0;

    std::string first;
    if (Refused([&] {
            TMemoryStream rest;
            auto record = Split(tree, cut, rest);
            TDrawingGroup group;
            group.LoadFromStream(rest, std::move(record));
            first = Saved(group);
        }))
        return 0;
    if (first.empty()) return 0;
    if (first.size() < 4) Finding("the drawing group saved no whole record");
    // Our own save cuts where it likes; load it as it was written.
    const std::size_t firstCut = static_cast<Byte>(first[2]) | static_cast<Byte>(first[3]) << 8;
    if (4 + firstCut > first.size()) Finding("the drawing group's first record runs past the save");
    try {
        TMemoryStream rest;
        auto record = std::make_unique<TDrawingGroupRecord>(
            xlr::MSODRAWINGGROUP_, TRecordData(first.begin() + 4, first.begin() + 4 + static_cast<std::ptrdiff_t>(firstCut)));
        rest.WriteBuffer(first.data() + 4 + firstCut, static_cast<Int64>(first.size() - 4 - firstCut));
        rest.SetPosition(0);
        TDrawingGroup group;
        group.LoadFromStream(rest, std::move(record));
        if (Saved(group) != first) Finding("the drawing group saved, loaded and saved again differs");
    } catch (const Exception& E) {
        Finding(std::string("the saved drawing group does not load again: ") + E.what());
    }
    return 0;
}
