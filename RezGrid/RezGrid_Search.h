// The search bar under the table: its settings (TSearchFooter) and the panel
// with the search edit, the find buttons, the highlight toggle and the
// match-case box.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Classes.h"
#include "ExtCtrls.h"
#include "Graphics.h"
#include "StdCtrls.h"

class TRezGridButton;

// Before the bar's own search: the handler may set DefaultSearch false.
using TSearchEditChangeEvent =
    std::function<void(TObject* Sender, const std::string& Value, bool& DefaultSearch)>;

// Every setter stores and fires OnChange (Sender the settings); Visible and
// the ShowFind.../ShowHighLight/ShowMatchCase setters only on a change.
class TSearchFooter : public TPersistent {
public:
    TSearchFooter();
    ~TSearchFooter() override;
    // Copies every published value but AutoSearch; fires nothing.
    void Assign(TPersistent* Source) override;

#define RZ_SEARCH_VALUE(Type, Name)                       \
    const Type& Name() const { return FV.Name; }          \
    void Set##Name(const Type& Value) {                   \
        FV.Name = Value;                                  \
        Changed();                                        \
    }
#define RZ_SEARCH_SWITCH(Name)                            \
    bool Name() const { return FV.Name; }                 \
    void Set##Name(bool Value) {                          \
        if (FV.Name == Value) return;                     \
        FV.Name = Value;                                  \
        Changed();                                        \
    }
    RZ_SEARCH_VALUE(bool, AutoSearch)
    RZ_SEARCH_VALUE(TColor, Color)
    RZ_SEARCH_VALUE(TColor, ColorTo)   // clNone: the panel is plain Color
    RZ_SEARCH_VALUE(std::string, FindNextCaption)
    RZ_SEARCH_VALUE(std::string, FindPrevCaption)
    RZ_SEARCH_VALUE(std::string, HighLightCaption)
    RZ_SEARCH_VALUE(std::string, HintClose)
    RZ_SEARCH_VALUE(std::string, HintFindNext)
    RZ_SEARCH_VALUE(std::string, HintFindPrev)
    RZ_SEARCH_VALUE(std::string, HintHighlight)
    RZ_SEARCH_VALUE(std::string, MatchCaseCaption)
    RZ_SEARCH_VALUE(bool, SearchActiveColumnOnly)
    // 0 or more (and below the column count): only this column is searched.
    RZ_SEARCH_VALUE(int, SearchColumn)
    RZ_SEARCH_VALUE(bool, SearchMatchStart)
    RZ_SEARCH_VALUE(bool, ShowClose)
    RZ_SEARCH_SWITCH(ShowFindNext)
    RZ_SEARCH_SWITCH(ShowFindPrev)
    RZ_SEARCH_SWITCH(ShowHighLight)
    RZ_SEARCH_SWITCH(ShowMatchCase)
    RZ_SEARCH_SWITCH(Visible)
    RZ_SEARCH_VALUE(bool, AutoThemeAdapt)   // public, not streamed
#undef RZ_SEARCH_VALUE
#undef RZ_SEARCH_SWITCH

    // Owned; SetFont assigns into it.
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);

    // The text of the last button search, kept while AutoSearch is off.
    const std::string& LastSearch() const { return FLastSearch; }
    void SetLastSearch(const std::string& Value) { FLastSearch = Value; }

    TNotifyEvent OnChange;

private:
    void Changed() {
        if (OnChange) OnChange(this);
    }
    struct {
        bool AutoSearch = true;
        TColor Color = clWhite;
        TColor ColorTo = clBtnFace;
        std::string FindNextCaption = "Find &next";
        std::string FindPrevCaption = "Find &previous";
        std::string HighLightCaption = "Highlight";
        std::string HintClose = "Close";
        std::string HintFindNext = "Find next occurence";
        std::string HintFindPrev = "Find previous occurence";
        std::string HintHighlight = "Highlight occurences";
        std::string MatchCaseCaption = "Match case";
        bool SearchActiveColumnOnly = false;
        int SearchColumn = -1;
        bool SearchMatchStart = false;
        bool ShowClose = true, ShowFindNext = true, ShowFindPrev = true;
        bool ShowHighLight = true, ShowMatchCase = true;
        bool Visible = false;
        bool AutoThemeAdapt = false;
    } FV;
    std::unique_ptr<TFont> FFont;
    std::string FLastSearch;
};

// The search edit: Return fires OnReturn instead of reaching the edit, and
// the Return character goes to OnKeyPress and no further, so the edit
// neither beeps nor breaks the line.
class TRetEdit : public TEdit {
public:
    explicit TRetEdit(TComponent* AOwner);
    TNotifyEvent OnReturn;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
};

// The bar's panel: close button, search edit, find-next and find-previous
// buttons, the highlight toggle and the match-case box, at fixed places.
class TSearchPanel : public TPanel {
public:
    explicit TSearchPanel(TComponent* AOwner);

    // clNone: the panel is plain Color; otherwise a gradient to ColorTo.
    TColor ColorTo() const { return FColorTo; }
    void SetColorTo(TColor Value);

    // The controls; owned by the panel.
    TRetEdit* EditControl() const { return FEdit; }
    TRezGridButton* ForwardButton() const { return FForward; }
    TRezGridButton* BackwardButton() const { return FBackward; }
    TRezGridButton* CloseButton() const { return FClose; }
    TRezGridButton* HighlightButton() const { return FHighlight; }
    TCheckBox* MatchCase() const { return FMatchCase; }
    // The highlight toggle is down.
    bool HighlightDown() const;

    TNotifyEvent OnForwardClick;
    TNotifyEvent OnBackwardClick;
    TNotifyEvent OnEditChange;
    TNotifyEvent OnHighlightClick;
    TNotifyEvent OnExitClick;

protected:
    void CreateWnd() override;
    void Paint() override;

private:
    void PlaceControls();
    void EditChanged();

    TRetEdit* FEdit;
    TRezGridButton* FForward;
    TRezGridButton* FBackward;
    TRezGridButton* FClose;
    TRezGridButton* FHighlight;
    TCheckBox* FMatchCase;
    TColor FColorTo = clNone;
};
