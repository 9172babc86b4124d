// Runs a program as a child process and tells how it ended.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ChildOutcome {
    std::string out;      // standard output
    std::string err;      // standard error
    int exitStatus = -1;  // the exit status when it exited, else -1
    int signal = 0;       // the signal that ended it, else 0
};

class CaptureFile;

// Where a child's standard input comes from.
enum class ChildInput {
    nothing,  // /dev/null
    pipe,     // a pipe that the test writes to
};

// A child with both output streams caught, for a test that acts on it while
// it runs. `program` is searched in PATH when it has no "/"; `argv` is its
// whole argument vector, argv[0] included, which need not name the program.
// Throws when the child cannot be started.
class RunningChild {
public:
    RunningChild(const std::string& program, const std::vector<std::string>& argv,
                 ChildInput input = ChildInput::nothing);
    explicit RunningChild(const std::vector<std::string>& argv) : RunningChild(argv.at(0), argv) {}
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    int pid() const { return processId; }
    // Writes to the pipe of its standard input; false once the child no
    // longer reads it.
    bool writeInput(std::string_view bytes);
    // Closes that pipe: the child reads to its end.
    void closeInput();
    // What the child has written to its standard output so far.
    std::string outputSoFar() const;
    // Waits for the end, the pipe of its input closed, and collects what the child wrote.
    ChildOutcome wait();

private:
    // Files rather than pipes, so that a child may write as much as it likes
    // while the test is busy with something other than reading.
    std::unique_ptr<CaptureFile> out;
    std::unique_ptr<CaptureFile> err;
    int processId = -1;
    int inputPipe = -1;  // the end the test writes to
};

// Runs argv[0] with argv as its whole argument vector and waits for it.
ChildOutcome runChild(const std::vector<std::string>& argv);
// Runs `program` with `argv` as its whole argument vector and waits for it.
ChildOutcome runChild(const std::string& program, const std::vector<std::string>& argv);
