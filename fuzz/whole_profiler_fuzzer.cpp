// The whole profiler against the reference, its result and the faults it
// warns of, on the bytes of a file or on a file of one of the users' shapes
// made from a recipe.
//
// The bytes are also handed to the route of a pipe in reads of sizes drawn
// from the input, and its count, result and faults must be those of the
// whole file.
//
// Input: a first byte below 0x80 makes the whole input the file's bytes.
// Otherwise the input is a recipe, read from its first bytes so that a few
// random bytes already make one:
//   byte 0   the shape (its low four bits) and, with bit 6 set, every value
//            the same, the first one the shape makes: data without spread;
//   byte 1   the token count: below 0xf0, 2 + the byte; from 0xf0 on, a
//            count around the end of the profiler's first or second block;
//   byte 2-3 the seed;
//   then each pair of bytes a special text and its token, most often one
//   around an edge of the profiler's blocks.
// Most recipes make a few dozen or hundred tokens, so that the reference,
// which converts every token by the general code, stays cheap and the
// fuzzer makes hundreds of runs a second.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profiler/stddev.h"
#include "profiler/streamed_input.h"
#include "profiler/token_warnings.h"
#include "profiler/tokens.h"
#include "reference/checks.h"
#include "reference/data_shapes.h"
#include "reference/profiler_reference.h"
#include "reference/token_faults_reference.h"

namespace {

class Recipe {
public:
    explicit Recipe(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    std::string file()
    {
        const std::uint8_t kind = take(1);
        const data_shapes::Shape& shape = data_shapes::shapes[(kind & 0x0f) % data_shapes::shapes.size()];
        const std::size_t tokens = tokenCount(take(1));
        const std::uint64_t seed = take(2);
        std::vector<data_shapes::Placement> placements;
        while (bytes.size() >= 2) {
            const std::string_view text = data_shapes::specials[take(1) % data_shapes::specials.size()];
            placements.push_back({tokenAt(take(1), tokens), text});
        }
        if (kind & 0x40)
            return oneValueFile(shape, seed, tokens, placements);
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

    // One choice in sixteen goes over a block edge: such a run takes as long
    // as hundreds of short ones.
    static std::size_t tokenCount(std::uint8_t choice)
    {
        constexpr std::uint8_t aroundEdges = 0xf0;
        if (choice < aroundEdges)
            return 2 + choice;
        const std::size_t edge = choice - aroundEdges;  // 16 choices: 8 counts around the end of each of two blocks
        return (1 + edge / 8) * valuesPerBlock + edge % 8 - 4;
    }

    // Choices below the edge count name a token around a block edge (the
    // last one before, the first and second after), the others a share of
    // the way through the file.
    static std::size_t tokenAt(std::uint8_t choice, std::size_t tokens)
    {
        constexpr std::size_t edges = 3 * 2;
        if (choice >= edges)
            return (choice - edges) * tokens / (256 - edges);
        const std::size_t block = choice / 3 + 1;
        return block * valuesPerBlock + choice % 3 - 1;
    }

    // The shape's first value as every value, the placed texts in between.
    static std::string oneValueFile(const data_shapes::Shape& shape, std::uint64_t seed, std::size_t tokens,
                                    std::span<const data_shapes::Placement> placements)
    {
        data_shapes::Random random(seed);
        std::string value;
        shape.write(random, value);
        std::vector<std::string_view> values(tokens / data_shapes::tokensOf(value.size()), value);
        for (const data_shapes::Placement& placement : placements)
            if (placement.token < values.size())
                values[placement.token] = placement.text;
        std::string file;
        for (std::string_view text : values)
            (file += text) += '\n';
        return file;
    }

    std::span<const std::uint8_t> bytes;
};

std::string fileOf(std::span<const std::uint8_t> input)
{
    if (input.empty() || input.front() < 0x80)
        return std::string(input.begin(), input.end());
    return Recipe(input).file();
}

// `bytes` in reads of random sizes, most of them short so that the reads cut
// tokens and long runs, some of them longer than the read the route asks for.
ReadSome readsOf(const std::string& bytes, std::uint32_t seed)
{
    return [&bytes, random = std::mt19937(seed), at = std::size_t{0}](char* into, std::size_t room) mutable {
        const std::size_t wanted = random() % 8 == 0 ? random() % 100000 : 1 + random() % 80;
        const std::size_t size = std::min({wanted, room, bytes.size() - at});
        std::memcpy(into, bytes.data() + at, size);
        at += size;
        return static_cast<std::ptrdiff_t>(size);
    };
}

void requirePipeAgrees(const std::string& bytes, std::size_t tokens, const StddevRun& onFile)
{
    KeptInput input(readsOf(bytes, static_cast<std::uint32_t>(std::hash<std::string>{}(bytes))));
    StddevPasses passes;
    if (!input.read(passes) || passes.count() != tokens)
        throw checks::InvariantBroken("invariant broken: the pipe's route counts " + std::to_string(passes.count()) +
                                      " tokens, the file's " + std::to_string(tokens));
    const StddevRun piped = passes.finish(input.replay(), input.waited());
    if (piped.result != onFile.result)
        throw checks::InvariantBroken("invariant broken: through a pipe the profiler prints " + piped.result +
                                      ", on the file " + onFile.result);
    if (piped.faults != onFile.faults)
        throw checks::InvariantBroken("invariant broken: through a pipe the profiler warns\n" +
                                      tokenWarnings(piped.faults, tokens, bytes) + "on the file\n" +
                                      tokenWarnings(onFile.faults, tokens, bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fileOf({data, size});
    const std::vector<std::string> tokens = profiler_reference::scanTokens(bytes);
    if (tokens.size() < 2)
        return 0;
    const StddevRun run = runStddev(splitTokenList(bytes));
    const std::string expected = profiler_reference::stddevText(tokens, profiler_reference::onlyIntegerBytes(bytes));
    if (run.result != expected)
        throw checks::InvariantBroken("invariant broken: the profiler prints " + run.result + ", the reference " +
                                      expected);
    const TokenFaults expectedFaults = profiler_reference::tokenFaults(bytes);
    if (run.faults != expectedFaults)
        throw checks::InvariantBroken("invariant broken: the profiler warns\n" +
                                      tokenWarnings(run.faults, tokens.size(), bytes) + "the reference\n" +
                                      tokenWarnings(expectedFaults, tokens.size(), bytes));
    requirePipeAgrees(bytes, tokens.size(), run);
    return 0;
}
