/*
 * Moves a data folder's old song bundles to the new layout from the command line. It settles on a
 * folder, stops early when there is nothing to convert, then drives the conversion step by step
 * while printing its progress, and closes with a summary. The output streams are parameters, so a
 * caller can capture both; the shorter overload passes the standard ones.
 */
#include "app/MigrateCommand.h"

#include <iostream>

#include "app/DataCommandArgs.h"
#include "chart/BundleConversion.h"
#include "platform/DataFolder.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "Usage: beatduel migrate [--data DIR]   convert the song bundles of the old layout (\"Songs\")\n"
    "                                       into \"Bundles\"; DIR defaults to the per-user data folder\n";

}  // namespace

int RunMigrateCommand(const std::vector<std::string>& args) { return RunMigrateCommand(args, std::cout, std::cerr); }

int RunMigrateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DataCommandArgs read = ReadDataCommandArgs(args, {"migrate", kUsage, {}}, out, err);
    if (read.exitCode) return *read.exitCode;
    std::filesystem::path data = read.data;
    if (data.empty()) data = platform::DataFolder::Path();
    if (!platform::Files::IsFolder(data)) {
        err << "beatduel migrate: \"" << data.string() << "\" is not a folder\n";
        return 1;
    }
    if (!Vyxora::NeedsBundleConversion(data)) {
        Vyxora::RemoveEmptyOldFolder(data);
        out << "Nothing to convert: \"" << data.string() << "\" holds no \"" << Vyxora::kOldBundlesFolder << "\".\n";
        return 0;
    }

    Vyxora::BundleConversion conversion(data);
    std::string shown;
    // Several steps can share one progress text, so a line goes out when the text differs from the
    // one shown last. The std::endl flushes each line, which keeps progress visible while a long
    // conversion runs into a pipe.
    while (conversion.Step()) {
        if (conversion.Text() != shown) {
            shown = conversion.Text();
            out << shown << std::endl;
        }
    }
    const auto& summary = conversion.Summary();
    for (const auto& failure : summary.failures) out << "failed: " << failure.what << ": " << failure.reason << '\n';
    if (!summary.leftInOldFolder.empty()) {
        out << "kept \"" << Vyxora::kOldBundlesFolder << "\", which still holds:";
        for (const auto& name : summary.leftInOldFolder) out << ' ' << '"' << name << '"';
        out << '\n';
    }
    out << "migrate: " << summary.songsConverted << " songs converted, " << summary.songsAlreadyConverted
        << " already converted, " << summary.songsWithoutMeta << " without meta, " << summary.bundlesMoved
        << " bundles moved, " << summary.failures.size() << " failed";
    if (summary.songsLeftBehind > 0)
        out << " (" << summary.songsLeftBehind << (summary.songsLeftBehind == 1 ? " song" : " songs")
            << " left behind; every other song is in \"" << Vyxora::kBundlesFolder << "\")";
    out << std::endl;
    // Bundles left in the old folder make the status 1 even when no failure was recorded, so 0
    // means that both lists are empty.
    return summary.failures.empty() && summary.leftInOldFolder.empty() ? 0 : 1;
}

}  // namespace app
