#include "profiler/token_warnings.h"

#include <algorithm>
#include <cstdio>

#include "number/number.h"
#include "number/text_in_buffer.h"
#include "profiler/tokens.h"

namespace {

// As many characters of a token as a line of the warning can hold.
constexpr std::size_t shownLength = 40;

// The white space of the "C" locale, which ends a token.
bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The token that begins at `at`, NUL bytes included: what the file holds
// there, up to the end of the run or of the piece.
std::string_view tokenAt(std::string_view text, std::size_t at)
{
    const std::string_view piece = text.substr(at, maxTokenLength);
    return piece.substr(0, static_cast<std::size_t>(std::find_if(piece.begin(), piece.end(), isBlank) - piece.begin()));
}

std::size_t lineOf(std::string_view text, std::size_t at)
{
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The first characters of `token` in double quotes, each byte outside
// printable ASCII as \xHH, so that the line stays one line of plain text.
std::string quoted(std::string_view token)
{
    std::string out = "\"";
    for (char c : token.substr(0, shownLength)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        out += escaped;
    }
    return out + "\"";
}

// The value the token counted with, as the result is printed.
std::string valueOf(std::string_view token, std::string_view text)
{
    Number value;
    convertTextInBuffer(token.substr(0, token.find('\0')), text, value);
    return value.toString();
}

// "line 3" for the only one, "first at line 3" for the first of several.
std::string where(std::size_t count, std::size_t line)
{
    return (count == 1 ? "line " : "first at line ") + std::to_string(line);
}

// "1 of 4 tokens is <one>" or "2 of 4 tokens are <several>", then the first
// token and what they count as.
std::string tokenLine(const Tally& tally, std::size_t tokenCount, std::string_view text, const char* one,
                      const char* several, const char* eachCountsAs)
{
    const std::string_view token = tokenAt(text, tally.firstAt);
    const std::string value = valueOf(token, text);
    const bool single = tally.count == 1;
    std::string line = "profiler: " + std::to_string(tally.count) + " of " + std::to_string(tokenCount) + " tokens " +
                       (single ? "is " : "are ") + (single ? one : several) + " (" +
                       where(tally.count, lineOf(text, tally.firstAt)) + ": " + quoted(token) + "); ";
    if (single)
        return line + "it counts as " + value + "\n";
    return line + eachCountsAs + " (the first as " + value + ")\n";
}

std::string splitLine(const SplitRuns& splits, std::string_view text)
{
    const bool single = splits.runs.count == 1;
    return "profiler: " + std::to_string(splits.runs.count) + (single ? " run" : " runs") + " longer than " +
           std::to_string(maxTokenLength) + " characters " + (single ? "was" : "were") + " split into " +
           std::to_string(splits.tokens) + " tokens (" + where(splits.runs.count, lineOf(text, splits.runs.firstAt)) +
           ")\n";
}

}  // namespace

std::string tokenWarnings(const TokenFaults& faults, std::size_t tokenCount, std::string_view text)
{
    std::string warnings;
    if (faults.notNumbers.count > 0)
        warnings += tokenLine(faults.notNumbers, tokenCount, text, "not a number", "not numbers",
                              "each counts as the number it begins with, or 0");
    if (faults.outOfRange.count > 0)
        warnings += tokenLine(faults.outOfRange, tokenCount, text, "outside binary128's range",
                              "outside binary128's range", "each counts as an infinity or a zero");
    if (faults.splits.runs.count > 0)
        warnings += splitLine(faults.splits, text);
    return warnings;
}
