// The profiler's command line: one file to read, or a request that needs none.
#pragma once

#include <optional>

// Where the command line names no file to read, answers it: the help or the
// version on standard output, or the usage on standard error for a wrong
// number of arguments. Returns the exit status then, and nothing where
// argv[1] is the file to read (every single argument but --help and
// --version; a file of that name is reached as ./--help).
std::optional<int> answerUnlessGivenAFile(int argc, char** argv);
