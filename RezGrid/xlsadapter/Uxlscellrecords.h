// Cell records: every record that stands for one cell of a sheet starts with
// its row, column and XF index.
#pragma once

#include "Uxlsbaserecords.h"
#include "Variants.h"

class TCellRecord : public TBaseRowColRecord {
public:
    using TBaseRowColRecord::TBaseRowColRecord;
    // A new cell: a zeroed block of DataSize bytes with row, column and XF filled in.
    TCellRecord(Word aId, Word Row, Word Col, Word XF, Word DataSize);

    Word GetXF() const;
    void SetXF(Word Value);

    // The cell's value; the base cell holds none and ignores a new one.
    virtual Variant GetValue() const;
    virtual void SetValue(const Variant& Value);
};
