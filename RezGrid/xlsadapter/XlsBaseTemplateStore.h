// The elements of a compound file held in memory: the streams and storages
// that a workbook carries unchanged from open to save, and the flat form in
// which a template store keeps whole compound files.
#pragma once

#include "Classes.h"
#include "WOLE2Stream.h"

#include <memory>

class TXlsStorageList;

// One stream (with data) or storage (with children) of a compound file.
class TXlsStorage : public TObject {
public:
    TXlsStorage();
    ~TXlsStorage() override;

    // The element's name as the compound file holds it (UTF-16, unchanged).
    const WideString& Name() const { return FName; }
    void SetName(const WideString& Value) { FName = Value; }
    bool Compress() const { return FCompress; }
    void SetCompress(bool Value);
    TMemoryStream* Data() const { return FData.get(); }           // owned
    TXlsStorageList* Children() const { return FChildren.get(); }  // owned

    // The flat form: int32 name length, the name (UTF-8, so ASCII names are
    // one byte a character), int32 data size, the data, then the children as a
    // list record. Damaged input raises "Error reading Excel records. File invalid".
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream) const;
    // Writes the element into the storage's current storage: a stream when it
    // has data, else a sub-storage when it has children, else nothing.
    void SaveToDoc(TOle2Storage* Storage) const;

private:
    friend class TXlsStorageList;
    void ReadData(TStream* Stream, int Depth);

    bool FCompress = false;
    WideString FName;
    std::unique_ptr<TMemoryStream> FData;
    std::unique_ptr<TXlsStorageList> FChildren;
};

// An ordered list of elements; owns them.
class TXlsStorageList : public TObjectList {
public:
    TXlsStorageList() : TObjectList(true) {}

    // Adds every element of the storage's current storage, sub-storages whole.
    // Without IncludeWorkbook the stream "Workbook" (in any letter case) is left out.
    void LoadStorage(TOle2Storage* Storage, bool IncludeWorkbook);
    // Replaces the list with every element of the compound file FileName.
    void LoadFrom(const std::string& FileName);
    // Writes the elements as a new compound file; an existing file is refused.
    void SaveAs(const std::string& FileName) const;

    // The flat form: int32 count, then the elements.
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream) const;

    TXlsStorage* GetItems(int Index) const { return static_cast<TXlsStorage*>(Items(Index)); }
    // The data of the first element named Name (letter case aside, as in the
    // compound file); none raises "Can't open Stream "%s"".
    TMemoryStream* GetStream(const WideString& Name) const;

    bool Compress() const { return FCompress; }
    void SetCompress(bool Value) { FCompress = Value; }

private:
    friend class TXlsStorage;
    void ReadData(TStream* Stream, int Depth);

    bool FCompress = false;
};

// A component that hands out the stored compound files of template workbooks
// instead of reading them from disk. The lists it returns stay its own.
class TXlsBaseTemplateStore : public TComponent {
public:
    explicit TXlsBaseTemplateStore(TComponent* AOwner) : TComponent(AOwner) {}

    virtual TXlsStorageList* GetStorages(const std::string& FileName) = 0;
    virtual bool IsUpToDate() = 0;
    virtual void Refresh() = 0;
    void Loaded() override { TComponent::Loaded(); }
};
