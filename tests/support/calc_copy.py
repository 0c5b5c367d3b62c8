#!/usr/bin/python3
"""LibreOffice Calc on the X display DISPLAY names, copying cells as a person
does: its own profile in the folder HOME names, a new spreadsheet in its
window, the texts written into the range's cells row by row, the range
selected and copied. Prints "ready" once the copy is made (the clipboard is
Calc's then) and keeps offering it until its input ends (INPUT_TIMEOUT at
most); then ends Calc.

  calc_copy.py RANGE TEXT...      e.g. calc_copy.py A1:B2 a b c d

Calc ends also when the program that started this one ends, however that
ends (office.py's watchdog).
"""
import contextlib
import os
import select
import signal
import subprocess
import sys
import time

import office

START_TIMEOUT = 150
INPUT_TIMEOUT = 120  # a test that never ends our input is not waited for


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    why = office.missing()
    if why:
        print(why)
        return 1
    import uno
    from com.sun.star.connection import NoConnectException

    home = os.environ["HOME"]
    pipe = "wendolax-calc-%d" % os.getpid()
    log = open(os.path.join(home, "soffice.log"), "ab")
    calc = subprocess.Popen(
        ["soffice", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
         "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.join(home, "profile")),
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    owner = os.getppid()
    # The watchdog's folder is this one: it holds no "temporary" file, so it stays.
    subprocess.Popen([sys.executable, office.__file__, "watch", str(calc.pid), str(owner), str(office.started(owner))],
                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                     env=dict(os.environ, WENDOLAX_OFFICE_DIR=home), start_new_session=True)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.time() + START_TIMEOUT
        ctx = None
        while ctx is None:
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                office.end_bridges_at_exit()
            except NoConnectException:
                # oosplash starts soffice.bin again once it has made the profile: the group lives on.
                calc.poll()
                if not office.alive(calc.pid) or time.time() > deadline:
                    log.flush()
                    with open(log.name, errors="replace") as f:
                        print("Calc did not start listening\n" + "\n".join(f.read().splitlines()[-15:]))
                    return 1
                time.sleep(0.2)
        smgr = ctx.ServiceManager
        desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, ())
        sheet = doc.Sheets.getByIndex(0)
        cells = sheet.getCellRangeByName(argv[1])
        columns = cells.Columns.Count
        for i, text in enumerate(argv[2:]):
            cells.getCellByPosition(i % columns, i // columns).setString(text)
        controller = doc.getCurrentController()
        controller.select(cells)
        dispatcher = smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
        dispatcher.executeDispatch(controller.getFrame(), ".uno:Copy", "", 0, ())
        print("ready", flush=True)
        deadline = time.time() + INPUT_TIMEOUT
        while True:
            left = deadline - time.time()
            if left <= 0 or not select.select([sys.stdin], [], [], left)[0]:
                print("gave up: its input did not end within %d s" % INPUT_TIMEOUT, flush=True)
                break
            if not os.read(sys.stdin.fileno(), 4096):
                break
    finally:
        # Ended, not asked to end: it would ask whether to save the spreadsheet.
        with contextlib.suppress(ProcessLookupError):
            os.killpg(calc.pid, signal.SIGKILL)
        calc.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
