// Starts a program on the X server of DISPLAY and prints the milliseconds
// until its first top-level window is mapped, then its resident memory once
// it has settled: "<map ms> <resident kB>". Works for any X client, so that
// the calculator can be timed beside other calculators.
//
// Usage: map_timer SETTLE_MS PROGRAM [ARGS...]
// Without a window manager, a mapped top-level window is a child of the root
// window, whose substructure events report it as soon as the server maps it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// A program that has not mapped a window by then is taken not to.
constexpr int timeoutS = 20;

long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Waits for the first MapNotify among the root window's children; false when
// the connection ends or the time runs out first.
bool waitForMappedWindow(xcb_connection_t* connection, std::chrono::steady_clock::time_point deadline)
{
    pollfd server{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (xcb_connection_has_error(connection) || left.count() <= 0 ||
            poll(&server, 1, static_cast<int>(left.count())) < 0)
            return false;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: map_timer SETTLE_MS PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const int settleMs = std::atoi(argv[1]);

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("map_timer: cannot connect to the X server\n", stderr);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so that the selection is in force before the program starts.
    if (xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        std::fputs("map_timer: cannot watch the root window\n", stderr);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        std::perror("map_timer: exec");
        _exit(127);
    }
    const bool mapped = waitForMappedWindow(connection, start + std::chrono::seconds(timeoutS));
    const auto elapsed = std::chrono::steady_clock::now() - start;

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long resident = residentKilobytes(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(connection);
    if (!mapped) {
        std::fprintf(stderr, "map_timer: %s mapped no window\n", argv[2]);
        return 1;
    }
    std::printf("%.3f %ld\n", std::chrono::duration<double, std::milli>(elapsed).count(), resident);
    return 0;
}
