// Checks the text constructor against the general conversion on many random
// texts: text_fast_check [count [seed]]. Exit status 0 when all agree.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "number/text_fast.h"
#include "text_shapes.h"

int main(int argc, char** argv) {
    long long count = argc > 1 ? std::atoll(argv[1]) : 10000000;
    unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    std::mt19937_64 random(seed);
    long long shortcut = 0;
    for (long long i = 0; i < count; ++i) {
        std::string text = randomNumberText(random);
        Number ignored;
        shortcut += convertShortDecimal(text.c_str(), ignored);
        std::string mismatch = conversionMismatch(text);
        if (!mismatch.empty()) {
            std::printf("mismatch after %lld texts: %s\n", i, mismatch.c_str());
            return 1;
        }
    }
    std::printf("%lld texts agree (%lld taken by the shortcut), seed %llu\n", count, shortcut, seed);
    return 0;
}
