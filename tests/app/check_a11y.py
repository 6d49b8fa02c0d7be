"""Reads the running Kelvaro window through AT-SPI and checks what a screen
reader would announce: the three named controls, the list's description,
a name on every button, choice and spin control, every menu and menu item
of the menu bar; then, driven from the keyboard, the document list's
context menu, the name dialog's field and the File menu opened with F10."""
import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

WANTED = {"Document List", "Source Text", "Braille Result"}
LIST_DESCRIPTION = "Press the Applications key to open the menu."


# A sanitizer build on a loaded machine can take a minute to show its window;
# the poll returns as soon as it does.
def find_app(timeout=90):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name and "kelvaro" in app.name.lower():
                if app.childCount and app[0] is not None and app[0].childCount:
                    return app
        time.sleep(0.5)
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


F2, F6, F7, F10, ESCAPE = 0xFFBF, 0xFFC3, 0xFFC4, 0xFFC7, 0xFF1B
SHIFT_KEYCODE = 50  # Shift_L in the X server's default keymap
TAB, SPACE = 0xFF09, 0x20
EDITOR_NAMES = ["Dictionary entries", "Add", "Edit", "Delete", "OK", "Cancel"]
MENU_ITEMS = ["Open", "Delete", "Delete All", "Add", "Rename", "Import", "Export", "Export All", "Check Readings"]


def key(keysym, shift=False):
    registry = pyatspi.Registry
    if shift:
        registry.generateKeyboardEvent(SHIFT_KEYCODE, None, pyatspi.KEY_PRESS)
    registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    if shift:
        registry.generateKeyboardEvent(SHIFT_KEYCODE, None, pyatspi.KEY_RELEASE)
    time.sleep(0.5)


def focused(app):
    for node in walk(app):
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        except Exception:
            continue
    return None


def wait_for(condition, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.3)
    return None


def click(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("click", "activate", "press"):
            action.doAction(i)
            return True
    return False


def check_dictionary_editor(app, problems, menu_items):
    """The Actions button's menu opens the editor; its list shows the seeded
    entry as three readable cells and every control has a name."""
    key(F6, shift=True)  # the conversion section: Translation Tables...
    for _ in range(4):
        key(TAB)
    node = focused(app)
    if node is None or not node.name.startswith("Actions"):
        problems.append("Tab did not reach the Actions button (focus: %r)" % (node.name if node else None))
        return
    key(SPACE)
    edit = wait_for(lambda: next((n for n in walk(app) if n.getRoleName() == "menu item" and n.name == "Edit"
                                  and n.getState().contains(pyatspi.STATE_SHOWING)), None))
    if edit is None:
        problems.append("the Actions button opened no menu with 'Edit' (items: %r)" % menu_items())
        return
    click(edit)
    dialog = wait_for(lambda: next((n for n in walk(app) if n.name == "Custom Dictionary Manager"), None))
    if dialog is None:
        problems.append("Edit opened no dictionary editor")
        return
    cells = wait_for(lambda: [n.name for n in walk(dialog) if n.getRoleName() == "table cell"])
    if cells != ["台", "⠞⠁", "Unicode Braille"]:
        problems.append("the editor's entry list reads %r" % cells)
    names = [n.name for n in walk(dialog) if n.getRoleName() in ("push button", "table")]
    for wanted in EDITOR_NAMES:
        if wanted not in names:
            problems.append("the editor has no control named %r (found %r)" % (wanted, names))
    cancel = next((n for n in walk(dialog) if n.getRoleName() == "push button" and n.name == "Cancel"), None)
    if cancel is None or not click(cancel):
        problems.append("the editor's Cancel button cannot be pressed")
    wait_for(lambda: not any(n.name == "Custom Dictionary Manager" for n in walk(app)))


TAB_ORDER = ["Translation Tables...", "Braille Type", "Width", "Dictionary", "Actions", "Convert",
             "Lines per Page", "Page Numbers", "Numbers in Chinese Text", "Document List", "Font Size", "Scheme", "Braille Font",
             "Interface Language", "Source Text", "Braille Result"]
TABLE_ROWS = ["Default Translation Table", "English Translation Table", "Chinese Translation Table",
              "Japanese Translation Table"]
FOCUS_EVENTS = []


def on_focus(event):
    if event.detail1:
        FOCUS_EVENTS.append(event.source)


def pump(seconds):
    """Lets the bus deliver its events, as a screen reader's loop would."""
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()


def check_tab_order(app, problems):
    """Every focus reached with Tab is announced with its control's label:
    what a screen reader hears is the object of each focus event."""
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    key(F6)
    key(F6)  # source text -> braille result -> the conversion section
    heard = []
    for _ in TAB_ORDER:
        del FOCUS_EVENTS[:]
        pump(0.5)
        heard.append(FOCUS_EVENTS[-1].name if FOCUS_EVENTS else None)
        key(TAB)
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    if heard != TAB_ORDER:
        problems.append("Tab through the window announces %r" % heard)
    # Tab went round once: back on the Translation Tables button.


def check_table_dialog(app, problems):
    """The table dialog is a dialog whose choices read as their rows."""
    node = focused(app)
    if node is None or node.name != "Translation Tables...":
        problems.append("the table button is not focused (focus: %r)" % (node.name if node else None))
        return
    key(SPACE)
    dialog = wait_for(lambda: next((n for n in walk(app) if n.name == "Translation Tables Setting"), None))
    if dialog is None:
        problems.append("the table button opened no dialog")
        return
    if dialog.getRoleName() != "dialog":
        problems.append("the table dialog is announced as %r" % dialog.getRoleName())
    rows = [n.name for n in walk(dialog) if n.getRoleName() == "combo box"]
    if rows != TABLE_ROWS:
        problems.append("the table dialog's choices read as %r" % rows)
    cancel = next((n for n in walk(dialog) if n.getRoleName() == "push button" and n.name == "Cancel"), None)
    if cancel is None or not click(cancel):
        problems.append("the table dialog's Cancel button cannot be pressed")
    wait_for(lambda: not any(n.name == "Translation Tables Setting" for n in walk(app)))


def check_message_box(app, problems):
    """A message box is a dialog heard by its title, not by its type."""
    convert = next((n for n in walk(app) if n.getRoleName() == "push button" and n.name == "Convert"), None)
    if convert is None or not click(convert):
        problems.append("the Convert button cannot be pressed")
        return
    box = wait_for(lambda: next((n for n in walk(app) if n.getRoleName() in ("alert", "dialog")
                                 and any(c.name == "Conversion completed." for c in walk(n))), None))
    if box is None:
        problems.append("no message box after Convert")
        return
    if box.name != "Info":
        problems.append("the message box is announced as %r, not by its title 'Info'" % box.name)
    ok = next((n for n in walk(box) if n.getRoleName() == "push button"), None)
    if ok is None or not click(ok):
        problems.append("the message box's button cannot be pressed")
    wait_for(lambda: not any(n.getRoleName() in ("alert", "dialog") for n in walk(app)))
    key(F6)  # the conversion put the focus in the braille result: back to the conversion section


def check_braille_state(app, problems):
    """The open document's row and the result editor say whether the braille is current."""
    def cells():
        return [n.name for n in walk(app) if n.getRoleName() == "table cell"]
    if "Open now" not in cells():
        problems.append("no row is heard as the open document (cells: %r)" % cells())
    source = next((n for n in walk(app) if n.getRoleName() == "text" and n.name == "Source Text"), None)
    result = next((n for n in walk(app) if n.getRoleName() == "text" and n.name == "Braille Result"), None)
    if source is None or result is None:
        return
    # The conversion of check_message_box made the braille; an edit makes it stale.
    source.queryEditableText().insertText(0, "abc", 3)
    if not wait_for(lambda: "Open now, braille out of date" in cells()):
        problems.append("after an edit the open row reads %r" % cells())
    if not wait_for(lambda: "out of date" in (result.description or "")):
        problems.append("after an edit the braille result's description is %r" % result.description)


def check_status_bar(app, problems):
    """The status bar's text is there for a screen reader, and follows the caret."""
    def status():
        return next((n.name for n in walk(app) if n.getRoleName() == "status bar"), None)
    # check_braille_state typed three letters at the start of the source text.
    if not wait_for(lambda: "line 1, column 4" in (status() or "") and "out of date" in (status() or "")):
        problems.append("the status bar reads %r after typing" % status())


def check_keyboard_paths(app, problems):
    # From the conversion section, F6 reaches the document list.
    key(F6)
    node = wait_for(lambda: focused(app))
    if node is None or node.name != "Document List":
        problems.append("F6 from the conversion section focused %r" % (node.name if node else None))
        return
    key(F10, shift=True)

    def menu_items():
        # Entries with a submenu are "menu"s, the others "menu item"s.
        return [n.name for n in walk(app) if n.getRoleName() in ("menu item", "menu") and n.name
                and n.getState().contains(pyatspi.STATE_SHOWING)]

    items = wait_for(lambda: "Open" in menu_items() and menu_items())
    missing = [name for name in MENU_ITEMS if name not in (items or [])]
    if missing:
        problems.append("the context menu lacks named items %r (found %r)" % (missing, items))
    key(ESCAPE)
    wait_for(lambda: "Open" not in menu_items())

    check_dictionary_editor(app, problems, menu_items)
    # Back from the Actions button to the document list.
    key(F6)
    key(F2)
    # Without a window manager the new dialog does not take the keyboard
    # focus, so the check is on its field's name, not on the focus.
    field = wait_for(lambda: next((n for n in walk(app) if n.getRoleName() == "text" and n.name == "Document Name"
                                   and n.getState().contains(pyatspi.STATE_SHOWING)), None))
    if field is None:
        texts = [(n.getRoleName(), n.name) for n in walk(app) if n.getRoleName() == "text"]
        problems.append("F2 in the list showed no field named 'Document Name' (fields: %r)" % texts)
    elif not any(n.getRoleName() == "dialog" and n.name == "Rename Document" for n in walk(app)):
        problems.append("the name dialog is not announced as a dialog named 'Rename Document'")
    key(ESCAPE)


def check_reading_review(app, problems):
    """F7 lists the characters of more than one reading; a row reads as its
    cells: line, word, the reading in the braille, the other readings."""
    source = next((n for n in walk(app) if n.getRoleName() == "text" and n.name == "Source Text"), None)
    if source is None:
        return
    source.queryEditableText().insertText(0, "行長\n", len("行長\n".encode("utf-8")))
    key(F7)
    dialog = wait_for(lambda: next((n for n in walk(app) if n.getRoleName() == "dialog"
                                    and n.name == "Check Readings"), None), timeout=30)
    if dialog is None:
        problems.append("F7 opened no dialog named 'Check Readings'")
        return
    cells = wait_for(lambda: [n.name for n in walk(dialog) if n.getRoleName() == "table cell"])
    if (cells or [])[:4] != ["1", "行長", "ㄒㄧㄥˊ", "ㄏㄤˊ, ㄒㄧㄥˋ, ㄏㄤˋ"]:
        problems.append("the reading review's first row reads %r" % (cells or [])[:5])
    if not any(n.getRoleName() == "table" and n.name == "Characters with more than one reading"
               for n in walk(dialog)):
        problems.append("the reading review's list has no name")
    close = next((n for n in walk(dialog) if n.getRoleName() == "push button" and n.name == "Close"), None)
    if close is None or not click(close):
        problems.append("the reading review's Close button cannot be pressed")
    wait_for(lambda: not any(n.getRoleName() == "dialog" and n.name == "Check Readings" for n in walk(app)))


MENUS = ["File", "Edit", "Convert", "Dictionary", "Help"]
MENU_BAR_ITEMS = ["New", "Import", "KVZ", "TXT", "Save and Export Braille", "Export", "Export All", "Exit",
                  "Undo", "Redo", "Cut", "Copy", "Paste", "Select All", "Find...", "Find Next", "Replace...",
                  "Go To...", "Convert", "Check Readings", "Edit", "Delete", "Rename", "Add", "User Guide",
                  "Solvane Website", "About"]


def check_menu_bar(app, problems):
    """Every menu and item of the menu bar has a name a screen reader reads."""
    bar = next((n for n in walk(app) if n.getRoleName() == "menu bar"), None)
    if bar is None:
        problems.append("the window has no menu bar")
        return
    menus = [bar.getChildAtIndex(i) for i in range(bar.childCount)]
    names = [m.name for m in menus if m is not None]
    if names != MENUS:
        problems.append("the menu bar's menus read %r" % names)
    items = [n for n in walk(bar) if n.getRoleName() in ("menu", "menu item")]
    unnamed = [n.getRoleName() for n in items if not (n.name or "").strip()]
    if unnamed:
        problems.append("%d menu entries without a name" % len(unnamed))
    found = {n.name for n in items}
    missing = [name for name in MENU_BAR_ITEMS if name not in found]
    if missing:
        problems.append("the menu bar lacks named items %r (found %r)" % (missing, sorted(found)))


def check_menu_from_keyboard(app, problems):
    """F10 opens the File menu; its items are shown and named."""
    key(F10)

    def showing():
        return [n.name for n in walk(app) if n.getRoleName() in ("menu item", "menu") and n.name
                and n.getState().contains(pyatspi.STATE_SHOWING)]
    items = wait_for(lambda: "Save and Export Braille" in showing() and showing())
    if not items:
        problems.append("F10 showed no File menu (showing: %r)" % showing())
    key(ESCAPE)
    key(ESCAPE)


HEARD = []


def on_any_event(event):
    for text in (getattr(event.source, "name", None), event.any_data):
        if isinstance(text, str) and text:
            HEARD.append(text)


def check_import_announcement(app, problems):
    """Files handed to the open window (a second start, as a double-click
    does) end with one announcement of what was imported."""
    folder = tempfile.mkdtemp()
    paths = []
    for name in ("one.txt", "two.txt"):
        paths.append(os.path.join(folder, name))
        with open(paths[-1], "w", encoding="utf-8") as f:
            f.write("中文 text\n")
    listened = ["object:property-change:accessible-name", "object:children-changed", "object:text-changed",
                "object:announcement", "window:create"]
    for kind in listened:
        pyatspi.Registry.registerEventListener(on_any_event, kind)
    del HEARD[:]
    subprocess.Popen([os.environ["KELVARO_PROGRAM"]] + paths)
    wanted = "Imported 2 documents."
    deadline = time.time() + 15
    while time.time() < deadline and not any(wanted in h for h in HEARD):
        pump(0.5)
    for kind in listened:
        pyatspi.Registry.deregisterEventListener(on_any_event, kind)
    if not any(wanted in h for h in HEARD):
        problems.append("importing two files was not announced (heard %r)" % [h for h in HEARD if "mport" in h])


def main():
    app = find_app()
    if app is None:
        print("the application did not appear on the accessibility bus", file=sys.stderr)
        return 1
    time.sleep(1)  # let the window finish building
    found = {}
    problems = []
    counts = {"push button": 0, "combo box": 0, "spin button": 0}
    rows = []
    for node in walk(app):
        role = node.getRoleName()
        name = node.name or ""
        if role == "table cell":
            rows.append(name)
        if name in WANTED:
            found[name] = node
        # Names are the labels' words: no mnemonic marker, no decorative glyph.
        if "&" in name or "\u25bc" in name or re.search(r"[(\uff08]\w[)\uff09]", name):
            problems.append("the %s %r carries a marker or a glyph" % (role, name))
        if role in counts:
            counts[role] += 1
            if not name.strip():
                problems.append("a %s without a name" % role)
    for name in sorted(WANTED - set(found)):
        problems.append("no control named %r" % name)
    if "Document List" in found and found["Document List"].description != LIST_DESCRIPTION:
        problems.append("document list description is %r" % found["Document List"].description)
    # Each editor is labelled by its own label, not by the group above it.
    for name in ("Source Text", "Braille Result"):
        if name in found:
            labels = [r.getTarget(i).name for r in found[name].getRelationSet()
                      if r.getRelationType() == pyatspi.RELATION_LABELLED_BY for i in range(r.getNTargets())]
            if labels != [name]:
                problems.append("%s is labelled by %r" % (name, labels))
    # The document list's rows must be readable: the default document "new".
    if "new" not in rows:
        problems.append("the document list shows no readable row 'new' (cells: %r)" % rows)
    if counts["push button"] < 3 or counts["combo box"] < 4 or counts["spin button"] < 2:
        problems.append("missing controls: %r" % counts)
    check_tab_order(app, problems)
    check_table_dialog(app, problems)
    check_message_box(app, problems)
    check_braille_state(app, problems)
    check_status_bar(app, problems)
    check_keyboard_paths(app, problems)
    check_reading_review(app, problems)
    check_menu_bar(app, problems)
    check_menu_from_keyboard(app, problems)
    check_import_announcement(app, problems)
    for p in problems:
        print(p, file=sys.stderr)
    print("checked:", ", ".join(sorted(found)), counts)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
