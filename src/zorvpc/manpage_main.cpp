// zv_manpage DOCS/key-scripts.md VERSION OUTPUT: writes the manual page
// zorvpc(1) (a build step; see manpage.h).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "zorvpc/manpage.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: zv_manpage KEY-SCRIPTS.md VERSION OUTPUT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zv_manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream markdown;
    markdown << in.rdbuf();
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << zorvpc::ManPage(markdown.str(), argv[2]);
    out.close();
    if (!out) {
        std::fprintf(stderr, "zv_manpage: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
