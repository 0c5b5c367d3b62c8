// Small makers shared by the workbook-file tests: a new or opened book, a
// graphic from the test data, and a picture box with offsets inside its last cell.
#pragma once

#include <memory>
#include <string>

#include "../vcl/TempFolder.h"
#include "XLSAdapter.h"

inline std::unique_ptr<TXLSFile> NewBook(Integer Sheets = 1)
{
    auto file = std::make_unique<TXLSFile>(nullptr);
    file->Connect();
    file->NewFile(Sheets);
    return file;
}

inline std::unique_ptr<TXLSFile> OpenBook(const std::string& Name, Integer Sheet = 1)
{
    auto book = std::make_unique<TXLSFile>(nullptr);
    book->Connect();
    book->OpenFile(Name);
    book->SetActiveSheet(Sheet);
    return book;
}

inline std::string Graphic(const std::string& Name)
{
    return TempFolder::Read(std::string(WENDOLAX_TEST_DATA) + "/graphics/" + Name);
}

inline TImageProperties PictureBox(Integer Row1, Integer Col1, Integer Row2, Integer Col2)
{
    TImageProperties p;
    p.Row1 = Row1;
    p.Col1 = Col1;
    p.Row2 = Row2;
    p.Col2 = Col2;
    p.dx2 = 512;
    p.dy2 = 100;
    return p;
}
