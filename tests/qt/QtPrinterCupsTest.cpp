// A table printed on a system queue: a private print spooler with a PDF
// queue of its own, started here when the machine has one; skipped otherwise.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "QtPrinter.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "support/PeerTools.h"

namespace qt_printer_cups_test {

namespace {

namespace fs = std::filesystem;

const char* const Cupsd = "/usr/sbin/cupsd";
const char* const PdfBackend = "/usr/lib/cups/backend/cups-pdf";
const char* const PdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
// The PDF backend reads its settings from here only, one file per queue.
const char* const PdfBackendConfDir = "/etc/cups";

// A spooler in a temporary folder: its own server root, socket, spool and
// logs, one PDF queue writing into Out(). Why() says what is missing when it
// could not start.
class TPrivateSpooler {
public:
    TPrivateSpooler()
    {
        for (const char* need : {Cupsd, PdfBackend, PdfPpd})
            if (!fs::exists(need)) {
                FWhy = std::string(need) + " is missing (packages cups-daemon, printer-driver-cups-pdf)";
                FMissing = true;
                return;
            }
        if (std::system("command -v lp >/dev/null 2>&1") != 0) {
            FWhy = "lp is missing (package cups-client)";
            FMissing = true;
            return;
        }
        if (access(PdfBackendConfDir, W_OK) != 0) {
            FWhy = std::string("the PDF backend's settings folder ") + PdfBackendConfDir + " is not writable";
            return;
        }
        const std::string root = FDir.Path();
        // The filters run as the spooler's own user: they must reach the spool.
        chmod(root.c_str(), 0755);
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd", "out"})
            fs::create_directory(root + "/" + sub);
        chmod((root + "/tmp").c_str(), 01777);
        FQueue = "wendolax" + std::to_string(getpid());
        FBackendConf = std::string(PdfBackendConfDir) + "/cups-pdf-" + FQueue + ".conf";
        std::ofstream(root + "/cups-files.conf")
            << "ServerRoot " << root << "\nRequestRoot " << root << "/spool\nTempDir " << root
            << "/tmp\nCacheDir " << root << "/cache\nStateDir " << root << "/state\nAccessLog " << root
            << "/log/access_log\nErrorLog " << root << "/log/error_log\nPageLog " << root
            << "/log/page_log\nSystemGroup root\nSandboxing Relaxed\n";
        std::ofstream(root + "/cupsd.conf") << "Listen " << Socket() << "\nBrowsing No\nWebInterface No\n";
        std::ofstream(root + "/printers.conf") << "<Printer " << FQueue << ">\nDeviceURI cups-pdf:/" << FQueue
                                               << "\nState Idle\nAccepting Yes\n"
                                               // The default renderer turns glyphs into shapes that
                                               // no text can be read back from.
                                               << "Option pdftops-renderer pdftocairo\n</Printer>\n";
        fs::copy_file(PdfPpd, root + "/ppd/" + FQueue + ".ppd");
        std::ofstream(FBackendConf) << "Out " << Out() << "\nSpool " << root << "/tmp\nLog " << root << "/log\n";

        const std::string conf = root + "/cupsd.conf", files = root + "/cups-files.conf", log = root + "/cupsd.out";
        const char* argv[] = {Cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        FPid = fork();
        if (FPid == 0) {
            // Ends with the test program, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            execv(Cupsd, const_cast<char**>(argv));
            _exit(127);
        }
        if (FPid < 0) {
            FPid = 0;
            FWhy = "cupsd did not start";
            return;
        }
        for (int i = 0; i < 100 && !fs::exists(Socket()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!fs::exists(Socket()))
            FWhy = "cupsd opened no socket: " + Read(log);
        if (const char* old = std::getenv("CUPS_SERVER"))
            FOldServer = old;
        setenv("CUPS_SERVER", Socket().c_str(), 1);
    }
    ~TPrivateSpooler()
    {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
            if (FOldServer.empty())
                unsetenv("CUPS_SERVER");
            else
                setenv("CUPS_SERVER", FOldServer.c_str(), 1);
        }
        if (!FBackendConf.empty()) {
            std::error_code ec;
            fs::remove(FBackendConf, ec);
        }
    }
    TPrivateSpooler(const TPrivateSpooler&) = delete;
    TPrivateSpooler& operator=(const TPrivateSpooler&) = delete;

    const std::string& Why() const { return FWhy; }
    bool Missing() const { return FMissing; }
    const std::string& Queue() const { return FQueue; }
    std::string Socket() const { return FDir.File("cups.sock"); }
    std::string Out() const { return FDir.File("out"); }

    // The first document the queue wrote, once no job of it is pending; empty
    // after Seconds.
    std::string WaitForPdf(int Seconds) const
    {
        for (int i = 0; i < Seconds * 4; ++i) {
            int code = 0;
            const std::string pending = peer::Run("lpstat -o " + FQueue, code);
            if (code == 0 && pending.empty())
                for (const auto& e : fs::directory_iterator(Out()))
                    if (e.path().extension() == ".pdf")
                        return e.path().string();
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return {};
    }
    std::string Log() const { return Read(FDir.File("log/error_log")); }

private:
    static std::string Read(const std::string& Path)
    {
        std::ifstream in(Path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    peer::TempDir FDir;
    std::string FWhy, FQueue, FBackendConf, FOldServer;
    bool FMissing = false;  // a program or package, not the system's setup
    pid_t FPid = 0;
};

std::vector<std::string> SpoolFiles()
{
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        if (e.path().filename().string().rfind("wendolax-spool-", 0) == 0)
            found.push_back(e.path().string());
    return found;
}

class CupsPrint : public QtHostTest {};

}  // namespace

TEST_F(CupsPrint, ATablePrintedOnAQueueComesOutAsItsPdf)
{
    if (peer::PeersRefused("cupsd"))
        return;
    TPrivateSpooler spooler;
    // A missing program fails the test; a system that keeps its settings folder closed skips it.
    if (spooler.Missing())
        FAIL() << spooler.Why();
    if (!spooler.Why().empty())
        GTEST_SKIP() << "no private print spooler: " << spooler.Why();

    TForm form(nullptr);
    auto* G = new TRezUzevirOraz(&form);
    G->SetParent(&form);
    G->SetColCount(3);
    G->SetRowCount(4);
    const char* texts[4][3] = {
        {"品名", "風量", "台数"}, {"換気扇", "120.5", "2"}, {"ダクト", "80", "14"}, {"Grille", "35", "6"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            G->SetCellEx(c, r, texts[r][c]);
    G->PrintSettings()->SetJobName("quote");

    auto printer = std::make_unique<TQtPrinter>();
    TQtPrinter* queue = printer.get();
    queue->SetPrinterName(spooler.Queue());
    // A queue needs no file name: nobody is asked for one.
    bool asked = false;
    queue->Chooser = [&] {
        asked = true;
        return std::string();
    };
    auto previous = SetPrinter(std::move(printer));
    const std::vector<std::string> spoolBefore = SpoolFiles();
    G->Print();
    EXPECT_FALSE(asked);
    const std::string pdf = spooler.WaitForPdf(60);
    ASSERT_FALSE(pdf.empty()) << "the queue wrote no PDF\n" << spooler.Log();
    int code = 0;
    const std::string text = peer::Run("pdftotext -layout " + peer::Quote(pdf) + " -", code);
    EXPECT_EQ(code, 0) << text;
    for (const auto& row : texts)
        for (const char* cell : row)
            EXPECT_NE(text.find(cell), std::string::npos) << cell << " not in\n" << text;
    EXPECT_EQ(SpoolFiles(), spoolBefore);

    // A queue the spooler does not know: the job fails with the spooler's word
    // and leaves no document behind.
    queue->SetPrinterName("nosuchqueue" + std::to_string(getpid()));
    try {
        G->Print();
        ADD_FAILURE() << "no error";
    } catch (const EPrinter& e) {
        EXPECT_NE(std::string(e.Message()).find("nosuchqueue"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(SpoolFiles(), spoolBefore);
    SetPrinter(std::move(previous));
}

}  // namespace qt_printer_cups_test
