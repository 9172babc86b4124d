// Replays fuzz inputs through a fuzz target's entry point in the normal
// builds: its seed corpus, and the inputs that once broke it (crashes/NAME/),
// so that the invariants the fuzzer checks hold for them with the ordinary
// compiler and under the sanitizer and valgrind runs as well.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputsIn(const fs::path& dir)
{
    std::vector<fs::path> files;
    if (fs::is_directory(dir)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const fs::path& file)
{
    const std::string bytes = contentsOf(file);
    EXPECT_NO_THROW(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) << file;
}

TEST(FuzzReplay, SeedAndFormerCrashInputsKeepTheInvariants)
{
    const std::vector<fs::path> seeds = inputsIn(SEED_DIR);
    ASSERT_FALSE(seeds.empty()) << "no seeds in " << SEED_DIR;
    for (const fs::path& file : seeds)
        replay(file);
    for (const fs::path& file : inputsIn(CRASH_DIR))
        replay(file);
}

}  // namespace
