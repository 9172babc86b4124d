// The profiler's file reading and computation on arbitrary file contents.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>

#include "profiler/file_contents.h"
#include "profiler/growing_buffer.h"
#include "profiler/report.h"
#include "profiler/stddev.h"
#include "profiler/tokens.h"
#include "reference/checks.h"
#include "reference/profiler_reference.h"

using checks::require;
using profiler_reference::File;
using profiler_reference::openBytes;
using profiler_reference::scanTokens;

namespace {

std::string readBack(std::string bytes)
{
    if (bytes.empty())
        return {};
    File file = openBytes(bytes);
    GrowingBuffer contents;
    require(contents.readAll(file.get()), "reading a memory stream succeeds");
    return std::string(contents.text());
}

// The bytes as a regular file in memory, taken in as the profiler takes in its input.
std::string mappedBack(const std::string& bytes)
{
    // The File closes the stream on return and the descriptor with it; "w+" lets the same stream
    // write the bytes and read them back.
    File file(fdopen(memfd_create("profiler-fuzz", 0), "w+"), &std::fclose);
    require(file != nullptr, "a memory file opens");
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    // Until this flush the bytes may sit only in the stream's buffer, where access through the
    // descriptor would miss them.
    std::fflush(file.get());
    // Writing left the position at the end, so a read from there would find nothing.
    std::rewind(file.get());
    FileContents contents;
    require(contents.load(file.get()), "taking in a memory file succeeds");
    return std::string(contents.text());
}

std::vector<std::string> strings(const TokenList& tokens)
{
    return std::vector<std::string>(tokens.begin(), tokens.end());
}

// The tokens one to a line, in a text of their own; an empty token, which a
// run that begins with a NUL byte gives, as that NUL.
std::string oneToALine(const std::vector<std::string>& tokens)
{
    std::string text;
    for (const std::string& token : tokens)
        (token.empty() ? text.append(1, '\0') : text.append(token)) += '\n';
    return text;
}

void checkRun(const TokenList& tokens)
{
    const StddevRun run = runStddev(tokens);
    require(checks::isTrimmedNumberText(run.result), "the deviation prints as a number text");
    const PhaseTimes& t = run.times;
    require(t.parsing + t.accumulation + t.compute + t.formatting <= t.total, "the phases fit in the total");
    std::ostringstream report;
    writeReport(report, run);
    require(report.str().ends_with("Sample stddev: " + run.result + "\n"), "the report ends with the result");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    require(readBack(bytes) == bytes, "readAll returns the whole stream");
    require(mappedBack(bytes) == bytes, "a regular file is taken in whole");

    const TokenList list = splitTokenList(bytes);
    const std::vector<std::string> tokens = strings(list);
    require(tokens == scanTokens(bytes), "tokens are those that %63s reads");
    // Pieces of a text without NUL bytes are not searched for one: the same
    // bytes with every NUL replaced go that way as well.
    std::string withoutNul = bytes;
    std::replace(withoutNul.begin(), withoutNul.end(), '\0', '1');
    require(strings(splitTokenList(withoutNul)) == scanTokens(withoutNul), "NUL-free tokens are those that %63s reads");
    require(list.size() == tokens.size(), "the token list counts its tokens");
    if (tokens.size() >= 2) {
        checkRun(list);
        // Other neighbours for every token: what the conversion may read
        // around a token must not change its value.
        const std::string relaid = oneToALine(tokens);
        require(runStddev(splitTokenList(relaid)).result == runStddev(list).result,
                "the same tokens one to a line give the same result");
    }
    return 0;
}
