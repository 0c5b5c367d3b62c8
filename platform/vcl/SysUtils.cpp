#include "SysUtils.h"

void Abort()
{
    throw EAbort("");
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}
