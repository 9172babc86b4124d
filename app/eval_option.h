// calculator --eval [EXPRESSION...]: the window's results in a terminal, one
// line for each expression, with no display and no GUI started.
#pragma once

#include <cstdio>
#include <optional>

// The exit status where argv[1] is --eval, after every result was written;
// nothing otherwise.
std::optional<int> answerEval(int argc, char** argv);

// Each of the `count` expressions' results on its own line of `out`, each
// flushed. 0 when every result is a value, 1 when one is an error text or a
// write failed (from then on nothing more is written).
int evaluateArguments(int count, const char* const* expressions, std::FILE* out);

// One result for each line of `in` (a final CR of a line left out, as in a
// file saved on Windows; a last line without a line end counts too), each
// flushed before the next line is read, so that a program can hold the
// calculator as a coprocess. The status as above; also 1 when `in` fails.
int evaluateLines(std::FILE* in, std::FILE* out);
