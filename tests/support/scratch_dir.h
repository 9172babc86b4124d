// A scratch directory for the files of one test, removed with everything in
// it, and the reading of a whole file.
#pragma once

#include <filesystem>
#include <string>

// A directory of its own per test, readable by everyone so that a run as
// another user meets only the permissions of the file itself.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Writes `contents` to the file `name` in the directory and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& contents) const;
    const std::filesystem::path& path() const { return dir; }

private:
    std::filesystem::path dir;
};

// The bytes of a file, all of them; empty when it cannot be read.
std::string contentsOf(const std::filesystem::path& file);
