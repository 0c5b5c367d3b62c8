// The in-process word-processor automation server "Word.Application" over
// TWordDocument. Members:
//   application  Documents, ActiveDocument, Selection, Visible, Quit
//   documents    Count, Add, Open(FileName), Item(index from 1)
//   document     ShowSpellingErrors, Paragraphs (Count, Add), Bookmarks
//                (Exists(Name)), Goto(What, Which, Count, Name), Range(Start, End),
//                Tables (Count, Item, Add(Range, NumRows, NumColumns)), SaveAs,
//                Close, Name, FullName, Activate
//   selection    TypeText(Text), TypeParagraph, Goto(What, Which, Count, Name), Start, End
//   table        Cell(Row, Column), Rows/Columns then Count
//   cell         Range, RowIndex, ColumnIndex
//   range        Start, End, Text, InsertAfter(Text), ParagraphFormat then Alignment
// Goto knows What -1 (a bookmark, by Name) and 3 (a line: Which 1 first,
// -1 last). Documents are WordprocessingML packages whatever their names.
#pragma once

// Registers the server with the process's automation servers (idempotent).
void RegisterWordAutomationServer();
