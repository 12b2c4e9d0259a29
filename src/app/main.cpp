#include <malloc.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    // Pictures are decoded on the loader threads and freed on the main thread once uploaded;
    // glibc keeps such blocks in the loaders' arenas for good (some 250 MB of the demo content
    // at start-up). Blocks this large come from the system instead and go back to it when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::RunCommandLine(args);
}
