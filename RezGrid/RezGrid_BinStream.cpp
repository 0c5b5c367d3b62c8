// The cell stream: a rectangle of cells with their texts, records and
// graphics, the payload of the clipboard's own format and the store of each
// sheet of the sheet host. It comes from other processes too, so the reader
// parses and checks the whole stream before the table changes.
//
// The stream is a sequence of records, one per item, each self-describing:
//
//   record   "RZC1", class name, properties, a 0 byte
//   name     one length byte (1..255), then that many ASCII bytes
//   property name, one type byte, the value:
//              'I' Integer  4 bytes, little-endian, signed
//              'E' enumeration value: its ordinal as 4 bytes
//              'T' set: its element bits as 4 bytes
//              'B' Boolean  1 byte, 0 or 1
//              'D' Double   8 bytes, IEEE
//              'S' String   4-byte length, UTF-8 bytes (an empty string is left out)
//              'X' bytes    4-byte length, a picture's file bytes (BMP, ICO, JPEG ...)
//
// Records in order: one TGridPropIO (ColCount, RowCount, ColWidths,
// RowHeights, FullGrid, ID, FirstCol, FirstRow), then for every cell of the
// rectangle, row by row, a TGridCellIO (Col, Row, Cell, HasProp); after it,
// when HasProp, a TGridCellPropIO (CellProperties.IsBaseCell ... NodeLevel,
// HasGraphic); when HasGraphic, a TGridGraphicIO (CellGraphic.CellType ...)
// and the graphic's object: TGridBMPIO, TGridIconIO, TGridSLIO (comma text),
// TGridPicIO or TGridFilePicIO. The cell "ab" at column 2, row 3, without a
// record, is these bytes:
//
//   52 5A 43 31  0B "TGridCellIO"
//   03 "Col" 49 02 00 00 00   03 "Row" 49 03 00 00 00
//   04 "Cell" 53 02 00 00 00 "ab"   07 "HasProp" 42 00   00
//
// A reader skips properties it does not know; FirstCol and FirstRow place a
// whole-table stream saved without its fixed cells.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "GridStore.h"
#include "RezGrid.h"
#include "SafeSave.h"
#include "TextFiles.h"

namespace {

// It opens each record, not just the stream, so a reader that has lost its place fails at the next
// record instead of taking stray bytes for data.
constexpr std::string_view Signature = "RZC1";
// Widths and heights beyond this are no sizes a table shows.
constexpr int MaxCellSize = 1 << 20;
// Bytes read from a stream at most.
constexpr Int64 MaxStreamBytes = Int64(1) << 31;

// The types whose graphic record is followed by one more record with the object. Writer and reader
// both rely on this list, so a new type needs a case in the switch of SaveRectToBinStream and in
// that of ParseGraphicObject.
bool OwnsObject(TCellType T) {
    return T == ctBitmap || T == ctBitButton || T == ctIcon || T == ctRadio || T == ctImages || T == ctPicture ||
           T == ctFilePicture;
}

// ---- Writing -----------------------------------------------------------------------------------

class TRecordWriter {
public:
    // Holds a reference, so Out must outlive the writer. The writer keeps no position of its own,
    // which lets the caller empty Out between records and go on.
    explicit TRecordWriter(std::string& Out) : FOut(Out) {}

    // Opens a record. The property calls follow, then End; nothing checks that order.
    void Begin(std::string_view Class) {
        FOut += Signature;
        Name(Class);
    }
    // The 0 stands where the length of the next property name would, which is why a property name
    // cannot be empty.
    void End() { FOut += '\0'; }
    // The cast keeps the bits of a negative number: -1 goes out as FF FF FF FF, and the reader
    // turns it back through a signed 32-bit type.
    void Int(std::string_view N, int V) { Prop(N, 'I'), U32(static_cast<std::uint32_t>(V)); }
    void Enum(std::string_view N, int V) { Prop(N, 'E'), U32(static_cast<std::uint32_t>(V)); }
    void SetBits(std::string_view N, std::uint32_t V) { Prop(N, 'T'), U32(V); }
    void Bool(std::string_view N, bool V) { Prop(N, 'B'), FOut += V ? '\1' : '\0'; }
    void Double(std::string_view N, double V) {
        Prop(N, 'D');
        char B[8];
        // The eight bytes are copied as they lie in memory, and Next copies them back the same
        // way.
        std::memcpy(B, &V, 8);
        FOut.append(B, 8);
    }
    void Str(std::string_view N, std::string_view V) { Data(N, 'S', V); }
    void Bytes(std::string_view N, const std::vector<std::uint8_t>& V) {
        Data(N, 'X', std::string_view(reinterpret_cast<const char*>(V.data()), V.size()));
    }

private:
    void Name(std::string_view N) {
        // The length has one byte, so a name may have 255 characters at most; a longer one would
        // be written with a wrong length.
        FOut += static_cast<char>(N.size());
        FOut += N;
    }
    void Prop(std::string_view N, char Tag) {
        Name(N);
        FOut += Tag;
    }
    // The shifts fix the order whatever the machine's own is: 300, which is 0x12C, becomes 2C 01
    // 00 00.
    void U32(std::uint32_t V) {
        const char B[4] = {char(V), char(V >> 8), char(V >> 16), char(V >> 24)};
        FOut.append(B, 4);
    }
    // Leaving a value out loses nothing when it is read with Text, CellText or Bytes, since those
    // return an empty value for an absent property.
    void Data(std::string_view N, char Tag, std::string_view V) {
        if (V.empty()) return;   // empty values are left out
        Prop(N, Tag);
        U32(static_cast<std::uint32_t>(V.size()));
        FOut += V;
    }
    std::string& FOut;
};

// Sizes 64, 20 and 35 become "64,20,35", the form SplitInts takes apart again; no sizes give an
// empty string.
std::string JoinSizes(const std::vector<int>& Sizes) {
    std::string S;
    for (std::size_t i = 0; i < Sizes.size(); ++i) {
        if (i > 0) S += ',';
        S += std::to_string(Sizes[i]);
    }
    return S;
}

// ---- Reading -----------------------------------------------------------------------------------

struct TField {
    // Name and Data are views into the stream's bytes, not copies, and are valid only as long as
    // the string that holds the stream.
    std::string_view Name;
    char Tag = 0;
    // Carries the values of types I, E, T and B. It has 64 bits so that the 32 unsigned bits of a
    // set fit beside the signed integers without changing sign.
    std::int64_t Int = 0;
    double Dbl = 0;
    // The bytes of types S and X, their length already checked against the stream.
    std::string_view Data;
};

class TRecordIn;

// The records of a stream, one at a time; every length is checked against
// the bytes left before it is used.
class TRecordReader {
public:
    // Data is not copied. The string behind it must outlive the reader and whatever has been
    // parsed from it, because names, texts and font names remain views into it.
    explicit TRecordReader(std::string_view Data) : FData(Data) {}

    // Another record follows; a single byte left over after the last is ignored.
    bool More() const { return FData.size() - FPos > 1; }
    std::size_t Position() const { return FPos; }
    // Fills R with the next record and overwrites what it held, so a caller must take what it
    // needs from one record before asking for the next.
    void Next(TRecordIn& R);
    // At counts bytes from the start of the data handed to the reader, not from the start of a
    // file around it.
    [[noreturn]] void Fail(const std::string& What, std::size_t At) const {
        throw EZozUruvIrado("Corrupt cell stream: " + What + " at byte " + std::to_string(At));
    }

private:
    std::uint8_t Byte() {
        Need(1);
        return static_cast<std::uint8_t>(FData[FPos++]);
    }
    // The bytes are put together by value, so the machine's byte order plays no part. The highest
    // one is made unsigned before its shift, since a byte of 0x80 or more would not fit a signed
    // int there.
    std::uint32_t U32() {
        Need(4);
        const auto* P = reinterpret_cast<const std::uint8_t*>(FData.data() + FPos);
        FPos += 4;
        return P[0] | P[1] << 8 | P[2] << 16 | std::uint32_t(P[3]) << 24;
    }
    // Returns a view and copies nothing, so a long text or picture costs no memory at this point.
    std::string_view Take(std::size_t N) {
        Need(N);
        const std::string_view S = FData.substr(FPos, N);
        FPos += N;
        return S;
    }
    void Need(std::size_t N) const {
        // Compares with the bytes left rather than adding N to the position, a sum that could
        // wrap. FPos moves only over bytes that have been checked, so it does not pass the end and
        // the subtraction cannot wrap either.
        if (FData.size() - FPos < N) Fail("the stream ends inside a record", FPos);
    }
    // Used for class names. Next reads the length of a property name itself, because there a 0 is
    // the end of the record and no error.
    std::string_view Name() {
        const std::uint8_t N = Byte();
        if (N == 0) Fail("empty name", FPos - 1);
        return Take(N);
    }

    std::string_view FData;
    std::size_t FPos = 0;
};

// One parsed record, used again for record after record. Next has to run before Fail can be
// called, since it sets Reader and At.
class TRecordIn {
public:
    std::string_view Class;
    std::vector<TField> Fields;
    std::size_t At = 0;   // where the record starts
    const TRecordReader* Reader = nullptr;

    // Reports the start of the record, not the place of the bad value, together with the class
    // name.
    [[noreturn]] void Fail(const std::string& What) const { Reader->Fail(What + " in " + std::string(Class), At); }

    // The field of that name, nullptr when absent; a field of another type fails.
    const TField* Find(std::string_view Name, char Tag) const {
        // When a name occurs twice the last one counts, and only its type is checked.
        const TField* Found = nullptr;
        for (const TField& F : Fields)
            if (F.Name == Name) Found = &F;
        if (Found && Found->Tag != Tag) Fail("property " + std::string(Name) + " has the wrong type");
        return Found;
    }
    // Looks at the name alone; a wrong type shows when the value is read through Find.
    bool Has(std::string_view Name) const {
        return std::any_of(Fields.begin(), Fields.end(), [&](const TField& F) { return F.Name == Name; });
    }
    // An absent property gives Default, which is not checked against the range; only a value from
    // the stream is. Lo and Hi must lie within int, because the value is narrowed after the test.
    int Int(std::string_view Name, char Tag, std::int64_t Lo, std::int64_t Hi, int Default) const {
        const TField* F = Find(Name, Tag);
        if (!F) return Default;
        if (F->Int < Lo || F->Int > Hi) Fail("property " + std::string(Name) + " out of range");
        return static_cast<int>(F->Int);
    }
    // For properties a record cannot do without, all of them of type I. The 0 passed on as a
    // default is not used, since Find has just found the field.
    int Required(std::string_view Name, std::int64_t Lo, std::int64_t Hi) const {
        if (!Find(Name, 'I')) Fail("property " + std::string(Name) + " missing");
        return Int(Name, 'I', Lo, Hi, 0);
    }
    bool Bool(std::string_view Name, bool Default) const {
        const TField* F = Find(Name, 'B');
        return F ? F->Int != 0 : Default;
    }
    std::string_view Text(std::string_view Name) const {
        const TField* F = Find(Name, 'S');
        if (!F) return {};
        // Checked here because names and captions go on as text; CellText leaves this test out on
        // purpose.
        if (!IsValidUtf8(F->Data)) Fail("property " + std::string(Name) + " is not UTF-8 text");
        return F->Data;
    }
    // A cell's text as stored: rich text pasted from another program may hold
    // its code page's bytes, and the cell keeps them as given.
    std::string_view CellText(std::string_view Name) const {
        const TField* F = Find(Name, 'S');
        return F ? F->Data : std::string_view();
    }
    std::vector<std::uint8_t> Bytes(std::string_view Name) const {
        const TField* F = Find(Name, 'X');
        if (!F) return {};
        // A real copy, since the picture loaders take a vector.
        return std::vector<std::uint8_t>(F->Data.begin(), F->Data.end());
    }
};

void TRecordReader::Next(TRecordIn& R) {
    // Noted before anything is read, so that errors found later in this record can name its first
    // byte.
    R.At = FPos;
    R.Reader = this;
    R.Fields.clear();
    if (FData.size() - FPos < Signature.size() || FData.substr(FPos, Signature.size()) != Signature)
        Fail("no record signature", FPos);
    FPos += Signature.size();
    R.Class = Name();
    for (;;) {
        const std::uint8_t N = Byte();
        if (N == 0) break;
        // Sixty-four properties pass and the next one fails. The largest record written here is
        // the cell record with 20, which leaves room for more, while a damaged record cannot pile
        // up fields without limit.
        if (R.Fields.size() >= 64) Fail("too many properties", FPos - 1);
        TField F;
        F.Name = Take(N);
        F.Tag = static_cast<char>(Byte());
        switch (F.Tag) {
        case 'I':
        case 'E':
            // Through the signed 32-bit type first, so FF FF FF FF is read as -1 and not as
            // 4294967295.
            F.Int = static_cast<std::int32_t>(U32());
            break;
        case 'T':
            // Kept unsigned, because these are bits and not a number; the range given to Int later
            // rejects bits that are not known.
            F.Int = U32();
            break;
        case 'B': {
            const std::uint8_t B = Byte();
            if (B > 1) Fail("Boolean that is neither 0 nor 1", FPos - 1);
            F.Int = B;
            break;
        }
        case 'D': {
            const std::string_view B = Take(8);
            std::memcpy(&F.Dbl, B.data(), 8);
            break;
        }
        case 'S':
        case 'X':
            // The length comes from the stream and Take checks it before anything is done with it,
            // so an absurd one ends in an error and not in a huge allocation.
            F.Data = Take(U32());
            break;
        default:
            // An unknown name can be skipped, but an unknown type cannot: the length of its value
            // is not known, so the next property could not be found.
            Fail("unknown type of property " + std::string(F.Name), FPos - 1);
        }
        R.Fields.push_back(F);
    }
}

// The integers of comma text, each in Lo..Hi; false for anything else.
bool SplitInts(std::string_view S, int Lo, int Hi, std::vector<int>& Out) {
    Out.clear();
    // An empty list is valid, as the writer leaves empty text out and the reader then gets an
    // empty string.
    if (S.empty()) return true;
    for (;;) {
        const std::size_t Comma = S.find(',');
        std::string_view Item = S.substr(0, Comma);
        const bool Negative = !Item.empty() && Item[0] == '-';
        if (Negative) Item.remove_prefix(1);
        // An empty item makes "5,,7" and "5," fail. Ten digits are enough for 2147483648 and keep
        // V far below the limit of long long, so the sum cannot overflow before the range is
        // tested.
        if (Item.empty() || Item.size() > 10) return false;
        long long V = 0;
        for (const char Ch : Item) {
            if (Ch < '0' || Ch > '9') return false;
            V = V * 10 + (Ch - '0');
        }
        if (Negative) V = -V;
        if (V < Lo || V > Hi) return false;
        Out.push_back(static_cast<int>(V));
        if (Comma == std::string_view::npos) return true;
        S.remove_prefix(Comma + 1);
    }
}

// ---- What a stream holds, checked, before any of it reaches the table ---------------------------

struct THeader {
    int ColCount = 0;
    int RowCount = 0;
    // May be shorter than ColCount, but not longer; columns without an entry get no width from the
    // stream. Heights follows the same rule for rows.
    std::vector<int> Widths;
    std::vector<int> Heights;
    // The rectangle was the whole table, or all of it but the fixed cells. Loading then replaces
    // the table instead of writing into it.
    bool FullGrid = false;
    // The GridID of the table that wrote the stream, or 0 when the stream names none.
    int ID = 0;
    // The column at which the rectangle began in a whole-table stream. With 1 fixed column left
    // out it is 1, and loading adds it to ColCount to make room again.
    int FirstCol = 0;
    int FirstRow = 0;
};

// The values of a cell record that the stream names; the others keep the
// target's.
struct TPropsIn {
    enum : std::uint32_t {
        hBase = 1 << 0, hSpanX = 1 << 1, hSpanY = 1 << 2, hAlign = 1 << 3, hBorderColor = 1 << 4,
        hBorderWidth = 1 << 5, hBrush = 1 << 6, hBrushTo = 1 << 7, hBrushStyle = 1 << 8, hFontColor = 1 << 9,
        hFontName = 1 << 10, hFontSize = 1 << 11, hFontStyle = 1 << 12, hEditor = 1 << 13, hGradient = 1 << 14,
        hReadOnly = 1 << 15, hVAlign = 1 << 16, hWordWrap = 1 << 17, hNodeLevel = 1 << 18
    };
    // A bit is set only for a property the stream names. The values below without their bit are
    // defaults that are not applied to the cell.
    std::uint32_t Has = 0;
    bool IsBaseCell = true;
    // -1 stands for a cell that is not merged. In a base cell the spans count the further columns
    // and rows, in a covered cell the way back to its base.
    int SpanX = -1, SpanY = -1;
    int Alignment = 0;
    TColor BorderColor = 0;
    int BorderWidth = 0;
    TColor BrushColor = clNone, BrushColorTo = clNone;
    int BrushStyle = 0;
    TColor FontColor = clNone;
    // A view into the stream, copied to a string only when it is set in the cell.
    std::string_view FontName;
    int FontSize = 0;
    std::uint32_t FontStyle = 0;
    int Editor = 0;
    int Gradient = 0;
    bool ReadOnly = false;
    int VAlignment = 0;
    bool WordWrap = true;
    int NodeLevel = 0;
};

// A cell as read, waiting until the whole stream has passed its checks. The pointers own what they
// hold, so an error on the way frees the objects built so far.
struct TCellIn {
    int Col = 0;
    int Row = 0;
    std::string_view Text;
    std::unique_ptr<TPropsIn> Props;
    // With its object attached and owned (CellCreated), or nullptr.
    std::unique_ptr<TCellGraphic> Graphic;
    // Held as plain numbers, because the list object needs the target cell's position and a
    // repaint handler, and neither is known during parsing.
    std::vector<int> Images;   // ctImages
};

// Must stay in the order of the enumeration below, whose values index it. Writer and reader both
// take their names from here, so they cannot drift apart.
const std::string_view PropNames[] = {
    "CellProperties.IsBaseCell", "CellProperties.CellSpanX", "CellProperties.CellSpanY",
    "CellProperties.Alignment", "CellProperties.BorderColor", "CellProperties.BorderWidth",
    "CellProperties.BrushColor", "CellProperties.BrushColorTo", "CellProperties.BrushStyle",
    "CellProperties.FontColor", "CellProperties.FontName", "CellProperties.FontSize",
    "CellProperties.FontStyle", "CellProperties.Editor", "CellProperties.GradientDirection",
    "CellProperties.ReadOnly", "CellProperties.VAlignment", "CellProperties.WordWrap",
    "CellProperties.NodeLevel",
};
enum {
    pIsBaseCell, pSpanX, pSpanY, pAlignment, pBorderColor, pBorderWidth, pBrushColor, pBrushColorTo, pBrushStyle,
    pFontColor, pFontName, pFontSize, pFontStyle, pEditor, pGradient, pReadOnly, pVAlignment, pWordWrap, pNodeLevel
};

// Both limits are 64-bit, so the range tests compare them with the stream's value without
// narrowing either side.
constexpr std::int64_t IntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t IntMax = std::numeric_limits<std::int32_t>::max();

// Notes which properties are present as well as their values, so that loading can leave the others
// of the target cell alone.
std::unique_ptr<TPropsIn> ParseProps(const TRecordIn& R) {
    auto P = std::make_unique<TPropsIn>();
    // Tells whether the property is there and sets its bit. Each line below calls it first and
    // reads the value after, so the defaults given to the reads are not used.
    const auto Got = [&](int Index, std::uint32_t Bit) {
        if (!R.Has(PropNames[Index])) return false;
        P->Has |= Bit;
        return true;
    };
    const auto Int = [&](int Index, char Tag, std::int64_t Lo, std::int64_t Hi) { return R.Int(PropNames[Index], Tag, Lo, Hi, 0); };
    if (Got(pIsBaseCell, TPropsIn::hBase)) P->IsBaseCell = R.Bool(PropNames[pIsBaseCell], true);
    // Only a coarse limit. Whether the block fits the table is settled when the cell is placed,
    // because only then is its column known.
    if (Got(pSpanX, TPropsIn::hSpanX)) P->SpanX = Int(pSpanX, 'I', -1, MaxGridCols);
    if (Got(pSpanY, TPropsIn::hSpanY)) P->SpanY = Int(pSpanY, 'I', -1, MaxGridRows);
    // The enumeration values are checked against their first and last member here, because loading
    // casts them to their types without a further test.
    if (Got(pAlignment, TPropsIn::hAlign)) P->Alignment = Int(pAlignment, 'E', taLeftJustify, taCenter);
    if (Got(pBorderColor, TPropsIn::hBorderColor)) P->BorderColor = Int(pBorderColor, 'I', IntMin, IntMax);
    if (Got(pBorderWidth, TPropsIn::hBorderWidth)) P->BorderWidth = Int(pBorderWidth, 'I', 0, 255);
    if (Got(pBrushColor, TPropsIn::hBrush)) P->BrushColor = Int(pBrushColor, 'I', IntMin, IntMax);
    if (Got(pBrushColorTo, TPropsIn::hBrushTo)) P->BrushColorTo = Int(pBrushColorTo, 'I', IntMin, IntMax);
    if (Got(pBrushStyle, TPropsIn::hBrushStyle)) P->BrushStyle = Int(pBrushStyle, 'E', bsSolid, bsDiagCross);
    if (Got(pFontColor, TPropsIn::hFontColor)) P->FontColor = Int(pFontColor, 'I', IntMin, IntMax);
    if (Got(pFontName, TPropsIn::hFontName)) P->FontName = R.Text(PropNames[pFontName]);
    if (Got(pFontSize, TPropsIn::hFontSize)) P->FontSize = Int(pFontSize, 'I', -1000, 1000);
    // 15 sets four bits, one for each of the four font styles; a higher bit makes the property
    // fail.
    if (Got(pFontStyle, TPropsIn::hFontStyle)) P->FontStyle = static_cast<std::uint32_t>(Int(pFontStyle, 'T', 0, 15));
    if (Got(pEditor, TPropsIn::hEditor)) P->Editor = Int(pEditor, 'E', edNormal, edUniMemo);
    if (Got(pGradient, TPropsIn::hGradient)) P->Gradient = Int(pGradient, 'E', GradientVertical, GradientHorizontal);
    if (Got(pReadOnly, TPropsIn::hReadOnly)) P->ReadOnly = R.Bool(PropNames[pReadOnly], false);
    if (Got(pVAlignment, TPropsIn::hVAlign)) P->VAlignment = Int(pVAlignment, 'E', vtaTop, vtaBottom);
    if (Got(pWordWrap, TPropsIn::hWordWrap)) P->WordWrap = R.Bool(PropNames[pWordWrap], true);
    if (Got(pNodeLevel, TPropsIn::hNodeLevel)) P->NodeLevel = Int(pNodeLevel, 'I', 0, 1 << 16);
    return P;
}

// An absent property takes the default given here, unlike in ParseProps, because the graphic is
// made new and has no earlier values to keep.
std::unique_ptr<TCellGraphic> ParseGraphic(const TRecordIn& R) {
    auto G = std::make_unique<TCellGraphic>();
    const auto I = [&](const char* N, std::int64_t Lo, std::int64_t Hi, int Default) {
        return R.Int(std::string("CellGraphic.") + N, 'I', Lo, Hi, Default);
    };
    const auto E = [&](const char* N, std::int64_t Lo, std::int64_t Hi, int Default) {
        return R.Int(std::string("CellGraphic.") + N, 'E', Lo, Hi, Default);
    };
    const auto B = [&](const char* N, bool Default) { return R.Bool(std::string("CellGraphic.") + N, Default); };
    // Without a type the graphic is ctNone, for which OwnsObject is false, so no object record is
    // expected after it.
    G->CellType = static_cast<TCellType>(E("CellType", ctBitmap, ctInterface, ctNone));
    G->CellVAlign = static_cast<TCellVAlign>(E("CellVAlign", vaTop, vaFull, vaTop));
    G->CellHAlign = static_cast<TCellHAlign>(E("CellHAlign", haLeft, haFull, haLeft));
    G->CellIndex = I("CellIndex", IntMin, IntMax, 0);
    G->CellTransparent = B("CellTransparent", false);
    // Taken from the stream for now; ParseGraphicObject sets it to true for the types that carry
    // an object.
    G->CellCreated = B("CellCreated", false);
    G->CellBoolean = B("CellBoolean", false);
    G->CellAngle = I("CellAngle", IntMin, IntMax, 0);
    if (const TField* F = R.Find("CellGraphic.CellValue", 'D')) {
        // A button keeps its offset here as a whole number.
        if (!std::isfinite(F->Dbl) || std::fabs(F->Dbl) > IntMax) R.Fail("property CellGraphic.CellValue out of range");
        G->CellValue = F->Dbl;
    }
    G->CellErrFrom = I("CellErrFrom", IntMin, IntMax, 0);
    G->CellErrLen = I("CellErrLen", IntMin, IntMax, 0);
    G->CellText = std::string(R.Text("CellGraphic.CellText"));
    G->CellColor = I("CellColor", IntMin, IntMax, clNone);
    G->CellTextColor = I("CellTextColor", IntMin, IntMax, clNone);
    G->CellColorTo = I("CellColorTo", IntMin, IntMax, clNone);
    G->CellTextColorTo = I("CellTextColorTo", IntMin, IntMax, clNone);
    G->NodeSpan = I("NodeSpan", 0, MaxGridRows, 0);
    // Hidden rows do not travel: a node comes back expanded.
    G->NodeContracted = false;
    G->NodeSubCount = I("NodeSubCount", 0, MaxGridRows, 0);
    G->NodeTag = I("NodeTag", -1, MaxGridCols, -1);
    return G;
}

// Keeps the records in their fixed order. The error names the class wanted and the class found.
void Expect(const TRecordIn& R, std::string_view Class) {
    if (R.Class != Class)
        R.Reader->Fail("a " + std::string(Class) + " record was expected, not " + std::string(R.Class), R.At);
}

// The graphic's object from the record that follows the graphic's; the
// graphic owns it (CellCreated).
void ParseGraphicObject(TRecordReader& Reader, TRecordIn& R, TCellIn& Cell) {
    // The graphic has been built from R already, which matters because Next overwrites R with the
    // object's record.
    TCellGraphic& G = *Cell.Graphic;
    if (!OwnsObject(G.CellType)) return;
    if (!Reader.More()) Reader.Fail("the stream ends before the object of a cell graphic", Reader.Position());
    Reader.Next(R);
    // A picture that cannot be decoded raises EInvalidGraphic. It is turned into the same kind of
    // error as other damage, with the record's place.
    try {
        switch (G.CellType) {
        case ctBitmap:
        case ctBitButton: {
            Expect(R, "TGridBMPIO");
            // The pointer stays here until the bytes have loaded, so a failure frees the bitmap;
            // release then hands it to the graphic. The other objects below are built the same
            // way.
            auto Bmp = std::make_unique<TBitmap>();
            const std::vector<std::uint8_t> Bytes = R.Bytes("Bitmap");
            // The writer leaves empty bytes out, so an absent property stands for an empty bitmap
            // and the loader is not called.
            if (!Bytes.empty()) Bmp->LoadFromBytes(Bytes);
            G.SetCellObject(Bmp.release());
            break;
        }
        case ctIcon: {
            Expect(R, "TGridIconIO");
            auto Icon = std::make_unique<TIcon>();
            const std::vector<std::uint8_t> Bytes = R.Bytes("Icon");
            if (!Bytes.empty()) Icon->LoadFromBytes(Bytes);
            // Icons have a place of their own in the graphic, apart from CellObject, which is why
            // loading moves the two separately.
            G.SetCellIcon(Icon.release());
            break;
        }
        case ctRadio: {
            Expect(R, "TGridSLIO");
            auto Items = std::make_unique<TStringList>();
            Items->SetCommaText(std::string(R.Text("Strings")));
            G.SetCellObject(Items.release());
            break;
        }
        case ctImages:
            Expect(R, "TGridSLIO");
            // No object is made here and only the numbers are kept; the loading loop builds the
            // list once it knows the target cell.
            if (!SplitInts(R.Text("Strings"), IntMin, IntMax, Cell.Images)) R.Fail("image index that is no integer");
            break;
        case ctPicture: {
            Expect(R, "TGridPicIO");
            auto Pic = std::make_unique<TPicture>();
            const std::vector<std::uint8_t> Bytes = R.Bytes("Picture");
            if (!Bytes.empty()) Pic->LoadFromBytes(Bytes);
            G.SetCellObject(Pic.release());
            break;
        }
        case ctFilePicture: {
            Expect(R, "TGridFilePicIO");
            auto Pic = std::make_unique<TFilePicture>();
            // Both sizes are held to the limit for cell sizes, and 0 stands in when they are
            // absent.
            Pic->SetStored(std::string(R.Text("Picture.Filename")), R.Int("Picture.Width", 'I', 0, MaxCellSize, 0),
                           R.Int("Picture.Height", 'I', 0, MaxCellSize, 0));
            G.SetCellObject(Pic.release());
            break;
        }
        default:
            break;
        }
    } catch (const EInvalidGraphic& e) {
        R.Fail("picture that cannot be read (" + e.Message() + ")");
    }
    // The table made the object for this cell and frees it with the graphic.
    G.CellCreated = true;
}

THeader ParseHeader(TRecordReader& Reader, TRecordIn& R) {
    if (!Reader.More()) Reader.Fail("no header record", Reader.Position());
    Reader.Next(R);
    Expect(R, "TGridPropIO");
    THeader H;
    // A stream without its counts, or with a count of 0, is refused, since the number of cells
    // expected follows from them.
    H.ColCount = R.Required("ColCount", 1, MaxGridCols);
    H.RowCount = R.Required("RowCount", 1, MaxGridRows);
    H.FullGrid = R.Bool("FullGrid", false);
    H.ID = R.Int("ID", 'I', IntMin, IntMax, 0);
    // The upper limit depends on ColCount, so that the sum of the two, to which a whole-table load
    // sizes the table, stays within MaxGridCols. FirstRow is limited in the same way.
    H.FirstCol = R.Int("FirstCol", 'I', 0, MaxGridCols - H.ColCount, 0);
    H.FirstRow = R.Int("FirstRow", 'I', 0, MaxGridRows - H.RowCount, 0);
    // Three columns with the widths "64,64" are accepted and the third gets no width from here;
    // four widths for three columns are an error.
    if (!SplitInts(R.Text("ColWidths"), 0, MaxCellSize, H.Widths) || static_cast<int>(H.Widths.size()) > H.ColCount)
        R.Fail("bad column widths");
    if (!SplitInts(R.Text("RowHeights"), 0, MaxCellSize, H.Heights) || static_cast<int>(H.Heights.size()) > H.RowCount)
        R.Fail("bad row heights");
    return H;
}

std::vector<TCellIn> ParseCells(TRecordReader& Reader, TRecordIn& R, const THeader& H) {
    // Every cell of the rectangle has its record; more records than that or
    // fewer mean a damaged stream.
    const std::int64_t Expected = static_cast<std::int64_t>(H.ColCount) * H.RowCount;
    std::vector<TCellIn> Cells;
    // Each cell record takes more than 16 bytes: no stream can claim more.
    Cells.reserve(static_cast<std::size_t>(std::min<std::int64_t>(Expected, 1 << 16)));
    while (Reader.More()) {
        // Tested before the record is parsed, so surplus records are refused without building
        // their graphics.
        if (static_cast<std::int64_t>(Cells.size()) >= Expected) Reader.Fail("more cells than the header counts", Reader.Position());
        Reader.Next(R);
        Expect(R, "TGridCellIO");
        TCellIn Cell;
        // Any column from 0 up is accepted here; whether it lies in the table is decided after the
        // shift to the target.
        Cell.Col = R.Required("Col", 0, IntMax);
        Cell.Row = R.Required("Row", 0, IntMax);
        Cell.Text = R.CellText("Cell");
        if (R.Bool("HasProp", false)) {
            if (!Reader.More()) Reader.Fail("the stream ends before a cell record", Reader.Position());
            Reader.Next(R);
            Expect(R, "TGridCellPropIO");
            Cell.Props = ParseProps(R);
            // Must be read from R before the next call of Next, which replaces the cell's record
            // with the graphic's.
            if (R.Bool("HasGraphic", false)) {
                if (!Reader.More()) Reader.Fail("the stream ends before a cell graphic", Reader.Position());
                Reader.Next(R);
                Expect(R, "TGridGraphicIO");
                Cell.Graphic = ParseGraphic(R);
                ParseGraphicObject(Reader, R, Cell);
            }
        }
        Cells.push_back(std::move(Cell));
    }
    // The loop has ruled out too many, so this finds too few: a header of 3 x 2 with five cells
    // ends here.
    if (static_cast<std::int64_t>(Cells.size()) != Expected)
        Reader.Fail(std::to_string(Cells.size()) + " cells for a header of " + std::to_string(H.ColCount) + " x " +
                        std::to_string(H.RowCount),
                    Reader.Position());
    return Cells;
}

// ---- Grid ids ----------------------------------------------------------------------------------

std::set<int>& LiveGridIDs() {
    // Shared by all tables of the process and built at the first call, so it does not depend on
    // the order in which static objects are set up.
    static std::set<int> IDs;
    return IDs;
}

}  // namespace

int TRezUzevirOraz::GridID() {
    // The number is drawn at the first call and then kept; 0 means that the table has none yet.
    if (FGridID != 0) return FGridID;
    // A random tag of the process in bits 24..30, a serial below it.
    static const int Tag = [] {
        std::random_device Device;
        // The remainder plus 1 lies in 1..127, so the tag is neither 0 nor does it reach the sign
        // bit. With tag 5 and serial 7 the number is 0x05000007.
        return static_cast<int>(Device() % 127 + 1) << 24;
    }();
    static int Serial = 0;
    std::set<int>& Live = LiveGridIDs();
    // The serial wraps after 24 bits. The loop then skips 0 and the numbers of tables still alive,
    // so that no two live tables share one.
    do {
        Serial = (Serial + 1) & 0xFFFFFF;
        FGridID = Tag | Serial;
    } while (Serial == 0 || Live.count(FGridID));
    Live.insert(FGridID);
    return FGridID;
}

// Makes the number free again, for use once the serial has come round to it.
void TRezUzevirOraz::ReleaseGridID(int ID) { LiveGridIDs().erase(ID); }

// ---- Writing -----------------------------------------------------------------------------------

void TRezUzevirOraz::SaveRectToBinStream(const TRect& Rect, TStream* Stream) {
    const int Left = Rect.Left, Top = Rect.Top, Right = Rect.Right, Bottom = Rect.Bottom;
    // Tested before anything is written, so a bad rectangle leaves the stream as it was. The
    // columns and rows are those of the displayed table.
    if (Left < 0 || Top < 0 || Right < Left || Bottom < Top || Right >= ColCount() || Bottom >= RowCount())
        throw EZozUruvIrado("Invalid cell rectangle");
    const int Cols = Right - Left + 1, Rows = Bottom - Top + 1;
    // With fixed cells left out, a table of 10 columns and 20 rows with one fixed column and row
    // is whole at 9 by 19. Only the sizes are compared, and the reader replaces its table when
    // this is true.
    const bool Full = FSaveFixedCells ? Rows == RowCount() && Cols == ColCount()
                                      : Rows == RowCount() - FixedRows() && Cols == ColCount() - FixedCols();
    std::string Out;
    TRecordWriter W(Out);

    std::vector<int> Sizes;
    for (int c = Left; c <= Right; ++c) Sizes.push_back(ColWidths(c));
    const std::string Widths = JoinSizes(Sizes);
    Sizes.clear();
    for (int r = Top; r <= Bottom; ++r) Sizes.push_back(RowHeights(r));
    W.Begin("TGridPropIO");
    W.Int("ColCount", Cols);
    W.Int("RowCount", Rows);
    W.Str("ColWidths", Widths);
    W.Str("RowHeights", JoinSizes(Sizes));
    W.Bool("FullGrid", Full);
    W.Int("ID", GridID());
    // The starting place is given for a whole table alone; for a part it stays 0, and the reader
    // goes by the column and row of the first cell.
    W.Int("FirstCol", Full ? Left : 0);
    W.Int("FirstRow", Full ? Top : 0);
    W.End();

    ExportNotification(esExportStart, -1);
    int LastProgress = -1;
    for (int r = Top; r <= Bottom; ++r) {
        ExportNotification(esExportNewRow, r);
        for (int c = Left; c <= Right; ++c) {
            // Props does not create records, so saving leaves the table as it was, and a cell
            // without one takes a single record in the stream.
            TCellProperties* P = Props(c, r);
            W.Begin("TGridCellIO");
            W.Int("Col", c);
            W.Int("Row", r);
            W.Str("Cell", GetCellEx(c, r));
            W.Bool("HasProp", P != nullptr);
            W.End();
            if (!P) continue;

            // Only graphics the cell owns travel: the row and virtual check
            // boxes are the table's views, and a bitmap or picture the table
            // did not create belongs to someone else.
            const TCellGraphic* G = OwnGraphic(c, r);
            const TCellType Type = G ? G->CellType : ctEmpty;
            // Types without an object pass at once. ctImages passes whoever owns the list, because
            // only its numbers are written and not the images.
            const bool HasGraphic = G && Type != ctEmpty && Type != ctRowCheckBox && Type != ctVirtCheckBox &&
                                    (!OwnsObject(Type) || Type == ctImages || G->CellCreated);
            W.Begin("TGridCellPropIO");
            W.Bool(PropNames[pIsBaseCell], P->IsBaseCell());
            W.Int(PropNames[pSpanX], P->CellSpanX());
            W.Int(PropNames[pSpanY], P->CellSpanY());
            W.Enum(PropNames[pAlignment], P->Alignment());
            W.Int(PropNames[pBorderColor], P->BorderColor());
            W.Int(PropNames[pBorderWidth], P->BorderWidth());
            W.Int(PropNames[pBrushColor], P->BrushColor());
            W.Int(PropNames[pBrushColorTo], P->BrushColorTo());
            W.Enum(PropNames[pBrushStyle], P->BrushStyle());
            W.Int(PropNames[pFontColor], P->FontColor());
            W.Str(PropNames[pFontName], P->FontName());
            W.Int(PropNames[pFontSize], P->FontSize());
            W.SetBits(PropNames[pFontStyle], static_cast<std::uint32_t>(P->FontStyle().ToBits()));
            W.Enum(PropNames[pEditor], P->Editor());
            W.Enum(PropNames[pGradient], P->GradientDirection());
            W.Bool(PropNames[pReadOnly], P->ReadOnly());
            W.Enum(PropNames[pVAlignment], P->VAlignment());
            W.Bool(PropNames[pWordWrap], P->WordWrap());
            W.Int(PropNames[pNodeLevel], P->NodeLevel());
            // Tells the reader whether a graphic record comes next, so it has to match the test
            // after End exactly; otherwise the reader would expect the wrong class.
            W.Bool("HasGraphic", HasGraphic);
            W.End();
            if (!HasGraphic) continue;

            W.Begin("TGridGraphicIO");
            W.Enum("CellGraphic.CellType", G->CellType);
            W.Enum("CellGraphic.CellVAlign", G->CellVAlign);
            W.Enum("CellGraphic.CellHAlign", G->CellHAlign);
            W.Int("CellGraphic.CellIndex", G->CellIndex);
            W.Bool("CellGraphic.CellTransparent", G->CellTransparent);
            W.Bool("CellGraphic.CellCreated", G->CellCreated);
            W.Bool("CellGraphic.CellBoolean", G->CellBoolean);
            W.Int("CellGraphic.CellAngle", G->CellAngle);
            W.Double("CellGraphic.CellValue", G->CellValue);
            W.Int("CellGraphic.CellErrFrom", G->CellErrFrom);
            W.Int("CellGraphic.CellErrLen", G->CellErrLen);
            W.Str("CellGraphic.CellText", G->CellText);
            // Colours of bars and node state, which the table keeps beside the graphic's own twelve.
            W.Int("CellGraphic.CellColor", G->CellColor);
            W.Int("CellGraphic.CellTextColor", G->CellTextColor);
            W.Int("CellGraphic.CellColorTo", G->CellColorTo);
            W.Int("CellGraphic.CellTextColorTo", G->CellTextColorTo);
            W.Int("CellGraphic.NodeSpan", G->NodeSpan);
            W.Int("CellGraphic.NodeSubCount", G->NodeSubCount);
            W.Int("CellGraphic.NodeTag", G->NodeTag);
            W.End();

            // Each type in OwnsObject writes one object record here, even when its object is
            // missing or of another class. The reader counts on that record and makes an empty
            // object from it.
            switch (Type) {
            case ctBitmap:
            case ctBitButton: {
                W.Begin("TGridBMPIO");
                if (auto* B = dynamic_cast<TBitmap*>(G->CellObject())) W.Bytes("Bitmap", B->SaveToBytes());
                W.End();
                break;
            }
            case ctIcon:
                W.Begin("TGridIconIO");
                if (G->CellIcon()) W.Bytes("Icon", G->CellIcon()->SaveToBytes());
                W.End();
                break;
            case ctRadio:
                W.Begin("TGridSLIO");
                if (auto* S = dynamic_cast<TStrings*>(G->CellObject())) W.Str("Strings", S->CommaText());
                W.End();
                break;
            case ctImages:
                W.Begin("TGridSLIO");
                if (auto* L = dynamic_cast<TIntList*>(G->CellObject())) W.Str("Strings", L->GetStrValue());
                W.End();
                break;
            case ctPicture:
                W.Begin("TGridPicIO");
                // Both the picture and the graphic inside it may be missing; the record then has
                // no bytes and is read as an empty picture.
                if (auto* Pic = dynamic_cast<TPicture*>(G->CellObject()); Pic && Pic->Graphic())
                    W.Bytes("Picture", Pic->Graphic()->SaveToBytes());
                W.End();
                break;
            case ctFilePicture:
                W.Begin("TGridFilePicIO");
                if (auto* F = dynamic_cast<TFilePicture*>(G->CellObject())) {
                    W.Str("Picture.Filename", F->FileName());
                    W.Int("Picture.Width", F->Width());
                    W.Int("Picture.Height", F->Height());
                }
                W.End();
                break;
            default:
                break;
            }
        }
        if (OnFileProgress) {
            // The share of rows done: from row 2 to row 6, row 4 gives 50. A single row would
            // divide by 0, which max prevents, and it reports 0.
            const int P = Round(static_cast<long double>(r - Top) * 100 / std::max(1, Bottom - Top));
            // The event comes only when the whole percentage changes, so a long table does not
            // flood it. LastProgress starts at -1 so that the first 0 is reported too.
            if (P != LastProgress) OnFileProgress(this, static_cast<short>(P));
            LastProgress = P;
        }
        // A row at a time, so that a big rectangle never doubles in memory.
        Stream->WriteBuffer(Out.data(), static_cast<Int64>(Out.size()));
        // The first write also carries the header record, which was put in Out before the loop.
        Out.clear();
    }
    ExportNotification(esExportDone, -1);
}

void TRezUzevirOraz::SaveToBinStream(TStream* Stream) {
    const int Left = FSaveFixedCells ? 0 : FixedCols();
    const int Top = FSaveFixedCells ? 0 : FixedRows();
    // This rectangle is the one that counts as the full table, so loading replaces the target. A
    // table with nothing but fixed cells, saved without them, has no rectangle to give and throws.
    SaveRectToBinStream(TRect(Left, Top, ColCount() - 1, RowCount() - 1), Stream);
}

void TRezUzevirOraz::SaveToBinFile(const std::string& FileName) {
    CheckNoFileLoad("save the table");
    SafeSaveFile(FileName, [&](TStream& Out) { SaveToBinStream(&Out); });
}

// ---- Reading -----------------------------------------------------------------------------------

void TRezUzevirOraz::LoadAtPointFromBinStream(const TPoint& Point, TStream* Stream) {
    // Without a callback, a whole-table stream replaces the table; with one, its cells are only
    // written at Point.
    LoadAtPointFromBinStreamSized(Point, Stream, nullptr);
}

// Works in two steps: the stream is parsed into Cells, then the cells are written. An error in the
// first step leaves the table alone. A Sized callback marks a paste and gets the columns, the rows
// and the sender's id.
void TRezUzevirOraz::LoadAtPointFromBinStreamSized(const TPoint& Point, TStream* Stream,
                                                   const std::function<void(int, int, int)>& Sized) {
    CheckNoFileLoad("load cells");
    // Reads from the stream's present position to its end, so a caller can place the cells after
    // data of its own, but nothing may follow them.
    const Int64 Left = std::max<Int64>(0, Stream->Size() - Stream->Position());
    if (Left > MaxStreamBytes) throw EZozUruvIrado("Cell stream is too large");
    // Holds the bytes that the texts and font names in Cells point into, so it must live until the
    // last cell is written.
    std::string Data(static_cast<std::size_t>(Left), '\0');
    if (Left > 0) Stream->ReadBuffer(Data.data(), Left);

    // The whole stream is read and checked before the table changes.
    TRecordReader Reader(Data);
    TRecordIn R;
    const THeader H = ParseHeader(Reader, R);
    std::vector<TCellIn> Cells = ParseCells(Reader, R, H);
    // Called after the checks and before the table's size is read below, so the callback can still
    // enlarge the table for the cells to come.
    if (Sized) Sized(H.ColCount, H.RowCount, H.ID);
    // A paste puts even a whole table's cells at Point instead of replacing the table.
    const bool Full = H.FullGrid && !Sized;

    BeginUpdate();
    // Closes the update in its destructor, so that an exception while the cells are written does
    // not leave the table locked against repainting.
    struct TUpdate {
        TRezUzevirOraz* G;
        ~TUpdate() { G->EndUpdate(); }
    } Update{this};

    if (Full) {
        Clear();
        // The counts are set before the widths and heights, which refer to columns and rows that
        // must exist by then.
        SetRowCount(H.RowCount + H.FirstRow);
        SetColCount(H.ColCount + H.FirstCol);
        for (std::size_t i = 0; i < H.Widths.size(); ++i) SetColWidths(H.FirstCol + static_cast<int>(i), H.Widths[i]);
        for (std::size_t i = 0; i < H.Heights.size(); ++i) SetRowHeights(H.FirstRow + static_cast<int>(i), H.Heights[i]);
    }
    // A clipboard rectangle lands with its first cell at Point; a whole
    // table keeps its cells' own places, shifted by Point.
    const long long OriginCol = Full || Cells.empty() ? 0 : Cells.front().Col;
    const long long OriginRow = Full || Cells.empty() ? 0 : Cells.front().Row;
    const int Cols = ColCount(), Rows = RowCount();
    for (TCellIn& Cell : Cells) {
        // In 64 bits, since a column from the stream may be as large as an int can hold and adding
        // Point would overflow it.
        const long long TC = Cell.Col + static_cast<long long>(Point.X) - OriginCol;
        const long long TR = Cell.Row + static_cast<long long>(Point.Y) - OriginRow;
        // Cells that fall outside the table are dropped without an error; the table does not grow
        // here.
        if (TC < 0 || TR < 0 || TC >= Cols || TR >= Rows) continue;
        const int C = static_cast<int>(TC), Row = static_cast<int>(TR);
        // A cell inside a merged block shows its base cell's text, which the
        // base cell's record brings: written here too it would come back
        // in every cell of the block once the block is split.
        const bool Covered = Cell.Props && (Cell.Props->Has & TPropsIn::hBase) && !Cell.Props->IsBaseCell;
        if (!Covered) SetCellEx(C, Row, std::string(Cell.Text));
        if (!Cell.Props) continue;

        TCellProperties* P = GetCellProperties(C, Row);
        const TPropsIn& In = *Cell.Props;
        // Only what the stream names is set, so a stream without some properties leaves those of
        // the target cell as they are.
        if (In.Has & TPropsIn::hBase) P->SetIsBaseCell(In.IsBaseCell);
        if (In.Has & TPropsIn::hSpanX) P->SetCellSpanX(In.SpanX);
        if (In.Has & TPropsIn::hSpanY) P->SetCellSpanY(In.SpanY);
        if (In.Has & TPropsIn::hAlign) P->SetAlignment(static_cast<TAlignment>(In.Alignment));
        if (In.Has & TPropsIn::hBorderColor) P->SetBorderColor(In.BorderColor);
        if (In.Has & TPropsIn::hBorderWidth) P->SetBorderWidth(In.BorderWidth);
        if (In.Has & TPropsIn::hBrush) P->SetBrushColor(In.BrushColor);
        if (In.Has & TPropsIn::hBrushTo) P->SetBrushColorTo(In.BrushColorTo);
        if (In.Has & TPropsIn::hBrushStyle) P->SetBrushStyle(static_cast<TBrushStyle>(In.BrushStyle));
        if (In.Has & TPropsIn::hFontColor) P->SetFontColor(In.FontColor);
        if (In.Has & TPropsIn::hFontName) P->SetFontName(std::string(In.FontName));
        if (In.Has & TPropsIn::hFontSize) P->SetFontSize(In.FontSize);
        if (In.Has & TPropsIn::hFontStyle) P->SetFontStyle(TFontStyles::FromBits(In.FontStyle));
        if (In.Has & TPropsIn::hEditor) P->SetEditor(static_cast<TEditorType>(In.Editor));
        if (In.Has & TPropsIn::hGradient) P->SetGradientDirection(static_cast<TCellGradientDirection>(In.Gradient));
        if (In.Has & TPropsIn::hReadOnly) P->SetReadOnly(In.ReadOnly);
        if (In.Has & TPropsIn::hVAlign) P->SetVAlignment(static_cast<TVAlignment>(In.VAlignment));
        if (In.Has & TPropsIn::hWordWrap) P->SetWordWrap(In.WordWrap);
        if (In.Has & TPropsIn::hNodeLevel) P->SetNodeLevel(In.NodeLevel);
        // The record belongs to the target cell, so it takes that position and not the one it had
        // in the source table.
        P->SetOwnerCol(C);
        P->SetOwnerRow(Row);
        // A merged block keeps to the table: a base cell spans no further
        // than its last column and row, and a cell whose base would lie
        // before the first is a cell of its own.
        if (P->IsBaseCell()) {
            // In a table of 10 columns a base cell at column 8 with a span of 5 is cut to 1 and
            // ends at column 9, the last one.
            if (P->CellSpanX() > 0) P->SetCellSpanX(std::min(P->CellSpanX(), Cols - 1 - C));
            if (P->CellSpanY() > 0) P->SetCellSpanY(std::min(P->CellSpanY(), Rows - 1 - Row));
        } else if (P->CellSpanX() < 0 || P->CellSpanY() < 0 || P->CellSpanX() > C || P->CellSpanY() > Row) {
            // A covered cell at column 1 with a span of 2 would have its base at column -1. It
            // becomes an ordinary cell, with -1 as its spans.
            P->SetIsBaseCell(true);
            P->SetCellSpanX(-1);
            P->SetCellSpanY(-1);
        }

        // Row and virtual check boxes are views of the table, never a cell's own.
        if (!Cell.Graphic || Cell.Graphic->CellType == ctRowCheckBox || Cell.Graphic->CellType == ctVirtCheckBox) continue;
        TCellGraphic* G = CreateCellGraphic(C, Row);
        // Copies the values first; the object and the icon are then handed over by pointer,
        // without copying the picture.
        G->Assign(Cell.Graphic.get());
        G->SetCellObject(Cell.Graphic->CellObject());
        G->SetCellIcon(Cell.Graphic->CellIcon());
        // The parsed graphic must let go of both, or it would free them when Cells is destroyed
        // while the table's graphic still uses them.
        Cell.Graphic->SetCellObject(nullptr);
        Cell.Graphic->SetCellIcon(nullptr);
        if (G->CellType == ctImages) {
            // The list is tied to the target cell. It is filled before the handler is attached, so
            // adding the numbers asks for no repaints. The handler receives the real column and
            // maps it back to the displayed one.
            auto* List = new TIntList(C, Row);
            for (const int Index : Cell.Images) List->Add(Index);
            List->OnChange = [this](TObject*, int AC, int AR) { RepaintCell(RemapColInv(AC), AR); };
            G->SetCellObject(List);
        }
    }
}

void TRezUzevirOraz::LoadFromBinStream(TStream* Stream) {
    LoadAtPointFromBinStream(TPoint(0, 0), Stream);
    // Writing the cells does not keep the count of nodes, so it is taken anew from column 0 below
    // the fixed rows, whatever the table held before.
    int Nodes = 0;
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (const TCellGraphic* G = OwnGraphic(0, r); G && G->CellType == ctNode) ++Nodes;
    FNodeCount = Nodes;
    if (Nodes > 0) Invalidate();
}

void TRezUzevirOraz::LoadFromBinFile(const std::string& FileName) {
    CheckNoFileLoad("load a file");
    CheckFileToRead(FileName);
    TMemoryStream Bytes;
    Bytes.LoadFromFile(FileName);
    // Loading reads from the present position to the end, so the stream has to stand at its first
    // byte.
    Bytes.SetPosition(0);
    LoadFromBinStream(&Bytes);
}
