// Typed views of the window, view, calculation and page-setup records.
#include <algorithm>
#include <cstring>

#include "Uxlsbaserecords.h"
#include "Uxlsstrings.h"

namespace {

// Only the exact value 1 counts, so a stored 2 reads as false here and as true in the getters that
// negate the result.
bool WordIsOne(const TRecordData& Data)
{
    return GetWord(Data, 0) == 1;
}

// Goes through memcpy because a double may lie at an offset that is not aligned for it. The eight
// bytes are taken in the host's own byte order.
double GetDouble(const TRecordData& Data, Integer Pos)
{
    if (Pos < 0 || Pos + 8 > static_cast<Integer>(Data.size())) throw EExcelException(ErrExcelInvalid);
    double d;
    std::memcpy(&d, Data.data() + Pos, 8);
    return d;
}

void SetDouble(TRecordData& Data, Integer Pos, double Value)
{
    // The whole field must fit before a byte is written: a double at 24 needs at least 32 bytes. A
    // refused write leaves the record unchanged.
    if (Pos < 0 || Pos + 8 > static_cast<Integer>(Data.size())) throw EExcelException(ErrExcelInvalid);
    std::memcpy(Data.data() + Pos, &Value, 8);
}

// Clamps while the value is still an Integer. Narrowing first would turn -5 into 65531, which
// would then clamp to the maximum instead of the minimum.
Word Bounded(Integer Value, Integer Min, Integer Max)
{
    return static_cast<Word>(std::clamp(Value, Min, Max));
}

}  // namespace

// ---- Window and view ------------------------------------------------------------

Word TWindow1Record::GetActiveSheet() const { return GetWord(Data, 10); }
Word TWindow1Record::GetFirstSheetVisible() const { return GetWord(Data, 12); }

// Also puts the first visible sheet back to 0, so an earlier scroll position of the sheet tabs
// does not survive a change of the active sheet.
void TWindow1Record::SetActiveSheet(Word Value)
{
    SetWord(Data, 10, Value);
    SetWord(Data, 12, 0);
    SetWord(Data, 14, 1);
}

// N counts from 0 at the lowest bit of the options word, so bit 9 is the mask 0x0200.
bool TWindow2Record::Bit(int N) const
{
    return GetWord(Data, 0) & (1u << N);
}

void TWindow2Record::SetBit(int N, bool Value)
{
    Word w = GetWord(Data, 0);
    w = Value ? (w | (1u << N)) : (w & ~(1u << N));
    SetWord(Data, 0, w);
}

// The copy starts out unselected whatever the source was; otherwise a copied sheet would be
// selected together with its original. The cast relies on the base copy being an object of this
// same class.
std::unique_ptr<TBaseRecord> TWindow2Record::DoCopyTo() const
{
    std::unique_ptr<TBaseRecord> copy = TBaseRecord::DoCopyTo();
    static_cast<TWindow2Record&>(*copy).SetSelected(false);
    return copy;
}

bool TWindow2Record::GetSelected() const { return Bit(9); }

// Bits 9 and 10 change together (mask 0x0600), while GetSelected looks at bit 9 alone. Code that
// sets only one of them would leave the pair out of step.
void TWindow2Record::SetSelected(bool Value)
{
    SetBit(9, Value);
    SetBit(10, Value);
}

bool TWindow2Record::GetShowGridLines() const { return Bit(1); }
void TWindow2Record::SetShowGridLines(bool Value) { SetBit(1, Value); }
bool TWindow2Record::GetShowGridHeaders() const { return Bit(2); }
void TWindow2Record::SetShowGridHeaders(bool Value) { SetBit(2, Value); }
bool TWindow2Record::GetIsFrozen() const { return Bit(3); }
void TWindow2Record::SetIsFrozen(bool Value) { SetBit(3, Value); }
bool TWindow2Record::GetIsFrozenButNoSplit() const { return Bit(8); }
void TWindow2Record::SetIsFrozenButNoSplit(bool Value) { SetBit(8, Value); }
Word TWindow2Record::GetSheetZoom() const { return GetWord(Data, 12); }
// Out-of-range zooms are pulled in rather than refused: 5 is stored as 10 and 1000 as 400. The
// getter returns the stored word without such a limit.
void TWindow2Record::SetSheetZoom(Integer Value) { SetWord(Data, 12, Bounded(Value, 10, 400)); }

// The four zero bytes make room for a numerator and a denominator, which SetZoom then fills in
// place.
TSCLRecord::TSCLRecord(Integer Zoom) : TRecordOf(0x00A0, TRecordData(4, 0))
{
    SetZoom(Zoom);
}

// The zoom is stored as a fraction and returned as a rounded percentage: 3/4 gives 75 and 2/3
// gives 67. A zero denominator reads as 100 instead of being divided by.
Integer TSCLRecord::GetZoom() const
{
    const Word den = GetWord(Data, 2);
    if (den == 0) return 100;
    return static_cast<Integer>(Round(GetWord(Data, 0) * 100.0L / den));
}

// With the denominator fixed at 100 the numerator is the percentage itself, so a zoom within 10 to
// 400 reads back unchanged.
void TSCLRecord::SetZoom(Integer Value)
{
    SetWord(Data, 0, Bounded(Value, 10, 400));
    SetWord(Data, 2, 100);
}

Word TDefColWidthRecord::Width() const { return GetWord(Data, 0); }
Word TStandardWidthRecord::Width() const { return GetWord(Data, 0); }
Word TDefRowHeightRecord::Height() const { return GetWord(Data, 2); }

// ---- Calculation ------------------------------------------------------------------

bool T1904Record::GetIs1904() const { return WordIsOne(Data); }
void T1904Record::SetIs1904(bool Value) { SetWord(Data, 0, Value ? 1 : 0); }
// The stored flag has the opposite sense: 1 means not R1C1, and any other value reads as R1C1. The
// setter has to invert in the same way.
bool TRefModeRecord::GetIsR1C1() const { return !WordIsOne(Data); }
void TRefModeRecord::SetIsR1C1(bool Value) { SetWord(Data, 0, Value ? 0 : 1); }
// Zero is the "as displayed" state, and the test is against 0 rather than 1, so any nonzero word
// reads as false.
bool TPrecisionRecord::GetPrecisionAsDisplayed() const { return GetWord(Data, 0) == 0; }
void TPrecisionRecord::SetPrecisionAsDisplayed(bool Value) { SetWord(Data, 0, Value ? 0 : 1); }
// Stored inverted too: 1 means that the external values are not saved.
bool TBookBoolRecord::GetSaveExternalLinkValues() const { return !WordIsOne(Data); }
void TBookBoolRecord::SetSaveExternalLinkValues(bool Value) { SetWord(Data, 0, Value ? 0 : 1); }

// Byte 0 is the low byte of the word and byte 1 the high one, so Bit(1, 0) tests bit 8, mask
// 0x0100, and Bit(0, 7) tests mask 0x0080.
bool TWsBoolRecord::Bit(int ByteIndex, int BitIndex) const
{
    return (GetWord(Data, 0) >> (8 * ByteIndex + BitIndex)) & 1;
}

// Rewrites the word with one bit changed; the other fifteen keep their values, including those
// that have no accessor of their own.
void TWsBoolRecord::SetBit(int ByteIndex, int BitIndex, bool Value)
{
    const Word mask = static_cast<Word>(1u << (8 * ByteIndex + BitIndex));
    const Word w = GetWord(Data, 0);
    SetWord(Data, 0, Value ? (w | mask) : (w & ~mask));
}

Word TWsBoolRecord::GetValue() const { return GetWord(Data, 0); }
void TWsBoolRecord::SetValue(Word Value) { SetWord(Data, 0, Value); }
bool TWsBoolRecord::GetFitToPage() const { return Bit(1, 0); }
void TWsBoolRecord::SetFitToPage(bool Value) { SetBit(1, 0, Value); }
bool TWsBoolRecord::GetOutlineSummaryColsRightOfDetail() const { return Bit(0, 7); }
void TWsBoolRecord::SetOutlineRightOfDetail(bool Value) { SetBit(0, 7, Value); }
bool TWsBoolRecord::GetOutlineSummaryRowsBelowDetail() const { return Bit(0, 6); }
void TWsBoolRecord::SetOutlineSummaryRowsBelowDetail(bool Value) { SetBit(0, 6, Value); }
bool TWsBoolRecord::GetOutlineAutomaticStyles() const { return Bit(0, 5); }
void TWsBoolRecord::SetOutlineAutomaticStyles(bool Value) { SetBit(0, 5, Value); }

// ---- Page setup ---------------------------------------------------------------------

WideString TPageHeaderFooterRecord::GetText() const
{
    // An empty record stands for no text. It has no length field to parse, so it must not reach
    // TExcelString.
    if (Data.empty()) return WideString();
    const TBaseRecord* rec = this;
    Integer pos = 0;
    return TExcelString(2, rec, pos).GetValue();
}

void TPageHeaderFooterRecord::SetText(const WideString& Text)
{
    std::vector<Byte> bytes = TExcelString(2, Text).ToBytes();
    // One record holds the whole text; a longer one would be cut by readers.
    if (bytes.size() > static_cast<size_t>(MaxRecordDataSize)) throw EExcelException(ErrInvalidStringRecord);
    // Replaced only after the size check, so a text that is too long leaves the old one in place.
    Data = std::move(bytes);
}

bool TPrintGridLinesRecord::GetValue() const { return WordIsOne(Data); }
void TPrintGridLinesRecord::SetValue(bool Value) { SetWord(Data, 0, Value ? 1 : 0); }

namespace {
constexpr const char* MarginRecordError = "Error in Margin Record";
constexpr const char* SetupRecordError = "Error in Setup Record";
}  // namespace

double TMarginRecord::GetValue() const
{
    // Checked ahead of GetDouble so that a short record is reported with the margin message rather
    // than the general one.
    if (Data.size() < 8) throw Exception(MarginRecordError);
    return GetDouble(Data, 0);
}

void TMarginRecord::SetValue(double Value)
{
    if (Data.size() < 8) throw Exception(MarginRecordError);
    SetDouble(Data, 0, Value);
}

namespace {
// The last field, the number of copies, starts at 32 and takes two bytes.
constexpr Integer SetupSize = 34;
// A bit of the options word at offset 10. While it is set, paper size, scale, both resolutions and
// copies count as not given, and their single getters return defaults.
constexpr Word NoPrinterValues = 0x04;
}  // namespace

// Returns the words as stored, even when the NoPrinterValues bit is set. A caller has to look at
// GrBit before using the printer fields, whereas GetScale and its like do that themselves.
TSetupRec TSetupRecord::GetValue() const
{
    if (Data.size() < SetupSize) throw Exception(SetupRecordError);
    TSetupRec r;
    r.PaperSize = GetWord(Data, 0);
    r.Scale = GetWord(Data, 2);
    r.PageStart = GetWord(Data, 4);
    r.FitWidth = GetWord(Data, 6);
    r.FitHeight = GetWord(Data, 8);
    r.GrBit = GetWord(Data, 10);
    r.Resolution = GetWord(Data, 12);
    r.VResolution = GetWord(Data, 14);
    r.HeaderMargin = GetDouble(Data, 16);
    r.FooterMargin = GetDouble(Data, 24);
    r.Copies = GetWord(Data, 32);
    return r;
}

// GrBit is written as given, so its NoPrinterValues bit decides whether the single getters will
// show the printer fields stored here. Bytes past the first 34 are left alone.
void TSetupRecord::SetValue(const TSetupRec& r)
{
    if (Data.size() < SetupSize) throw Exception(SetupRecordError);
    SetWord(Data, 0, r.PaperSize);
    SetWord(Data, 2, r.Scale);
    SetWord(Data, 4, r.PageStart);
    SetWord(Data, 6, r.FitWidth);
    SetWord(Data, 8, r.FitHeight);
    SetWord(Data, 10, r.GrBit);
    SetWord(Data, 12, r.Resolution);
    SetWord(Data, 14, r.VResolution);
    SetDouble(Data, 16, r.HeaderMargin);
    SetDouble(Data, 24, r.FooterMargin);
    SetWord(Data, 32, r.Copies);
}

bool TSetupRecord::PrinterValuesUnset() const
{
    return GetWord(Data, 10) & NoPrinterValues;
}

// The flag has to be cleared along with the write, or the getter would go on returning its
// default. It covers all five printer words, so from then on the other four read as stored too.
void TSetupRecord::SetPrinterWord(Integer Pos, Word Value)
{
    SetWord(Data, 10, GetWord(Data, 10) & ~NoPrinterValues);
    SetWord(Data, Pos, Value);
}

Word TSetupRecord::GetPrintPaperSize() const { return PrinterValuesUnset() ? 0 : GetWord(Data, 0); }
void TSetupRecord::SetPrintPaperSize(Word Value) { SetPrinterWord(0, Value); }
Word TSetupRecord::GetScale() const { return PrinterValuesUnset() ? 100 : GetWord(Data, 2); }
void TSetupRecord::SetScale(Word Value) { SetPrinterWord(2, Value); }
Word TSetupRecord::GetPrintXResolution() const { return PrinterValuesUnset() ? 100 : GetWord(Data, 12); }
void TSetupRecord::SetPrintXResolution(Word Value) { SetPrinterWord(12, Value); }
Word TSetupRecord::GetPrintYResolution() const { return PrinterValuesUnset() ? 100 : GetWord(Data, 14); }
void TSetupRecord::SetPrintYResolution(Word Value) { SetPrinterWord(14, Value); }
Word TSetupRecord::GetPrintCopies() const { return PrinterValuesUnset() ? 1 : GetWord(Data, 32); }
void TSetupRecord::SetPrintCopies(Word Value) { SetPrinterWord(32, Value); }
// The fit sizes and the margins below do not depend on the NoPrinterValues bit: they are read as
// stored, and setting them leaves the bit as it is.
Word TSetupRecord::GetFitWidth() const { return GetWord(Data, 6); }
void TSetupRecord::SetFitWidth(Word Value) { SetWord(Data, 6, Value); }
Word TSetupRecord::GetFitHeight() const { return GetWord(Data, 8); }
void TSetupRecord::SetFitHeight(Word Value) { SetWord(Data, 8, Value); }
double TSetupRecord::GetHeaderMargin() const { return GetDouble(Data, 16); }
void TSetupRecord::SetHeaderMargin(double Value) { SetDouble(Data, 16, Value); }
double TSetupRecord::GetFooterMargin() const { return GetDouble(Data, 24); }
void TSetupRecord::SetFooterMargin(double Value) { SetDouble(Data, 24, Value); }
Word TSetupRecord::GetPrintOptions() const { return GetWord(Data, 10); }

// Replaces the low byte and keeps the high one: 0x0204 with a Value of 0x0183 becomes 0x0283.
// NoPrinterValues lies in the low byte, so this call can switch the printer fields on or off; in
// the example it switches them on.
void TSetupRecord::SetPrintOptions(Word Value)
{
    SetWord(Data, 10, static_cast<Word>((GetWord(Data, 10) & 0xFF00) | (Value & 0x00FF)));
}

TPlsRecord::TPlsRecord(const TPrinterDriverSettings& Settings) : TRecordOf(0x004D, TRecordData(2, 0))
{
    SetPrinterDriverSettings(Settings);
}

TPrinterDriverSettings TPlsRecord::GetPrinterDriverSettings() const
{
    TPrinterDriverSettings s;
    s.OperatingEnviroment = GetWord(Data, 0);
    // Only this record starts with the two-byte environment word; the CONTINUE records hold
    // nothing but driver bytes and are appended whole.
    s.Data.assign(Data.begin() + 2, Data.end());
    // Long driver data goes on in CONTINUE records.
    for (const TContinueRecord* c = Continue(); c; c = c->Continue())
        s.Data.insert(s.Data.end(), c->Data.begin(), c->Data.end());
    return s;
}

void TPlsRecord::SetPrinterDriverSettings(const TPrinterDriverSettings& Settings)
{
    // The record holds what fits; the rest goes into a new CONTINUE chain that
    // replaces the old one, so no old driver bytes trail the new ones.
    const size_t total = 2 + Settings.Data.size();
    // The total counts the leading word, so first is at least 2 and the subtractions of 2 below
    // cannot wrap, even with no driver data.
    const size_t first = std::min(total, static_cast<size_t>(MaxRecordDataSize));
    TRecordData head(first);
    SetWord(head, 0, Settings.OperatingEnviroment);
    std::copy(Settings.Data.begin(), Settings.Data.begin() + (first - 2), head.begin() + 2);
    // The pieces are built before Data or the old chain is touched, so running out of memory here
    // leaves the record as it was.
    std::vector<std::unique_ptr<TContinueRecord>> rest;
    // Starts after the driver bytes already placed in head. When everything fitted, pos equals the
    // data size and no CONTINUE is made.
    for (size_t pos = first - 2; pos < Settings.Data.size(); pos += MaxRecordDataSize) {
        const size_t n = std::min(Settings.Data.size() - pos, static_cast<size_t>(MaxRecordDataSize));
        rest.push_back(std::make_unique<TContinueRecord>(
            Word(0x003C), TRecordData(Settings.Data.begin() + pos, Settings.Data.begin() + pos + n)));
    }
    Data = std::move(head);
    DetachContinue();
    TBaseRecord* tail = this;
    for (auto& c : rest) {
        // The pointer is taken before the move empties c. Each piece is hung on the one before it,
        // which is the order in which GetPrinterDriverSettings walks the chain.
        TBaseRecord* next = c.get();
        tail->AddContinue(std::move(c));
        tail = next;
    }
}
