// The look the application's dialogs share.
#pragma once

#include "Controls.h"
#include "Graphics.h"

#include <string>

// The dialogs' font: "ＭＳ Ｐゴシック", 12 pixels, Shift-JIS.
inline void UseDialogFont(TControl* Control)
{
    Control->Font()->SetName("ＭＳ Ｐゴシック");
    Control->Font()->SetHeight(-12);
    Control->Font()->SetCharset(SHIFTJIS_CHARSET);
}

// Names a form; a second instance of the same owner (a dialog the menu
// shows beside the one made at start-up) is Name_1, the next Name_2...
inline void NameForm(TComponent* Form, const std::string& Name)
{
    TComponent* owner = Form->Owner();
    std::string name = Name;
    for (int i = 1; owner && owner->FindComponent(name) && owner->FindComponent(name) != Form; ++i)
        name = Name + "_" + std::to_string(i);
    Form->SetName(name);
}

// Sizes the client area of a form; the frame comes on top.
inline void SetClientSize(TControl* Form, int Width, int Height)
{
    // The frame is measured on a form larger than it.
    Form->SetBounds(Form->Left(), Form->Top(), Width + 64, Height + 64);
    Form->SetClientWidth(Width);
    Form->SetClientHeight(Height);
}

// Creates a control of Form, named, on Parent, at the given bounds.
template <class T>
T* NewControl(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height)
{
    T* c = new T(Owner);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}
