#include "profiler/truncation_guard.h"

#include <csignal>
#include <cstdint>

#include <unistd.h>

namespace {

constexpr char lostDataMessage[] = "profiler: the file shrank or failed while it was being read\n";
constexpr char changedFileMessage[] = "profiler: the file changed while it was being read\n";

// Set while no access to the mapping runs, read only by the handler.
std::uintptr_t guardedStart = 0;
std::size_t guardedSize = 0;

// Only async-signal-safe calls here: a bus error can come in the middle of anything.
template <std::size_t size>
[[noreturn]] void endWith(const char (&message)[size])
{
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, message, size - 1);
    _exit(1);
}

void onBusError(int signal, siginfo_t* info, void*)
{
    // A positive code marks a fault of the process itself, not a signal sent to it.
    auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (info->si_code > 0 && address - guardedStart < guardedSize)
        endWith(lostDataMessage);
    // Not the guarded file: the default action ends the process, when the
    // faulting access runs again or, for a sent signal, right after the return.
    std::signal(signal, SIG_DFL);
    if (info->si_code <= 0)
        std::raise(signal);
}

}  // namespace

void endForChangedFile()
{
    endWith(changedFileMessage);
}

void guardMappedFile(const void* start, std::size_t size)
{
    guardedStart = reinterpret_cast<std::uintptr_t>(start);
    guardedSize = size;
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

void stopGuarding(const void* start)
{
    if (reinterpret_cast<std::uintptr_t>(start) == guardedStart)
        guardedSize = 0;
}
