// A mapped file that another process truncates loses the pages past its new
// end, and touching them raises SIGBUS. For the profiler's input that means
// its data is gone: the run ends with a message and status 1 instead.
#pragma once

#include <cstddef>

// Guards the mapping of `size` bytes at `start`, in place of any guarded
// before, until stopGuarding(start). A bus error anywhere else ends the
// process as it would without the guard.
void guardMappedFile(const void* start, std::size_t size);
// Before the mapping at `start` goes away; nothing when another one is guarded.
void stopGuarding(const void* start);

// Ends the run for a file that changed while it was read, as a bus error in
// the guarded mapping does: a message on standard error and status 1, and
// nothing more of the report, which would belong to no file.
[[noreturn]] void endForChangedFile();
