"""Reads the running Kelvaro window through AT-SPI and checks what a screen
reader would announce: the three named controls, the list's description,
and a name on every button, choice and spin control."""
import sys
import time

import pyatspi

WANTED = {"Document List", "Source Text", "Braille Result"}
LIST_DESCRIPTION = "Press the Applications key to open the menu."


def find_app(timeout=20):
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
        if role in counts:
            counts[role] += 1
            if not name.strip():
                problems.append("a %s without a name" % role)
    for name in sorted(WANTED - set(found)):
        problems.append("no control named %r" % name)
    if "Document List" in found and found["Document List"].description != LIST_DESCRIPTION:
        problems.append("document list description is %r" % found["Document List"].description)
    # The document list's rows must be readable: the default document "new".
    if "new" not in rows:
        problems.append("the document list shows no readable row 'new' (cells: %r)" % rows)
    if counts["push button"] < 3 or counts["combo box"] < 4 or counts["spin button"] < 2:
        problems.append("missing controls: %r" % counts)
    for p in problems:
        print(p, file=sys.stderr)
    print("checked:", ", ".join(sorted(found)), counts)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
