/*
 * Moves a tree of compound-file elements between a compound file and a flat byte stream.
 * LoadStorage goes through a storage's directory with CdDown and CdUp and builds an element for
 * each stream and sub-storage; SaveToDoc walks the tree the same way to write it back. For the
 * flat form, ReadData and WriteData of element and list call each other, so both directions must
 * keep the same order of fields. Counts read from the flat form are checked against the bytes left
 * before they are used as sizes, and nesting is bounded.
 */
#include "XlsBaseTemplateStore.h"

#include "CodePage.h"
#include "CompoundFileNode.h"

#include <set>

namespace {

// Far deeper than any real file; bounds the recursion over hostile flat data.
constexpr int MaxTemplateDepth = 64;

// An int32 of the flat form that counts bytes still to come in Stream.
Int64 ReadCount(TStream* Stream, Int64 UnitSize)
{
    std::int32_t Value = 0;
    if (Stream->Read(&Value, 4) != 4) throw EExcelException(ErrExcelInvalid);
    Int64 Left = Stream->Size() - Stream->Position();
    // Dividing the bytes left, instead of multiplying the count, cannot overflow: with 100 bytes
    // left and 12 a unit, at most 8 units pass. A damaged count thus fails before memory is
    // reserved for it.
    if (Value < 0 || Value > Left / UnitSize) throw EExcelException(ErrExcelInvalid);
    return Value;
}

void WriteInt(TStream* Stream, Int64 Value)
{
    // A larger size would wrap in the 32-bit field and could not be read back, so it raises.
    if (Value > INT32_MAX) throw EExcelException(ErrCantWrite);
    std::int32_t V = static_cast<std::int32_t>(Value);
    Stream->WriteBuffer(&V, 4);
}

}  // namespace

// ---- TXlsStorage ------------------------------------------------------------------

TXlsStorage::TXlsStorage() : FData(std::make_unique<TMemoryStream>()), FChildren(std::make_unique<TXlsStorageList>()) {}

TXlsStorage::~TXlsStorage() = default;

void TXlsStorage::SetCompress(bool Value)
{
    FCompress = Value;
    FChildren->SetCompress(Value);
}

void TXlsStorage::ReadData(TStream* Stream) { ReadData(Stream, 0); }

void TXlsStorage::ReadData(TStream* Stream, int Depth)
{
    Int64 NameSize = ReadCount(Stream, 1);
    std::string Name(static_cast<std::size_t>(NameSize), '\0');
    Stream->ReadBuffer(Name.data(), NameSize);
    FName = Utf8ToUtf16(Name);
    Int64 DataSize = ReadCount(Stream, 1);
    // Sized first so that Memory() has room for the bytes, which are then read straight into the
    // buffer.
    FData->SetSize(DataSize);
    FData->SetPosition(0);
    Stream->ReadBuffer(FData->Memory(), DataSize);
    // Depth grows only on the way from an element to its children, so it counts levels of nesting
    // and not elements.
    FChildren->ReadData(Stream, Depth + 1);
}

void TXlsStorage::WriteData(TStream* Stream) const
{
    std::string Name = Utf16ToUtf8(FName);
    WriteInt(Stream, static_cast<Int64>(Name.size()));
    Stream->WriteBuffer(Name.data(), static_cast<Int64>(Name.size()));
    WriteInt(Stream, FData->Size());
    Stream->WriteBuffer(FData->Memory(), FData->Size());
    FChildren->WriteData(Stream);
}

void TXlsStorage::SaveToDoc(TOle2Storage* Storage) const
{
    // The name came from a file: it goes back as it was, even with characters
    // a name made by us could not hold.
    constexpr auto AsRead = TCfStorage::TNameSource::AsRead;
    if (FData->Size() > 0) {
        TOle2Stream Stream(Storage, FName, AsRead);
        Stream.WriteBuffer(FData->Memory(), FData->Size());
    } else if (FChildren->Count() > 0) {
        Storage->CdDown(FName, true, AsRead);
        // Storage's current directory is shared by all the callers up the tree: it must be stepped
        // back on failure as well, or they would go on in the wrong place.
        try {
            for (int I = 0; I < FChildren->Count(); ++I) FChildren->GetItems(I)->SaveToDoc(Storage);
        } catch (...) {
            Storage->CdUp();
            throw;
        }
        Storage->CdUp();
    }
}

// ---- TXlsStorageList ----------------------------------------------------------------

void TXlsStorageList::LoadStorage(TOle2Storage* Storage, bool IncludeWorkbook)
{
    DUzOleDirInfoArray Dir;
    Storage->GetDirectories(Dir);
    const WideString Workbook = StringToWideStringNoCodePage(WorkbookStrS);
    std::set<std::u16string> Taken;
    for (const DUzOleDirInfo& Info : Dir) {
        // A second element of a name already taken cannot be reached by its
        // name (the first one answers), nor written beside the first.
        if (!Taken.insert(cfb::UpperName(Info.Name)).second) continue;
        if (Info.DirType == cfStorage) {
            Storage->CdDown(Info.Name, false);
            try {
                auto Item = std::make_unique<TXlsStorage>();
                Item->SetName(Info.Name);
                TXlsStorage* Raw = Item.get();
                // The list takes ownership before the children are loaded, so a failure on the way
                // leaves nothing unowned; Raw stays usable.
                Add(Item.release());
                // Below the top level the argument is true: a stream named like the workbook
                // inside a sub-storage is kept.
                Raw->Children()->LoadStorage(Storage, true);
            } catch (...) {
                Storage->CdUp();
                throw;
            }
            Storage->CdUp();
        } else if (Info.DirType == cfStream) {
            // The format compares names without letter case: "WORKBOOK" is the workbook too.
            if (!IncludeWorkbook && CfSameName(Info.Name, Workbook)) continue;
            TOle2Stream Stream(Storage, Info.Name);
            auto Item = std::make_unique<TXlsStorage>();
            Item->Data()->CopyFrom(&Stream, Stream.Size());
            Item->SetName(Info.Name);
            Add(Item.release());
        }
    }
}

void TXlsStorageList::LoadFrom(const std::string& FileName)
{
    // Emptied before the file is opened, so a file that cannot be opened leaves an empty list.
    Clear();
    TOle2Storage Storage(FileName, Ole2_Read, false, nullptr);
    LoadStorage(&Storage, true);
}

void TXlsStorageList::SaveAs(const std::string& FileName) const
{
    TOle2Storage Storage(FileName, Ole2_Write, false, nullptr);
    for (int I = 0; I < Count(); ++I) GetItems(I)->SaveToDoc(&Storage);
    Storage.Close();
}

void TXlsStorageList::ReadData(TStream* Stream) { ReadData(Stream, 0); }

void TXlsStorageList::ReadData(TStream* Stream, int Depth)
{
    if (Depth > MaxTemplateDepth) throw EExcelException(ErrExcelInvalid);
    // Each element takes at least its three counts.
    Int64 N = ReadCount(Stream, 12);
    // The old elements go only after the new count has been accepted.
    Clear();
    for (Int64 I = 0; I < N; ++I) {
        auto Item = std::make_unique<TXlsStorage>();
        TXlsStorage* Raw = Item.get();
        Add(Item.release());
        Raw->ReadData(Stream, Depth);
    }
}

void TXlsStorageList::WriteData(TStream* Stream) const
{
    WriteInt(Stream, Count());
    for (int I = 0; I < Count(); ++I) GetItems(I)->WriteData(Stream);
}

TMemoryStream* TXlsStorageList::GetStream(const WideString& Name) const
{
    // The stream returned still belongs to its element, so it must not be freed or used after the
    // list is cleared. A storage of that name answers too, with its own data stream.
    for (int I = 0; I < Count(); ++I)
        if (CfSameName(GetItems(I)->Name(), Name)) return GetItems(I)->Data();
    throw EExcelException(ErrStreamNotFound, {Utf16ToUtf8(Name)});
}
