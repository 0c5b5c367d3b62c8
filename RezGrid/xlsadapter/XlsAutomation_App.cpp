// The server's application object, its workbooks collection and dialogs, and
// the registration of "Excel.Application".
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Dialogs.h"
#include "Forms.h"
#include "SafeSave.h"
#include "ShellAPI.h"
#include "XlsAutomation.h"
#include "XlsAutomation_Internal.h"

namespace xlsauto {

namespace {

std::string& DocumentsFolderSetting()
{
    static std::string folder;
    return folder;
}

TXlsSaveAsGuard& SaveAsGuard()
{
    static TXlsSaveAsGuard guard;
    return guard;
}

// The workbooks collection of one application.
class TBooks : public TObject {
public:
    explicit TBooks(std::shared_ptr<TApp> App) : FApp(std::move(App)) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        FApp->CheckRunning();
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "count") return static_cast<int>(FApp->Books.size());
        if (Member == "item") return Item(Args.Get(0, "Index"));
        if (Member == "open") {
            // Open(FileName, UpdateLinks, ReadOnly, Format, ...): the rest are ignored.
            const std::string name = VarToStr(Args.Get(0, "Filename"));
            const bool readOnly = Args.Get(2, "ReadOnly", false).AsBoolean();
            return Variant(std::static_pointer_cast<IDispatch>(FApp->OpenBook(name, readOnly)));
        }
        if (Member == "add") {
            const Variant templ = Args.Get(0, "Template", Variant());
            return Variant(std::static_pointer_cast<IDispatch>(
                FApp->AddBook(VarIsStr(templ) ? VarToStr(templ) : std::string())));
        }
        UnknownMember(Member);
    }

private:
    Variant Item(const Variant& Index)
    {
        if (VarIsStr(Index)) {
            for (const auto& b : FApp->Books)
                if (AnsiSameText(b->Name, VarToStr(Index))) return Variant(std::static_pointer_cast<IDispatch>(b));
            Refuse("Subscript out of range: " + VarToStr(Index), DISP_E_BADINDEX);
        }
        const int i = IntArg(Index, "Index");
        if (i < 1 || i > static_cast<int>(FApp->Books.size()))
            Refuse("Subscript out of range: " + std::to_string(i), DISP_E_BADINDEX);
        return Variant(std::static_pointer_cast<IDispatch>(FApp->Books[i - 1]));
    }

    std::shared_ptr<TApp> FApp;
};

// The lock file a spreadsheet program keeps beside a file while its window
// shows it.
std::string LockFileOf(const std::string& File)
{
    const std::filesystem::path path(File);
    return (path.parent_path() / (".~lock." + path.filename().string() + "#")).string();
}

// The first name of Base + " (n)" + Ext that no file in Folder has yet and no
// window shows (a file deleted while a window showed it keeps its lock).
std::string FreshName(const std::string& Folder, const std::string& Base, const std::string& Ext)
{
    namespace fs = std::filesystem;
    fs::path path = fs::path(Folder) / (Base + Ext);
    for (int n = 2; fs::exists(path) || fs::exists(LockFileOf(path.string())); n++)
        path = fs::path(Folder) / (Base + " (" + std::to_string(n) + ")" + Ext);
    return path.string();
}

// Why a save failed, in the user's words.
std::string SaveFailureReason(const std::exception& E)
{
    switch (const int number = SaveErrorNumber(E)) {
    case 0:
        return "ブックを書き出せませんでした（" + std::string(E.what()) + "）。";
    case EACCES:
    case EPERM:
        return "このフォルダに書き込む権限がありません。";
    case EROFS:
        return "書き込みのできないディスク（読み取り専用）です。";
    case ENOSPC:
    case EDQUOT:
        return "ディスクの空き容量が足りません。";
    case ENOENT:
    case ENOTDIR:
        return "保存先のフォルダが見つかりません。";
    case ENAMETOOLONG:
        return "ファイル名が長すぎます。";
    case EISDIR:
        return "同じ名前のフォルダがあります。";
    case EIO:
        return "ディスクの読み書きに失敗しました。";
    default:
        return "ファイルの書き込み中にシステムのエラーが起きました（エラー番号 " + std::to_string(number) + "）。";
    }
}

// The workbook's name without its extension, "Book" for none.
std::string BaseName(const TBook& Book)
{
    const std::string base = ChangeFileExt(Book.Name, "");
    return base.empty() ? "Book" : base;
}

// One built-in dialog; only the Save As dialog (5) is there.
class TDialog : public TObject {
public:
    TDialog(std::shared_ptr<TApp> App, int Number) : FApp(std::move(App)), FNumber(Number) {}

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs&, const Variant&) override
    {
        FApp->CheckRunning();
        if (Kind == ikPut || Member != "show") UnknownMember(Member);
        if (FNumber != 5) Refuse("This dialog is not available: " + std::to_string(FNumber));
        std::shared_ptr<TBook> book = FApp->ActiveBook();
        if (!book) Refuse("There is no workbook to save");
        TSaveDialog dialog(nullptr);
        dialog.SetTitle("名前を付けて保存");
        dialog.SetFilter("Excel 97-2003 ブック (*.xls)|*.xls");
        dialog.SetDefaultExt("xls");
        dialog.SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist});
        // The documents folder, under the name of the copy shown there (or
        // to be shown): saving without a change only replaces that copy,
        // never an earlier workbook.
        if (book->ShownFile.empty()) {
            const std::string folder = XlsAutomationDocumentsFolder();
            if (!ForceDirectories(folder)) Refuse("Cannot create the folder \"" + folder + "\"");
            dialog.SetInitialDir(folder);
            dialog.SetFileName(ExtractFileName(FreshName(folder, BaseName(*book), ".xls")));
        } else {
            dialog.SetInitialDir(std::filesystem::path(book->ShownFile).parent_path().string());
            dialog.SetFileName(ExtractFileName(book->ShownFile));
        }
        std::string chosen;
        for (;;) {
            if (!dialog.Execute() || dialog.FileName().empty()) return false;
            chosen = dialog.FileName();
            // Asked again, it comes at the name chosen.
            dialog.SetInitialDir(ExtractFileDir(chosen));
            dialog.SetFileName(ExtractFileName(chosen));
            std::string refused = SaveAsGuard() ? SaveAsGuard()(chosen) : std::string();
            if (refused.empty() && book->ReadOnly && SameFile(chosen, book->FullName))
                refused = "「" + ExtractFileName(chosen) + "」は読み取り専用で開いたブックのファイルです。\n" + chosen +
                          "\n\n別の名前を選んでください。";
            if (!refused.empty()) {
                Application->MessageBox(refused, "確認", MB_OK | MB_ICONEXCLAMATION);
                continue;
            }
            if (!FileExists(LockFileOf(chosen))) break;
            // A window that shows the file would go on showing the old
            // workbook under its name once it is replaced; a lock left by a
            // program that ended without its window closing has none.
            if (Application->MessageBox(
                    "「" + ExtractFileName(chosen) + "」は他のプログラムで開かれています。\n" + chosen +
                        "\n\nこのまま上書きして保存しますか？\n"
                        "そのウィンドウがまだあれば、そこには前の内容が表示されたままになり、"
                        "そのウィンドウで保存すると見積シートが前の内容で上書きされます。\n"
                        "ウィンドウが見当たらない場合（プログラムが異常終了した後など）は、このまま保存して構いません。\n\n"
                        "はい: 上書きして保存します。\nいいえ: 別の名前を選びます。",
                    "確認", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES)
                break;
        }
        try {
            book->SaveAs(chosen);
        } catch (const EOleSysError&) {
            throw;
        } catch (const std::exception& e) {
            Refuse("次のファイルに保存できませんでした。\n" + chosen + "\n" + SaveFailureReason(e));
        }
        // Not shown yet: the desktop program will show this very file.
        if (!FApp->Visible) book->ChosenFile = book->FullName;
        // The desktop program showed the copy made when the window appeared;
        // it now shows the file the user saved, so later edits go there.
        // Without a program the user has just chosen where the file lies.
        if (FApp->Visible && book->FullName != book->ShownFile) {
            book->ShownFile = book->FullName;
            DesktopLauncher().OpenDocument(book->FullName);
        }
        return true;
    }

private:
    std::shared_ptr<TApp> FApp;
    int FNumber;
};

}  // namespace

void Refuse(const std::string& Message, HRESULT Code)
{
    throw EOleException(Message, Code, "Spreadsheet");
}

int IntArg(const Variant& V, const char* What)
{
    try {
        return V.AsInteger();
    } catch (const EVariantError&) {
        Refuse(std::string("Type mismatch: ") + What, DISP_E_TYPEMISMATCH);
    }
}

TApp::~TApp()
{
    RevokeActiveOleObject(this);
}

void TApp::CheckRunning() const
{
    if (Quitted) throw EOleSysError("The spreadsheet server has quit", RPC_S_SERVER_UNAVAILABLE_HR);
}

std::shared_ptr<TBook> TApp::ActiveBook() const
{
    std::shared_ptr<TBook> book = Active.lock();
    if (book && book->IsOpen()) return book;
    return Books.empty() ? nullptr : Books.back();
}

std::shared_ptr<TBook> TApp::OpenBook(const std::string& FileName, bool ReadOnly)
{
    std::string path = FileName;
    // Paths written for the other platform's separator still find their file.
    if (!FileExists(path) && path.find('\\') != std::string::npos) {
        std::string slashed = path;
        for (char& c : slashed)
            if (c == '\\') c = '/';
        if (FileExists(slashed)) path = slashed;
    }
    auto file = std::make_unique<TXLSFile>(nullptr);
    file->Connect();
    file->OpenFile(path);
    const std::string full = std::filesystem::absolute(path).string();
    auto book = std::make_shared<TBook>(shared_from_this(), std::move(file), full, ExtractFileName(full), ReadOnly);
    Books.push_back(book);
    Active = book;
    return book;
}

std::shared_ptr<TBook> TApp::AddBook(const std::string& Template)
{
    auto file = std::make_unique<TXLSFile>(nullptr);
    file->Connect();
    if (Template.empty())
        file->NewFile(3);
    else
        file->OpenFile(Template);
    const std::string name = "Book" + std::to_string(NextBookNumber++);
    auto book = std::make_shared<TBook>(shared_from_this(), std::move(file), std::string(), name, false);
    Books.push_back(book);
    Active = book;
    return book;
}

void TApp::Forget(const TBook* Book)
{
    std::erase_if(Books, [&](const std::shared_ptr<TBook>& b) { return b.get() == Book; });
}

void TApp::Quit()
{
    // Nothing is saved: what was not saved before is dropped, as after
    // answering no to every question.
    const std::vector<std::shared_ptr<TBook>> books = Books;
    for (const auto& b : books) b->Close();
    Books.clear();
    Quitted = true;
    RevokeActiveOleObject(this);
}

void TApp::ShowBooks()
{
    const std::string folder = XlsAutomationDocumentsFolder();
    if (!ForceDirectories(folder)) Refuse("Cannot create the folder \"" + folder + "\"");
    std::vector<std::string> unshown;
    for (const auto& b : Books) {
        // The file chosen in the Save As dialog is written again only when
        // the workbook changed since: the desktop shows it as it is, and a
        // disk that just held the one copy may have no room for a second
        // while the new one is written.
        std::string path = b->ChosenFile;
        if (path.empty() || path != b->FullName) path = FreshName(folder, BaseName(*b), ".xls");
        if (!b->WrittenAsIs(path)) b->WriteTo(path);
        b->ShownFile = path;
        if (!DesktopLauncher().OpenDocument(path)) unshown.push_back(path);
    }
    // The workbook is complete on disk; without a program to show it the
    // file itself is what the user gets.
    if (!unshown.empty()) {
        std::string text = "ブックを表示するプログラムが見つかりません。\nブックは次のファイルに保存しました。\n";
        for (const std::string& path : unshown) text += "\n" + path;
        Application->MessageBox(text, "確認", MB_OK | MB_ICONINFORMATION);
    }
}

Variant TApp::Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value)
{
    CheckRunning();
    if (Member == "visible") {
        if (Kind != ikPut) return Visible;
        const bool show = Value.AsBoolean();
        if (show && !Visible) ShowBooks();
        Visible = show;
        return Variant();
    }
    if (Member == "displayalerts") {
        if (Kind != ikPut) return DisplayAlerts;
        DisplayAlerts = Value.AsBoolean();
        return Variant();
    }
    if (Kind == ikPut) UnknownMember(Member);
    if (Member == "workbooks") {
        auto books = std::make_shared<TBooks>(shared_from_this());
        if (Args.Has(0, nullptr)) return books->PropertyGet("Item", {Args.Get(0, nullptr)});
        return Variant(std::static_pointer_cast<IDispatch>(books));
    }
    if (Member == "quit") {
        Quit();
        return Variant();
    }
    if (Member == "dialogs") {
        return Variant(std::static_pointer_cast<IDispatch>(
            std::make_shared<TDialog>(shared_from_this(), IntArg(Args.Get(0, "Index"), "Index"))));
    }
    if (Member == "activeworkbook") {
        std::shared_ptr<TBook> book = ActiveBook();
        return book ? Variant(std::static_pointer_cast<IDispatch>(book)) : Variant();
    }
    if (Member == "activesheet" || Member == "activecell") {
        std::shared_ptr<TBook> book = ActiveBook();
        if (!book) return Variant();
        std::shared_ptr<TSheet> sheet = book->ActiveSheet();
        if (Member == "activesheet") return Variant(std::static_pointer_cast<IDispatch>(sheet));
        // The cell a range's Select or Activate left there, else A1.
        const auto [row, col] = book->ActiveCell(sheet->Id);
        return Variant(
            std::static_pointer_cast<IDispatch>(std::make_shared<TRange>(sheet, TXlsCellRange{col, row, col, row})));
    }
    UnknownMember(Member);
}

}  // namespace xlsauto

void RegisterXlsAutomationServer()
{
    RegisterOleServer("Excel.Application", [] {
        auto app = std::make_shared<xlsauto::TApp>();
        RegisterActiveOleObject("Excel.Application", app);
        return std::static_pointer_cast<IDispatch>(app);
    });
}

void SetXlsAutomationDocumentsFolder(const std::string& Folder)
{
    xlsauto::DocumentsFolderSetting() = Folder;
}

void SetXlsAutomationSaveAsGuard(TXlsSaveAsGuard Guard)
{
    xlsauto::SaveAsGuard() = std::move(Guard);
}

std::string XlsAutomationDocumentsFolder()
{
    if (!xlsauto::DocumentsFolderSetting().empty()) return xlsauto::DocumentsFolderSetting();
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home && *home ? home : "/tmp") / "Documents" / "Wendolax").string();
}
