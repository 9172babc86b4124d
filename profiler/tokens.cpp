#include "profiler/tokens.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The profiler never changes its locale, so "%s" skips exactly the white space
// of the "C" locale: ' ' and '\t' to '\r'.
bool isWhiteSpace(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

// Sixteen bytes are classified at once; bit i of a mask stands for byte i.
constexpr std::size_t blockSize = 16;
constexpr std::size_t countingBlockSize = 4 * blockSize;  // one 64-bit mask

#if defined(__SSE2__)

using Block = __m128i;

Block load(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

unsigned whiteSpaceMask(Block bytes)
{
    __m128i blank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
    __m128i fromTab = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8('\r' - '\t')), fromTab);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(blank, control)));
}

unsigned nulMask(Block bytes)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
}

#else

using Block = std::array<char, blockSize>;

Block load(const char* p)
{
    Block block;
    std::memcpy(block.data(), p, blockSize);
    return block;
}

template <typename Test>
unsigned maskOf(const Block& bytes, Test test)
{
    unsigned mask = 0;
    for (std::size_t i = 0; i < blockSize; ++i)
        mask |= unsigned{test(bytes[i])} << i;
    return mask;
}

unsigned whiteSpaceMask(const Block& bytes)
{
    return maskOf(bytes, isWhiteSpace);
}

unsigned nulMask(const Block& bytes)
{
    return maskOf(bytes, [](char c) { return c == '\0'; });
}

#endif

// The number of tokens "%63s" makes of a run of `length` non-blank bytes.
std::size_t piecesOf(std::size_t length)
{
    return (length + maxTokenLength - 1) / maxTokenLength;
}

// Bit i stands for byte i of the 64 bytes at `block`.
std::uint64_t whiteSpaceMask64(const char* block)
{
    std::uint64_t blank = 0;
    for (std::size_t i = 0; i < countingBlockSize; i += blockSize)
        blank |= std::uint64_t{whiteSpaceMask(load(block + i))} << i;
    return blank;
}

// Bit i is set when byte i of the 64 bytes at `block` is NUL.
std::uint64_t nulMask64(const char* block)
{
    std::uint64_t nul = 0;
    for (std::size_t i = 0; i < countingBlockSize; i += blockSize)
        nul |= std::uint64_t{nulMask(load(block + i))} << i;
    return nul;
}

// Counts the tokens of a text a 64-byte block at a time, without a branch per
// token, and notes whether it holds a NUL byte.
class TokenCounter {
public:
    void add(const char* block)
    {
        addBits(~whiteSpaceMask64(block));
        nulBytes_ |= nulMask64(block);
    }
    std::size_t count() const { return count_ + piecesOf(run_); }
    bool hasNul() const { return nulBytes_ != 0; }

private:
    void addBits(std::uint64_t tokenBytes)
    {
        if (tokenBytes == ~std::uint64_t{0}) {
            run_ += countingBlockSize;
            return;
        }
        // The run carried in from the previous block ends inside this one.
        int lead = std::countr_one(tokenBytes);
        count_ += piecesOf(run_ + static_cast<std::size_t>(lead));
        // Byte `lead` is white space, so every later run is shorter than 64
        // bytes and one token, except the last one when it reaches the end.
        std::uint64_t rest = tokenBytes & (~std::uint64_t{0} << lead);
        int trail = std::countl_one(rest);
        count_ += static_cast<std::size_t>(std::popcount(rest & ~(rest << 1)) - (trail > 0));
        run_ = static_cast<std::size_t>(trail);
    }

    std::size_t count_ = 0;
    std::size_t run_ = 0;  // non-blank bytes reaching the end of the last block
    std::uint64_t nulBytes_ = 0;
};

struct TextShape {
    std::size_t tokens;
    bool hasNul;
};

// The count takes a population count per block: the processor's own
// instruction where it has one, not the library's loop.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__POPCNT__)
__attribute__((target_clones("popcnt", "default")))
#endif
TextShape
shapeOf(std::string_view text)
{
    TokenCounter counter;
    std::size_t pos = 0;
    for (; pos + countingBlockSize <= text.size(); pos += countingBlockSize)
        counter.add(text.data() + pos);
    std::array<char, countingBlockSize> tail;
    tail.fill(' ');
    text.copy(tail.data(), tail.size(), pos);
    counter.add(tail.data());
    return {counter.count(), counter.hasNul()};
}

// The first non-blank byte at or after `pos`, or the end of the text.
std::size_t skipWhiteSpace(std::string_view text, std::size_t pos)
{
    for (; pos + blockSize <= text.size(); pos += blockSize) {
        unsigned tokenBytes = ~whiteSpaceMask(load(text.data() + pos)) & 0xffff;
        if (tokenBytes != 0)
            return pos + static_cast<std::size_t>(std::countr_zero(tokenBytes));
    }
    while (pos < text.size() && isWhiteSpace(text[pos]))
        ++pos;
    return pos;
}

struct Run {
    std::size_t end;  // the first blank byte after the run, or the end of the text
    bool hasNul;
};

Run skipRun(std::string_view text, std::size_t pos)
{
    bool hasNul = false;
    for (; pos + blockSize <= text.size(); pos += blockSize) {
        Block bytes = load(text.data() + pos);
        unsigned blank = whiteSpaceMask(bytes);
        unsigned before = (blank & -blank) - 1;  // the bytes ahead of the first blank one
        hasNul |= (nulMask(bytes) & before) != 0;
        if (blank != 0)
            return {pos + static_cast<std::size_t>(std::countr_zero(blank)), hasNul};
    }
    for (; pos < text.size() && !isWhiteSpace(text[pos]); ++pos)
        hasNul |= text[pos] == '\0';
    return {pos, hasNul};
}

// Calls `visit` with the pieces "%63s" makes of the run [start, end).
template <typename Visit>
void forEachPiece(std::string_view text, std::size_t start, std::size_t end, Visit& visit)
{
    for (; start < end; start += maxTokenLength)
        visit(text.substr(start, std::min(end - start, maxTokenLength)));
}

// Calls `visit` with the text of every token, in order. Like the conversion's
// NUL-terminated buffer, a token's text ends at its first NUL byte.
template <typename Visit>
void forEachToken(std::string_view text, Visit visit)
{
    for (std::size_t pos = skipWhiteSpace(text, 0); pos < text.size(); pos = skipWhiteSpace(text, pos)) {
        Run run = skipRun(text, pos);
        auto visitUpToNul = [&](std::string_view piece) {
            visit(run.hasNul ? piece.substr(0, piece.find('\0')) : piece);
        };
        forEachPiece(text, pos, run.end, visitUpToNul);
        pos = run.end;
    }
}

// The entries of the tokens of a text without NUL bytes, found from the
// 64-byte masks: a set bit of `edges` is a byte where a run of non-blank bytes
// begins or ends, so the work goes by runs rather than by bytes, with hardly a
// mispredicted branch. Writes at most `room` entries at `out`; returns how many
// it wrote, or nothing when the text holds more tokens than that (a mapped
// file can change between the counting and the writing).
std::optional<std::size_t> writeEntriesWithoutNul(std::string_view text, std::uint64_t* out, std::size_t room)
{
    std::uint64_t* const first = out;
    std::uint64_t* const limit = out + room;
    auto write = [&](std::size_t offset, std::size_t length) {
        if (out == limit)
            return false;
        *out++ = TokenList::entry(offset, length);
        return true;
    };
    std::size_t runStart = 0;  // of the run that reaches the end of the last block
    bool inRun = false;
    std::uint64_t carried = 0;  // whether the byte before the block is non-blank
    auto scanBlock = [&](const char* block, std::size_t pos) {
        std::uint64_t nonBlank = ~whiteSpaceMask64(block);
        std::uint64_t edges = nonBlank ^ ((nonBlank << 1) | carried);
        carried = nonBlank >> 63;
        auto nextEdge = [&] {
            std::size_t at = pos + static_cast<std::size_t>(std::countr_zero(edges));
            edges &= edges - 1;
            return at;
        };
        if (inRun && edges != 0) {
            // Only the run carried in can be longer than one piece.
            std::size_t end = nextEdge();
            for (; end - runStart > maxTokenLength; runStart += maxTokenLength)
                if (!write(runStart, maxTokenLength))
                    return false;
            if (!write(runStart, end - runStart))
                return false;
            inRun = false;
        }
        // The edges left pair up: where a run starts, then where it ends.
        while ((edges & (edges - 1)) != 0) {
            std::size_t start = nextEdge();
            std::size_t end = nextEdge();
            if (!write(start, end - start))
                return false;
        }
        if (edges != 0) {
            runStart = nextEdge();
            inRun = true;
        }
        return true;
    };
    std::size_t pos = 0;
    for (; pos + countingBlockSize <= text.size(); pos += countingBlockSize)
        if (!scanBlock(text.data() + pos, pos))
            return std::nullopt;
    // The bytes past the end count as blank, and end a run that reaches it.
    std::array<char, countingBlockSize> tail;
    tail.fill(' ');
    text.copy(tail.data(), tail.size(), pos);
    if (!scanBlock(tail.data(), pos))
        return std::nullopt;
    return static_cast<std::size_t>(out - first);
}

}  // namespace

TokenList splitTokenList(std::string_view text)
{
    // Counting first lets the list take exactly the room it needs instead of
    // doubling its way up to millions of entries.
    TextShape shape = shapeOf(text);
    TokenList tokens(text);
    if (!shape.hasNul) {
        std::uint64_t* room = tokens.room(shape.tokens);
        if (std::optional<std::size_t> written = writeEntriesWithoutNul(text, room, shape.tokens)) {
            tokens.keep(*written);
            return tokens;
        }
        tokens = TokenList(text);
    }
    tokens.reserve(shape.tokens);
    forEachToken(text, [&tokens, &text](std::string_view token) {
        tokens.append(static_cast<std::size_t>(token.data() - text.data()), token.size());
    });
    return tokens;
}

std::vector<std::string> splitTokens(std::string_view text)
{
    TokenList tokens = splitTokenList(text);
    return std::vector<std::string>(tokens.begin(), tokens.end());
}
