/*
 * Carries dialog requests to one replaceable service, and supplies the scripted service that
 * answers when no other is installed. TOpenDialog::Execute copies its fields into a request,
 * passes it to the current service, and takes back the file name and filter index only on success.
 * The scripted service draws on a single answer queue for file dialogs, folder selection and
 * folder browsing, so answers must be queued in the order the dialogs will open.
 */
#include "Dialogs.h"

#include "SysUtils.h"

std::vector<TFileFilter> ParseFileFilter(const std::string& Filter)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    // The test includes start == size, so a trailing bar yields one more, empty part.
    while (start <= Filter.size()) {
        const auto bar = Filter.find('|', start);
        parts.push_back(Filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<TFileFilter> filters;
    // Parts are taken two by two: "Text|*.txt; *.md|All" splits into three, giving one filter with
    // two patterns, and "All" is left without a partner.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFileFilter f;
        f.Description = parts[i];
        std::string::size_type p = 0;
        const std::string& list = parts[i + 1];
        while (p <= list.size()) {
            const auto semi = list.find(';', p);
            const std::string pattern = Trim(list.substr(p, semi == std::string::npos ? std::string::npos : semi - p));
            if (!pattern.empty())
                f.Patterns.push_back(pattern);
            if (semi == std::string::npos)
                break;
            p = semi + 1;
        }
        // A pair whose pattern list is blank is left out, so the filters after it move up one
        // place in the result.
        if (!f.Patterns.empty())
            filters.push_back(f);
    }
    return filters;
}

std::string AddDefaultExt(const std::string& FileName, const std::string& DefaultExt)
{
    if (FileName.empty() || DefaultExt.empty())
        return FileName;
    // Only the last path part is searched for a dot: "a.b/c" with "txt" becomes "a.b/c.txt", while
    // "c." already counts as having an extension.
    const auto slash = FileName.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    if (name.empty() || name.find('.') != std::string::npos)
        return FileName;
    return FileName + "." + DefaultExt;
}

bool TScriptedFileDialogs::Execute(TFileDialogRequest& Request)
{
    // Recorded before the answer is looked at, so cancelled dialogs are logged too, with the
    // values they came in with.
    Requests.push_back(Request);
    if (FAnswers.empty())
        return false;
    const std::string answer = FAnswers.front();
    FAnswers.pop_front();
    // The empty answer has already left the queue, so it cancels this dialog alone.
    if (answer.empty())
        return false;
    Request.FileName = answer;
    return true;
}

bool TScriptedFileDialogs::SelectFolder(const std::string& Caption, const std::string& Root, std::string& Folder)
{
    FolderRequests.push_back({Caption, Root, Folder});
    if (FAnswers.empty())
        return false;
    const std::string answer = FAnswers.front();
    FAnswers.pop_front();
    if (answer.empty())
        return false;
    Folder = answer;
    return true;
}

std::string FolderDisplayName(const std::string& Path)
{
    std::string p = Path;
    // The size test keeps "/" itself: "/data/maps/" ends up as "maps", but "/" stays "/".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const auto slash = p.find_last_of('/');
    if (slash == std::string::npos || p.size() == 1)
        return p;
    return p.substr(slash + 1);
}

bool TFileDialogService::BrowseForFolder(TFolderBrowseRequest& Request)
{
    std::string folder;
    // Results are cleared first, so a cancelled browse leaves no earlier choice behind.
    Request.Folder.clear();
    Request.DisplayName.clear();
    if (!SelectFolder(Request.Caption, Request.Root, folder))
        return false;
    Request.Folder = folder;
    Request.DisplayName = FolderDisplayName(folder);
    return true;
}

namespace {
// The scripted dialog as the callback sees it; it records what is done to it.
class TScriptedFolderWindow : public TFolderDialogWindow {
public:
    TScriptedFolderWindow(TScriptedFileDialogs::TBrowse& Log, TRect Bounds, TRect Work)
        : FLog(Log), FBounds(Bounds), FWork(Work)
    {
        // Gives the log a valid position even if the callback does not move the dialog.
        FLog.Position = Bounds.TopLeft();
    }
    void SetSelection(const std::string& Path) override
    {
        FLog.InitialSelection = Path;
        // Only noted here; BrowseForFolder reports the selection after the initializing callback
        // has returned, so the callback is not re-entered.
        Pending = Path;
    }
    void SetStatusText(const std::string& Text) override { FLog.StatusTexts.push_back(Text); }
    void SetOKEnabled(bool Enabled) override
    {
        FLog.OKStates.push_back(Enabled);
        OKEnabled = Enabled;
    }
    TRect BoundsRect() const override { return FBounds; }
    void MoveTo(int Left, int Top) override
    {
        FBounds = TRect(Left, Top, Left + FBounds.Width(), Top + FBounds.Height());
        FLog.Position = FBounds.TopLeft();
        FLog.Moved = true;
    }
    TRect WorkArea() const override { return FWork; }

    std::string Pending;   // selected by the callback, its change not told yet
    bool OKEnabled = true;

private:
    TScriptedFileDialogs::TBrowse& FLog;
    TRect FBounds;
    TRect FWork;
};
}  // namespace

bool TScriptedFileDialogs::BrowseForFolder(TFolderBrowseRequest& Request)
{
    Request.Folder.clear();
    Request.DisplayName.clear();
    Browses.emplace_back();
    const std::size_t index = Browses.size() - 1;
    Browses[index].Request = Request;
    // The logged copy drops the callback, so the log does not keep its captured state alive.
    Browses[index].Request.Callback = nullptr;
    // Clicks and answer are both dequeued before any callback runs, so a nested browse gets the
    // entries after them.
    std::vector<std::string> clicks;
    if (!FSelections.empty()) {
        clicks = std::move(FSelections.front());
        FSelections.pop_front();
    }
    std::string answer;
    if (!FAnswers.empty()) {
        answer = FAnswers.front();
        FAnswers.pop_front();
    }
    // The callback may browse again; the log is looked up by index each time.
    TBrowse scratch;
    // The window logs into a local object, which stays in place when a nested browse makes Browses
    // grow.
    TScriptedFolderWindow window(scratch, DialogBounds, WorkArea);
    std::string selected;
    auto tell = [&](TFolderDialogEvent Event, const std::string& Path) {
        if (Event == fdeSelectionChanged) {
            selected = Path;
            scratch.Selected.push_back(Path);
        }
        if (Request.Callback)
            Request.Callback(window, Event, Path);
    };
    tell(fdeInitialized, "");
    // With root "/", a callback that selects "/a", one click on "/b" and the answer "/c", the
    // changes told are "/a", "/b", "/c". With the answer "/b" the last one is skipped.
    const std::string start = window.Pending.empty() ? Request.Root : window.Pending;
    window.Pending.clear();
    tell(fdeSelectionChanged, start);
    for (const std::string& path : clicks)
        tell(fdeSelectionChanged, path);
    if (!answer.empty() && answer != selected)
        tell(fdeSelectionChanged, answer);
    TBrowse& log = Browses[index];
    log.Selected = scratch.Selected;
    log.StatusTexts = scratch.StatusTexts;
    log.OKStates = scratch.OKStates;
    log.InitialSelection = scratch.InitialSelection;
    log.Position = scratch.Position;
    log.Moved = scratch.Moved;
    // Tested after the last callback, so the final OK state decides; a refused answer is used up
    // all the same.
    if (answer.empty() || !window.OKEnabled)
        return false;
    Request.Folder = answer;
    Request.DisplayName = FolderDisplayName(answer);
    return true;
}

void TScriptedFileDialogs::Reset()
{
    // Clears recordings and both queues; DialogBounds and WorkArea keep their values.
    Requests.clear();
    FolderRequests.clear();
    Browses.clear();
    FAnswers.clear();
    FSelections.clear();
}

namespace {
TFileDialogService*& CurrentDialogs()
{
    static TFileDialogService* service = nullptr;
    return service;
}

TScriptedFileDialogs& BuiltInDialogs()
{
    static TScriptedFileDialogs dialogs;
    return dialogs;
}
}  // namespace

TFileDialogService* SetFileDialogService(TFileDialogService* Service)
{
    // Read through FileDialogService before the switch, so the result is not null: with nothing
    // installed it is the built-in service.
    TFileDialogService* previous = &FileDialogService();
    CurrentDialogs() = Service;
    return previous;
}

TFileDialogService& FileDialogService()
{
    return CurrentDialogs() ? *CurrentDialogs() : BuiltInDialogs();
}

bool TOpenDialog::Execute()
{
    TFileDialogRequest request;
    request.Kind = Kind();
    request.Title = FTitle;
    request.InitialDir = FInitialDir;
    request.FileName = FFileName;
    request.Filter = FFilter;
    request.FilterIndex = FFilterIndex;
    request.DefaultExt = FDefaultExt;
    request.Options = FOptions;
    // The service is looked up at each call, so a newly installed one takes effect with the next
    // dialog.
    if (!FileDialogService().Execute(request))
        return false;
    FFileName = AddDefaultExt(request.FileName, FDefaultExt);
    FFilterIndex = request.FilterIndex;
    return true;
}
