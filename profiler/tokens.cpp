#include "profiler/tokens.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include <emmintrin.h>

namespace {

// Sixteen bytes are classified at once; bit i of a mask stands for byte i.
constexpr std::size_t blockSize = 16;
constexpr std::size_t countingBlockSize = 4 * blockSize;  // one 64-bit mask

using Block = __m128i;

Block load(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The profiler never changes its locale, so "%s" skips exactly the white space
// of the "C" locale: ' ' and '\t' to '\r'. All ones in each such byte.
Block whiteSpace(Block bytes)
{
    __m128i blank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
    __m128i fromTab = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8('\r' - '\t')), fromTab);
    return _mm_or_si128(blank, control);
}

// All ones in each byte that is a digit, '+' or '-'. Adding 0x80 - '0'
// moves the digits to 0x80 … 0x89, as signed bytes -128 … -119, below every
// other byte.
Block digitOrSign(Block bytes)
{
    __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x80 - '0')), _mm_set1_epi8(-128 + 10));
    __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
    return _mm_or_si128(digit, sign);
}

// The number of tokens "%63s" makes of a run of `length` non-blank bytes.
std::size_t piecesOf(std::size_t length)
{
    return (length + maxTokenLength - 1) / maxTokenLength;
}

// What the bytes of a text are beside white space: whether any is NUL, and
// whether all are digits, signs and white space. Kept per byte lane and
// gathered in the loop that finds the white space, a few instructions for
// each 16 bytes and no branch, where a pass of its own would read the text again.
class ByteKinds {
public:
    // The 16 bytes `bytes`, whose white space is the ones of `white`.
    void add(Block bytes, Block white)
    {
        nul = _mm_or_si128(nul, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
        integerText = _mm_and_si128(integerText, _mm_or_si128(white, digitOrSign(bytes)));
    }
    bool anyNul() const { return _mm_movemask_epi8(nul) != 0; }
    bool onlyIntegerText() const { return _mm_movemask_epi8(integerText) == 0xffff; }

private:
    Block nul = _mm_setzero_si128();        // ones in each lane that held a NUL
    Block integerText = _mm_set1_epi8(-1);  // ones in each lane that held only integer text
};

// Bit i stands for byte i of the 64 bytes at `block`, which `kinds` takes in.
std::uint64_t whiteSpaceMask64(const char* block, ByteKinds& kinds)
{
    std::uint64_t blank = 0;
    for (std::size_t i = 0; i < countingBlockSize; i += blockSize) {
        const Block bytes = load(block + i);
        const Block white = whiteSpace(bytes);
        blank |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(white))} << i;
        kinds.add(bytes, white);
    }
    return blank;
}

// Counts the tokens of a text a 64-byte block at a time, without a branch per
// token, and notes which runs it splits.
class TokenCounter {
public:
    // A block whose non-blank bytes are the set bits of `nonBlank`.
    void add(std::uint64_t nonBlank) { addBits(nonBlank); }
    std::size_t count() const { return counted + piecesOf(run); }
    // The runs split and their tokens; where the first begins is left to a
    // look at the text, so that a file of long runs pays two additions for each.
    SplitRuns splitRuns() const { return {{splitRunCount, 0}, splitTokens}; }

private:
    void addBits(std::uint64_t tokenBytes)
    {
        if (tokenBytes == ~std::uint64_t{0}) {
            run += countingBlockSize;
            return;
        }
        // The run carried in from the previous block ends inside this one.
        const auto lead = static_cast<std::size_t>(std::countr_one(tokenBytes));
        const std::size_t ending = run + lead;
        counted += piecesOf(ending);
        if (ending > maxTokenLength) [[unlikely]] {
            ++splitRunCount;
            splitTokens += piecesOf(ending);
        }
        // Byte `lead` is white space, so every later run is shorter than 64
        // bytes and one token, except the last one when it reaches the end.
        std::uint64_t rest = tokenBytes & (~std::uint64_t{0} << lead);
        int trail = std::countl_one(rest);
        counted += static_cast<std::size_t>(std::popcount(rest & ~(rest << 1)) - (trail > 0));
        run = static_cast<std::size_t>(trail);
    }

    std::size_t counted = 0;  // tokens of the runs that have ended
    std::size_t run = 0;      // non-blank bytes reaching the end of the last block
    std::size_t splitRunCount = 0;
    std::size_t splitTokens = 0;
};

struct Scan {
    TokenCounter counter;
    ByteKinds kinds;
};

// One pass over the text in 64-byte blocks: the edges of the runs, written
// at `edges`, one word per block and one for the end, and as many tokens as
// "%63s" makes of them, without a branch per token. The bytes past the end
// count as blank, so a run that reaches the end has its end among the bits.
//
// The count takes a population count per block: the processor's own
// instruction where it has one, not the library's loop.
#if !defined(__POPCNT__)
__attribute__((target_clones("popcnt", "default")))
#endif
Scan
scanEdges(std::string_view text, std::uint64_t* edges)
{
    Scan scan;
    std::uint64_t carried = 0;  // whether the byte before the block is non-blank
    auto scanBlock = [&](const char* block) {
        std::uint64_t nonBlank = ~whiteSpaceMask64(block, scan.kinds);
        *edges++ = nonBlank ^ ((nonBlank << 1) | carried);
        carried = nonBlank >> 63;
        scan.counter.add(nonBlank);
    };
    std::size_t pos = 0;
    for (; pos + countingBlockSize <= text.size(); pos += countingBlockSize)
        scanBlock(text.data() + pos);
    std::array<char, countingBlockSize> tail;
    tail.fill(' ');
    text.copy(tail.data(), tail.size(), pos);
    scanBlock(tail.data());
    return scan;
}

// Where the first run longer than a token begins, byte by byte: asked only
// of a text that has one, and over only the text before its end.
std::size_t firstLongRun(std::string_view text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))
            start = i + 1;
        else if (i - start == maxTokenLength)
            break;
    }
    return start;
}

}  // namespace

TokenList splitTokenList(std::string_view text)
{
    TokenList::Edges edges(text.size() / countingBlockSize + 1);
    const Scan scan = scanEdges(text, edges.data());
    SplitRuns splits = scan.counter.splitRuns();
    if (splits.runs.count > 0)
        splits.runs.firstAt = firstLongRun(text);
    return TokenList(text, std::move(edges), scan.counter.count(), scan.kinds.anyNul(), scan.kinds.onlyIntegerText(),
                     splits);
}
