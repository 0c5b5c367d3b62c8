// Labels of the step pages.
#pragma once

#include <string>

#include "StdCtrls.h"

// A label sized by hand (and named first, when a name is given): measuring
// text needs the window system, which the window may be made before.
inline TLabel* NewPageLabel(TComponent* Owner, TWinControl* Parent, const char* Name, const std::string& Caption,
                            int Left, int Top, int Width)
{
    auto* label = new TLabel(Owner);
    label->SetAutoSize(false);
    if (Name)
        label->SetName(Name);
    label->SetParent(Parent);
    label->SetBounds(Left, Top, Width, 16);
    label->SetCaption(Caption);
    return label;
}
