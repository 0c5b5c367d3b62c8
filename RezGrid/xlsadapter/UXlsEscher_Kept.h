// Picture numbers inside drawing records the engine keeps as read (chart
// sheets, other sheets it does not model, a chart's own drawing): found once,
// so that they follow their store entries when the store is sorted, grows or
// shrinks, and give their entries back when their records go.
#pragma once

#include <array>
#include <vector>

#include "UEscherRecords.h"

class TBaseRecordList;

class TKeptPictureRefs {
public:
    TKeptPictureRefs() = default;
    TKeptPictureRefs(const TKeptPictureRefs&) = delete;
    TKeptPictureRefs& operator=(const TKeptPictureRefs&) = delete;

    // Finds the picture numbers in the drawing bytes of Records (MSODRAWING
    // records and the CONTINUE records behind their objects); each entry
    // found gains a user. False, with nothing taken, when the bytes do not
    // parse or a number names no entry of Store.
    bool Scan(const TBaseRecordList& Records, TEscherBStoreRecord* Store);
    // The same references in a record-by-record copy of SourceRecords: each
    // entry gains a reference and a user.
    void CopyFrom(const TKeptPictureRefs& Source, const TBaseRecordList& SourceRecords,
                  const TBaseRecordList& CopyRecords);
    // The records go: every entry loses its reference and user (and leaves
    // the store when nothing else uses it).
    void Release();
    // Writes each entry's number of the last store save into the records.
    void Renumber() const;

    Integer Count() const { return static_cast<Integer>(FRefs.size()); }
    TEscherBSERecord* Entry(Integer Index) const { return FRefs[Index].Entry; }

private:
    struct TBytePos {
        TRecordData* Data;
        Integer Offset;
    };
    struct TRef {
        std::array<TBytePos, 4> At;
        TEscherBSERecord* Entry;
    };
    std::vector<TRef> FRefs;
};
