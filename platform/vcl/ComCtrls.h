// The rich edit control, as far as the table's rich-text cells use it: its
// content as rich text and as plain text. Without a window it keeps the
// content only; the host shows it when one exists.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Controls.h"
#include "RichText.h"
#include "StdCtrls.h"
#include "SysUtils.h"

class TStream;

// The plain text a rich edit shows for rich text: control words and
// destinations dropped, paragraphs as CR LF, "\'hh" bytes in code page 932,
// "\uN" characters, other characters as they stand (UTF-8). The closing
// paragraph mark is not part of the text.
std::string RtfToPlainText(std::string_view Rtf);
// Rich text of a plain text: one paragraph per line, every character that is
// not plain ASCII as "\uN?".
std::string PlainTextToRtf(std::string_view Text);

// Character formats of a rich edit (EM_SETCHARFORMAT, EM_GETCHARFORMAT).
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;
constexpr WPARAM SCF_DEFAULT = 0;
constexpr WPARAM SCF_SELECTION = 1;
constexpr WPARAM SCF_ALL = 4;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
// Twips per pixel at 96 dots per inch.
constexpr int TwipsPerPixel = 15;

// Sizes and offsets in twips; yOffset raises (positive) or lowers the text.
struct CHARFORMATA {
    UINT cbSize = sizeof(CHARFORMATA);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    int yHeight = 0;
    int yOffset = 0;
    TColor crTextColor = 0;
    Byte bCharSet = 0;
    Byte bPitchAndFamily = 0;
    char szFaceName[32] = {};
};

// Characters [cpMin, cpMax); cpMax -1: to the end.
struct CHARRANGE {
    int cpMin = 0;
    int cpMax = -1;
};

// EM_FORMATRANGE: the characters chrg laid out in rc (twips) on hdc;
// rc.Bottom comes back as the bottom of the text laid out.
struct FORMATRANGE {
    TCanvas* hdc = nullptr;
    TCanvas* hdcTarget = nullptr;
    TRect rc;
    TRect rcPage;
    CHARRANGE chrg;
};

// EN_REQUESTRESIZE: the size the content asks for (pixels, client coordinates).
struct REQRESIZE {
    NMHDR nmhdr;
    TRect rc;
};

// Lines is the text a line at a time: changing either changes the other.
// The content keeps its formatting as runs: EM_SETCHARFORMAT formats the
// selection (or all), EM_GETCHARFORMAT tells the format of the selection,
// EM_FORMATRANGE lays the content out on a canvas. With ENM_REQUESTRESIZE
// in the event mask, each change of the content sends the parent
// EN_REQUESTRESIZE with the size the content needs at the client width.
// Positions count characters of Text (CR LF two).
class TRichEdit : public TWinControl, public TNativeViewHolder {
public:
    explicit TRichEdit(TComponent* AOwner);
    ~TRichEdit() override;

    // The rest of Stream: rich text when it starts with "{\rtf", else plain text.
    void LoadFromStream(TStream* Stream);
    // The content as rich text (an empty document has its header too).
    void SaveToStream(TStream* Stream) const;
    void Clear();
    // Plain text, lines separated by CR LF; setting it drops the formatting.
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    // As loaded, or as written again after a format changed.
    std::string RichText() const { return FRtf.empty() ? PlainTextToRtf(FText) : FRtf; }
    // The content as formatted runs.
    std::vector<TRtfRun> Runs() const;
    TStrings* Lines() const { return FLines.get(); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    int SelStart() const { return FSelStart; }
    void SetSelStart(int Value);
    int SelLength() const { return FSelLength; }
    void SetSelLength(int Value);
    // The size the content takes laid out at Width pixels.
    TSize ContentSize(int Width) const;
    // The user changed the text in the native widget: OnChange.
    void UserEdited(const std::string& NewText);
    // ... with its formats, the caret at CaretPos.
    void UserEditedRuns(const std::vector<TRtfRun>& Runs, int CaretPos);

    TNotifyEvent OnChange;

protected:
    void Dispatch(TMessage& Message) override;

private:
    void TextChanged();
    void LinesChanged();
    void SetRuns(const std::vector<TRtfRun>& Runs);
    void ContentChanged();
    void RequestResize();
    void CharFormatMessage(TMessage& Message);
    LRESULT FormatRange(WPARAM Render, FORMATRANGE* Range);
    std::string FText;
    std::string FRtf;   // as loaded, kept while the text is not changed
    std::unique_ptr<TStringList> FLines;
    bool FSyncingLines = false;
    bool FReadOnly = false;
    int FSelStart = 0;
    int FSelLength = 0;
    DWORD FEventMask = 0;
};

// ---- Date-time picker --------------------------------------------------------------

// The date-time picker's notifications (WM_NOTIFY codes).
constexpr UINT DTN_FIRST = UINT(-760);
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;
constexpr UINT DTN_DROPDOWN = DTN_FIRST + 6;
constexpr UINT DTN_CLOSEUP = DTN_FIRST + 7;
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

struct SYSTEMTIME {
    Word wYear = 0;
    Word wMonth = 0;
    Word wDayOfWeek = 0;   // 0 = Sunday
    Word wDay = 0;
    Word wHour = 0;
    Word wMinute = 0;
    Word wSecond = 0;
    Word wMilliseconds = 0;
};

// DTN_DATETIMECHANGE: the new value, all zero with GDT_NONE (unchecked).
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags = GDT_VALID;
    SYSTEMTIME st;
};

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateMode { dmComboBox, dmUpDown };

// A date or a time with its editor: a drop-down calendar (dmComboBox) or
// up-down buttons, and a check box that switches the value off. Each change
// by the user reaches the parent as WM_NOTIFY DTN_DATETIMECHANGE and comes
// back as CN_NOTIFY (OnChange); opening and closing the calendar are
// DTN_DROPDOWN and DTN_CLOSEUP. F4 and Alt+Down open the calendar.
class TDateTimePicker : public TWinControl, public TNativeViewHolder {
public:
    explicit TDateTimePicker(TComponent* AOwner);

    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind Value);
    TDTDateMode DateMode() const { return FDateMode; }
    void SetDateMode(TDTDateMode Value);
    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime Value);
    // The day (the time kept) and the time of day (the day kept).
    TDateTime Date() const;
    void SetDate(TDateTime Value);
    TDateTime Time() const;
    void SetTime(TDateTime Value);
    // With ShowCheckbox the user may switch the value off.
    bool ShowCheckbox() const { return FShowCheckbox; }
    void SetShowCheckbox(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    // The value in the fixed locale's short date or long time format.
    std::string Text() const;
    // The calendar is open (only a date in dmComboBox mode has one).
    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool Value);
    // The value as SYSTEMTIME.
    SYSTEMTIME SystemTime() const;

    // What the user did in the native widget.
    void UserChanged(TDateTime Value);
    void UserChecked(bool Value);
    void UserDropDown();
    void UserCloseUp();

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    virtual void Change();
    void KeyDown(Word& Key, TShiftState Shift) override;
    void Dispatch(TMessage& Message) override;

private:
    bool HasCalendar() const { return FKind == dtkDate && FDateMode == dmComboBox; }
    void NotifyChange();
    void Notify(UINT Code);
    TDateTimeKind FKind = dtkDate;
    TDTDateMode FDateMode = dmComboBox;
    TDateTime FDateTime = 0;
    bool FShowCheckbox = false;
    bool FChecked = true;
    bool FDroppedDown = false;
};

// ---- Page control --------------------------------------------------------------------

class TPageControl;

// A page of a page control: shown while it is the active page. OnShow and
// OnHide follow whether the page is on screen (the form shown included).
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    // Index among the page control's pages, -1 without one.
    int PageIndex() const;
    // A hidden tab keeps its page: code can still make it the active one.
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void Dispatch(TMessage& Message) override;

private:
    void ShowingChanged();
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    bool FWasShowing = false;
    friend class TPageControl;
};

class TPageControl : public TWinControl, public TNativeViewHolder {
public:
    // Height of the row of tabs above the pages.
    static constexpr int TabRowHeight = 20;
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    int PageCount() const { return int(FPages.size()); }
    TTabSheet* Pages(int Index) const;
    // Set in code: no OnChanging/OnChange.
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Page);
    int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
    void SetActivePageIndex(int Index);
    // Tabs shown (TabVisible pages); with none the page control shows only
    // the current page.
    int VisibleTabCount() const;
    // The user clicked a tab: OnChanging may refuse, then OnChange.
    void UserSelectPage(TTabSheet* Page);
    // Where the pages go: inside the frame, below the tabs when any is shown.
    TRect DisplayRect() const;
    // A page's tab caption, visibility or order changed.
    void TabsChanged();

    TNotifyEvent OnChange;
    std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;

protected:
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void Dispatch(TMessage& Message) override;

private:
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    friend class TTabSheet;
};

// ---- Status bar ---------------------------------------------------------------------------

class TStatusBar;

// One panel of a status bar: its text and width in pixels (the last panel
// takes the rest of the bar).
class TStatusPanel : public TCollectionItem {
public:
    explicit TStatusPanel(TCollection* ACollection) : TCollectionItem(ACollection) {}
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

private:
    std::string FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

class TStatusPanels : public TCollection {
public:
    explicit TStatusPanels(TStatusBar* Bar);
    TStatusPanel* Add();
    TStatusPanel* Items(int Index) const;
    TStatusBar* StatusBar() const { return FBar; }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TStatusBar* FBar;
};

// A bar along the bottom of its parent (alBottom): either one SimpleText
// (SimplePanel) or its Panels side by side.
class TStatusBar : public TCustomControl, public TNativeViewHolder {
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    TStatusPanels* Panels() const { return FPanels.get(); }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& Value);
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value);
    // Client rectangle of panel Index.
    TRect PanelRect(int Index) const;
    void PanelsChanged();

protected:
    void Paint() override;

private:
    std::unique_ptr<TStatusPanels> FPanels;
    bool FSimplePanel = false;
    std::string FSimpleText;
    bool FSizeGrip = true;
};

// ---- Progress bar -------------------------------------------------------------------------

// Position is kept within Min..Max.
class TProgressBar : public TWinControl, public TNativeViewHolder {
public:
    explicit TProgressBar(TComponent* AOwner);
    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    int Step() const { return FStep; }
    void SetStep(int Value) { FStep = Value; }
    // Position moves on by Step (by Delta); past Max it starts again from Min.
    void StepIt();
    void StepBy(int Delta);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value);

private:
    void Changed();
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FStep = 10;
    bool FSmooth = false;
};
