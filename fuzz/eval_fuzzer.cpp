// calculator --eval on arbitrary standard input: lines of any bytes, NUL,
// CR and text that is not UTF-8 among them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "app/calcbridge.h"
#include "app/display_text.h"
#include "app/eval_option.h"
#include "reference/checks.h"

using checks::require;

namespace {

// The input's lines as --eval reads them: split at each line end, a last
// line without one counted too, a final CR of each left out.
std::vector<std::string_view> linesOf(std::string_view input)
{
    std::vector<std::string_view> lines;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

std::string windowResult(std::string_view display)
{
    CalcBridge bridge;
    const QString text = QString::fromUtf8(display.data(), static_cast<qsizetype>(display.size()));
    return bridge.evaluate(expressionOfDisplayText(text)).toStdString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // fmemopen refuses an empty buffer; /dev/null is an empty input too.
    std::FILE* in = size > 0 ? fmemopen(const_cast<char*>(input.data()), size, "r") : std::fopen("/dev/null", "r");
    char* written = nullptr;
    std::size_t writtenSize = 0;
    std::FILE* out = open_memstream(&written, &writtenSize);
    require(in && out, "the streams open");
    const int status = evaluateLines(in, out);
    std::fclose(in);
    std::fclose(out);
    const std::string output(written, writtenSize);
    std::free(written);

    std::string expected;
    bool anyError = false;
    for (std::string_view line : linesOf(input)) {
        const std::string shown = windowResult(line);
        anyError = anyError || shown.starts_with("Error ");
        expected += shown + '\n';
    }
    require(output == expected, "one result for each line, in order, as the window shows it");
    require(status == (anyError ? 1 : 0), "status 1 exactly when a result is an error text");
    return 0;
}
