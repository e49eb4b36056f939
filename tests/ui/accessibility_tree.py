#!/usr/bin/python3
"""Reads the running editor's accessibility tree over AT-SPI, as a screen
reader does, and checks what it would announce.

    accessibility_tree.py editor       the main window
    accessibility_tree.py member N BOX the main window showing member N, a
                                       state loaded, the focus in the box
                                       named BOX
    accessibility_tree.py strip N      presses Shift+Tab from the first box and
                                       hears the focus land on member N's tab
    accessibility_tree.py about        the about window (already open)
    accessibility_tree.py alert TEXT   the message box (already open)

Exits 1 with a line per difference."""
import sys
import time

import pyatspi

WHOLE = "A whole number from 0 to {}"
BOXES = {
    "Level": WHOLE.format(255),
    "Experience points": WHOLE.format(2147483),
    "HP, 1 of 3": WHOLE.format(9999),
    "HP, 2 of 3": WHOLE.format(9999),
    "HP, 3 of 3": WHOLE.format(9999),
    "PP, 1 of 3": WHOLE.format(9999),
    "PP, 2 of 3": WHOLE.format(9999),
    "PP, 3 of 3": WHOLE.format(9999),
    "Offense": WHOLE.format(255),
    "Defense": WHOLE.format(255),
    "Speed": WHOLE.format(255),
    "Guts": WHOLE.format(255),
    "Luck": WHOLE.format(255),
    "Vitality": WHOLE.format(255),
    "IQ": WHOLE.format(255),
}
TABS = ["Party member 1", "Party member 2", "Party member 3", "Party member 4"]
ABOUT_LINES = [
    "Brindlemoor Editor", "", "Programming: Brindlemoor Team", "Offsets: Brindlemoor Mappers",
    "Brindlemoor Tools Series 1", "", "editor@example.org", "http://www.example.org/",
]

problems = []


def check(condition, message):
    if not condition:
        problems.append(message)


def application(timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "brindlemoor-editor":
                return app
        time.sleep(0.2)
    sys.exit("FAIL: the editor does not show up on the accessibility bus")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def has(node, state):
    return node.getState().contains(state)


def window(role, name, timeout=20):
    """The application's top-level window with this role and name."""
    end = time.time() + timeout
    while time.time() < end:
        for top in application():
            if top is not None and top.getRole() == role and top.name == name:
                return top
        time.sleep(0.2)
    sys.exit(f"FAIL: no {pyatspi.Role(role)} named {name!r}")


def focusable_controls_are_named(top):
    for node in walk(top):
        if has(node, pyatspi.STATE_FOCUSABLE) and has(node, pyatspi.STATE_SHOWING):
            check(node.name, f"a focusable {node.getRoleName()} has no name")


NO_STATE = "Open a state with File > Load, Ctrl+O"


def focused(nodes):
    return [n for n in nodes if has(n, pyatspi.STATE_FOCUSED)]


def describe(nodes):
    return [f"{n.getRoleName()} {n.name!r}" for n in nodes]


def panel_of(frame):
    """The group of boxes: the parent of the first box."""
    for node in walk(frame):
        if node.getRole() == pyatspi.ROLE_TEXT:
            return node.parent
    return None


def check_member_states(frame, member, focus_name):
    """Which tab is selected, what the panel is named, and who has the focus."""
    nodes = list(walk(frame))
    tabs = [n for n in nodes if n.getRole() == pyatspi.ROLE_PAGE_TAB]
    selected = [t.name for t in tabs if has(t, pyatspi.STATE_SELECTED)]
    check(selected == [TABS[member - 1]], f"selected tabs are {selected}")
    check(all(has(t, pyatspi.STATE_SELECTABLE) for t in tabs), "a tab is not selectable")
    now = focused(nodes)
    check(describe(now) == describe([n for n in now if n.name == focus_name]) and len(now) == 1,
          f"the focused accessibles are {describe(now)}, not just {focus_name!r}")
    panel = panel_of(frame)
    check(panel is not None and panel.name == TABS[member - 1],
          f"the panel of boxes is named {panel.name if panel else None!r}")
    for box in (n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT):
        ancestor = box.parent
        while ancestor is not None and ancestor.getRole() != pyatspi.ROLE_FRAME and ancestor != panel:
            ancestor = ancestor.parent
        check(ancestor == panel, f"box {box.name!r} is outside the member's panel")
    buttons = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check(not buttons, f"buttons are exposed: {buttons}")
    return panel


def wait_for_member(member, timeout=20):
    """The frame, once its panel is named after the member (switching and
    focusing arrive as separate key presses)."""
    frame = window(pyatspi.ROLE_FRAME, "Brindlemoor Editor v1.0")
    end = time.time() + timeout
    while time.time() < end:
        panel = panel_of(frame)
        if panel is not None and panel.name == TABS[member - 1]:
            break
        time.sleep(0.2)
    return frame


def wait_for_focus(frame, name, timeout=20):
    """Until the window has the keyboard focus and the named control has it."""
    end = time.time() + timeout
    while time.time() < end and name not in [n.name for n in focused(walk(frame))]:
        time.sleep(0.2)


def check_member(member, focus_name):
    frame = wait_for_member(member)
    wait_for_focus(frame, focus_name)
    panel = check_member_states(frame, member, focus_name)
    if panel is not None:
        check(panel.getRole() == pyatspi.ROLE_PANEL, f"the panel is a {panel.getRoleName()}")
        check(panel.description == "", f"with a state loaded the panel says {panel.description!r}")
        check(not has(panel, pyatspi.STATE_FOCUSED), "the panel claims the focus")


def check_focus_reaches_tab(member):
    """Shift+Tab from the first box: what a screen reader hears last is that
    the member's tab took the focus, not the tab list around it."""
    import subprocess
    from gi.repository import GLib

    heard = []

    def on_focus(event):
        if event.detail1 == 1:
            heard.append(f"{event.source.getRoleName()} {event.source.name!r}")
            if event.source.getRole() == pyatspi.ROLE_PAGE_TAB:
                GLib.timeout_add(500, pyatspi.Registry.stop)

    def press():
        subprocess.run(["xdotool", "key", "--clearmodifiers", "shift+Tab"], check=True)
        return False

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(300, press)
    GLib.timeout_add(20000, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    expected = f"page tab {TABS[member - 1]!r}"
    check(heard and heard[-1] == expected, f"focus was announced on {heard}, last not {expected}")


def check_editor():
    frame = window(pyatspi.ROLE_FRAME, "Brindlemoor Editor v1.0")
    nodes = list(walk(frame))
    boxes = [n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT]
    found = {b.name: b.description for b in boxes}
    check(list(found) == list(BOXES), f"boxes in tab order {list(found)}, not {list(BOXES)}")
    for name, description in BOXES.items():
        check(found.get(name) == description,
              f"box {name!r} is described as {found.get(name)!r}, not {description!r}")
    for box in boxes:
        labels = [r for r in box.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        if box.name in ("HP, 2 of 3", "HP, 3 of 3", "PP, 2 of 3", "PP, 3 of 3"):
            continue  # one caption names the row; it is the first box's label
        check(labels, f"box {box.name!r} has no label pointing at it")

    strips = [n for n in nodes if n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST]
    check(len(strips) == 1, f"{len(strips)} tab strips")
    for strip in strips:
        # Qt names the list of tabs after the selected tab; the strip around
        # it carries the strip's own name.
        check(strip.parent.name == "Party member", f"the tab strip is named {strip.parent.name!r}")
        tabs = [t.name for t in strip if t is not None and t.getRole() == pyatspi.ROLE_PAGE_TAB]
        check(tabs == TABS, f"tabs are named {tabs}")

    for node in nodes:
        check(not (node.getRole() == pyatspi.ROLE_FRAME and not node.name),
              "an unnamed frame is exposed (the rule under the first row?)")
    focusable_controls_are_named(frame)

    # At start: the first tab selected and focused, nothing else focused, and
    # the panel says how to open a state.
    wait_for_focus(frame, TABS[0])
    panel = check_member_states(frame, 1, TABS[0])
    if panel is not None:
        check(panel.description == NO_STATE, f"before a load the panel says {panel.description!r}")


def check_about():
    dialog = window(pyatspi.ROLE_DIALOG, "About Brindlemoor Editor")
    nodes = list(walk(dialog))
    texts = [n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT]
    check(len(texts) == 1, f"{len(texts)} texts in the about window")
    for text in texts:
        check((text_of(text) or "").rstrip("\n") == "\n".join(ABOUT_LINES), f"about text is {text_of(text)!r}")
        check(not has(text, pyatspi.STATE_EDITABLE), "the about text is editable")
        check(has(text, pyatspi.STATE_READ_ONLY), "the about text is not read-only")
    wait_for_focus(dialog, "About")
    now = focused(walk(dialog))
    check([n.name for n in now] == ["About"], f"the focused accessibles are {describe(now)}")
    bars = [n for n in nodes if n.getRole() == pyatspi.ROLE_SCROLL_BAR]
    check(not bars, f"{len(bars)} scroll bars are exposed in the about window")
    images = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_IMAGE]
    check(images == ["Brindlemoor Editor logo"], f"about images are named {images}")
    focusable_controls_are_named(dialog)


def check_alert(message):
    alert = window(pyatspi.ROLE_ALERT, "Brindlemoor Editor")
    check(alert.description == message, f"the alert's description is {alert.description!r}")
    labels = [text_of(n) or n.name for n in walk(alert) if n.getRole() == pyatspi.ROLE_LABEL]
    check(message in labels, f"the alert's labels are {labels}")
    focusable_controls_are_named(alert)


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "editor":
        check_editor()
    elif what == "member":
        check_member(int(sys.argv[2]), sys.argv[3])
    elif what == "strip":
        check_focus_reaches_tab(int(sys.argv[2]))
    elif what == "about":
        check_about()
    elif what == "alert":
        check_alert(sys.argv[2])
    else:
        sys.exit(f"unknown check {what}")
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    sys.exit(1 if problems else 0)
