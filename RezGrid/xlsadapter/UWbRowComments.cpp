/*
 * Keeps comment positions grouped by row, with the rows in ascending order so that Find can use
 * binary search. Positions form one numbering across the rows, which Delete closes up after a
 * removal.
 */
#include "UWbRowComments.h"

#include <algorithm>

#include "XlsMessages.h"

Integer TCommentRowPos::GetItems(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    return FItems[Index];
}

void TCommentRowPos::SetItems(Integer Index, Integer Position)
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    FItems[Index] = Position;
}

void TCommentRowPos::Delete(Integer Index)
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInternal);
    FItems.erase(FItems.begin() + Index);
}

bool TRowComments::Find(Integer Row, Integer& Index) const
{
    auto it = std::lower_bound(FList.begin(), FList.end(), Row, [](const auto& p, Integer r) { return p->Row < r; });
    // When the row is absent, Index is where it belongs; Add inserts there to keep the order.
    Index = static_cast<Integer>(it - FList.begin());
    return it != FList.end() && (*it)->Row == Row;
}

void TRowComments::Add(Integer Row, Integer Position)
{
    Integer index = 0;
    if (!Find(Row, index)) FList.insert(FList.begin() + index, std::make_unique<TCommentRowPos>(Row));
    FList[index]->Add(Position);
}

const TCommentRowPos& TRowComments::GetItems(Integer Row) const
{
    Integer index = 0;
    return Find(Row, index) ? *FList[index] : FEmpty;
}

void TRowComments::Delete(Integer Row, Integer Index)
{
    Integer index = 0;
    if (!Find(Row, index)) return;
    // Read before the entry is erased. Removing position 0 from rows holding {0, 2} and {1} leaves
    // {1} and {0}.
    const Integer removed = FList[index]->GetItems(Index);
    FList[index]->Delete(Index);
    for (auto& row : FList)
        for (Integer& p : row->FItems)
            if (p > removed) p--;
}
