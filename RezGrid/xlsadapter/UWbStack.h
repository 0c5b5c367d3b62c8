// The stacks of the formula parser and writer: texts waiting for their
// operator, and blanks waiting for their token.
#pragma once

#include <string>
#include <vector>

#include "XlsMessages.h"

class TStringStack : public TObject {
public:
    virtual void Push(const WideString& Text);
    // Peek and Pop on an empty stack raise "String Stack is empty".
    const WideString& Peek() const;
    WideString Pop();
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    bool AtLeast(Integer N) const { return Count() >= N; }

private:
    std::vector<WideString> FItems;
};

// The writer's operand stack, with the blanks the last Attr token asked for:
// they belong to the next text pushed.
class TFormulaStack : public TStringStack {
public:
    void Push(const WideString& Text) override;

    WideString PendingSpaces;       // before the next operand or operator
    WideString PendingBeforeOpen;   // before the next "("
    WideString PendingBeforeClose;  // before the next ")"
};

// Blanks read before a token: Count blanks of Kind 0 (before an ordinary
// token), 2 (before "(") or 4 (before ")").
struct TWhiteSpace {
    Byte Count = 0;
    Byte Kind = 0;
};

class TWhiteSpaceStack : public TObject {
public:
    virtual void Push(const TWhiteSpace& Item);
    // Peek and Pop on an empty stack raise "WhiteSpace Stack is empty".
    const TWhiteSpace& Peek() const;
    TWhiteSpace Pop();
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    bool AtLeast(Integer N) const { return Count() >= N; }

private:
    std::vector<TWhiteSpace> FItems;
};
