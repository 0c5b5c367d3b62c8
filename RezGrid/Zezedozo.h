// Mini-HTML cell text as text, without a canvas.
//
// Every routine works on UTF-8 bytes: the markup characters are ASCII, so a
// tag, an entity or an inserted highlight never splits a multi-byte
// character. Upper-casing is ASCII only. Nothing reads past its input.
#pragma once

#include <functional>
#include <string>

#include "Graphics.h"

// The text with its tags removed: <BR> and <HR> become CR LF, other tags
// (from "<" to the next ">") are dropped, entities stay as they are. A "<"
// without a later ">", or a ">" before the next "<", ends the stripping; the
// rest is kept unchanged. Never longer than its input.
std::string HTMLStrip(const std::string& S);

// S with every match of H in its visible text (S without its tags, as
// HTMLStrip reads them, line breaks included) enclosed in "<Tag>" and
// "</Tag>"; an empty H matches nothing. A text whose visible part holds "<"
// or ">" comes back unchanged. HTMLStrip of the result is HTMLStrip(S), and
// UnHiLight(HiLight(S)) is S whenever S holds no "<Tag>" or "</Tag>" itself.
std::string HiLight(const std::string& S, const std::string& H, const std::string& Tag, bool CaseSensitive);
// S without any "<Tag>" and "</Tag>" (case-insensitive); nothing else changes.
std::string UnHiLight(const std::string& S, const std::string& Tag);

// S with "&", the double quote, "<" and ">" written as entities.
std::string FixMarkup(const std::string& S);
// S with every space written as "&nbsp;".
std::string FixNonBreaking(const std::string& S);
// What of S an XML document cannot carry, not even as a character reference:
// the first such character as DescribeChar names it, or "invalid UTF-8 at
// byte N"; empty when XML can carry all of S.
std::string XmlUnfitText(const std::string& S);
// Whether S as it stands is well-formed XML content whose elements stay in
// the document's namespace: elements closed in order, names of ASCII letters,
// digits, "_", "-" and "." without a prefix, attribute values quoted and each
// attribute named once (no xmlns), references only to amp, lt, gt, quot, apos
// or to characters XML carries; no comment, CDATA section, processing
// instruction or "]]>"; every character one XML carries.
bool IsXmlFragment(const std::string& S);

// Form controls in a cell are <CONTROL TYPE="..." ID="..." VALUE="..."
// WIDTH="..." PROP="..." MAXLEN="..."> tags. The routines below find a
// control by its ID, compared exactly; the first control with that ID counts.

// True when S holds "<CONTROL" in any case.
bool HasHTMLControl(const std::string& S);
// ID of the first control after CurrentID (from the start when CurrentID is
// empty) that takes typed input, i.e. is no BUTTON, CHECK or RADIO; empty
// when there is none.
std::string GetNextControlID(const std::string& S, const std::string& CurrentID);
// VALUE of the control, decoded; false and Value untouched when there is no
// such control.
bool GetControlValue(const std::string& S, const std::string& ID, std::string& Value);
// PROP of the control; empty when missing.
std::string GetControlProp(const std::string& S, const std::string& ID);
// MAXLEN of the control: its leading integer, 0 when missing, not numeric or
// out of the int range.
int GetControlMaxLen(const std::string& S, const std::string& ID);
// Writes the control's tag anew with Value (escaped); attributes other than
// the six known ones are dropped. False, with S untouched, when there is no
// such control.
bool SetControlValue(std::string& S, const std::string& ID, const std::string& Value);

// Reads the six attributes of one tag's text (from after its "<" up to its
// ">"). A NAME= counts only outside another attribute's quoted value; the
// value is the text between the next two double quotes, running to the end
// of the tag when the closing quote is missing. Type comes back upper-cased,
// Value with &lt; &gt; &amp; &quot; decoded once. Missing attributes are empty.
void ParseControlTag(const std::string& TagText, std::string& Type, std::string& ID, std::string& Value,
                     std::string& Width, std::string& Prop, std::string& MaxLen);

// ---- Markup vocabulary ----------------------------------------------------------------------

// One of the 40 colour names ("clred" ... "clinfobk", compared with the
// lower-cased name); the 24 system colours are tried only when the 16 plain
// ones give 0. Anything else is black.
TColor NameToColor(const std::string& Name);
// A colour attribute value: "#" and six hexadecimal digits (RRGGBB, upper
// case as the tag text is read), else a colour name. Fewer digits or other
// characters give black.
TColor HTMLColorValue(const std::string& Value);
// <BODY> BGCOLOR: a value holding "CL" is a name, one holding "#" is read as
// hexadecimal from there (the later test wins); false for neither.
bool BodyColorValue(const std::string& Value, TColor& Color);
// The character entities of text outside tags, each decoded once, left to
// right: &quot; and the symbols (&sect; &permil; &reg; &copy; &para; &trade;
// &euro;) become UTF-8 characters. &amp;, &nbsp;, &lt; and &gt; stay for
// DecodeRunEntities, so that an escaped "<" never starts a tag and "&amp;lt;"
// stays the text "&lt;".
std::string ReplaceEntities(const std::string& S);
// A text run as shown: &nbsp; &lt; &gt; &amp; become " ", "<", ">", "&", once.
std::string DecodeRunEntities(const std::string& S);

// ---- Drawing markup on a canvas -------------------------------------------------------------

class THTMLPictureCache;
class TPictureContainer;

// The arguments of HTMLDrawEx, in its order: inputs first, then the results.
struct THTMLDrawArgs {
    TCanvas* Canvas = nullptr;   // its font, pen and brush are the starting style, restored on return
    std::string Text;
    TRect Bounds;                // lines start one pixel right of its left edge, at its top
    TObject* Images = nullptr;   // a TImageList for "IDX:" pictures; may be null
    int HitX = 0, HitY = 0;      // point to hit-test, canvas coordinates
    int FocusAnchorIndex = -1;   // from 0; -1 for none
    int HoverAnchorIndex = 0;    // from 1; 0 for none
    int ShadowOffset = 1;
    bool HitTestOnly = false;    // lay out and hit-test, draw nothing; also finds the control ControlID
    bool MeasureOnly = false;    // no second pass; lines below Bounds are laid out too
    bool Printing = false;       // image-list pictures and icons stretched by PrintScale
    bool Selected = false;       // anchor and <FONT> colours are not applied
    bool BlinkOn = true;         // false: <BLINK> text in the starting brush colour
    bool UnderlineOnHoverOnly = false;
    bool WordWrap = true;        // false: runs cut with an end ellipsis instead
    bool ControlDown = false;    // a hot push button is drawn pressed
    double PrintScale = 0;
    TColor AnchorColor = clBlue;
    TColor HoverBackColor = clNone;
    TColor HoverTextColor = clNone;
    TColor ShadowColor = TColor(0x808080);
    // Results. AnchorUnderPoint is the HREF under the point, "ctrl" on a
    // control; PlainText has a carriage return per <BR>; TextWidth is the
    // widest line without its trailing space; anchor numbers count from 1.
    std::string AnchorUnderPoint, PlainText, FocusAnchorHref, AnchorTitle;
    int TextWidth = 0, TextHeight = 0, AnchorCount = 0, AnchorIndexUnderPoint = -1;
    TRect AnchorRect, ControlRect;   // canvas coordinates
    std::string ControlID, ControlValue, ControlType;
    THTMLPictureCache* PictureCache = nullptr;
    TPictureContainer* PictureContainer = nullptr;
    unsigned WindowHandle = 0;   // window the theme data is opened for
};

// Draws, measures or hit-tests markup. True when the second pass over a
// line found the point on a control, on a picture inside an anchor, or (in
// hit-test mode) on anchor text, or met the control named by ControlID in
// hit-test mode; always false with MeasureOnly.
bool HTMLDrawEx(THTMLDrawArgs& A);
// Replaces the renderer (tests spy on the arguments); an empty function puts
// the built-in one back.
void SetHTMLDrawExHook(std::function<bool(THTMLDrawArgs&)> Hook);

// Stretches Bitmap onto Rect as a device-independent bitmap (source copy).
void PrintBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap);
