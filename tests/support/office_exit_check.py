#!/usr/bin/python3
"""Checks that a client of the shared office (office.py, and a script that
imports it) has ended its bridge to the office before the C library's exit
handlers run, and still ends with its own exit code.

A bridge thread still at work there races the handlers and crashes the
client now and then, after its files were written. gdb stops each client at
__run_exit_handlers and lists its threads. Exit 0 when every client passed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
# The threads are read at the exit handlers' breakpoint alone. SIGPIPE goes
# to the client without a stop: a bridge thread writing to a connection the
# office cut takes it (Python ignores it), and a stop there is no exit.
GDB_SCRIPT = """set pagination off
set confirm off
set breakpoint pending on
handle SIGPIPE nostop noprint pass
break __run_exit_handlers
commands
echo THREADS-BEGIN\\n
info threads
echo THREADS-END\\n
continue
end
run
quit
"""

# A client whose connection to the office ends under its bridge, as when
# the office goes: the bridge leaves the list of bridges before its reader
# thread has ended, a listener of the bridge keeping that thread at work a
# while, and a write on the connection takes a SIGPIPE. Ends with 3.
CONNECTION_ENDED = r"""
import os, socket, sys, time
sys.path.insert(0, %(here)r)
import office, uno, unohelper
from com.sun.star.lang import XEventListener

class Holding(unohelper.Base, XEventListener):
    def disposing(self, event):
        time.sleep(1)

def sockets():
    found = set()
    for fd in os.listdir("/proc/self/fd"):
        try:
            if os.readlink("/proc/self/fd/" + fd).startswith("socket:"):
                found.add(int(fd))
        except OSError:
            pass  # the listing's own
    return found

before = sockets()
if office.connect() is None:
    sys.exit("no office answered")
local = uno.getComponentContext()
bridges = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.BridgeFactory", local)
for bridge in bridges.getExistingBridges():
    bridge.addEventListener(Holding())
for fd in sockets() - before:
    cut = socket.socket(fileno=os.dup(fd))
    cut.shutdown(socket.SHUT_RDWR)
    # A write on the cut connection takes a SIGPIPE, as the bridge's writer
    # thread does now and then.
    try:
        cut.send(b"\0")
    except BrokenPipeError:
        pass
while bridges.getExistingBridges():
    time.sleep(0.01)
open(%(target)r, "w").close()
sys.exit(3)
"""


def under_gdb(work, args):
    """gdb's output for the client PYTHON args, stopped at the exit handlers."""
    commands = os.path.join(work, "gdb.txt")
    with open(commands, "w") as f:
        f.write(GDB_SCRIPT)
    run = subprocess.run(["gdb", "-batch", "-nx", "-x", commands, "--args", PYTHON] + args,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, errors="replace", timeout=150)
    return run.stdout


def check(name, output, exit_line, target):
    """The reasons client name failed, from its gdb output."""
    problems = []
    if "Breakpoint 1, __run_exit_handlers" not in output:
        problems.append("gdb did not stop at the C library's exit handlers "
                        "(their symbols come with libc6-dbg, tools/test-packages.txt)")
    threads = re.search(r"THREADS-BEGIN(.*?)THREADS-END", output, re.S)
    if threads and "binaryurp" in threads.group(1):
        problems.append("a bridge thread is alive when the exit handlers run:" + threads.group(1))
    if exit_line not in output:
        problems.append("it did not end with %r" % exit_line)
    if not os.path.exists(target):
        problems.append("it did not write %s" % target)
    if problems:
        print("%s:\n  %s\n--- gdb's output ---\n%s" % (name, "\n  ".join(problems), output[-6000:]))
    return not problems


def main():
    for tool, package in (("gdb", "gdb"), ("soffice", "libreoffice-calc")):
        if not shutil.which(tool):
            print("%s is missing: install %s (tools/test-packages.txt)" % (tool, package))
            return 1
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "t.csv")
        with open(source, "w") as f:
            f.write("a,b\n1,2\n")
        # The command the peer tests run, and a peer script of its own that
        # converts, then ends with an exit code of its own.
        importer = ("import sys; sys.path.insert(0, %r); import office; "
                    "office.convert_or_exit([(%r, %r)], 'ods'); sys.exit(3)" % (HERE, source, work))
        clients = [
            ("office.py convert", [os.path.join(HERE, "office.py"), "convert", "xls", work, source],
             "exited normally", os.path.join(work, "t.xls")),
            ("a script importing office", ["-c", importer], "exited with code 03", os.path.join(work, "t.ods")),
            ("a client whose connection ended under its bridge",
             ["-c", CONNECTION_ENDED % {"here": HERE, "target": os.path.join(work, "ended")}],
             "exited with code 03", os.path.join(work, "ended")),
        ]
        passed = sum(check(name, under_gdb(work, args), exit_line, target)
                     for name, args, exit_line, target in clients)
    return 0 if passed == len(clients) else 1


if __name__ == "__main__":
    sys.exit(main())
