// A scratch directory for the files of one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

// A directory of its own per test, readable by everyone so that a run as
// another user meets only the permissions of the file itself.
class ScratchDir {
public:
    ScratchDir()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "hostile-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    }
    ~ScratchDir() { std::filesystem::remove_all(dir); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path write(const std::string& name, const std::string& contents) const
    {
        const std::filesystem::path file = dir / name;
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }
    const std::filesystem::path& path() const { return dir; }

private:
    std::filesystem::path dir;
};
