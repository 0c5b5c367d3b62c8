/*
 * Turns the stored choices into one request to the folder dialog service and hands back what the
 * user picked. Execute resolves the start folder and the root, runs the dialog with the main
 * window disabled and copies the result out on success. Meanwhile the dialog reports to
 * BrowseCallback, which places it, lets SelectionChanged supply a status text and a button state,
 * and passes both on. FInitialSelection and FShowPath carry values to that callback, so they must
 * be set before the dialog opens.
 */
#include "Shbffex.h"

#include "Forms.h"
#include "ShlObj.h"
#include "SysUtils.h"

namespace {
// Special-folder numbers in the order of both enumerations.
constexpr int KSpecialFolders[] = {
    CSIDL_DESKTOP,  CSIDL_DESKTOP, CSIDL_DRIVES, CSIDL_DESKTOPDIRECTORY, CSIDL_FAVORITES, CSIDL_PROGRAMS,
    CSIDL_RECENT,   CSIDL_SENDTO,  CSIDL_STARTMENU, CSIDL_STARTUP, CSIDL_TEMPLATES,
};

// One lookup serves both enumerations because their values stand in the same order: sfDrives and
// rfDrives are both 2 and give CSIDL_DRIVES. A value inserted in one has to go into the other and
// the table too.
int SpecialFolderOf(int Index)
{
    // The manual value falls back to the desktop.
    return Index >= 0 && Index < int(std::size(KSpecialFolders)) ? KSpecialFolders[Index] : CSIDL_DESKTOP;
}

// The application window stays disabled while the dialog runs, and gets its
// former state back however the dialog ends.
class TDisabledMainWindow {
public:
    TDisabledMainWindow() : FForm(Application ? Application->MainForm() : nullptr)
    {
        if (FForm) {
            // Read before disabling, so a window that was already disabled stays so afterwards.
            FWasEnabled = FForm->Enabled();
            FForm->SetEnabled(false);
        }
    }
    ~TDisabledMainWindow()
    {
        if (FForm)
            FForm->SetEnabled(FWasEnabled);
    }
    TDisabledMainWindow(const TDisabledMainWindow&) = delete;
    TDisabledMainWindow& operator=(const TDisabledMainWindow&) = delete;

private:
    TCustomForm* FForm;
    bool FWasEnabled = true;
};
}  // namespace

TSHBrowseForFolderEx::TSHBrowseForFolderEx(TComponent* AOwner) : TComponent(AOwner) {}

void TSHBrowseForFolderEx::SetSelectFolder(TSelectFolder Value)
{
    if (FSelectFolder != Value)
        FSelectFolder = Value;
}

void TSHBrowseForFolderEx::SetSelectFolderName(const std::string& Value)
{
    if (FSelectFolderName != Value)
        FSelectFolderName = Value;
}

void TSHBrowseForFolderEx::SetRootFolder(TRootFolder Value)
{
    if (FRootFolder != Value)
        FRootFolder = Value;
}

void TSHBrowseForFolderEx::SetRootFolderName(const std::string& Value)
{
    if (FRootFolderName != Value)
        FRootFolderName = Value;
}

void TSHBrowseForFolderEx::SetCaption(const std::string& Value)
{
    if (FCaption != Value)
        FCaption = Value;
}

void TSHBrowseForFolderEx::SetOptions(TSHBrowseOptions Value)
{
    if (!(FOptions == Value))
        FOptions = Value;
}

void TSHBrowseForFolderEx::SetShowStyle(TShowStyle Value)
{
    if (FShowStyle != Value)
        FShowStyle = Value;
}

int TSHBrowseForFolderEx::SpecialFolder(TSelectFolder Value)
{
    return SpecialFolderOf(int(Value));
}

int TSHBrowseForFolderEx::SpecialFolder(TRootFolder Value)
{
    return SpecialFolderOf(int(Value));
}

// The table is indexed by the option's value and must follow the enumeration's order. For
// sboReturnOnlyFSDirs with sboStatusTextAndShowPath the loop adds BIF_RETURNONLYFSDIRS at 2 and
// BIF_STATUSTEXT at 3, sets ShowPath and stops; sboStatusText alone gives the same status flag
// with ShowPath false.
unsigned TSHBrowseForFolderEx::BrowseFlags(TSHBrowseOptions Options, bool& ShowPath)
{
    static constexpr unsigned flags[] = {BIF_DONTGOBELOWDOMAIN, BIF_RETURNFSANCESTORS, BIF_RETURNONLYFSDIRS,
                                         BIF_STATUSTEXT, BIF_STATUSTEXT};
    ShowPath = false;
    unsigned result = 0;
    for (int o = sboDontGoBelowDomain; o <= sboStatusText; ++o) {
        if (!Options.Contains(TSHBrowseOption(o)))
            continue;
        result |= flags[o];
        if (o == sboStatusTextAndShowPath) {
            // The option after it sets the same flag.
            ShowPath = true;
            break;
        }
    }
    return result;
}

// A 320 x 440 dialog in a 1920 x 1040 work area goes to (1600 / 2, 600 / 3) = (800, 200).
TPoint TSHBrowseForFolderEx::CenterScreenPosition(const TRect& WorkArea, int Width, int Height)
{
    return TPoint((WorkArea.Width() - Width) / 2, (WorkArea.Height() - Height) / 3);
}

// A manual name that is empty or no folder falls through to Csidl, which is the desktop for the
// manual values.
std::string TSHBrowseForFolderEx::ResolveFolder(bool Manual, const std::string& Name, int Csidl)
{
    if (Manual && !Name.empty() && DirectoryExists(Name))
        return Name;
    return SpecialFolderPath(Csidl);
}

bool TSHBrowseForFolderEx::Execute()
{
    // Emptied first, so a cancelled or failed run leaves no names from an earlier one.
    FFolderName.clear();
    FDisplayName.clear();
    FInitialSelection =
        ResolveFolder(FSelectFolder == sfManual, FSelectFolderName, SpecialFolder(FSelectFolder));
    const std::string root = ResolveFolder(FRootFolder == rfManual, FRootFolderName, SpecialFolder(FRootFolder));
    // An empty root ends the run before the dialog opens, whereas an empty start folder merely
    // means no preselection.
    if (root.empty()) {
        FInitialSelection.clear();
        return false;
    }
    TFolderBrowseRequest request;
    request.Caption = FCaption;
    request.Root = root;
    request.Flags = BrowseFlags(FOptions, FShowPath);
    request.Callback = [this](TFolderDialogWindow& Dialog, TFolderDialogEvent Event, const std::string& Path) {
        BrowseCallback(Dialog, Event, Path);
    };
    bool chosen = false;
    {
        // The block ends the guard's life, so the main window has its state back before the result
        // is looked at.
        TDisabledMainWindow modal;
        chosen = FileDialogService().BrowseForFolder(request);
    }
    FInitialSelection.clear();
    if (!chosen)
        return false;
    FDisplayName = request.DisplayName;
    FFolderName = request.Folder;
    return true;
}

void TSHBrowseForFolderEx::SelectionChanged(TFolderDialogWindow* Wnd, const std::string& Path,
                                            std::string& ShowText, TOKButtonState& OKButtonState)
{
    if (FOnSelectionChanged)
        FOnSelectionChanged(this, Wnd, Path, ShowText, OKButtonState);
}

void TSHBrowseForFolderEx::BrowseCallback(TFolderDialogWindow& Dialog, TFolderDialogEvent Event,
                                          const std::string& Path)
{
    std::string status;
    std::string selected;
    TOKButtonState state = obsDefault;
    if (Event == fdeInitialized) {
        if (!FInitialSelection.empty())
            Dialog.SetSelection(FInitialSelection);
        const TRect bounds = Dialog.BoundsRect();
        if (FShowStyle == ssCenterScreen) {
            const TPoint p = CenterScreenPosition(Dialog.WorkArea(), bounds.Width(), bounds.Height());
            Dialog.MoveTo(p.X, p.Y);
        } else if (FShowStyle == ssClient) {
            auto* form = dynamic_cast<TCustomForm*>(Owner());
            // Without a form as owner, or before its window exists, the dialog is not moved.
            if (form && form->HandleAllocated()) {
                const TPoint p = form->ClientToScreen(TPoint(0, 0));
                Dialog.MoveTo(p.X, p.Y);
            }
        }
    } else {
        selected = Path;
        SelectionChanged(&Dialog, selected, status, state);
    }
    // Replaces a text the handler has set: with this option the status line shows the path.
    if (FShowPath)
        status = selected;
    Dialog.SetStatusText(status);
    // obsDefault leaves the OK button as the dialog has it.
    if (state == obsEnabled)
        Dialog.SetOKEnabled(true);
    else if (state == obsDisabled)
        Dialog.SetOKEnabled(false);
}
