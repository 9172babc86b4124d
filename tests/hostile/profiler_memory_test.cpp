// The profiler on an input that does not fit into memory: an endless device
// read under a limit on the address space ends in a message and status 1.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

TEST(ProfilerMemory, EndlessInputEndsInAMessage)
{
    if (addressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit this test could set";
    const ChildOutcome run = runChild({"prlimit", "--as=1073741824", PROFILER_PATH, "/dev/zero"});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "profiler: out of memory\n");
}

}  // namespace
