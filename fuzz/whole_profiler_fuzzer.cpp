// The whole profiler against the reference, on the bytes of a file or on a
// long file of one of the users' shapes made from a recipe.
//
// Input: a first byte below 0x80 makes the whole input the file's bytes.
// Otherwise it is a recipe: the first byte's low bits choose the shape, the
// next 8 bytes the seed, 3 bytes the token count, and each pair of bytes
// after them a special text and its token, most often an edge of the
// profiler's blocks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "profiler/stddev.h"
#include "profiler/tokens.h"
#include "reference/checks.h"
#include "reference/data_shapes.h"
#include "reference/profiler_reference.h"

namespace {

// Long enough for several blocks, short enough for many runs a second.
constexpr std::size_t maxTokens = 100000;

class Recipe {
public:
    explicit Recipe(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    std::string file()
    {
        const data_shapes::Shape& shape = data_shapes::shapes[(take(1) & 0x7f) % data_shapes::shapes.size()];
        const std::uint64_t seed = take(8);
        const std::size_t tokens = 2 + take(3) % (maxTokens - 1);
        std::vector<data_shapes::Placement> placements;
        while (bytes.size() >= 2) {
            const std::string_view text = data_shapes::specials[take(1) % data_shapes::specials.size()];
            placements.push_back({tokenAt(take(1), tokens), text});
        }
        return data_shapes::shapedFile(shape, seed, tokens, placements);
    }

private:
    // The next `count` bytes as a little-endian number; missing bytes count as 0.
    std::uint64_t take(std::size_t count)
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count && !bytes.empty(); ++i) {
            value |= std::uint64_t{bytes.front()} << (8 * i);
            bytes = bytes.subspan(1);
        }
        return value;
    }

    // Choices below the edge count name a token around a block edge (the
    // last one before, the first and second after), the others a share of
    // the way through the file.
    static std::size_t tokenAt(std::uint8_t choice, std::size_t tokens)
    {
        constexpr std::size_t edges = 3 * 6;
        if (choice >= edges)
            return (choice - edges) * tokens / (256 - edges);
        const std::size_t block = choice / 3 + 1;
        return block * valuesPerBlock + choice % 3 - 1;
    }

    std::span<const std::uint8_t> bytes;
};

std::string fileOf(std::span<const std::uint8_t> input)
{
    if (input.empty() || input.front() < 0x80)
        return std::string(input.begin(), input.end());
    return Recipe(input).file();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fileOf({data, size});
    const std::vector<std::string> tokens = profiler_reference::scanTokens(bytes);
    if (tokens.size() < 2)
        return 0;
    const std::string result = runStddev(splitTokenList(bytes)).result;
    const std::string expected = profiler_reference::stddevText(tokens);
    if (result != expected)
        throw checks::InvariantBroken("invariant broken: the profiler prints " + result + ", the reference " +
                                      expected);
    return 0;
}
