// Where no platform plug-in can start (a display that does not answer, an
// unknown -platform, a Wayland socket that is gone), Qt writes its plug-ins'
// complaints and advice about reinstalling, then aborts. While the GUI
// application object is created, this holds Qt's messages back: on that
// failure it writes one line instead, naming what failed and how to run the
// calculator anyway, and ends the process with status 255; once a platform
// has started, it hands the messages on unchanged.
#pragma once

class PlatformStartWatch {
public:
    // `program` is the name the calculator was started by, for the hint.
    explicit PlatformStartWatch(const char* program);
    ~PlatformStartWatch() { platformStarted(); }
    PlatformStartWatch(const PlatformStartWatch&) = delete;
    PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;

    // Hands on, in order, what Qt said while the platform started, and lets
    // Qt's messages through from now on.
    void platformStarted();

private:
    bool watching = true;
};
