// The print-settings file: LoadPrintSettings of the input's section. The
// settings then save, load into a fresh table and save to the very same bytes.
#include <memory>

#include "FuzzSupport.h"
#include "RezGrid.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The final 0 keeps a platform already set in the environment, so a run can still choose
    // another one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string file = ScratchFile(".prn"), first = ScratchFile("-1.prn"), second = ScratchFile("-2.prn");
    WriteScratch(file, std::string(reinterpret_cast<const char*>(Data), Size));
    auto grid = std::make_unique<TRezUzevirOraz>(nullptr);
    // A refused input skips the checks but still reaches the removal below, so no early return
    // here.
    if (!Refused([&] { grid->LoadPrintSettings(file, "Print"); })) {
        std::string written, again;
        // Any Exception from here on is a finding, since these settings were already accepted
        // once.
        try {
            grid->SavePrintSettings(first, "Print");
            written = ReadScratch(first);
            // A new table holds nothing from the input, so a setting the first save left out shows
            // up as a difference.
            auto fresh = std::make_unique<TRezUzevirOraz>(nullptr);
            fresh->LoadPrintSettings(first, "Print");
            fresh->SavePrintSettings(second, "Print");
            again = ReadScratch(second);
        } catch (const Exception& E) {
            Finding(std::string("saved print settings do not load and save again: ") + E.what());
        }
        if (again != written) Finding("print settings saved, loaded and saved again differ");
    }
    // After a refusal the two saves were never written; remove then just fails, and its result is
    // ignored.
    for (const std::string& f : {file, first, second}) std::remove(f.c_str());
    return 0;
}
