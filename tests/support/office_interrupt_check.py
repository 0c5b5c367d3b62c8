#!/usr/bin/python3
"""Checks that a client of the shared office (office.py) interrupted by
SIGINT (Ctrl+C) while its job runs ends with its own exit code: office.py
convert with 130, a script importing office with the code it chose; and
that the job has ended before the client's bridge is disposed of and the
interpreter shuts down: a job still in a call then crashes the client
(pthread_exit's unwinding through the bridge's C++ frames aborts it).

The office is held in the client's load until the client has handled the
interrupt (a listener of the checker's own on the office's document events),
so the interrupt always finds the job in its call, however slow the machine.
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
    try:
        desk.loadComponentFromURL(url, "_blank", 0, (office.prop("Hidden", True),))
    finally:
        time.sleep(0.5)
        ended.append(True)

try:
    office.run(job)
except KeyboardInterrupt:
    print("interrupted", flush=True)
    sys.exit(3)
"""


def holding(url):
    """A listener of the office's document events that holds the office in
    the load of url, once armed: the office tells a load finished from
    inside the loading call, so the call lasts until the listener returns."""
    import unohelper
    from com.sun.star.document import XDocumentEventListener

    class Holding(unohelper.Base, XDocumentEventListener):
        def __init__(self):
            self.armed = False
            self.loading = threading.Event()
            self.release = threading.Event()

        def arm(self):
            self.loading.clear()
            self.release.clear()
            self.armed = True

        def documentEventOccured(self, event):
            if self.armed and event.EventName == "OnLoadFinished" and getattr(event.Source, "URL", "") == url:
                self.armed = False
                self.loading.set()
                self.release.wait(WAIT)

        def disposing(self, event):
            self.release.set()

    return Holding()


def document_events():
    """The office's broadcaster of every document's events (the office started)."""
    def job(desk):
        local = office.uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % office.pipe_name())
        return context.getValueByName("/singletons/com.sun.star.frame.theGlobalEventBroadcaster")

    return office.run(job)


def wait_for(done, client):
    """Waits until done() holds or the client ends, within WAIT; whether done() held."""
    deadline = time.monotonic() + WAIT
    while not done() and client.poll() is None and time.monotonic() < deadline:
        time.sleep(0.01)
    return done()


def interrupted(name, args, holding, code, wanted, handled):
    """Starts the client, interrupts it once the office is in its load (held
    there by holding until the client printed the line handled) and checks
    how it ended; prints the problems, each naming the wait or the fault,
    with what the client printed."""
    holding.arm()
    client = subprocess.Popen([PYTHON] + args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, errors="replace")
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(client.stdout), daemon=True)
    reader.start()
    problems = []
    if not wait_for(holding.loading.is_set, client):
        problems.append("its job did not reach its call to the office within %d s" % WAIT)
    client.send_signal(signal.SIGINT)
    if not wait_for(lambda: handled + "\n" in lines, client):
        problems.append("it did not print %r within %d s of the interrupt" % (handled, WAIT))
    holding.release.set()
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
            f.writelines("%d,room %d,%d.5,%d\n" % (i, i, i % 97, i * 7) for i in range(2000))
        client = os.path.join(work, "client.py")
        with open(client, "w") as f:
            f.write(CLIENT % {"here": HERE, "csv": csv})
        events = document_events()
        held = holding(office.uno.systemPathToFileUrl(csv))
        events.addDocumentEventListener(held)
        try:
            # The first failure ends the check, within the test's time limit.
            passed = all(interrupted("a script importing office, run %d" % run, [client], held, 3,
                                     ["the job had ended: True"], "interrupted")
                         for run in (1, 2)) and \
                interrupted("office.py convert", [os.path.join(HERE, "office.py"), "convert", "xls", work, csv],
                            held, 130, [], "office: interrupted")
        finally:
            held.release.set()
            events.removeDocumentEventListener(held)
        close_loaded(csv)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
