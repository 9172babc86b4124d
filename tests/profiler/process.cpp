/*
 * Starts a child with its standard output and error on two pipes, gathers both streams, then
 * collects its exit status. The order matters: the parent gives up its write ends before reading,
 * or the pipes would never report their end. It waits for the child only after draining, since a
 * child blocked on a full pipe could not finish.
 */
#include "process.h"

#include <array>
#include <cerrno>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe() {
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0)
        return {};
    return {ends[0], ends[1]};
}

// Reads both pipes until each reaches its end; polling keeps a child that
// fills one pipe from blocking while the other is being read.
void drain(int outFd, int errFd, ProcessResult& result) {
    std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&result.out, &result.err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A closed pipe may report POLLHUP without POLLIN, so any event leads to a read, which
            // then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll() skips negative descriptors, so the other pipe keeps its index and its
                // sink.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ProcessResult runProcess(std::string const& program, std::vector<std::string> const& args) {
    ProcessResult result;
    Pipe out = makePipe();
    Pipe err = makePipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out.read);
    posix_spawn_file_actions_addclose(&actions, err.read);

    std::vector<char*> argv;
    for (std::string const& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out.write);
    close(err.write);
    // posix_spawn returns the error number itself; the status then stays -1.
    if (spawned != 0) {
        close(out.read);
        close(err.read);
        return result;
    }
    drain(out.read, err.read, result);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal also leaves -1.
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}
