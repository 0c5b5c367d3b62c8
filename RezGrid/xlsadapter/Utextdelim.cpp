/*
 * Writes a range of cells as delimited text in code page 932, one line per row, and reads such
 * text back into cells. Both directions look for delimiters and quotes in UTF-8 and convert at the
 * stream: in code page 932 the second byte of a character can equal an ASCII delimiter such as
 * '|', which cannot happen in UTF-8. Saving formats each value as displayed text; loading walks
 * the whole text once, keeping a current row and column.
 */
#include "Utextdelim.h"

#include <unordered_map>

#include "CodePage.h"
#include "UExcelAdapter.h"
#include "UWbNumberFormat.h"

namespace {

// The delimiter byte as UTF-8 text (a half-width katakana byte is one too).
std::string DelimiterText(char Delimiter) { return Cp932ToUtf8(std::string(1, Delimiter)); }

bool NeedsQuotes(const std::string& Text, const std::string& Delim) {
    return Text.find(Delim) != std::string::npos || Text.find_first_of("\"\r\n") != std::string::npos;
}

// Inner quotes are doubled, so a"b becomes "a""b", which LoadFromTextDelim turns back into a"b.
void AppendQuoted(std::string& Line, const std::string& Text) {
    Line += '"';
    for (char C : Text) {
        if (C == '"') Line += '"';
        Line += C;
    }
    Line += '"';
}

// The bytes are gathered before conversion, since a two-byte character may be split between two
// reads.
std::string ReadToEnd(TStream& Stream) {
    std::string Bytes;
    char Buffer[65536];
    for (;;) {
        const Int64 N = Stream.Read(Buffer, sizeof Buffer);
        if (N <= 0) break;
        Bytes.append(Buffer, static_cast<std::size_t>(N));
    }
    return Bytes;
}

}  // namespace

void SaveRangeAsTextDelim(TStream& OutStream, TExcelFile& Workbook, char Delimiter,
                          const TXlsCellRange& Range) {
    const std::string Delim = DelimiterText(Delimiter);
    const bool Dates1904 = Workbook.GetOptions1904Dates();
    // Sheets use few formats: look each one up once.
    std::unordered_map<Integer, std::string> FormatOfXF;
    for (Integer Row = Range.Top; Row <= Range.Bottom; ++Row) {
        std::string Line;
        for (Integer Col = Range.Left; Col <= Range.Right; ++Col) {
            const Integer XF = Workbook.GetCellFormat(Row, Col);
            auto Found = FormatOfXF.find(XF);
            if (Found == FormatOfXF.end())
                Found = FormatOfXF.emplace(XF, Workbook.GetFormatList(XF).Format).first;
            // The call needs a colour variable, but plain text has no place for the result.
            TColor Color = 0;
            const std::string Text =
                XlsFormatValue1904(Workbook.GetCellValue(Row, Col), Found->second, Dates1904, Color);
            if (NeedsQuotes(Text, Delim))
                AppendQuoted(Line, Text);
            else
                Line += Text;
            // Empty cells still get their delimiter, so every row has the same number of fields:
            // a, nothing and c give a,,c with a comma.
            Line += Col < Range.Right ? Delim : std::string("\r\n");
        }
        const std::string Bytes = Utf8ToCp932(Line);
        OutStream.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    }
}

// Starts at row 1, column 1 even if the first cells are empty, so positions in the text match
// those in the sheet.
void SaveAsTextDelim(TStream& OutStream, TExcelFile& Workbook, char Delimiter) {
    TXlsCellRange Range;
    Range.Left = 1;
    Range.Top = 1;
    Range.Right = Workbook.MaxCol();
    Range.Bottom = Workbook.MaxRow();
    SaveRangeAsTextDelim(OutStream, Workbook, Delimiter, Range);
}

void LoadFromTextDelim(TStream& Stream, TExcelFile& Workbook, char Delimiter, Integer FirstRow,
                       Integer FirstCol, const std::vector<XLSColumnImportTypes>& ColumnFormats) {
    const std::string Delim = DelimiterText(Delimiter);
    const std::string Text = Cp932ToUtf8(ReadToEnd(Stream));
    const std::size_t N = Text.size();
    Integer Row = FirstRow;
    Integer Col = FirstCol;

    // The import type is found by distance from FirstCol: with FirstCol 3, column 5 uses entry 2.
    // Columns past the list count as general. A type other than text or general stores nothing,
    // yet the column still advances at the next delimiter.
    auto Store = [&](const std::string& Field) {
        const Int64 Offset = static_cast<Int64>(Col) - FirstCol;
        const XLSColumnImportTypes Kind = Offset >= 0 && Offset < static_cast<Int64>(ColumnFormats.size())
                                              ? ColumnFormats[static_cast<std::size_t>(Offset)]
                                              : xct_general;
        if (Kind == xct_text)
            Workbook.SetCellValue(Row, Col, Variant(Field));
        else if (Kind == xct_general)
            Workbook.SetCellString(Row, Col, Field, "", "");
    };
    auto EndsField = [&](std::size_t P) {
        return Text.compare(P, Delim.size(), Delim) == 0 || Text[P] == '\r' || Text[P] == '\n';
    };

    std::size_t P = 0;
    // Each pass moves P forward. Two delimiters in a row just advance Col, so the cell between
    // them keeps its old content, whereas a quoted empty field does reach Store.
    while (P < N) {
        if (Text.compare(P, Delim.size(), Delim) == 0) {
            ++Col;
            P += Delim.size();
        } else if (Text[P] == '\n' || Text[P] == '\r') {
            // CR LF and LF CR are each one line end; a lone CR ends a line too.
            if (P + 1 < N && (Text[P + 1] == '\r' || Text[P + 1] == '\n') && Text[P + 1] != Text[P]) ++P;
            ++P;
            Col = FirstCol;
            ++Row;
        } else {
            std::string Field;
            if (Text[P] == '"') {
                ++P;
                // Delimiters and line ends are plain text in here. Without a closing quote the
                // field runs to the end of the data.
                while (P < N) {
                    if (Text[P] == '"') {
                        if (P + 1 < N && Text[P + 1] == '"') {
                            Field += '"';
                            P += 2;
                            continue;
                        }
                        ++P;
                        break;
                    }
                    Field += Text[P++];
                }
            }
            // Unquoted text, or text after a closing quote, runs to the field's end.
            while (P < N && !EndsField(P)) Field += Text[P++];
            Store(Field);
        }
    }
}
