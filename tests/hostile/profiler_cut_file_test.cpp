// The profiler's input cut by 100 bytes, inside its last page, right after the
// profiler has mapped it. No bus error comes: the page stays mapped, with
// zeros past the new end. The run must give the result of the file before or
// after the cut, or say that the file changed. The cut comes at a known point,
// the return from the call that maps the file, which the test sees as the
// profiler's tracer.
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

#if defined(__x86_64__)

bool refersTo(pid_t pid, long fd, const fs::path& file)
{
    std::error_code unknown;
    return fd >= 0 && fs::equivalent("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), file, unknown);
}

// Follows the traced child from system call to system call; true once it has
// returned from mapping `file`, where it is left stopped.
bool stopAfterMapping(pid_t pid, const fs::path& file)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))  // the stop at exec
        return false;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool inCall = false;  // between the stops at a call's entry and at its return
    int pendingSignal = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, pid, nullptr, pendingSignal);
        pendingSignal = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
            return false;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pendingSignal = WSTOPSIG(status);  // the child's own signal, passed on
            continue;
        }
        inCall = !inCall;
        if (inCall)
            continue;
        user_regs_struct registers{};
        ptrace(PTRACE_GETREGS, pid, nullptr, &registers);
        const bool mapped = registers.orig_rax == SYS_mmap && static_cast<long>(registers.rax) >= 0;
        if (mapped && refersTo(pid, static_cast<long>(registers.r8), file))
            return true;
    }
}

// Runs the profiler on `file`, calls `change` when the profiler has just
// mapped the file, and waits for the end of the run.
ChildOutcome runChangedAtMapping(const ScratchDir& scratch, const fs::path& file, const std::function<void()>& change)
{
    const fs::path outPath = scratch.path() / "out";
    const fs::path errPath = scratch.path() / "err";
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execl(PROFILER_PATH, PROFILER_PATH, file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out);
    close(err);
    ChildOutcome outcome;
    if (pid < 0)
        return outcome;
    const bool stopped = stopAfterMapping(pid, file);
    if (stopped) {
        change();
        ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    } else {
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.out = contentsOf(outPath);
    outcome.err = contentsOf(errPath);
    if (stopped && WIFEXITED(status))
        outcome.exitStatus = WEXITSTATUS(status);
    if (stopped && WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    return outcome;
}

std::string resultLine(const ChildOutcome& run)
{
    const std::size_t at = run.out.rfind("Sample stddev: ");
    return at == std::string::npos ? "" : run.out.substr(at);
}

#endif

TEST(ProfilerCutFile, ACutInsideTheLastPageGivesAResultOfOneFileOrTheMessage)
{
#if defined(__x86_64__)
    // Half a million decimals, so that the profiler has the file's pages
    // cut under it while it splits and converts them.
    std::string contents;
    for (int i = 0; i < 500000; ++i)
        contents += std::to_string(i % 977) + "." + std::to_string(i % 13) + "\n";
    const std::size_t cutSize = contents.size() - 100;
    const ScratchDir scratch;
    const ChildOutcome before = runChild({PROFILER_PATH, scratch.write("before.txt", contents).string()});
    const ChildOutcome after =
        runChild({PROFILER_PATH, scratch.write("after.txt", contents.substr(0, cutSize)).string()});
    ASSERT_EQ(before.exitStatus, 0);
    ASSERT_EQ(after.exitStatus, 0);
    ASSERT_NE(resultLine(before), resultLine(after));

    const fs::path file = scratch.write("data.txt", contents);
    const ChildOutcome run = runChangedAtMapping(scratch, file, [&] { fs::resize_file(file, cutSize); });
    ASSERT_EQ(fs::file_size(file), cutSize) << "the profiler was never seen to map the file";
    EXPECT_EQ(run.signal, 0);
    if (run.exitStatus == 0) {
        EXPECT_THAT(resultLine(run), testing::AnyOf(resultLine(before), resultLine(after))) << run.out;
    } else {
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "profiler: the file changed while it was being read\n");
    }
#else
    GTEST_SKIP() << "the tracing of the profiler's system calls knows only x86-64";
#endif
}

}  // namespace
