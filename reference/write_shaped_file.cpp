// Writes a file of one of the users' shapes to standard output, for the
// exact check of the profiler's results and for the comparison bench.
// Usage: write_shaped_file [--lines] SHAPE SEED TOKENS [TEXT@TOKEN...]
//          --lines   one value a line, instead of blanks of every kind
//        write_shaped_file --shapes   (each shape's name, a tab and what its values are, one a line)
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "reference/data_shapes.h"

namespace {

void listShapes()
{
    for (const data_shapes::Shape& shape : data_shapes::shapes)
        std::printf("%.*s\t%.*s\n", static_cast<int>(shape.name.size()), shape.name.data(),
                    static_cast<int>(shape.what.size()), shape.what.data());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--shapes") {
        listShapes();
        return 0;
    }
    const bool lines = argc >= 2 && std::string_view(argv[1]) == "--lines";
    const int first = lines ? 2 : 1;
    if (argc < first + 3) {
        std::fprintf(stderr, "Usage: %s [--lines] SHAPE SEED TOKENS [TEXT@TOKEN...]\n", argv[0]);
        return 1;
    }
    const data_shapes::Shape* shape = nullptr;
    try {
        shape = &data_shapes::shapeNamed(argv[first]);
    } catch (const std::invalid_argument& unknown) {
        std::fprintf(stderr, "%s: %s (--shapes lists them)\n", argv[0], unknown.what());
        return 1;
    }
    std::vector<data_shapes::Placement> placements;
    for (int i = first + 3; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::size_t at = argument.rfind('@');
        if (at == std::string_view::npos) {
            std::fprintf(stderr, "%s: a placement is TEXT@TOKEN, not %s\n", argv[0], argv[i]);
            return 1;
        }
        placements.push_back({std::stoul(std::string(argument.substr(at + 1))), argument.substr(0, at)});
    }
    const auto layout = lines ? data_shapes::Layout::lines : data_shapes::Layout::mixedBlanks;
    const std::string text =
        data_shapes::shapedFile(*shape, std::stoull(argv[first + 1]), std::stoul(argv[first + 2]), placements, layout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
