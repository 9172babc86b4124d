// Splitting an input file into number texts, token for token as the C
// library's "%63s" conversion would read them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "profiler/prefaulted_memory.h"
#include "profiler/tally.h"

// "%63s" stores at most 63 characters into its 64-byte buffer; a longer run of
// non-blank characters continues as the next token.
inline constexpr std::size_t maxTokenLength = 63;

// The runs longer than maxTokenLength, which "%63s" reads as several tokens.
struct SplitRuns {
    Tally runs;
    std::size_t tokens = 0;  // that they make
    bool operator==(const SplitRuns&) const = default;
};

// The token list: the tokens as pieces of the text of the whole file, kept as
// one bit for each byte of the text, set where a run of non-blank bytes begins
// or ends. That is an eighth of a byte per byte of text: a list of entries
// took eight bytes per token, and its fresh memory, written once and read
// once, cost more time than the work it saved (profiler_reading_bench, the
// splitting of each shape, against the list it replaced).
class TokenList {
public:
    using Edges = std::vector<std::uint64_t, PrefaultedAllocator<std::uint64_t>>;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(const TokenList& list, std::size_t index);

        // Like the conversion's NUL-terminated buffer, a piece ends at its first NUL byte.
        std::string_view operator*() const
        {
            std::string_view piece(chars + start, std::min(end - start, maxTokenLength));
            return hasNul ? piece.substr(0, piece.find('\0')) : piece;
        }
        Iterator& operator++()
        {
            if (++index == count)
                return *this;
            if (end - start > maxTokenLength)
                start += maxTokenLength;  // the next piece of a long run
            else
                nextRun();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return index == other.index; }

    private:
        void nextRun()
        {
            start = nextEdge();
            end = nextEdge();
        }
        std::size_t nextEdge()
        {
            while (bits == 0) {
                bits = *++word;
                wordStart += 64;
            }
            std::size_t at = wordStart + static_cast<std::size_t>(std::countr_zero(bits));
            bits &= bits - 1;
            return at;
        }

        const char* chars = nullptr;
        const std::uint64_t* word = nullptr;
        std::uint64_t bits = 0;  // the edges of *word not yet taken
        std::size_t wordStart = 0;
        std::size_t start = 0;  // of the current piece
        std::size_t end = 0;    // of the run it is a piece of
        std::size_t index = 0;
        std::size_t count = 0;
        bool hasNul = false;
    };

    // The whole text the tokens are pieces of.
    std::string_view text() const { return source; }
    std::size_t size() const { return count; }
    const SplitRuns& splitRuns() const { return splits; }
    // Whether the text holds a NUL byte, so that a piece may end early.
    bool mayEndAtNul() const { return hasNul; }
    // Whether every byte of the text is a digit, '+', '-' or C-locale white
    // space. Then the text conversion reads each token as an optional sign
    // and digits, followed by anything at all, and its value is an integer:
    // that of the digits (rounded, which keeps an integer an integer), or 0
    // where none follow the sign.
    bool onlyIntegerText() const { return integerText; }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, count}; }

private:
    // The `count` tokens of `text` whose runs begin and end at the set bits of
    // `edges`, bit i of word w standing for byte 64 * w + i. Only the
    // splitting makes one: a count that disagreed with the bits would send
    // the walk past their end.
    TokenList(std::string_view text, Edges edges, std::size_t count, bool hasNul, bool integerText,
              const SplitRuns& splits)
        : source(text), edges(std::move(edges)), count(count), hasNul(hasNul), integerText(integerText), splits(splits)
    {
    }
    friend TokenList splitTokenList(std::string_view text);

    std::string_view source;
    Edges edges;
    std::size_t count;
    bool hasNul;  // whether a piece may end early, at a NUL byte
    bool integerText;
    SplitRuns splits;
};

inline TokenList::Iterator::Iterator(const TokenList& list, std::size_t index)
    : chars(list.source.data()), word(list.edges.data()), index(index), count(list.count), hasNul(list.hasNul)
{
    if (index < count) {
        bits = *word;
        nextRun();
    }
}

// The tokens of `text` in order: runs of characters other than C-locale white
// space, cut into pieces of at most maxTokenLength characters. Like the
// conversion's NUL-terminated buffer, a piece ends at its first NUL byte.
// The list refers to `text`.
TokenList splitTokenList(std::string_view text);
