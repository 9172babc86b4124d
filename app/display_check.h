// Without a display Qt's default platform plug-ins (xcb, wayland) cannot
// connect, and Qt then aborts with advice about reinstalling. The calculator
// says what is missing instead, before Qt starts, from the environment alone.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace display_check {

inline bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// A platform plug-in chosen on the command line or in QT_QPA_PLATFORM (the
// offscreen one, or one with a display of its own) reports its own failures.
inline bool platformChosen(int argc, char** argv)
{
    if (isSet("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

}  // namespace display_check

// The name the calculator was started by, for its messages.
inline const char* programName(int argc, char** argv)
{
    return argc > 0 && argv[0] ? argv[0] : "calculator";
}

// How to run the calculator where no display can be had.
inline std::string runItAnywayHint(const char* program)
{
    const std::string name(program);
    return "run it on a virtual X server with \"xvfb-run -a " + name + "\" or without any screen with \"" + name +
           " -platform offscreen\"";
}

// False, after a one-line message on standard error, when Qt would look for a
// display and none is set.
inline bool displayFoundOrNotNeeded(int argc, char** argv)
{
    using namespace display_check;
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || platformChosen(argc, argv))
        return true;
    const char* program = programName(argc, argv);
    std::fprintf(stderr, "%s: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); %s\n", program,
                 runItAnywayHint(program).c_str());
    return false;
}
