/*
 * Checks a finished run's report line by line: the number of lines first, then the fixed texts,
 * the times and the result.
 */
#include "tests/support/profiler_report.h"

#include <sstream>
#include <vector>

#include <regex.h>

namespace {

// A time as the stream's default format writes it: up to six significant
// digits, exponent notation for large and small values.
bool isTimeText(const std::string& text)
{
    regex_t pattern;
    // Accepts "12", "0.25" and "1.5e-05", but no sign in front, "inf" or "nan".
    if (regcomp(&pattern, "^[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?$", REG_EXTENDED | REG_NOSUB) != 0)
        return false;
    const bool matches = regexec(&pattern, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&pattern);
    return matches;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline gives the same lines with or without a final newline, so expectReport checks for
    // that newline itself.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

void expectReport(const std::string& out, std::size_t tokens, const testing::Matcher<const std::string&>& result)
{
    static const std::vector<std::string> timed = {
        "Parsing tokens: ", "Accumulation: ", "Compute stddev: ", "Formatting result: ", "Total (sum): "};
    const std::vector<std::string> lines = linesOf(out);
    // Must stop here on a mismatch, because the lines are indexed up to 7 below.
    ASSERT_EQ(lines.size(), 8u) << out;
    EXPECT_TRUE(out.ends_with("\n"));
    EXPECT_EQ(lines[0], "Loaded " + std::to_string(tokens) + " tokens");
    for (std::size_t i = 0; i < timed.size(); ++i) {
        const std::string& line = lines[i + 1];
        ASSERT_TRUE(line.starts_with(timed[i]) && line.ends_with(" ms")) << line;
        // The 3 is the length of " ms": "Accumulation: 0.25 ms" has 21 characters, and 21 - 14 - 3
        // leaves the four of "0.25".
        EXPECT_TRUE(isTimeText(line.substr(timed[i].size(), line.size() - timed[i].size() - 3))) << line;
    }
    EXPECT_EQ(lines[6], "");
    const std::string label = "Sample stddev: ";
    ASSERT_TRUE(lines[7].starts_with(label)) << lines[7];
    EXPECT_THAT(lines[7].substr(label.size()), result) << lines[7];
}
