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

unsigned nulMask(Block bytes)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
}

// The number of tokens "%63s" makes of a run of `length` non-blank bytes.
std::size_t piecesOf(std::size_t length)
{
    return (length + maxTokenLength - 1) / maxTokenLength;
}

// Bit i stands for byte i of the 64 bytes at `block`. Each byte of
// `integerText` keeps its ones only while the bytes in its place are digits,
// signs and white space: a few instructions beside the white space's, where
// a pass of its own would read the text again.
std::uint64_t whiteSpaceMask64(const char* block, Block& integerText)
{
    std::uint64_t blank = 0;
    for (std::size_t i = 0; i < countingBlockSize; i += blockSize) {
        const Block bytes = load(block + i);
        const Block white = whiteSpace(bytes);
        blank |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(white))} << i;
        integerText = _mm_and_si128(integerText, _mm_or_si128(white, digitOrSign(bytes)));
    }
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
// token, and notes whether it holds a NUL byte, whether it is all integer
// text and which runs it splits.
class TokenCounter {
public:
    // The block at `block`, whose non-blank bytes are the set bits of `nonBlank`.
    void add(std::uint64_t nonBlank, const char* block)
    {
        addBits(nonBlank);
        nulBytes |= nulMask64(block);
    }
    // `integerText` as whiteSpaceMask64 left it after the last block.
    void noteIntegerText(Block integerText) { integerBytes = integerText; }
    std::size_t count() const { return counted + piecesOf(run); }
    bool hasNul() const { return nulBytes != 0; }
    bool onlyIntegerText() const { return _mm_movemask_epi8(integerBytes) == 0xffff; }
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
    std::uint64_t nulBytes = 0;
    Block integerBytes = _mm_set1_epi8(-1);  // ones in each byte whose places held only integer text
    std::size_t splitRunCount = 0;
    std::size_t splitTokens = 0;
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
TokenCounter
scanEdges(std::string_view text, std::uint64_t* edges)
{
    TokenCounter counter;
    Block integerText = _mm_set1_epi8(-1);
    std::uint64_t carried = 0;  // whether the byte before the block is non-blank
    auto scanBlock = [&](const char* block) {
        std::uint64_t nonBlank = ~whiteSpaceMask64(block, integerText);
        *edges++ = nonBlank ^ ((nonBlank << 1) | carried);
        carried = nonBlank >> 63;
        counter.add(nonBlank, block);
    };
    std::size_t pos = 0;
    for (; pos + countingBlockSize <= text.size(); pos += countingBlockSize)
        scanBlock(text.data() + pos);
    std::array<char, countingBlockSize> tail;
    tail.fill(' ');
    text.copy(tail.data(), tail.size(), pos);
    scanBlock(tail.data());
    counter.noteIntegerText(integerText);
    return counter;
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
    TokenCounter counter = scanEdges(text, edges.data());
    SplitRuns splits = counter.splitRuns();
    if (splits.runs.count > 0)
        splits.runs.firstAt = firstLongRun(text);
    return TokenList(text, std::move(edges), counter.count(), counter.hasNul(), counter.onlyIntegerText(), splits);
}
