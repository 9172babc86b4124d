// Runs a program as a child process and tells how it ended.
#pragma once

#include <string>
#include <vector>

struct ChildOutcome {
    std::string out;      // standard output
    std::string err;      // standard error
    int exitStatus = -1;  // the exit status when it exited, else -1
    int signal = 0;       // the signal that ended it, else 0
};

// Runs argv[0] (searched in PATH when it has no "/") with argv as its whole
// argument vector, with standard input from /dev/null, and waits for it.
ChildOutcome runChild(const std::vector<std::string>& argv);
