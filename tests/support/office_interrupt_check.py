#!/usr/bin/python3
"""Checks that a client of the shared office (office.py) interrupted by
SIGINT (Ctrl+C) while its job runs ends with its own exit code: office.py
convert with 130, a script importing office with the code it chose; and
that the job has ended before the client's bridge is disposed of and the
interpreter shuts down: a job still in a call then crashes the client
(pthread_exit's unwinding through the bridge's C++ frames aborts it).
Exit 0 when every client passed.
"""
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

import office

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
WAIT = 45  # every wait's deadline, long enough for a loaded machine

# Interrupted while its job is in a call to the office; the job takes a
# while more after its call. An exit handler registered before office's own
# runs after it and says whether the job had ended by then.
CLIENT = r"""
import atexit, sys, time
sys.path.insert(0, %(here)r)
ended = []
atexit.register(lambda: print("the job had ended:", bool(ended), flush=True))
import office, uno

def job(desk):
    url = uno.systemPathToFileUrl(%(csv)r)
    print("in a call", flush=True)
    try:
        desk.loadComponentFromURL(url, "_blank", 0, (office.prop("Hidden", True),))
    finally:
        time.sleep(0.5)
        ended.append(True)

try:
    office.run(job)
except KeyboardInterrupt:
    sys.exit(3)
"""


def bridged(pid):
    """Whether process pid has a thread serving a bridge to the office."""
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                if f.read().startswith("binaryurp"):
                    return True
    except OSError:
        pass
    return False


def interrupted(name, args, ready, code, wanted):
    """Starts the client, interrupts it once ready(process, lines printed so
    far) and checks how it ended; prints the problems, each naming the wait
    or the fault, with what the client printed."""
    client = subprocess.Popen([PYTHON] + args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, errors="replace")
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(client.stdout), daemon=True)
    reader.start()
    problems = []
    deadline = time.monotonic() + WAIT
    while not ready(client, lines) and client.poll() is None and time.monotonic() < deadline:
        time.sleep(0.01)
    if not ready(client, lines):
        problems.append("it did not reach its job within %d s" % WAIT)
    client.send_signal(signal.SIGINT)
    try:
        client.wait(WAIT)
    except subprocess.TimeoutExpired:
        problems.append("it did not end within %d s of the interrupt" % WAIT)
        client.kill()
        client.wait()
    reader.join(WAIT)
    output = "".join(lines)
    if client.returncode != code:
        problems.append("it ended with %s instead of %d" % (
            "signal %d" % -client.returncode if client.returncode < 0 else client.returncode, code))
    problems += ["it did not print %r" % w for w in wanted if w not in output]
    if problems:
        print("%s:\n  %s\n--- its output ---\n%s" % (name, "\n  ".join(problems), output[-4000:]))
    return not problems


def close_loaded(csv):
    """The office may finish a load its client left: the book is closed."""
    url = office.uno.systemPathToFileUrl(csv)

    def job(desk):
        books = desk.getComponents().createEnumeration()
        while books.hasMoreElements():
            book = books.nextElement()
            if getattr(book, "URL", "") == url:
                book.close(True)

    office.run(job)


def main():
    why = office.missing()
    if why:
        print(why)
        return 1
    with tempfile.TemporaryDirectory() as work:
        csv = os.path.join(work, "rows.csv")
        with open(csv, "w") as f:
            f.writelines("%d,room %d,%d.5,%d\n" % (i, i, i % 97, i * 7) for i in range(100000))
        client = os.path.join(work, "client.py")
        with open(client, "w") as f:
            f.write(CLIENT % {"here": HERE, "csv": csv})
        # The first failure ends the check, within the test's time limit.
        passed = all(interrupted("a script importing office, run %d" % run, [client],
                                 lambda process, lines: "in a call\n" in lines, 3, ["the job had ended: True"])
                     for run in (1, 2)) and \
            interrupted("office.py convert", [os.path.join(HERE, "office.py"), "convert", "xls", work, csv],
                        lambda process, lines: bridged(process.pid), 130, ["office: interrupted"])
        close_loaded(csv)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
