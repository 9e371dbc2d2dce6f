#!/usr/bin/env python3
"""The window as a screen reader meets it over AT-SPI.

    atspi_test.py DIZ DIZTABLE

starts a virtual X display (Xvfb, by scripts/virtual-display.sh) and a
session bus (dbus-run-session) of its own, runs DIZ in a fresh folder with
Qt's accessibility on, and reads the window's accessibility tree: every
control with its name and role, the two choosers as spin buttons whose value
set over AT-SPI moves the report, Label3 as the group chooser's label, the
catalogue's list opened by F4 (its menu bar's two menus and their entries by
their texts, enabled or not, its table's named columns, its named filter
field, a row picked by keys, Escape), the explanation opened by F1 (a window
of its own named by its title, its read-only text named too and holding the
report's lines, Escape), and the error box as an alert with its text.
Exits 77 (skipped) where Xvfb, dbus-run-session or pyatspi are missing.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
SLOT_CHOOSER = "Номер двигателя в каталоге"
LIST_TITLE = "Каталог двигателей"
LIST_FILTER = "Найти по названию или номеру"
LIST_MENUS = ["Правка", "Файл"]
# The entries of each menu, (name, enabled), with slot 6 chosen and stored into
# by the group's change (a group change stores the edits), nothing undone.
LIST_ENTRIES = [[("Отменить запись в слот 6", True), ("Вернуть запись", False),
                 ("Исходные данные слота 6", True)],
                [("Импорт CSV…", True), ("Экспорт CSV…", True)]]
LIST_HEADERS = ["№", "Название", "Обороты в мин", "КВТ на цилиндр", "Диаметр (см)",
                "Ход поршня (см)", "Материал", "Полости"]
# The explanation of slot 9 (picked in the list) at group 6.
EXPLANATION_TITLE = "Как рассчитано: двигатель № 9 в каталоге, группа нагрузки 6"
KEY_F1, KEY_F4, KEY_DOWN, KEY_RETURN, KEY_ESCAPE = 0xFFBE, 0xFFC1, 0xFF54, 0xFF0D, 0xFF1B  # X keysyms

# (name, accepted roles) of every focusable control.
CONTROLS = [
    ("Отчет", {"text", "entry"}),
    ("Close", {"push button"}),
    ("'Число оборотов в мин", {"text", "entry"}),
    ("Мощность (КВТ на цилиндр)", {"text", "entry"}),
    ("Диаметр (см)", {"text", "entry"}),
    ("Ход поршня(см)", {"text", "entry"}),
    ("Вид материала(0- чугун,1-сулумин)", {"text", "entry"}),
    ("число полостей цилиндров", {"text", "entry"}),
    ("Изменения", {"push button"}),
    ("Номер двигателя в каталоге", {"spin button"}),
    ("НАЗВАНИЕ ДВИГАТЕЛЯ", {"text", "entry"}),
    ("Группа нагрузки", {"spin button"}),
    ("Нулевой расчет", {"push button"}),
]


def wait_for(what, probe, seconds=20.0):
    """probe() until it gives something true; fails after seconds."""
    end = time.monotonic() + seconds
    while True:
        try:
            found = probe()
            if found:
                return found
        except Exception:  # the bus or the tree still settling
            pass
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.2)


def walk(node, depth=0):
    yield node
    if depth > 30:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find_app(pyatspi, name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def by_name(app):
    """The named controls, labels left out (a labelled edit bears its label's name)."""
    return {node.name.strip(): node for node in walk(app)
            if node.name and node.getRoleName() != "label"}


def memo_text(controls):
    text = controls["Отчет"].queryText()
    return text.getText(0, text.characterCount)


def showing_window(pyatspi, app, name):
    """The application's window of that name while it is shown, or None."""
    return next((w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                 if w is not None and w.name == name
                 and w.getState().contains(pyatspi.STATE_SHOWING)), None)


def zero_speed_catalogue(diztable, folder):
    """DVI.Tex in folder: the built-in catalogue with slot 2's speed 0."""
    table = subprocess.run([diztable, "--catalogue-csv"], cwd=folder, check=True,
                           capture_output=True, text=True, timeout=30).stdout.split("\n")
    table = [",".join(row.split(",")[:2] + ["0"] + row.split(",")[3:])
             if row.startswith("2,") else row for row in table]
    with open(os.path.join(folder, "zero.csv"), "w") as f:
        f.write("\n".join(table))
    subprocess.run([diztable, "--import-csv", "zero.csv"], cwd=folder, check=True,
                   capture_output=True, timeout=30)


def inner(diz, diztable):
    """Under the session bus and the display: the checks themselves."""
    import pyatspi

    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    folder = tempfile.mkdtemp(prefix="diz-atspi-")
    zero_speed_catalogue(diztable, folder)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               LC_ALL="C", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([diz], cwd=folder, env=env)
    starts = 1

    def app_on_bus():
        # Under a full parallel run the fresh display once refused the
        # window's first connection ("could not connect to display") and the
        # program ended at once: started again, up to three times in all.
        nonlocal proc, starts
        if proc.poll() is not None and starts < 3:
            time.sleep(1)
            proc = subprocess.Popen([diz], cwd=folder, env=env)
            starts += 1
            return None
        return find_app(pyatspi, os.path.basename(diz))

    try:
        app = wait_for("the window on the accessibility bus", app_on_bus, 30)
        controls = wait_for("the report", lambda: (lambda c: "Отчет" in c and
                                                   memo_text(c).count("\n") == 18 and c)(by_name(app)))
        for name, roles in CONTROLS:
            node = controls.get(name)
            check(node is not None, "no control named " + name)
            if node is None:
                continue
            role = node.getRoleName()
            check(role in roles, "%s: role %s, not %s" % (name, role, roles))
            check(node.getState().contains(pyatspi.STATE_FOCUSABLE), name + ": not focusable")

        # The choosers: spin buttons with their limits; a value set moves the report.
        for name, maximum, value, line, follows in [
                ("Номер двигателя в каталоге", 90, 6, 2, "НАЗВАНИЕ ДВИГАТЕЛЯ RND90"),
                ("Группа нагрузки", 6, 6, 1, "40 % Группа № 6")]:
            spin = controls[name].queryValue()
            check(spin.minimumValue == 1, name + ": minimum %s" % spin.minimumValue)
            check(spin.maximumValue == maximum, name + ": maximum %s" % spin.maximumValue)
            spin.currentValue = value
            try:
                wait_for(name + " moving the report",
                         lambda: memo_text(controls).split("\n")[line - 1] == follows, 10)
            except AssertionError as e:
                failures.append(str(e))
            check(spin.currentValue == value, name + ": value %s" % spin.currentValue)

        # Label3 labels the group chooser.
        group = controls["Группа нагрузки"]
        labels = [r.getTarget(0) for r in group.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        check(any(t is not None and t.name.strip() == "40 % Группа № 6" for t in labels),
              "the group chooser is not labelled by Label3")

        # The catalogue's list. A click on the report makes the window the
        # active one (there is no window manager to); F4 there opens the list, a
        # window of its own with its title, a table whose columns are named by
        # their headers, its two menus with their entries, and the named filter
        # field. Typed into it, a filter, Down (onto the first row), Down and
        # Enter pick a row: the report of its slot; Escape closes it.
        box = controls["Отчет"].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")
        try:
            wait_for("the window active", lambda: app.getChildAtIndex(0).getState().contains(
                pyatspi.STATE_ACTIVE), 10)
            pyatspi.Registry.generateKeyboardEvent(KEY_F4, None, pyatspi.KEY_SYM)
            listed = wait_for("the list's window", lambda: next(
                (app.getChildAtIndex(i) for i in range(app.childCount)
                 if app.getChildAtIndex(i).name == LIST_TITLE
                 and app.getChildAtIndex(i).getState().contains(pyatspi.STATE_ACTIVE)), None), 15)
            table = wait_for("the list's table", lambda: next(
                (n for n in walk(listed) if n.getRoleName() == "table"), None), 10).queryTable()
            check(table.nColumns == len(LIST_HEADERS), "the list has %d columns" % table.nColumns)
            headers = [table.getColumnHeader(i).name for i in range(table.nColumns)]
            check(headers == LIST_HEADERS, "the list's column headers: %s" % headers)
            check(table.nRows == 90, "the list has %d rows" % table.nRows)
            bar = next((n for n in walk(listed) if n.getRoleName() == "menu bar"), None)
            check(bar is not None, "the list has no menu bar")
            menus = [bar.getChildAtIndex(i) for i in range(bar.childCount)] if bar else []
            check([m.name for m in menus] == LIST_MENUS,
                  "the list's menus: %s" % [m.name for m in menus])
            for menu, expected in zip(menus, LIST_ENTRIES):
                entries = [(n.name, n.getState().contains(pyatspi.STATE_ENABLED))
                           for n in list(walk(menu))[1:] if n.getRoleName() == "menu item"]
                check(entries == expected, "the menu %s: %s" % (menu.name, entries))
            fields = [n for n in walk(listed) if n.name == LIST_FILTER]
            check(len(fields) == 1 and fields[0].getRoleName() in {"text", "entry"},
                  "the filter field: %s" % [(n.name, n.getRoleName()) for n in fields])
            check(fields and fields[0].getState().contains(pyatspi.STATE_FOCUSED),
                  "the filter field has not the focus")

            pyatspi.Registry.generateKeyboardEvent(0, "rnd10", pyatspi.KEY_STRING)
            wait_for("the filtered rows", lambda: table.nRows == 2, 10)
            # Down onto the first row (slot 8), Down to slot 9, Enter picks it.
            for key in (KEY_DOWN, KEY_DOWN, KEY_RETURN):
                pyatspi.Registry.generateKeyboardEvent(key, None, pyatspi.KEY_SYM)
            wait_for("the picked slot's report", lambda: memo_text(controls).split("\n")[1]
                     == "НАЗВАНИЕ ДВИГАТЕЛЯ RND105M", 10)
            pyatspi.Registry.generateKeyboardEvent(KEY_ESCAPE, None, pyatspi.KEY_SYM)
            wait_for("the list to close", lambda: not any(
                app.getChildAtIndex(i).name == LIST_TITLE
                and app.getChildAtIndex(i).getState().contains(pyatspi.STATE_SHOWING)
                for i in range(app.childCount)), 10)
        except AssertionError as e:
            failures.append(str(e))

        # The explanation. F1 in the active window opens it: a window of its own
        # named by its title, active, its text named by the title too, focused,
        # not editable, holding every line of the report on screen, which a
        # screen reader reads through its text interface; Escape closes it.
        try:
            wait_for("the window active again", lambda: app.getChildAtIndex(0).getState().contains(
                pyatspi.STATE_ACTIVE), 10)
            pyatspi.Registry.generateKeyboardEvent(KEY_F1, None, pyatspi.KEY_SYM)
            explained = wait_for("the explanation's window", lambda: (
                lambda w: w if w and w.getState().contains(pyatspi.STATE_ACTIVE) else None)(
                    showing_window(pyatspi, app, EXPLANATION_TITLE)), 15)
            text = wait_for("the explanation's text", lambda: next(
                (n for n in walk(explained) if n.getRoleName() in {"text", "entry"}), None), 10)
            check(text.name == EXPLANATION_TITLE, "the explanation's text is named %r" % text.name)
            state = text.getState()
            check(state.contains(pyatspi.STATE_FOCUSED), "the explanation's text has not the focus")
            check(not state.contains(pyatspi.STATE_EDITABLE), "the explanation's text is editable")
            reader = text.queryText()
            said = reader.getText(0, reader.characterCount).split("\n")
            report = [line for line in memo_text(controls).split("\n") if line.strip()]
            missing = [line for line in report if line not in said]
            check(len(said) > len(report) and not missing,
                  "the explanation's %d lines lack the report's %s" % (len(said), missing))
            pyatspi.Registry.generateKeyboardEvent(KEY_ESCAPE, None, pyatspi.KEY_SYM)
            wait_for("the explanation to close",
                     lambda: showing_window(pyatspi, app, EXPLANATION_TITLE) is None, 10)
        except AssertionError as e:
            failures.append(str(e))

        # Slot 2 holds a speed of 0 (put there through diztable's import): choosing
        # it shows the error box, an alert with its text. The choice waits for the
        # box's closing, so another process makes it.
        trigger = subprocess.Popen([sys.executable, "-c", (
            "import pyatspi\n"
            "d=pyatspi.Registry.getDesktop(0)\n"
            "app=[d.getChildAtIndex(i) for i in range(d.childCount)"
            " if d.getChildAtIndex(i).name==%r][0]\n"
            "def walk(n):\n"
            "  yield n\n"
            "  for i in range(n.childCount): yield from walk(n.getChildAtIndex(i))\n"
            "[n for n in walk(app) if n.name=='%s'][0].queryValue().currentValue=2\n"
        ) % (os.path.basename(diz), SLOT_CHOOSER)], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        alert = wait_for("the error box", lambda: next(
            (n for n in walk(app) if n.getRoleName() == "alert"), None), 15)
        said = " ".join([alert.name, alert.description] +
                        [n.name for n in walk(alert) if n.getRoleName() == "label"])
        check("Floating point division by zero." in said, "the alert says: " + said)
        ok = wait_for("the box's button", lambda: next(
            (n for n in walk(alert) if n.getRoleName() == "push button"), None), 5)
        ok.queryAction().doAction(0)
        wait_for("the box to close", lambda: not any(
            n.getRoleName() == "alert" for n in walk(app)), 10)
        try:
            trigger.wait(10)
        except subprocess.TimeoutExpired:
            trigger.kill()
    finally:
        proc.terminate()
        try:
            proc.wait(15)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


def outer(diz, diztable):
    """Starts the display and the session bus, and runs inner() under them."""
    for tool in ("Xvfb", "dbus-run-session"):
        if shutil.which(tool) is None:
            print(tool + " missing: skipped")
            return SKIP
    if subprocess.run([sys.executable, "-c", "import pyatspi"],
                      stderr=subprocess.DEVNULL).returncode != 0:
        print("pyatspi missing: skipped")
        return SKIP
    # An X display of its own (scripts/virtual-display.sh, on a display
    # number Xvfb picks) around a session bus of its own, around inner().
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        env.pop(name, None)
    display = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                           "virtual-display.sh")
    # A group of its own, so that a run that overstays is ended with its
    # display and everything it started.
    run = subprocess.Popen(["sh", display, "1024x768", "dbus-run-session", "--", sys.executable,
                            os.path.abspath(__file__), "--inner", diz, diztable],
                           env=env, stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        return run.wait(150)
    except subprocess.TimeoutExpired:
        print("timed out after 150 s")
        os.killpg(run.pid, signal.SIGKILL)
        run.wait()
        return 1


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2], sys.argv[3]))
    sys.exit(outer(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
