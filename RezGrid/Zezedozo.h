// Mini-HTML cell text as text, without a canvas.
#pragma once

#include <string>

// The text with its tags removed: <BR> and <HR> become CR LF, other tags are
// dropped, entities stay as they are. A "<" without a later ">" ends the
// stripping; the rest is kept unchanged.
std::string HTMLStrip(const std::string& S);
