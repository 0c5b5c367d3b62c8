// Drawing records outside the shape core: the solver's rules that tie shapes
// together, the client text box and the regroup table.
#pragma once

#include "UEscherRecords.h"

// A rule of the solver container; holds links to the shapes it names.
class TRuleRecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    // Clears links to SP; true when the rule has lost its shape and must go.
    virtual bool DeleteRef(TEscherSPRecord* SP) = 0;
    virtual void FixPointers() = 0;
    // A copy of the rule when its shape was copied; null otherwise.
    virtual std::unique_ptr<TRuleRecord> ArrangeCopyRowsAndCols(TSheet* dSheet) = 0;
    std::uint32_t RuleId() const { return GetLongWord(Data, 0); }

protected:
    // Resolves the shape id stored at Pos (null when absent).
    TEscherSPRecord* FindShape(Integer Pos) const;
    // Links of a copy: the copied shapes and their ids, and a new rule id.
    void RelinkCopy(TEscherSPRecord*& Link, Integer Pos, TEscherDwgCache* NewDwgCache);
    void NewRuleId(TEscherDwgCache* NewDwgCache);
};

class TEscherConnectorRuleRecord : public TRuleRecord {
public:
    TEscherConnectorRuleRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                               TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    std::unique_ptr<TEscherRecord> DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs, Integer ColOfs,
                                            TSheet* dSheet) override;
    bool DeleteRef(TEscherSPRecord* SP) override;
    void FixPointers() override;
    std::unique_ptr<TRuleRecord> ArrangeCopyRowsAndCols(TSheet* dSheet) override;

    TEscherSPRecord* ShapeA = nullptr;  // first end
    TEscherSPRecord* ShapeB = nullptr;  // second end
    TEscherSPRecord* ShapeC = nullptr;  // the connector
};

// Arc and callout rules name one shape.
class TOneShapeRuleRecord : public TRuleRecord {
public:
    TOneShapeRuleRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                        TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    std::unique_ptr<TEscherRecord> DoCopyTo(TEscherDwgCache* NewDwgCache, Integer RowOfs, Integer ColOfs,
                                            TSheet* dSheet) override;
    bool DeleteRef(TEscherSPRecord* SP) override;
    void FixPointers() override;
    std::unique_ptr<TRuleRecord> ArrangeCopyRowsAndCols(TSheet* dSheet) override;

    TEscherSPRecord* Shape = nullptr;
};

class TEscherArcRuleRecord : public TOneShapeRuleRecord {
public:
    using TOneShapeRuleRecord::TOneShapeRuleRecord;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
};

class TEscherCalloutRuleRecord : public TOneShapeRuleRecord {
public:
    using TOneShapeRuleRecord::TOneShapeRuleRecord;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
};

// Not supported: creating one (and so loading or copying it) raises.
class TEscherAlignRuleRecord : public TRuleRecord {
public:
    TEscherAlignRuleRecord(const TEscherRecordHeader& Header, TEscherDwgGroupCache* aDwgGroupCache,
                           TEscherDwgCache* aDwgCache, TEscherContainerRecord* aParent);
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
    bool DeleteRef(TEscherSPRecord* SP) override;
    void FixPointers() override;
    std::unique_ptr<TRuleRecord> ArrangeCopyRowsAndCols(TSheet* dSheet) override;

private:
    [[noreturn]] static void NotImplemented();
};

// The text box's client data: the TXO record and its text.
class TEscherClientTextBoxRecord : public TEscherClientDataRecord {
public:
    using TEscherClientDataRecord::TEscherClientDataRecord;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;

    // The text of the box's TXO; empty without one. Setting it makes a TXO
    // when the box has none.
    WideString GetValue() const;
    void SetValue(const WideString& Text);

protected:
    TClientKind ClientKind() const override { return TClientKind::TXO; }
};

// Loaded files keep regroup tables as plain data records; the class is here
// for trees built in code.
class TEscherRegroupRecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    std::unique_ptr<TEscherRecord> NewOfSameClass(const TEscherRecordHeader& Header,
                                                  TEscherDwgGroupCache* aDwgGroupCache, TEscherDwgCache* aDwgCache,
                                                  TEscherContainerRecord* aParent) const override;
};
