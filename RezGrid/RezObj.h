// Small containers the table keeps beside its cells: integer lists with a
// change notification (column order, selections, sort cross references,
// modified rows), the multi-column sort order, a line reader and writer
// for text files, the list of controls placed in cells and a picture kept as
// a file name.
#pragma once

#include <functional>
#include <string>

#include "Classes.h"
#include "Types.h"
#include "Windows.h"

class TCanvas;
class TControl;

using TImageChangeEvent = std::function<void(TObject* Sender, int Acol, int Arow)>;

// Integers kept in the pointer slots of a TList, in insertion order. Add,
// Delete and SetInteger report to OnChange with the cell given at creation;
// Insert does not.
class TIntList : public TList {
public:
    TIntList(int Acol, int Arow);

    int Acol() const { return FAcol; }
    int Arow() const { return FArow; }

    int Add(int Value);
    void Insert(int Index, int Value);
    void Delete(int Index);
    int GetInteger(int Index) const;
    void SetInteger(int Index, int Value);
    bool HasValue(int Value) const;
    // Deletes the first item equal to Value, if any.
    void DeleteValue(int Value);
    // The items as "3,1,2".
    std::string GetStrValue() const;
    // Replaces the items by the comma text's; an item that is no integer
    // raises EConvertError and leaves the list as it was.
    void SetStrValue(const std::string& Value);

    TImageChangeEvent OnChange;

private:
    void Changed();

    int FAcol;
    int FArow;
};

// Sort order: each entry holds a column in bits 0-30 and the direction in
// bit 31 (set = descending).
class TSortIndexList : public TIntList {
public:
    TSortIndexList() : TIntList(0, 0) {}

    void AddIndex(int Column, bool Ascending);
    // Index of the first entry for Column, -1 when none.
    int FindIndex(int Column) const;
    int GetSortColumns(int Index) const;
    void SetSortColumns(int Index, int Column);  // keeps the direction
    bool GetSortDirections(int Index) const;     // true = ascending
    void SetSortDirections(int Index, bool Ascending);
    // Flips the direction of the first entry for Column; nothing when absent.
    void ToggleIndex(int Column);
};

// A string list read and written line by line. Whole files are loaded and
// saved with the string list's own LoadFromFile / SaveToFile.
class TFileStringList : public TStringList {
public:
    // Back to the first line; the pending line is dropped.
    void Reset();
    // True when every line has been read.
    bool GetEOF() const { return FCursor >= Count(); }
    // S := the next line. Past the end raises EStringListError: test GetEOF first.
    void ReadLn(std::string& S);
    // Appends S to the pending line.
    void Write(const std::string& S);
    // Adds the pending line followed by S as one line.
    void WriteLn(const std::string& S);

private:
    int FCursor = 0;
    std::string FPending;
};

// A control placed in cell (X, Y). The control is borrowed: its owner frees it.
class TControlItem : public TObject {
public:
    TControlItem(int AX, int AY, TControl* AControl) : X(AX), Y(AY), Control(AControl) {}

    int X;
    int Y;
    TControl* Control;
};

// Owns its TControlItems, never their controls.
class TControlList : public TList {
public:
    TControlList() = default;
    ~TControlList() override;

    void AddControl(int Col, int Row, TControl* Control);
    // Index of the first item at (Col, Row), -1 when none.
    int ControlIndex(int Col, int Row) const;
    TControlItem* GetControl(int Index) const;
    // True when an item's control is a windowed control with window handle Handle.
    bool HasHandle(HWND Handle) const;
    // Frees the item at Index (not its control) and removes it.
    void RemoveControl(int Index);
};

// A picture referenced by its file: only the name and size are kept, and the
// file is read again for every drawing (memory over speed).
class TFilePicture : public TPersistent {
public:
    const std::string& FileName() const { return FFileName; }
    // Reads the file for its size; loading errors (EFOpenError,
    // EInvalidGraphic) propagate and leave the picture as it was. An empty
    // name clears it.
    void SetFileName(const std::string& Value);
    int Width() const { return FWidth; }   // pixels
    int Height() const { return FHeight; }
    // Draws the file stretched into Rect; nothing when there is no file name.
    void DrawPicture(TCanvas* Canvas, const TRect& Rect) const;
    // Copies FileName, Width and Height of another TFilePicture.
    void Assign(TPersistent* Source) override;

private:
    std::string FFileName;
    int FWidth = 0;
    int FHeight = 0;
};
