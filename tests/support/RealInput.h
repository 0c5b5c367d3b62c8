// A person's input through the X server, for the tests of windows on Xvfb
// under a window manager: openbox and the program under test started and
// ended by process id, windows found by their title, pointer and keys sent
// with xdotool (XTEST, as a real mouse and keyboard), the screen saved with
// ImageMagick's import. No Qt here: a test of its own forms sets Pump() so
// that its event loop turns while a command waits, a test of another
// program needs nothing.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;
struct _XDisplay;   // Xlib's Display

namespace realinput {

using TClock = std::chrono::steady_clock;

// Called while a command runs and while a wait polls: the test's own event
// loop when the windows driven are the test's own (a blocked loop would keep
// them from answering the window manager and the pointer).
inline std::function<void()>& Pump()
{
    static std::function<void()> pump;
    return pump;
}

inline void Idle(int Ms)
{
    const auto end = TClock::now() + std::chrono::milliseconds(Ms);
    do {
        if (Pump()) Pump()();
        std::this_thread::sleep_for(std::chrono::milliseconds(Pump() ? 5 : std::min(Ms, 20)));
    } while (TClock::now() < end);
}

// The one deadline of a test's wait for what it checks: long enough for a
// heavily loaded machine, reached only when the awaited thing never comes.
inline constexpr int LongWait = 20000;

// Polls Done every 20 ms (pumping) until it holds or TimeoutMs passed.
inline bool WaitFor(const std::function<bool()>& Done, int TimeoutMs)
{
    const auto end = TClock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        if (Done()) return true;
        if (TClock::now() >= end) return false;
        Idle(20);
    }
}

struct TResult {
    int Code = -1;        // exit code; -1 when it could not start, was killed or timed out
    std::string Output;   // stdout and stderr
};

// Runs Args (a program found in PATH) to its end, pumping while it runs.
inline TResult Run(const std::vector<std::string>& Args, int TimeoutMs = 20000)
{
    TResult result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<char*> argv;
    for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        result.Output = std::string("cannot start ") + Args[0];
        return result;
    }
    const auto end = TClock::now() + std::chrono::milliseconds(TimeoutMs);
    bool open = true, timedOut = false;
    while (open) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, Pump() ? 5 : 50) > 0) {
            char buf[4096];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n > 0) result.Output.append(buf, size_t(n));
            else open = false;
        }
        if (Pump()) Pump()();
        if (open && TClock::now() > end) {
            kill(pid, SIGKILL);
            timedOut = true;
            open = false;
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) Idle(5);
    result.Code = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (timedOut) result.Output += "\n(timed out)";
    return result;
}

inline bool Have(const char* Program)
{
    return Run({"sh", "-c", std::string("command -v ") + Program}).Code == 0;
}

// What the real-input tests lack on this machine, as the message a test
// fails with ("missing: xdotool openbox"); empty when nothing: an X server
// (DISPLAY), xdotool, openbox, ImageMagick's import. A test fails on it
// rather than skipping: a missing tool is the machine's fault to mend.
inline std::string Missing()
{
    std::string missing;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) missing += " DISPLAY (run under tests/support/x_server.py, as ctest does)";
    for (const char* p : {"xdotool", "openbox", "import"})
        if (!Have(p)) missing += std::string(" ") + p;
    return missing.empty() ? missing : "missing:" + missing;
}

// A program of the test's own, ended by its process id (TERM, then KILL
// after two seconds) unless it ended before.
class TChild {
public:
    // Env: "NAME=value" entries added to (or replacing those of) the test's environment.
    explicit TChild(const std::vector<std::string>& Args, const std::vector<std::string>& Env = {},
                    const std::string& OutputFile = "")
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& n : Env) replaced = replaced || n.substr(0, n.find('=')) == name;
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), Env.begin(), Env.end());
        std::vector<char*> argv, envp;
        for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!OutputFile.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, OutputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        if (posix_spawnp(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~TChild() { End(); }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    bool Started() const { return FPid > 0; }
    pid_t Pid() const { return FPid; }
    // Still running (a child that ended is reaped here).
    bool Running()
    {
        if (FPid <= 0 || FEnded) return false;
        int status = 0;
        if (waitpid(FPid, &status, WNOHANG) == FPid) {
            FEnded = true;
            FStatus = status;
        }
        return !FEnded;
    }
    // The exit code once it ended by itself, else -1.
    int ExitCode() { return !Running() && FEnded && WIFEXITED(FStatus) ? WEXITSTATUS(FStatus) : -1; }
    void End()
    {
        if (!Running()) return;
        kill(FPid, SIGTERM);
        if (!WaitFor([this] { return !Running(); }, 2000)) {
            kill(FPid, SIGKILL);
            WaitFor([this] { return !Running(); }, 2000);
        }
    }

private:
    pid_t FPid = -1;
    bool FEnded = false;
    int FStatus = 0;
};

// Maps a window of its own and waits until a window manager has framed it
// (reparented it into a frame), then destroys it; false when none did
// within TimeoutMs. In RealInputSync.cpp.
bool WindowManagerFrames(int TimeoutMs = LongWait);

// openbox on the test's display, ready once it has announced itself on the
// root window and frames the windows mapped from now on (one mapped in its
// first moments is never shown); ended with the object.
class TWindowManager {
public:
    TWindowManager() : FWm({"openbox", "--sm-disable"})
    {
        FReady = FWm.Started() && WaitFor([this] {
            if (!FWm.Running()) return false;
            const TResult r = Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
            return r.Code == 0 && r.Output.find("window id") != std::string::npos;
        }, LongWait) && WindowManagerFrames();
    }
    bool Ready() const { return FReady; }

private:
    TChild FWm;
    bool FReady = false;
};

// Waits until Value() is Wanted and has stayed the same over StableMs of
// polls: a window manager's frame that reached its place and stopped moving.
template <class FValue, class FWanted>
bool WaitUntilSteady(FValue Value, FWanted Wanted, int TimeoutMs, int StableMs = 300)
{
    using TValue = decltype(Value());
    std::optional<TValue> last;
    TClock::time_point since{};
    return WaitFor([&] {
        const TValue now = Value();
        if (!Wanted(now)) {
            last.reset();
            return false;
        }
        if (!last || !(*last == now)) {
            last = now;
            since = TClock::now();
        }
        return TClock::now() - since >= std::chrono::milliseconds(StableMs);
    }, TimeoutMs);
}

// ---- Windows ---------------------------------------------------------------

using TWindow = unsigned long;

// Title as a pattern of xdotool's search that matches it and nothing longer.
inline std::string ExactTitle(const std::string& Title)
{
    std::string p = "^";
    for (char c : Title) {
        if (std::strchr(".[]{}()\\*+?|^$", c)) p += '\\';
        p += c;
    }
    return p + "$";
}

// The visible windows of process Pid whatever their title (dialogs whose
// title the toolkit gives).
inline std::vector<TWindow> WindowsOf(pid_t Pid)
{
    const TResult r = Run({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(Pid), "--name", ""});
    std::vector<TWindow> found;
    std::istringstream in(r.Output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            found.push_back(std::stoul(line));
    return found;
}

// The window's title.
inline std::string Title(TWindow W)
{
    TResult r = Run({"xdotool", "getwindowname", std::to_string(W)});
    while (!r.Output.empty() && (r.Output.back() == '\n' || r.Output.back() == '\r')) r.Output.pop_back();
    return r.Code == 0 ? r.Output : std::string();
}

// Waits until the program that owns W has handled every event sent to it
// before and the work that set off: our own programs answer the window
// manager's ping from their message loop only once the input before it and
// the posted messages (with those they posted) are handled. Another
// program (a plain Qt one) may answer as soon as it read the ping. False
// when no answer came within TimeoutMs (a hung program).
// In RealInputSync.cpp: link tests/CMakeLists.txt's library realinput.
bool Sync(TWindow W, int TimeoutMs = LongWait);

// Sync's ping sent now and its answer looked for later, from one thread: a
// test that holds the program up sees no answer come meanwhile.
class TPing {
public:
    explicit TPing(TWindow W);
    ~TPing();
    TPing(const TPing&) = delete;
    TPing& operator=(const TPing&) = delete;

    // Whether the answer has come, after a round trip to the server (which
    // passes on whatever was sent to us before it), without waiting further.
    bool Answered();
    // Waits up to TimeoutMs for the answer.
    bool Wait(int TimeoutMs = LongWait);

private:
    bool Read();
    _XDisplay* FDisplay = nullptr;
    long FStamp = 0;
    bool FAnswered = false;
};

// The visible windows titled Title (exactly), of process Pid when it is not 0.
inline std::vector<TWindow> Windows(const std::string& Title, pid_t Pid = 0)
{
    // All conditions, not xdotool's default of any.
    std::vector<std::string> args{"xdotool", "search", "--all", "--onlyvisible"};
    if (Pid > 0) args.insert(args.end(), {"--pid", std::to_string(Pid)});
    args.insert(args.end(), {"--name", ExactTitle(Title)});
    const TResult r = Run(args);
    std::vector<TWindow> found;
    std::istringstream in(r.Output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            found.push_back(std::stoul(line));
    return found;
}

// The first visible window titled Title within TimeoutMs, else 0.
inline TWindow WaitForWindow(const std::string& Title, int TimeoutMs = 10000, pid_t Pid = 0)
{
    TWindow w = 0;
    WaitFor([&] {
        const std::vector<TWindow> found = Windows(Title, Pid);
        if (!found.empty()) w = found.front();
        return w != 0;
    }, TimeoutMs);
    return w;
}

inline bool Visible(TWindow W)
{
    const TResult r = Run({"xwininfo", "-id", std::to_string(W)});
    return r.Code == 0 && r.Output.find("IsViewable") != std::string::npos;
}

// Waits until W is unmapped or destroyed.
inline bool WaitUntilGone(TWindow W, int TimeoutMs = 10000)
{
    return WaitFor([W] { return !Visible(W); }, TimeoutMs);
}

inline TWindow ActiveWindow()
{
    const TResult r = Run({"xdotool", "getactivewindow"});
    return r.Code == 0 ? std::strtoul(r.Output.c_str(), nullptr, 10) : 0;
}

struct TArea {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Contains(int Px, int Py) const { return Px >= X && Py >= Y && Px < X + Width && Py < Y + Height; }
};

// The window's own area (inside the window manager's frame) on the screen.
// (xdotool's getwindowgeometry counts a reparenting manager's frame twice.)
inline TArea Geometry(TWindow W)
{
    TArea a;
    const TResult r = Run({"xwininfo", "-id", std::to_string(W)});
    std::istringstream in(r.Output);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        const int v = std::atoi(line.c_str() + colon + 1);
        if (key.find("Absolute upper-left X") != std::string::npos) a.X = v;
        else if (key.find("Absolute upper-left Y") != std::string::npos) a.Y = v;
        else if (key == "  Width") a.Width = v;
        else if (key == "  Height") a.Height = v;
    }
    return a;
}

// The window manager makes W the active window (as a click on its title
// bar does) and the test waits until it is.
inline bool Activate(TWindow W)
{
    Run({"xdotool", "windowactivate", std::to_string(W)});
    return WaitFor([W] { return ActiveWindow() == W; }, 5000);
}

// ---- Pointer and keys ------------------------------------------------------

// The pointer moved to X, Y of the screen (waiting until it is there).
// xdotool's --sync waits for a motion that never comes when the pointer
// already stands there (some 16 s), so it is asked first.
inline bool MoveTo(int X, int Y)
{
    const TResult at = Run({"xdotool", "getmouselocation", "--shell"});
    if (at.Code == 0 && at.Output.find("X=" + std::to_string(X) + "\n") != std::string::npos &&
        at.Output.find("Y=" + std::to_string(Y) + "\n") != std::string::npos)
        return true;
    return Run({"xdotool", "mousemove", "--sync", std::to_string(X), std::to_string(Y)}).Code == 0;
}

// A press and a release of Button at X, Y of the screen, as a person clicks.
inline bool Click(int X, int Y, int Button = 1, int Count = 1)
{
    return MoveTo(X, Y) && Run({"xdotool", "click", "--repeat", std::to_string(Count), "--delay", "80",
                                std::to_string(Button)}).Code == 0;
}

// The same at X, Y of W's own area.
inline bool ClickIn(TWindow W, int X, int Y, int Button = 1, int Count = 1)
{
    const TArea a = Geometry(W);
    return a.Width > 0 && Click(a.X + X, a.Y + Y, Button, Count);
}

// Button held down or let go where the pointer is (drags, panning).
inline bool Press(int Button = 1) { return Run({"xdotool", "mousedown", std::to_string(Button)}).Code == 0; }
inline bool Release(int Button = 1) { return Run({"xdotool", "mouseup", std::to_string(Button)}).Code == 0; }

// Keys to the window that has the keyboard, one after the other: each as
// xdotool names it ("Return", "Tab", "shift+Tab", "ctrl+a", "alt+Down", "F2").
inline bool Key(const std::vector<std::string>& Keys)
{
    std::vector<std::string> args{"xdotool", "key", "--delay", "60"};
    args.insert(args.end(), Keys.begin(), Keys.end());
    return Run(args).Code == 0;
}
inline bool Key(const char* OneKey) { return Key(std::vector<std::string>{OneKey}); }

// Gives every character of Text beyond ASCII (kana, kanji) a key of its own
// on keycodes the keyboard map leaves free, keeping the keys given before
// where it can. xdotool's own way, one spare key remapped per character,
// races the program's reading of the map: a busy program reads a later
// character's map and types it in place of the earlier ones.
inline bool MapCharacters(const std::string& Text)
{
    static std::vector<std::pair<std::string, char32_t>> owned;   // our keys and their characters
    std::vector<char32_t> wanted;
    for (size_t i = 0; i < Text.size();) {
        const unsigned char c = Text[i];
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t u = len == 1 ? c : c & (0x3F >> (len - 1));
        for (int k = 1; k < len && i + k < Text.size(); ++k) u = (u << 6) | (Text[i + k] & 0x3F);
        i += len;
        if (u >= 0x80 && std::find(wanted.begin(), wanted.end(), u) == wanted.end()) wanted.push_back(u);
    }
    bool missing = false;
    for (char32_t u : wanted)
        missing = missing || std::none_of(owned.begin(), owned.end(), [u](const auto& o) { return o.second == u; });
    if (!missing) return true;

    char pattern[] = "/tmp/wendolax-keymap-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return false;
    close(fd);
    const std::string file = pattern;
    const char* display = std::getenv("DISPLAY");
    bool ok = display && Run({"xkbcomp", "-xkb", display, file}).Code == 0;
    std::vector<std::string> lines;
    if (ok) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    // Keycode names 8..255, and those the symbols give a meaning (ours aside).
    std::vector<std::string> names, taken;
    char section = 0;
    size_t symbolsEnd = 0;
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line.rfind("xkb_keycodes", 0) == 0) section = 'k';
        else if (line.rfind("xkb_symbols", 0) == 0) section = 's';
        else if (line.rfind("xkb_", 0) == 0) section = 'o';
        const auto lt = line.find('<'), gt = line.find('>');
        const std::string name = lt != std::string::npos && gt > lt ? line.substr(lt + 1, gt - lt - 1) : "";
        if (section == 'k' && !name.empty() && line.find("alias") == std::string::npos) {
            const auto eq = line.find('=', gt);
            const int code = eq == std::string::npos ? 0 : std::atoi(line.c_str() + eq + 1);
            if (code >= 8 && code <= 255) names.push_back(name);
        }
        const bool ours = std::any_of(owned.begin(), owned.end(), [&](const auto& o) { return o.first == name; });
        if (section == 's' && !name.empty() && line.find("key ") != std::string::npos) {
            if (ours) continue;   // given again below
            taken.push_back(name);
        }
        if (section == 's' && line == "};" && symbolsEnd == 0) symbolsEnd = kept.size();
        kept.push_back(line);
    }
    ok = ok && symbolsEnd > 0;
    // Keys given before keep their characters (keys typed a moment ago may
    // not be read yet); only when no key is free does an unwanted one go.
    std::vector<std::pair<std::string, char32_t>> next = owned;
    std::vector<std::string> pool;
    for (const std::string& n : names)
        if (std::find(taken.begin(), taken.end(), n) == taken.end() &&
            std::none_of(next.begin(), next.end(), [&](const auto& o) { return o.first == n; }))
            pool.push_back(n);
    for (char32_t u : wanted) {
        if (std::any_of(next.begin(), next.end(), [u](const auto& o) { return o.second == u; })) continue;
        if (pool.empty()) {
            const auto spare = std::find_if(next.begin(), next.end(), [&](const auto& o) {
                return std::find(wanted.begin(), wanted.end(), o.second) == wanted.end();
            });
            if (spare == next.end()) {
                ok = false;
                break;
            }
            spare->second = u;
            continue;
        }
        next.emplace_back(pool.front(), u);
        pool.erase(pool.begin());
    }
    if (ok) {
        std::vector<std::string> added;
        for (const auto& [name, u] : next) {
            char line[96];
            std::snprintf(line, sizeof line, "    key <%s> { [ U%04X ] };", name.c_str(), unsigned(u));
            added.push_back(line);
        }
        kept.insert(kept.begin() + long(symbolsEnd), added.begin(), added.end());
        std::ofstream out(file, std::ios::trunc);
        for (const std::string& line : kept) out << line << '\n';
        out.close();
        ok = Run({"xkbcomp", file, display}).Code == 0;
        if (ok) owned = next;
    }
    std::remove(file.c_str());
    // The program with the keyboard has read the new map before the keys
    // that follow it. A box that just closed may still be named active by a
    // busy window manager: it has no program left to ask.
    const TWindow active = ActiveWindow();
    return ok && (active == 0 || !Visible(active) || Sync(active));
}

// Text typed character by character into the window that has the keyboard,
// as xdotool types it; characters beyond ASCII get keys of their own first.
inline bool Type(const std::string& Text)
{
    return MapCharacters(Text) && Run({"xdotool", "type", "--delay", "40", Text}).Code == 0;
}

// ---- The screen --------------------------------------------------------------

// The whole screen as the X server shows it, saved as File (PNG).
inline bool Screenshot(const std::string& File)
{
    return Run({"import", "-window", "root", File}).Code == 0;
}

// What the screen shows in an area now, read from the X server at once
// (import takes a second to start on a loaded machine): its pixels row by
// row as 0xRRGGBB.
struct TPixels {
    int Width = 0, Height = 0;
    std::vector<unsigned> Rgb;
    bool operator==(const TPixels&) const = default;
};
// Area, or the whole screen when Area is empty; no pixels when it lies off
// the screen. In RealInputSync.cpp.
TPixels ScreenPixels(const TArea& Area = {});

}  // namespace realinput
