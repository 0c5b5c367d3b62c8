// Cell texts that a text of tabs and line breaks carries only when quoted:
// tabs, CRs and LFs alone and in pairs, quotes at either end and inside.
// The first sixteen fill a table of four by four.
#pragma once

#include <string>
#include <vector>

namespace cell_texts {

inline const std::vector<std::string>& Awkward() {
    static const std::vector<std::string> Texts = {
        "a\rb",        "tab\there",     "\"q\"\nx",  "a\nb",
        "x\r\ny",      "\"",            "say \"hi\"", "\"\t\"",
        "a\r\r\nb",    "a\n\r\nb",      "\n\r",       "部屋\r\n\"名\"\t2",
        "end\"",       "\t",            "two\r\n",    "\"\"",
        "",            "\r",            "\n",         "\r\n",
        "v\x0Bt\nz",   "\"a\"b\nc\"",   "\"hi\"",     "\r\n\r\n\"",
    };
    return Texts;
}

}  // namespace cell_texts
