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

// ---- Drawing markup on a canvas -------------------------------------------------------------

class THTMLPictureCache;
class TPictureContainer;

// The arguments of HTMLDrawEx, in its order: inputs first, then the results.
struct THTMLDrawArgs {
    TCanvas* Canvas = nullptr;
    std::string Text;
    TRect Bounds;
    TObject* Images = nullptr;   // image list, may be null
    int HitX = 0, HitY = 0;
    int FocusAnchorIndex = -1;
    int HoverAnchorIndex = 0;
    int ShadowOffset = 1;
    bool HitTestOnly = false;
    bool MeasureOnly = false;
    bool Printing = false;
    bool Selected = false;
    bool BlinkOn = true;
    bool UnderlineOnHoverOnly = false;
    bool WordWrap = true;
    bool ControlDown = false;
    double PrintScale = 0;
    TColor AnchorColor = clBlue;
    TColor HoverBackColor = clNone;
    TColor HoverTextColor = clNone;
    TColor ShadowColor = TColor(0x808080);
    // Results.
    std::string AnchorUnderPoint, PlainText, FocusAnchorHref, AnchorTitle;
    int TextWidth = 0, TextHeight = 0, AnchorCount = 0, AnchorIndexUnderPoint = -1;
    TRect AnchorRect, ControlRect;
    std::string ControlID, ControlValue, ControlType;
    THTMLPictureCache* PictureCache = nullptr;
    TPictureContainer* PictureContainer = nullptr;
    unsigned WindowHandle = 0;
};

// Draws, measures or hit-tests markup. Until the full renderer is in place the
// markup's plain text is laid out in the canvas font, one DrawTextEx run per
// line (end ellipsis without WordWrap); anchors and controls are not found.
bool HTMLDrawEx(THTMLDrawArgs& A);
// Replaces the renderer (tests spy on the arguments); an empty function puts
// the built-in one back.
void SetHTMLDrawExHook(std::function<bool(THTMLDrawArgs&)> Hook);
