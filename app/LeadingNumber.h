// The number a text starts with, as the steps read airflow and requirement cells.
#pragma once

#include <string>

// Blanks skipped, then the longest "[sign]digits[.digits][e[sign]digits]"
// with the point as decimal separator whatever the locale; nothing gives 0.
double LeadingNumber(const std::string& Text);
