// Checks the binary128 shortcut, the faster routes of the accumulation and
// the operators against the software routines on many random pairs of one
// shape or all of them:
// quad_arithmetic_check [count [seed [shape]]]. Exit status 0 when all agree.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "reference/number_values.h"
#include "reference/quad_shapes.h"
#include "tests/support/check_arguments.h"

namespace {

constexpr Op allOps[] = {Op::add, Op::subtract, Op::multiply};

// Returns false after printing the first mismatch.
bool checkShape(QuadShape shape, long long count, unsigned long long seed)
{
    std::mt19937_64 random(seed);
    long long taken = 0, takenPacked = 0;
    for (long long i = 0; i < count; ++i) {
        Op op = allOps[i % 3];
        QuadPair pair = randomPair(shape, op, random);
        __float128 b = valueOf(pair.b);
        taken += shortcutTakes(op, pair.a, b);
        takenPacked += packedRouteTakes(op, pair.a, b);
        std::string mismatch = shortcutMismatch(op, pair.a, b);
        if (mismatch.empty())
            mismatch = packedRouteMismatch(op, pair.a, b);
        if (mismatch.empty())
            mismatch = operatorMismatch(op, pair.a, pair.b);
        if (!mismatch.empty()) {
            std::printf("%s: mismatch after %lld pairs: %s\n", nameOf(shape), i, mismatch.c_str());
            return false;
        }
    }
    std::printf("%s: %lld pairs agree (%lld taken by the shortcut, %lld by the accumulation's routes), seed %llu\n",
                nameOf(shape), count, taken, takenPacked, seed);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    auto count = static_cast<long long>(wholeArgument(argc, argv, 1, 1000000, true));
    unsigned long long seed = wholeArgument(argc, argv, 2, 1);
    bool allAgree = true;
    bool anyChecked = false;
    for (QuadShape shape : allQuadShapes) {
        if (argc <= 3 || std::strcmp(argv[3], nameOf(shape)) == 0) {
            allAgree = checkShape(shape, count, seed) && allAgree;
            anyChecked = true;
        }
    }
    if (!anyChecked) {
        std::fprintf(stderr, "%s: no shape is called \"%s\"; the shapes:", argv[0], argv[3]);
        for (QuadShape shape : allQuadShapes)
            std::fprintf(stderr, " %s", nameOf(shape));
        std::fputc('\n', stderr);
        return 2;
    }
    return allAgree ? 0 : 1;
}
