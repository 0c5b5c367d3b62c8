/*
 * Implements the status bar with its panels, and the progress bar. A panel setter stores its value
 * and reports through the collection, whose Update ends in PanelsChanged on the bar, which asks
 * for a repaint and refreshes the view. Paint works the layout out afresh through PanelRect, so no
 * positions are stored. The progress bar's setters and StepBy keep Min <= Position <= Max.
 */
#include <algorithm>

#include "ComCtrls.h"

// ---- Status bar ---------------------------------------------------------------------------

void TStatusPanel::SetText(const std::string& Value)
{
    if (FText == Value)
        return;
    FText = Value;
    Changed(false);
}

void TStatusPanel::SetWidth(int Value)
{
    // Clamped before the comparison, so -5 on a panel of width 0 counts as no change.
    Value = std::max(0, Value);
    if (FWidth == Value)
        return;
    FWidth = Value;
    // True reports a change to all items: a new width moves the panels after this one.
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Changed(false);
}

TStatusPanels::TStatusPanels(TStatusBar* Bar) : TCollection(CollectionItemClassOf<TStatusPanel>()), FBar(Bar) {}

TStatusPanel* TStatusPanels::Add()
{
    return static_cast<TStatusPanel*>(TCollection::Add());
}

TStatusPanel* TStatusPanels::Items(int Index) const
{
    return static_cast<TStatusPanel*>(TCollection::Items(Index));
}

void TStatusPanels::Update(TCollectionItem*)
{
    if (FBar)
        FBar->PanelsChanged();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this))
{
    FControlStyle >> csAcceptsControls;
    SetBounds(0, 0, 200, 19);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar()
{
    // The panels go first and must not call back into a bar half taken down.
    FPanels.reset();
}

void TStatusBar::PanelsChanged()
{
    // Null while the destructor's reset deletes the panels: reset clears the pointer before it
    // deletes.
    if (!FPanels)
        return;
    Invalidate();
    ViewChanged();
}

void TStatusBar::SetSimplePanel(bool Value)
{
    if (FSimplePanel == Value)
        return;
    FSimplePanel = Value;
    PanelsChanged();
}

void TStatusBar::SetSimpleText(const std::string& Value)
{
    if (FSimpleText == Value)
        return;
    FSimpleText = Value;
    PanelsChanged();
}

void TStatusBar::SetSizeGrip(bool Value)
{
    FSizeGrip = Value;
    PanelsChanged();
}

TRect TStatusBar::PanelRect(int Index) const
{
    const TRect client = ClientRect();
    int left = 0;
    for (int i = 0; i < FPanels->Count(); ++i) {
        const bool last = i == FPanels->Count() - 1;
        // Widths 50 and 80 in a bar 200 wide give 0..50 and 50..200. The max leaves the last panel
        // zero width when the earlier ones already pass the edge.
        const int right = last ? std::max(left, int(client.Right)) : left + FPanels->Items(i)->Width();
        if (i == Index)
            return TRect(left, client.Top, right, client.Bottom);
        left = right;
    }
    return TRect(0, 0, 0, 0);
}

void TStatusBar::Paint()
{
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(client);
    c->SetFont(Font());
    auto text = [c](const std::string& Text, TRect R, TAlignment Alignment) {
        // Keeps DrawText from filling behind the text; the next Paint sets bsSolid again before
        // its fill.
        c->Brush()->SetStyle(bsClear);
        R = TRect(R.Left + 3, R.Top, R.Right - 3, R.Bottom);
        const unsigned fmt =
            Alignment == taCenter ? DT_CENTER : Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
        c->DrawText(Text, R, fmt | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    };
    // A bar without panels shows SimpleText even with SimplePanel off.
    if (FSimplePanel || FPanels->Count() == 0) {
        text(FSimpleText, client, taLeftJustify);
        return;
    }
    for (int i = 0; i < FPanels->Count(); ++i) {
        TRect r = PanelRect(i);
        TRect edge = TRect(r.Left, r.Top + 2, r.Right - 2, r.Bottom);
        c->DrawEdge(edge, BDR_SUNKENOUTER, BF_RECT);
        text(FPanels->Items(i)->Text(), r, FPanels->Items(i)->Alignment());
    }
}

// ---- Progress bar -------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle >> csClickEvents;
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::Changed()
{
    Invalidate();
    ViewChanged();
}

void TProgressBar::SetMin(int Value)
{
    FMin = Value;
    // The other limit gives way, since std::clamp is undefined with its bounds reversed.
    if (FMax < FMin)
        FMax = FMin;
    FPosition = std::clamp(FPosition, FMin, FMax);
    Changed();
}

void TProgressBar::SetMax(int Value)
{
    FMax = Value;
    if (FMin > FMax)
        FMin = FMax;
    FPosition = std::clamp(FPosition, FMin, FMax);
    Changed();
}

void TProgressBar::SetPosition(int Value)
{
    Value = std::clamp(Value, FMin, FMax);
    if (FPosition == Value)
        return;
    FPosition = Value;
    Changed();
}

void TProgressBar::StepIt()
{
    StepBy(FStep);
}

void TProgressBar::StepBy(int Delta)
{
    // long long, as the sum and the range may exceed an int. Past Max it wraps over Max - Min + 1
    // positions: in 0..100, 95 plus 10 gives 0 + (105 - 100 - 1) % 101 = 4. Below Min it stops at
    // Min.
    long long next = static_cast<long long>(FPosition) + Delta;
    if (next > FMax)
        next = FMin + (next - FMax - 1) % (static_cast<long long>(FMax) - FMin + 1);
    else if (next < FMin)
        next = FMin;
    FPosition = int(next);
    Changed();
}

void TProgressBar::SetSmooth(bool Value)
{
    FSmooth = Value;
    Changed();
}
