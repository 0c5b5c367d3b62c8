// Picture placement arithmetic and palette matching over an open workbook.
#pragma once

#include "Graphics.h"
#include "SysUtils.h"
#include "UWbMessages.h"

class TExcelFile;

// Palette index 1..55 of the colour nearest to Color;
// entry 56 is never chosen.
Integer MatchNearestColor(const TExcelFile& Workbook, TColor Color);

// Places a picture of Height x Width pixels whose top-left corner lies dh pixels
// below the top of Row and dw right of the left of Col (both 1-based), as cell
// anchors. Raises ErrNoOpenFile without a workbook. Columns of width zero and
// rows of height zero are stepped over: a picture never starts or ends in one.
void CalcImgCells(const TExcelFile* Workbook, Integer Row, Integer Col, Integer dh, Integer dw,
                  Integer Height, Integer Width, TImageProperties& Props);

// Pixel position and size of a 1-based anchor.
void CalcImgDimentions(const TExcelFile& Workbook, const TClientAnchor& Anchor, long double& XOfs,
                       long double& YOfs, long double& Width, long double& Height);
// The size rounded to whole pixels.
void CalcImgDimentions(const TExcelFile& Workbook, const TClientAnchor& Anchor, long double& Width,
                       long double& Height);
void CalcImgDimentions(const TExcelFile& Workbook, const TClientAnchor& Anchor, Integer& Width,
                       Integer& Height);
