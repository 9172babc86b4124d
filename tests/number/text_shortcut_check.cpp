// Checks the text constructor and its shortcut against the general
// conversion on many random texts of every shape, in equal shares:
// text_shortcut_check [count [seed]]. Exit status 0 when all agree.
#include <cstdio>
#include <random>
#include <string>

#include "reference/text_shapes.h"
#include "tests/support/check_arguments.h"

namespace {

// Limits the printed lines for each shape; mismatches beyond it are still counted.
constexpr int mismatchesShown = 10;

}  // namespace

int main(int argc, char** argv)
{
    auto count = static_cast<long long>(wholeArgument(argc, argv, 1, 10000000, true));
    unsigned long long seed = wholeArgument(argc, argv, 2, 1);
    // One generator feeds the shapes in turn, so repeating a run takes the same count as well as
    // the same seed.
    std::mt19937_64 random(seed);
    auto shapes = allTextShapes();
    long long checked = 0;
    long long mismatches = 0;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        // The first count % size shapes take one extra text, so the shares add up to count: 10
        // texts over 4 shapes give 3, 3, 2, 2.
        long long share = count / static_cast<long long>(shapes.size()) +
                          (static_cast<long long>(s) < count % static_cast<long long>(shapes.size()));
        long long taken = 0;
        long long shapeMismatches = 0;
        for (long long i = 0; i < share; ++i) {
            std::string text = shapes[s].make(random);
            // Only reported: a text that the shortcut leaves alone is no failure.
            taken += shortcutTakes(text);
            std::string mismatch = conversionMismatch(text);
            // The increment runs only for a real mismatch, and before the limit is tested.
            if (!mismatch.empty() && ++shapeMismatches <= mismatchesShown)
                std::printf("mismatch: %s\n", mismatch.c_str());
        }
        std::printf("%-16s %11lld texts, %11lld taken by the shortcut, %lld mismatches\n", shapes[s].name, share, taken,
                    shapeMismatches);
        checked += share;
        mismatches += shapeMismatches;
    }
    std::printf("%lld texts checked, %lld mismatches, seed %llu\n", checked, mismatches, seed);
    return mismatches == 0 ? 0 : 1;
}
