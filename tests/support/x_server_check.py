#!/usr/bin/python3
"""Checks that X tests started at once each run on an X server of their own.

  x_server_check.py [RUNNER...]

Starts eight commands at once through RUNNER (default: x_server.py with the
X tests' screen); each checks that its display answers and that the server
behind it was started by its own runner, not by another test's. Exit 0 when
all eight did.
"""
import os
import socket
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
AT_ONCE = 8
TIMEOUT = 120


def inside():
    """Run on the display: what is wrong with it, or nothing."""
    display = os.environ.get("DISPLAY", "")
    number = display.lstrip(":").split(".")[0]
    answer = subprocess.run(["xdpyinfo"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, errors="replace")
    if answer.returncode != 0:
        return "display %r does not answer: %s" % (display, answer.stdout.strip()[-300:])
    try:
        # The process at the other end of the display's socket is its server.
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.connect("/tmp/.X11-unix/X" + number)
            credentials = s.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i"))
        server = struct.unpack("3i", credentials)[0]
        with open("/proc/%d/stat" % server) as f:
            server_parent = int(f.read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError) as e:
        return "the server of display %r cannot be told: %s" % (display, e)
    if server_parent != os.getppid():
        return ("display %r is served by process %d, started by %d, not by this test's runner %d"
                % (display, server, server_parent, os.getppid()))
    return ""


def main(argv):
    if argv[:1] == ["--inside"]:
        problem = inside()
        print(problem or "own server on " + os.environ.get("DISPLAY", ""), flush=True)
        return 1 if problem else 0
    runner = argv or [PYTHON, os.path.join(HERE, "x_server.py"), "-screen", "0", "1280x1024x24", "--"]
    me = [PYTHON, os.path.abspath(__file__), "--inside"]
    tests = [subprocess.Popen(runner + me, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, errors="replace")
             for _ in range(AT_ONCE)]
    failed = 0
    for k, test in enumerate(tests, 1):
        try:
            out, _ = test.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            test.kill()
            out = test.communicate()[0] + "(did not end within %d s)" % TIMEOUT
        print("test %d (exit %d): %s" % (k, test.returncode, out.strip()))
        failed += test.returncode != 0
    print("%d of %d tests started at once had no X server of their own" % (failed, AT_ONCE))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
