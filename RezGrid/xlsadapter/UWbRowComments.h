// Index from a row to the positions (in the caller's object list) of the
// objects anchored in that row, in the order they were added.
#pragma once

#include <memory>
#include <vector>

#include "SysUtils.h"

class TCommentRowPos : public TObject {
public:
    explicit TCommentRowPos(Integer aRow = 0) : Row(aRow) {}
    Integer Row;

    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    void Add(Integer Position) { FItems.push_back(Position); }
    Integer GetItems(Integer Index) const;
    void SetItems(Integer Index, Integer Position);
    void Delete(Integer Index);

private:
    friend class TRowComments;
    std::vector<Integer> FItems;
};

class TRowComments : public TObject {
public:
    Integer Count() const { return static_cast<Integer>(FList.size()); }
    bool Find(Integer Row, Integer& Index) const;
    void Add(Integer Row, Integer Position);
    // The row's positions; an empty item (never null) for a row without any.
    const TCommentRowPos& GetItems(Integer Row) const;
    // Removes the row's Index-th position P; every position above P, in every
    // row, moves down by one so the numbering stays dense.
    void Delete(Integer Row, Integer Index);

private:
    std::vector<std::unique_ptr<TCommentRowPos>> FList;  // ascending rows
    TCommentRowPos FEmpty;
};
