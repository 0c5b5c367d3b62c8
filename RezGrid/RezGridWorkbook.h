// The tabbed sheet host over one table, as far as the workbook import and
// export reach it: its sheets by index and name, the active sheet, and the
// table that shows the active sheet. The host itself fills these in.
#pragma once

#include <string>

#include "Classes.h"

class TRezUzevirOraz;

class TRezGridWorkbook : public TComponent {
public:
    explicit TRezGridWorkbook(TComponent* AOwner) : TComponent(AOwner) {}

    // The table holding the active sheet's cells.
    virtual TRezUzevirOraz* Grid() const = 0;
    virtual int SheetCount() const = 0;
    virtual std::string SheetName(int Index) const = 0;
    // A new sheet of that name at the end, made active.
    virtual void AddSheet(const std::string& Name) = 0;
    // Removes every sheet.
    virtual void ClearSheets() = 0;
    // Keeps the table's cells in the active sheet and shows sheet Index in
    // the table; nothing for the active sheet or an index outside the sheets.
    virtual void SetActiveSheet(int Index) = 0;
};
