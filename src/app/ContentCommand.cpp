/*
 * Checks a content folder or lists its catalogue, on request together with the player's own song
 * folders. RunContentCommand parses the arguments into a Parsed record, makes sure that the folder
 * exists and hands both to Check or List, which print to the stream they are given. Exit status 2
 * stands for bad usage and 1 for problems found or an exception; 0 means success.
 */
#include "app/ContentCommand.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>

#include "chart/BundleConversion.h"
#include "content/ContentCheck.h"
#include "content/ContentLoader.h"
#include "content/UserSongs.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"

#ifndef BEATDUEL_DEFAULT_CONTENT
// Used when the build defines no folder of its own; Parse falls back on it when the arguments name
// none.
#define BEATDUEL_DEFAULT_CONTENT ""
#endif

namespace app {
namespace {

constexpr const char* kUsage =
    "Usage: beatduel content check [DIR]   load every record of a content folder and print each\n"
    "                                      problem with the file it is in (exit status 1 on any)\n"
    "       beatduel content list [DIR]    the bundles with their songs, and the story weeks\n"
    "  --data DATA   check also lists the player's song folders under DATA/Bundles that cannot be\n"
    "                played, with the reason, and list shows the playable ones as bundles\n"
    "DIR (or --content DIR) defaults to the demo content of this build.\n";

// Returns the bad-usage status so that callers can report and set or return it in one statement.
int Usage(std::ostream& err, const std::string& problem) {
    err << "beatduel content: " << problem << "\n" << kUsage;
    return 2;
}

// After a successful Parse `folder` holds a value, which RunContentCommand dereferences unchecked.
// `data` stays unset without --data, and the song folders are then not looked at.
struct Parsed {
    std::string action;
    std::optional<std::string> folder;
    std::optional<std::string> data;
};

// Returns nothing on bad usage and writes `status` only then. The first plain word is the action
// and the second the folder. --content fills the same field, so {"check", "--content", "a", "b"}
// fails on "b" as one too many, while {"check", "a", "--content", "b"} uses "b".
std::optional<Parsed> Parse(const std::vector<std::string>& args, std::ostream& err, int& status) {
    Parsed parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--content") {
            if (i + 1 >= args.size()) {
                status = Usage(err, "--content needs a folder.");
                return std::nullopt;
            }
            parsed.folder = args[++i];
        } else if (arg == "--data") {
            if (i + 1 >= args.size()) {
                status = Usage(err, "--data needs a folder.");
                return std::nullopt;
            }
            parsed.data = args[++i];
        } else if (parsed.action.empty()) {
            parsed.action = arg;
        } else if (!parsed.folder) {
            parsed.folder = arg;
        } else {
            status = Usage(err, "too many arguments.");
            return std::nullopt;
        }
    }
    if (parsed.action != "check" && parsed.action != "list") {
        status = Usage(err, parsed.action.empty() ? "say check or list." : "unknown action \"" + parsed.action + "\".");
        return std::nullopt;
    }
    if (!parsed.folder) parsed.folder = BEATDUEL_DEFAULT_CONTENT;
    return parsed;
}

// Prints the problems first and the totals after them. Warnings are shown but do not fail the
// check: 5 entries of which 2 are errors read "2 problems, 3 warnings" and return 1, while 3
// warnings alone return 0.
int Check(const std::filesystem::path& folder, const std::optional<std::string>& data, std::ostream& out) {
    const auto report = content::CheckContent(folder);
    for (const auto& problem : report.problems) {
        out << (problem.file.empty() ? std::string("content") : problem.file) << ": "
            << (problem.warning ? "warning: " : "") << problem.message << '\n';
    }
    const std::size_t errors = report.Errors();
    const std::size_t warnings = report.problems.size() - errors;
    out << "content check: " << folder.string() << ": " << report.keysChecked << " keys, " << report.packsInstalled
        << (report.packsInstalled == 1 ? " pack, " : " packs, ") << report.chartsRead << " charts, " << errors
        << (errors == 1 ? " problem" : " problems");
    if (warnings > 0) out << ", " << warnings << (warnings == 1 ? " warning" : " warnings");
    out << '\n';
    bool fine = errors == 0;
    if (data) {
        const content::UserSongScan scan = content::ScanUserSongs(*data);
        for (const auto& problem : scan.problems) out << problem.where << ": left out: " << problem.reason << '\n';
        // Songs of the old layout, and those a conversion left behind, are not played either.
        const auto waiting = Vyxora::SongsWaitingForConversion(*data);
        for (const auto& song : waiting) out << song.what << ": not converted: " << song.reason << '\n';
        out << "song folders: " << *data << ": " << scan.songs.size() << " playable, " << scan.problems.size()
            << " left out";
        if (!waiting.empty()) out << ", " << waiting.size() << " waiting for conversion";
        out << '\n';
        // One song folder left out or waiting for conversion is enough to fail the check, even
        // when the content folder has no errors.
        fine = fine && scan.problems.empty() && waiting.empty();
    }
    return fine ? 0 : 1;
}

// The separator goes in only once there is text before it, so two labels "Easy" and "Hard" give
// "Easy, Hard" and an empty list gives an empty string.
std::string JoinPlain(const std::vector<std::string>& labels) {
    std::string joined;
    for (const auto& label : labels) joined += (joined.empty() ? "" : ", ") + content::StripTags(label);
    return joined;
}

int List(const std::filesystem::path& folder, const std::optional<std::string>& data, std::ostream& out) {
    auto read = content::ReadMenuCatalogue(folder);
    // Thrown so that the handler in RunContentCommand prints the message and returns 1.
    if (!read.Ok()) throw std::runtime_error(read.Error().message);
    content::MenuCatalogue menu = std::move(read.Value());
    if (data) {
        // The player's bundles go after the content folder's, so they take the next numbers in the
        // listing: with 3 content bundles, numbered 0 to 2, they start at 3.
        for (auto& bundle : content::UserBundles(content::ScanUserSongs(*data))) menu.bundleAsyncDatas.push_back(std::move(bundle));
    }
    // The starting widths are the lengths of the headings "asset name", "song" and "pack", so a
    // column is at least as wide as its heading. Titles are measured without their tags, as they
    // are printed.
    std::size_t nameWidth = 10, titleWidth = 4, packWidth = 4;
    for (const auto& bundle : menu.bundleAsyncDatas) {
        for (const auto& song : bundle.songs) {
            nameWidth = std::max(nameWidth, song.assetName.size());
            titleWidth = std::max(titleWidth, content::StripTags(song.songName).size());
            packWidth = std::max(packWidth, song.packName.size());
        }
    }
    out << "Free play: " << menu.bundleAsyncDatas.size() << " bundles\n";
    for (std::size_t b = 0; b < menu.bundleAsyncDatas.size(); ++b) {
        const auto& bundle = menu.bundleAsyncDatas[b];
        out << "\n" << b << ". " << content::StripTags(bundle.BundleName) << "  (" << bundle.songs.size()
            << (bundle.songs.size() == 1 ? " song)\n" : " songs)\n");
        out << "   " << std::left << std::setw(static_cast<int>(nameWidth)) << "asset name" << "  "
            << std::setw(static_cast<int>(titleWidth)) << "song" << "  " << std::setw(static_cast<int>(packWidth))
            << "pack" << "  charts\n";
        for (const auto& song : bundle.songs) {
            // std::setw applies to the next output only and is repeated for each column, while
            // std::left stays in force.
            out << "   " << std::left << std::setw(static_cast<int>(nameWidth)) << song.assetName << "  "
                << std::setw(static_cast<int>(titleWidth)) << content::StripTags(song.songName) << "  "
                << std::setw(static_cast<int>(packWidth)) << (song.packName.empty() ? "-" : song.packName) << "  "
                << JoinPlain(song.Charts) << '\n';
        }
    }
    out << "\nStory: " << menu.storyMenus.size() << " weeks\n";
    for (std::size_t w = 0; w < menu.storyMenus.size(); ++w) {
        const auto& week = menu.storyMenus[w];
        out << "\n" << w << ". " << content::StripTags(week.BundleName) << "  (save name " << week.SaveName << ")\n";
        for (std::size_t s = 0; s < week.AssetNames.size(); ++s) {
            // `nameWidth` was measured on the free play songs alone. A longer name here is printed
            // in full and pushes its title to the right.
            out << "   " << std::left << std::setw(static_cast<int>(nameWidth)) << week.AssetNames[s];
            // The two lists can differ in length; an asset without a matching title is printed
            // alone.
            if (s < week.SongNames.size()) out << "  " << content::StripTags(week.SongNames[s]);
            out << '\n';
        }
    }
    return 0;
}

}  // namespace

int RunContentCommand(const std::vector<std::string>& args) { return RunContentCommand(args, std::cout, std::cerr); }

int RunContentCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "help")) {
        out << kUsage;
        return 0;
    }
    int status = 0;
    const auto parsed = Parse(args, err, status);
    if (!parsed) return status;
    const std::filesystem::path folder = *parsed->folder;
    // Tested before the folder check, so that giving no folder counts as bad usage (2) and naming
    // one that is not there as a failure (1).
    if (folder.empty()) return Usage(err, "no content folder given, and this build has no demo content.");
    if (!platform::Files::IsFolder(folder)) {
        err << "beatduel content: \"" << folder.string() << "\" is not a folder\n";
        return 1;
    }
    // Set before either action loads anything, and not turned back on when the call returns.
    platform::Log::SetEcho(false);
    try {
        return parsed->action == "check" ? Check(folder, parsed->data, out) : List(folder, parsed->data, out);
    } catch (const std::exception& error) {
        err << "beatduel content: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace app
