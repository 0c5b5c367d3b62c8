// Pasting what another program left on the clipboard: a format byte and
// settings, then the block as text, rich text, an "HTML Format" block (with
// its HTML also as text, as browsers offer it), the table's own cell format
// or its own text format, pasted into a table. The pasted table then copies in its own
// format into a fresh table with the very same cells.
#include <memory>

#include "Clipbrd.h"
#include "FuzzSupport.h"
#include "RezGrid.h"
#include "Reveduz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

namespace {

std::vector<Byte> Bytes(const std::string& S) { return std::vector<Byte>(S.begin(), S.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const int format = in.Byte() % 5;
    const int flags = in.Byte();
    const int selCols = in.Range(0, 3), selRows = in.Range(0, 3);
    const std::string block = in.Rest();

    const auto table = [flags] {
        auto t = std::make_unique<TRezUzevirOraz>(nullptr);
        t->SetColCount(4);
        t->SetRowCount(4);
        t->SetFixedRows(flags & 1);
        t->SetFixedCols(flags >> 1 & 1);
        t->SetOptions(t->Options() << goEditing);
        t->Navigation()->SetAllowFmtClipboard(true);
        t->Navigation()->SetAllowRTFClipboard(true);
        t->Navigation()->SetAllowClipboardAlways(flags & 4);
        t->Navigation()->SetAllowSmartClipboard(flags & 8);
        t->Navigation()->SetAllowClipboardRowGrow(flags & 16);
        t->Navigation()->SetAllowClipboardColGrow(flags & 32);
        t->SetMultilinecells(flags & 64);
        return t;
    };
    auto grid = table();
    grid->SetCells(2, 2, "before");

    Clipboard().Clear();
    switch (format) {
    case 0: Clipboard().SetAsBytes(CF_TEXT, Bytes(block)); break;
    case 1: Clipboard().SetAsBytes(RegisterClipboardFormat("Rich Text Format"), Bytes(block)); break;
    case 2: {
        std::string html;
        if (!ClipboardHtml(block, html)) return 0;
        // What the table writes as a fragment gives its HTML back whole.
        std::string fragment = html, again;
        MakeFragment(fragment);
        if (!ClipboardHtml(fragment, again) || again != fragment.substr(fragment.find("<!DOCTYPE")) ||
            again.find(html) == std::string::npos)
            Finding("an HTML fragment the table wrote reads back otherwise");
        Clipboard().SetAsBytes(RegisterClipboardFormat("HTML Format"), Bytes(block));
        Clipboard().SetAsBytes(CF_TEXT, Bytes(html));
        break;
    }
    case 3: Clipboard().SetAsBytes(CF_GRIDCELLS, Bytes(block)); break;
    default: Clipboard().SetAsBytes(CF_GRIDTEXT, Bytes(block)); break;
    }

    const int left = grid->FixedCols(), top = grid->FixedRows();
    grid->SetSelectionEx(TGridRect{left, top, std::min(left + selCols, 3), std::min(top + selRows, 3)});
    if (Refused([&] {
            if (flags & 128)
                grid->PasteSelectionFromClipboard();
            else
                grid->PasteFromClipboard();
        }))
        return 0;
    // Copying walks every cell: a table a paste grew huge is only pasted into.
    if (static_cast<long long>(grid->RowCount()) * grid->ColCount() > (1 << 16)) return 0;

    grid->CopyToClipBoard();
    auto fresh = table();
    fresh->SetColCount(grid->ColCount());
    fresh->SetRowCount(grid->RowCount());
    try {
        fresh->PasteFromClipboard();
    } catch (const Exception& E) {
        Finding(std::string("cells the table copied do not paste: ") + E.what());
    }
    // Fixed cells are not copied: compare what a copy holds.
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
        for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
            if (fresh->GetGridCell(c, r) != grid->GetGridCell(c, r))
                Finding("cells copied and pasted in the table's own format differ at " + std::to_string(c) + "," +
                        std::to_string(r));
    Clipboard().Clear();
    return 0;
}
