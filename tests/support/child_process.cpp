/*
 * Runs a program as a child process, with its output and error streams going to temporary files
 * and its input coming from a pipe or /dev/null. The constructor starts the child, writeInput
 * feeds the pipe, and wait closes it, reaps the child and reads both files back. Because the
 * streams are files, a child with much output need not wait for the parent to read. A child that
 * was not waited for is killed by the destructor.
 */
#include "tests/support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/scratch_dir.h"

extern char** environ;

// A file for one output stream; gone when the run has been read.
class CaptureFile {
public:
    CaptureFile()
    {
        // Fills in the X's of path in place, so name() gives the real file from here on.
        int fd = mkstemp(path.data());
        if (fd < 0)
            throw std::runtime_error("cannot make a capture file in " + path);
        close(fd);
    }
    ~CaptureFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    const char* name() const { return path.c_str(); }
    std::string contents() const { return contentsOf(path); }

private:
    std::string path = (std::filesystem::temp_directory_path() / "child-capture-XXXXXX").string();
};

RunningChild::RunningChild(const std::string& program, const std::vector<std::string>& argv, ChildInput input)
    : out(std::make_unique<CaptureFile>()), err(std::make_unique<CaptureFile>())
{
    int ends[2] = {-1, -1};
    // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
    // open and never see its end. The copy made on standard input by dup2 does not carry the flag.
    if (input == ChildInput::pipe && pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for " + program);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == ChildInput::pipe)
        posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out->name(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err->name(), O_WRONLY | O_TRUNC, 0);

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (input == ChildInput::pipe)
        close(ends[0]);
    // Still -1 when there is no pipe, which closeInput skips.
    inputPipe = ends[1];
    if (failed != 0) {
        // The destructor does not run when a constructor throws, so the write end is closed here.
        closeInput();
        throw std::runtime_error("cannot start " + program);
    }
    processId = pid;
}

RunningChild::~RunningChild()
{
    closeInput();
    if (processId > 0) {
        kill(processId, SIGKILL);
        waitpid(processId, nullptr, 0);
    }
}

bool RunningChild::writeInput(std::string_view bytes)
{
    // A child that has stopped reading would otherwise end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    while (!bytes.empty()) {
        const ssize_t wrote = write(inputPipe, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        // A write to a pipe may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

void RunningChild::closeInput()
{
    if (inputPipe >= 0)
        close(inputPipe);
    inputPipe = -1;
}

std::string RunningChild::outputSoFar() const
{
    return out->contents();
}

ChildOutcome RunningChild::wait()
{
    // A child that reads to the end of its input would not exit while this end is open.
    closeInput();
    int status = 0;
    while (waitpid(processId, &status, 0) < 0 && errno == EINTR) {
    }
    // The system may reuse a reaped id, so the destructor must not signal it.
    processId = -1;
    ChildOutcome outcome{out->contents(), err->contents()};
    if (WIFEXITED(status))
        outcome.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    return outcome;
}

ChildOutcome runChild(const std::vector<std::string>& argv)
{
    return RunningChild(argv).wait();
}

ChildOutcome runChild(const std::string& program, const std::vector<std::string>& argv)
{
    return RunningChild(program, argv).wait();
}
