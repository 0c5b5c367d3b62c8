#!/usr/bin/python3
"""Runs a command on an X server of its own and ends the server after it.

  x_server.py [XVFB_OPTION]... -- COMMAND [ARG]...

Xvfb is started with -displayfd: the server takes the first free display
itself and names it once it accepts clients. (Guessing a free number from
the lock files, as xvfb-run -a does, lets two servers started at once guess
the same one, and the loser's test then talks to the winner's server.) The
server never resets, so a client that comes just as the last one leaves is
not refused. The command's exit code (or its signal) is the script's.
"""
import ctypes
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

XVFB = "/usr/bin/Xvfb"
# A cold Xvfb starts in well under a second; a loaded machine takes longer.
START_TIMEOUT = 60
END_TIMEOUT = 20


def die_with_parent():
    """The child ends when this script ends, however it ends (SIGKILL at a time limit)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def tail(path, lines=20):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:]) or "(nothing)\n"
    except OSError as e:
        return "(its log could not be read: %s)\n" % e


def start(options, log):
    """Xvfb with options, its output into log: (process, display) once it
    named its display, else (process or None, None) after saying why."""
    if not os.access(XVFB, os.X_OK):
        print("%s is missing: install xvfb (tools/test-packages.txt)" % XVFB, flush=True)
        return None, None
    read_end, write_end = os.pipe()
    server = subprocess.Popen([XVFB, "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset"] + options,
                              stdin=subprocess.DEVNULL, stdout=log, stderr=log, pass_fds=(write_end,),
                              preexec_fn=die_with_parent)
    os.close(write_end)
    number, deadline = b"", time.monotonic() + START_TIMEOUT
    with os.fdopen(read_end, "rb", buffering=0) as named:
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([named], [], [], left)[0]:
                print("Xvfb did not name its display within %d s; it printed:\n%s"
                      % (START_TIMEOUT, tail(log.name)), end="", flush=True)
                return server, None
            chunk = named.read(16)
            if not chunk:
                print("Xvfb ended (%s) before it named its display; it printed:\n%s"
                      % (server.wait(), tail(log.name)), end="", flush=True)
                return server, None
            number += chunk
    return server, ":" + number.decode().strip()


def stop(server, log):
    if server is None or server.poll() is not None:
        return
    server.terminate()
    try:
        server.wait(END_TIMEOUT)
    except subprocess.TimeoutExpired:
        print("Xvfb did not end within %d s of SIGTERM; it printed:\n%s" % (END_TIMEOUT, tail(log.name)),
              end="", flush=True)
        server.kill()
        server.wait()


def main(argv):
    if "--" not in argv or argv.index("--") == len(argv) - 1:
        print(__doc__, end="")
        return 2
    split = argv.index("--")
    options, command = argv[:split], argv[split + 1:]
    with tempfile.NamedTemporaryFile(prefix="wendolax-xvfb-", suffix=".log") as log:
        server, display = start(options, log)
        try:
            if display is None:
                return 1
            env = dict(os.environ, DISPLAY=display)
            env.pop("XAUTHORITY", None)  # the server asks for no cookie
            child = subprocess.Popen(command, env=env, preexec_fn=die_with_parent)
            # ctest ends a test at its time limit with SIGKILL; a person's
            # SIGTERM or SIGINT goes to the command, which then ends as it does.
            for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                signal.signal(sig, lambda s, _: child.send_signal(s))
            code = child.wait()
        finally:
            stop(server, log)
    if code < 0:
        signal.signal(-code, signal.SIG_DFL)
        os.kill(os.getpid(), -code)
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
