// Free text routines the table component and its companions share: searches,
// CSV / stream-text / clipboard conversions, number and date recognition, URL
// and HTML helpers, the wide-text codec for 8-bit cells, and the condition and
// wildcard matcher of filters and searches. All stateless; the locale's
// separators are read at call time.
//
// Text is UTF-8. Positions are 1-based byte positions (0 means not found), the
// same as Pos and Copy count, so a caller can cut text with them; an ASCII
// delimiter never occurs inside a multi-byte character. Where a routine speaks
// of characters (password masks, "?" in patterns, compare lengths) it counts
// UTF-8 characters. Single characters passed as `char` are ASCII.
#pragma once

#include <string>

#include "Graphics.h"
#include "SysUtils.h"
#include "Types.h"
#include "Windows.h"

enum TAutoType { atNumeric, atFloat, atString, atDate, atTime, atScientific };
enum TTextType { ttText, ttHTML, ttRTF, ttFormula, ttURL, ttUnicode };

// ---- Searching and tokens ---------------------------------------------------------

int CharPos(char C, const std::string& S);
// As CharPos; Pos is set only when C is found. Returns the position or 0.
int VarCharPos(char C, const std::string& S, int& Pos);
// As VarCharPos, comparing the upper-case form of each character of S with C
// (C is given in upper case).
int VarCharPosNC(char C, const std::string& S, int& Pos);
// Pos := position of Sub in S (0 when absent); returns Pos.
int VarPos(const std::string& Sub, const std::string& S, int& Pos);
// Position of Sub in the upper-case form of S (Sub is given in upper case).
int FIPos(const std::string& Sub, const std::string& S);
// Position of the first C that is not doubled (CSV quotes): runs of an even
// length are skipped, an odd run gives the position of its last C, and a run
// that ends S gives the last position whatever its length. Pos gets the same.
int SinglePos(char C, const std::string& S, int& Pos);
// How many SinglePos hits follow one another in S.
int NumSingleChar(char C, const std::string& S);
int NumChar(char C, const std::string& S);
int NumCharInStr(char C, const std::string& S);
// The first character of S that is one of Set and not inside double quotes;
// Pos its position. Character 0 and Pos -1 when none.
char FirstChar(const std::string& Set, const std::string& S, int& Pos);
// The text before the first Delim, removed from S together with the Delim.
// Empty, with S unchanged, when S holds no Delim.
std::string GetToken(std::string& S, const std::string& Delim);
// Line := text before the first CR; that text, the CR and a following LF leave
// S (all of S when Keep is false). Without a CR, Line := S and S is emptied.
void GetNextLine(std::string& S, bool Keep, std::string& Line);
int LinesInText(const std::string& S, bool Multiline);
int Max(int A, int B);
int Min(int A, int B);
// V unchanged when Lo = Hi; else raised to Lo (when Lo >= 1), then lowered to
// Hi (when Hi >= 1).
int CheckLimits(int V, int Lo, int Hi);
// Bounds included. Rect holds column (Left, Right) and row (Top, Bottom) indexes.
bool IsInGridRect(const TRect& Rect, int Col, int Row);
// Every item of List joined with no separator.
std::string StringListToText(const TStrings& List);
// "R<row>C<col>" (any case) -> Point = (col, row); false when it is not one.
bool NameToCell(const std::string& Name, TPoint& Point);
// "[Left:Top][Right:Bottom]".
std::string RectString(const TRect& Rect);

// ---- CSV, stream-text and line-break conversions -------------------------------------

// S with every double quote doubled.
std::string CSVQuotes(const std::string& S);
// S with each doubled C made single and each single C removed.
std::string DoubleToSingleChar(char C, const std::string& S);
// Each CR LF becomes character 11, then S is put between double quotes.
void LineFeedsToCSV(std::string& S);
// Each CR LF becomes character 11.
void LineFeedsToCSVNQ(std::string& S);
// Each character 11 becomes CR LF.
void CSVToLineFeeds(std::string& S);
// Each CR becomes "~"; LFs are removed.
void LineFeedsToJava(std::string& S);
// Each "~" becomes CR LF; a lone "^" becomes empty.
void JavaToLineFeeds(std::string& S);
// When S holds a CR: CR -> character 9, LF -> character 8.
void LfToFile(std::string& S);
// When S holds character 8: 9 -> CR, 8 -> LF. Unless Multiline, only the text
// before the first CR is kept.
void FileToLf(std::string& S, bool Multiline);
// A cell text as one line of the table's text files: the form above (a bare
// LF marked as character 8 too) whenever it reads back as the same text;
// otherwise character 27 and the text with 27, CR and LF as 27 'e', 27 'r'
// and 27 'n', so that tabs, backspaces and lone CRs come back as they were.
std::string CellToFileForm(const std::string& S);
// Such a line's text back; unless Multiline, only the text before the first CR.
std::string FileFormToCell(const std::string& S, bool Multiline);
// Each backslash-n pair becomes a CR.
void CLFToLF(std::string& S);
// Each CR becomes backslash-n; LFs are removed.
void LFToCLF(std::string& S);
// Every CR removed: line breaks become bare LF.
void CRToLF(std::string& S);
void LineFeedsToXLS(std::string& S);
// When S holds a CR, each CR becomes "<br>" (LFs stay).
void HTMLLineBreaks(std::string& S);
// Conversion between the ANSI and the OEM code page. Both are 932 for this
// system's texts, so the conversion is the identity.
void StringToOem(std::string& S);
void OemToString(std::string& S);
// Every character of S replaced by C.
void StringToPassword(std::string& S, char C);
// Names in name case: "mcdonald-smith" -> "McDonald-Smith", "louis ii" -> "Louis II".
void ShiftCase(std::string& S);
// When the locale's decimal separator is ",", the first "," becomes ".".
void FixDecimalSeparator(std::string& S);

// ---- Numbers, dates and types ---------------------------------------------------------------

bool CheckNum(char C);
bool CheckSignedNum(char C);
// Integer, float, scientific or string by the locale's separators. Text
// without any digit is atString.
TAutoType IsType(const std::string& S);
// A plain number text: "(1,234.50)" -> "-1234.50".
std::string RemoveSeps(const std::string& S);
// Month/day/year and day/month/year with "/", "." or "-". A year below 26 is
// 20xx, below 100 19xx, otherwise as written. 0 (the zero date) on failure.
TDateTime StrToShortdateUS(const std::string& S);
TDateTime StrToShortDateEU(const std::string& S);
// S holds the date separator after its first character, and again after that.
bool IsDateStr(const std::string& S);
// The next date of a series: only Days set adds days; only Years or only
// Months moves the calendar (the day clamped to the month's length, time kept);
// any other combination adds Delta.
TDateTime GetNextDate(TDateTime Date, int Years, int Months, int Days, TDateTime Delta);
TTextType TextType(const std::string& S, bool Html);
bool IsURL(const std::string& S);
// Removes everything up to and including the first "://", else "mailto:".
void StripURLProtocol(std::string& S);
// "RRGGBB" in upper-case hex, red from the colour's lowest byte.
std::string HTMLColor(TColor Color);

// Wide text in an 8-bit cell: "|\" followed by each UTF-16 unit, high byte first.
std::string EncodeWideStr(const std::u16string& WS);
// The reverse; text without the "|\" prefix is plain UTF-8 and converted as such.
std::u16string DecodeWideStr(const std::string& S);
// 1-based position in UTF-16 units; 0 when absent or either is empty.
int StrPosWide(const std::u16string& Sub, const std::u16string& S);

// ---- Condition and wildcard matching -----------------------------------------------------------

// A compound mask: terms joined by "&" (and), ";", "^", "|" (or), with groups
// in parentheses, each term matched by MatchStr.
bool MatchStrEx(const std::string& Mask, const std::string& Text, bool CaseSensitive);
// Matches, both upper-cased first unless CaseSensitive.
bool MatchStr(const std::string& Mask, const std::string& Text, bool CaseSensitive);
// One condition: ">x", ">=x", "<x", "<=x" (dates, numbers, else text), "!"
// negation, or a wildcard pattern with "*", "?", "\" escapes and quotes.
bool Matches(const std::string& Mask, const std::string& Text);

// ---- Clipboard ------------------------------------------------------------------------------------

// Wraps HTML text as an "HTML Format" clipboard fragment; offsets in UTF-8 bytes.
void MakeFragment(std::string& S);

// ---- Layered windows --------------------------------------------------------------------------------

// A window's opacity: SetLayeredWindowAttributes reaches the window (false
// for an unknown one); the window system redraws by itself, so
// UpdateLayeredWindow is not there and reports failure.
bool DynaLink_UpdateLayeredWindow(HWND Wnd, void* DstDC, const TPoint* DstPt, const TSize* Size,
                                  void* SrcDC, const TPoint* SrcPt, DWORD Key, const void* Blend,
                                  DWORD Flags);
bool DynaLink_SetLayeredWindowAttributes(HWND Wnd, DWORD Key, Byte Alpha, DWORD Flags);

// ---- Drawing ---------------------------------------------------------------------------------------
// Routines shared by the table's painter, its printing and its buttons. They
// draw with the canvas's pen, brush and font and leave them set as they drew.
// Colours pass through ColorToRGB before any arithmetic, so system colours
// work; clNone means no colour.

class TCanvas;
class TBitmap;
class TWinControl;

// Steps bands (at least one) from FromColor to ToColor, left to right when
// Horizontal, else top to bottom; each band one pixel longer than its step so
// that neighbours overlap. ToColor clNone fills R with FromColor.
void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal);
// With Fill and Color set: two halves (Color -> ColorTo, then MirrorColor ->
// MirrorColorTo, split across the height when Direction, else the width) when
// MirrorColor is set; else one gradient, vertical when Direction; else solid.
// Then a frame in BorderColor, or only its left and right edge with SideLinesOnly.
void DrawVistaGradient(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor MirrorColor,
                       TColor MirrorColorTo, bool Direction, TColor BorderColor, bool SideLinesOnly, bool Fill);
// The colour at Pos of a gradient from FromColor at Start to ToColor at End
// (FromColor when ToColor is clNone or End = Start); channels kept in 0..255.
TColor GradientAt(TColor FromColor, TColor ToColor, int Start, int End, int Pos);
// Red, green and blue each halved.
TColor DarkenColor(TColor Color);
// Bitmap into R with the pixels of its top-left pixel's colour in BackColor.
void DrawBitmapTransp(TCanvas* Canvas, const TBitmap* Bitmap, TColor BackColor, const TRect& R);
// The same with the program's bitmap resource ResourceName (EResNotFound when absent).
void DrawBitmapResourceTransp(TCanvas* Canvas, TColor BackColor, const TRect& R, const std::string& ResourceName);
// A combo box's drop-down button: the theme's part while themes are active,
// else the scroll-bar frame control with the combo glyph (flat when Flat).
void DrawComboButton(TCanvas* Canvas, HWND Handle, const TRect& R, bool Down, bool Flat);
// Up and down spin buttons in the upper and lower half of R.
void DrawSpinButtons(TCanvas* Canvas, HWND Handle, const TRect& R, bool Down, bool Flat);
// A filled triangle (X - 3, Y), (X + 3, Y), (X, Y + 3).
void DrawTriangle(TCanvas* Canvas, int X, int Y, TColor Color);
// A bar from the middle of R (shrunk by 2): right in PosColor for Value >= 0,
// left in NegColor below; Range is the value of a full half. With ShowValue
// the value, clipped to -Range .. Range like the bar, is written in the middle.
void DrawRangeIndicator(TCanvas* Canvas, const TRect& R, int Value, TColor PosColor, TColor NegColor,
                        bool ShowValue, int Range);
// The percentage that Position stands for between Min and Max, 0..100.
int ProgressPercentage(double Position, int Min, int Max);
// A horizontal progress bar in R shrunk by the margins: the completed part in
// Color with text in TextColor, the rest in ColorTo (clNone: left as it is)
// with text in TextColorTo, a frame in BorderColor unless clNone. The text is
// Fmt applied to Position ("d" or "u" in Fmt: the rounded Position) or the
// percentage and "%". FlipText turns the text's vertical offset the other way.
void DrawProgressLin(TCanvas* Canvas, const TRect& R, TColor Color, TColor TextColor, TColor ColorTo,
                     TColor TextColorTo, double Position, int Min, int Max, int MarginX, int MarginY,
                     const std::string& Fmt, TColor BorderColor, bool FlipText);
// A pie of Value percent (clamped to 0..100) clockwise from 12 o'clock in a
// grey circle in R, the sector filled with Color; the rest of the circle
// keeps what is beneath it, whatever brush the canvas had.
void DrawProgressPie(TCanvas* Canvas, const TRect& R, TColor Color, int Value, bool ShowValue);
// A red zigzag under the characters ErrPos .. ErrPos + ErrLen - 1 (from 0) of
// Text on one line from R's left edge, in Parent's font, YOffset pixels below R's top.
void DrawErrorLines(TWinControl* Parent, TCanvas* Canvas, const std::string& Text, const TRect& R, int ErrPos,
                    int ErrLen, int YOffset);

enum TGaugeOrientation { goHorizontal, goVertical };

// The look of a gauge, as the table's progress appearance gives it.
struct TGaugeSettings {
    TGaugeOrientation Orientation = goHorizontal;
    TColor Color = 0xFFFFFF;        // background
    TColor BorderColor = 0;
    bool ShowBorder = false;
    TColor Level0Color = 65280, Level0ColorTo = 14811105;
    TColor Level1Color = 65535, Level1ColorTo = 13303807;
    TColor Level2Color = 5483007, Level2ColorTo = 11064319;
    TColor Level3Color = 255, Level3ColorTo = 13290239;
    int Level1Perc = 70;            // thresholds in percent
    int Level2Perc = 90;
    bool Stacked = false;
    bool ShowGradient = true;
    bool CompletionSmooth = true;
    bool ShowPercentage = true;
    int Steps = 11;                 // blocks when not smooth
    TColor FontColor = 0xFF0000;
};

// A level bar of Position percent in R.
void DrawGauge(TCanvas* Canvas, const TRect& R, int Position, const TGaugeSettings& Settings);
