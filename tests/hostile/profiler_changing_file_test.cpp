// The profiler's input changed by another process while the profiler runs:
// a change of its bytes ends the run in a message that says so, never in a
// crash or in a result that belongs to no file; a change of its name or mode
// leaves the result as it was.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/case_names.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

using test_support::PrintTo;

// Three million tokens: the profiler needs a good tenth of a second for them
// after it has mapped the file, time enough for the test to step in.
std::string numbers()
{
    std::string text;
    for (int i = 0; i < 3000000; ++i)
        text += std::to_string(i % 1000) + ".5\n";
    return text;
}

bool mapsFile(int pid, const fs::path& file)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.ends_with(file.string()))
            return true;
    return false;
}

// Stops the child once it has mapped `file`, changes the file and lets the
// child go on. False when the child ended before it was seen to map the file.
bool changeWhileMapped(const RunningChild& child, const fs::path& file, const std::function<void()>& change)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!mapsFile(child.pid(), file)) {
        if (kill(child.pid(), 0) != 0 || std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    kill(child.pid(), SIGSTOP);
    change();
    kill(child.pid(), SIGCONT);
    return true;
}

// The last line of the report, the one that depends on the file.
std::string resultLine(const std::string& out)
{
    const std::size_t start = out.rfind("Sample stddev: ");
    return start == std::string::npos ? "" : out.substr(start);
}

// A bus error reports pages that a truncation took; a size or modification
// time that moved is seen at the end.
const std::string lostData = "profiler: the file shrank or failed while it was being read\n";
const std::string changedFile = "profiler: the file changed while it was being read\n";

struct ChangeCase {
    const char* name;
    std::function<void(const fs::path& file, const std::string& contents)> change;
    // The messages the run may end in; none where the bytes stay as they
    // were and the run must give its result.
    std::vector<std::string> messages;
};

class ProfilerChangingFile : public testing::TestWithParam<ChangeCase> {};

TEST_P(ProfilerChangingFile, EndsInTheResultOrAMessage)
{
    const ChangeCase& c = GetParam();
    const ScratchDir scratch;
    const std::string contents = numbers();
    const ChildOutcome unchanged = runChild({PROFILER_PATH, scratch.write("unchanged.txt", contents).string()});
    ASSERT_EQ(unchanged.exitStatus, 0);
    // A run that is through with the file before the test stops it shows
    // nothing; it is tried again with the file as it was.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const fs::path file = scratch.write("data.txt", contents);
        RunningChild child({PROFILER_PATH, file.string()});
        ASSERT_TRUE(changeWhileMapped(child, file, [&] { c.change(file, contents); }));
        const ChildOutcome run = child.wait();
        EXPECT_EQ(run.signal, 0);
        if (c.messages.empty()) {
            EXPECT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(resultLine(run.out), resultLine(unchanged.out));
            return;
        }
        if (run.exitStatus == 0)
            continue;
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_THAT(c.messages, testing::Contains(run.err));
        EXPECT_EQ(run.out, "");
        return;
    }
    FAIL() << "each run was through with the file before it could be changed";
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, ProfilerChangingFile,
    testing::Values(
        ChangeCase{"TruncatedToNothing",
                   [](const fs::path& file, const std::string&) { fs::resize_file(file, 0); },
                   {lostData, changedFile}},
        // What an editor or a shell redirection does: empty the file, then write the new text.
        ChangeCase{"RewrittenShorter",
                   [](const fs::path& file, const std::string& contents) {
                       std::ofstream(file, std::ios::binary | std::ios::trunc)
                           << contents.substr(0, contents.size() / 3);
                   },
                   {lostData, changedFile}},
        // Same size, other bytes: blanks where the digits were, NUL bytes in
        // between. The mapping shows them; the modification time tells of them.
        ChangeCase{"OverwrittenInPlace",
                   [](const fs::path& file, const std::string& contents) {
                       std::string other(contents.size(), ' ');
                       for (std::size_t i = 0; i < other.size(); i += 7)
                           other[i] = i % 2 ? '\0' : '5';
                       std::fstream(file, std::ios::binary | std::ios::in | std::ios::out) << other;
                   },
                   {changedFile}},
        // The mapping ends where the file ended: the new numbers would go
        // unread, and the result would belong to no version of the file.
        ChangeCase{"Appended",
                   [](const fs::path& file, const std::string&) {
                       std::ofstream(file, std::ios::binary | std::ios::app) << "1e30\n";
                   },
                   {changedFile}},
        // These move the change time of the file and leave its bytes alone.
        ChangeCase{"MadeReadOnly",
                   [](const fs::path& file, const std::string&) { fs::permissions(file, fs::perms::owner_read); },
                   {}},
        ChangeCase{
            "LinkedUnderAnotherName",
            [](const fs::path& file, const std::string&) { fs::create_hard_link(file, file.string() + ".link"); },
            {}},
        ChangeCase{"Renamed",
                   [](const fs::path& file, const std::string&) { fs::rename(file, file.string() + ".renamed"); },
                   {}},
        ChangeCase{"NameRemoved", [](const fs::path& file, const std::string&) { fs::remove(file); }, {}}),
    test_support::CaseName());

}  // namespace
