// The visual-properties file: LoadVisualProps of the input. A refused file
// changes nothing; a loaded one paints a table with a check box, a radio
// group and text on a recording canvas, then saves, loads again into the
// same table and saves to the very same bytes.
#include <memory>

#include "FuzzSupport.h"
#include "RezGrid.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string file = ScratchFile(".vis"), first = ScratchFile("-1.vis"), second = ScratchFile("-2.vis");
    WriteScratch(file, std::string(reinterpret_cast<const char*>(Data), Size));
    static TRezUzevirOraz* grid = [] {
        auto* g = new TRezUzevirOraz(nullptr);
        g->SetColCount(3);
        g->SetRowCount(3);
        g->SetBounds(0, 0, 300, 120);
        g->SetCanvas(std::make_unique<TRecordingCanvas>(300, 120));
        g->SetCells(1, 1, "<b>bold</b> http://example.com");
        g->SetCells(2, 1, "two\r\nlines");
        g->AddCheckBox(1, 2, true, false);
        static TStringList items;   // the radio group borrows its items
        items.Add("a");
        items.Add("b");
        g->AddRadio(2, 2, 0, 1, &items);
        return g;
    }();
    static std::string defaults = [&] {
        grid->SaveVisualProps(first);
        return ReadScratch(first);
    }();
    // Every input starts from the same look.
    WriteScratch(second, defaults);
    grid->LoadVisualProps(second);

    if (Refused([&] { grid->LoadVisualProps(file); })) {
        grid->SaveVisualProps(first);
        if (ReadScratch(first) != defaults) Finding("a refused visual-properties file changed the table");
    } else {
        grid->Perform(WM_PAINT);
        static_cast<TRecordingCanvas*>(grid->Canvas())->ClearLog();
        std::string written, again;
        try {
            grid->SaveVisualProps(first);
            written = ReadScratch(first);
            grid->LoadVisualProps(first);
            grid->SaveVisualProps(second);
            again = ReadScratch(second);
        } catch (const Exception& E) {
            Finding(std::string("a saved visual-properties file does not load and save again: ") + E.what());
        }
        if (again != written) Finding("visual properties saved, loaded and saved again differ");
    }
    for (const std::string& f : {file, first, second}) std::remove(f.c_str());
    return 0;
}
