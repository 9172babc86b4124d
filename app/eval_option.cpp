#include "app/eval_option.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

#include <QByteArray>
#include <QString>

#include "app/calcbridge.h"
#include "app/display_text.h"

namespace {

enum class Written {
    value,
    error,
    failed
};

// One expression's result as the window's result line shows it, written and
// flushed as one line. Bytes that are not UTF-8 become U+FFFD, as they would
// in any QString; a NUL stays a character of the text.
Written writeResult(CalcBridge& bridge, const char* text, std::size_t size, std::FILE* out)
{
    QByteArray shown;
    try {
        const QString display = QString::fromUtf8(text, static_cast<qsizetype>(size));
        shown = bridge.evaluate(expressionOfDisplayText(display)).toUtf8();
    } catch (const std::bad_alloc&) {
        // The text takes several times its size on its way through the
        // bridge; a line too long for that ends the run, not the process.
        std::fprintf(stderr, "calculator: an expression of %zu bytes does not fit in memory\n", size);
        return Written::failed;
    }
    const bool written = std::fwrite(shown.constData(), 1, static_cast<std::size_t>(shown.size()), out) ==
                             static_cast<std::size_t>(shown.size()) &&
                         std::fputc('\n', out) != EOF && std::fflush(out) == 0;
    if (!written) {
        // A reader that went away (EPIPE) ends the run quietly; any other
        // failure to write says why.
        if (errno != EPIPE)
            std::fprintf(stderr, "calculator: cannot write the results: %s\n", std::strerror(errno));
        return Written::failed;
    }
    return shown.startsWith("Error ") ? Written::error : Written::value;
}

struct Tally {
    bool anyError = false;
    bool failed = false;

    void add(Written outcome)
    {
        anyError = anyError || outcome == Written::error;
        failed = failed || outcome == Written::failed;
    }
    int status() const { return anyError || failed ? 1 : 0; }
};

}  // namespace

int evaluateArguments(int count, const char* const* expressions, std::FILE* out)
{
    CalcBridge bridge;
    Tally tally;
    for (int i = 0; i < count && !tally.failed; ++i)
        tally.add(writeResult(bridge, expressions[i], std::strlen(expressions[i]), out));
    return tally.status();
}

int evaluateLines(std::FILE* in, std::FILE* out)
{
    CalcBridge bridge;
    Tally tally;
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t length = 0;
    while (!tally.failed && (errno = 0, length = getline(&line, &capacity, in)) >= 0) {
        std::size_t size = static_cast<std::size_t>(length);
        if (size > 0 && line[size - 1] == '\n')
            --size;
        if (size > 0 && line[size - 1] == '\r')
            --size;
        tally.add(writeResult(bridge, line, size, out));
    }
    // getline fails without marking the stream where a line does not fit
    // in memory; only the end of the input ends the run well.
    const bool readFailed = !tally.failed && !std::feof(in);
    if (readFailed)
        std::fprintf(stderr, "calculator: cannot read the expressions: %s\n", std::strerror(errno));
    std::free(line);
    return readFailed ? 1 : tally.status();
}

std::optional<int> answerEval(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--eval") != 0)
        return std::nullopt;
    // Without this a reader that goes away would kill the process with
    // SIGPIPE; the failed write ends it instead, with status 1.
    std::signal(SIGPIPE, SIG_IGN);
    return argc > 2 ? evaluateArguments(argc - 2, argv + 2, stdout) : evaluateLines(stdin, stdout);
}
