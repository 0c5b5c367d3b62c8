// Formula text and tokens: the front byte picks the parser (the rest is the
// text) or the writer (the rest is a token array and its extra data). A text
// the parser accepts must write back to a text that parses to the same bytes
// (the same text, when it held numbers of more than 15 digits).
#include "CodePage.h"
#include "FuzzSupport.h"
#include "UXlsEncodeFormula.h"
#include "UXlsFormulaParser.h"
#include "UXlsSheet.h"
#include "XLSAdapter.h"

namespace {

TCellList& Cells()
{
    static TXLSFile* file = [] {
        auto* f = new TXLSFile(nullptr);
        f->Connect();
        f->NewFile(3);
        f->SetActiveSheet(2);
        f->SetActiveSheetName("機材選定表");
        f->SetActiveSheet(1);
        return f;
    }();
    return dynamic_cast<TWorkSheet&>(*file->GetTWorkbook()->Sheets().Items(0)).Cells().CellList();
}

std::vector<Byte> Parsed(const std::u16string& Text)
{
    TParseString parser(Text, &Cells(), fmValue);
    parser.Parse();
    std::vector<Byte> data(parser.TotalSize());
    parser.CopyToPtr(data.data(), 0);
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    if (in.Byte() & 1) {
        const std::string rest = in.Rest();
        std::vector<Byte> data(rest.begin(), rest.end());
        Refused([&] { (void)RPNToString(data, 2, &Cells()); });
        return 0;
    }
    const std::u16string text = u"=" + Utf8ToUtf16(in.Rest());
    std::vector<Byte> first;
    if (Refused([&] { first = Parsed(text); })) return 0;
    std::u16string written;
    if (Refused([&] { written = RPNToString(first, 2, &Cells()); })) Finding("accepted formula does not write");
    std::vector<Byte> second;
    if (Refused([&] { second = Parsed(written); })) Finding("written formula does not parse: " + Utf16ToUtf8(written));
    if (second == first) return 0;
    // Numbers of more than 15 digits are written rounded; past that one
    // rounding the text must stay as it is.
    std::u16string again;
    if (Refused([&] { again = RPNToString(second, 2, &Cells()); })) Finding("rewritten formula does not write");
    if (again != written) Finding("written formula parses to other tokens: " + Utf16ToUtf8(written));
    return 0;
}
