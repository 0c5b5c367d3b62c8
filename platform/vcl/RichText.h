// Formatted runs as rich text, laid out on a canvas, and edited by
// character position (for the rich edit's character formats).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Graphics.h"
#include "RichRuns.h"

// Rich text of Runs that RtfReadRuns reads back as the same runs: a font
// table naming FontName, a colour table of the runs' colours, each run's
// bold, italic, underline, colour, size and rise, CR LF lines as \par.
// Characters beyond ASCII are written as \uN.
std::string RtfWriteRuns(const std::vector<TRtfRun>& Runs, const std::string& FontName);

// Lays Runs out in R from its top-left corner, words wrapping at its right
// edge, in the canvas's font changed by each run (a raised or lowered run in
// two thirds of the size); draws them when Draw, in ForceColor unless that
// is clNone. Returns the width and height used.
TSize RtfLayRuns(TCanvas* C, const std::vector<TRtfRun>& Runs, const TRect& R, bool Draw, TColor ForceColor);

// Character positions in runs count the characters of the text, and two for
// each line end (the CR LF of the plain text).
int RtfRunsLength(const std::vector<TRtfRun>& Runs);
// The runs of the characters [From, To), line ends included.
std::vector<TRtfRun> RtfRunsSlice(const std::vector<TRtfRun>& Runs, int From, int To);
// Changes the format of the characters [From, To) with Change; neighbours
// of the same format become one run.
void RtfRunsFormat(std::vector<TRtfRun>& Runs, int From, int To, const std::function<void(TRtfRun&)>& Change);
// Runs of a plain text: one plain run per line.
std::vector<TRtfRun> RtfRunsOfText(const std::string& Text);
// Whether two runs have the same format (their text aside).
bool RtfSameFormat(const TRtfRun& A, const TRtfRun& B);
