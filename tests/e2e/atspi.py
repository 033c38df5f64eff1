#!/usr/bin/python3
# The program as a screen reader sees it, through AT-SPI (what Orca reads): the names of the
# ten boxes and what a reader speaks for them, texts set and Draw pressed through the
# accessibility interfaces, the picture's description after a good and a failed Draw, the error
# box as an alert with its text, its OK pressed, and Exit. Run by atspi.sh inside a private
# D-Bus session on an X server of its own; Debian's python3 with python3-pyatspi.
# Usage: atspi.py PROGRAM WORK-DIR
import math
import os
import subprocess
import sys
import time

import pyatspi

prog, work = sys.argv[1], sys.argv[2]

# What each box holds, in the order of the form; what a reader must say for it.
BOXES = ["A, x", "A, y", "B, x", "B, y", "C, x", "C, y", "x from", "x to", "y from", "y to"]
LIMIT = 60  # seconds for any one condition: generous, for slow and emulated machines


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def fresh(obj):
    """The object with nothing cached: every read below asks the program again."""
    try:
        obj.clearCache()
    except Exception:
        pass
    return obj


def poll(what, probe, limit=LIMIT):
    """Polls probe() until it returns something true, on a fresh observation each time."""
    deadline = time.monotonic() + limit
    problem = ""
    while True:
        try:
            result = probe()
        except Exception as e:  # the object went away or is not there yet: look again
            result, problem = None, " (last error: %s)" % e
        if result:
            return result
        if time.monotonic() > deadline:
            fail(what + problem)
        time.sleep(0.1)


def descendants(obj, role):
    found = []
    for child in fresh(obj):
        if child is None:
            continue
        if child.getRole() == role:
            found.append(child)
        found.extend(descendants(child, role))
    return found


def frame(app, name):
    for child in fresh(app):
        if child is not None and child.name == name and child.getRole() == pyatspi.ROLE_FRAME:
            return child
    return None


def application():
    desktop = fresh(pyatspi.Registry.getDesktop(0))
    for app in desktop:
        if app is None:
            continue
        try:
            if app.get_process_id() == program.pid:
                return app
        except Exception:
            continue
    return None


def text_of(obj):
    t = fresh(obj).queryText()
    return t.getText(0, t.characterCount)


def spoken_name(obj):
    """What a screen reader speaks as the control's name: the names of its labelled-by targets
    when it has any (Orca prefers them), its own accessible name otherwise."""
    labels = []
    for relation in fresh(obj).getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [fresh(relation.getTarget(i)).name for i in range(relation.getNTargets())]
    return " ".join(labels) if labels else obj.name


def press(obj):
    action = fresh(obj).queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("press", "Press", "click"):
        if wanted in names:
            return action.doAction(names.index(wanted))
    fail("%r offers no press action (%s)" % (obj.name, names))


def set_text(box, text):
    fresh(box).queryEditableText().setTextContents(text)
    poll("box %r does not read %r" % (box.name, text), lambda: text_of(box) == text)


def F(x, y):
    """The map of the plane, for the expected images of the vertices."""
    return x * x - 2 * math.sqrt(y) + 2, math.sqrt(x) + x * y - 1


def spoken(v):
    return "%.6g" % v


def point(name, p):
    return "%s (%s, %s)" % (name, spoken(p[0]), spoken(p[1]))


env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
log = open(os.path.join(work, "atspi-program.log"), "w")
program = subprocess.Popen([prog], env=env, stdout=log, stderr=subprocess.STDOUT)
try:
    app = poll("the program never showed up on the accessibility bus", application)
    panel = poll("no frame 'Control panel'", lambda: frame(app, "Control panel"))
    draw = poll("no frame 'Nonlinear Transform (wrong)'", lambda: frame(app, "Nonlinear Transform (wrong)"))

    # ---- names -------------------------------------------------------------------------------
    boxes = poll("the panel shows no ten edit boxes", lambda: (lambda b: b if len(b) == 10 else None)(
        descendants(panel, pyatspi.ROLE_TEXT)))
    names = [b.name for b in boxes]
    if names != BOXES:
        fail("the boxes are named %s, not %s" % (names, BOXES))
    for box, name in zip(boxes, BOXES):
        if spoken_name(box) != name:
            fail("a screen reader says %r for the box %r" % (spoken_name(box), name))
    buttons = {b.name: b for b in descendants(panel, pyatspi.ROLE_PUSH_BUTTON)}
    if sorted(buttons) != ["Draw", "Exit"]:
        fail("the panel's buttons are %s" % sorted(buttons))
    images = descendants(draw, pyatspi.ROLE_IMAGE)
    if [i.name for i in images] != ["Picture"]:
        fail("the drawing window holds the images %s, not one 'Picture'" % [i.name for i in images])
    picture = images[0]
    blank = fresh(picture).description
    if not blank:
        fail("the picture has no description before the first Draw")

    # ---- a good Draw: the description tells the window, the vertices and their images ---------
    A, B, C = (1.0, 1.0), (4.0, 4.0), (9.0, 0.0)
    window = (-5.0, 90.0, -2.0, 20.0)
    values = [*A, *B, *C, *window]
    for box, v in zip(boxes, values):
        set_text(box, spoken(v))
    press(buttons["Draw"])
    wanted = ["x from %s to %s and y from %s to %s" % tuple(spoken(v) for v in window),
              point("A", A), point("B", B), point("C", C),
              point("F(A)", F(*A)), point("F(B)", F(*B)), point("F(C)", F(*C)),
              "true image of the sides is not shown"]
    told = poll("after Draw the picture's description lacks some of %s" % wanted,
                lambda: (lambda d: d if all(w in d for w in wanted) else None)(fresh(picture).description))
    print("picture after Draw: " + told)

    # ---- a failed Draw: an alert with the error's text; the description tells the error -------
    set_text(boxes[1], "-1")  # A, y: the square root of a negative number
    press(buttons["Draw"])

    def alert():
        for child in fresh(app):
            if child is not None and child.getRole() == pyatspi.ROLE_ALERT:
                return child
        return None

    box = poll("no alert after a Draw with A, y = -1", alert)
    message = "Invalid floating point operation."
    poll("the alert does not say %r" % message,
         lambda: message in [fresh(label).name for label in descendants(box, pyatspi.ROLE_LABEL)])
    told = poll("with the alert open the picture's description does not tell its error",
                lambda: (lambda d: d if message in d and "A (" not in d else None)(fresh(picture).description))
    print("picture after a failed Draw: " + told)
    ok = [b for b in descendants(box, pyatspi.ROLE_PUSH_BUTTON) if b.name == "OK"]
    if len(ok) != 1:
        fail("the alert has no one OK button: %s" % [b.name for b in descendants(box, pyatspi.ROLE_PUSH_BUTTON)])
    print("alert %r: %s; buttons %s" % (box.name, [l.name for l in descendants(box, pyatspi.ROLE_LABEL)],
                                        [b.name for b in descendants(box, pyatspi.ROLE_PUSH_BUTTON)]))
    press(ok[0])
    poll("the alert is still there after OK", lambda: alert() is None)

    # ---- a good Draw again: the description follows ------------------------------------------
    set_text(boxes[1], spoken(A[1]))
    press(buttons["Draw"])
    poll("after the next Draw the description still tells the error",
         lambda: (lambda d: d if all(w in d for w in wanted) else None)(fresh(picture).description))

    # ---- the picture's menu, opened with Shift+F10: the menu and its items, their names,
    # check state and keys, as a screen reader needs them -------------------------------------
    window_id = subprocess.run(["xdotool", "search", "--name", "^Nonlinear Transform \\(wrong\\)$"],
                               capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", window_id])
    # The true image on first, so that its item is checked.
    subprocess.run(["xdotool", "key", "--window", window_id, "ctrl+t"])
    subprocess.run(["xdotool", "key", "--window", window_id, "shift+F10"])

    def menu():
        for role in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU):
            for child in fresh(app):
                if child is not None and child.getRole() == role and fresh(child).getState().contains(pyatspi.STATE_SHOWING):
                    return child
            for found in descendants(app, role):
                if fresh(found).getState().contains(pyatspi.STATE_SHOWING):
                    return found
        return None

    opened = poll("Shift+F10 opened no menu that AT-SPI sees", menu)
    items = [i for i in fresh(opened) if i is not None]
    described = {}
    for item in items:
        keys = ""
        try:
            action = fresh(item).queryAction()
            keys = action.getKeyBinding(0) if action.nActions else ""
        except NotImplementedError:
            pass
        described[item.name] = (item.getRole(), fresh(item).getState().contains(pyatspi.STATE_CHECKED), keys)
    print("menu %r: %s" % (opened.name, described))
    for name in ("Draw", "True image of the sides", "Picture size", "Copy picture", "Print\u2026"):
        if name not in described:
            fail("the menu has no item %r: %s" % (name, sorted(described)))
    if described["True image of the sides"][0] not in (pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_MENU_ITEM):
        fail("'True image of the sides' is a %s" % described["True image of the sides"][0])
    if not described["True image of the sides"][1]:
        fail("'True image of the sides' is not checked while it is on")
    if described["Copy picture"][1]:
        fail("'Copy picture' says it is checked")
    if opened.name != "Picture menu":
        fail("the menu is called %r, not 'Picture menu'" % opened.name)
    if "F5" not in described["Draw"][2]:
        fail("the Draw item does not say its key F5: %r" % (described["Draw"][2],))
    subprocess.run(["xdotool", "key", "--window", window_id, "Escape"])
    poll("the menu is still showing after Escape", lambda: menu() is None)
    subprocess.run(["xdotool", "key", "--window", window_id, "ctrl+t"])

    press(buttons["Exit"])
    try:
        code = program.wait(timeout=LIMIT)
    except subprocess.TimeoutExpired:
        fail("the program still runs after Exit")
    if code != 0:
        fail("exit code %d after Exit" % code)
    print("PASS")
finally:
    if program.poll() is None:
        program.kill()
        program.wait()
