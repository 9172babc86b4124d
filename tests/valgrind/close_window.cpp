// Closes the calculator's window the way a window manager's close button
// does, by sending it WM_DELETE_WINDOW, so that the program quits through its
// own event loop and runs its whole shutdown. Xvfb has no window manager.
//
// Usage: close_window [wait-seconds [settle-seconds]]
//   waits up to wait-seconds for a mapped top-level window that accepts
//   WM_DELETE_WINDOW, gives it settle-seconds to load and draw, then closes it.
//   Status 0 when a window was closed, 1 when none appeared.
#include <chrono>
#include <cstdlib>
#include <thread>

#include <X11/Xlib.h>

namespace {

bool acceptsDelete(Display* display, Window window, Atom deleteWindow)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(display, window, &protocols, &count))
        return false;
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || protocols[i] == deleteWindow;
    XFree(protocols);
    return found;
}

bool isMapped(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

Window findClosable(Display* display, Atom deleteWindow)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        if (isMapped(display, children[i]) && acceptsDelete(display, children[i], deleteWindow))
            found = children[i];
    }
    XFree(children);
    return found;
}

void sendDelete(Display* display, Window window, Atom protocols, Atom deleteWindow)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace std::chrono;
    const auto wait = seconds(argc > 1 ? std::atoi(argv[1]) : 120);
    const auto settle = seconds(argc > 2 ? std::atoi(argv[2]) : 5);

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

    int status = 1;
    for (const auto deadline = steady_clock::now() + wait; steady_clock::now() < deadline;) {
        if (const Window window = findClosable(display, deleteWindow)) {
            std::this_thread::sleep_for(settle);
            sendDelete(display, window, protocols, deleteWindow);
            status = 0;
            break;
        }
        std::this_thread::sleep_for(milliseconds(250));
    }
    XCloseDisplay(display);
    return status;
}
