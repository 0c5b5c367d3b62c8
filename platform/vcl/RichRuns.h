// Rich text read as formatted runs, for drawing rich-text cells without a
// rich edit window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Graphics.h"

// One stretch of text with one format. A run with LineEnd closes its line
// (a paragraph or line break); its Text may be empty.
struct TRtfRun {
    std::string Text;   // UTF-8
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    TColor Color = clNone;   // clNone: the drawing font's colour
    int HalfPoints = 0;      // \fs; 0: the drawing font's size
    int Rise = 0;            // half-points; positive raises (\up), negative lowers (\dn)
    bool LineEnd = false;
};

// Runs of text, groups (format restored on "}"), \b \i \ul \cf (with the
// colour table) \fs \up \dn \par \line \tab, "\'hh" and "\uN". Destinations
// and unknown control words are skipped. Malformed input gives the runs that
// were understood: unbalanced braces are tolerated, nesting past a fixed
// depth keeps the outer format, sizes are clamped.
std::vector<TRtfRun> RtfReadRuns(std::string_view Rtf);
