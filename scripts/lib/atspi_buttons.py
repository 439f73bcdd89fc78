"""What a screen reader finds of the running player over AT-SPI: its push
buttons with their names, and "next track" pressed through its action.

Usage: atspi_buttons.py NAME...  (names of buttons that must be there; the
first is pressed, and the track label must move on)."""
import sys
import time

import pyatspi


def player():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "Tunewell":
                return app
        time.sleep(0.1)
    sys.exit("atspi: no application named Tunewell on the accessibility bus")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def fresh(app):
    # Names are read anew, not from the client's cache of earlier answers.
    app.clear_cache()
    return list(walk(app))


def track_label(nodes):
    texts = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith("Track ")]
    return texts[0] if texts else None


def main(wanted):
    app = player()
    nodes = fresh(app)
    # The album buttons of albums the collection lacks are hidden: no one's.
    buttons = [
        n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.getState().contains(pyatspi.STATE_VISIBLE)
    ]
    names = [b.name for b in buttons]
    print("atspi: push buttons:", ", ".join(names))
    if any(not name for name in names):
        sys.exit("atspi: a push button without a name")
    missing = [w for w in wanted if w not in names]
    if missing:
        sys.exit("atspi: no push button named " + ", ".join(missing))

    before = track_label(nodes)
    if before is None:
        sys.exit("atspi: no track label")
    button = buttons[names.index(wanted[0])]
    action = button.queryAction()
    actions = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in actions:
        sys.exit("atspi: %s has no press action, only %s" % (wanted[0], actions))
    action.doAction(actions.index("Press"))
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        after = track_label(fresh(app))
        if after != before:
            print("atspi: pressed %s: %s, then %s" % (wanted[0], before, after))
            return
        time.sleep(0.1)
    sys.exit("atspi: pressing %s left the track at %s" % (wanted[0], before))


if __name__ == "__main__":
    main(sys.argv[1:])
