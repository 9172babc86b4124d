// Runs a program as a child process and collects what it leaves behind.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    std::string out;   // everything written to standard output
    std::string err;   // everything written to standard error
    int status = -1;   // the exit status, or -1 when it did not exit normally
};

// Starts `program` with `args` as its whole argument vector (args[0] included)
// and waits for it to end.
ProcessResult runProcess(std::string const& program, std::vector<std::string> const& args);
