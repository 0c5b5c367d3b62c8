// Helpers shared by the SysUtils sources; not part of the class library.
#pragma once

#include "SysUtils.h"

#include <string>

namespace sysutils_detail {

// A value as decimal digits: 0.Digits x 10^Exponent. Digits holds no trailing
// zeros; empty Digits means zero. Special is "NAN", "INF" or empty.
struct TFloatRec {
    bool Negative = false;
    int Exponent = 0;
    std::string Digits;
    std::string Special;
};

// The value's 18-digit decimal form rounded half away from zero to Precision
// significant digits and at most Decimals digits after the point.
TFloatRec FloatToDecimal(long double Value, int Precision, int Decimals);

// Number of UTF-8 characters (lead bytes) in S.
std::size_t Utf8Length(const std::string& S);
// Byte length of the first Count characters of S.
std::size_t Utf8Prefix(const std::string& S, std::size_t Count);

// Digits with the thousands separator every three from the right.
std::string GroupThousands(const std::string& Digits, char Separator);

}  // namespace sysutils_detail
