// TRezUzevirOraz: creation, streaming in, copying, window life and
// destruction.
#include "RezGrid.h"
#include "RezGrid_DragDrop.h"

#include "VezUvudeDA.h"
#include "VozIDOZ.h"

#include "Forms.h"
#include "Menus.h"
#include "PictureContainer.h"
#include "UxTheme.h"
#include "Windows.h"

namespace {

// The owner form's resize handler while the grid sizes with it; the grid
// knows its own by this type.
struct TGridResizeHook {
    // The destructor compares this pointer with itself to tell its own hook from that of another
    // grid on the same form.
    TRezUzevirOraz* Grid;
    void operator()(TObject* Sender) const { Grid->GridResize(Sender); }
};

}  // namespace

// Answers only for the common controls library, with any path stripped and case ignored. The major
// version sits in the upper 16 bits and the lower ones stay zero: major 6 gives 0x60000, which the
// constructor shifts back to 6. Another file name, or an unknown major of 0, gives -1.
int GetFileVersion(const std::string& FileName) {
    const DWORD major = PlatformFacts().CommonControlsMajor;
    return SameText(ExtractFileName(FileName), "COMCTL32.DLL") && major > 0 ? int(major << 16) : -1;
}

// ---- Small owned objects ---------------------------------------------------------------

TGridItem::TGridItem(TCollection* Collection)
    : TCollectionItem(Collection), FItems(std::make_unique<TStringList>()) {}

TGridItem::~TGridItem() = default;

// ---- Construction --------------------------------------------------------------------------

TRezUzevirOraz::TRezUzevirOraz(TComponent* AOwner) : TBaseGrid(AOwner) {
    StartRezGridUnitOnce();
    FPictureCache = std::make_unique<THTMLPictureCache>();
    TControlStyle Style = ControlStyle();
    // With this style the grid becomes the parent of controls dropped on it in the designer. Style
    // is a copy, so it has to be handed back through SetControlStyle.
    Style << csAcceptsControls;
    SetControlStyle(Style);

    // Gets no parent window yet: CreateWnd makes the grid the parent of this panel and of the
    // search panel, and sets their visibility.
    FFooterPanel = new TFooterPanel(this);
    // The editors must exist before ThemeEditors runs further down, since it uses their fields
    // without a null test.
    CreateEditControls();
    FSearchPanel = new TSearchPanel(this);
    FSearchPanel->OnEditChange = [this](TObject* Sender) { SearchEditChange(Sender); };
    FSearchPanel->OnBackwardClick = [this](TObject* Sender) { SearchBackward(Sender); };
    FSearchPanel->OnForwardClick = [this](TObject* Sender) { SearchForward(Sender); };
    FSearchPanel->OnExitClick = [this](TObject* Sender) { SearchExit(Sender); };
    FSearchPanel->OnHighlightClick = [this](TObject* Sender) { SearchHighLight(Sender); };
    FSearchFooter = std::make_unique<TSearchFooter>();
    FSearchFooter->OnChange = [this](TObject* Sender) { SearchChanged(Sender); };
    FFloatingFooter = std::make_unique<TFloatingFooter>(this);
    FPrintSettings = std::make_unique<TPrintSettings>(this);
    FHTMLSettings = std::make_unique<THTMLSettings>();
    FSortSettings = std::make_unique<TSortSettings>(this);
    FDragDropSettings = std::make_unique<TDragDropSettings>(this);
    FDragScrollOptions = std::make_unique<TDragScrollOptions>();
    FControlLook = std::make_unique<TControlLook>(this);
    FNavigation = std::make_unique<TNavigation>();
    FColumnSize = std::make_unique<TColumnSize>(this);
    FCellNode = std::make_unique<TCellNode>(this);
    // Themes need XP (5.1) or later and a theme library with what the table calls.
    FIsThemed = IsWinXP() && ThemeLibraryLoaded();
    FIsVista = IsVista();
    // At this point FIsThemed says only that the system could draw themes. CreateWnd asks whether
    // a theme is really active and passes the answer to the editors again.
    ThemeEditors();
    FBands = std::make_unique<TBands>(this);
    FSizeWhileTyping = std::make_unique<TSizeWhileTyping>();
    FMouseActions = std::make_unique<TMouseActions>(this);
    FGrouping = std::make_unique<TGrouping>();
    FColumnHeaders = std::make_unique<TStringList>();
    FColumnHeaders->OnChange = [this](TObject* Sender) { ColHeaderChanged(Sender); };
    FActiveCellFont = std::make_unique<TFont>();
    FActiveCellFont->SetStyle(TFontStyles{fsBold});
    FFixedFont = std::make_unique<TFont>();
    FFixedFont->SetName("Tahoma");
    FFixedFont->SetStyle(TFontStyles{fsBold});
    // Connected after name and style are set, so that building the font does not already call
    // Invalidate on a half-built grid.
    FFixedFont->OnChange = [this](TObject*) { Invalidate(); };
    FRowHeaders = std::make_unique<TStringList>();
    FRowHeaders->OnChange = [this](TObject* Sender) { RowHeaderChanged(Sender); };
    FLookupItems = std::make_unique<TStringList>();
    FSortXRef = std::make_unique<TIntList>(0, 0);
    FSortList = std::make_unique<TIntList>(0, 0);
    FMergedColumns = std::make_unique<TIntList>(0, 0);
    FMergedColumns->OnChange = [this](TObject* Sender, int, int) { MergedColumnsChanged(Sender); };
    FSelectedCells = std::make_unique<TSelectedCellList>();
    FSelectedRowList = std::make_unique<TIntList>(0, 0);
    FModifiedRows = std::make_unique<TIntList>(0, 0);
    FSortIndexes = std::make_unique<TSortIndexList>();
    FOrigColSizes = std::make_unique<TIntList>(0, 0);
    FColumnOrder = std::make_unique<TIntList>(0, 0);
    FIgnoredColumns = std::make_unique<TIntList>(0, 0);
    FBackGround = std::make_unique<TBackGround>(this);
    FProgressAppearance = std::make_unique<TGridProgressAppearance>();
    FProgressAppearance->OnChange = [this](TObject*) { Repaint(); };
    FBalloon = std::make_unique<TBalloonSettings>();
    FBalloon->OnEnableChange = [this](TObject* Sender) { BalloonChange(Sender); };
    FShowModified = std::make_unique<TShowModified>();
    FShowModified->OnChange = [this](TObject* Sender) { ModifiedChanged(Sender); };
    FMouseActions->OnChange = [this](TObject* Sender) { OnMouseActionsChanged(Sender); };
    FNavigation->OnChange = [this](TObject* Sender) { OnNavigationChanged(Sender); };

    SetRowCountEx(10);
    SetBounds(Left(), Top(), 400, 250);
    FHiddenRowList = std::make_unique<TCollection>(CollectionItemClassOf<TGridItem>());
    FFilter = std::make_unique<TFilter>(this);
    FShowSelection = true;
    FScrollWidth = GetSystemMetrics(SM_CXVSCROLL);

    // Only a running program hooks the form, and only when the form itself is the direct owner.
    // The handler found there is kept in FFormOnResize for the destructor to put back, and
    // FFormResizeHooked records that there is one to put back.
    if (auto* Form = dynamic_cast<TCustomForm*>(AOwner); Form && !ComponentState().Contains(csDesigning)) {
        FFormOnResize = Form->OnResize;
        Form->OnResize = TGridResizeHook{this};
        FFormResizeHooked = true;
        FFormWidth = Form->Width();
        FFormHeight = Form->Height();
    }

    FIsComCtl6 = ((GetFileVersion("COMCTL32.DLL") >> 16) & 0xFF) > 5;
    FVisibleCol.fill(true);
    SetDefRowHeightEx(22);
    FFixedRowHeight = 22;
    // Equals the default height set above; for a grid read from a form, Loaded takes it again from
    // the streamed value.
    FRestoreDefaultRowHeight = 22;
    FTopLeft = TPoint(LeftCol(), TopRow());

    // The arrow windows are made only in a running program, which is why GetArrowColor and
    // SetArrowColor test each entry for null. The index doubles as the TArrowDirection value.
    if (!ComponentState().Contains(csDesigning))
        for (int i = 0; i < 4; ++i) FMoveArrows[i] = new TArrowWindow(this, TArrowDirection(i));
}

// The order matters. The life token drops first, so that code holding it can tell the grid is
// going. Next the links to the outside are cut: form handler, balloon, tooltip and drop target.
// Only then are column sizes saved and cells cleared, while the lists and settings they use still
// exist; the members held by unique_ptr are freed after this body has ended.
TRezUzevirOraz::~TRezUzevirOraz() {
    *FLifeToken = false;
    FFileLoading = false;
    // The window goes without this class's DestroyWnd: a pan ends here.
    if (FPanning) StopPanning();
    // An ID of 0 means that none was taken.
    if (FGridID != 0) ReleaseGridID(FGridID);
    // Sets csDestroying, which CreateWnd tests: a window created after this point gets no panels
    // and no timer.
    Destroying();
    // The form's kept handler goes back only while ours is in place: one the
    // form set since stays.
    if (auto* Form = dynamic_cast<TCustomForm*>(Owner()); Form && FFormResizeHooked) {
        // target gives null when the form holds a handler of another type or none at all; the
        // comparison of Grid then rules out the hook of another grid.
        const TGridResizeHook* Hook = Form->OnResize.target<TGridResizeHook>();
        if (Hook && Hook->Grid == this) Form->OnResize = FFormOnResize;
    }
    BalloonDone();
    DestroyToolTip();
    // Unregistered before the target is detached, so that no new drag is sent to a target without
    // a grid.
    RevokeDropTarget();
    if (FOleDropTarget) {
        // A drag in progress may still hold the target.
        FOleDropTarget->Detach();
        // Gives up the grid's own reference only. The object lives on while a drag holds another
        // one, and is by then detached from the grid.
        FOleDropTarget->Release();
        FOleDropTarget = nullptr;
    }
    // A store that cannot be written must not end the program while a table goes away.
    if (FColumnSize->Save()) {
        // A destructor is noexcept by default, so an exception leaving it would end the program
        // through std::terminate. One derived from std::exception stops here, and the sizes are
        // then not stored.
        try {
            SaveColSizes();
        } catch (const std::exception&) {
        }
    }

    if (HasNodes()) ExpandAll();
    // The clear below goes by grid position, so it runs only when no rows are hidden and no nodes
    // are left. FHasCellProps spares a grid without cell properties the walk.
    if (NumHiddenRows() == 0 && !HasNodes() && FHasCellProps) {
        // Rows and columns beyond the counts may still hold records.
        const int Cols = std::max(ColCount(), FMaxColCount);
        // With 20 rows now and FMaxRowCount at 100, the clear reaches row index 99 rather than 19.
        const int Rows = std::max(RowCount(), FMaxRowCount);
        ClearRect(0, 0, Cols - 1, Rows - 1);
    }
    // The form's handler and the notifiers must not see a half-freed table.
    FNotifiers.clear();
}

// ---- Settings changes ------------------------------------------------------------------------

void TRezUzevirOraz::BalloonChange(TObject*) {
    // While the form is being read, settings arrive one at a time; Loaded starts the balloon once
    // they are complete.
    if (ComponentState().Contains(csLoading)) return;
    if (FBalloon->Enable())
        BalloonInit();
    else
        BalloonDone();
}

// Column 0 marks the modified rows.
void TRezUzevirOraz::ModifiedChanged(TObject*) { InvalidateCol(0); }

void TRezUzevirOraz::OnMouseActionsChanged(TObject*) {}

void TRezUzevirOraz::OnNavigationChanged(TObject*) {}

// ---- Streaming in and copying -------------------------------------------------------------

void TRezUzevirOraz::Loaded() {
    // Runs first because the inherited Loaded ends the csLoading state, and handlers such as
    // BalloonChange do nothing while it lasts.
    TBaseGrid::Loaded();
    CopyOleAcceptSettings();
    FOldCursor = Cursor();
    // Properties are streamed in their own order, not in that of their dependencies, so both
    // header lists are applied once more now that everything has been read.
    ColHeaderChanged(FColumnHeaders.get());
    RowHeaderChanged(FRowHeaders.get());
    if (FLook == glDUZ) {
        // This look fixes its own gradient, silver to white without mirror colours, and overwrites
        // whatever was streamed.
        FLookGradFrom = clSilver;
        FLookGradTo = clWhite;
        FLookGradMirrorFrom = clNone;
        FLookGradMirrorTo = clNone;
    }
    // After streaming, so that widths from the store win over those designed into the form.
    if (FColumnSize->Save()) LoadColSizes();
    // The qualified calls read the base grid's own values and bypass this class's getters of the
    // same name. They are taken here because streaming may have replaced the values set by the
    // constructor.
    FRestoreFixedRows = TBaseGrid::FixedRows();
    FRestoreFixedCols = TBaseGrid::FixedCols();
    FRestoreDefaultRowHeight = TBaseGrid::DefaultRowHeight();
    // Starts the row mark that the destructor uses to reach records beyond the current count.
    FMaxRowCount = RowCount();
    TGridOptions O = Options();
    // Permanent editing is handled through the navigation settings here, not by the base grid, so
    // the option is taken out and carried over to AlwaysEdit. Options returns a copy, hence the
    // SetOptions call.
    if (O.Contains(goAlwaysShowEditor)) {
        O >> goAlwaysShowEditor;
        SetOptions(O);
        FNavigation->SetAlwaysEdit(true);
    }
    // Without themes the themed style falls back to the classic one. In the designer it is left
    // alone, or a form saved on an unthemed system would lose the chosen style.
    if (!ComponentState().Contains(csDesigning) && !FIsThemed && FControlLook->ControlStyle() == csTheme)
        FControlLook->SetControlStyle(csClassic);
    if (FBalloon->Enable()) BalloonInit();
    FSearchFooter->SetAutoThemeAdapt(FAutoThemeAdapt);
    SearchChanged(FSearchFooter.get());
    // Forced, because with saNone an unforced call returns at once and would leave bars standing
    // that the content does not need.
    UpdateScrollBars(true);
    if (FAutoThemeAdapt) ThemeAdapt();
    // Comes last, so that the widths recorded are those after streaming and after loading from the
    // store.
    InitOrigColSizes();
}

void TRezUzevirOraz::Assign(TPersistent* Source) {
    auto* S = dynamic_cast<TRezUzevirOraz*>(Source);
    // A null source or one of another class is ignored silently instead of going to the inherited
    // Assign, which would raise an error.
    if (!S) return;
    SetFont(S->Font());
    FActiveCellColor = S->FActiveCellColor;
    FActiveCellColorTo = S->FActiveCellColorTo;
    FActiveCellFont->Assign(*S->FActiveCellFont);
    FActiveCellShow = S->FActiveCellShow;
    SetActiveRowShow(S->ActiveRowShow());
    SetAlign(S->Align());
    FAnchorHint = S->FAnchorHint;
    FAutoNumAlign = S->FAutoNumAlign;
    FAutoSize = S->FAutoSize;
    FAutoThemeAdapt = S->FAutoThemeAdapt;
    // The settings objects are copied by content, never by pointer, so each grid goes on owning
    // its own. The borrowed images, picture container and drop-down menu are not taken over.
    FMouseActions->Assign(S->FMouseActions.get());
    FNavigation->Assign(S->FNavigation.get());
    FGrouping->Assign(S->FGrouping.get());
    FSearchFooter->Assign(S->FSearchFooter.get());
    // The copy fires nothing; the panel follows the copied settings here.
    SearchChanged(FSearchFooter.get());
    FPrintSettings->Assign(S->FPrintSettings.get());
    FFilter->Assign(S->FFilter.get());
    FHTMLSettings->Assign(S->FHTMLSettings.get());
    FBands->Assign(S->FBands.get());
    FCellNode->Assign(S->FCellNode.get());
    FSortSettings->Assign(S->FSortSettings.get());
    FDragScrollOptions->Assign(S->FDragScrollOptions.get());
    FDragDropSettings->Assign(S->FDragDropSettings.get());
    FProgressAppearance->Assign(S->FProgressAppearance.get());
    FFixedRowAlways = S->FFixedRowAlways;

    // Counts come before everything indexed by them. The fixed counts follow the totals, as they
    // have to be smaller than these.
    SetColCountEx(S->ColCount());
    SetRowCountEx(S->RowCount());
    SetFixedRowsEx(S->TBaseGrid::FixedRows());
    SetFixedColsEx(S->TBaseGrid::FixedCols());
    // Setting a default size resets the individual ones, so the defaults must precede the loops
    // over widths and heights.
    SetDefaultColWidth(S->DefaultColWidth());
    SetDefRowHeightEx(S->DefaultRowHeight());
    SetFixedRowHeight(S->FixedRowHeight());
    SetFixedColWidth(S->FixedColWidth());
    SetOptions(S->Options());
    for (int c = 0; c < S->ColCount(); ++c) SetColWidths(c, S->ColWidths(c));
    FColumnHeaders->Assign(S->FColumnHeaders.get());
    for (int r = 0; r < S->RowCount(); ++r) SetRowHeights(r, S->RowHeights(r));
    FScrollProportional = S->FScrollProportional;
    FScrollSynch = S->FScrollSynch;
    SetScrollWidth(S->FScrollWidth);
    FScrollHints = S->FScrollHints;
    SetScrollBarAlways(S->FScrollBarAlways);
    SetScrollBars(S->ScrollBars());
    SetScrollColor(S->FScrollColor);
    SetScrollType(S->FScrollType);
    // Contents come last, when the rows and columns that receive them exist.
    AssignCells(Source);
}

// ---- Window and size -----------------------------------------------------------------------

TCustomForm* TRezUzevirOraz::GetParentForm(TControl* Control) { return ::GetParentForm(Control); }

void TRezUzevirOraz::CreateWnd() {
    TBaseGrid::CreateWnd();
    // Flat bars belong to a window: a new one takes them up again.
    if (FScrollType != ssNormal && Parent()) {
        FlatInit();
        FlatUpdate();
    }
    // The window can be created more than once, so the steps below must bear repeating. They are
    // skipped during destruction and for a grid without a parent.
    if (ComponentState().Contains(csDestroying) || !Parent()) return;
    FFooterPanel->SetParent(this);
    FFooterPanel->SetVisible(FFloatingFooter->Visible());
    FSearchPanel->SetParent(this);
    FSearchPanel->SetVisible(FSearchFooter->Visible());
    // A hidden panel gets height 0 so that it takes no room from the cells.
    FSearchPanel->SetHeight(FSearchFooter->Visible() ? 32 : 0);
    // Loaded reads the sizes too, but it runs only for grids streamed from a form; this call also
    // serves a grid built in code.
    if (FColumnSize->Save()) LoadColSizes();
    // The timer belongs to the window handle and dies with it, so each new window needs its own.
    // It ticks every 500 ms.
    FTimerID = ::SetTimer(WindowHandle(), 111, 500);
    // The function pointer is tested before the call. The flag can only change from true to false
    // here.
    if (FIsThemed) FIsThemed = ThemeFunctions().IsThemeActive && ThemeFunctions().IsThemeActive();
    ThemeEditors();
}

// Has to follow each change of FIsThemed, since the editors are told the value and do not look it
// up.
void TRezUzevirOraz::ThemeEditors() {
    FGridCombo->SetIsWinXP(FIsThemed);
    FGridUniCombo->SetIsWinXP(FIsThemed);
    FGridSpin->SetIsWinXP(FIsThemed);
    FGridEditBtn->SetIsWinXP(FIsThemed);
    FGridUnitEditBtn->SetIsWinXP(FIsThemed);
    FGridUniEditBtn->SetIsWinXP(FIsThemed);
    FControlCombo->SetIsWinXP(FIsThemed);
}

void TRezUzevirOraz::DestroyWnd() {
    // The window procedure hears of its window's end (the grid timer, a pan).
    Perform(WM_DESTROY);
    // The tooltip window is owned by the grid's window.
    DestroyToolTip();
    // The window goes last, as both steps above still need it.
    TBaseGrid::DestroyWnd();
}

void TRezUzevirOraz::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The row height test also protects the modulo below from a zero divisor. During a bulk update
    // the height is taken as given.
    if (FIntegralHeight && FUpdateCount == 0 && TBaseGrid::DefaultRowHeight() >= 1) {
        // Whole default rows in the client area.
        const int DRH = TBaseGrid::DefaultRowHeight();
        // Room for the horizontal bar is reserved by the columns visible now, before the new width
        // applies.
        const int S = VisibleColCount() + TBaseGrid::FixedCols() < ColCount() ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        const int B = BorderStyle() == bsSingle ? 2 : 0;
        const int H = AHeight - S - B;
        // For a height of 250 with 22-pixel rows, a single border and no bar, H is 248, the
        // remainder 6, and the result 242 + 4 = 246: eleven whole rows. Passing 246 in again gives
        // 246, so repeated calls do not shrink the grid.
        AHeight = H - (H % DRH) + S + 2 * B;
    }
    TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
    NCPaintProc();
}

void TRezUzevirOraz::Invalidate() {
    // Works once: the flag swallows a single call and resets itself, so it must be set anew for
    // each repaint to be skipped.
    if (FSkipInvalidate) {
        FSkipInvalidate = false;
        return;
    }
    TBaseGrid::Invalidate();
}

void TRezUzevirOraz::Resize() {
    // Showing a scroll bar resizes the client area, which comes back here.
    if (FResizing) return;
    // The guard clears the flag on every way out, exceptions included; a flag left set would
    // switch off all later resizing.
    struct TGuard {
        bool& Flag;
        explicit TGuard(bool& F) : Flag(F) { Flag = true; }
        ~TGuard() { Flag = false; }
    } Guard(FResizing);
    TBaseGrid::Resize();
    const TBackGroundDisplay D = FBackGround->Display();
    // A gradient spans the whole area, so a new size shifts every colour and repainting just the
    // uncovered strip would not do.
    if ((D == bdGradientHorz || D == bdGradientVert) && FBackGround->ColorTo() != clNone) Invalidate();
    UpdateScrollBars(false);
    CellControlsUpdate();
}

void TRezUzevirOraz::UpdateScrollBars(bool Force) {
    // The visible count leaves out the fixed rows, so they are added: 9 visible and 1 fixed fit a
    // grid of 10 rows.
    const bool RowsFit = VisibleRowCount() + TBaseGrid::FixedRows() >= RowCount();
    const bool ColsFit = VisibleColCount() + TBaseGrid::FixedCols() >= ColCount();
    TWindowPeer* P = Peer();
    // Showing or hiding a bar resizes the client area, which comes back here.
    auto Show = [this](int Bar, bool Value) {
        const bool Shown = Bar == SB_VERT ? VertScrollBarVisible() : HorzScrollBarVisible();
        // Asking for the current state first means that an unchanged bar does not set off another
        // resize.
        if (Shown != Value) ShowScrollBar(Bar, Value);
    };
    if (FScrollBarAlways == saNone) {
        // With saNone the bars are left to the base grid. A forced call hides those not needed,
        // but shows none.
        if (!Force) return;
        if (RowsFit) Show(SB_VERT, false);
        if (ColsFit) Show(SB_HORZ, false);
        return;
    }
    // A kept bar stays visible and is disabled when everything fits; a bar not kept is hidden.
    // When the content does not fit, the bar is only enabled here.
    const bool KeepVert = FScrollBarAlways == saVert || FScrollBarAlways == saBoth;
    const bool KeepHorz = FScrollBarAlways == saHorz || FScrollBarAlways == saBoth;
    if (RowsFit) {
        Show(SB_VERT, KeepVert);
        if (P) P->EnableScrollBar(SB_VERT, ESB_DISABLE_BOTH);
    } else if (P) {
        P->EnableScrollBar(SB_VERT, ESB_ENABLE_BOTH);
    }
    if (ColsFit) {
        Show(SB_HORZ, KeepHorz);
        if (P) P->EnableScrollBar(SB_HORZ, ESB_DISABLE_BOTH);
    } else if (P) {
        P->EnableScrollBar(SB_HORZ, ESB_ENABLE_BOTH);
    }
}

void TRezUzevirOraz::UpdateScrollRange() {
    // Showing or hiding a bar changes the client area and can lead back here, so a nested call
    // returns at once.
    if (FInScrollRange) return;
    FInScrollRange = true;
    TBaseGrid::UpdateScrollRange();
    if (FScrollBarAlways != saNone) UpdateScrollBars(false);
    // The class library set its own range: the proportional thumbs follow,
    // once per change rather than per row of a bulk change.
    if (FUpdateCount == 0) {
        UpdateVScroller();
        UpdateHScroller();
    }
    FInScrollRange = false;
}

// Any value of Bar other than SB_VERT is taken as the horizontal bar.
bool TRezUzevirOraz::KeepScrollBar(int Bar) const {
    if (FScrollBarAlways == saBoth) return true;
    return Bar == SB_VERT ? FScrollBarAlways == saVert : FScrollBarAlways == saHorz;
}

// ---- Borrowed components and the table's own windows -----------------------------------------

namespace {

// A borrowed component tells the table when it is freed.
template <class T>
void Borrow(TComponent* Self, T*& Field, T* Value) {
    // Setting the same object again must not touch its registration. The casts below are needed
    // because a field may hold a plain TObject, which cannot announce its end and is stored
    // without notification.
    if (Field == Value) return;
    if (auto* Old = dynamic_cast<TComponent*>(Field)) Old->RemoveFreeNotification(Self);
    Field = Value;
    if (auto* New = dynamic_cast<TComponent*>(Value)) New->FreeNotification(Self);
}

}  // namespace

void TRezUzevirOraz::SetGridImages(TObject* Value) { Borrow(this, FGridImages, Value); }
void TRezUzevirOraz::SetPictureContainer(TPictureContainer* Value) { Borrow(this, FPictureContainer, Value); }
void TRezUzevirOraz::SetFixedDropDownMenu(TPopupMenu* Value) { Borrow(this, FFixedDropDownMenu, Value); }

// Clears the fields directly instead of using the setters: the component is already being freed,
// and Borrow would call into it.
void TRezUzevirOraz::ForgetBorrowed(TComponent* AComponent) {
    if (!AComponent) return;
    if (AComponent == FPictureContainer) FPictureContainer = nullptr;
    if (AComponent == FFixedDropDownMenu) FFixedDropDownMenu = nullptr;
}

// The first arrow speaks for all, since SetArrowColor gives them one colour. Without arrow
// windows, as in the designer, the result is clNone.
TColor TRezUzevirOraz::GetArrowColor() const { return FMoveArrows[0] ? FMoveArrows[0]->Color() : clNone; }

void TRezUzevirOraz::SetArrowColor(TColor Value) {
    for (TArrowWindow* A : FMoveArrows)
        if (A) A->SetColor(Value);
}
