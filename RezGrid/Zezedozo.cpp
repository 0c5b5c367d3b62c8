#include "Zezedozo.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "CodePage.h"

namespace {

char UpAscii(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

bool IsWordChar(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

// A continuation byte of a UTF-8 sequence: no character starts there.
bool IsContinuation(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// S holds Upper (given in upper case) at Pos, compared without case.
bool MatchesAt(const std::string& S, std::size_t Pos, const std::string& Upper) {
    if (Pos > S.size() || S.size() - Pos < Upper.size()) return false;
    for (std::size_t k = 0; k < Upper.size(); ++k)
        if (UpAscii(S[Pos + k]) != Upper[k]) return false;
    return true;
}

std::string UpperAscii(std::string S) {
    for (char& C : S) C = UpAscii(C);
    return S;
}

const std::string BR = "<BR>", HR = "<HR>";

// A <BR> or <HR>, any case, at Pos.
bool IsLineBreakAt(const std::string& S, std::size_t Pos) { return MatchesAt(S, Pos, BR) || MatchesAt(S, Pos, HR); }

// Next C ("<" or ">") from Pos on that is not part of a <BR> or <HR>.
std::size_t FindBracket(const std::string& S, char C, std::size_t Pos) {
    for (std::size_t i = S.find(C, Pos); i != std::string::npos; i = S.find(C, i + 1)) {
        const bool InBreak = C == '<' ? IsLineBreakAt(S, i) : (i >= 3 && IsLineBreakAt(S, i - 3));
        if (!InBreak) return i;
    }
    return std::string::npos;
}

// The tag walk of stripping and highlighting. <BR> and <HR> are line breaks,
// not tags: they are turned into text before any other tag is looked for, so
// a "<" before one runs on to a later ">". Text before each "<" up to the
// next ">" is visible. The walk stops at a "<" without a later ">", or when
// the next ">" stands before the next "<"; everything from there on is
// visible. Visible(From, To) gets each visible stretch in order; a stretch
// may hold line breaks.
template <typename F>
void WalkVisible(const std::string& S, F&& Visible) {
    std::size_t P = 0;
    while (true) {
        const std::size_t Open = FindBracket(S, '<', P);
        if (Open == std::string::npos) break;
        const std::size_t Close = FindBracket(S, '>', P);
        if (Close == std::string::npos || Close < Open) break;
        if (Open > P) Visible(P, Open);
        P = Close + 1;
    }
    if (P < S.size()) Visible(P, S.size());
}

// Calls Byte(i) for each index of S[From, To) outside a line break, and
// Break(i) for each line break starting at i.
template <typename FB, typename FL>
void EachVisibleByte(const std::string& S, std::size_t From, std::size_t To, FB&& Byte, FL&& Break) {
    for (std::size_t i = From; i < To;) {
        if (S[i] == '<' && IsLineBreakAt(S, i)) {
            Break(i);
            i += BR.size();
        } else {
            Byte(i++);
        }
    }
}

// One pass, left to right, so that an escaped entity ("&amp;lt;") decodes
// to what was escaped ("&lt;") and not further.
std::string DecodeValue(const std::string& V) {
    static const struct {
        std::string Entity;
        char Ch;
    } Entities[] = {{"&LT;", '<'}, {"&GT;", '>'}, {"&AMP;", '&'}, {"&QUOT;", '"'}};
    if (V.find('&') == std::string::npos) return V;
    std::string R;
    R.reserve(V.size());
    for (std::size_t i = 0; i < V.size();) {
        bool Done = false;
        if (V[i] == '&') {
            for (const auto& E : Entities) {
                if (MatchesAt(V, i, E.Entity)) {
                    R += E.Ch;
                    i += E.Entity.size();
                    Done = true;
                    break;
                }
            }
        }
        if (!Done) R += V[i++];
    }
    return R;
}

// Value of NAME= (Name given as "NAME=") in a tag's text. A name inside a
// quoted value, or at the end of a longer name, does not count.
std::string ReadAttribute(const std::string& Tag, const std::string& Name) {
    bool Quoted = false;
    std::size_t At = std::string::npos;
    for (std::size_t i = 0; i < Tag.size(); ++i) {
        if (Tag[i] == '"') {
            Quoted = !Quoted;
        } else if (!Quoted && (i == 0 || !IsWordChar(Tag[i - 1])) && MatchesAt(Tag, i, Name)) {
            At = i + Name.size();
            break;
        }
    }
    if (At == std::string::npos) return {};
    const std::size_t Q1 = Tag.find('"', At);
    if (Q1 == std::string::npos) return {};
    std::size_t Q2 = Tag.find('"', Q1 + 1);
    if (Q2 == std::string::npos) {
        // No closing quote: the value runs to the end of the tag.
        Q2 = Tag.size();
        if (Q2 > Q1 + 1 && Tag[Q2 - 1] == '>') --Q2;
    }
    return Tag.substr(Q1 + 1, Q2 - Q1 - 1);
}

struct ControlTag {
    std::size_t Lt = 0;   // index of its "<"
    std::size_t End = 0;  // index just past its ">"
    std::string Type, ID, Value, Width, Prop, MaxLen;
};

// Calls Visit for each <CONTROL ...> tag in order until it returns true; the
// walk ends at a tag without ">". Returns whether Visit stopped it.
template <typename F>
bool WalkControls(const std::string& S, F&& Visit) {
    static const std::string Pattern = "<CONTROL ";
    std::size_t P = 0;
    while (true) {
        std::size_t Lt = S.find('<', P);
        while (Lt != std::string::npos && !MatchesAt(S, Lt, Pattern)) Lt = S.find('<', Lt + 1);
        if (Lt == std::string::npos) return false;
        const std::size_t Gt = S.find('>', Lt + Pattern.size());
        if (Gt == std::string::npos) return false;
        ControlTag C;
        C.Lt = Lt;
        C.End = Gt + 1;
        ParseControlTag(S.substr(Lt + 1, Gt - Lt), C.Type, C.ID, C.Value, C.Width, C.Prop, C.MaxLen);
        if (Visit(C)) return true;
        P = C.End;
    }
}

bool FindControl(const std::string& S, const std::string& ID, ControlTag& Found) {
    return WalkControls(S, [&](ControlTag& C) {
        if (C.ID != ID) return false;
        Found = std::move(C);
        return true;
    });
}

}  // namespace

std::string HTMLStrip(const std::string& S) {
    if (S.find('<') == std::string::npos) return S;
    std::string Result;
    Result.reserve(S.size());
    WalkVisible(S, [&](std::size_t From, std::size_t To) {
        std::size_t Copied = From;
        EachVisibleByte(
            S, From, To, [](std::size_t) {},
            [&](std::size_t At) {
                Result.append(S, Copied, At - Copied).append("\r\n");
                Copied = At + BR.size();
            });
        Result.append(S, Copied, To - Copied);
    });
    return Result;
}

std::string HiLight(const std::string& S, const std::string& H, const std::string& Tag, bool CaseSensitive) {
    if (H.empty()) return S;
    // Visible bytes and, for each, its index in S.
    std::string Visible;
    std::vector<std::size_t> At;
    Visible.reserve(S.size());
    At.reserve(S.size());
    // Line breaks are tags here: nothing matches them.
    WalkVisible(S, [&](std::size_t From, std::size_t To) {
        EachVisibleByte(
            S, From, To,
            [&](std::size_t i) {
                Visible += S[i];
                At.push_back(i);
            },
            [](std::size_t) {});
    });
    // Brackets in the visible text would become tags once escaped; the text
    // is left as it is rather than giving up its markup.
    if (Visible.find_first_of("<>") != std::string::npos) return S;

    const std::string Hay = CaseSensitive ? Visible : UpperAscii(Visible);
    const std::string Needle = CaseSensitive ? H : UpperAscii(H);
    // A tag goes at the first index of S before which exactly V visible
    // bytes lie: an opening tag in front of the tags before the match, a
    // closing tag right behind its last byte.
    auto MarkupPos = [&](std::size_t V) { return V == 0 ? 0 : At[V - 1] + 1; };

    std::string R;
    std::size_t Copied = 0;
    std::size_t From = 0;
    while (true) {
        const std::size_t P = Hay.find(Needle, From);
        if (P == std::string::npos) break;
        const std::size_t E = P + Needle.size();
        if (IsContinuation(Visible[P]) || (E < Visible.size() && IsContinuation(Visible[E]))) {
            From = P + 1;  // inside a character, not a match
            continue;
        }
        if (R.empty()) R.reserve(S.size() + 16 + 4 * Tag.size());
        const std::size_t OpenAt = MarkupPos(P), CloseAt = MarkupPos(E);
        // A match right behind the last one opens after that one's closing tag.
        R.append(S, Copied, OpenAt - Copied).append("<").append(Tag).append(">");
        R.append(S, OpenAt, CloseAt - OpenAt).append("</").append(Tag).append(">");
        Copied = CloseAt;
        From = E;
    }
    if (R.empty()) return S;
    return R.append(S, Copied, std::string::npos);
}

std::string UnHiLight(const std::string& S, const std::string& Tag) {
    const std::string Open = "<" + UpperAscii(Tag) + ">", Close = "</" + UpperAscii(Tag) + ">";
    std::string R;
    std::size_t Copied = 0;
    for (std::size_t i = S.find('<'); i != std::string::npos; i = S.find('<', i)) {
        std::size_t Len = 0;
        if (MatchesAt(S, i, Open)) Len = Open.size();
        else if (MatchesAt(S, i, Close)) Len = Close.size();
        if (Len == 0) {
            ++i;
            continue;
        }
        R.append(S, Copied, i - Copied);
        i += Len;
        Copied = i;
    }
    if (Copied == 0) return S;
    return R.append(S, Copied, std::string::npos);
}

std::string FixMarkup(const std::string& S) {
    if (S.find_first_of("&\"<>") == std::string::npos) return S;
    std::string R;
    R.reserve(S.size() + 16);
    for (char C : S) {
        switch (C) {
            case '&': R += "&amp;"; break;
            case '"': R += "&quot;"; break;
            case '<': R += "&lt;"; break;
            case '>': R += "&gt;"; break;
            default: R += C;
        }
    }
    return R;
}

std::string FixNonBreaking(const std::string& S) {
    std::string R;
    R.reserve(S.size());
    for (char C : S) {
        if (C == ' ') R += "&nbsp;";
        else R += C;
    }
    return R;
}

namespace {

bool XmlCarries(char32_t C) {
    return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD) ||
           (C >= 0x10000 && C <= 0x10FFFF);
}

bool IsXmlBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

// A name at Pos, moved past it: ASCII only and no colon, so no prefix can
// name a namespace the document does not declare.
bool ReadXmlName(const std::string& S, std::size_t& Pos, std::string& Name) {
    const std::size_t From = Pos;
    const auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
    if (Pos >= S.size() || !Letter(S[Pos])) return false;
    while (Pos < S.size() && (Letter(S[Pos]) || (S[Pos] >= '0' && S[Pos] <= '9') || S[Pos] == '-' || S[Pos] == '.'))
        ++Pos;
    Name = S.substr(From, Pos - From);
    return true;
}

// A reference at Pos (its "&"), moved past its ";": one of the five entities
// every XML reader knows, or a character XML carries. Others need a DTD
// that readers do not load.
bool ReadXmlReference(const std::string& S, std::size_t& Pos) {
    const std::size_t End = S.find(';', Pos);
    if (End == std::string::npos) return false;
    const std::string Body = S.substr(Pos + 1, End - Pos - 1);
    Pos = End + 1;
    if (Body == "amp" || Body == "lt" || Body == "gt" || Body == "quot" || Body == "apos") return true;
    if (Body.size() < 2 || Body[0] != '#') return false;
    const bool Hex = Body[1] == 'x';
    const std::size_t First = Hex ? 2 : 1;
    if (First >= Body.size() || Body.size() - First > 8) return false;
    char32_t C = 0;
    for (std::size_t i = First; i < Body.size(); ++i) {
        const char D = Body[i];
        int V;
        if (D >= '0' && D <= '9') V = D - '0';
        else if (Hex && D >= 'a' && D <= 'f') V = D - 'a' + 10;
        else if (Hex && D >= 'A' && D <= 'F') V = D - 'A' + 10;
        else return false;
        C = C * (Hex ? 16 : 10) + static_cast<char32_t>(V);
    }
    return XmlCarries(C);
}

}  // namespace

std::string XmlUnfitText(const std::string& S) {
    for (std::size_t Pos = 0; Pos < S.size();) {
        const std::size_t At = Pos;
        char32_t C;
        if (!Utf8Decode(S, Pos, C)) return "invalid UTF-8 at byte " + std::to_string(At);
        if (!XmlCarries(C)) return DescribeChar(C);
    }
    return std::string();
}

bool IsXmlFragment(const std::string& S) {
    if (!XmlUnfitText(S).empty()) return false;
    std::vector<std::string> Open;
    std::string Name;
    const auto SkipBlanks = [&S](std::size_t& Pos) {
        const std::size_t From = Pos;
        while (Pos < S.size() && IsXmlBlank(S[Pos])) ++Pos;
        return Pos > From;
    };
    for (std::size_t Pos = 0; Pos < S.size();) {
        if (S[Pos] == '&') {
            if (!ReadXmlReference(S, Pos)) return false;
            continue;
        }
        if (S.compare(Pos, 3, "]]>") == 0) return false;
        if (S[Pos++] != '<') continue;
        if (Pos < S.size() && S[Pos] == '/') {
            ++Pos;
            if (!ReadXmlName(S, Pos, Name) || Open.empty() || Open.back() != Name) return false;
            SkipBlanks(Pos);
            if (Pos >= S.size() || S[Pos++] != '>') return false;
            Open.pop_back();
            continue;
        }
        // Comments, CDATA sections and processing instructions fail here: no name.
        if (!ReadXmlName(S, Pos, Name)) return false;
        // Views into S: a hostile element may carry many thousand attributes.
        std::unordered_set<std::string_view> Attributes;
        for (;;) {
            const bool Blank = SkipBlanks(Pos);
            if (Pos >= S.size()) return false;
            if (S[Pos] == '>') {
                Open.push_back(Name);
                ++Pos;
                break;
            }
            if (S.compare(Pos, 2, "/>") == 0) {
                Pos += 2;
                break;
            }
            const std::size_t AttributeAt = Pos;
            std::string Attribute;
            if (!Blank || !ReadXmlName(S, Pos, Attribute) || Attribute == "xmlns") return false;
            if (!Attributes.insert(std::string_view(S).substr(AttributeAt, Pos - AttributeAt)).second) return false;
            SkipBlanks(Pos);
            if (Pos >= S.size() || S[Pos++] != '=') return false;
            SkipBlanks(Pos);
            if (Pos >= S.size() || (S[Pos] != '"' && S[Pos] != '\'')) return false;
            const char Quote = S[Pos++];
            while (Pos < S.size() && S[Pos] != Quote) {
                if (S[Pos] == '<') return false;
                if (S[Pos] == '&') {
                    if (!ReadXmlReference(S, Pos)) return false;
                } else {
                    ++Pos;
                }
            }
            if (Pos++ >= S.size()) return false;
        }
    }
    return Open.empty();
}

bool HasHTMLControl(const std::string& S) {
    static const std::string Pattern = "<CONTROL";
    for (std::size_t i = S.find('<'); i != std::string::npos; i = S.find('<', i + 1))
        if (MatchesAt(S, i, Pattern)) return true;
    return false;
}

void ParseControlTag(const std::string& TagText, std::string& Type, std::string& ID, std::string& Value,
                     std::string& Width, std::string& Prop, std::string& MaxLen) {
    Type = UpperAscii(ReadAttribute(TagText, "TYPE="));
    Width = ReadAttribute(TagText, "WIDTH=");
    ID = ReadAttribute(TagText, "ID=");
    Value = DecodeValue(ReadAttribute(TagText, "VALUE="));
    Prop = ReadAttribute(TagText, "PROP=");
    MaxLen = ReadAttribute(TagText, "MAXLEN=");
}

std::string GetNextControlID(const std::string& S, const std::string& CurrentID) {
    bool Passed = CurrentID.empty();
    std::string Next;
    WalkControls(S, [&](const ControlTag& C) {
        if (Passed && C.Type != "BUTTON" && C.Type != "CHECK" && C.Type != "RADIO") {
            Next = C.ID;
            return true;
        }
        if (C.ID == CurrentID) Passed = true;
        return false;
    });
    return Next;
}

bool GetControlValue(const std::string& S, const std::string& ID, std::string& Value) {
    ControlTag C;
    if (!FindControl(S, ID, C)) return false;
    Value = std::move(C.Value);
    return true;
}

std::string GetControlProp(const std::string& S, const std::string& ID) {
    ControlTag C;
    return FindControl(S, ID, C) ? C.Prop : std::string();
}

int GetControlMaxLen(const std::string& S, const std::string& ID) {
    ControlTag C;
    if (!FindControl(S, ID, C)) return 0;
    const std::string& T = C.MaxLen;
    std::size_t i = 0;
    bool Negative = false;
    if (i < T.size() && (T[i] == '-' || T[i] == '+')) Negative = T[i++] == '-';
    long long V = 0;
    for (; i < T.size() && T[i] >= '0' && T[i] <= '9'; ++i) {
        V = V * 10 + (T[i] - '0');
        if (V > static_cast<long long>(INT_MAX) + 1) return 0;
    }
    if (Negative) V = -V;
    if (V > INT_MAX || V < INT_MIN) return 0;
    return static_cast<int>(V);
}

bool SetControlValue(std::string& S, const std::string& ID, const std::string& Value) {
    ControlTag C;
    if (!FindControl(S, ID, C)) return false;
    std::string Tag = "CONTROL ID=\"" + ID + "\" VALUE=\"" + FixMarkup(Value) + "\" WIDTH=\"" + C.Width +
                      "\" TYPE=\"" + C.Type + "\"";
    if (!C.Prop.empty()) Tag += " PROP=\"" + C.Prop + "\"";
    if (!C.MaxLen.empty()) Tag += " MAXLEN=\"" + C.MaxLen + "\"";
    Tag += ">";
    S.replace(C.Lt + 1, C.End - C.Lt - 1, Tag);
    return true;
}

// ---- Markup vocabulary ----------------------------------------------------------------------

TColor NameToColor(const std::string& Name) {
    static const struct {
        const char* Name;
        TColor Color;
    } Plain[] = {{"clred", clRed},       {"clblack", clBlack},   {"clblue", clBlue},     {"clgreen", clGreen},
                 {"claqua", clAqua},     {"clyellow", clYellow}, {"clfuchsia", clFuchsia}, {"clwhite", clWhite},
                 {"cllime", clLime},     {"clsilver", clSilver}, {"clgray", clGray},     {"clolive", clOlive},
                 {"clnavy", clNavy},     {"clpurple", clPurple}, {"clteal", clTeal},     {"clmaroon", clMaroon}},
      System[] = {{"clbackground", clBackground},
                  {"clactivecaption", clActiveCaption},
                  {"clinactivecaption", clInactiveCaption},
                  {"clmenu", clMenu},
                  {"clwindow", clWindow},
                  {"clwindowframe", clWindowFrame},
                  {"clmenutext", clMenuText},
                  {"clwindowtext", clWindowText},
                  {"clcaptiontext", clCaptionText},
                  {"clactiveborder", clActiveBorder},
                  {"clinactiveborder", clInactiveBorder},
                  {"clappworkspace", clAppWorkSpace},
                  {"clhighlight", clHighlight},
                  {"clhighlighttext", clHighlightText},
                  {"clbtnface", clBtnFace},
                  {"clbtnshadow", clBtnShadow},
                  {"clgraytext", clGrayText},
                  {"clbtntext", clBtnText},
                  {"clinactivecaptiontext", clInactiveCaptionText},
                  {"clbtnhighlight", clBtnHighlight},
                  {"cl3ddkshadow", cl3DDkShadow},
                  {"cl3dlight", cl3DLight},
                  {"clinfotext", clInfoText},
                  {"clinfobk", clInfoBk}};
    std::string Lower = Name;
    for (char& C : Lower)
        if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    for (const auto& P : Plain)
        if (Lower == P.Name) return P.Color;
    for (const auto& P : System)
        if (Lower == P.Name) return P.Color;
    return clBlack;
}

namespace {

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// "#RRGGBB" from Hash on; black unless six hexadecimal digits follow.
TColor HexColor(const std::string& S, std::size_t Hash) {
    if (S.size() - Hash < 7) return clBlack;
    int Rgb[3];
    for (int k = 0; k < 3; ++k) {
        const int Hi = HexDigit(S[Hash + 1 + 2 * k]), Lo = HexDigit(S[Hash + 2 + 2 * k]);
        if (Hi < 0 || Lo < 0) return clBlack;
        Rgb[k] = Hi * 16 + Lo;
    }
    return RGB(Rgb[0], Rgb[1], Rgb[2]);
}

// Entity (upper case, with "&" and ";") and what it shows.
struct Entity {
    const char* Name;
    const char* Text;
};

// Replaces the entities of Table in S, left to right, each match once.
// InTextOnly leaves everything from "<" to the next ">" as it is.
std::string DecodeEntities(const std::string& S, const Entity* Table, std::size_t Count, bool InTextOnly) {
    if (S.find('&') == std::string::npos) return S;
    std::string R;
    R.reserve(S.size());
    for (std::size_t i = 0; i < S.size();) {
        if (InTextOnly && S[i] == '<') {
            const std::size_t Gt = S.find('>', i);
            const std::size_t End = Gt == std::string::npos ? S.size() : Gt + 1;
            R.append(S, i, End - i);
            i = End;
            continue;
        }
        bool Done = false;
        if (S[i] == '&') {
            for (std::size_t k = 0; k < Count && !Done; ++k) {
                const std::string Name = Table[k].Name;
                if (MatchesAt(S, i, Name)) {
                    R += Table[k].Text;
                    i += Name.size();
                    Done = true;
                }
            }
        }
        if (!Done) R += S[i++];
    }
    return R;
}

}  // namespace

TColor HTMLColorValue(const std::string& Value) {
    if (!Value.empty() && Value[0] == '#') return HexColor(Value, 0);
    return NameToColor(Value);
}

bool BodyColorValue(const std::string& Value, TColor& Color) {
    const std::string Upper = UpperAscii(Value);
    bool Found = false;
    if (Upper.find("CL") != std::string::npos) {
        Color = NameToColor(Value);
        Found = true;
    }
    const std::size_t Hash = Value.find('#');
    if (Hash != std::string::npos) {
        Color = HexColor(Upper, Hash);
        Found = true;
    }
    return Found;
}

std::string ReplaceEntities(const std::string& S) {
    // &amp; is matched so that what follows it is never taken for an entity.
    static const Entity Table[] = {{"&AMP;", "&amp;"},  {"&QUOT;", "\""},   {"&SECT;", "\u00A7"},
                                   {"&PERMIL;", "\u2030"}, {"&REG;", "\u00AE"}, {"&COPY;", "\u00A9"},
                                   {"&PARA;", "\u00B6"},   {"&TRADE;", "\u2122"}, {"&EURO;", "\u20AC"}};
    return DecodeEntities(S, Table, std::size(Table), true);
}

std::string DecodeRunEntities(const std::string& S) {
    static const Entity Table[] = {{"&NBSP;", " "}, {"&LT;", "<"}, {"&GT;", ">"}, {"&AMP;", "&"}};
    return DecodeEntities(S, Table, std::size(Table), false);
}
