// A table event bound to a handler of the main window: an exception the
// handler raises goes to the application's exception display, and the rest
// of the handler is skipped, as for the window's other events.
#pragma once

#include "Forms.h"

template <class Form, class... Args>
auto GuardedEvent(Form* Owner, void (Form::*Handler)(TObject*, Args...))
{
    return [Owner, Handler](TObject* Sender, Args... args) {
        try {
            (Owner->*Handler)(Sender, args...);
        } catch (...) {
            Application->HandleException(Owner);
        }
    };
}
