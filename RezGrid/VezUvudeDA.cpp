#include "VezUvudeDA.h"

#include "UxTheme.h"

namespace {
int Starts = 0;
}

bool IsVista() {
    // The kernel gained GetLocaleInfoEx with version 6.
    OSVERSIONINFO Info;
    return GetVersionEx(&Info) && Info.dwMajorVersion >= 6;
}

void VezUvudeDAStart() { ++Starts; }
void VezUvudeDAEnd() {
    if (Starts > 0) --Starts;
}
