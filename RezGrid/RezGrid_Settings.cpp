// The settings objects: defaults, copying and what a change tells the table.
#include "RezGrid.h"

#include "RezObj.h"

namespace {

// Glyph setters copy the caller's bitmap; a null source empties ours.
void CopyGlyph(TBitmap& Dest, const TBitmap* Source) {
    if (Source)
        Dest = *Source;
    else
        Dest = TBitmap();
}

template <typename T>
T* SameClass(TPersistent* Source) {
    return dynamic_cast<T*>(Source);
}

}  // namespace

// ---- TCellNode ----------------------------------------------------------------------

TCellNode::TCellNode(TRezUzevirOraz* AOwner)
    : FOwner(AOwner), FExpandGlyph(std::make_unique<TBitmap>()), FContractGlyph(std::make_unique<TBitmap>()) {}

TCellNode::~TCellNode() = default;

void TCellNode::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TCellNode>(Source)) {
        FV = S->FV;
        CopyGlyph(*FExpandGlyph, S->FExpandGlyph.get());
        CopyGlyph(*FContractGlyph, S->FContractGlyph.get());
    }
}

void TCellNode::SetNodeType(TNodeType Value) {
    if (FV.NodeType == Value) return;
    FV.NodeType = Value;
    FOwner->Repaint();
}

void TCellNode::SetNodeIndent(int Value) {
    if (FV.NodeIndent == Value) return;
    FV.NodeIndent = Value;
    FOwner->Repaint();
}

void TCellNode::SetShowTree(bool Value) {
    if (FV.ShowTree == Value) return;
    FV.ShowTree = Value;
    FOwner->Repaint();
}

void TCellNode::SetShowTreeFull(bool Value) {
    if (FV.ShowTreeFull == Value) return;
    FV.ShowTreeFull = Value;
    FOwner->Repaint();
}

void TCellNode::SetTreeColor(TColor Value) {
    if (FV.TreeColor == Value) return;
    FV.TreeColor = Value;
    FOwner->Repaint();
}

void TCellNode::SetExpandGlyph(const TBitmap* Value) { CopyGlyph(*FExpandGlyph, Value); }
void TCellNode::SetContractGlyph(const TBitmap* Value) { CopyGlyph(*FContractGlyph, Value); }

// ---- TSizeWhileTyping ------------------------------------------------------------------

void TSizeWhileTyping::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TSizeWhileTyping>(Source)) FV = S->FV;
}

// ---- TMouseActions -----------------------------------------------------------------------

void TMouseActions::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TMouseActions>(Source)) FV = S->FV;
}

bool TMouseActions::Designing() const { return FOwner->ComponentState().Contains(csDesigning); }

// At design time the three disjunct modes exclude each other; at run time
// the application may combine them.
void TMouseActions::SetDisjunctRowSelect(bool Value) {
    FV.DisjunctRowSelect = Value;
    if (Value && Designing()) FV.DisjunctColSelect = FV.DisjunctCellSelect = false;
}

void TMouseActions::SetDisjunctColSelect(bool Value) {
    FV.DisjunctColSelect = Value;
    if (Value && Designing()) FV.DisjunctRowSelect = FV.DisjunctCellSelect = false;
}

void TMouseActions::SetDisjunctCellSelect(bool Value) {
    FV.DisjunctCellSelect = Value;
    if (Value && Designing()) FV.DisjunctRowSelect = FV.DisjunctColSelect = false;
}

void TMouseActions::SetEditOnDblClickOnly(bool Value) {
    FV.EditOnDblClickOnly = Value;
    if (Value) {
        TGridOptions Options = FOwner->Options();
        Options >> goEditing;
        FOwner->SetOptions(Options);
    }
}

void TMouseActions::SetHotmailRowSelect(bool Value) {
    FV.HotmailRowSelect = Value;
    FOwner->Repaint();
}

void TMouseActions::SetWheelAction(TWheelAction Value) {
    if (FV.WheelAction == Value) return;
    FV.WheelAction = Value;
    if (OnChange) OnChange(this);
}

// ---- TColumnSize ---------------------------------------------------------------------------

void TColumnSize::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TColumnSize>(Source)) FV = S->FV;
}

void TColumnSize::SetStretch(bool Value) {
    FV.Stretch = Value;
    if (Value && FOwner->Parent()) FOwner->StretchColumn(FOwner->StretchedColumn());
}

// ---- TNavigation ------------------------------------------------------------------------------

void TNavigation::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TNavigation>(Source)) FV = S->FV;
}

void TNavigation::SetAdvanceDirection(TAdvanceDirection Value) {
    if (FV.AdvanceDirection == Value) return;
    FV.AdvanceDirection = Value;
    if (OnChange) OnChange(this);
}

// ---- THTMLSettings ---------------------------------------------------------------------------

THTMLSettings::THTMLSettings() : FColWidths(std::make_unique<TIntList>(0, 0)) {}

THTMLSettings::~THTMLSettings() = default;

void THTMLSettings::Assign(TPersistent* Source) {
    if (auto* S = SameClass<THTMLSettings>(Source)) FV = S->FV;
}

// ---- TPrintSettings ----------------------------------------------------------------------------

TPrintSettings::TPrintSettings(TRezUzevirOraz* AOwner)
    : FOwner(AOwner),
      FTitleLines(std::make_unique<TStringList>()),
      FFont(std::make_unique<TFont>()),
      FFixedFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()),
      FFooterFont(std::make_unique<TFont>()) {}

TPrintSettings::~TPrintSettings() = default;

void TPrintSettings::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TPrintSettings>(Source)) {
        FV = S->FV;
        FTitleLines->Assign(S->FTitleLines.get());
        FFont->Assign(*S->FFont);
        FFixedFont->Assign(*S->FFixedFont);
        FHeaderFont->Assign(*S->FHeaderFont);
        FFooterFont->Assign(*S->FFooterFont);
    }
}

namespace {

// A missing font is the class library's assignment error, never a null read.
void CopyFont(TFont& Dest, const TFont* Source) {
    if (Source)
        Dest.Assign(*Source);
    else
        Dest.Assign(static_cast<TPersistent*>(nullptr));
}

}  // namespace

void TPrintSettings::SetTitleLines(TStrings* Value) { FTitleLines->Assign(Value); }
void TPrintSettings::SetFont(const TFont* Value) { CopyFont(*FFont, Value); }
void TPrintSettings::SetFixedFont(const TFont* Value) { CopyFont(*FFixedFont, Value); }
void TPrintSettings::SetHeaderFont(const TFont* Value) { CopyFont(*FHeaderFont, Value); }
void TPrintSettings::SetFooterFont(const TFont* Value) { CopyFont(*FFooterFont, Value); }

// ---- TFilter ------------------------------------------------------------------------------------

void TFilterData::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TFilterData>(Source)) FV = S->FV;
}

TFilter::TFilter(TRezUzevirOraz* AOwner) : TCollection(CollectionItemClassOf<TFilterData>()), FOwner(AOwner) {}

void TFilter::Assign(TPersistent* Source) {
    if (SameClass<TFilter>(Source)) TCollection::Assign(Source);
}

TFilterData* TFilter::Add() { return static_cast<TFilterData*>(TCollection::Add()); }

TFilterData* TFilter::Insert(int Index) { return static_cast<TFilterData*>(TCollection::Insert(Index)); }

TFilterData* TFilter::Items(int Index) const { return static_cast<TFilterData*>(TCollection::Items(Index)); }

void TFilter::SetItems(int Index, TFilterData* Value) { Items(Index)->Assign(Value); }

TFilterData* TFilter::GetColFilter(int Col) {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Column() == Col) return Items(i);
    TFilterData* Item = Add();
    Item->SetColumn(static_cast<short>(Col));
    return Item;
}

// ---- TBackGround ----------------------------------------------------------------------------------

TBackGround::TBackGround(TRezUzevirOraz* AOwner) : FOwner(AOwner), FBitmap(std::make_unique<TBitmap>()) {}

TBackGround::~TBackGround() = default;

void TBackGround::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TBackGround>(Source)) {
        FV = S->FV;
        CopyGlyph(*FBitmap, S->FBitmap.get());
    }
}

void TBackGround::Changed() { FOwner->Invalidate(); }

void TBackGround::SetTop(int Value) {
    FV.Top = Value;
    Changed();
}

void TBackGround::SetLeft(int Value) {
    FV.Left = Value;
    Changed();
}

void TBackGround::SetDisplay(TBackGroundDisplay Value) {
    FV.Display = Value;
    Changed();
}

void TBackGround::SetBitmap(const TBitmap* Value) {
    CopyGlyph(*FBitmap, Value);
    Changed();
}

void TBackGround::SetCells(TBackGroundCells Value) {
    FV.Cells = Value;
    Changed();
}

void TBackGround::SetColor(TColor Value) {
    FV.Color = Value;
    Changed();
}

void TBackGround::SetColorTo(TColor Value) {
    FV.ColorTo = Value;
    Changed();
}

// ---- TBands ------------------------------------------------------------------------------------------

void TBands::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TBands>(Source)) FV = S->FV;
}

void TBands::Changed() { FOwner->Invalidate(); }

void TBands::SetActive(bool Value) {
    FV.Active = Value;
    Changed();
}

void TBands::SetPrimaryColor(TColor Value) {
    FV.PrimaryColor = Value;
    Changed();
}

void TBands::SetPrimaryLength(int Value) {
    FV.PrimaryLength = Value;
    Changed();
}

void TBands::SetSecondaryColor(TColor Value) {
    FV.SecondaryColor = Value;
    Changed();
}

void TBands::SetSecondaryLength(int Value) {
    FV.SecondaryLength = Value;
    Changed();
}

// ---- TSortSettings --------------------------------------------------------------------------------------

TSortSettings::TSortSettings(TRezUzevirOraz* AOwner)
    : FOwner(AOwner),
      FUpGlyph(std::make_unique<TBitmap>()),
      FDownGlyph(std::make_unique<TBitmap>()),
      FIndexUpGlyph(std::make_unique<TBitmap>()),
      FIndexDownGlyph(std::make_unique<TBitmap>()) {}

TSortSettings::~TSortSettings() = default;

void TSortSettings::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TSortSettings>(Source)) {
        FV = S->FV;
        CopyGlyph(*FUpGlyph, S->FUpGlyph.get());
        CopyGlyph(*FDownGlyph, S->FDownGlyph.get());
        CopyGlyph(*FIndexUpGlyph, S->FIndexUpGlyph.get());
        CopyGlyph(*FIndexDownGlyph, S->FIndexDownGlyph.get());
    }
}

void TSortSettings::SetShow(bool Value) {
    if (FV.Show == Value) return;
    FV.Show = Value;
    FOwner->Invalidate();
}

void TSortSettings::SetRow(int Value) {
    if (Value > FOwner->FixedRows())
        throw Exception("Sort row should be smaller than number of fixed rows");
    FV.Row = Value;
}

void TSortSettings::HeaderChanged(TColor& Field, TColor Value) {
    if (Field == Value) return;
    Field = Value;
    if (FOwner->FixedRows() > 0) FOwner->RepaintRow(FOwner->FixedRows() - 1);
}

void TSortSettings::SetHeaderColor(TColor Value) { HeaderChanged(FV.HeaderColor, Value); }
void TSortSettings::SetHeaderColorTo(TColor Value) { HeaderChanged(FV.HeaderColorTo, Value); }
void TSortSettings::SetHeaderMirrorColor(TColor Value) { HeaderChanged(FV.HeaderMirrorColor, Value); }
void TSortSettings::SetHeaderMirrorColorTo(TColor Value) { HeaderChanged(FV.HeaderMirrorColorTo, Value); }

void TSortSettings::SetUpGlyph(const TBitmap* Value) { CopyGlyph(*FUpGlyph, Value); }
void TSortSettings::SetDownGlyph(const TBitmap* Value) { CopyGlyph(*FDownGlyph, Value); }
void TSortSettings::SetIndexUpGlyph(const TBitmap* Value) { CopyGlyph(*FIndexUpGlyph, Value); }
void TSortSettings::SetIndexDownGlyph(const TBitmap* Value) { CopyGlyph(*FIndexDownGlyph, Value); }

void TSortSettings::Remove() {
    FV.Column = -1;
    FOwner->SortIndexes()->Clear();
    FOwner->RepaintRow(FV.Row);
}

// ---- TControlLook -----------------------------------------------------------------------------------------

TControlLook::TControlLook(TRezUzevirOraz* AOwner)
    : FOwner(AOwner),
      FCheckedGlyph(std::make_unique<TBitmap>()),
      FUnCheckedGlyph(std::make_unique<TBitmap>()),
      FRadioOnGlyph(std::make_unique<TBitmap>()),
      FRadioOffGlyph(std::make_unique<TBitmap>()) {}

TControlLook::~TControlLook() = default;

void TControlLook::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TControlLook>(Source)) {
        FV = S->FV;
        CopyGlyph(*FCheckedGlyph, S->FCheckedGlyph.get());
        CopyGlyph(*FUnCheckedGlyph, S->FUnCheckedGlyph.get());
        CopyGlyph(*FRadioOnGlyph, S->FRadioOnGlyph.get());
        CopyGlyph(*FRadioOffGlyph, S->FRadioOffGlyph.get());
    }
}

template <typename T>
void TControlLook::Store(T& Field, const T& Value) {
    Field = Value;
    FOwner->Invalidate();
}

void TControlLook::SetColor(TColor Value) { Store(FV.Color, Value); }
void TControlLook::SetCommentColor(TColor Value) { Store(FV.CommentColor, Value); }

void TControlLook::SetCheckedGlyph(const TBitmap* Value) {
    CopyGlyph(*FCheckedGlyph, Value);
    FOwner->Invalidate();
}

void TControlLook::SetUnCheckedGlyph(const TBitmap* Value) {
    CopyGlyph(*FUnCheckedGlyph, Value);
    FOwner->Invalidate();
}

void TControlLook::SetRadioOnGlyph(const TBitmap* Value) {
    CopyGlyph(*FRadioOnGlyph, Value);
    FOwner->Invalidate();
}

void TControlLook::SetRadioOffGlyph(const TBitmap* Value) {
    CopyGlyph(*FRadioOffGlyph, Value);
    FOwner->Invalidate();
}

void TControlLook::SetFixedGradientFrom(TColor Value) {
    FV.FixedGradientFrom = Value;
    if (Value != clNone) FOwner->SetLookGradFrom(ColorToRGB(Value));
}

void TControlLook::SetFixedGradientTo(TColor Value) {
    FV.FixedGradientTo = Value;
    if (Value != clNone) FOwner->SetLookGradTo(ColorToRGB(Value));
}

void TControlLook::SetFixedGradientMirrorFrom(TColor Value) {
    FV.FixedGradientMirrorFrom = Value;
    if (Value != clNone) FOwner->SetLookGradMirrorFrom(ColorToRGB(Value));
}

void TControlLook::SetFixedGradientMirrorTo(TColor Value) {
    FV.FixedGradientMirrorTo = Value;
    if (Value != clNone) FOwner->SetLookGradMirrorTo(ColorToRGB(Value));
}

void TControlLook::SetFixedGradientHoverFrom(TColor Value) {
    FV.FixedGradientHoverFrom = Value;
    if (Value != clNone) FOwner->FLookGradHoverFrom = ColorToRGB(Value);
}

void TControlLook::SetFixedGradientHoverTo(TColor Value) {
    FV.FixedGradientHoverTo = Value;
    if (Value != clNone) FOwner->FLookGradHoverTo = ColorToRGB(Value);
}

void TControlLook::SetFixedGradientHoverMirrorFrom(TColor Value) {
    FV.FixedGradientHoverMirrorFrom = Value;
    if (Value != clNone) FOwner->FLookGradHoverMirrorFrom = ColorToRGB(Value);
}

void TControlLook::SetFixedGradientHoverMirrorTo(TColor Value) {
    FV.FixedGradientHoverMirrorTo = Value;
    if (Value != clNone) FOwner->FLookGradHoverMirrorTo = ColorToRGB(Value);
}

void TControlLook::SetFixedGradientHoverBorder(TColor Value) {
    FV.FixedGradientHoverBorder = Value;
    if (Value != clNone) FOwner->FLookGradHoverBorder = ColorToRGB(Value);
}

void TControlLook::SetFixedDropDownButton(bool Value) { Store(FV.FixedDropDownButton, Value); }
void TControlLook::SetCheckSize(int Value) { Store(FV.CheckSize, Value); }
void TControlLook::SetCheckAlwaysActive(bool Value) { Store(FV.CheckAlwaysActive, Value); }
void TControlLook::SetRadioSize(int Value) { Store(FV.RadioSize, Value); }
void TControlLook::SetRadioAlwaysActive(bool Value) { Store(FV.RadioAlwaysActive, Value); }
void TControlLook::SetControlStyle(TControlLookStyle Value) { Store(FV.ControlStyle, Value); }
void TControlLook::SetDropDownAlwaysVisible(bool Value) { Store(FV.DropDownAlwaysVisible, Value); }
void TControlLook::SetSpinButtonsAlwaysVisible(bool Value) { Store(FV.SpinButtonsAlwaysVisible, Value); }
void TControlLook::SetFlatButton(bool Value) { Store(FV.FlatButton, Value); }
void TControlLook::SetNoDisabledCheckRadioLook(bool Value) { Store(FV.NoDisabledCheckRadioLook, Value); }
void TControlLook::SetNoDisabledButtonLook(bool Value) { Store(FV.NoDisabledButtonLook, Value); }
void TControlLook::SetProgressBorderColor(TColor Value) { Store(FV.ProgressBorderColor, Value); }
void TControlLook::SetProgressMarginX(int Value) { Store(FV.ProgressMarginX, Value); }
void TControlLook::SetProgressMarginY(int Value) { Store(FV.ProgressMarginY, Value); }
void TControlLook::SetProgressXP(bool Value) { Store(FV.ProgressXP, Value); }

// ---- TGrouping ------------------------------------------------------------------------------------------------

void TGrouping::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TGrouping>(Source)) FV = S->FV;
}

// ---- TDragDropSettings ----------------------------------------------------------------------------------------

void TDragDropSettings::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TDragDropSettings>(Source)) FV = S->FV;
}

void TDragDropSettings::SetOleDropTarget(bool Value) {
    if (FV.OleDropTarget == Value) return;
    FV.OleDropTarget = Value;
    if (FOwner->ComponentState().Contains(csDesigning)) return;
    if (Value)
        FOwner->RegisterDropTarget();
    else
        FOwner->RevokeDropTarget();
}

void TDragDropSettings::SetOleDropRTF(bool Value) {
    FV.OleDropRTF = Value;
    FOwner->SetDropRTF(Value);
}

// ---- TBalloonSettings / TShowModified ---------------------------------------------------------------------------

void TBalloonSettings::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TBalloonSettings>(Source)) FV = S->FV;
}

void TBalloonSettings::SetEnable(bool Value) {
    FV.Enable = Value;
    if (OnEnableChange) OnEnableChange(this);
}

void TShowModified::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TShowModified>(Source)) FV = S->FV;
}

void TShowModified::SetColor(TColor Value) {
    FV.Color = Value;
    if (OnChange) OnChange(this);
}

// ---- TDragScrollOptions ----------------------------------------------------------------------------------------------

void TDragScrollDelays::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TDragScrollDelays>(Source)) FV = S->FV;
}

void TDragScrollMargins::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TDragScrollMargins>(Source)) FV = S->FV;
}

TDragScrollOptions::TDragScrollOptions()
    : FDelays(std::make_unique<TDragScrollDelays>()), FMargins(std::make_unique<TDragScrollMargins>()) {}

TDragScrollOptions::~TDragScrollOptions() = default;

void TDragScrollOptions::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TDragScrollOptions>(Source)) {
        FV = S->FV;
        FDelays->Assign(S->FDelays.get());
        FMargins->Assign(S->FMargins.get());
    }
}

// ---- TGridProgressAppearance ---------------------------------------------------------------------------------------

void TGridProgressAppearance::Assign(TPersistent* Source) {
    if (auto* S = SameClass<TGridProgressAppearance>(Source)) {
        FV = S->FV;
        Changed();
    }
}
