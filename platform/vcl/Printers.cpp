/*
 * Holds the program's one printer: callers borrow a raw pointer, and installing another hands the
 * old one back.
 */
#include "Printers.h"

namespace {
std::unique_ptr<TPrinter>& Installed()
{
    static std::unique_ptr<TPrinter> printer;
    return printer;
}
}

TPrinter* Printer()
{
    if (!Installed())
        throw EPrinter("No printer is installed");
    return Installed().get();
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Value)
{
    std::swap(Installed(), Value);
    return Value;
}
