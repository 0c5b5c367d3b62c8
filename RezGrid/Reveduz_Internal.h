// Helpers shared by the Reveduz sources.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace reveduz {

// Byte offset where character number N (0-based) starts; S.size() past the end.
std::size_t ByteOfChar(std::string_view S, std::size_t N);

// The characters of S as byte spans; an invalid byte is a character of its own.
std::vector<std::string_view> SplitChars(std::string_view S);

// Three integers separated by Sep ("12/31/99"); false when S is not that.
bool SplitThreeNumbers(const std::string& S, char Sep, int (&Parts)[3]);

}  // namespace reveduz
