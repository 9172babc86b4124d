"""The calculator on a private X server without a window manager, with its
own session bus and accessibility bus, as a screen reader would find it.

Everything started here runs in a process group of its own and is ended with
the session, also when a check fails half-way.
"""
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

# Generous, because CI runs these beside the rest of the suite on a loaded machine.
TIMEOUT_S = 30.0
POLL_INTERVAL_S = 0.05


def wait_for(probe, what, timeout=TIMEOUT_S):
    """Polls probe() until it returns something true and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL_INTERVAL_S)


def read_line(fd, what, timeout=TIMEOUT_S):
    """Reads one line from a pipe that a starting program writes to."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            raise AssertionError(f"gave up waiting for {what}")
        chunk = os.read(fd, 256)
        if not chunk:
            raise AssertionError(f"{what}: the program ended first")
        data += chunk
    return data.decode().strip()


class DesktopSession:
    def __init__(self, calculator, bus_launcher):
        self._processes = []
        self._runtime_dir = tempfile.mkdtemp(prefix="zorbel-desktop-")
        os.chmod(self._runtime_dir, 0o700)
        try:
            self.env = self._base_environment()
            self.env["DISPLAY"] = self._start_x_server()
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_session_bus()
            self._start_accessibility_bus(bus_launcher)
            self._calculator_path = calculator
            self.calculator, self.calculator_log = self.start_calculator()
        except BaseException:
            self.close()
            raise

    def _base_environment(self):
        env = dict(os.environ, XDG_RUNTIME_DIR=self._runtime_dir)
        for inherited in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                          "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM"):
            env.pop(inherited, None)
        return env

    def _start(self, command, env, log=os.devnull, stdin=subprocess.DEVNULL, **options):
        with open(log, "wb") as output:
            process = subprocess.Popen(command, env=env, stdout=output, stderr=output,
                                       stdin=stdin, start_new_session=True, **options)
        self._processes.append(process)
        return process

    def _start_reporting(self, command, what):
        """Starts a program that writes one line, when it is ready, to the file
        descriptor that its command names as {fd}; returns that line."""
        read_end, write_end = os.pipe()
        try:
            self._start([part.format(fd=write_end) for part in command], self.env,
                        pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            return read_line(read_end, what)
        finally:
            os.close(read_end)

    # An X server resets each time its last client leaves, and a client that
    # connects meanwhile may be turned away. Here short-lived clients come and
    # go one after the other (the bus launcher and the accessibility library
    # looking for the accessibility bus, xdotool, xprop), so now and then the
    # calculator could not open the display and ended at once.
    def _start_x_server(self):
        return ":" + self._start_reporting(
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset"],
            "Xvfb to report its display")

    def _start_session_bus(self):
        return self._start_reporting(
            ["dbus-daemon", "--session", "--nofork", "--print-address={fd}"],
            "the session bus to report its address")

    # The calculator asks the session bus for the accessibility bus once, at
    # start-up, so that bus must be there before the calculator starts.
    def _start_accessibility_bus(self, bus_launcher):
        self._start([bus_launcher, "--launch-immediately"], self.env)
        wait_for(lambda: "boolean true" in self.run(
            "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
            "string:org.a11y.Bus", check=False), "the accessibility bus")

    def run(self, *command, check=True):
        """Runs a command on this session's display and buses; returns its output."""
        done = subprocess.run(command, env=self.env, capture_output=True, text=True,
                              timeout=TIMEOUT_S, check=False)
        if check and done.returncode != 0:
            raise AssertionError(f"{command[0]} failed: {done.stderr.strip()}")
        return done.stdout

    def start_helper(self, command, input_text):
        """Starts a program that stays up (such as a clipboard owner) until the session ends."""
        process = self._start(command, self.env, stdin=subprocess.PIPE)
        process.stdin.write(input_text.encode())
        process.stdin.close()
        return process

    def start_calculator(self, **extra_env):
        """Starts a calculator on this session; returns it and the file of its messages."""
        log = os.path.join(self._runtime_dir, f"calculator-{len(self._processes)}.log")
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **extra_env)
        return self._start([self._calculator_path], env, log=log), log

    @staticmethod
    def messages(log):
        with open(log, errors="replace") as messages:
            return messages.read()

    def close(self):
        # Latest first: the calculators before the display and the buses they use.
        for process in self._processes[::-1]:
            if process.poll() is None:
                self._signal_group(process.pid, signal.SIGTERM)
                try:
                    process.wait(timeout=TIMEOUT_S)
                except subprocess.TimeoutExpired:
                    self._signal_group(process.pid, signal.SIGKILL)
                    process.wait()
            # Children such as the accessibility bus's own daemon may outlive their parent.
            self._signal_group(process.pid, signal.SIGKILL)
        shutil.rmtree(self._runtime_dir, ignore_errors=True)

    @staticmethod
    def _signal_group(group, signal_number):
        try:
            os.killpg(group, signal_number)
        except ProcessLookupError:
            pass
