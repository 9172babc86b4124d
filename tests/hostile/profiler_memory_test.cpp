// The profiler's memory: an input that does not fit into memory (an endless
// device read under a limit on the address space) ends in a message and
// status 1, and an input through a pipe needs no more than a file.
#include <csignal>
#include <cstddef>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/address_sanitizer.h"
#include "tests/support/child_process.h"

namespace {

using test_support::addressSanitizer;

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

struct PipedRun {
    ChildOutcome outcome;
    long peakKiB = 0;  // the largest resident set the profiler had
};

// The profiler reading `blocks` times `block` from a pipe on its standard
// input, the path /dev/stdin its argument.
PipedRun runOnPipe(const std::string& block, std::size_t blocks)
{
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(input[1]);
        close(output[0]);
        execl(PROFILER_PATH, PROFILER_PATH, "/dev/stdin", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    std::thread writer([&] {
        std::signal(SIGPIPE, SIG_IGN);
        for (std::size_t i = 0; i < blocks; ++i)
            for (std::size_t done = 0; done < block.size();) {
                const ssize_t wrote = write(input[1], block.data() + done, block.size() - done);
                if (wrote <= 0)
                    return;
                done += static_cast<std::size_t>(wrote);
            }
    });
    writer.join();
    close(input[1]);
    PipedRun run;
    char buffer[4096];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;)
        run.outcome.out.append(buffer, static_cast<std::size_t>(got));
    close(output[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    return run;
}

// As for a mapped file: the input, its token list of an eighth of it, and
// 64 MiB for everything else. A buffer that grows by copying needs up to
// twice the input.
TEST(ProfilerMemory, APipeNeedsTheInputAndAnEighth)
{
    if (addressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine are no part of the profiler's needs";
    std::string block;
    std::size_t tokensPerBlock = 0;
    for (; block.size() < (std::size_t{1} << 20) - 8; ++tokensPerBlock)
        block += std::to_string(tokensPerBlock % 100000) + "\n";
    const std::size_t blocks = 257;  // just over 256 MiB
    const PipedRun run = runOnPipe(block, blocks);
    ASSERT_EQ(run.outcome.exitStatus, 0);
    EXPECT_TRUE(run.outcome.out.starts_with("Loaded " + std::to_string(blocks * tokensPerBlock) + " tokens\n"))
        << run.outcome.out;
    const long inputKiB = static_cast<long>(blocks * block.size() / 1024);
    EXPECT_LE(run.peakKiB, inputKiB + inputKiB / 8 + 64 * 1024) << "input " << inputKiB << " KiB";
}

}  // namespace
