/*
 * Both stacks keep their top at the back of a vector, and Peek and Pop test for emptiness first
 * because back() and pop_back() on an empty vector are undefined.
 */
#include "UWbStack.h"

void TStringStack::Push(const WideString& Text)
{
    FItems.push_back(Text);
}

const WideString& TStringStack::Peek() const
{
    if (FItems.empty()) throw EExcelException(ErrStringStackEmpty);
    // The reference is good only until the next Push or Pop.
    return FItems.back();
}

WideString TStringStack::Pop()
{
    if (FItems.empty()) throw EExcelException(ErrStringStackEmpty);
    WideString top = std::move(FItems.back());
    FItems.pop_back();
    return top;
}

void TFormulaStack::Push(const WideString& Text)
{
    TStringStack::Push(Text);
    // Pending blanks must be read before this call, since each push drops them.
    PendingSpaces.clear();
    PendingBeforeOpen.clear();
    PendingBeforeClose.clear();
}

void TWhiteSpaceStack::Push(const TWhiteSpace& Item)
{
    FItems.push_back(Item);
}

const TWhiteSpace& TWhiteSpaceStack::Peek() const
{
    if (FItems.empty()) throw EExcelException(ErrWhiteSpaceStackEmpty);
    return FItems.back();
}

TWhiteSpace TWhiteSpaceStack::Pop()
{
    if (FItems.empty()) throw EExcelException(ErrWhiteSpaceStackEmpty);
    const TWhiteSpace top = FItems.back();
    FItems.pop_back();
    return top;
}
