// Small containers the table keeps beside its cells: integer lists with a
// change notification (column order, selections, sort cross references,
// modified rows), the multi-column sort order, a line reader and writer
// for text files, the list of controls placed in cells and a picture kept as
// a file name.
#pragma once

#include <functional>
#include <string>

#include "Buttons.h"
#include "Classes.h"
#include "Controls.h"
#include "Menus.h"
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
    // The name and size as a cell stream kept them; the file is not read.
    void SetStored(const std::string& FileName, int Width, int Height);

private:
    std::string FFileName;
    int FWidth = 0;
    int FHeight = 0;
};

// ---- Arrow and popup windows, grid buttons ------------------------------------------------------

enum TArrowDirection { arrUp, arrDown, arrLeft, arrRight };

// The arrow shown beside a column or row while it is dragged to a new place:
// a lime popup window shaped as an arrow. Its parent is its owner.
class TArrowWindow : public TCustomControl {
public:
    TArrowWindow(TComponent* AOwner, TArrowDirection Direction);

    TArrowDirection Direction() const { return FDirection; }
    // The arrow's outline in window pixels.
    static std::vector<TPoint> ArrowPolygon(TArrowDirection Direction);

    // A popup window needs no parent window.
    bool IsTopLevelWindow() const override { return true; }

protected:
    void CreateWnd() override;
    void Paint() override;

private:
    TArrowDirection FDirection;
};

// A borderless top-most popup showing a caption over a gradient.
class TPopupButton : public TCustomControl {
public:
    explicit TPopupButton(TComponent* AOwner);

    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    TColor GradFrom() const { return FGradFrom; }
    void SetGradFrom(TColor Value);
    TColor GradTo() const { return FGradTo; }
    void SetGradTo(TColor Value);
    TColor GradMirrorFrom() const { return FGradMirrorFrom; }
    void SetGradMirrorFrom(TColor Value);
    TColor GradMirrorTo() const { return FGradMirrorTo; }
    void SetGradMirrorTo(TColor Value);

    bool IsTopLevelWindow() const override { return true; }

protected:
    void CreateWnd() override;
    void Paint() override;

private:
    template <typename T>
    void Store(T& Field, T Value);

    bool FFlat = true;
    TColor FGradFrom = clNone;
    TColor FGradTo = clNone;
    TColor FGradMirrorFrom = clNone;
    TColor FGradMirrorTo = clNone;
};

// True from Windows XP on (version 5.1 or later).
bool IsWinXP();
// 1 "NormalColor", 2 "HomeStead", 3 "Metallic"; 0 for any other scheme,
// before XP or without an active theme.
int GetXPColorScheme();

// TButtonLayout (blGlyphLeft..blGlyphBottom) is the speed buttons' own.
enum TRezGridButtonStyle { tasButton, tasCheck };
enum TRezGridButtonState { rbsUp, rbsDown, rbsExclusive };

// A graphic push button with glyphs, gradient looks and group behaviour:
// buttons of one parent with the same GroupIndex hold at most one down.
class TRezGridButton : public TGraphicControl {
public:
    explicit TRezGridButton(TComponent* AOwner);

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
    void SetAutoThemeAdapt(bool Value);
    bool AutoXPStyle() const { return FAutoXPStyle; }
    void SetAutoXPStyle(bool Value) { FAutoXPStyle = Value; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    TRezGridButtonStyle Style() const { return FStyle; }
    void SetStyle(TRezGridButtonStyle Value);
    bool DropDownButton() const { return FDropDownButton; }
    void SetDropDownButton(bool Value);
    // Shown below the button when its drop-down part is pressed; borrowed,
    // cleared when the menu is freed.
    TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(TPopupMenu* Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool Rounded() const { return FRounded; }
    void SetRounded(bool Value);
    bool Shaded() const { return FShaded; }
    void SetShaded(bool Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);

    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TColor BorderDownColor() const { return FBorderDownColor; }
    void SetBorderDownColor(TColor Value);
    TColor BorderHotColor() const { return FBorderHotColor; }
    void SetBorderHotColor(TColor Value);
    TColor ColorTo() const { return FColorTo; }
    void SetColorTo(TColor Value);
    TColor ColorDown() const { return FColorDown; }
    void SetColorDown(TColor Value);
    TColor ColorDownTo() const { return FColorDownTo; }
    void SetColorDownTo(TColor Value);
    TColor ColorHot() const { return FColorHot; }
    void SetColorHot(TColor Value);
    TColor ColorHotTo() const { return FColorHotTo; }
    void SetColorHotTo(TColor Value);
    TColor ColorChecked() const { return FColorChecked; }
    void SetColorChecked(TColor Value);
    TColor ColorCheckedTo() const { return FColorCheckedTo; }
    void SetColorCheckedTo(TColor Value);

    // Glyphs of the states; owned by the button, copied on assignment.
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap* Value);
    TBitmap* GlyphHot() const { return FGlyphHot.get(); }
    void SetGlyphHot(const TBitmap* Value);
    TBitmap* GlyphDown() const { return FGlyphDown.get(); }
    void SetGlyphDown(const TBitmap* Value);
    TBitmap* GlyphDisabled() const { return FGlyphDisabled.get(); }
    void SetGlyphDisabled(const TBitmap* Value);

    // A preset of colours, Rounded and Flat (0..6).
    void SetLook(int Look);
    // The look that matches the platform's XP colour scheme.
    void ThemeAdapt();
    using TGraphicControl::Click;

    // The state the button is painted in, and whether the mouse is over it.
    TRezGridButtonState State() const { return FState; }
    bool MouseInControl() const { return FMouseInControl; }
    // Where Paint puts the glyph and the caption within Client.
    void CalcButtonLayout(const TRect& Client, TPoint& GlyphPos, TRect& TextBounds);
    // The glyph's silhouette in Shade: its transparent pixels stay
    // transparent, every other pixel takes Shade.
    static std::unique_ptr<TBitmap> GenerateShade(const TBitmap& Glyph, TColor Shade);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnDropDown;

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    void DrawButton(TCanvas* Canvas, const TRect& R);
    void DrawButtonGlyph(TCanvas* Canvas, const TPoint& Pos);
    void DrawButtonText(TCanvas* Canvas, const TRect& Bounds);
    // Tells the siblings of the group that this button is down.
    void UpdateExclusive();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ButtonPressed(TMessage& Message);
    void LookChanged();
    const TBitmap* CurrentGlyph() const;
    void StateColors(TColor& From, TColor& To, TColor& Border) const;

    bool FAllowAllUp = false;
    bool FAutoThemeAdapt = false;
    bool FAutoXPStyle = false;
    int FGroupIndex = 0;
    bool FDown = false;
    TRezGridButtonStyle FStyle = tasButton;
    bool FDropDownButton = false;
    TPopupMenu* FDropDownMenu = nullptr;
    bool FFlat = true;
    bool FRounded = false;
    bool FShaded = true;
    bool FShowCaption = true;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    TColor FBorderColor = clNone;
    TColor FBorderDownColor = clNone;
    TColor FBorderHotColor = clNone;
    TColor FColorTo = clNone;
    TColor FColorDown = clNone;
    TColor FColorDownTo = clNone;
    TColor FColorHot = clNone;
    TColor FColorHotTo = clNone;
    TColor FColorChecked = 8421504;
    TColor FColorCheckedTo = clNone;
    std::unique_ptr<TBitmap> FGlyph;
    std::unique_ptr<TBitmap> FGlyphHot;
    std::unique_ptr<TBitmap> FGlyphDown;
    std::unique_ptr<TBitmap> FGlyphDisabled;

    TRezGridButtonState FState = rbsUp;
    bool FMouseInControl = false;
    bool FDragging = false;
};
