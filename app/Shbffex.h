// TSHBrowseForFolderEx: the folder-browse dialog as a component. A form sets
// where the dialog starts, what it shows and where it goes, and calls
// Execute; on success FolderName and DisplayName name the chosen folder.
#pragma once

#include <functional>
#include <string>

#include "Classes.h"
#include "Dialogs.h"
#include "SysSet.h"

enum TSelectFolder {
    sfDesktop, sfManual, sfDrives, sfDesktopDir, sfFavorites, sfPrograms, sfRecent, sfSendTo, sfStartMenu,
    sfStartup, sfTemplates
};
enum TRootFolder {
    rfDesktop, rfManual, rfDrives, rfDesktopDir, rfFavorites, rfPrograms, rfRecent, rfSendTo, rfStartMenu,
    rfStartup, rfTemplates
};
enum TSHBrowseOption {
    sboDontGoBelowDomain, sboReturnFSAncestors, sboReturnOnlyFSDirs, sboStatusTextAndShowPath, sboStatusText
};
using TSHBrowseOptions = Set<TSHBrowseOption, sboDontGoBelowDomain, sboStatusText>;
// The grid's scroll styles have an ssNone too: this one is Shbffex::ssNone
// wherever both are seen.
namespace Shbffex {
enum TShowStyle { ssNone, ssCenterScreen, ssClient };
}
using Shbffex::TShowStyle;
using Shbffex::ssCenterScreen;
using Shbffex::ssClient;
enum TOKButtonState { obsDefault, obsEnabled, obsDisabled };

// Wnd is the open dialog; ShowText and OKButtonState go back to it.
using TSHBrowseEvent = std::function<void(TObject* Sender, TFolderDialogWindow* Wnd, const std::string& Path,
                                          std::string& ShowText, TOKButtonState& OKButtonState)>;

class TSHBrowseForFolderEx : public TComponent {
public:
    explicit TSHBrowseForFolderEx(TComponent* AOwner);

    TSelectFolder SelectFolder() const { return FSelectFolder; }
    void SetSelectFolder(TSelectFolder Value);
    const std::string& SelectFolderName() const { return FSelectFolderName; }
    void SetSelectFolderName(const std::string& Value);
    TRootFolder RootFolder() const { return FRootFolder; }
    void SetRootFolder(TRootFolder Value);
    const std::string& RootFolderName() const { return FRootFolderName; }
    void SetRootFolderName(const std::string& Value);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    TSHBrowseOptions Options() const { return FOptions; }
    void SetOptions(TSHBrowseOptions Value);
    TShowStyle ShowStyle() const { return FShowStyle; }
    void SetShowStyle(TShowStyle Value);
    const TSHBrowseEvent& OnSelectionChanged() const { return FOnSelectionChanged; }
    void SetOnSelectionChanged(TSHBrowseEvent Value) { FOnSelectionChanged = std::move(Value); }

    // Shows the dialog modally: true when a folder was chosen, false on
    // cancel or when the root cannot be found.
    virtual bool Execute();
    // Tells OnSelectionChanged, when assigned.
    virtual void SelectionChanged(TFolderDialogWindow* Wnd, const std::string& Path, std::string& ShowText,
                                  TOKButtonState& OKButtonState);

    // Path of the chosen folder ("" when it has none) and the name shown for it.
    const std::string& FolderName() const { return FFolderName; }
    const std::string& DisplayName() const { return FDisplayName; }

    // The shell's special-folder number of each value.
    static int SpecialFolder(TSelectFolder Value);
    static int SpecialFolder(TRootFolder Value);
    // The dialog flags of an option set; ShowPath tells whether the status
    // line shows the selected path.
    static unsigned BrowseFlags(TSHBrowseOptions Options, bool& ShowPath);
    // Top-left of a dialog of this size centred across the work area and a
    // third down, counted from the screen origin.
    static TPoint CenterScreenPosition(const TRect& WorkArea, int Width, int Height);
    // The folder a manual name or a special folder stands for: the name when
    // it is a folder, else the special folder's path ("" when it has none).
    static std::string ResolveFolder(bool Manual, const std::string& Name, int Csidl);

    // Puts the component on a palette page of a form designer; nothing at run time.
    static void Register() {}

private:
    void BrowseCallback(TFolderDialogWindow& Dialog, TFolderDialogEvent Event, const std::string& Path);
    TSelectFolder FSelectFolder = sfDrives;
    std::string FSelectFolderName;
    TRootFolder FRootFolder = rfDesktop;
    std::string FRootFolderName;
    std::string FCaption;
    TSHBrowseOptions FOptions{sboReturnOnlyFSDirs};
    TShowStyle FShowStyle = ssClient;
    TSHBrowseEvent FOnSelectionChanged;
    std::string FFolderName;
    std::string FDisplayName;
    // Kept from Execute to the dialog's callback.
    std::string FInitialSelection;
    bool FShowPath = false;
};
