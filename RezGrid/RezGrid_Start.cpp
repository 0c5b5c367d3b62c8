// The table unit's start and end: the OLE start for drag and drop, the
// common-controls test and the ids every table of the process shares.
#include "RezGrid.h"

#include <cstdlib>

#include "Clipbrd.h"
#include "Ole2.h"
#include "Windows.h"

Word CF_GRIDCELLS = 0;
Word CF_GRIDTEXT = 0;
Word WM_GRIDEDITDONE = 0;
Word CF_RTF = 0;
Word CF_GRIDCOL = 0;
Word CF_URL = 0;
bool ComCtrlOk = false;
std::string GridHintText;

namespace {
int InitCount = 0;

void StartUnit() {
    const HRESULT Result = OleInitialize(nullptr);
    if (Result != S_OK && Result != S_FALSE)
        throw EAssertionFailed(Format("OleInitialize failed ($%x)", {Result}));
    ComCtrlOk = ComCtrlVersionOk(GetFileVersion("comctl32.dll"));
    CF_GRIDCELLS = RegisterClipboardFormat("TRezUzevirOraz Cells");
    CF_GRIDTEXT = RegisterClipboardFormat("TRezUzevirOraz Text");
    WM_GRIDEDITDONE = Word(RegisterWindowMessage("GridEditDone"));
    // Registered here rather than with the first drop, so that the first drag carries them.
    CF_RTF = RegisterClipboardFormat("Rich Text Format");
    CF_GRIDCOL = RegisterClipboardFormat("Grid Column");
    CF_URL = RegisterClipboardFormat("UniformResourceLocator");
}

void EndUnit() {
    OleUninitialize();
    GridHintText.clear();
    GridHintText.shrink_to_fit();
}
}  // namespace

bool ComCtrlVersionOk(int Version) { return Version >= (4 << 16 | 70); }

void RezGridInitialization() {
    if (InitCount++ > 0) return;
    try {
        StartUnit();
    } catch (...) {
        InitCount = 0;
        throw;
    }
}

void RezGridFinalization() {
    if (InitCount == 0 || --InitCount > 0) return;
    EndUnit();
}

int RezGridInitCount() { return InitCount; }

void StartRezGridUnitOnce() {
    if (InitCount > 0) return;
    RezGridInitialization();
    static const bool EndAtExit = std::atexit(RezGridFinalization) == 0;
    (void)EndAtExit;
}
