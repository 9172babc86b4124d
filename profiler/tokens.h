// Splitting an input file into number texts, token for token as the C
// library's "%63s" conversion would read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "profiler/prefaulted_memory.h"

// "%63s" stores at most 63 characters into its 64-byte buffer; a longer run of
// non-blank characters continues as the next token.
inline constexpr std::size_t maxTokenLength = 63;

// The token list: the tokens as pieces of the text of the whole file, one
// 8-byte entry each (the token's offset in the text and its length), so that
// neither the texts are copied nor a pointer and a length are kept per token.
class TokenList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(const char* text, const std::uint64_t* entry) : text_(text), entry_(entry) {}
        std::string_view operator*() const { return TokenList::view(text_, *entry_); }
        Iterator& operator++()
        {
            ++entry_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++entry_;
            return before;
        }
        bool operator==(const Iterator& other) const { return entry_ == other.entry_; }

    private:
        const char* text_ = nullptr;
        const std::uint64_t* entry_ = nullptr;
    };

    // An empty list of tokens of `text`, which has to outlive the list.
    explicit TokenList(std::string_view text = {}) : text_(text) {}

    // The whole text the tokens are pieces of.
    std::string_view text() const { return text_; }

    // The entry of the token of `length` (at most maxTokenLength) bytes at `offset` in the text.
    static std::uint64_t entry(std::size_t offset, std::size_t length)
    {
        return std::uint64_t{offset} << lengthBits | length;
    }

    void reserve(std::size_t count) { entries_.reserve(count); }
    void append(std::size_t offset, std::size_t length) { entries_.push_back(entry(offset, length)); }

    // For a splitter that knows how many tokens it finds: room for `count`
    // entries to be written in place of the list's own, of which it then
    // keeps the first `written`.
    std::uint64_t* room(std::size_t count)
    {
        entries_.resize(count);
        return entries_.data();
    }
    void keep(std::size_t written) { entries_.resize(written); }

    std::size_t size() const { return entries_.size(); }
    std::size_t capacity() const { return entries_.capacity(); }
    std::string_view operator[](std::size_t i) const { return view(text_.data(), entries_[i]); }
    Iterator begin() const { return {text_.data(), entries_.data()}; }
    Iterator end() const { return {text_.data(), entries_.data() + entries_.size()}; }

private:
    static constexpr unsigned lengthBits = 6;
    static_assert(maxTokenLength < (1u << lengthBits));

    static std::string_view view(const char* text, std::uint64_t entry)
    {
        return {text + (entry >> lengthBits), static_cast<std::size_t>(entry & ((1u << lengthBits) - 1))};
    }

    std::string_view text_;
    std::vector<std::uint64_t, PrefaultedAllocator<std::uint64_t>> entries_;
};

// The tokens of `text` in order: runs of characters other than C-locale white
// space, cut into pieces of at most maxTokenLength characters. Like the
// conversion's NUL-terminated buffer, a piece ends at its first NUL byte.
// The list refers to `text`.
TokenList splitTokenList(std::string_view text);

// The same tokens as strings of their own.
std::vector<std::string> splitTokens(std::string_view text);
