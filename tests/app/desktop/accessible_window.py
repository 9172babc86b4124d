"""The calculator's window as a screen reader reads it: through AT-SPI.

Import this only once the session bus of the desktop session is in the
environment; the accessibility library connects to it on import.
"""
import pyatspi

from desktop_session import wait_for


class AccessibleWindow:
    def __init__(self, calculator):
        self._seen = "nothing yet"
        try:
            self.frame = wait_for(lambda: self._frame_of(calculator),
                                  "the calculator's window and its contents on the accessibility bus")
        except AssertionError as failure:
            raise AssertionError(f"{failure}; last seen: {self._seen}") from None

    def _frame_of(self, calculator):
        # An ended calculator never shows: say so now, not when the wait runs out.
        if calculator.poll() is not None:
            raise AssertionError(f"the calculator ended with status {calculator.returncode} "
                                 "before its window reached the accessibility bus")
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        self._seen = f"{len(apps)} applications on the desktop, none of them the calculator"
        for app in apps:
            if app is None or app.get_process_id() != calculator.pid:
                continue
            children = [child for child in (app.getChildAtIndex(i) for i in range(app.childCount)) if child]
            self._seen = "the calculator with " + (", ".join(
                f"a {child.getRoleName()} of {child.childCount} children" for child in children)
                or "no children")
            for child in children:
                if child.getRole() == pyatspi.ROLE_FRAME and child.childCount > 0:
                    return child
        return None

    def descendants(self, under=None):
        found = []
        parent = under or self.frame
        for child in (parent.getChildAtIndex(i) for i in range(parent.childCount)):
            found.append(child)
            found.extend(self.descendants(child))
        return found

    def named(self, role, name):
        matches = [node for node in self.descendants()
                   if node.getRole() == role and node.name == name]
        if len(matches) != 1:
            raise AssertionError(f"{len(matches)} objects of role {role} named {name!r}")
        return matches[0]

    def button_names(self):
        return [node.name for node in self.descendants() if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]

    @staticmethod
    def has_state(node, state):
        node.clear_cache()
        return node.getState().contains(state)

    def wait_until_active(self):
        wait_for(lambda: self.has_state(self.frame, pyatspi.STATE_ACTIVE),
                 "the window to become active without a click")

    def line(self, name):
        return self.named(pyatspi.ROLE_TEXT, name)

    # Through the text interface, as a screen reader reads a line.
    def line_text(self, name):
        line = self.line(name)
        line.clear_cache()
        return line.queryText().getText(0, -1)

    def wait_for_lines(self, expression, result):
        wait_for(lambda: (self.line_text("Expression"), self.line_text("Result")) == (expression, result),
                 f"the lines to read {expression!r} and {result!r}")

    @staticmethod
    def press(node):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if names != ["Press"]:
            raise AssertionError(f"{node.name!r} offers the actions {names}, not one press")
        action.doAction(0)


class TextChanges:
    """The text-changed events of the calculator's objects, as a screen reader
    is told of them; listening starts at once."""

    def __init__(self):
        from gi.repository import GLib
        self._context = GLib.MainContext.default()
        self.seen = []
        pyatspi.Registry.registerEventListener(self._note, "object:text-changed")

    def _note(self, event):
        self.seen.append((event.type, event.source.name, event.any_data))

    def wait_for(self, event_type, source, text):
        def arrived():
            while self._context.iteration(False):
                pass
            return (event_type, source, text) in self.seen
        wait_for(arrived, f"{event_type} on {source!r} carrying {text!r}; seen: {self.seen}")
