#!/usr/bin/python3
"""One headless LibreOffice for a whole test run, driven through python3-uno.

A cold start of LibreOffice costs seconds (tens of seconds on a busy machine),
so the tests and benchmarks share one listener instead of starting it per
conversion. Its folder (WENDOLAX_OFFICE_DIR, else /tmp/wendolax-office-<uid>)
holds the private profile, the process-group id and LibreOffice's own log.

The office lives in a session of its own, beyond the short-lived commands that
start it, so a watchdog ends it when its owner ends, however that ends (a test
killed at its time limit): the process named by WENDOLAX_OFFICE_OWNER (a test
program), else the one that ran "start" (ctest, for its fixture). A folder
holding a file "temporary" goes with it.

  office.py check                  say what is missing, if anything (exit 1)
  office.py start                  start the listener unless one answers; wait until it does
  office.py stop                   end it
  office.py watch PGID PID START   the watchdog: ends the office's group once process
                                   PID (started at START) is gone
  office.py convert FILTER OUTDIR FILE...
                                   like soffice --convert-to FILTER --outdir OUTDIR FILE...
  office.py convert-each FILTER FILE OUTDIR [FILE OUTDIR]...
                                   the same, each file into its own folder
  office.py timed FILTER OUTDIR FILE...
                                   for the benchmarks: a fresh start, then the conversion;
                                   prints "START_S CONVERT_S PEAK_MB" (the office's largest
                                   process), the office left running

FILTER is an extension (xls, csv, fods, ods) or EXT:FilterName[:options], as
for soffice. A job runs alone (a lock): concurrent clients of one office are
not worth the risk. A job that fails or hangs restarts the office once; when
it fails again the command exits with 1 and LibreOffice's message.
"""
import atexit
import contextlib
import fcntl
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

PACKAGES = "libreoffice-calc (or libreoffice-calc-nogui) and python3-uno"
START_TIMEOUT = 120
# Well inside a test's own time limit, so that a hung office is restarted for
# the next test instead of failing every test after it.
JOB_TIMEOUT = 15
PER_FILE_TIMEOUT = 5
BENCH_TIMEOUT = 900  # the benchmarks' books are large

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
except ImportError:
    uno = None


class OfficeError(Exception):
    pass


def folder():
    d = os.environ.get("WENDOLAX_OFFICE_DIR") or "/tmp/wendolax-office-%d" % os.getuid()
    os.makedirs(d, exist_ok=True)
    return os.path.abspath(d)


def pipe_name():
    return "wendolax-" + hashlib.sha1(folder().encode()).hexdigest()[:16]


def missing():
    """Why the office cannot run here, or None."""
    if os.environ.get("WENDOLAX_NO_PEERS"):
        return ("this test starts LibreOffice but is not labelled peer: "
                "add it to its folder's groups.txt")
    if uno is None:
        return "python3-uno is missing: install %s (tools/packages.txt)" % PACKAGES
    if not shutil.which("soffice"):
        return "LibreOffice (soffice) is missing: install %s (tools/packages.txt)" % PACKAGES
    return None


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


@contextlib.contextmanager
def locked(name):
    with open(os.path.join(folder(), name), "w") as f:
        fcntl.flock(f, fcntl.LOCK_EX)
        try:
            yield
        finally:
            fcntl.flock(f, fcntl.LOCK_UN)


def log_tail(lines=15):
    try:
        with open(os.path.join(folder(), "soffice.log"), errors="replace") as f:
            tail = f.read().splitlines()[-lines:]
        return "\n".join(tail)
    except OSError:
        return ""


def connect():
    """The office's desktop, or None when nothing listens."""
    if _ending.is_set():
        raise OfficeError("this process is ending its bridges to the office")
    end_bridges_at_exit()
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    try:
        ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe_name())
    except NoConnectException:
        return None
    return ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)


_bridges_end_at_exit = []
# Set once end_bridges has begun: no bridge is made after it.
_ending = threading.Event()


def end_bridges_at_exit():
    """Has end_bridges run as this process ends (once, whoever asks)."""
    if not _bridges_end_at_exit:
        _bridges_end_at_exit.append(True)
        atexit.register(end_bridges)


def bridge_threads():
    """The names of this process's threads that serve a bridge to the office."""
    names = []
    with contextlib.suppress(OSError):
        for task in os.listdir("/proc/self/task"):
            with contextlib.suppress(OSError), open("/proc/self/task/%s/comm" % task) as f:
                name = f.read().strip()
                if name.startswith("binaryurp"):
                    names.append(name)
    return names


# The jobs of this process still running (run): an event set once the job
# has left its calls, and when its time is up.
_jobs = {}
# How long the end of the process waits for a job at most.
JOB_WAIT_AT_EXIT = 60


def end_bridges(timeout=10):
    """Waits for this process's jobs, disposes of its bridges to the office
    and waits for their threads. A job still in a call when its bridge is
    disposed of, or when the interpreter shuts down (the process was
    interrupted), crashes the process: a call cut short by the disposal now
    and then in the bridge's thread pool, a thread wanting the interpreter
    lock then in pthread_exit, whose unwinding through the bridge's C++
    frames aborts. A reader thread still resolving a type while the C
    library's exit handlers tear down what it uses crashes the process after
    its work was done. With the jobs and the threads gone first, the process
    ends with its own exit code."""
    _ending.set()
    # Not Thread.join: a join that Ctrl+C interrupted marks the thread as
    # ended although it runs on.
    latest = time.monotonic() + JOB_WAIT_AT_EXIT
    for done, until in list(_jobs.items()):
        done.wait(max(0.0, min(until, latest) - time.monotonic()))
    local = uno.getComponentContext()
    factory = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.BridgeFactory", local)
    for bridge in factory.getExistingBridges():
        with contextlib.suppress(Exception):
            bridge.dispose()
    # A bridge the office closed from its end leaves the list before its
    # threads have ended.
    deadline = time.monotonic() + timeout
    while bridge_threads() and time.monotonic() < deadline:
        time.sleep(0.01)


def group():
    try:
        with open(os.path.join(folder(), "pgid")) as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def started(pid):
    """When process pid started (clock ticks since boot), or None when it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[19])
    except (OSError, IndexError, ValueError):
        return None


def owner(starting=False):
    """(pid, start) of the process whose end ends the office. A restart keeps
    the owner of the office it replaces while that owner lives."""
    if not starting:
        try:
            with open(os.path.join(folder(), "owner")) as f:
                pid, start = (int(v) for v in f.read().split())
            if started(pid) == start:
                return pid, start
        except (OSError, ValueError):
            pass
    pid = int(os.environ.get("WENDOLAX_OFFICE_OWNER") or os.getppid())
    return pid, started(pid)


def watch(pgid, pid, start):
    while alive(pgid):
        if started(pid) != start:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(pgid, signal.SIGKILL)
            # A folder made for this one owner's office goes with it, once
            # a job the owner left running has given up.
            if os.path.exists(os.path.join(folder(), "temporary")):
                with open(os.path.join(folder(), "office.lock"), "w") as f:
                    deadline = time.time() + 30
                    while time.time() < deadline:
                        with contextlib.suppress(BlockingIOError):
                            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                            break
                        time.sleep(0.2)
                    shutil.rmtree(folder(), ignore_errors=True)
            return
        time.sleep(0.5)


def kill():
    pgid = group()
    if pgid is not None and alive(pgid):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(pgid, signal.SIGKILL)
        deadline = time.time() + 10
        while alive(pgid) and time.time() < deadline:
            # Our own child (a start that failed) stays a zombie until reaped.
            with contextlib.suppress(ChildProcessError):
                os.waitpid(pgid, os.WNOHANG)
            time.sleep(0.05)
    with contextlib.suppress(OSError):
        os.remove(os.path.join(folder(), "pgid"))


def launch(starting=False):
    """Starts the office in a session of its own, so that it outlives this
    process and can be ended as a group, with its watchdog; waits until it answers."""
    why = missing()
    if why:
        raise OfficeError(why)
    pid, start = owner(starting)
    if start is None:
        raise OfficeError("the program that asked for LibreOffice (pid %d) has ended" % pid)
    d = folder()
    os.makedirs(os.path.join(d, "home"), exist_ok=True)
    log = open(os.path.join(d, "soffice.log"), "ab")
    log.write(b"--- start %s\n" % time.strftime("%H:%M:%S").encode())
    log.flush()
    env = dict(os.environ, HOME=os.path.join(d, "home"))
    proc = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
         "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.join(d, "profile")),
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe_name()],
        stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env, start_new_session=True)
    log.close()
    with open(os.path.join(d, "pgid"), "w") as f:
        f.write(str(proc.pid))
    with open(os.path.join(d, "owner"), "w") as f:
        f.write("%d %d" % (pid, start))
    subprocess.Popen([sys.executable, os.path.abspath(__file__), "watch", str(proc.pid), str(pid), str(start)],
                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                     env=dict(os.environ, WENDOLAX_OFFICE_DIR=d), start_new_session=True)
    deadline = time.time() + START_TIMEOUT
    while time.time() < deadline:
        desktop = connect()
        if desktop is not None:
            return desktop
        # oosplash restarts soffice.bin once after making the profile: the group
        # lives on (proc reaped first, or its zombie would keep it).
        proc.poll()
        if not alive(proc.pid) or started(pid) != start:
            break
        time.sleep(0.2)
    kill()
    raise OfficeError("LibreOffice did not start listening within %d s\n%s" % (START_TIMEOUT, log_tail()))


def start():
    why = missing()
    if why:
        raise OfficeError(why)
    with locked("office.lock"):
        if connect() is None:
            launch(starting=True)


def stop():
    with locked("office.lock"):
        d = connect()
        if d is not None:
            with contextlib.suppress(Exception):
                d.terminate()
            pgid = group()
            deadline = time.time() + 15
            while pgid is not None and alive(pgid) and time.time() < deadline:
                time.sleep(0.1)
        kill()


def run(job, timeout=JOB_TIMEOUT):
    """job(desktop) under the office's lock, at most timeout seconds once the
    office answers. A failure or a hang restarts the office and tries once more."""
    why = missing()
    if why:
        raise OfficeError(why)
    pid, start = owner()
    if start is None:
        raise OfficeError("the program that asked for LibreOffice (pid %d) has ended" % pid)
    with locked("office.lock"):
        for attempt in (1, 2):
            result, error, ready, starting, done = {}, [], threading.Event(), threading.Event(), threading.Event()

            def work():
                try:
                    desk = connect()
                    if desk is None:
                        starting.set()
                        desk = launch()
                    ready.set()
                    result["value"] = job(desk)
                except Exception as e:  # noqa: BLE001 - reported below
                    error.append(e)
                finally:
                    ready.set()
                    _jobs.pop(done, None)
                    done.set()

            # Waited for at exit, also when an interrupt comes before the job connects.
            end_bridges_at_exit()
            _jobs[done] = time.monotonic() + timeout + START_TIMEOUT
            t = threading.Thread(target=work, daemon=True)
            t.start()
            # An office that hangs may hang the connection too; a start takes longer.
            if not ready.wait(timeout) and starting.is_set():
                ready.wait(START_TIMEOUT + 10)
            if ready.is_set():
                t.join(timeout)
            if t.is_alive():
                error.append(OfficeError("LibreOffice did not finish within %d s" % timeout))
                kill()
                t.join(10)
            if not error:
                return result.get("value")
            if attempt == 1:
                kill()
                continue
            e = error[0]
            message = getattr(e, "Message", "") or str(e)
            raise OfficeError("%s: %s\n%s" % (type(e).__name__, message, log_tail()))


# ---- conversions ----------------------------------------------------------

EXPORT = {
    "xls": "MS Excel 97",
    "csv": "Text - txt - csv (StarCalc)",
    "fods": "OpenDocument Spreadsheet Flat XML",
    "ods": "calc8",
    "xlsx": "Calc MS Excel 2007 XML",
    "pdf": "calc_pdf_Export",
    "html": "HTML (StarCalc)",
}


def parse_filter(filter_arg):
    """(extension, filter name, options) of an soffice --convert-to argument."""
    parts = filter_arg.split(":", 2)
    ext = parts[0]
    name = parts[1] if len(parts) > 1 and parts[1] else EXPORT.get(ext)
    if name is None:
        raise OfficeError("no export filter known for %r" % filter_arg)
    return ext, name, parts[2] if len(parts) > 2 else None


def convert_one(desk, path, filters, outdir):
    url = uno.systemPathToFileUrl(os.path.abspath(path))
    doc = desk.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True), prop("ReadOnly", True)))
    if doc is None:
        raise OfficeError("LibreOffice could not load %s" % path)
    targets = []
    try:
        for filter_arg in filters:
            ext, name, options = parse_filter(filter_arg)
            target = os.path.join(os.path.abspath(outdir), os.path.splitext(os.path.basename(path))[0] + "." + ext)
            args = [prop("FilterName", name), prop("Overwrite", True)]
            if options is not None:
                args.append(prop("FilterOptions", options))
            doc.storeToURL(uno.systemPathToFileUrl(target), tuple(args))
            targets.append(target)
    finally:
        with contextlib.suppress(Exception):
            doc.close(True)
    return targets


def convert(pairs, filter_arg, timeout=JOB_TIMEOUT):
    """Converts each (file, outdir) in one office job, each file loaded once
    and stored in every format of filter_arg (an soffice --convert-to argument, or a
    list of them); the targets' paths. A CSV of every sheet (sheet -1 in the
    options) goes to <stem>-<sheet>.csv instead of its target."""
    filters = [filter_arg] if isinstance(filter_arg, str) else list(filter_arg)
    for _, outdir in pairs:
        os.makedirs(outdir, exist_ok=True)
    return run(lambda desk: [t for p, o in pairs for t in convert_one(desk, p, filters, o)],
               timeout + PER_FILE_TIMEOUT * len(pairs) * len(filters))


def convert_or_exit(pairs, filter_arg):
    """convert() for the peer scripts: a failure ends the script with 2 and
    LibreOffice's message."""
    try:
        return convert(pairs, filter_arg)
    except OfficeError as e:
        print("LibreOffice could not convert %s: %s" % (" ".join(p for p, _ in pairs), e))
        sys.exit(2)


def peak_mb():
    """The largest resident size any process of the office reached."""
    pgid, peak = group(), 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as f:
                if int(f.read().rsplit(")", 1)[1].split()[2]) != pgid:
                    continue
            with open("/proc/%s/status" % pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]) / 1024)
        except (OSError, IndexError, ValueError):
            continue
    return peak


def timed(pairs, filter_arg):
    """(start-up seconds, conversion seconds, peak MB) of a freshly started office."""
    stop()
    t0 = time.monotonic()
    start()
    t1 = time.monotonic()
    convert(pairs, filter_arg, timeout=BENCH_TIMEOUT)
    return t1 - t0, time.monotonic() - t1, peak_mb()


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    try:
        if argv[1] == "check":
            why = missing()
            if why:
                print(why)
                return 1
        elif argv[1] == "start":
            start()
        elif argv[1] == "stop":
            stop()
        elif argv[1] == "watch" and len(argv) == 5:
            watch(int(argv[2]), int(argv[3]), int(argv[4]))
        elif argv[1] == "convert" and len(argv) >= 5:
            convert([(p, argv[3]) for p in argv[4:]], argv[2])
        elif argv[1] == "timed" and len(argv) >= 5:
            print("%.6f %.6f %.1f" % timed([(p, argv[3]) for p in argv[4:]], argv[2]))
        elif argv[1] == "convert-each" and len(argv) >= 5 and len(argv) % 2 == 1:
            convert(list(zip(argv[3::2], argv[4::2])), argv[2])
        else:
            print(__doc__)
            return 2
    except OfficeError as e:
        print("office:", e, file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("office: interrupted", file=sys.stderr)
        return 130
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
