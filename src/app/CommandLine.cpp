/*
 * Picks what the program does from the first argument alone: a known command word gets the
 * remaining arguments and its result becomes the exit status, while help and version are answered
 * here. Everything else goes whole to the play command, which also covers an empty argument list.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <string>

#include "app/ChartCommand.h"
#include "app/PlayCommand.h"
#include "app/SimulateCommand.h"
#include "app/ContentCommand.h"
#include "app/GalleryCommand.h"
#include "app/ImportCommand.h"
#include "app/MigrateCommand.h"
#include "app/ReplayCommand.h"
#include "app/ScoresCommand.h"
#include "app/VideoCommand.h"
#include "platform/BuildVersion.h"

namespace app {
namespace {

// This text and the tests in RunCommandLine are separate lists, so a new command has to be added
// to both.
void PrintHelp() {
    std::puts(
        "Usage: beatduel [--content DIR] [--data DIR] [--fullscreen]\n"
        "                [--screenshot FILE --screenshot-at SECONDS]   play the game in a window\n"
        "                [--ads none|banner|interstitial|rewarded|all|failing]\n"
        "                [--week NAME [--difficulty N]]                start a story week at once\n"
        "                [--drop FILE]                                 import FILE as if dropped on the window\n"
        "                [--pack-store URL]                            get asset packs from a web pack store\n"
        "       beatduel <command> [args...]\n"
        "\n"
        "Commands:\n"
        "  chart check|dump|save  read, list or rewrite chart files (beatduel chart --help)\n"
        "  simulate --song ASSET  play one song headless and report (beatduel simulate --help)\n"
        "  simulate --week NAME   play a story week headless with its cutscenes and report\n"
        "  content check|list     check a content folder or list its catalogue (beatduel content --help)\n"
        "  gallery                every drawing, UI and sound piece on one screen (beatduel gallery --help)\n"
        "  migrate [--data DIR]   convert song bundles of the old layout (beatduel migrate --help)\n"
        "  scores [--song ASSET] [--data DIR] [--json]  list the finished runs (beatduel scores --help)\n"
        "  replay RUN_ID [--report FILE]  play a run's replay again headless (beatduel replay --help)\n"
        "  import FILE|FOLDER     import simfiles, osu!mania beatmaps and zipped packs (beatduel import --help)\n"
        "  video FILE             one story video full screen with its subtitles (beatduel video --help)\n"
        "\n"
        "Options:\n"
        "  --help                 show this text\n"
        "  --version              show the version\n");
}

}  // namespace

// `args` starts after the program's name. For {"replay", "7", "--report", "r.json"} the replay
// command receives {"7", "--report", "r.json"}. A --help after a command word is therefore left to
// that command.
int RunCommandLine(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "--help") {
        PrintHelp();
        return 0;
    }
    // The emptiness test guards both args[0] and begin() + 1, which would be out of range without
    // a first word. The braces build a new vector from the iterator pair, so the command gets its
    // own list without the command word.
    if (!args.empty() && args[0] == "chart") return RunChartCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "simulate") return RunSimulateCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "content") return RunContentCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "migrate") return RunMigrateCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "scores") return RunScoresCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "replay") return RunReplayCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "import") return RunImportCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "gallery") return RunGalleryCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "video") return RunVideoCommand({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "--version") {
        // Building a std::string gives printf the null-terminated text that %s needs; the
        // temporary lives until the call returns.
        std::printf("beatduel %s\n", std::string(platform::BuildVersion()).c_str());
        return 0;
    }
    // Options such as --week arrive here with nothing removed. So does a first word that matches
    // no command: rejecting it is left to RunPlayCommand.
    return RunPlayCommand(args);
}

}  // namespace app
