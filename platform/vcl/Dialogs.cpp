#include "Dialogs.h"

#include "SysUtils.h"

std::vector<TFileFilter> ParseFileFilter(const std::string& Filter)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= Filter.size()) {
        const auto bar = Filter.find('|', start);
        parts.push_back(Filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<TFileFilter> filters;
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
        if (!f.Patterns.empty())
            filters.push_back(f);
    }
    return filters;
}

std::string AddDefaultExt(const std::string& FileName, const std::string& DefaultExt)
{
    if (FileName.empty() || DefaultExt.empty())
        return FileName;
    const auto slash = FileName.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    if (name.empty() || name.find('.') != std::string::npos)
        return FileName;
    return FileName + "." + DefaultExt;
}

bool TScriptedFileDialogs::Execute(TFileDialogRequest& Request)
{
    Requests.push_back(Request);
    if (FAnswers.empty())
        return false;
    const std::string answer = FAnswers.front();
    FAnswers.pop_front();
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

void TScriptedFileDialogs::Reset()
{
    Requests.clear();
    FolderRequests.clear();
    FAnswers.clear();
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
    if (!FileDialogService().Execute(request))
        return false;
    FFileName = AddDefaultExt(request.FileName, FDefaultExt);
    FFilterIndex = request.FilterIndex;
    return true;
}
