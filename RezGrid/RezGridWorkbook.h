// The tabbed sheet host: several sheets shown one at a time in one table,
// with a row of tabs along the bottom. The sheet in the table lives in the
// table; every other sheet keeps the table's cell stream and view state from
// the moment it was left. The workbook import and export read and write
// all sheets through it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "RezObj.h"

class TRezUzevirOraz;
class TRezGridWorkbook;
class TTabSet;

// One sheet. Its stored state is empty until the sheet is first left.
class TGridSheet : public TCollectionItem {
public:
    explicit TGridSheet(TCollection* Collection);
    ~TGridSheet() override;
    // Name and Tag of another sheet.
    void Assign(TPersistent* Source) override;
    std::string DisplayName() const override { return FName; }

    // The tab's caption; a change updates the tabs.
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    // The table's cell stream when the sheet was left; empty: never left.
    TMemoryStream* Cells() const { return FCells.get(); }
    // Current cell (column, row) and top-left cell (left column, top row).
    TPoint StoredCell{0, 0};
    TPoint StoredTopLeft{0, 0};
    int StoredSortColumn = -1;
    // Width of every column, height of every row; index = column or row.
    TIntList* ColWidths() const { return FColWidths.get(); }
    TIntList* RowHeights() const { return FRowHeights.get(); }

private:
    std::string FName;
    int FTag = 0;
    std::unique_ptr<TMemoryStream> FCells;
    std::unique_ptr<TIntList> FColWidths;
    std::unique_ptr<TIntList> FRowHeights;
};

// The sheets of a workbook; every change of them fires OnChange.
class TGridSheetCollection : public TCollection {
public:
    explicit TGridSheetCollection(TRezGridWorkbook* Workbook);
    TGridSheet* Add() { return static_cast<TGridSheet*>(TCollection::Add()); }
    TGridSheet* Insert(int Index) { return static_cast<TGridSheet*>(TCollection::Insert(Index)); }
    TGridSheet* GetItem(int Index) const { return static_cast<TGridSheet*>(Items(Index)); }
    void SetItem(int Index, TGridSheet* Value) { GetItem(Index)->Assign(Value); }
    // Removes sheet 0 through the workbook while any sheet is left.
    void Clear();
    TRezGridWorkbook* Workbook() const { return FWorkbook; }

    TNotifyEvent OnChange;

protected:
    void Update(TCollectionItem* Item) override;
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    friend class TGridSheet;
    // A new sheet is reported once it is whole, not while its base part is
    // being inserted.
    void SheetReady();
    int FAdding = 0;
    TRezGridWorkbook* FWorkbook;   // borrowed: the workbook owns the collection
};

// The look of the tabs; any change, of the font too, fires OnChange.
class TTabLook : public TPersistent {
public:
    TTabLook();
    ~TTabLook() override;
    void Assign(TPersistent* Source) override;

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value) { FFont->Assign(*Value); }
    TColor SelectColor() const { return FSelectColor; }
    void SetSelectColor(TColor Value);
    TColor UnSelectColor() const { return FUnSelectColor; }
    void SetUnSelectColor(TColor Value);
    bool DitherBackground() const { return FDitherBackground; }
    void SetDitherBackground(bool Value);
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value);

    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TFont> FFont;
    TColor FSelectColor = clBtnFace;
    TColor FUnSelectColor = clWhite;
    bool FDitherBackground = true;
    TColor FBackgroundColor = clBtnFace;
};

// NewSheet is the sheet about to be shown; clearing AllowChange keeps the current one.
using TSheetChangeEvent = std::function<void(TObject* Sender, int NewSheet, bool& AllowChange)>;

class TRezGridWorkbook : public TCustomControl {
public:
    explicit TRezGridWorkbook(TComponent* AOwner);
    ~TRezGridWorkbook() override;

    // The table holding the active sheet: the first child control when it is
    // a table, else one the workbook makes and owns. Found or made on first
    // use (or when the window is created), together with the tabs.
    TRezUzevirOraz* Grid();
    TTabSet* TabSet() const { return FTabSet; }
    // Whether the workbook made the table (and frees it).
    bool GridCreated() const { return FGridCreated; }

    TGridSheetCollection* Sheets() const { return FSheets.get(); }
    void SetSheets(TGridSheetCollection* Value) { FSheets->Assign(Value); }
    int SheetCount() const { return FSheets->Count(); }
    std::string SheetName(int Index) const { return FSheets->GetItem(Index)->Name(); }
    TTabLook* TabLook() const { return FTabLook.get(); }
    void SetTabLook(TTabLook* Value) { FTabLook->Assign(Value); }

    // The sheet in the table; -1 while none is.
    int ActiveSheet() const { return FActiveSheet; }
    // Stores the active sheet and shows sheet Index; nothing for the active
    // sheet or an index outside the sheets.
    void SetActiveSheet(int Index);
    // A new sheet of that name at the end, made active.
    void AddSheet(const std::string& Name);
    // A new sheet at Index (below the sheet count), made active.
    void InsertSheet(int Index, const std::string& Name);
    // Shows, then removes sheet Index; sheet 0 is shown afterwards.
    void RemoveSheet(int Index);
    // Removes every sheet.
    void ClearSheets() { FSheets->Clear(); }

    // "a.b.c.d", from the most significant byte of GetVersionNr down.
    std::string Version() const;
    void SetVersion(const std::string&) {}
    static unsigned GetVersionNr();

    // The tabs' change event: asks OnSheetChange, then switches.
    void TabChange(TObject* Sender, int NewTab, bool& AllowChange);
    // Brings the tabs in line with the sheets.
    void SheetChange(TObject* Sender);
    void TabLookChange(TObject* Sender);

    TSheetChangeEvent OnSheetChange;

protected:
    void CreateWnd() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void SetUpGrid();
    void StoreActiveSheet();

    std::unique_ptr<TGridSheetCollection> FSheets;
    std::unique_ptr<TTabLook> FTabLook;
    TRezUzevirOraz* FGrid = nullptr;   // owned by this when FGridCreated, else by the form
    bool FGridCreated = false;
    TTabSet* FTabSet = nullptr;        // owned by this
    int FActiveSheet = 0;
    // What a never-filled sheet starts with, taken from the table.
    int FDefColCount = 5;
    int FDefRowCount = 5;
    int FDefRowHeight = 22;
    int FDefColWidth = 64;
};
