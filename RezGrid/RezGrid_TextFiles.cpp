// The table's text files: delimited text (CSV), fixed-width text and the
// line-oriented cell stream that the table's own file save and load wrap.
// Files are CP932 with CR LF line ends; texts are decoded before they are
// parsed, so a CP932 trail byte is never taken for a delimiter. Every cell
// goes through SaveCell / LoadCell so that the owner can change it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

#include "CSVWriter.h"
#include "CodePage.h"
#include "LargeBlocks.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "SafeSave.h"
#include "TextFiles.h"

namespace {

constexpr char Quote = '"';
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// Delimiters that reading tries, in order of preference.
constexpr char DelimiterCandidates[] = {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};

bool HasLineBreak(const std::string& S) { return S.find_first_of("\r\n") != std::string::npos; }

// Lone CRs and LFs become CR LF, the break that the CSV conversion knows.
void LineBreaksToCRLF(std::string& S) {
    std::string Out;
    Out.reserve(S.size() + 8);
    for (std::size_t i = 0; i < S.size(); ++i) {
        if (S[i] == '\r' || S[i] == '\n') {
            Out += "\r\n";
            if (S[i] == '\r' && i + 1 < S.size() && S[i + 1] == '\n') ++i;
        } else {
            Out += S[i];
        }
    }
    S.swap(Out);
}

// A line break inside a fixed-width field would end the record: each becomes a blank.
std::string OneLine(std::string S) {
    if (!HasLineBreak(S)) return S;
    LineBreaksToCRLF(S);
    return StringReplace(S, "\r\n", " ", true, false);
}

// Byte index of the quote that closes a quoted CSV field whose text starts
// at From, as SinglePos finds it, without copying the rest of the line.
std::size_t ClosingQuote(const std::string& L, std::size_t From) {
    std::size_t i = From;
    while ((i = L.find(Quote, i)) != std::string::npos) {
        std::size_t j = i;
        while (j < L.size() && L[j] == Quote) ++j;
        if (j == L.size() || (j - i) % 2 == 1) return j - 1;
        i = j;
    }
    return std::string::npos;
}

int Percent(long double Done, long double Total) { return Round(Done / Total * 100); }

// The lines of a CSV file, decoded once as a whole and split in place; the
// views point into Text (or into Owned for a file marked as UTF-8). They are
// the lines a line-by-line read gives, and a text that cannot be decoded
// raises the same error naming its line. The big buffers are taken in huge
// pages: a file of a hundred megabytes would otherwise fault page by page.
struct TCSVLines {
    TLargeBuffer Text;
    std::vector<std::string> Owned;
    std::vector<std::string_view, TLargeAllocator<std::string_view>> Lines;
};

// The whole file, as ReadFileBytes reads it.
TLargeBuffer ReadWholeFile(const std::string& FileName, std::size_t& Size) {
    CheckFileToRead(FileName);
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    const Int64 FileSize = File.Size();
    TLargeBuffer Bytes;
    try {
        Bytes = TLargeBuffer(static_cast<std::size_t>(FileSize));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    }
    const Int64 Got = FileSize > 0 ? File.Read(Bytes.Data(), FileSize) : 0;
    if (Got != FileSize) throw EReadError("Cannot read file \"" + FileName + "\"");
    Size = static_cast<std::size_t>(FileSize);
    return Bytes;
}

TCSVLines ReadCSVLines(const std::string& FileName) {
    TCSVLines Result;
    std::size_t Size = 0;
    TLargeBuffer Bytes = ReadWholeFile(FileName, Size);
    const std::string_view Raw(Bytes.Data(), Size);
    if (Raw.substr(0, Utf8Bom.size()) == Utf8Bom) {
        Result.Owned = DecodeTextLines(Raw, FileName);
        Result.Lines.assign(Result.Owned.begin(), Result.Owned.end());
        return Result;
    }
    // CP932 trail bytes are never CR or LF, so the decoded text splits into the same lines.
    Result.Text = TLargeBuffer(Size * 3 + 8);
    std::size_t Length = Cp932ToUtf8Into(Raw, Result.Text.Data());
    if (Length == NotConverted) {
        std::string Whole;
        try {
            Whole = Cp932ToUtf8(Raw);
        } catch (const ECodePageError&) {
            DecodeTextLines(Raw, FileName);
            throw;
        }
        std::memcpy(Result.Text.Data(), Whole.data(), Whole.size());
        Length = Whole.size();
    }
    Bytes = TLargeBuffer();
    const std::string_view Text(Result.Text.Data(), Length);
    Result.Lines.reserve(static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1);
    for (std::size_t Start = 0; Start < Text.size();) {
        // The first CR or LF: an LF found first, then a CR before it.
        const char* Base = Text.data();
        const void* Lf = std::memchr(Base + Start, '\n', Text.size() - Start);
        const std::size_t LfAt = Lf ? static_cast<std::size_t>(static_cast<const char*>(Lf) - Base) : Text.size();
        const void* Cr = std::memchr(Base + Start, '\r', LfAt - Start);
        std::size_t End = Cr ? static_cast<std::size_t>(static_cast<const char*>(Cr) - Base) : LfAt;
        Result.Lines.push_back(Text.substr(Start, End - Start));
        // One line end: CR LF, CR or LF.
        if (End < Text.size() && Text[End++] == '\r' && End < Text.size() && Text[End] == '\n') ++End;
        Start = End;
    }
    return Result;
}

bool IsCp932Lead(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }

// Offsets at which the characters of CP932 text start, and its size last.
std::vector<std::size_t> Cp932CharStarts(std::string_view S) {
    std::vector<std::size_t> Starts;
    Starts.reserve(S.size() + 1);
    for (std::size_t i = 0; i < S.size(); i += IsCp932Lead(static_cast<unsigned char>(S[i])) ? 2 : 1)
        Starts.push_back(i);
    Starts.push_back(S.size());
    return Starts;
}

// The first Width bytes of CP932 text, never half a character, padded with blanks.
std::string FitCp932(std::string_view S, int Width) {
    const std::size_t W = static_cast<std::size_t>(std::max(Width, 0));
    std::size_t End = 0;
    while (End < S.size()) {
        const std::size_t Next = End + (IsCp932Lead(static_cast<unsigned char>(S[End])) ? 2 : 1);
        if (Next > W) break;
        End = Next;
    }
    std::string Out(S.substr(0, End));
    Out.append(W - End, ' ');
    return Out;
}

// Text as CP932; the error names the file and where in it the text belongs.
std::string EncodeFor(const std::string& Where, const std::string& At, const std::string& Text) {
    try {
        return Utf8ToCp932(Text);
    } catch (const ECodePageError& e) {
        throw ECodePageError(Where + ": " + At + ": " + e.Message());
    }
}

std::string LineAt(int LineNo) { return "line " + std::to_string(LineNo); }

// Start + N for a count or index read from a stream; a number near the top of
// the range stays there instead of wrapping round, so the table rejects it.
int Offset(int Start, int N) {
    return static_cast<int>(std::min<long long>(static_cast<long long>(Start) + N, std::numeric_limits<int>::max()));
}

// Lines of a stream read from its position: a line ends at CR, LF or CR LF.
// Reads in blocks; Finish leaves the stream just after the last line taken.
class TStreamLines {
public:
    explicit TStreamLines(TStream* S) : FStream(S), FBase(S->Position()) {}

    bool AtEnd() { return FPos >= FBuf.size() && !Fill(); }
    Int64 Position() const { return FBase + static_cast<Int64>(FPos); }
    bool SkipBom() {
        while (FBuf.size() - FPos < Utf8Bom.size() && Fill()) {}
        if (std::string_view(FBuf).substr(FPos, Utf8Bom.size()) != Utf8Bom) return false;
        FPos += Utf8Bom.size();
        return true;
    }
    std::string ReadLine() {
        std::size_t Scan = FPos;
        for (;;) {
            const std::size_t End = FBuf.find_first_of("\r\n", Scan);
            if (End == std::string::npos) {
                const std::size_t Seen = FBuf.size() - FPos;
                if (Fill()) {
                    Scan = FPos + Seen;
                    continue;
                }
                std::string Line = FBuf.substr(FPos);
                FPos = FBuf.size();
                return Line;
            }
            std::string Line = FBuf.substr(FPos, End - FPos);
            FPos = End + 1;
            if (FBuf[End] == '\r' && (FPos < FBuf.size() || Fill()) && FBuf[FPos] == '\n') ++FPos;
            return Line;
        }
    }
    void Finish(Int64 Pos) { FStream->Seek(Pos, soBeginning); }
    void Finish() { Finish(Position()); }

private:
    // Drops the lines taken and appends the next block; false at the end.
    bool Fill() {
        FBuf.erase(0, FPos);
        FBase += static_cast<Int64>(FPos);
        FPos = 0;
        char Block[65536];
        const Int64 Got = FStream->Read(Block, sizeof Block);
        if (Got <= 0) return false;
        FBuf.append(Block, static_cast<std::size_t>(Got));
        return true;
    }

    TStream* FStream;
    Int64 FBase;          // stream position of FBuf[0]
    std::string FBuf;
    std::size_t FPos = 0;
};

// Puts FDelimiter back however a load ends.
struct TRestoreChar {
    char& Ref;
    char Saved;
    ~TRestoreChar() { Ref = Saved; }
};

}  // namespace

// ---- CSV ---------------------------------------------------------------------------------------

void TRezUzevirOraz::SaveToCSV(const std::string& FileName) { OutputToCSV(FileName, false); }

void TRezUzevirOraz::AppendToCSV(const std::string& FileName) { OutputToCSV(FileName, true); }

void TRezUzevirOraz::LoadFromCSV(const std::string& FileName, int MaxRows) { InputFromCSV(FileName, false, MaxRows); }

void TRezUzevirOraz::InsertFromCSV(const std::string& FileName, int MaxRows) { InputFromCSV(FileName, true, MaxRows); }

std::vector<int> TRezUzevirOraz::SavedColumns() {
    const int Extra = FSaveHiddenCells ? FNumHidden : 0;
    std::vector<int> Cols;
    for (int c = GetSaveStartCol(); c <= GetSaveEndCol() + Extra; ++c)
        Cols.push_back(FSaveHiddenCells ? c : RemapCol(c));
    return Cols;
}

std::string TRezUzevirOraz::CSVField(std::string S, char Delim) const {
    S = CSVQuotes(S);
    if (FOemConvert) StringToOem(S);
    bool Quoted = false;
    if (FQuoteAllCells || (S.find(Delim) == std::string::npos && S.find(Quote) != std::string::npos)) {
        S = Quote + S + Quote;
        Quoted = true;
    }
    if (S.empty()) {
        if (FJavaCSV)
            S = "^";
        else if (FQuoteEmptyCells)
            S = "\"\"";
    }
    // A line break always takes the conversion, whatever Multilinecells says:
    // written as it stands it would end the record in the middle of the cell.
    const bool Breaks = HasLineBreak(S);
    if (S.find(Delim) != std::string::npos || LinesInText(S, FMultilinecells) >= 2 || Breaks) {
        if (FJavaCSV) {
            LineFeedsToJava(S);
            // Written bare, the delimiter would split the cell on reading.
            if (!Quoted && S.find(Delim) != std::string::npos) S = Quote + S + Quote;
        } else {
            if (Breaks) LineBreaksToCRLF(S);
            if (Quoted)
                LineFeedsToCSVNQ(S);
            else
                LineFeedsToCSV(S);
        }
    }
    return S;
}

void TRezUzevirOraz::OutputToCSV(const std::string& FileName, bool Append, bool) {
    if (Append) return AppendCSV(FileName);
    const char Delim = FDelimiter ? FDelimiter : ',';
    int LastProgress = -1;
    // A cell without quotes, delimiters or line breaks is written as it stands.
    const char Plain[] = {Quote, Delim, '\r', '\n', '\0'};
    const bool MayBePlain = !FOemConvert && !FQuoteAllCells;
    // Where nothing can change a cell's saved text, a cell without an object
    // saves its stored text, unless the text is HTML or rich text.
    const bool Direct = typeid(*this) == typeid(TRezUzevirOraz) && !OnSaveCell &&
                        (!FSaveDisplayText || (!OnGetFloatFormat && !OnGetDisplText && !OnGetDisplWideText &&
                                               !FGrouping->ShowGroupCount()));
    const bool RowCheckBoxes = FMouseActions->HotmailRowSelect();
    // Bytes a stored text is looked over for, all in one pass: 1 may make it
    // HTML, 2 keeps it from being written as it stands, 4 needs converting.
    unsigned char Kinds[256] = {};
    Kinds[static_cast<unsigned char>('<')] = 1;
    for (const char Ch : {Quote, Delim, '\r', '\n'}) Kinds[static_cast<unsigned char>(Ch)] |= 2;
    for (int Ch = 0x80; Ch < 0x100; ++Ch) Kinds[Ch] |= 4;

    const std::string EmptyField = CSVField(std::string(), Delim);
    const std::vector<int> Cols = SavedColumns();
    const std::string NoText;

    // Cell ACol of a row's cells, as the store holds it.
    const auto CellOf = [&](const TGridCellStore::TRowCells& Row, int ACol, TObject*& Object) -> const std::string& {
        const bool Written = ACol >= 0 && ACol < Row.Count();
        Object = Written ? Row.Object(ACol) : nullptr;
        return Written ? Row.Text(ACol) : NoText;
    };
    // A cell whose saved text SaveCell alone can say.
    const auto NeedsSaveCell = [&](int c, const std::string& T, TObject* Object, unsigned char Seen) {
        return Object || (c == 0 && RowCheckBoxes) || (Seen & 1) || (T.size() >= 2 && T[0] == '{' && T[1] == '\\');
    };

    // A record whose cells all save their stored text, added to Line; false,
    // with Line as it was, when a cell needs SaveCell.
    const auto DirectRecord = [&](int r, std::string& Line) {
        const std::size_t Start = Line.size();
        const TGridCellStore::TRowCells Row = FStore.RowCells(r);
        for (std::size_t i = 0; i < Cols.size(); ++i) {
            if (i > 0) Line += Delim;
            const int c = Cols[i];
            TObject* Object;
            const std::string& T = CellOf(Row, c, Object);
            unsigned char Seen = 0;
            for (const char Ch : T) Seen |= Kinds[static_cast<unsigned char>(Ch)];
            if (NeedsSaveCell(c, T, Object, Seen)) {
                Line.resize(Start);
                return false;
            }
            if (MayBePlain && !T.empty() && !(Seen & 2))
                Line += T;
            else if (T.empty())
                Line += EmptyField;
            else
                Line += CSVField(T, Delim);
        }
        Line += "\r\n";
        return true;
    };
    // The same record as CP932 at once, written into Out from Len on (Out's
    // size is its room, made bigger as needed); false, with Len as it was,
    // when a cell needs SaveCell or more than the fast conversion.
    const auto ConvertedRecord = [&](int r, std::string& Out, std::size_t& Len) {
        const std::size_t Start = Len;
        const auto Room = [&](std::size_t Need) {
            if (Out.size() - Len < Need) Out.resize(std::max(Out.size() * 2, Len + Need));
        };
        const auto Put = [&](std::string_view Text) {
            Room(Text.size() + 3);
            const std::size_t N = Utf8ToCp932Into(Text, Out.data() + Len);
            if (N == NotConverted) return false;
            Len += N;
            return true;
        };
        const TGridCellStore::TRowCells Row = FStore.RowCells(r);
        for (std::size_t i = 0; i < Cols.size(); ++i) {
            const int c = Cols[i];
            TObject* Object;
            const std::string& T = CellOf(Row, c, Object);
            // Room for the delimiter, the cell as it stands and the line end.
            Room(T.size() + EmptyField.size() + 3);
            if (i > 0) Out[Len++] = Delim;
            char* To = Out.data() + Len;
            unsigned char Seen = 0;
            for (std::size_t k = 0; k < T.size(); ++k) {
                Seen |= Kinds[static_cast<unsigned char>(T[k])];
                To[k] = T[k];
            }
            bool Done = true;
            if (NeedsSaveCell(c, T, Object, Seen))
                Done = false;
            else if (T.empty())
                Len += EmptyField.copy(To, EmptyField.size());
            else if (!MayBePlain || (Seen & 2))
                Done = Put(CSVField(T, Delim));
            else if (Seen & 4)
                Done = Put(T);
            else
                Len += T.size();
            if (!Done) {
                Len = Start;
                return false;
            }
        }
        Out[Len++] = '\r';
        Out[Len++] = '\n';
        return true;
    };
    const auto Record = [&](int r, TCSVWriter::TPiece& Piece) {
        if (!Direct || !DirectRecord(r, Piece.Text)) {
            for (std::size_t i = 0; i < Cols.size(); ++i) {
                if (i > 0) Piece.Text += Delim;
                std::string S = SaveCell(Cols[i], r);
                if (MayBePlain && !S.empty() && S.find_first_of(Plain) == std::string::npos)
                    Piece.Text += S;
                else
                    Piece.Text += CSVField(std::move(S), Delim);
            }
            Piece.Text += "\r\n";
        }
        Piece.Ends.push_back(Piece.Text.size());
    };

    // Records are handed on in pieces, to be converted and written to a
    // temporary file while the next ones are made. Faults of the text or the
    // file are raised once every row has been through its events, as when the
    // file was written whole at the end; the file keeps its old content until
    // the last byte is written.
    constexpr std::size_t PieceSize = std::size_t{256} << 10;
    TCSVWriter Writer(FileName);
    ExportNotification(esExportStart, -1);
    const int FirstRow = GetSaveStartRow(), Rows = GetSaveEndRow() - FirstRow + 1;
    // Parts of rows sized from a few rows spread over the table.
    std::size_t Sampled = 0;
    constexpr int Samples = 32;
    for (int k = 0; k < Samples && Rows > 0; ++k) {
        const TGridCellStore::TRowCells Row = FStore.RowCells(FirstRow + int(std::int64_t(Rows) * k / Samples));
        for (int i = 0; i < Row.Count(); ++i) Sampled += Row.Text(i).size() + 1;
    }
    const int PartRows = TCSVMakers::PartRowsFor(Sampled / Samples + 2);
    if (Direct && !OnFileProgress && Rows >= 2 * PartRows) {
        // Nothing can look at or change the table until the save ends: its
        // rows are made on several threads, and only the rows a maker could
        // not make take the long way here.
        TCSVMakers Makers(Writer, FirstRow, Rows, PartRows, [&](int From, int Count, TCSVWriter::TPiece& Part) {
            std::string& Out = Part.Text;
            Out.resize(std::max(Out.capacity(), Sampled / Samples * Count + 4096));
            std::size_t Len = 0;
            int n = 0;
            for (; n < Count && ConvertedRecord(From + n, Out, Len); ++n) Part.Ends.push_back(Len);
            Out.resize(Len);
            if (n == Count) {
                Part.Converted = true;
                return n;
            }
            // A cell takes the long way or the slow conversion: the part goes
            // as text, for the writer to convert and name any fault's line.
            Out.clear();
            Part.Ends.clear();
            for (n = 0; n < Count && DirectRecord(From + n, Out); ++n) Part.Ends.push_back(Out.size());
            return n;
        });
        for (TCSVMakers::TPart Part; Makers.Next(Part);) {
            for (int i = 0; i < Part.Count; ++i) {
                ExportNotification(esExportNewRow, Part.First + i);
                if (i >= Part.Made) Record(Part.First + i, Part.Piece);
            }
            Writer.Put(std::move(Part.Piece));
        }
    } else {
        TCSVWriter::TPiece Piece = Writer.NewPiece();
        Piece.Text.reserve(PieceSize + 4096);
        for (int r = FirstRow; r <= GetSaveEndRow(); ++r) {   // events may change the count
            ExportNotification(esExportNewRow, r);
            Record(r, Piece);
            if (Piece.Text.size() >= PieceSize) {
                Writer.Put(std::move(Piece));
                Piece = Writer.NewPiece();
                Piece.Text.reserve(PieceSize + 4096);
            }
            if (OnFileProgress) {
                // A table of one row is done with its only row.
                const int P = RowCount() > 1 ? Percent(r, RowCount() - 1) : 100;
                if (P != LastProgress) OnFileProgress(this, static_cast<short>(P));
                LastProgress = P;
            }
        }
        Writer.Put(std::move(Piece));
    }
    ExportNotification(esExportDone, -1);
    Writer.Finish();
}

// Appending goes through the lines of the file already there.
void TRezUzevirOraz::AppendCSV(const std::string& FileName) {
    const char Delim = FDelimiter ? FDelimiter : ',';
    int LastProgress = -1;
    TFileStringList Store;
    Store.LoadFromFile(FileName);
    const std::vector<int> Cols = SavedColumns();
    ExportNotification(esExportStart, -1);
    for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
        ExportNotification(esExportNewRow, r);
        for (std::size_t i = 0; i < Cols.size(); ++i) {
            if (i > 0) Store.Write(std::string(1, Delim));
            Store.Write(CSVField(SaveCell(Cols[i], r), Delim));
        }
        Store.WriteLn(std::string());
        if (OnFileProgress) {
            const int P = RowCount() > 1 ? Percent(r, RowCount() - 1) : 100;
            if (P != LastProgress) OnFileProgress(this, static_cast<short>(P));
            LastProgress = P;
        }
    }
    ExportNotification(esExportDone, -1);
    Store.SaveToFile(FileName);
}

char TRezUzevirOraz::DetectDelimiter(const std::string& Line1, const std::string& Line2) {
    char Found = 0;
    int Best = 0;
    for (char C : DelimiterCandidates) {
        const int N = NumSingleChar(C, Line1);
        if (N == NumSingleChar(C, Line2) && N > Best) Found = C, Best = N;
    }
    if (Found) return Found;
    for (char C : DelimiterCandidates) {
        const int N = NumChar(C, Line1);
        if (N == NumChar(C, Line2) && N > Best) Found = C, Best = N;
    }
    if (Found) return Found;
    for (char C : DelimiterCandidates) {
        const int N1 = NumChar(C, Line1), N2 = NumChar(C, Line2);
        if (N1 > Best || N2 > Best) Found = C, Best = std::max(N1, N2);
    }
    return Found;
}

void TRezUzevirOraz::LoadCSVField(int ACol, int ARow, std::string Field) {
    if (FJavaCSV)
        JavaToLineFeeds(Field);
    else
        CSVToLineFeeds(Field);
    if (ColCount() < ACol + 1) SetColCount(ACol + 1);
    LoadCell(ACol, ARow, Field);
}

void TRezUzevirOraz::LoadCSVLine(const std::string& L, int ARow, int FirstCol) {
    const char Delim = FDelimiter;
    int c = FirstCol;
    std::size_t p = 0;   // the line still to read is L[p..]
    for (;;) {
        const std::size_t DAbs = Delim ? L.find(Delim, p) : std::string::npos;
        if (DAbs == std::string::npos) break;
        std::size_t D = DAbs - p + 1;   // 1-based, within the rest
        std::string Field;
        if (L[p] == Quote) {
            const std::size_t Q = ClosingQuote(L, p + 1);
            // An unterminated quote: the rest of the line is that field.
            if (Q == std::string::npos) break;
            Field = DoubleToSingleChar(Quote, L.substr(p + 1, Q - p - 1));
            p = Q + 1;
            const std::size_t Next = L.find(Delim, p);
            if (Next == std::string::npos) {
                // The delimiter was inside the quotes: this is the line's last
                // field, and no empty one follows it.
                LoadCSVField(c, ARow, std::move(Field));
                if (ColCount() < c + 1) SetColCount(c + 1);
                return;
            }
            D = Next - p + 1;
        } else {
            Field = DoubleToSingleChar(Quote, L.substr(p, D - 1));
        }
        LoadCSVField(c, ARow, std::move(Field));
        p = std::min(L.size(), p + D);
        ++c;
    }
    if (ColCount() < c + 1) SetColCount(c + 1);
    if (p < L.size()) {
        std::string Rest = L.substr(p);
        if (Rest.front() == Quote) Rest.erase(0, 1);
        if (!Rest.empty() && Rest.back() == Quote) Rest.pop_back();
        LoadCSVField(c, ARow, DoubleToSingleChar(Quote, Rest));
    }
}

bool TRezUzevirOraz::LoadPlainCSVLine(std::string_view L, int ARow, int FirstCol, const unsigned char* Marks) {
    unsigned char Marked = 0;
    for (const char Ch : L) Marked |= Marks[static_cast<unsigned char>(Ch)];
    if (Marked & 2) return false;
    const char Delim = FDelimiter;
    // Quotes only as a whole empty field (""), which reads as an empty field.
    const auto IsEmptyQuoted = [](std::string_view F) { return F.size() == 2 && F[0] == Quote && F[1] == Quote; };
    if (Marked & 1) {
        for (std::size_t p = 0;;) {
            const void* D = std::memchr(L.data() + p, Delim, L.size() - p);
            const std::size_t At = D ? static_cast<std::size_t>(static_cast<const char*>(D) - L.data()) : L.size();
            const std::string_view F = L.substr(p, At - p);
            if (F.find(Quote) != std::string_view::npos && !IsEmptyQuoted(F)) return false;
            if (!D) break;
            p = At + 1;
        }
    }
    // As LoadCSVLine reads such a line: every field before a delimiter is
    // stored, even empty; the last only when it holds something, "" included.
    int c = FirstCol;
    std::size_t p = 0;
    while (const void* D = std::memchr(L.data() + p, Delim, L.size() - p)) {
        const std::size_t At = static_cast<std::size_t>(static_cast<const char*>(D) - L.data());
        if (ColCount() < c + 1) SetColCount(c + 1);
        const std::string_view F = L.substr(p, At - p);
        SetGridCell(c, ARow, IsEmptyQuoted(F) ? std::string() : std::string(F));
        p = At + 1;
        ++c;
    }
    if (ColCount() < c + 1) SetColCount(c + 1);
    if (p < L.size()) {
        const std::string_view F = L.substr(p);
        SetGridCell(c, ARow, IsEmptyQuoted(F) ? std::string() : std::string(F));
    }
    return true;
}

void TRezUzevirOraz::InputFromCSV(const std::string& FileName, bool Insert, int MaxRows) {
    const int FirstCol = FSaveFixedCells ? 0 : FixedCols();
    const int FirstRow = FSaveFixedCells ? 0 : FixedRows();
    int r = FirstRow;
    const TCSVLines Store = ReadCSVLines(FileName);   // a file that cannot be read leaves the table as it was

    // The writer saves a visible footer row as the file's last line, so the
    // last line read is the footer's place: an insert puts the table's own
    // footer there, a plain load leaves it empty for the next calculation.
    // The footer stays off while the rows grow, so that it is not calculated
    // into whatever row is last for the moment.
    const bool Footer = FFloatingFooter->Visible();
    struct TShowFooter {
        TFloatingFooter* F;
        bool Show;
        ~TShowFooter() {
            if (Show) F->SetVisible(true);
        }
    } KeepFooter{FFloatingFooter.get(), Footer};
    // Hiding takes the footer's row out of FixedFooters until it shows again;
    // a hidden footer leaves FixedFooters alone.
    if (Footer) FFloatingFooter->SetVisible(false);
    std::vector<std::pair<std::string, TObject*>> FooterCells;
    if (Insert) {
        r = RowCount();
        if (Footer && r > 0) {
            const int Last = RowCount() - 1;
            for (int c = 0; c < ColCount(); ++c) FooterCells.emplace_back(GetGridCell(c, Last), GetGridObject(c, Last));
            NilRow(Last);
            --r;
        }
    }

    TRestoreChar KeepDelimiter{FDelimiter, FDelimiter};
    if (FDelimiter == 0) {
        const std::string Line1 = Store.Lines.size() > 0 ? std::string(Store.Lines[0]) : std::string();
        const std::string Line2 = Store.Lines.size() > 1 ? std::string(Store.Lines[1]) : std::string();
        FDelimiter = DetectDelimiter(Line1, Line2);
    }

    const int Total = static_cast<int>(Store.Lines.size());
    if (OnFileProgress) SetRowCount(Total + (Insert ? RowCount() : FirstRow + FFixedFooters));

    // In a table whose cells nobody else reads on their way in, a line
    // without quotes or marks of line breaks is split as it stands.
    const bool Plain = typeid(*this) == typeid(TRezUzevirOraz) && !OnLoadCell && !FOemConvert && FDelimiter != 0;
    unsigned char Marks[256] = {};
    Marks[static_cast<unsigned char>(Quote)] = 1;
    if (FJavaCSV)
        Marks[static_cast<unsigned char>('~')] = Marks[static_cast<unsigned char>('^')] = 2;
    else
        Marks[0x0B] = 2;

    int LastProgress = -1, LinesRead = 0;
    std::string L;
    int Next = 0;
    if (!FLoadFirstLine && Next < Total) ++Next;
    while (Next < Total && (MaxRows <= 0 || LinesRead < MaxRows)) {
        const std::string_view Line = Store.Lines[Next++];
        ++LinesRead;
        if (RowCount() - FFixedFooters <= r) SetRowCount(r + 1000);
        if (!Plain || !LoadPlainCSVLine(Line, r, FirstCol, Marks)) {
            L.assign(Line);
            if (FOemConvert) OemToString(L);
            LoadCSVLine(L, r, FirstCol);
        }
        ++r;
        if (OnFileProgress) {
            const int P = Percent(LinesRead, Total);
            if (P != LastProgress) OnFileProgress(this, static_cast<short>(P));
            LastProgress = P;
        }
    }

    // An insert that read nothing gives the footer its row back instead of
    // putting it over the last row of the table.
    if (!FooterCells.empty() && LinesRead == 0) ++r;
    SetRowCount(r + FFixedFooters);
    FMaxRowCount = RowCount();
    if (Footer && RowCount() > 0) {
        const int Last = RowCount() - 1;
        for (int c = 0; c < ColCount(); ++c) {
            const bool Kept = c < static_cast<int>(FooterCells.size());
            SetGridCell(c, Last, Kept ? FooterCells[c].first : std::string());
            SetGridObject(c, Last, Kept ? FooterCells[c].second : nullptr);
        }
        FFloatingFooter->SetVisible(true);
    }
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
}

// ---- Fixed width ---------------------------------------------------------------------------------

void TRezUzevirOraz::SaveToFixed(const std::string& FileName, TIntList* Widths) {
    TIntList NoWidths(0, 0);
    if (!Widths) Widths = &NoWidths;   // every column then takes its widest text
    const std::vector<int> Cols = SavedColumns();
    // A column without a width gets its widest text in CP932 bytes, plus one.
    for (std::size_t i = static_cast<std::size_t>(Widths->Count()); i < Cols.size(); ++i) {
        int Widest = 0;
        for (int r = 0; r < RowCount(); ++r) {
            const std::string At = "row " + std::to_string(r) + ", column " + std::to_string(Cols[i]);
            Widest = std::max(Widest, static_cast<int>(EncodeFor(FileName, At, OneLine(GetCellEx(Cols[i], r))).size()));
        }
        Widths->Add(Widest + 1);
    }

    std::string Bytes;
    int LineNo = 0;
    ExportNotification(esExportStart, -1);
    for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
        ExportNotification(esExportNewRow, r);
        ++LineNo;
        for (std::size_t i = 0; i < Cols.size(); ++i) {
            const std::string S = OneLine(SaveCell(Cols[i], r));
            Bytes += FitCp932(EncodeFor(FileName, LineAt(LineNo), S), Widths->GetInteger(static_cast<int>(i)));
        }
        Bytes += "\r\n";
    }
    ExportNotification(esExportDone, -1);
    try {
        SafeSaveBytes(FileName, Bytes);
    } catch (const EFCreateError&) {
        throw EZozUruvIrado("Cannot Create file " + FileName);
    }
}

void TRezUzevirOraz::LoadFromFixed(const std::string& FileName, TIntList* Positions, bool DoTrim, int MaxRows) {
    std::string Bytes;
    try {
        Bytes = ReadFileBytes(FileName);
    } catch (const EFOpenError&) {
        throw EZozUruvIrado("File " + FileName + " not found");
    }
    // Positions count CP932 bytes; a file marked as UTF-8 is measured as CP932 too.
    const bool Utf8 = std::string_view(Bytes).substr(0, Utf8Bom.size()) == Utf8Bom;
    std::string_view Text(Bytes);
    if (Utf8) Text.remove_prefix(Utf8Bom.size());
    const std::vector<std::string_view> Lines = SplitTextLines(Text);

    TIntList NoPositions(0, 0);
    if (!Positions) Positions = &NoPositions;
    std::vector<int> Pos;
    for (int i = 0; i < Positions->Count(); ++i) Pos.push_back(Positions->GetInteger(i));
    std::sort(Pos.begin(), Pos.end());
    for (int i = 0; i < Positions->Count(); ++i) Positions->SetInteger(i, Pos[i]);
    if (!Pos.empty()) SetColCount(FixedCols() + static_cast<int>(Pos.size()) - 1);

    int r = GetSaveStartRow();
    int n = 1;
    for (std::string_view Raw : Lines) {
        std::string Line(Raw);
        if (Utf8) Line = EncodeFor(FileName, LineAt(n), Line);
        // A character belongs to the field in which its first byte lies.
        const std::vector<std::size_t> Starts = Cp932CharStarts(Line);
        const auto Boundary = [&](std::size_t At) { return *std::lower_bound(Starts.begin(), Starts.end(), std::min(At, Line.size())); };
        if (RowCount() <= r) SetRowCount(r + 1);
        int c = GetSaveStartCol();
        for (std::size_t k = 1; k < Pos.size(); ++k) {
            const std::size_t From = static_cast<std::size_t>(std::max(Pos[k - 1], 1) - 1);
            const std::size_t To = From + static_cast<std::size_t>(std::max(Pos[k] - Pos[k - 1], 0));
            const std::size_t A = Boundary(From), B = std::max(A, Boundary(To));
            std::string Field;
            try {
                Field = Cp932ToUtf8(std::string_view(Line).substr(A, B - A));
            } catch (const ECodePageError& e) {
                throw ECodePageError(FileName + ": " + LineAt(n) + ": " + e.Message());
            }
            LoadCell(c, r, DoTrim ? Trim(Field) : Field);
            ++c;
        }
        ++r;
        ++n;
        if (MaxRows != -1 && n > MaxRows) break;
    }
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
}

// ---- Stream text ---------------------------------------------------------------------------------

void TRezUzevirOraz::SaveToStream(TStream* Stream) { WriteStreamText(Stream, false, "stream text"); }

void TRezUzevirOraz::LoadFromStream(TStream* Stream) { ReadStreamText(Stream, "stream text"); }

void TRezUzevirOraz::WriteStreamText(TStream* Stream, bool Utf8, const std::string& Where) {
    std::string Out;
    int LineNo = 0;
    const auto Line = [&](const std::string& S) {
        ++LineNo;
        Out += Utf8 ? S : EncodeFor(Where, LineAt(LineNo), S);
        Out += "\r\n";
    };
    if (Utf8) Out += Utf8Bom;
    Line(IntToStr(GetSaveColCount()) + "," + IntToStr(GetSaveRowCount()));
    for (int i = 0; i < ColCount(); ++i) Line("cw " + IntToStr(i) + "," + IntToStr(ColWidths(i)));

    ExportNotification(esExportStart, -1);
    for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
        ExportNotification(esExportNewRow, r);
        for (int c = GetSaveStartCol(); c <= GetSaveEndCol(); ++c) {
            std::string S = SaveCell(RemapCol(c), r);
            if (S.empty()) continue;
            Line(IntToStr(c - GetSaveStartCol()) + "," + IntToStr(r - GetSaveStartRow()) + "," + CellToFileForm(S));
        }
    }
    ExportNotification(esExportDone, -1);
    Stream->WriteBuffer(Out.data(), static_cast<Int64>(Out.size()));
}

void TRezUzevirOraz::ReadStreamText(TStream* Stream, const std::string& Where) {
    TStreamLines Lines(Stream);
    const bool Utf8 = Lines.SkipBom();
    int LineNo = 0;
    const auto Decode = [&](const std::string& Raw) {
        ++LineNo;
        if (Utf8) {
            if (!IsValidUtf8(Raw)) throw ECodePageError(Where + ": " + LineAt(LineNo) + ": invalid UTF-8 text");
            return Raw;
        }
        try {
            return Cp932ToUtf8(Raw);
        } catch (const ECodePageError& e) {
            throw ECodePageError(Where + ": " + LineAt(LineNo) + ": " + e.Message());
        }
    };

    if (!Lines.AtEnd()) {
        std::string Header = Decode(Lines.ReadLine());
        if (!Header.empty()) {
            const std::string Cols = GetToken(Header, ",");
            SetColCount(Offset(GetSaveStartCol(), StrToInt(Cols)));
            SetRowCount(Offset(GetSaveStartRow(), StrToInt(Header)));
        }
    }
    while (!Lines.AtEnd()) {
        const Int64 LineStart = Lines.Position();
        std::string S = Decode(Lines.ReadLine());
        if (S.compare(0, 2, "cw") == 0) {
            S.erase(0, 3);
            const int Col = StrToInt(GetToken(S, ","));
            const int Width = StrToInt(S);
            // Widths of columns the table does not have (fixed right columns left out) mean nothing.
            if (Col >= 0 && Col < ColCount()) SetColWidths(Col, Width);
            continue;
        }
        const std::string Col = GetToken(S, ",");
        const std::string Row = Col.empty() ? std::string() : GetToken(S, ",");
        if (Col.empty() || Row.empty()) {
            Lines.Finish(LineStart);   // not a cell line: left for the caller
            CellsChanged(TRect(0, 0, ColCount(), RowCount()));
            CellsLoaded();
            return;
        }
        S = FileFormToCell(S, FMultilinecells);
        const int C = Offset(GetSaveStartCol(), StrToInt(Col)), R = Offset(GetSaveStartRow(), StrToInt(Row));
        // A cell beyond the counts line is shown, not parked out of sight.
        if (C >= ColCount() && C < MaxGridCols) SetColCount(C + 1);
        if (R >= RowCount() && R < MaxGridRows) SetRowCount(R + 1);
        LoadCell(C, R, S);
    }
    Lines.Finish();
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
}

// ---- Copying cells from another table --------------------------------------------------------------

// The cells travel as stream text, so both tables' save and load events see
// them; merged blocks and other records follow as copies.
void TRezUzevirOraz::AssignCells(TPersistent* Source) {
    auto* S = dynamic_cast<TRezUzevirOraz*>(Source);
    if (!S) return;
    BeginUpdate();
    try {
        TMemoryStream Cells;
        S->WriteStreamText(&Cells, true, "cells");
        Cells.SetPosition(0);
        ReadStreamText(&Cells, "cells");
        // Records go where the stream put the texts: each visible column's real one.
        for (int r = 0; r < S->RowCount(); ++r)
            for (int c = 0; c < S->ColCount(); ++c)
                if (TCellProperties* P = S->Props(S->RemapCol(c), r)) {
                    TCellProperties* Copy = GetCellProperties(c, r);
                    Copy->Assign(P);
                    // A control stays on the table it was placed on.
                    Copy->SetControl(nullptr);
                }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}
