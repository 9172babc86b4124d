"""The calculator as a process on an X server without a window manager: typed
keys without a click and on other keyboard layouts, the copy key, the
accessibility tree and its events, the display as drawn on the screen and the
window's place on the desktop.

Usage: test_desktop.py --calculator BIN --bus-launcher BIN --desktop-entry FILE CASE
       test_desktop.py --list
Runs one case per process: the accessibility library stays bound to the first
session bus it meets.
"""
import argparse
import os
import random
import re
import sys
import unittest

from desktop_session import DesktopSession, wait_for

# The keys that erase, clear and evaluate; every other key types something.
EDITING_KEYS = {"backspace", "clear", "equals"}

# How the help text ends, whatever keys it lists above.
HELP_CLOSING = "\nUse -> or <- to scroll result\n\nClick on the '?' button to close this help."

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

    # xdotool's own delay between keys, shorter than type_text's.
    def type_text_quickly(self, text):
        self.session.run("xdotool", "type", "--delay", "3", text)

    def press_keycodes(self, keycodes):
        for keycode in keycodes:
            self.session.run("xdotool", "keydown", keycode, "keyup", keycode)

    def press_clear(self):
        import pyatspi
        self.window.press(self.window.named(pyatspi.ROLE_PUSH_BUTTON, "clear"))
        self.window.wait_for_lines("", "")

    def clipboard(self):
        return self.session.run("xclip", "-o", "-selection", "clipboard", check=False)

    def test_typed_keys_reach_the_window_without_a_click(self):
        self.window.wait_until_active()
        self.type_text("12*3")
        self.press_keys("Return")
        self.window.wait_for_lines("12*3", "36")

    def help_text(self):
        import pyatspi
        panel = self.window.named(pyatspi.ROLE_PANEL, "Help")
        text = self.window.descendants(panel)
        self.assertEqual([node.getRole() for node in text], [pyatspi.ROLE_LABEL])
        return text[0].name

    # The keys as the screen reader finds them, each pressed once, and what
    # it typed: what the help text and its name say it must type.
    def test_screen_reader_finds_every_key_and_presses_it_as_a_click(self):
        import pyatspi
        names = self.window.button_names()
        self.assertEqual(names[-1], "help")
        keys = names[:-1]
        self.assertEqual(len(set(keys)), len(keys), keys)
        self.assertLessEqual(EDITING_KEYS, set(keys))
        # Read aloud, a key's name says what it does: words or a digit, never a symbol.
        self.assertEqual([name for name in keys if not re.fullmatch(r"[a-z0-9][a-z0-9 -]*", name)], [])
        self.window.wait_for_lines("", "")

        def press(name):
            self.window.press(self.window.named(pyatspi.ROLE_PUSH_BUTTON, name))

        typed = {}
        expression = ""
        for name in keys:
            if name not in EDITING_KEYS:
                press(name)
                longer = wait_for(lambda: (line := self.window.line_text("Expression")) != expression and line,
                                  f"{name!r} to type")
                self.assertTrue(longer.startswith(expression), (name, expression, longer))
                typed[name] = longer[len(expression):]
                expression = longer
        self.assertEqual({name: text for name, text in typed.items() if name.isdigit() and text != name}, {})
        # A key that types a function is the key the help text names for it, and the other way round.
        functions = {text for text in typed.values() if re.fullmatch(r"[a-z]+\(", text)}
        self.assertEqual(set(re.findall(r"^.+ - ([a-z]+\()", self.help_text(), re.MULTILINE)), functions)

        for name, expression, result in [("backspace", expression[:-1], ""), ("clear", "", ""),
                                         ("7", "7", ""), ("equals", "7", "7"),
                                         ("multiply", "7×", "7"), ("6", "7×6", "7"),
                                         ("equals", "7×6", "42")]:
            press(name)
            self.window.wait_for_lines(expression, result)

    def test_screen_reader_opens_and_closes_the_help(self):
        import pyatspi
        panel = self.window.named(pyatspi.ROLE_PANEL, "Help")
        self.assertTrue(self.help_text().endswith(HELP_CLOSING), self.help_text())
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
        line = self.window.line("Result")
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

    def window_of(self, calculator):
        window_ids = wait_for(lambda: self.session.run(
            "xdotool", "search", "--all", "--pid", str(calculator.pid), "--name", "^Zorbel Calculator$",
            check=False).split(), "the calculator window on the X server")
        self.assertEqual(len(window_ids), 1, window_ids)
        return window_ids[0]

    def show_at_size(self, window_id, width, height):
        """Sizes the window and waits until its display shows where that size puts it."""
        from screen_pixels import expected_frame
        self.session.run("xdotool", "windowsize", window_id, str(width), str(height))
        expected = expected_frame(width, height)
        return wait_for(lambda: self.screen.find_frame(expected),
                        f"the display at {width} x {height} near its {expected}")

    def check_frame_at_many_sizes(self, calculator):
        from screen_pixels import Screen, expected_frame
        self.screen = Screen()
        window_id = self.window_of(calculator)
        self.session.run("xdotool", "windowraise", window_id)
        # From the minimum size to wider than the screen, wherever the whole
        # display still lies on the screen to be read.
        sizes = [(470, 290), (1024, 768), (1200, 900)]
        draw = random.Random(17)
        while len(sizes) < 43:
            width, height = draw.randint(470, 1600), draw.randint(290, 1000)
            frame = expected_frame(width, height)
            if frame.right < self.screen.width - 1 and frame.bottom < self.screen.height - 1:
                sizes.append((width, height))
        self.assertTrue(any(width > self.screen.width for width, _ in sizes))

        faults = {}
        for width, height in sizes:
            frame = self.show_at_size(window_id, width, height)
            missing = self.screen.missing_edges(frame)
            if missing:
                faults[f"{width} x {height}"] = missing
        self.assertEqual(faults, {}, f"edges missing at {len(faults)} of {len(sizes)} sizes")

    def test_display_frame_is_whole_at_every_size(self):
        self.check_frame_at_many_sizes(self.session.calculator)

    def test_display_frame_is_whole_at_every_size_with_opengl(self):
        calculator, log = self.session.start_calculator(QSG_RHI_BACKEND="opengl")
        self.check_frame_at_many_sizes(calculator)
        self.assertEqual(self.session.messages(log), "", "the OpenGL calculator's messages")

    def test_long_line_stays_inside_the_frame(self):
        from screen_pixels import Screen
        self.screen = Screen()
        self.window.wait_until_active()
        # Off every key, whose frame would turn white under it.
        self.session.run("xdotool", "mousemove", str(self.screen.width - 1), str(self.screen.height - 1))
        window_id = self.window_of(self.session.calculator)
        line = "123456789+" * 29 + "123456789*7"
        for width, height in [(940, 580), (1024, 768)]:
            self.press_clear()
            # Found while the display is empty, where nothing hides its fill.
            frame = self.show_at_size(window_id, width, height)
            self.type_text_quickly(line)
            wait_for(lambda: self.window.line_text("Expression") == line, "the whole line typed")
            # The line's start, its middle (running across both sides) and its end.
            for place, presses in [("start", 0), ("middle", 60), ("end", 400)]:
                with self.subTest(size=f"{width} x {height}", place=place):
                    if presses:
                        self.press_keys("--delay", "2", "--repeat", str(presses), "Right")
                    # The scrolling is done once the window stops changing.
                    shot = wait_for(lambda: self.screen.settled(width, height), "the window to settle")
                    outside = self.screen.ink_outside(frame, width, shot)
                    self.assertEqual(outside[:10], [], f"{len(outside)} pixels of the line outside the frame")
            self.press_keys("--delay", "2", "--repeat", "400", "Left")

    def test_keypad_decimal_key_types_a_point_on_every_layout(self):
        self.window.wait_until_active()
        self.press_keys("Num_Lock")
        # The keypad's 1, decimal key, 5, plus, 1 and Enter; on "de" the
        # decimal key is the keypad's separator and types a comma.
        keypad_sum = ["87", "91", "84", "86", "87", "104"]
        for layout in ["de", "us"]:
            with self.subTest(layout=layout):
                self.session.run("setxkbmap", "-display", self.session.env["DISPLAY"], layout)
                self.press_clear()
                self.press_keycodes(keypad_sum)
                self.window.wait_for_lines("1.5+1", "2.5")
                # The main keyboard's comma still types nothing; the keypad's
                # 1 after it shows that it has been handled.
                self.press_keys("comma")
                self.press_keycodes(["87"])
                self.window.wait_for_lines("1.5+11", "2.5")

    def test_screen_reader_reads_the_result_and_is_told_of_each_change(self):
        import pyatspi
        from accessible_window import AccessibleWindow, TextChanges
        # A calculator learns at its start which events a screen reader listens for.
        changes = TextChanges()
        calculator, log = self.session.start_calculator()
        window = AccessibleWindow(calculator)
        for key in ["7", "multiply", "6", "equals"]:
            window.press(window.named(pyatspi.ROLE_PUSH_BUTTON, key))
        changes.wait_for("object:text-changed:insert", "Result", "42")
        self.assertEqual(window.line_text("Result"), "42")
        # Read-only lines, which a screen reader does not offer to edit.
        for name in ["Expression", "Result"]:
            self.assertTrue(window.has_state(window.line(name), pyatspi.STATE_READ_ONLY), name)
            self.assertFalse(window.has_state(window.line(name), pyatspi.STATE_EDITABLE), name)
        self.assertEqual(window.line_text("Expression"), "7×6")
        window.press(window.named(pyatspi.ROLE_PUSH_BUTTON, "clear"))
        changes.wait_for("object:text-changed:delete", "Result", "42")
        self.assertEqual(window.line_text("Result"), "")
        self.assertEqual(self.session.messages(log), "", "the second calculator's messages")

    def test_window_names_its_desktop_entry_and_carries_its_icon(self):
        window_id = self.window_of(self.session.calculator)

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
