#include "app/ImportCommand.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <set>

#include "app/AudioTranscode.h"
#include "app/DataCommandArgs.h"
#include "app/ImportAudioCheck.h"
#include "app/ImportChartCheck.h"
#include "chart/BundleConversion.h"
#include "chart/SongMetaJson.h"
#include "chart/StepFile.h"
#include "chart/StepFileText.h"
#include "content/UserSongs.h"
#include "platform/DataFolder.h"

namespace app {
namespace {
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: beatduel import FILE.sm|FILE.ssc|FOLDER [--data DIR] [--bundle NAME] [--encoding LIST]\n"
    "  Turns StepMania simfiles (their dance-single charts) into song folders under\n"
    "  DIR/Bundles/NAME/ (NAME defaults to \"Imported\", or to FOLDER's name for a folder of song\n"
    "  folders). FOLDER is a song folder holding a simfile, or a folder of such song folders.\n"
    "  --encoding: the text encodings a simfile may be in, tried in turn, by their iconv names\n"
    "  (default UTF-8,CP932,WINDOWS-1252,ISO-8859-1).\n";

constexpr const char* kDefaultBundle = "Imported";
// Simfiles are text: a long one with many charts is a megabyte.
constexpr std::size_t kMaxSimFileBytes = 16u << 20;

std::vector<std::string> EncodingList(const std::string& text) {
    std::vector<std::string> list;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) list.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return list;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A folder name made from a title: the nine illegal characters and control characters go,
// spaces at the ends too; nothing usable gives nothing.
std::optional<std::string> FolderName(const std::string& title) {
    std::string name = Vyxora::StripIllegalCharacters(title);
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    const auto first = name.find_first_not_of(" .");
    if (first == std::string::npos) return std::nullopt;
    name = name.substr(first);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    return Vyxora::StepMania::CutUtf8(name, 100);
}

// The simfile of a song folder: its .ssc, else its .sm.
std::optional<fs::path> SimFileIn(const fs::path& folder) {
    std::optional<fs::path> sm;
    for (const auto& file : platform::Files::ListFiles(folder)) {
        const std::string extension = Lower(file.extension().string());
        if (extension == ".ssc") return file;
        if (extension == ".sm" && !sm) sm = file;
    }
    return sm;
}

struct Imported {
    std::string folder;  // relative to the data folder
    std::vector<std::string> lines;
    int refusedCharts = 0;
};

// Fills `result` as it goes, so that what was found is reported also when the song fails.
void ImportOne(const fs::path& simfile, const fs::path& data, const std::string& bundle,
               const std::vector<std::string>& encodings, Imported& result) {
    const auto text = Vyxora::StepMania::ToUtf8(platform::Files::ReadText(simfile, kMaxSimFileBytes), encodings);
    if (text.encoding != encodings.front()) result.lines.push_back("read as " + text.encoding + " text");
    const Vyxora::StepMania::SimFile file = Vyxora::StepMania::ParseSimFile(text.text);
    // File names are bytes too, in whatever encoding the simfile's author had.
    auto nameText = [&](const fs::path& name) {
        try {
            return Vyxora::StepMania::ToUtf8(name.string(), encodings).text;
        } catch (const std::exception&) {
            return Vyxora::StepMania::ToUtf8(name.string(), {"ISO-8859-1"}).text;
        }
    };
    const std::string simfileName = nameText(simfile.filename());
    const std::string title = file.title.empty() ? nameText(simfile.stem()) : file.title;
    const auto folderName = FolderName(title);
    if (!folderName) throw std::runtime_error("the title \"" + title + "\" makes no folder name");

    // The charts first: nothing is written for a song none of whose charts can be played.
    struct Written {
        std::string fileName;
        Vyxora::StepMania::ConvertedChart chart;
    };
    std::vector<Written> charts;
    std::set<std::string> names;
    for (const auto& chart : file.charts) {
        if (Lower(chart.stepsType) != "dance-single") {
            result.lines.push_back("skipped a " + chart.stepsType + " chart (only dance-single is read)");
            continue;
        }
        std::string difficulty = chart.difficulty.empty() ? "Edit" : chart.difficulty;
        if (Lower(difficulty) == "edit" && !chart.description.empty()) difficulty = chart.description;
        auto fileName = Vyxora::ChartFileNameFor(difficulty);
        if (!fileName) {
            result.lines.push_back("skipped the chart \"" + difficulty + "\": its name makes no safe file name");
            continue;
        }
        const std::string base = fileName->substr(0, fileName->size() - 5);
        for (int n = 2; names.count(*fileName); ++n) *fileName = base + "-" + std::to_string(n) + ".json";
        // Each chart is converted and checked on its own: one the game would refuse is
        // reported and left out, and the others are still imported.
        std::optional<std::string> problem;
        try {
            Vyxora::StepMania::ConvertedChart converted = Vyxora::StepMania::ConvertChart(chart, title);
            problem = WrittenChartProblem(converted.json);
            if (!problem) {
                names.insert(*fileName);
                charts.push_back({*fileName, std::move(converted)});
                charts.back().chart.difficulty = fileName->substr(6, fileName->size() - 11);
            }
        } catch (const std::exception& error) {
            problem = error.what();
        }
        if (problem) {
            result.lines.push_back("refused the chart \"" + difficulty + "\": " + *problem);
            ++result.refusedCharts;
        }
    }
    if (charts.empty())
        throw std::runtime_error(result.refusedCharts ? "none of its dance-single charts can be played"
                                                      : "it has no dance-single chart");

    if (file.music.empty()) throw std::runtime_error("it names no audio (#MUSIC)");
    const CheckedAudio music = CheckAudioSource(simfile.parent_path(), file.music);

    const fs::path bundleFolder = data / Vyxora::kBundlesFolder / bundle;
    const fs::path destination = bundleFolder / *folderName;
    if (platform::Files::Exists(destination))
        throw std::runtime_error("\"" + destination.lexically_relative(data).generic_string() + "\" exists already");
    // Written under a hidden name and renamed at the end, so the song list never sees half a song.
    const fs::path staging = bundleFolder / ("." + *folderName + ".importing");
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    platform::Files::CreateFolder(staging);
    try {
        if (!music.copyAs.empty()) {
            fs::copy_file(music.file, staging / music.copyAs);
        } else {
            TranscodeToOgg(music.file, staging / "Inst.ogg", kMaxAudioSeconds);
            result.lines.push_back("audio \"" + file.music + "\" (" + music.probe.codec + ") converted to Inst.ogg");
        }
        Vyxora::SongMetaV2 meta;
        meta.songName = title;
        if (!file.artist.empty()) meta.characterName = file.artist;
        meta.songDescription = "Imported from " + simfileName +
                               (file.credit.empty() ? std::string() : "; steps by " + file.credit);
        meta.difficulties.emplace();
        for (const auto& written : charts) {
            platform::Files::WriteText(staging / written.fileName, written.chart.json);
            meta.difficulties->push_back(written.chart.difficulty);
            const auto& c = written.chart;
            std::string line = written.fileName + ": " + std::to_string(c.taps + c.holds) + " notes (" +
                               std::to_string(c.holds) + " holds, " + std::to_string(c.rolls) + " of them rolls)";
            if (c.mines) line += ", " + std::to_string(c.mines) + " mines left out";
            if (c.lifts) line += ", " + std::to_string(c.lifts) + " lifts left out";
            if (c.fakes) line += ", " + std::to_string(c.fakes) + " fakes left out";
            if (c.beforeStart) line += ", " + std::to_string(c.beforeStart) + " notes before the audio starts left out";
            result.lines.push_back(line);
        }
        platform::Files::WriteText(staging / "meta.json", Vyxora::WriteSongMetaV2(meta));
        // Read back as the song list reads it, so a song the game would leave out is not kept.
        try {
            (void)content::ReadUserSongFolder(staging);
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("the game would not read the song written: ") + error.what());
        }
        platform::Files::Rename(staging, destination);
    } catch (...) {
        fs::remove_all(staging, ignored);
        throw;
    }
    result.folder = destination.lexically_relative(data).generic_string();
}

}  // namespace

int RunImportCommand(const std::vector<std::string>& args) { return RunImportCommand(args, std::cout, std::cerr); }

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DataCommandArgs read = ReadDataCommandArgs(args, {"import", kUsage, {"--bundle", "--encoding"}, true}, out, err);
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
        if (!name || *name != *bundle) {
            err << "beatduel import: \"" << *bundle << "\" is no bundle folder name\n";
            return 2;
        }
    }
    std::vector<std::string> encodings = Vyxora::StepMania::DefaultTextEncodings();
    if (const auto given = read.values.find("--encoding"); given != read.values.end()) {
        encodings = EncodingList(given->second);
        try {
            if (encodings.empty()) throw std::runtime_error("--encoding names no encoding");
            for (const auto& encoding : encodings) (void)Vyxora::StepMania::ToUtf8("", {encoding});
        } catch (const std::exception& error) {
            err << "beatduel import: " << error.what() << '\n';
            return 2;
        }
    }
    if (data.empty()) data = platform::DataFolder::Path();

    std::vector<fs::path> simfiles;
    try {
        if (platform::Files::IsFile(source)) {
            simfiles.push_back(source);
        } else if (platform::Files::IsFolder(source)) {
            if (auto one = SimFileIn(source)) {
                simfiles.push_back(*one);
            } else {
                for (const auto& folder : platform::Files::ListFolders(source)) {
                    if (auto found = SimFileIn(folder)) simfiles.push_back(*found);
                }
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

    int imported = 0, failed = 0, refused = 0;
    for (const auto& simfile : simfiles) {
        Imported song;
        try {
            ImportOne(simfile, data, bundleName, encodings, song);
            out << "imported " << simfile.string() << " into " << song.folder << '\n';
            ++imported;
        } catch (const std::exception& error) {
            out << "failed: " << simfile.string() << ": " << error.what() << '\n';
            ++failed;
        }
        for (const auto& line : song.lines) out << "  " << line << '\n';
        refused += song.refusedCharts;
    }
    out << "import: " << imported << (imported == 1 ? " song" : " songs") << " imported, " << failed << " failed";
    if (refused) out << ", " << refused << (refused == 1 ? " chart" : " charts") << " refused";
    out << std::endl;
    return failed == 0 ? 0 : 1;
}

}  // namespace app
