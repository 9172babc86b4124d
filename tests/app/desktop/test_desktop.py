"""The calculator as a process on an X server without a window manager: typed
keys without a click, the copy key, the accessibility tree and the window's
place on the desktop.

Usage: test_desktop.py --calculator BIN --bus-launcher BIN --desktop-entry FILE CASE
       test_desktop.py --list
Runs one case per process: the accessibility library stays bound to the first
session bus it meets.
"""
import argparse
import os
import sys
import unittest

from desktop_session import DesktopSession, wait_for

# Each key's spoken name and what a click on it appends to the expression
# (None for the keys that append nothing), row by row as the keys lie on the
# screen and as a screen reader reads them.
KEYS = [
    ("n-th root", "nroot("), ("left parenthesis", "("), ("right parenthesis", ")"),
    ("backspace", None), ("equals", None),
    ("absolute value", "abs("), ("7", "7"), ("8", "8"), ("9", "9"), ("divide", "÷"),
    ("power", "pow("), ("4", "4"), ("5", "5"), ("6", "6"), ("multiply", "×"),
    ("factorial", "fact("), ("1", "1"), ("2", "2"), ("3", "3"), ("plus", "+"),
    ("clear", None), ("comma", ","), ("0", "0"), ("decimal point", "."), ("minus", "-"),
]

HELP_TEXT = ("x! - fact(x)\nxⁿ - pow(x, n)\n|x| - abs(x)\nⁿ√ - nroot(x, n)\n"
             "Use -> or <- to scroll result\n\nClick on the '?' button to close this help.")

options = None


class DesktopTest(unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(options.calculator, options.bus_launcher)
        self.addCleanup(self.session.close)
        # The accessibility library finds its bus through these, as a screen reader would.
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.session.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = self.session.env["DISPLAY"]
        from accessible_window import AccessibleWindow
        try:
            self.window = AccessibleWindow(self.session.calculator)
        except AssertionError as failure:
            # tearDown, which checks the messages, does not run after a failed setUp.
            raise AssertionError(f"{failure}\nthe calculator's messages: "
                                 f"{self.session.messages(self.session.calculator_log)!r}") from None

    def tearDown(self):
        self.assertEqual(self.session.calculator.poll(), None, "the calculator is still running")
        self.assertEqual(self.session.messages(self.session.calculator_log), "",
                         "the calculator's messages")

    def type_text(self, text):
        self.session.run("xdotool", "type", "--delay", "20", text)

    def press_keys(self, *keys):
        self.session.run("xdotool", "key", *keys)

    def clipboard(self):
        return self.session.run("xclip", "-o", "-selection", "clipboard", check=False)

    def test_typed_keys_reach_the_window_without_a_click(self):
        self.window.wait_until_active()
        self.type_text("12*3")
        self.press_keys("Return")
        self.window.wait_for_lines("12*3", "36")

    def test_screen_reader_finds_every_key_and_presses_it_as_a_click(self):
        import pyatspi
        self.assertEqual(self.window.button_names(), [name for name, _ in KEYS] + ["help"])
        self.window.wait_for_lines("", "")

        def press(name):
            self.window.press(self.window.named(pyatspi.ROLE_PUSH_BUTTON, name))

        expression = ""
        for name, appended in KEYS:
            if appended is not None:
                press(name)
                expression += appended
                self.window.wait_for_lines(expression, "")

        for name, expression, result in [("backspace", expression[:-1], ""), ("clear", "", ""),
                                         ("7", "7", ""), ("equals", "7", "7"),
                                         ("multiply", "7×", "7"), ("6", "7×6", "7"),
                                         ("equals", "7×6", "42")]:
            press(name)
            self.window.wait_for_lines(expression, result)

    def test_screen_reader_opens_and_closes_the_help(self):
        import pyatspi
        panel = self.window.named(pyatspi.ROLE_PANEL, "Help")
        text = self.window.descendants(panel)
        self.assertEqual([(node.getRole(), node.name) for node in text],
                         [(pyatspi.ROLE_LABEL, HELP_TEXT)])
        self.assertFalse(self.window.has_state(panel, pyatspi.STATE_SHOWING))

        help_button = self.window.named(pyatspi.ROLE_PUSH_BUTTON, "help")
        self.window.press(help_button)
        wait_for(lambda: self.window.has_state(panel, pyatspi.STATE_SHOWING), "the help panel to show")
        self.window.press(help_button)
        wait_for(lambda: not self.window.has_state(panel, pyatspi.STATE_SHOWING),
                 "the help panel to hide")

    # "set focus" on a line must not leave typed keys without a handler.
    def test_typing_goes_on_after_a_screen_reader_focuses_a_line(self):
        import pyatspi
        self.window.wait_until_active()
        line = self.window.named(pyatspi.ROLE_LABEL, "Result")
        action = line.queryAction()
        for i in range(action.nActions):
            action.doAction(i)
        self.type_text("5+1")
        self.window.wait_for_lines("5+1", "")

    def test_copy_key_puts_the_result_on_the_clipboard(self):
        self.window.wait_until_active()
        before = "clipboard before the copy key"
        self.session.start_helper(["xclip", "-i", "-quiet", "-selection", "clipboard"], before)
        wait_for(lambda: self.clipboard() == before, "xclip to hold the clipboard")

        # With an empty result line: nothing. The typed keys after it show
        # that the copy key has been handled.
        self.press_keys("ctrl+c")
        self.type_text("2*")
        self.window.wait_for_lines("2*", "")
        self.assertEqual(self.clipboard(), before)

        self.type_text("21")
        self.press_keys("Return")
        self.window.wait_for_lines("2*21", "42")
        self.press_keys("ctrl+c")
        wait_for(lambda: self.clipboard() == "42", "the result on the clipboard")
        self.window.wait_for_lines("2*21", "42")

    def test_window_names_its_desktop_entry_and_carries_its_icon(self):
        window_ids = wait_for(lambda: self.session.run(
            "xdotool", "search", "--name", "^Zorbel Calculator$", check=False).split(),
            "the calculator window on the X server")
        self.assertEqual(len(window_ids), 1, window_ids)
        window_id = window_ids[0]

        entry_name = os.path.basename(options.desktop_entry).removesuffix(".desktop")
        with open(options.desktop_entry) as entry:
            entry_keys = dict(line.rstrip("\n").split("=", 1) for line in entry if "=" in line)
        self.assertEqual(entry_keys.get("StartupWMClass"), entry_name)
        self.assertEqual(self.session.run("xprop", "-id", window_id, "WM_CLASS").strip(),
                         f'WM_CLASS(STRING) = "calculator", "{entry_name}"')

        # The icon comes once the window shows.
        wait_for(lambda: self.session.run("xprop", "-id", window_id, "-notype", "-len", "8",
                                          "_NET_WM_ICON").startswith("_NET_WM_ICON = "),
                 "the window icon")

    def test_renders_in_software_unless_the_user_chose_a_backend(self):
        software, rhi = "Loading backend software", "Using QRhi with backend"
        for choice, expected in [({}, software),
                                 ({"QT_QUICK_BACKEND": "rhi"}, rhi),
                                 ({"QMLSCENE_DEVICE": "rhi"}, rhi),
                                 ({"QSG_RHI_BACKEND": "opengl"}, rhi),
                                 ({"QT_QUICK_BACKEND": "software"}, software)]:
            with self.subTest(choice=choice):
                calculator, log = self.session.start_calculator(QSG_INFO="1", **choice)
                wait_for(lambda: software in self.session.messages(log)
                         or rhi in self.session.messages(log), "the scene graph to report its backend")
                self.assertIn(expected, self.session.messages(log))
                calculator.terminate()
                calculator.wait(timeout=30)


def main():
    global options
    if sys.argv[1:] == ["--list"]:
        print("\n".join(unittest.TestLoader().getTestCaseNames(DesktopTest)))
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("--calculator", required=True)
    parser.add_argument("--bus-launcher", required=True)
    parser.add_argument("--desktop-entry", required=True)
    parser.add_argument("case")
    options = parser.parse_args()
    # The accessibility bindings warn of their own deprecated calls; that is not ours to mend.
    program = unittest.main(argv=[sys.argv[0], "-v", f"DesktopTest.{options.case}"],
                            exit=False, warnings="ignore")
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
