// The handed-over quotation on paper: LibreOffice prints the workbook to PDF,
// pdftotext reads every page as laid out, and the first page is kept as a PNG
// in the test output folder for a person to look at.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/PeerTools.h"

namespace quoteprint {

// poppler's tools are there; when not, the test fails naming the package.
inline bool HasPdfTools()
{
    const bool there =
        std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0;
    if (!there) ADD_FAILURE() << "pdftotext or pdftoppm is missing: install poppler-utils (tools/test-packages.txt)";
    return there;
}

struct TPrinted {
    std::vector<std::string> Pages;  // each page's text, columns kept apart by blanks
    std::string Failure;             // empty when the workbook was printed
};

// Prints Xls; the first page goes to <test output>/<PngStem>.png.
inline TPrinted Print(const std::string& Xls, const std::string& PngStem)
{
    namespace fs = std::filesystem;
    TPrinted out;
    peer::TempDir dir;
    const std::string book = dir.File("quote.xls"), pdf = dir.File("quote.pdf");
    fs::copy_file(Xls, book);
    int code = 0;
    const std::string log = peer::Convert(book, "pdf", dir.Path(), code);
    if (code != 0 || !fs::exists(pdf)) {
        out.Failure = "no PDF: " + log;
        return out;
    }
    const std::string info = peer::Run("pdfinfo " + peer::Quote(pdf), code);
    std::smatch pages;
    if (!std::regex_search(info, pages, std::regex("Pages:\\s+(\\d+)"))) {
        out.Failure = "no page count: " + info;
        return out;
    }
    for (int p = 1; p <= std::stoi(pages[1]); ++p) {
        const std::string n = std::to_string(p);
        out.Pages.push_back(peer::Run("pdftotext -q -layout -f " + n + " -l " + n + " " + peer::Quote(pdf) + " -", code));
    }
    fs::create_directories(WENDOLAX_APP_OUTPUT);
    const std::string png = std::string(WENDOLAX_APP_OUTPUT) + "/" + PngStem;
    peer::Run("pdftoppm -q -png -r 150 -f 1 -l 1 -singlefile " + peer::Quote(pdf) + " " + peer::Quote(png), code);
    if (code != 0) out.Failure = "no PNG of the first page";
    return out;
}

// The texts of Wanted that Page does not show, one per line.
inline std::string Missing(const std::string& Page, const std::vector<std::string>& Wanted)
{
    std::string out;
    for (const std::string& w : Wanted)
        if (Page.find(w) == std::string::npos) out += "\"" + w + "\"\n";
    return out;
}

// A line of Page that starts with Text (after blanks) and has nothing of it
// cut: what follows is a blank or the line's end.
inline bool StartsALine(const std::string& Page, const std::string& Text)
{
    std::istringstream in(Page);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos || line.compare(first, Text.size(), Text) != 0) continue;
        const auto after = first + Text.size();
        if (after == line.size() || line[after] == ' ') return true;
    }
    return false;
}

// The printed page that shows Marker, or -1.
inline int PageWith(const TPrinted& Printed, const std::string& Marker)
{
    for (std::size_t p = 0; p < Printed.Pages.size(); ++p)
        if (Printed.Pages[p].find(Marker) != std::string::npos) return static_cast<int>(p);
    return -1;
}

}  // namespace quoteprint
