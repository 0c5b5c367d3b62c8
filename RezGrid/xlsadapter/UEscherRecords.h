// The drawing records (the Office drawing format kept inside MSODRAWINGGROUP
// and MSODRAWING records) as a tree: loading that resumes across BIFF and
// CONTINUE records, saving split at the BIFF record limit with the shapes'
// OBJ/TXO records in between, deep copy, the per-drawing caches and the drawing
// group's allocation of drawing and shape ids. Picture entries are in
// UEscherRecords_Blip.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UBreakList.h"
#include "UWbMessages.h"
#include "UXlsBaseClientData.h"
#include "Uxlsbaserecords.h"

class TSheet;
class TWorkSheet;
class TAnchorCoords;
class TEscherRecord;
class TEscherContainerRecord;
class TEscherBStoreRecord;
class TEscherBSERecord;
class TEscherDggRecord;
class TEscherDgRecord;
class TEscherSPRecord;
class TEscherOPTRecord;
class TEscherClientAnchorRecord;
class TEscherClientDataRecord;
class TEscherSolverContainerRecord;
class TEscherSpgrContainerRecord;

// The BIFF records that carry drawing bytes.
namespace xlr {
inline constexpr Word MSODRAWINGGROUP_ = 0x00EB;
inline constexpr Word MSODRAWING_ = 0x00EC;
}  // namespace xlr

class TDrawingGroupRecord : public TRecordOf<TDrawingGroupRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TDrawingRecord : public TRecordOf<TDrawingRecord> {
public:
    using TRecordOf::TRecordOf;
};

// The 8-byte header, the same in memory and in the file.
struct TEscherRecordHeader {
    Word Pre = 0;  // version in the low 4 bits, instance in the high 12
    Word Id = 0;
    std::int32_t Size = 0;
};

// Record types the tree gives a class of their own.
namespace esc {
inline constexpr Word DggContainer = 0xF000;
inline constexpr Word BStoreContainer = 0xF001;
inline constexpr Word DgContainer = 0xF002;
inline constexpr Word SpgrContainer = 0xF003;
inline constexpr Word SpContainer = 0xF004;
inline constexpr Word SolverContainer = 0xF005;
inline constexpr Word Dgg = 0xF006;
inline constexpr Word BSE = 0xF007;
inline constexpr Word Dg = 0xF008;
inline constexpr Word Spgr = 0xF009;
inline constexpr Word Sp = 0xF00A;
inline constexpr Word Opt = 0xF00B;
inline constexpr Word ClientTextbox = 0xF00D;
inline constexpr Word ClientAnchor = 0xF010;
inline constexpr Word ClientData = 0xF011;
inline constexpr Word ConnectorRule = 0xF012;
inline constexpr Word AlignRule = 0xF013;
inline constexpr Word ArcRule = 0xF014;
inline constexpr Word CalloutRule = 0xF017;
inline constexpr Word SplitMenuColors = 0xF11E;
// Deeper containers are refused: every walk over the tree recurses.
inline constexpr int MaxDepth = 64;
// A drawing id must fit the 12 bits of a record instance.
inline constexpr int MaxDgId = 4095;
}  // namespace esc

// Which client data a tree waits for: the OBJ after a ClientData record, the
// TXO after a ClientTextbox record.
enum class TClientKind { None, Obj, TXO };

// Non-owning lists of the records of one drawing, in creation order.
template <class T>
class TEscherRecordCache {
public:
    void Add(T* Rec) { FItems.push_back(Rec); }
    void Remove(T* Rec);
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    T* operator[](Integer i) const { return FItems.at(i); }
    void Clear() { FItems.clear(); }

protected:
    std::vector<T*> FItems;
};

class TEscherAnchorCache : public TEscherRecordCache<TEscherClientAnchorRecord> {};
class TEscherObjCache : public TEscherRecordCache<TEscherClientDataRecord> {};
// Property tables that refer to pictures, in the order they joined.
class TEscherOPTCache : public TEscherRecordCache<TEscherOPTRecord> {};

// Shape records, searched by shape id.
class TEscherShapeCache : public TEscherRecordCache<TEscherSPRecord> {
public:
    void Add(TEscherSPRecord* Rec);
    void Sort();
    // Sorts first when needed; Index is the match or the insertion point.
    bool Find(std::uint32_t ShapeId, Integer& Index);

private:
    bool FSorted = true;
};

struct TEscherDwgGroupCache {
    TEscherBStoreRecord* BStore = nullptr;
    TEscherDggRecord* Dgg = nullptr;
};

// What the records of one sheet drawing share. The group tree uses one
// without caches.
struct TEscherDwgCache {
    bool Destroying = false;
    Word MaxObjId = 0;
    TEscherDgRecord* Dg = nullptr;
    TEscherSolverContainerRecord* Solver = nullptr;
    TEscherSpgrContainerRecord* Patriarch = nullptr;
    std::unique_ptr<TEscherAnchorCache> Anchor;
    std::unique_ptr<TEscherShapeCache> Shape;
    std::unique_ptr<TEscherObjCache> Obj;
    std::unique_ptr<TEscherOPTCache> Blip;
    // Set by the drawing for the length of one operation over many anchors,
    // so that they share one set of row and column sums.
    TAnchorCoords* Coords = nullptr;

    // Forgets the links and frees the caches.
    void Reset();
    void CreateCaches();
};

// Owning list of records, with a sorted flag for searches by CompareRec.
class TEscherRecordList {
public:
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TEscherRecord* operator[](Integer i) const { return FItems.at(i).get(); }
    TEscherRecord* Add(std::unique_ptr<TEscherRecord> Rec);
    TEscherRecord* Insert(Integer Index, std::unique_ptr<TEscherRecord> Rec);
    // Frees the record at Index.
    void Delete(Integer Index);
    std::unique_ptr<TEscherRecord> Extract(Integer Index);
    Integer IndexOf(const TEscherRecord* Rec) const;
    void Clear();
    void Sort();
    bool Find(const TEscherRecord& Rec, Integer& Index);
    bool Sorted() const { return FSorted; }

private:
    std::vector<std::unique_ptr<TEscherRecord>> FItems;
    bool FSorted = false;
};

class TEscherRecord : public TObject {
public:
    TEscherRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                  TEscherContainerRecord* aParent);
    ~TEscherRecord() override;
    TEscherRecord(const TEscherRecord&) = delete;
    TEscherRecord& operator=(const TEscherRecord&) = delete;

    TEscherContainerRecord* Parent;
    TEscherDwgCache* DwgCache;
    TEscherDwgGroupCache* DwgGroupCache;
    Word Pre;
    Word Id;
    std::int32_t Size;
    std::int32_t LoadedSize = 0;
    TEscherRecord* CopiedTo = nullptr;

    // The record class for a header read from a file (the type table).
    static std::unique_ptr<TEscherRecord> CreateFromHeader(const TEscherRecordHeader& Header,
                                                           TEscherDwgGroupCache* aDwgGroupCache,
                                                           TEscherDwgCache* aDwgCache,
                                                           TEscherContainerRecord* aParent);

    virtual std::unique_ptr<TEscherRecord> DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs, Integer ColOfs,
                                                    TSheet* dSheet);
    // The virtual constructor: a record of the same class.
    virtual std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                          TEscherDwgGroupCache* aDwgGroupCache,
                                                          TEscherDwgCache* aDwgCache,
                                                          TEscherContainerRecord* aParent) const = 0;
    virtual void AfterCreate() {}
    // Takes bytes of Record (and its CONTINUE chain) from Pos on.
    virtual void Load(const TBaseRecord*& Record, Integer& Pos) = 0;
    virtual void SaveToStream(TStream& Stream, TBreakList& BreakList);
    virtual std::int32_t TotalSizeNoSplit() const = 0;
    virtual bool Loaded() const;
    virtual bool WaitingClientData(TClientKind& ClientClass) const;
    virtual void AssignClientData(std::unique_ptr<TBaseClientData> ClientData);
    // Plans where the BIFF records break; BreakList may be null when only the
    // size is wanted. Returns this record's size unsplit.
    virtual std::int32_t SplitRecords(std::int32_t& NextPos, std::int32_t& RealSize, std::int32_t& NextDwg,
                                      TBreakList* BreakList);
    virtual void ArrangeInsertRowsAndCols(Integer, Integer, Integer, Integer, const TSheetInfo&, bool, TSheet*) {}
    virtual void ClearCopiedTo() { CopiedTo = nullptr; }
    virtual int CompareRec(const TEscherRecord& Other) const;

    Word Instance() const { return Pre >> 4; }
    Word Version() const { return Pre & 0x000F; }
    bool IsContainer() const { return Version() == 0xF; }
    TEscherRecord* FindRoot();
    TEscherSpgrContainerRecord* Patriarch() const;
    Integer Depth() const { return FDepth; }

    static std::unique_ptr<TEscherRecord> CopyTo(const TEscherRecord* Rec, TEscherDwgCache* NewDwgCache,
                                                 Integer RowOfs, Integer ColOfs, TSheet* dSheet);
    // Copies this record's top-level shape into the patriarch group.
    TEscherRecord* CopyDwg(Integer RowOfs, Integer ColOfs, TSheet* dSheet);

    // Writes a BIFF header when the stream stands at the next break.
    static void CheckSplit(TStream& Stream, TBreakList& BreakList);
    // Writes bytes, stopping at each break to write its header.
    static void WriteSplit(TStream& Stream, TBreakList& BreakList, const Byte* Buffer, std::int32_t Count);
    static void IncNextPos(std::int32_t& NextPos, std::int32_t Count, std::int32_t& RealSize, TBreakList* BreakList);

protected:
    void WriteHeader(TStream& Stream, TBreakList& BreakList);
    void WriteHeader(TStream& Stream, TBreakList& BreakList, std::int32_t Total);
    // The base copy: same class and header, linked as CopiedTo.
    std::unique_ptr<TEscherRecord> BaseCopy(TEscherDwgCache* NewDwgCache);

private:
    Integer FDepth = 0;
};

class TEscherDataRecord : public TEscherRecord {
public:
    TEscherDataRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                      TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);

    // Bytes loaded so far; all Size of them once loaded. Grows only as they arrive.
    TRecordData Data;

    std::unique_ptr<TEscherRecord> DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs, Integer ColOfs,
                                            TSheet* dSheet) override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    void Load(const TBaseRecord*& Record, Integer& Pos) override;
    void SaveToStream(TStream& Stream, TBreakList& BreakList) override;
    std::int32_t TotalSizeNoSplit() const override { return 8 + Size; }
    std::int32_t SplitRecords(std::int32_t& NextPos, std::int32_t& RealSize, std::int32_t& NextDwg,
                              TBreakList* BreakList) override;
    int CompareRec(const TEscherRecord& Other) const override;

    // A complete record of Size zero bytes.
    void ClearData();
    // A complete record holding these bytes.
    void SetData(TRecordData Bytes);
};

class TEscherContainerRecord : public TEscherRecord {
public:
    TEscherContainerRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                           TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    ~TEscherContainerRecord() override;

    TEscherRecordList FContainedRecords;

    std::unique_ptr<TEscherRecord> DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs, Integer ColOfs,
                                            TSheet* dSheet) override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    void Load(const TBaseRecord*& Record, Integer& Pos) override;
    void SaveToStream(TStream& Stream, TBreakList& BreakList) override;
    std::int32_t TotalSizeNoSplit() const override;
    bool WaitingClientData(TClientKind& ClientClass) const override;
    void AssignClientData(std::unique_ptr<TBaseClientData> ClientData) override;
    std::int32_t SplitRecords(std::int32_t& NextPos, std::int32_t& RealSize, std::int32_t& NextDwg,
                              TBreakList* BreakList) override;
    void ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                  const TSheetInfo& SheetInfo, bool Forced, TSheet* dSheet) override;
    void ClearCopiedTo() override;

    TEscherRecord* LastRecord() const;
    // The first direct child of class T, or null.
    template <class T>
    T* FindRec() const
    {
        for (Integer i = 0; i < FContainedRecords.Count(); i++)
            if (auto* r = dynamic_cast<T*>(FContainedRecords[i])) return r;
        return nullptr;
    }
    // Appends a child made for this container; returns it.
    TEscherRecord* AddChild(std::unique_ptr<TEscherRecord> Rec);

protected:
    void ClearChildren();

private:
    // The size found while planning a save, good for that save's headers
    // only: a header must not walk its whole subtree again.
    std::int32_t FPlannedSize = 0;
    std::uint64_t FPlanSerial = 0;
};

class TEscherSpContainerRecord : public TEscherContainerRecord {
public:
    using TEscherContainerRecord::TEscherContainerRecord;
    ~TEscherSpContainerRecord() override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    TEscherSPRecord* SP = nullptr;
    TEscherOPTRecord* Opt = nullptr;
    TEscherClientAnchorRecord* ClientAnchor = nullptr;
    Integer Row() const;  // the anchor's first row; 0 without anchor
    Integer Col() const;
};

class TEscherSpgrContainerRecord : public TEscherContainerRecord {
public:
    TEscherSpgrContainerRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                               TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    ~TEscherSpgrContainerRecord() override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
};

class TEscherSolverContainerRecord : public TEscherContainerRecord {
public:
    TEscherSolverContainerRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                                 TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    ~TEscherSolverContainerRecord() override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;

    std::uint32_t MaxRuleId = 0;
    void CheckMax(std::uint32_t RuleId);
    std::uint32_t IncMaxRuleId();
    // Drops SP from every rule; rules left without their shape go.
    void DeleteRef(TEscherSPRecord* SP);
    void FixPointers();
    void ArrangeCopyRowsAndCols(TSheet* dSheet);
};

// The drawing group's header and cluster table (FDGG).
class TEscherDggRecord : public TEscherDataRecord {
public:
    TEscherDggRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                     TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    // A new one: max shape id 2, one cluster slot count, no shapes or drawings.
    TEscherDggRecord(TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                     TEscherContainerRecord* aParent);
    ~TEscherDggRecord() override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;

    std::uint32_t MaxShapeId() const;
    std::uint32_t ClusterCount() const;
    std::uint32_t SavedShapes() const;
    std::uint32_t SavedDrawings() const;
    void SetSavedDrawings(std::uint32_t Value);
    Integer SlotCount() const { return (Size - 16) / 8; }
    std::uint32_t SlotOwner(Integer Slot) const;  // slots count from 1
    std::uint32_t SlotUsed(Integer Slot) const;

    void GetNewDgIdAndCluster(Integer& DgId, std::uint32_t& FirstShapeId);
    void AddNewCluster(Integer DgId, std::uint32_t& FirstShapeId, std::uint32_t UsedCount);
    void DestroyClusters(Integer DgId);
    std::uint32_t AddImage(Integer DgId, std::uint32_t LastShapeId);
    void RemoveImage(Integer DgId);
    bool IsEmpty() const { return SavedDrawings() == 0; }

private:
    Integer AppendSlot();
    void CheckData() const;
};

// One drawing's shape count and last shape id (FDG); the instance is the drawing id.
class TEscherDgRecord : public TEscherDataRecord {
public:
    TEscherDgRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                    TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    // A new one for drawing DgId.
    TEscherDgRecord(Integer DgId, std::uint32_t ShapeCount, std::uint32_t FirstShapeId,
                    TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                    TEscherContainerRecord* aParent);
    ~TEscherDgRecord() override;
    std::unique_ptr<TEscherRecord> DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs, Integer ColOfs,
                                            TSheet* dSheet) override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;

    std::uint32_t ShapeCount() const;
    std::uint32_t LastShapeId() const;
    std::uint32_t IncMaxShapeId();
    void DecShapeCount();
};

class TEscherSPRecord : public TEscherDataRecord {
public:
    TEscherSPRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                    TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    // A new one: Pre from the caller, shape id and flags.
    TEscherSPRecord(Word aPre, std::uint32_t ShapeId, std::uint32_t Flags, TEscherDwgGroupCache* aDwgGroupCache,
                    TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    ~TEscherSPRecord() override;
    std::unique_ptr<TEscherRecord> DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs, Integer ColOfs,
                                            TSheet* dSheet) override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    void AfterCreate() override;

    std::uint32_t ShapeId() const;
    void SetShapeId(std::uint32_t Value);
    std::uint32_t Flags() const;

private:
    void Register();
};

class TEscherClientAnchorRecord : public TEscherDataRecord {
public:
    TEscherClientAnchorRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                              TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    ~TEscherClientAnchorRecord() override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    std::unique_ptr<TEscherRecord> DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs, Integer ColOfs,
                                            TSheet* dSheet) override;
    // Moves the anchor with rows and columns inserted (counts > 0) or deleted
    // (counts < 0) on its own sheet; Forced moves it as "move, don't size".
    void ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                  const TSheetInfo& SheetInfo, bool Forced, TSheet* dSheet) override;
    void MoveAnchor(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount, bool Forced,
                    TAnchorCoords* Coords);

    Integer Row() const;  // first row; 0 while the data is short
    Integer Col() const;
    Word Flag() const { return Data.size() >= 2 ? GetWord(Data, 0) & 3 : 0; }
    TClientAnchor GetAnchor() const;
    void SetAnchor(const TClientAnchor& Anchor, TSheet* dSheet);
    void SetAnchor(const TClientAnchor& Anchor, TAnchorCoords* Coords);
    // Whether the anchor lies inside the rows and columns given; a delete
    // takes flag-0 anchors only, a copy flags 0 and 2.
    bool AllowCopy(Integer FirstRow, Integer LastRow, Integer FirstCol, Integer LastCol) const;
    bool AllowDelete(Integer FirstRow, Integer LastRow, Integer FirstCol, Integer LastCol) const;
    void SaveObjectCoords(TSheet* dSheet);
    void RestoreObjectCoords(TSheet* dSheet);
    void SaveObjectCoords(TAnchorCoords* Coords);
    void RestoreObjectCoords(TAnchorCoords* Coords);

    // Saved object coordinates: left X, right X, top Y, bottom Y.
    std::array<std::int32_t, 4> SavedCoords{};

private:
    bool Inside(Integer FirstRow, Integer LastRow, Integer FirstCol, Integer LastCol) const;
};

// Positions on a sheet in its own width and height units, from running sums
// of column widths and row heights (rows summed only as far as asked).
class TAnchorCoords {
public:
    explicit TAnchorCoords(TSheet* aSheet);
    // False when the sheet has no rows and columns to measure.
    bool Valid() const { return FSheet != nullptr; }
    Int64 ColPos(Integer Col, Integer Dx);
    Int64 RowPos(Integer Row, Integer Dy);
    void XToCol(Int64 X, Word& Col, Word& Dx);
    void YToRow(Int64 Y, Word& Row, Word& Dy);

private:
    Int64 ColWidth(Integer Col);
    Int64 RowHeight(Integer Row);
    void SumRowsTo(Integer Row);  // FRowStart[Row] exists afterwards
    TWorkSheet* FSheet;
    std::vector<Int64> FColStart;  // 257 entries
    // The sheet's sums, kept between operations: grows up to 65,537 entries.
    std::vector<Int64>* FRowStartOf = nullptr;
    std::vector<Int64>& Rows() { return *FRowStartOf; }
};

class TEscherClientDataRecord : public TEscherDataRecord {
public:
    TEscherClientDataRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                            TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    ~TEscherClientDataRecord() override;
    std::unique_ptr<TEscherRecord> DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs, Integer ColOfs,
                                            TSheet* dSheet) override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    void SaveToStream(TStream& Stream, TBreakList& BreakList) override;
    bool WaitingClientData(TClientKind& ClientClass) const override;
    void AssignClientData(std::unique_ptr<TBaseClientData> aClientData) override;
    std::int32_t SplitRecords(std::int32_t& NextPos, std::int32_t& RealSize, std::int32_t& NextDwg,
                              TBreakList* BreakList) override;
    void ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                  const TSheetInfo& SheetInfo, bool Forced, TSheet* dSheet) override;

    TBaseClientData* ClientData() const { return FClientData.get(); }

protected:
    virtual TClientKind ClientKind() const { return TClientKind::Obj; }

private:
    std::unique_ptr<TBaseClientData> FClientData;
};

class TEscherSplitMenuRecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
};

// ---- Picture entries (UEscherRecords_Blip.cpp) -----------------------------------

// Offsets in a BSE record's data.
namespace bse {
inline constexpr Integer WinType = 0;
inline constexpr Integer MacType = 1;
inline constexpr Integer Uid = 2;
inline constexpr Integer Tag = 18;
inline constexpr Integer BlipSize = 20;
inline constexpr Integer RefCount = 24;
inline constexpr Integer HeaderSize = 36;  // then the embedded picture record
}  // namespace bse

class TEscherBStoreRecord : public TEscherContainerRecord {
public:
    TEscherBStoreRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                        TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    ~TEscherBStoreRecord() override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    // Numbers the entries 1, 2, ... and, once entries came or went, writes
    // their count as instance.
    void SaveToStream(TStream& Stream, TBreakList& BreakList) override;

    // The 1-based entry; "Error reading Excel records. File invalid" outside.
    TEscherBSERecord* Entry(Integer Index) const;
    Integer EntryCount() const { return FContainedRecords.Count(); }
    void AddRef(Integer Index);
    void Release(Integer Index);

    // The entry equal to Bse (same size and UID), or null.
    TEscherBSERecord* FindEqual(const TEscherBSERecord& Bse);
    // Adds Bse unless an equal entry exists; returns the entry used.
    TEscherBSERecord* AddOrShare(std::unique_ptr<TEscherBSERecord> Bse);
    // Orders the entries by size and UID; from then on new entries are
    // inserted in that order. A loaded store whose numbers are not all
    // known is never sorted: new entries go last there, so that records
    // that name entries by position keep their pictures.
    void SortEntries();
    // Every entry's count at least the number of property tables that use it.
    void FixRefCounts();
    // Every entry counts exactly its users; an entry nobody uses goes.
    void DropUnused();
    // Drops Bse from the store and frees it.
    void RemoveEntry(TEscherBSERecord* Bse);

private:
    friend class TEscherBSERecord;
    struct TKey {
        std::int32_t Size;
        std::array<Byte, 16> Uid;
        auto operator<=>(const TKey&) const = default;
    };
    static TKey KeyOf(const TEscherBSERecord& Bse);
    void Forget(TEscherBSERecord* Bse);
    std::multimap<TKey, TEscherBSERecord*> FIndex;
    bool FIndexed = false;
    bool FOrdered = false;
    bool FCountChanged = false;
};

class TEscherBSERecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    ~TEscherBSERecord() override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    int CompareRec(const TEscherRecord& Other) const override;

    std::uint32_t BlipIndex = 0;  // 1-based position, set when the store is saved
    // Property tables that point here now (the count in the file is not trusted).
    Integer Users = 0;

    std::uint32_t References() const;
    void AddRef();
    // One reference less; the last one takes the entry out of the store.
    static void Release(TEscherBSERecord* Bse);
    // 36-byte entry header, 8-byte embedded header, picture bytes.
    void CopyFromData(const Byte* EntryHeader, const TEscherRecordHeader& BlipHeader, const std::string& Bytes);
    void SaveGraphicToStream(TStream& Stream, TXlsImgTypes& DataType) const;
    bool HasUid() const { return Data.size() >= bse::Uid + 16u; }
};

// A shape's property table; keeps which picture entries it refers to.
class TEscherOPTRecord : public TEscherDataRecord {
public:
    TEscherOPTRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                     TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    ~TEscherOPTRecord() override;
    std::unique_ptr<TEscherRecord> DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs, Integer ColOfs,
                                            TSheet* dSheet) override;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    void SaveToStream(TStream& Stream, TBreakList& BreakList) override;
    void AfterCreate() override;

    const std::vector<TEscherBSERecord*>& BlipList() const { return FBlipList; }
    const std::vector<std::int32_t>& BlipPositions() const { return FBlipPositions; }
    const WideString& GetShapeName() const { return FShapeName; }

    // Stores the picture once per workbook and counts one reference to it;
    // returns the entry's 0-based position in the store.
    Integer AddImg(const std::string& Data, TXlsImgTypes DataType);
    void ReplaceImg(const std::string& Data, TXlsImgTypes DataType);
    void ChangeRef(TEscherBSERecord* Bse);
    void GetImageFromStream(TStream& Stream, TXlsImgTypes& DataType) const;
    Integer Row() const;  // of the shape's top-level container; 0 without one
    Integer Col() const;

private:
    void Scan();
    void CheckOnePicture() const;
    std::vector<TEscherBSERecord*> FBlipList;  // each holds one reference
    std::vector<std::int32_t> FBlipPositions;
    WideString FShapeName;
};
