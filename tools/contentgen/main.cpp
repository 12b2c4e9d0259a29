// beatduel-contentgen: writes the demo content folder that the game reads.
//
//   beatduel-contentgen [--parts art,sfx,songs,records,videos] [--songs NAME[,NAME...]] OUTDIR
//
// Without options everything is written. --parts limits the run to some of its steps and
// --songs limits the songs step to the named songs; both exist so tests can regenerate a small
// piece and compare it with the full build's bytes.

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentPlan.h"
#include "Generator.h"

namespace {

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::string current;
    for (char c : text) {
        if (c == ',') {
            if (!current.empty()) items.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) items.push_back(current);
    return items;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: beatduel-contentgen [--parts art,sfx,songs,records,videos] [--songs NAME[,NAME...]] OUTDIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    contentgen::GenerateOptions options;
    std::filesystem::path outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--parts" || arg == "--songs") && i + 1 < argc) {
            const std::vector<std::string> items = SplitList(argv[++i]);
            if (arg == "--songs") {
                options.onlySongs = items;
                continue;
            }
            options.parts = contentgen::GenerateParts{};
            for (const std::string& item : items) {
                if (item == "art") options.parts.art = true;
                else if (item == "sfx") options.parts.sfx = true;
                else if (item == "songs") options.parts.songs = true;
                else if (item == "records") options.parts.records = true;
                else if (item == "videos") options.parts.videos = true;
                else return Usage();
            }
        } else if (!arg.empty() && arg[0] != '-' && outDir.empty()) {
            outDir = arg;
        } else {
            return Usage();
        }
    }
    if (outDir.empty()) return Usage();

    try {
        const auto start = std::chrono::steady_clock::now();
        contentgen::Generate(contentgen::DemoPlan(), outDir, options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("demo content written to %s in %.1f s\n", outDir.string().c_str(), seconds);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "beatduel-contentgen: %s\n", error.what());
        return 1;
    }
}
