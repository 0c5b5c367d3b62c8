// What the table's automation imports and exports share.
#pragma once

#include <string>

namespace rezauto {

// Column 1..26 as "A".."Z", then "AA".."IV": two letters at most.
inline std::string ColumnLetters(int Col)
{
    if (Col <= 26) return std::string(1, static_cast<char>('A' + Col - 1));
    return std::string{static_cast<char>('A' + (Col - 1) / 26 - 1), static_cast<char>('A' + (Col - 1) % 26)};
}

}  // namespace rezauto
