/*
 * Supplies text routines that find positions, cut tokens and lines off a string, translate line
 * breaks between storage forms and wrap HTML for the clipboard. Inside, offsets are the 0-based
 * ones of std::string, and PosOrZero turns them into the 1-based positions that the search
 * functions hand out. The line-break converters edit their argument in place, while the cell file
 * form is built as a new string that is tested by converting it back. Nothing is remembered
 * between calls, so the order of calls matters only where one conversion feeds another.
 */
#include "Reveduz.h"

#include <algorithm>

#include "Classes.h"
#include "CodePage.h"
#include "Reveduz_Internal.h"

using namespace reveduz;

namespace reveduz {

// N is a count of characters to step over, so the result is the 0-based byte offset of the
// character after them. When S has fewer than N characters the result is S.size(). With a two-byte
// character followed by "a", N = 1 gives 2.
std::size_t ByteOfChar(std::string_view S, std::size_t N)
{
    std::size_t pos = 0;
    char32_t ch;
    while (N > 0 && pos < S.size()) {
        Utf8Decode(S, pos, ch);
        --N;
    }
    return pos;
}

// The views point into the caller's text, so they hold only while that text stays alive and
// unchanged. A character takes at least one byte, which makes S.size() a sufficient reserve.
std::vector<std::string_view> SplitChars(std::string_view S)
{
    std::vector<std::string_view> chars;
    chars.reserve(S.size());
    std::size_t pos = 0;
    char32_t ch;
    while (pos < S.size()) {
        std::size_t start = pos;
        Utf8Decode(S, pos, ch);
        chars.push_back(S.substr(start, pos - start));
    }
    return chars;
}

// The third part is everything after the second Sep, further separators included. Parts are
// converted from left to right and the first failure stops the rest, so Parts may be partly filled
// when the result is false.
bool SplitThreeNumbers(const std::string& S, char Sep, int (&Parts)[3])
{
    std::size_t p1 = S.find(Sep);
    std::size_t p2 = p1 == std::string::npos ? p1 : S.find(Sep, p1 + 1);
    return p2 != std::string::npos && TryStrToInt(S.substr(0, p1), Parts[0]) &&
           TryStrToInt(S.substr(p1 + 1, p2 - p1 - 1), Parts[1]) && TryStrToInt(S.substr(p2 + 1), Parts[2]);
}

}  // namespace reveduz

namespace {

char UpCaseAscii(char C)
{
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

char LowCaseAscii(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

void ReplaceAll(std::string& S, const std::string& From, const std::string& To)
{
    S = StringReplace(S, From, To, true, false);
}

// Each From1 becomes To1 and each From2 To2, in one pass.
void SwapPair(std::string& S, char From1, char To1, char From2, char To2)
{
    for (char& ch : S) {
        if (ch == From1)
            ch = To1;
        else if (ch == From2)
            ch = To2;
    }
}

bool IsAsciiLetter(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

int PosOrZero(std::size_t Byte)
{
    return Byte == std::string_view::npos ? 0 : static_cast<int>(Byte) + 1;
}

// Byte offset of the SinglePos hit at or after From, npos when none.
std::size_t SingleHit(char C, std::string_view S, std::size_t From)
{
    std::size_t i = From;
    while ((i = S.find(C, i)) != std::string_view::npos) {
        std::size_t j = i;
        while (j < S.size() && S[j] == C)
            ++j;
        // A hit is the last character of its run, so a search resumed one byte later cannot meet
        // the same run again. In a""b"c the pair at offsets 1 and 2 is skipped and the quote at
        // offset 4 is returned.
        if (j == S.size() || (j - i) % 2 == 1)
            return j - 1;
        i = j;
    }
    return std::string_view::npos;
}

}  // namespace

// ---- Searching and tokens ---------------------------------------------------------

int CharPos(char C, const std::string& S)
{
    return PosOrZero(S.find(C));
}

int VarCharPos(char C, const std::string& S, int& Pos)
{
    int p = CharPos(C, S);
    if (p > 0)
        Pos = p;
    return p;
}

// Only a to z are raised, and a lower-case C finds nothing because no raised character can equal
// it.
int VarCharPosNC(char C, const std::string& S, int& Pos)
{
    for (std::size_t i = 0; i < S.size(); ++i)
        if (UpCaseAscii(S[i]) == C) {
            Pos = static_cast<int>(i) + 1;
            return Pos;
        }
    return 0;
}

int VarPos(const std::string& Sub, const std::string& S, int& Pos)
{
    // find reports an empty Sub at offset 0, which would come out as position 1, so that case is
    // caught first.
    Pos = Sub.empty() ? 0 : PosOrZero(S.find(Sub));
    return Pos;
}

int FIPos(const std::string& Sub, const std::string& S)
{
    if (Sub.empty())
        return 0;
    std::string upper = AnsiUpperCase(S);
    return PosOrZero(upper.find(Sub));
}

int SinglePos(char C, const std::string& S, int& Pos)
{
    Pos = PosOrZero(SingleHit(C, S, 0));
    return Pos;
}

// For "a""b" with its outer quotes the hits are at offsets 0 and 5, the doubled pair between them
// being skipped, so the count is 2.
int NumSingleChar(char C, const std::string& S)
{
    int n = 0;
    for (std::size_t p = SingleHit(C, S, 0); p != std::string::npos; p = SingleHit(C, S, p + 1))
        ++n;
    return n;
}

int NumChar(char C, const std::string& S)
{
    int n = 0;
    for (char ch : S)
        n += ch == C;
    return n;
}

int NumCharInStr(char C, const std::string& S)
{
    return NumChar(C, S);
}

// A quote is counted before the test, so an opening quote already lies inside and a closing one
// outside. A doubled quote flips the state twice and changes nothing after it. With Set ",;" the
// text "a,b";c passes over the comma and gives ";" with Pos 6.
char FirstChar(const std::string& Set, const std::string& S, int& Pos)
{
    int quotes = 0;
    for (std::size_t i = 0; i < S.size(); ++i) {
        if (S[i] == '"')
            ++quotes;
        if (quotes % 2 == 0 && Set.find(S[i]) != std::string::npos) {
            Pos = static_cast<int>(i) + 1;
            return S[i];
        }
    }
    Pos = -1;
    return '\0';
}

// An empty result also comes from a Delim at the very start of S, but then S has become shorter.
// The text after the last Delim is never returned; it stays in S for the caller.
std::string GetToken(std::string& S, const std::string& Delim)
{
    std::size_t p = Delim.empty() ? std::string::npos : S.find(Delim);
    if (p == std::string::npos)
        return {};
    std::string token = S.substr(0, p);
    S.erase(0, p + Delim.size());
    return token;
}

// A lone LF does not end a line. With Keep set, a text of "a", two CR LF pairs and "b" yields "a",
// an empty line and "b", so an empty Line is no sign that S is used up.
void GetNextLine(std::string& S, bool Keep, std::string& Line)
{
    std::size_t p = S.find('\r');
    if (p == std::string::npos) {
        Line = S;
        S.clear();
        return;
    }
    Line = S.substr(0, p);
    if (!Keep) {
        S.clear();
        return;
    }
    std::size_t next = p + 1;
    if (next < S.size() && S[next] == '\n')
        ++next;
    S.erase(0, next);
}

// Empty text counts as one line, and a CR at the very end adds one more.
int LinesInText(const std::string& S, bool Multiline)
{
    return Multiline ? 1 + NumChar('\r', S) : 1;
}

int Max(int A, int B)
{
    return A > B ? A : B;
}

int Min(int A, int B)
{
    return A < B ? A : B;
}

// A limit below 1 is no limit: V = -5 with Lo = 0 and Hi = 3 stays -5. Should Lo exceed Hi, the
// upper limit wins since it is applied last: V = 4 with 10 and 5 gives 5.
int CheckLimits(int V, int Lo, int Hi)
{
    if (Lo == Hi)
        return V;
    if (V < Lo && Lo >= 1)
        V = Lo;
    if (V > Hi && Hi >= 1)
        V = Hi;
    return V;
}

bool IsInGridRect(const TRect& Rect, int Col, int Row)
{
    return Col >= Rect.Left && Col <= Rect.Right && Row >= Rect.Top && Row <= Rect.Bottom;
}

std::string StringListToText(const TStrings& List)
{
    std::string text;
    for (int i = 0; i < List.Count(); ++i)
        text += List.Strings(i);
    return text;
}

// "r2c5" gives TPoint(5, 2), column first. Four characters are the least that hold both letters
// and a digit for each number. Point is written only on success.
bool NameToCell(const std::string& Name, TPoint& Point)
{
    std::string name = UpperCase(Name);
    if (Utf8Length(name) < 4 || name[0] != 'R')
        return false;
    std::size_t c = name.find('C');
    if (c == std::string::npos)
        return false;
    int row, col;
    if (!TryStrToInt(name.substr(1, c - 1), row) || !TryStrToInt(name.substr(c + 1), col))
        return false;
    Point = TPoint(col, row);
    return true;
}

std::string RectString(const TRect& Rect)
{
    return Format("[%d:%d][%d:%d]", {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom});
}

// ---- CSV, stream-text and line-break conversions -------------------------------------

std::string CSVQuotes(const std::string& S)
{
    std::string out = S;
    ReplaceAll(out, "\"", "\"\"");
    return out;
}

// A run of n becomes n / 2 rounded down, so quotes around a CSV field vanish in the same pass that
// undoes the doubling inside: "say ""hi""" becomes say "hi".
std::string DoubleToSingleChar(char C, const std::string& S)
{
    if (S.find(C) == std::string::npos)
        return S;
    std::string out;
    out.reserve(S.size());
    for (std::size_t i = 0; i < S.size(); ++i) {
        if (S[i] != C) {
            out += S[i];
        } else if (i + 1 < S.size() && S[i + 1] == C) {
            out += C;
            ++i;
        }
    }
    return out;
}

// Quotes within S are not doubled here, so CSVQuotes has to come first; called afterwards it would
// double the outer pair as well.
void LineFeedsToCSV(std::string& S)
{
    LineFeedsToCSVNQ(S);
    S = "\"" + S + "\"";
}

void LineFeedsToCSVNQ(std::string& S)
{
    ReplaceAll(S, "\r\n", "\x0B");
}

void CSVToLineFeeds(std::string& S)
{
    ReplaceAll(S, "\x0B", "\r\n");
}

void LineFeedsToJava(std::string& S)
{
    ReplaceAll(S, "\n", "");
    ReplaceAll(S, "\r", "~");
}

void JavaToLineFeeds(std::string& S)
{
    ReplaceAll(S, "~", "\r\n");
    if (S == "^")
        S.clear();
}

void LfToFile(std::string& S)
{
    if (S.find('\r') != std::string::npos)
        SwapPair(S, '\r', '\x09', '\n', '\x08');
}

void FileToLf(std::string& S, bool Multiline)
{
    // Character 8 is the sign that LfToFile has converted the text. Without it a character 9 is
    // taken for a real tab and left alone.
    if (S.find('\x08') != std::string::npos)
        SwapPair(S, '\x09', '\r', '\x08', '\n');
    if (!Multiline) {
        std::size_t p = S.find('\r');
        if (p != std::string::npos)
            S.erase(p);
    }
}

namespace {
constexpr char FileFormEscape = '\x1B';
}

std::string CellToFileForm(const std::string& S)
{
    std::string Usual = S;
    // LfToFile leaves text without a CR untouched, so a bare LF has to be marked here or it would
    // split the stored line.
    if (Usual.find('\r') == std::string::npos && Usual.find('\n') != std::string::npos)
        std::replace(Usual.begin(), Usual.end(), '\n', '\x08');
    LfToFile(Usual);
    std::string Back = Usual;
    FileToLf(Back, true);
    // Text that begins with character 27 is escaped even if it reads back equal, because
    // FileFormToCell would take that first character for the marker. A tab beside a CR LF fails
    // the comparison, since the tab would return as a CR; so does a lone CR, which leaves no
    // character 8 behind.
    if (Back == S && (S.empty() || S[0] != FileFormEscape))
        return Usual;
    std::string Out(1, FileFormEscape);
    for (char C : S) {
        if (C == FileFormEscape)
            Out += "\x1B" "e";
        else if (C == '\r')
            Out += "\x1B" "r";
        else if (C == '\n')
            Out += "\x1B" "n";
        else
            Out += C;
    }
    return Out;
}

std::string FileFormToCell(const std::string& S, bool Multiline)
{
    std::string Out;
    if (!S.empty() && S[0] == FileFormEscape) {
        Out.reserve(S.size());
        for (std::size_t i = 1; i < S.size(); ++i) {
            const char Next = i + 1 < S.size() ? S[i + 1] : '\0';
            // A character 27 not followed by one of the three letters is copied as it stands.
            if (S[i] == FileFormEscape && (Next == 'e' || Next == 'r' || Next == 'n')) {
                Out += Next == 'e' ? FileFormEscape : Next == 'r' ? '\r' : '\n';
                ++i;
            } else {
                Out += S[i];
            }
        }
    } else {
        Out = S;
        // Multiline is passed as true so that both forms are cut at one place, below, after
        // decoding.
        FileToLf(Out, true);
    }
    if (!Multiline)
        Out.erase(std::min(Out.size(), Out.find('\r')));
    return Out;
}

void CLFToLF(std::string& S)
{
    ReplaceAll(S, "\\n", "\r");
}

void LFToCLF(std::string& S)
{
    ReplaceAll(S, "\n", "");
    ReplaceAll(S, "\r", "\\n");
}

void CRToLF(std::string& S)
{
    ReplaceAll(S, "\r", "");
}

void LineFeedsToXLS(std::string& S)
{
    CRToLF(S);
}

void HTMLLineBreaks(std::string& S)
{
    ReplaceAll(S, "\r", "<br>");
}

void StringToOem(std::string&) {}

void OemToString(std::string&) {}

void StringToPassword(std::string& S, char C)
{
    S.assign(Utf8Length(S), C);
}

// Cases letters from left to right, each decision looking at neighbours that are already cased.
// That is why "MCDONALD" works: its C has become "c" before the D is tested. The "Mc" rule needs
// the start of the text or a space before it, so after a hyphen "mcdonald" becomes "Mcdonald".
// Multi-byte characters are left alone but still count as neighbours.
void ShiftCase(std::string& S)
{
    std::vector<std::string> chars;
    for (std::string_view ch : SplitChars(S))
        chars.emplace_back(ch);
    const std::size_t n = chars.size();
    // The already cased character I positions back, or "" before the start.
    auto before = [&](std::size_t i, std::size_t back) -> std::string_view {
        return i >= back ? std::string_view(chars[i - back]) : std::string_view();
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (chars[i].size() != 1 || !IsAsciiLetter(chars[i][0]))
            continue;
        char& ch = chars[i][0];
        std::string_view prev = before(i, 1);
        bool wordStart = i == 0 || prev == " " || prev == "'" || prev == "," || prev == "-" || prev == ".";
        bool afterMc = before(i, 2) == "M" && prev == "c" && (i == 2 || before(i, 3) == " ");
        // Raises the letters after a word's initial I, but only among the last three characters of
        // the text: the "v" of "louis iv" has " " and "I" before it and gives "Louis IV".
        bool roman = i + 3 >= n && ((before(i, 2) == " " && prev == "I") ||
                                    (before(i, 3) == " " && before(i, 2) == "I" && prev == "I"));
        ch = (wordStart || afterMc || roman) ? UpCaseAscii(ch) : LowCaseAscii(ch);
    }
    std::string out;
    out.reserve(S.size());
    for (const std::string& ch : chars)
        out += ch;
    S.swap(out);
}

void FixDecimalSeparator(std::string& S)
{
    if (FormatSettings().DecimalSeparator != ',')
        return;
    std::size_t p = S.find(',');
    if (p != std::string::npos)
        S[p] = '.';
}

// ---- Clipboard ------------------------------------------------------------------------------------

void MakeFragment(std::string& S)
{
    static const std::string_view Prologue =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"
        "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head>"
        "<body><!--StartFragment-->";
    static const std::string_view Epilogue = "<!--EndFragment--></body></html>";
    static const std::string_view Names[] = {"StartHTML:", "EndHTML:", "StartFragment:", "EndFragment:"};
    // Eight digits an offset, more when the block's end needs them: the header's
    // length depends on the digits and every offset on the header's length.
    const long long Len = static_cast<long long>(S.size());
    int Digits = 8;
    long long Header = 0;
    for (;; ++Digits) {
        // With eight digits the header takes 13 bytes for the version line, 44 for the names and 4
        // * (8 + 2) for the numbers and line ends, 97 in all.
        Header = static_cast<long long>(std::string_view("Version:1.0\r\n").size());
        for (const std::string_view Name : Names) Header += static_cast<long long>(Name.size()) + Digits + 2;
        // The end of the block is the largest offset, so once it fits the width they all do, and
        // the zero padding below cannot get a negative count.
        if (std::to_string(Header + static_cast<long long>(Prologue.size() + Epilogue.size()) + Len).size() <=
            static_cast<std::size_t>(Digits))
            break;
    }
    const long long Fragment = Header + static_cast<long long>(Prologue.size());
    // The order has to match Names, as both are walked with one index.
    const long long Offsets[] = {Header, Fragment + Len + static_cast<long long>(Epilogue.size()), Fragment,
                                 Fragment + Len};
    std::string out = "Version:1.0\r\n";
    for (int i = 0; i < 4; ++i) {
        const std::string Number = std::to_string(Offsets[i]);
        out.append(Names[i]).append(static_cast<std::size_t>(Digits) - Number.size(), '0').append(Number) += "\r\n";
    }
    out.reserve(static_cast<std::size_t>(Offsets[1]));
    out += Prologue;
    out += S;
    out += Epilogue;
    S.swap(out);
}

// ---- Layered windows --------------------------------------------------------------------------------

bool DynaLink_UpdateLayeredWindow(HWND, void*, const TPoint*, const TSize*, void*, const TPoint*, DWORD,
                                  const void*, DWORD)
{
    return false;
}

bool DynaLink_SetLayeredWindowAttributes(HWND Wnd, DWORD Key, Byte Alpha, DWORD Flags)
{
    return SetLayeredWindowAttributes(Wnd, Key, Alpha, Flags);
}
