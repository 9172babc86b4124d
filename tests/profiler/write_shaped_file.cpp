// Writes a file of one of the users' shapes to standard output, for the
// exact check of the profiler's results.
// Usage: write_shaped_file SHAPE SEED TOKENS [TEXT@TOKEN...]
//        write_shaped_file --shapes   (the shapes' names, one a line)
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "reference/data_shapes.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--shapes") {
        for (const data_shapes::Shape& shape : data_shapes::shapes)
            std::printf("%.*s\n", static_cast<int>(shape.name.size()), shape.name.data());
        return 0;
    }
    const data_shapes::Shape* shape = argc >= 4 ? data_shapes::shapeNamed(argv[1]) : nullptr;
    if (shape == nullptr) {
        std::fprintf(stderr, "Usage: %s SHAPE SEED TOKENS [TEXT@TOKEN...]\n", argv[0]);
        return 1;
    }
    std::vector<data_shapes::Placement> placements;
    for (int i = 4; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::size_t at = argument.rfind('@');
        if (at == std::string_view::npos) {
            std::fprintf(stderr, "%s: a placement is TEXT@TOKEN, not %s\n", argv[0], argv[i]);
            return 1;
        }
        placements.push_back({std::stoul(std::string(argument.substr(at + 1))), argument.substr(0, at)});
    }
    const std::string text = data_shapes::shapedFile(*shape, std::stoull(argv[2]), std::stoul(argv[3]), placements);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
