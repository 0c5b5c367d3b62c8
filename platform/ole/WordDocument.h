// A word-processor document as the in-process "word.application" server
// keeps it: the WordprocessingML of a ZIP package (word/document.xml), edited
// in place so that what the server does not know stays as it was.
//
// Positions count characters as the word processor does: each character of
// a paragraph, 1 for its paragraph mark (the last paragraph of a table cell
// ends the cell), 1 for the end of each table row.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

class TWordDocument {
public:
    using TNode = _xmlNode*;

    // A new document: one empty paragraph and an A4 page.
    TWordDocument();
    ~TWordDocument();
    TWordDocument(const TWordDocument&) = delete;
    TWordDocument& operator=(const TWordDocument&) = delete;

    // Reads a WordprocessingML package; Exception naming the file for
    // anything else (a binary document, a damaged or foreign package).
    static std::unique_ptr<TWordDocument> Load(const std::string& FileName);
    // Writes the package through a temporary file and a rename.
    void SaveTo(const std::string& FileName) const;

    int Length() const;  // the position after the last paragraph mark
    // Start of the body's last paragraph.
    int LastParagraphStart() const;
    // Text at Pos (in a paragraph outside tables); line ends start paragraphs.
    void InsertText(int Pos, const std::string& Text);
    void InsertParagraphMark(int Pos);
    void AddParagraph();  // an empty paragraph at the end

    // Where the bookmark starts; -1 when the document has none of that name.
    int BookmarkStart(const std::string& Name) const;

    // A table of empty cells at Pos: before the paragraph when Pos is its
    // start, else the paragraph is split there.
    TNode AddTable(int Pos, int Rows, int Cols);
    int TableCount() const;
    TNode Table(int Index) const;  // from 0, in document order
    // Row and Col from 1; Exception when the table has no such cell.
    TNode Cell(TNode Table, int Row, int Col) const;
    void CellAppend(TNode Cell, const std::string& Text);
    // 0 left, 1 centred, 2 right, 3 justified, for every paragraph of the cell.
    void SetCellAlignment(TNode Cell, int Alignment);
    int CellAlignment(TNode Cell) const;
    std::string CellText(TNode Cell) const;

private:
    struct TSpot {
        TNode Paragraph = nullptr;
        int Offset = 0;  // characters into the paragraph
    };
    TSpot Locate(int Pos) const;
    TNode Body() const;
    TNode NewElement(const char* Name) const;
    TNode NewParagraphLike(TNode Paragraph) const;
    // The child of Paragraph before which content at Offset goes (nullptr: at the end).
    TNode Boundary(TNode Paragraph, int Offset);
    void InsertRuns(TNode Paragraph, TNode Before, const std::string& Text);
    TNode SplitParagraph(TNode Paragraph, int Offset);

    _xmlDoc* FDoc = nullptr;
    std::vector<std::pair<std::string, std::string>> FParts;  // the package's other entries, in order
};
