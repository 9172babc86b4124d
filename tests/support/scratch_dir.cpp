/*
 * Creates a uniquely named directory under the system's temporary path, deletes it on destruction,
 * and writes and reads files byte for byte.
 */
#include "tests/support/scratch_dir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stdlib.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    std::string pattern = (fs::temp_directory_path() / "test-scratch-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory from " + pattern);
    dir = pattern;
    // mkdtemp grants access to the owner alone, so reading and entering are opened to others here.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

fs::path ScratchDir::write(const std::string& name, const std::string& contents) const
{
    const fs::path file = dir / name;
    // The temporary stream closes at the end of this statement, so the contents are flushed before
    // the path is returned.
    std::ofstream(file, std::ios::binary) << contents;
    return file;
}

std::string contentsOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
