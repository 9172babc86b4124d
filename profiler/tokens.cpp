#include "profiler/tokens.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

// The profiler never changes its locale, so "%s" skips exactly the white space
// of the "C" locale; a table avoids a locale lookup per byte.
constexpr std::array<bool, 256> whiteSpaceTable = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view(" \t\n\v\f\r"))
        table[c] = true;
    return table;
}();

bool isWhiteSpace(char c) { return whiteSpaceTable[static_cast<unsigned char>(c)]; }

// Calls `visit` with the text of every token, in order.
template <typename Visit>
void forEachToken(std::string_view text, Visit visit) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (isWhiteSpace(text[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < text.size() && end - pos < maxTokenLength && !isWhiteSpace(text[end]))
            ++end;
        std::string_view piece = text.substr(pos, end - pos);
        visit(piece.substr(0, piece.find('\0')));
        pos = end;
    }
}

}  // namespace

std::vector<std::string> splitTokens(std::string_view text) {
    // Counting first lets the list take exactly the room it needs instead of
    // doubling its way up to millions of entries.
    std::size_t count = 0;
    forEachToken(text, [&count](std::string_view) { ++count; });
    std::vector<std::string> tokens;
    tokens.reserve(count);
    forEachToken(text, [&tokens](std::string_view token) { tokens.emplace_back(token); });
    return tokens;
}

bool readAll(std::FILE* file, std::string& contents) {
    contents.clear();
    struct stat info {};
    std::size_t chunk = 1 << 16;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode))
        chunk = std::max<std::size_t>(chunk, static_cast<std::size_t>(info.st_size) + 1);
    // A regular file arrives in one read; pipes and growing files take more.
    for (;;) {
        std::size_t used = contents.size();
        contents.resize(used + chunk);
        std::size_t got = std::fread(contents.data() + used, 1, chunk, file);
        contents.resize(used + got);
        if (got < chunk)
            return !std::ferror(file);
    }
}
