// Runs a program as a child process and tells how it ended.
#pragma once

#include <memory>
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

class CaptureFile;

// A child started as runChild starts it, for a test that acts on it while it runs.
class RunningChild {
public:
    explicit RunningChild(const std::vector<std::string>& argv);
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    int pid() const { return pid_; }
    // Waits for the end and collects what the child wrote.
    ChildOutcome wait();

private:
    std::unique_ptr<CaptureFile> out_;
    std::unique_ptr<CaptureFile> err_;
    int pid_ = -1;
};
