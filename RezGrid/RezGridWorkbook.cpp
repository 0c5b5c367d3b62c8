/*
 * Switches one shared table between sheets: leaving a sheet copies the table's cells, sizes,
 * position and sort column into it, and entering one loads them back or resets the table. Adding,
 * inserting, removing and clicking a tab all lead to SetActiveSheet, where FActiveSheet tells
 * whose content the table holds. SetUpGrid finds or makes the table and tabs late and connects the
 * callbacks, picking up sheets and look set before. From then on a sheet's change runs through the
 * collection's Update to SheetChange, which rewrites the tabs.
 */
#include "RezGridWorkbook.h"

#include <algorithm>

#include "RezGrid.h"
#include "Tabs.h"

// ---- TGridSheet --------------------------------------------------------------------------------

TGridSheet::TGridSheet(TCollection* Collection)
    : TCollectionItem(Collection),
      FCells(std::make_unique<TMemoryStream>()),
      FColWidths(std::make_unique<TIntList>(0, 0)),
      FRowHeights(std::make_unique<TIntList>(0, 0)) {
    // The base constructor has already inserted the sheet, which raised FAdding and held back
    // OnChange. Only here do the name and the stores exist for a handler to read.
    if (auto* Sheets = dynamic_cast<TGridSheetCollection*>(Collection)) Sheets->SheetReady();
}

// The tabs hear of the sheet's end while it is still there.
TGridSheet::~TGridSheet() { Changed(true); }

void TGridSheet::Assign(TPersistent* Source) {
    auto* S = dynamic_cast<TGridSheet*>(Source);
    if (!S) return TCollectionItem::Assign(Source);
    // The tag goes first because SetName reports the change. Cells and view state are not copied.
    FTag = S->FTag;
    SetName(S->FName);
}

void TGridSheet::SetName(const std::string& Value) {
    FName = Value;
    Changed(false);
}

// ---- TGridSheetCollection ----------------------------------------------------------------------

TGridSheetCollection::TGridSheetCollection(TRezGridWorkbook* Workbook)
    : TCollection(CollectionItemClassOf<TGridSheet>()), FWorkbook(Workbook) {}

// Ends because RemoveSheet(0) deletes a sheet whenever one is left; each round also loads the next
// sheet into the table.
void TGridSheetCollection::Clear() {
    while (Count() > 0) FWorkbook->RemoveSheet(0);
}

// The item is ignored: renaming one sheet leads to the same full comparison of tabs as adding one.
void TGridSheetCollection::Update(TCollectionItem*) {
    if (FAdding == 0 && OnChange) OnChange(this);
}

void TGridSheetCollection::Notify(TCollectionItem*, TCollectionNotification Action) {
    if (Action == cnAdded) ++FAdding;
}

void TGridSheetCollection::SheetReady() {
    if (FAdding > 0) --FAdding;
    Changed();
}

// ---- TTabLook ----------------------------------------------------------------------------------

TTabLook::TTabLook() : FFont(std::make_unique<TFont>()) {
    FFont->OnChange = [this](TObject*) { Changed(); };
}

TTabLook::~TTabLook() { FFont->OnChange = nullptr; }

void TTabLook::Changed() {
    if (OnChange) OnChange(this);
}

void TTabLook::Assign(TPersistent* Source) {
    auto* S = dynamic_cast<TTabLook*>(Source);
    if (!S) return TPersistent::Assign(Source);
    // The plain fields are copied before the font, whose Assign already fires OnChange; a handler
    // reading the whole look then finds the new colours.
    FSelectColor = S->FSelectColor;
    FUnSelectColor = S->FUnSelectColor;
    FDitherBackground = S->FDitherBackground;
    FBackgroundColor = S->FBackgroundColor;
    FFont->Assign(*S->FFont);   // reports the change
    Changed();
}

void TTabLook::SetSelectColor(TColor Value) {
    FSelectColor = Value;
    Changed();
}

void TTabLook::SetUnSelectColor(TColor Value) {
    FUnSelectColor = Value;
    Changed();
}

void TTabLook::SetDitherBackground(bool Value) {
    FDitherBackground = Value;
    Changed();
}

void TTabLook::SetBackgroundColor(TColor Value) {
    FBackgroundColor = Value;
    Changed();
}

// ---- TRezGridWorkbook --------------------------------------------------------------------------

TRezGridWorkbook::TRezGridWorkbook(TComponent* AOwner)
    : TCustomControl(AOwner),
      FSheets(std::make_unique<TGridSheetCollection>(this)),
      FTabLook(std::make_unique<TTabLook>()) {
    SetBounds(0, 0, 320, 150);
    SetBorderStyle(bsSingle);
    SetTabStop(true);
    // OnChange is not connected yet, so these sheets reach the tabs when SetUpGrid copies the
    // names.
    for (const char* Name : {"Sheet 1", "Sheet 2", "Sheet 3"}) FSheets->Add()->SetName(Name);
}

TRezGridWorkbook::~TRezGridWorkbook() {
    // The collection and the look are destroyed after this body, and each dying sheet calls
    // Changed. Cleared callbacks keep that from running SheetChange on a half-destroyed workbook.
    FSheets->OnChange = nullptr;
    FTabLook->OnChange = nullptr;
    if (FTabSet) FTabSet->OnChange = nullptr;
    // The table the workbook made and the tabs go with the owner tree; a
    // table found among the children belongs to the form.
}

TRezUzevirOraz* TRezGridWorkbook::Grid() {
    if (!FGrid) SetUpGrid();
    return FGrid;
}

void TRezGridWorkbook::CreateWnd() {
    SetUpGrid();
    TCustomControl::CreateWnd();
}

void TRezGridWorkbook::SetUpGrid() {
    if (!FGrid) {
        FGrid = ControlCount() > 0 ? dynamic_cast<TRezUzevirOraz*>(Controls(0)) : nullptr;
        FGridCreated = FGrid == nullptr;
        if (!FGrid) {
            FGrid = new TRezUzevirOraz(this);
            // The name ends in the number of controls on the parent: with 4 there it is
            // WorkBookGrid4, without a parent WorkBookGrid0.
            const int Siblings = Parent() ? Parent()->ControlCount() : 0;
            FGrid->SetName("WorkBookGrid" + std::to_string(Siblings));
            FGrid->SetBorderStyle(bsNone);
            FGrid->SetParent(this);
        } else {
            // This table has another owner, so the workbook must ask to be told of its removal;
            // Notification then clears FGrid.
            FGrid->FreeNotification(this);
        }
        FGrid->SetAlign(alClient);
        TGridOptions Options = FGrid->Options();
        Options << goEditing;
        FGrid->SetOptions(Options);
        // Taken before any sheet is loaded into this table; SetActiveSheet gives these sizes to a
        // sheet with an empty cell stream.
        FDefColCount = FGrid->ColCount();
        FDefRowCount = FGrid->RowCount();
        FDefRowHeight = FGrid->DefaultRowHeight();
        FDefColWidth = FGrid->DefaultColWidth();
    }
    if (!FTabSet) {
        FTabSet = new TTabSet(this);
        FTabSet->SetParent(this);
        FTabSet->SetAlign(alBottom);
        // Tabs are filled and the first one selected before OnChange is connected, so this does
        // not run TabChange. Tab 0 matches the initial FActiveSheet of 0.
        for (int i = 0; i < SheetCount(); ++i) FTabSet->Tabs()->Add(SheetName(i));
        if (FTabSet->Tabs()->Count() > 0) FTabSet->SetTabIndex(0);
        FSheets->OnChange = [this](TObject* Sender) { SheetChange(Sender); };
        FTabSet->OnChange = [this](TObject* Sender, int NewTab, bool& Allow) { TabChange(Sender, NewTab, Allow); };
        FTabLook->OnChange = [this](TObject* Sender) { TabLookChange(Sender); };
        TabLookChange(this);
    }
}

void TRezGridWorkbook::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // With FGrid null, the next call of Grid() finds or makes a table again instead of using the
    // dead one.
    if (AComponent == FGrid) {
        FGrid = nullptr;
        FGridCreated = false;
    }
    if (AComponent == FTabSet) FTabSet = nullptr;
}

// Needs FGrid to be set; the callers go through Grid() first. An FActiveSheet of -1 means the
// table belongs to no sheet, and nothing is stored.
void TRezGridWorkbook::StoreActiveSheet() {
    if (FActiveSheet < 0 || FActiveSheet >= SheetCount()) return;
    TGridSheet* S = FSheets->GetItem(FActiveSheet);
    TRezUzevirOraz* G = FGrid;
    S->Cells()->Clear();
    G->SetSaveFixedCells(true);
    // Expanding comes before the saving and measuring, so the stream, the current cell and the row
    // heights all describe the same expanded rows.
    G->ExpandAll();
    G->SaveToBinStream(S->Cells());
    S->StoredCell = TPoint(G->Col(), G->Row());
    S->StoredTopLeft = TPoint(G->LeftCol(), G->TopRow());
    S->StoredSortColumn = G->SortSettings()->Column();
    S->RowHeights()->Clear();
    for (int r = 0; r < G->RowCount(); ++r) S->RowHeights()->Add(G->RowHeights(r));
    S->ColWidths()->Clear();
    for (int c = 0; c < G->ColCount(); ++c) S->ColWidths()->Add(G->ColWidths(c));
}

void TRezGridWorkbook::SetActiveSheet(int Index) {
    TRezUzevirOraz* G = Grid();
    if (!G || Index == FActiveSheet || Index < 0 || Index >= SheetCount()) return;
    G->HideInplaceEdit();
    // Read before StoreActiveSheet, which turns the setting on. The guard's destructor puts the
    // old value back on leaving, also by an exception, and so after the load.
    const bool SaveFixed = G->SaveFixedCells();
    struct TPutBack {
        TRezUzevirOraz* G;
        bool Value;
        ~TPutBack() { G->SetSaveFixedCells(Value); }
    } PutBack{G, SaveFixed};
    StoreActiveSheet();

    TGridSheet* S = FSheets->GetItem(Index);
    if (S->Cells()->Size() > 0) {
        S->Cells()->SetPosition(0);
        G->LoadFromBinStream(S->Cells());
        if (S->StoredCell.Y < G->RowCount()) G->SetRow(S->StoredCell.Y);
        if (S->StoredCell.X < G->ColCount()) G->SetCol(S->StoredCell.X);
        // Positions are checked against the loaded table: a stored top row of 40 in a table of 10
        // rows becomes 9.
        G->SetTopRow(std::min(S->StoredTopLeft.Y, G->RowCount() - 1));
        G->SetLeftCol(std::min(S->StoredTopLeft.X, G->ColCount() - 1));
        for (int c = 0; c < std::min(G->ColCount(), S->ColWidths()->Count()); ++c)
            G->SetColWidths(c, S->ColWidths()->GetInteger(c));
        for (int r = 0; r < std::min(G->RowCount(), S->RowHeights()->Count()); ++r)
            G->SetRowHeights(r, S->RowHeights()->GetInteger(r));
        G->SortSettings()->SetColumn(S->StoredSortColumn);
    } else {
        // A sheet never filled starts as a new table.
        G->Clear();
        if (G->FixedCols() < G->ColCount()) G->SetCol(G->FixedCols());
        if (G->FixedRows() < G->RowCount()) G->SetRow(G->FixedRows());
        G->SetTopRow(std::min(G->FixedRows(), G->RowCount() - 1));
        G->SetLeftCol(std::min(G->FixedCols(), G->ColCount() - 1));
        G->SetColCount(FDefColCount);
        G->SetRowCount(FDefRowCount);
        G->SetDefaultRowHeight(FDefRowHeight);
        G->SetDefaultColWidth(FDefColWidth);
    }
    // Set before the tab is moved: should that fire TabChange, the nested SetActiveSheet finds the
    // index already active and returns.
    FActiveSheet = Index;
    if (FTabSet) FTabSet->SetTabIndex(Index);
}

void TRezGridWorkbook::AddSheet(const std::string& Name) {
    FSheets->Add()->SetName(Name);
    SetActiveSheet(SheetCount() - 1);
}

void TRezGridWorkbook::InsertSheet(int Index, const std::string& Name) {
    if (Index < 0 || Index >= SheetCount()) return;
    // Stored while FActiveSheet still names the right sheet. With sheet 2 active, inserting at 1
    // makes it sheet 3; the -1 below keeps the next switch from storing the table into the wrong
    // sheet, and from returning early when Index was the active one.
    if (Grid()) StoreActiveSheet();
    FActiveSheet = -1;
    FSheets->Insert(Index)->SetName(Name);
    SetActiveSheet(Index);
}

void TRezGridWorkbook::RemoveSheet(int Index) {
    if (Index < 0 || Index >= SheetCount()) return;
    SetActiveSheet(Index);
    if (FTabSet && Index < FTabSet->Tabs()->Count()) FTabSet->Tabs()->Delete(Index);
    delete FSheets->GetItem(Index);
    // After removing sheet 0 the next sheet has index 0. Left at 0, FActiveSheet would make the
    // call below return at once, with the removed sheet's cells still in the table. When no sheet
    // is left, it stays -1.
    FActiveSheet = -1;
    SetActiveSheet(0);
}

void TRezGridWorkbook::TabChange(TObject*, int NewTab, bool& AllowChange) {
    // The handler can veto by clearing AllowChange; the table then keeps its sheet.
    if (OnSheetChange) OnSheetChange(this, NewTab, AllowChange);
    if (AllowChange) SetActiveSheet(NewTab);
}

void TRezGridWorkbook::SheetChange(TObject*) {
    if (!FTabSet) return;
    TStringList* Tabs = FTabSet->Tabs();
    while (Tabs->Count() > SheetCount()) Tabs->Delete(Tabs->Count() - 1);
    while (Tabs->Count() < SheetCount()) Tabs->Add("");
    // The count is matched at the end of the row first, then captions are corrected by position.
    // With tabs A, B and sheets A, X, B, a blank third tab is added, then tab 1 becomes X and tab
    // 2 becomes B.
    for (int i = 0; i < SheetCount(); ++i)
        if (Tabs->Strings(i) != SheetName(i)) Tabs->SetStrings(i, SheetName(i));
}

void TRezGridWorkbook::TabLookChange(TObject*) {
    if (!FTabSet) return;
    FTabSet->SetSelectedColor(FTabLook->SelectColor());
    FTabSet->SetUnselectedColor(FTabLook->UnSelectColor());
    FTabSet->SetDitherBackground(FTabLook->DitherBackground());
    FTabSet->SetBackgroundColor(FTabLook->BackgroundColor());
    FTabSet->SetFont(FTabLook->Font());
}

unsigned TRezGridWorkbook::GetVersionNr() { return 0x01000000u; }

std::string TRezGridWorkbook::Version() const {
    // One byte per part: 0x01000000 gives 1.0.0.0.
    const unsigned V = GetVersionNr();
    return std::to_string(V >> 24) + "." + std::to_string((V >> 16) & 0xFF) + "." + std::to_string((V >> 8) & 0xFF) +
           "." + std::to_string(V & 0xFF);
}
