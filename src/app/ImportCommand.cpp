/*
 * Converts StepMania simfiles into song folders inside the player's data folder. RunImportCommand
 * reads the arguments, collects one or more simfiles and settles the bundle name, then calls
 * ImportOne for each. ImportOne checks the charts, the audio and the target before it writes,
 * builds the song in a staging folder and renames that into place. It reports failure by throwing,
 * which the loop counts, so one bad song doesn't stop the others.
 */
#include "app/ImportCommand.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <set>

#include "app/AudioTranscode.h"
#include "app/DataCommandArgs.h"
#include "chart/BundleConversion.h"
#include "chart/SongMetaJson.h"
#include "chart/StepFile.h"
#include "platform/DataFolder.h"

namespace app {
namespace {
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: beatduel import FILE.sm|FILE.ssc|FOLDER [--data DIR] [--bundle NAME]\n"
    "  Turns StepMania simfiles (their dance-single charts) into song folders under\n"
    "  DIR/Bundles/NAME/ (NAME defaults to \"Imported\", or to FOLDER's name for a folder of song\n"
    "  folders). FOLDER is a song folder holding a simfile, or a folder of such song folders.\n";

constexpr const char* kDefaultBundle = "Imported";

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes outside ASCII can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A folder name made from a title: the nine illegal characters and control characters go,
// spaces at the ends too; nothing usable gives nothing.
std::optional<std::string> FolderName(const std::string& title) {
    std::string name = Vyxora::StripIllegalCharacters(title);
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    // Dots are trimmed along with spaces: " ..My Song. " becomes "My Song". A title of only dots
    // and spaces yields nothing, which rules out "." and "..".
    const auto first = name.find_first_not_of(" .");
    if (first == std::string::npos) return std::nullopt;
    name = name.substr(first);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    if (name.size() > 100) name.resize(100);
    return name;
}

// The simfile of a song folder: its .ssc, else its .sm.
std::optional<fs::path> SimFileIn(const fs::path& folder) {
    std::optional<fs::path> sm;
    for (const auto& file : platform::Files::ListFiles(folder)) {
        const std::string extension = Lower(file.extension().string());
        // An .ssc ends the search at once, while the first .sm is only remembered, since an .ssc
        // may still follow in the list.
        if (extension == ".ssc") return file;
        if (extension == ".sm" && !sm) sm = file;
    }
    return sm;
}

// What ImportOne hands back for printing; lines holds the notes about charts and audio in the
// order they arose.
struct Imported {
    std::string folder;  // relative to the data folder
    std::vector<std::string> lines;
};

Imported ImportOne(const fs::path& simfile, const fs::path& data, const std::string& bundle) {
    Imported result;
    const Vyxora::StepMania::SimFile file = Vyxora::StepMania::ParseSimFile(platform::Files::ReadText(simfile));
    // Without a title the file name serves, so "song.sm" gives "song".
    const std::string title = file.title.empty() ? simfile.stem().string() : file.title;
    const auto folderName = FolderName(title);
    if (!folderName) throw std::runtime_error("the title \"" + title + "\" makes no folder name");

    // The charts first: nothing is written for a song none of whose charts can be played.
    struct Written {
        std::string fileName;
        Vyxora::StepMania::ConvertedChart chart;
    };
    std::vector<Written> charts;
    // File names already taken by this song, to keep two charts of the same difficulty apart.
    std::set<std::string> names;
    for (const auto& chart : file.charts) {
        if (Lower(chart.stepsType) != "dance-single") {
            result.lines.push_back("skipped a " + chart.stepsType + " chart (only dance-single is read)");
            continue;
        }
        std::string difficulty = chart.difficulty.empty() ? "Edit" : chart.difficulty;
        // An edit chart with a description takes that as its difficulty name, which tells several
        // edits of one song apart.
        if (Lower(difficulty) == "edit" && !chart.description.empty()) difficulty = chart.description;
        auto fileName = Vyxora::ChartFileNameFor(difficulty);
        if (!fileName) {
            result.lines.push_back("skipped the chart \"" + difficulty + "\": its name makes no safe file name");
            continue;
        }
        // Drops the 5 characters of ".json" so a number can go before the ending. The second chart
        // with the same name gets "-2", the third "-3".
        const std::string base = fileName->substr(0, fileName->size() - 5);
        for (int n = 2; names.count(*fileName); ++n) *fileName = base + "-" + std::to_string(n) + ".json";
        names.insert(*fileName);
        charts.push_back({*fileName, Vyxora::StepMania::ConvertChart(chart, title)});
        // Cuts 6 characters from the front and 5 from the end, 11 in all, so a 15-character file
        // name leaves 4. Taken from the final name, the difficulty includes any added number and
        // stays in step with its file.
        charts.back().chart.difficulty = fileName->substr(6, fileName->size() - 11);
    }
    if (charts.empty()) throw std::runtime_error("it has no dance-single chart");

    if (file.music.empty()) throw std::runtime_error("it names no audio (#MUSIC)");
    // The audio name in the simfile is taken relative to the simfile's own folder.
    const fs::path music = simfile.parent_path() / file.music;
    if (!platform::Files::IsFile(music)) throw std::runtime_error("its audio \"" + file.music + "\" is not there");

    const fs::path bundleFolder = data / Vyxora::kBundlesFolder / bundle;
    const fs::path destination = bundleFolder / *folderName;
    // An existing song is not overwritten. The test precedes the staging folder, so a refusal
    // changes nothing on disk.
    if (platform::Files::Exists(destination))
        throw std::runtime_error("\"" + destination.lexically_relative(data).generic_string() + "\" exists already");
    // Written under a hidden name and renamed at the end, so the song list never sees half a song.
    const fs::path staging = bundleFolder / ("." + *folderName + ".importing");
    std::error_code ignored;
    // Clears what an interrupted import of the same song may have left. The error_code form
    // doesn't throw for file system errors.
    fs::remove_all(staging, ignored);
    platform::Files::CreateFolder(staging);
    try {
        const std::string extension = Lower(music.extension().string());
        // These two formats are copied as they are, with the ending in lower case: "Song.OGG"
        // becomes "Inst.ogg". Other formats are converted.
        if (extension == ".ogg" || extension == ".wav") {
            fs::copy_file(music, staging / ("Inst" + extension));
        } else {
            TranscodeToOgg(music, staging / "Inst.ogg");
            result.lines.push_back("audio \"" + file.music + "\" converted to Inst.ogg");
        }
        Vyxora::SongMetaV2 meta;
        meta.songName = title;
        if (!file.artist.empty()) meta.characterName = file.artist;
        meta.songDescription = "Imported from " + simfile.filename().string() +
                               (file.credit.empty() ? std::string() : "; steps by " + file.credit);
        // The list is optional and must be created before the loop pushes into it through the
        // arrow.
        meta.difficulties.emplace();
        for (const auto& written : charts) {
            platform::Files::WriteText(staging / written.fileName, written.chart.json);
            meta.difficulties->push_back(written.chart.difficulty);
            const auto& c = written.chart;
            // Rolls are already part of the holds, so they aren't added again: 100 taps and 20
            // holds, 5 of them rolls, print as 120 notes.
            std::string line = written.fileName + ": " + std::to_string(c.taps + c.holds) + " notes (" +
                               std::to_string(c.holds) + " holds, " + std::to_string(c.rolls) + " of them rolls)";
            if (c.mines) line += ", " + std::to_string(c.mines) + " mines left out";
            if (c.lifts) line += ", " + std::to_string(c.lifts) + " lifts left out";
            if (c.fakes) line += ", " + std::to_string(c.fakes) + " fakes left out";
            if (c.beforeStart) line += ", " + std::to_string(c.beforeStart) + " notes before the audio starts left out";
            result.lines.push_back(line);
        }
        platform::Files::WriteText(staging / "meta.json", Vyxora::WriteSongMetaV2(meta));
        // The last step, after the charts, audio and meta.json are in place. Both folders share a
        // parent, so this renames within one folder and moves no data.
        platform::Files::Rename(staging, destination);
    } catch (...) {
        // Removes the partial song after any failure. The error_code form matters here, as a file
        // system error in the cleanup must not replace the exception that is passed on below.
        fs::remove_all(staging, ignored);
        throw;
    }
    result.folder = destination.lexically_relative(data).generic_string();
    return result;
}

}  // namespace

int RunImportCommand(const std::vector<std::string>& args) { return RunImportCommand(args, std::cout, std::cerr); }

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DataCommandArgs read = ReadDataCommandArgs(args, {"import", kUsage, {"--bundle"}, true}, out, err);
    // The reader has already printed the help or the error, so only the status is left to return.
    if (read.exitCode) return *read.exitCode;
    const fs::path source = read.plain;
    fs::path data = read.data;
    std::optional<std::string> bundle;
    if (const auto given = read.values.find("--bundle"); given != read.values.end()) bundle = given->second;
    if (source.empty()) {
        err << "beatduel import: say which simfile or folder\n" << kUsage;
        return 2;
    }
    if (bundle) {
        const auto name = FolderName(*bundle);
        // A given name is refused instead of silently altered: if FolderName would change it, as
        // with a dot at the end, the user has to choose another.
        if (!name || *name != *bundle) {
            err << "beatduel import: \"" << *bundle << "\" is no bundle folder name\n";
            return 2;
        }
    }
    if (data.empty()) data = platform::DataFolder::Path();

    std::vector<fs::path> simfiles;
    try {
        if (platform::Files::IsFile(source)) {
            simfiles.push_back(source);
        } else if (platform::Files::IsFolder(source)) {
            // The folder itself is tried as a song first. Only when it holds no simfile are its
            // direct subfolders searched, one level deep, and those without a simfile are passed
            // over.
            if (auto one = SimFileIn(source)) {
                simfiles.push_back(*one);
            } else {
                for (const auto& folder : platform::Files::ListFolders(source)) {
                    if (auto found = SimFileIn(folder)) simfiles.push_back(*found);
                }
                // Applies only to a folder of songs and only without --bundle. When FolderName
                // gives nothing, bundle stays unset and the default name below is used.
                if (!bundle) bundle = FolderName(fs::absolute(source).lexically_normal().filename().string());
            }
        } else {
            err << "beatduel import: \"" << source.string() << "\" is neither a file nor a folder\n";
            return 1;
        }
    } catch (const std::exception& error) {
        err << "beatduel import: " << error.what() << '\n';
        return 1;
    }
    if (simfiles.empty()) {
        err << "beatduel import: no .sm or .ssc file in \"" << source.string() << "\"\n";
        return 1;
    }
    const std::string bundleName = bundle.value_or(kDefaultBundle);

    int imported = 0, failed = 0;
    for (const auto& simfile : simfiles) {
        // A failed song is listed in the output beside the imported ones, and the loop goes on.
        try {
            const Imported song = ImportOne(simfile, data, bundleName);
            out << "imported " << simfile.string() << " into " << song.folder << '\n';
            for (const auto& line : song.lines) out << "  " << line << '\n';
            ++imported;
        } catch (const std::exception& error) {
            out << "failed: " << simfile.string() << ": " << error.what() << '\n';
            ++failed;
        }
    }
    out << "import: " << imported << (imported == 1 ? " song" : " songs") << " imported, " << failed << " failed"
        << std::endl;
    // One failure among many gives status 1, though the songs that succeeded stay imported.
    return failed == 0 ? 0 : 1;
}

}  // namespace app
