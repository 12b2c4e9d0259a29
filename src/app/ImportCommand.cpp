/*
 * Implements the import command: it settles the arguments, turns the given path into a list of
 * song sources, and imports them one by one. Each source is first read completely into memory,
 * where its charts are converted and checked, and is then written to a staging folder that is
 * renamed into the bundle as the last step. An exception ends the song it came from but not the
 * ones after it, while a chart that is refused costs only itself. Report lines gather in a result
 * owned by the main loop, so they are printed for failed songs as well.
 */
#include "app/ImportCommand.h"

#include "app/ImportCover.h"
#include "content/UserSongDetails.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <set>

#include "app/AudioTranscode.h"
#include "app/DataCommandArgs.h"
#include "app/ImportAudioCheck.h"
#include "app/ImportChartCheck.h"
#include "app/ImportArchive.h"
#include "chart/BundleConversion.h"
#include "chart/OsuFile.h"
#include "chart/SongMetaJson.h"
#include "chart/StepFile.h"
#include "chart/StepFileText.h"
#include "content/UserSongs.h"
#include "platform/DataFolder.h"

namespace app {
namespace {
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: beatduel import FILE.sm|FILE.ssc|FILE.osu|FILE.osz|PACK.zip|FOLDER [--data DIR] [--bundle NAME]\n"
    "                       [--encoding LIST]\n"
    "  Turns StepMania simfiles (their dance-single charts) and osu!mania 4-key beatmaps into song\n"
    "  folders under DIR/Bundles/NAME/ (NAME defaults to \"Imported\", or to the pack's name for a\n"
    "  folder or zip of song folders). FOLDER is a song folder holding a simfile or beatmaps, or a\n"
    "  folder of such song folders; FILE.osz is a zipped osu! song folder, PACK.zip a zipped pack\n"
    "  (song folders, or one folder of them).\n"
    "  --encoding: the text encodings a simfile may be in, tried in turn, by their iconv names\n"
    "  (default UTF-8,CP932,WINDOWS-1252,ISO-8859-1).\n";

constexpr const char* kDefaultBundle = "Imported";
// Simfiles are text: a long one with many charts is a megabyte.
constexpr std::size_t kMaxSimFileBytes = 16u << 20;

// Empty entries are dropped: "UTF-8,,CP932," gives two names. Text that is empty or only commas
// gives an empty list, which the caller has to refuse. Without a further comma the end of the text
// stands in for one, and start then passes the size and ends the loop.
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
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 0x7F can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A folder name made from a title: the nine illegal characters and control characters go,
// spaces at the ends too; nothing usable gives nothing.
std::optional<std::string> FolderName(const std::string& title) {
    std::string name = Vyxora::StripIllegalCharacters(title);
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    // Dots at the front go along with spaces, so ". .Song" becomes "Song" and "..." gives nothing.
    // A result can thus be neither "." nor "..", and cannot clash with the staging folders, whose
    // names begin with a dot.
    const auto first = name.find_first_not_of(" .");
    if (first == std::string::npos) return std::nullopt;
    name = name.substr(first);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    return Vyxora::StepMania::CutUtf8(name, 100);
}

// The file's extension is lowered before the comparison, so the extensions passed in must be lower
// case and include the dot.
bool HasExtension(const fs::path& file, std::initializer_list<const char*> extensions) {
    const std::string extension = Lower(file.extension().string());
    for (const char* each : extensions)
        if (extension == each) return true;
    return false;
}

// The simfile of a song folder: its .ssc, else its .sm.
std::optional<fs::path> SimFileIn(const fs::path& folder) {
    // An .sm is only remembered, since an .ssc may still follow in the listing; the first .sm
    // found is the one kept.
    std::optional<fs::path> sm;
    for (const auto& file : platform::Files::ListFiles(folder)) {
        if (HasExtension(file, {".ssc"})) return file;
        if (HasExtension(file, {".sm"}) && !sm) sm = file;
    }
    return sm;
}

// The beatmaps of an osu! song folder, in name order.
std::vector<fs::path> BeatmapsIn(const fs::path& folder) {
    std::vector<fs::path> beatmaps;
    for (const auto& file : platform::Files::ListFiles(folder))
        if (HasExtension(file, {".osu"})) beatmaps.push_back(file);
    // The order matters beyond the report: the first playable beatmap decides the song's title and
    // audio, so sorting makes that choice independent of the listing order.
    std::sort(beatmaps.begin(), beatmaps.end());
    return beatmaps;
}

// One song to import: a simfile, or the beatmaps of one osu! song.
struct SongSource {
    // One of simfile and beatmaps is filled, and ImportOne picks the reader by whether beatmaps is
    // empty.
    fs::path simfile;
    std::vector<fs::path> beatmaps;
    std::string shown;  // how the report names it
};

// A simfile wins when the folder holds beatmaps as well; the beatmaps are then not looked at.
// Gives nothing for a folder with neither, which lets the callers look one level deeper.
std::optional<SongSource> SongSourceIn(const fs::path& folder, const std::string& shown) {
    if (auto simfile = SimFileIn(folder)) return SongSource{*simfile, {}, shown + "/" + simfile->filename().string()};
    if (auto beatmaps = BeatmapsIn(folder); !beatmaps.empty()) return SongSource{{}, std::move(beatmaps), shown};
    return std::nullopt;
}

// Filled step by step through a reference, so lines and refusedCharts keep what was found before
// an exception. The folder is set only once the song is in its final place.
struct Imported {
    std::string folder;  // relative to the data folder
    std::vector<std::string> lines;
    int refusedCharts = 0;
};

struct ChartToWrite {
    std::string fileName;
    std::string json;
    std::string summary;  // what the report says of it after its file name
};

// A song read from its source, its charts converted and checked, not written yet.
struct SongToWrite {
    std::string title;
    std::string artist;
    std::string description;
    fs::path folder;    // the source's folder, where its audio is
    std::string music;  // as the source names it
    std::vector<ChartToWrite> charts;
    content::UserSongDetails details;
    std::vector<std::string> covers;  // pictures the source names, the best cover first
};

// Names, converts and checks one chart: one the game would refuse is reported and left out,
// and the others are still imported. `convert` gives the chart text and its summary.
template <typename Convert>
void AddChart(const std::string& difficulty, SongToWrite& song, std::set<std::string>& names, Imported& result,
              Convert&& convert) {
    // A name that cannot become a file name is reported as skipped, and does not count among the
    // refused charts.
    auto fileName = Vyxora::ChartFileNameFor(difficulty);
    if (!fileName) {
        result.lines.push_back("skipped the chart \"" + difficulty + "\": its name makes no safe file name");
        return;
    }
    // Takes off the 5 characters of ".json" so that a number can go before the extension: a second
    // chart of the same name ends in "-2.json", a third in "-3.json".
    const std::string base = fileName->substr(0, fileName->size() - 5);
    for (int n = 2; names.count(*fileName); ++n) *fileName = base + "-" + std::to_string(n) + ".json";
    std::optional<std::string> problem;
    try {
        auto [json, summary] = convert();
        problem = WrittenChartProblem(json);
        if (!problem) {
            // The name is reserved only after the chart has passed, so a refused chart leaves it
            // free for a later one of the same difficulty.
            names.insert(*fileName);
            song.charts.push_back({*fileName, std::move(json), std::move(summary)});
        }
    } catch (const std::exception& error) {
        // A converter that throws is treated like a chart the game refuses: the reason is reported
        // and the song goes on.
        problem = error.what();
    }
    if (problem) {
        result.lines.push_back("refused the chart \"" + difficulty + "\": " + *problem);
        ++result.refusedCharts;
    }
}

// Result collects notes and refusals on the way; the function throws when no chart is left or no
// audio is named, since neither would make a song.
SongToWrite ReadStepManiaSong(const fs::path& simfile, const std::vector<std::string>& encodings, Imported& result) {
    const auto text = Vyxora::StepMania::ToUtf8(platform::Files::ReadText(simfile, kMaxSimFileBytes), encodings);
    // Needs a non-empty list, which the command checks for --encoding. The line appears only when
    // the first choice was not the encoding used, as a hint that the text may have been misread.
    if (text.encoding != encodings.front()) result.lines.push_back("read as " + text.encoding + " text");
    const Vyxora::StepMania::SimFile file = Vyxora::StepMania::ParseSimFile(text.text);
    // File names are bytes too, in whatever encoding the simfile's author had.
    auto nameText = [&](const fs::path& name) {
        try {
            return Vyxora::StepMania::ToUtf8(name.string(), encodings).text;
        } catch (const std::exception&) {
            // ISO-8859-1 has a character for each byte value, so a file name that fits none of the
            // listed encodings still gets a readable form instead of failing the song.
            return Vyxora::StepMania::ToUtf8(name.string(), {"ISO-8859-1"}).text;
        }
    };
    SongToWrite song;
    song.title = file.title.empty() ? nameText(simfile.stem()) : file.title;
    song.artist = file.artist;
    song.description = "Imported from " + nameText(simfile.filename()) +
                       (file.credit.empty() ? std::string() : "; steps by " + file.credit);
    song.folder = simfile.parent_path();
    song.music = file.music;
    song.details.charter = file.credit;
    // A start of 0 is a valid preview at the beginning of the song, so only a negative one counts
    // as not given; a length must be above 0 to be kept.
    if (file.sampleStartSeconds >= 0) song.details.previewStartSeconds = file.sampleStartSeconds;
    if (file.sampleLengthSeconds > 0) song.details.previewLengthSeconds = file.sampleLengthSeconds;
    // A jacket is square, like the cover; a banner or a background is cut from less.
    song.covers = {file.jacket, file.banner, file.background};
    std::set<std::string> names;
    for (const auto& chart : file.charts) {
        if (Lower(chart.stepsType) != "dance-single") {
            result.lines.push_back("skipped a " + chart.stepsType + " chart (only dance-single is read)");
            continue;
        }
        // An edit chart is named after its description, because several charts of one song may all
        // be called "Edit". With difficulty "Edit" and description "Stream" it becomes "Stream",
        // while "Hard" stays "Hard". A chart without a difficulty is treated as an edit.
        std::string difficulty = chart.difficulty.empty() ? "Edit" : chart.difficulty;
        if (Lower(difficulty) == "edit" && !chart.description.empty()) difficulty = chart.description;
        AddChart(difficulty, song, names, result, [&] {
            const auto c = Vyxora::StepMania::ConvertChart(chart, song.title);
            // Rolls are counted within the holds and not added again: 200 taps and 30 holds, 4 of
            // them rolls, read "230 notes (30 holds, 4 of them rolls)".
            std::string line = std::to_string(c.taps + c.holds) + " notes (" + std::to_string(c.holds) + " holds, " +
                               std::to_string(c.rolls) + " of them rolls)";
            if (c.mines) line += ", " + std::to_string(c.mines) + " mines left out";
            if (c.lifts) line += ", " + std::to_string(c.lifts) + " lifts left out";
            if (c.fakes) line += ", " + std::to_string(c.fakes) + " fakes left out";
            if (c.beforeStart) line += ", " + std::to_string(c.beforeStart) + " notes before the audio starts left out";
            return std::pair{c.json, line};
        });
    }
    // Checked after all charts, so the report already holds a line for each one left out.
    if (song.charts.empty())
        throw std::runtime_error(result.refusedCharts ? "none of its dance-single charts can be played"
                                                      : "it has no dance-single chart");
    if (song.music.empty()) throw std::runtime_error("it names no audio (#MUSIC)");
    return song;
}

// The beatmaps of one song: each is a difficulty. They share the song's audio; the first one
// the game can play gives the title, artist and audio.
SongToWrite ReadOsuSong(const std::vector<fs::path>& beatmaps, Imported& result) {
    SongToWrite song;
    song.folder = beatmaps.front().parent_path();
    std::set<std::string> names;
    // A set, so a creator of several difficulties is named once, and the names come out sorted.
    std::set<std::string> creators;
    for (const auto& path : beatmaps) {
        const std::string fileName = path.filename().string();
        Vyxora::Osu::Beatmap beatmap;
        // A beatmap that cannot be read or parsed costs only its own difficulty; the loop goes on
        // with the next file.
        try {
            beatmap = Vyxora::Osu::ParseBeatmap(platform::Files::ReadText(path, kMaxSimFileBytes));
        } catch (const std::exception& error) {
            result.lines.push_back("refused the beatmap \"" + fileName + "\": " + error.what());
            ++result.refusedCharts;
            continue;
        }
        const std::string difficulty = beatmap.version.empty() ? path.stem().string() : beatmap.version;
        // Tested before the song's details are taken from the beatmap, so one that the game cannot
        // play does not give the song its title or audio.
        if (const std::string refused = Vyxora::Osu::RefusalReason(beatmap); !refused.empty()) {
            result.lines.push_back("refused the chart \"" + difficulty + "\" (" + fileName + "): " + refused);
            ++result.refusedCharts;
            continue;
        }
        // No chart kept yet means this beatmap leads the song. If its chart is then refused, the
        // next playable beatmap comes through here again and replaces the title, artist, audio and
        // cover.
        if (song.charts.empty()) {
            song.title = beatmap.title.empty() ? path.parent_path().filename().string() : beatmap.title;
            song.artist = beatmap.artist;
            song.music = beatmap.audioFilename;
            // Milliseconds to seconds: 12500 gives 12.5. A negative value leaves the preview start
            // unset.
            if (beatmap.previewMs >= 0) song.details.previewStartSeconds = beatmap.previewMs / 1000.0;
            song.covers = {beatmap.background};
        } else if (beatmap.audioFilename != song.music) {
            // The song folder gets a single audio file, and this beatmap's notes are timed to
            // another one, so it cannot join the song.
            result.lines.push_back("refused the chart \"" + difficulty + "\" (" + fileName + "): it plays \"" +
                                   beatmap.audioFilename + "\", not the song's \"" + song.music + "\"");
            ++result.refusedCharts;
            continue;
        }
        // AddChart returns nothing, so a grown list is the sign that the chart was kept. Only
        // creators of kept charts are credited.
        const std::size_t before = song.charts.size();
        AddChart(difficulty, song, names, result, [&] {
            const auto c = Vyxora::Osu::ConvertBeatmap(beatmap, song.title);
            std::string line = std::to_string(c.taps + c.holds) + " notes (" + std::to_string(c.holds) + " holds)";
            if (c.otherObjects) line += ", " + std::to_string(c.otherObjects) + " sliders and spinners left out";
            if (c.beforeStart) line += ", " + std::to_string(c.beforeStart) + " notes before the audio starts left out";
            return std::pair{c.json, line};
        });
        if (song.charts.size() > before && !beatmap.creator.empty()) creators.insert(beatmap.creator);
        if (song.charts.empty()) song.music.clear();  // the next playable beatmap gives the song's audio
    }
    if (song.charts.empty())
        throw std::runtime_error(result.refusedCharts ? "none of its beatmaps can be played" : "it has no beatmap");
    if (song.music.empty()) throw std::runtime_error("it names no audio (AudioFilename)");
    std::string by;
    for (const auto& creator : creators) by += (by.empty() ? "" : ", ") + creator;
    song.description = "Imported from " + beatmaps.front().parent_path().filename().string() +
                       (by.empty() ? std::string() : "; beatmaps by " + by);
    song.details.charter = by;
    return song;
}

// Fills `result` as it goes, so that what was found is reported also when the song fails.
void WriteSong(const SongToWrite& song, const fs::path& data, const std::string& bundle, Imported& result) {
    // The title and the audio are checked before the bundle is touched, so a song that fails here
    // leaves nothing behind.
    const auto folderName = FolderName(song.title);
    if (!folderName) throw std::runtime_error("the title \"" + song.title + "\" makes no folder name");
    const CheckedAudio music = CheckAudioSource(song.folder, song.music);

    const fs::path bundleFolder = data / Vyxora::kBundlesFolder / bundle;
    const fs::path destination = bundleFolder / *folderName;
    // An existing song is never replaced. Two songs of one pack whose titles give the same folder
    // name therefore end with the first imported and the second failed.
    if (platform::Files::Exists(destination))
        throw std::runtime_error("\"" + destination.lexically_relative(data).generic_string() + "\" exists already");
    // Written under a hidden name and renamed at the end, so the song list never sees half a song.
    const fs::path staging = bundleFolder / ("." + *folderName + ".importing");
    std::error_code ignored;
    // Clears what an interrupted import may have left under the same name, so old files do not end
    // up in the new song. Finding nothing there is normal, hence the ignored error.
    fs::remove_all(staging, ignored);
    platform::Files::CreateFolder(staging);
    try {
        // Audio the game plays unchanged is copied byte for byte, which saves a second lossy
        // encoding; the rest is converted, with the length limit passed along.
        if (!music.copyAs.empty()) {
            fs::copy_file(music.file, staging / music.copyAs);
        } else {
            TranscodeToOgg(music.file, staging / "Inst.ogg", kMaxAudioSeconds);
            result.lines.push_back("audio \"" + song.music + "\" (" + music.probe.codec + ") converted to Inst.ogg");
        }
        Vyxora::SongMetaV2 meta;
        meta.songName = song.title;
        if (!song.artist.empty()) meta.characterName = song.artist;
        meta.songDescription = song.description;
        // The list is optional and must exist before the loop dereferences it.
        meta.difficulties.emplace();
        for (const auto& chart : song.charts) {
            platform::Files::WriteText(staging / chart.fileName, chart.json);
            // Cuts the difficulty back out of the file name: 6 characters in front and the 5 of
            // ".json" behind, 11 together. A 15-character name thus leaves 4. A number added for a
            // duplicate stays in, so the entry still matches its file.
            meta.difficulties->push_back(chart.fileName.substr(6, chart.fileName.size() - 11));
            result.lines.push_back(chart.fileName + ": " + chart.summary);
        }
        platform::Files::WriteText(staging / "meta.json", Vyxora::WriteSongMetaV2(meta));
        platform::Files::WriteText(staging / content::kDetailsFileName, content::WriteUserSongDetails(song.details));
        // A song without a usable cover is still imported; the returned text, if any, only adds a
        // line to the report.
        if (std::string cover = WriteCover(song.folder, song.covers, staging / content::kCoverFileName); !cover.empty())
            result.lines.push_back(std::move(cover));
        // Read back as the song list reads it, so a song the game would leave out is not kept.
        try {
            (void)content::ReadUserSongFolder(staging);
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("the game would not read the song written: ") + error.what());
        }
        // Must stay the last step that can fail on the song's files: after it the song is visible
        // under its final name, and the cleanup below looks only at the staging folder.
        platform::Files::Rename(staging, destination);
    } catch (...) {
        // The error_code overload keeps a failed cleanup from throwing, so the original exception
        // is the one passed on.
        fs::remove_all(staging, ignored);
        throw;
    }
    result.folder = destination.lexically_relative(data).generic_string();
}

void ImportOne(const SongSource& source, const fs::path& data, const std::string& bundle,
               const std::vector<std::string>& encodings, Imported& result) {
    const SongToWrite song = source.beatmaps.empty() ? ReadStepManiaSong(source.simfile, encodings, result)
                                                     : ReadOsuSong(source.beatmaps, result);
    WriteSong(song, data, bundle, result);
}

// The songs of a folder: the folder itself as a song folder, else each of its song folders.
// `packName` is set to the folder's name when it holds song folders.
std::vector<SongSource> SongSourcesIn(const fs::path& folder, const std::string& shown, std::optional<std::string>& packName) {
    // A folder that is itself a song leaves packName unset, so its song goes to the default
    // bundle. Otherwise the search goes exactly one level down.
    if (auto one = SongSourceIn(folder, shown)) return {*one};
    std::vector<SongSource> sources;
    for (const auto& song : platform::Files::ListFolders(folder))
        if (auto found = SongSourceIn(song, shown + "/" + song.filename().string())) sources.push_back(*found);
    if (!sources.empty()) packName = FolderName(fs::absolute(folder).lexically_normal().filename().string());
    return sources;
}

// A zipped pack unpacks to its song folders, or to one folder (the pack's) holding them; the
// bundle is named after that folder, else after the zip. A zip whose root is a song folder is
// one song.
std::vector<SongSource> PackSourcesIn(const fs::path& unpacked, const fs::path& zip, std::optional<std::string>& packName) {
    const std::string shown = zip.string();
    if (auto one = SongSourceIn(unpacked, shown)) return {*one};
    // The name found here would be that of the folder the zip was unpacked into, which means
    // nothing to the user, so it is dropped and the zip's own name is used: "Summer.zip" gives
    // "Summer".
    std::optional<std::string> ignored;
    if (auto sources = SongSourcesIn(unpacked, shown, ignored); !sources.empty()) {
        packName = FolderName(zip.stem().string());
        return sources;
    }
    const auto folders = platform::Files::ListFolders(unpacked);
    // Reached when neither the root nor its direct subfolders are songs. Only a single folder can
    // be the pack's wrapper; with none or several the result is empty, and the caller reports that
    // nothing was found.
    if (folders.size() != 1) return {};
    return SongSourcesIn(folders.front(), shown + "/" + folders.front().filename().string(), packName);
}

}  // namespace

int RunImportCommand(const std::vector<std::string>& args) { return RunImportCommand(args, std::cout, std::cerr); }

// Status 2 is returned for unusable arguments, before any song is looked for, and 1 when the
// source cannot be used or a song fails.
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
        // The name is accepted only if cleaning leaves it as it was: ".Pack" would become "Pack"
        // and is refused, so the user does not get a bundle under another name than the one typed.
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
            // Converts an empty text with each encoding alone, so that an exception about one of
            // them ends the command here, not in the middle of a pack. Passing the whole list
            // would not show which names had been tried.
            for (const auto& encoding : encodings) (void)Vyxora::StepMania::ToUtf8("", {encoding});
        } catch (const std::exception& error) {
            err << "beatduel import: " << error.what() << '\n';
            return 2;
        }
    }
    if (data.empty()) data = platform::DataFolder::Path();

    // An archive is unpacked into a folder of its own that lives as long as the import.
    std::optional<UnpackFolder> unpacked;
    std::vector<SongSource> sources;
    try {
        if (platform::Files::IsFile(source) && HasExtension(source, {".osz", ".zip"})) {
            unpacked.emplace();
            (void)UnpackArchive(source, unpacked->Path());
            std::optional<std::string> packName;
            // An .osz is taken as one song at its root, so it is not searched for song folders and
            // gives no bundle name.
            if (HasExtension(source, {".osz"})) {
                if (auto one = SongSourceIn(unpacked->Path(), source.string())) sources.push_back(*one);
            } else {
                sources = PackSourcesIn(unpacked->Path(), source, packName);
                // A name given with --bundle wins; the pack's name only fills the gap, and may
                // itself be missing.
                if (!bundle) bundle = packName;
            }
        } else if (platform::Files::IsFile(source) && HasExtension(source, {".osu"})) {
            sources.push_back({{}, {source}, source.string()});
        } else if (platform::Files::IsFile(source)) {
            // Any other file is read as a simfile, whatever its extension, so a wrong kind of file
            // shows up as a failed song and not as bad usage.
            sources.push_back({source, {}, source.string()});
        } else if (platform::Files::IsFolder(source)) {
            std::optional<std::string> packName;
            sources = SongSourcesIn(source, source.string(), packName);
            if (!bundle) bundle = packName;
        } else {
            err << "beatduel import: \"" << source.string() << "\" is neither a file nor a folder\n";
            return 1;
        }
    } catch (const std::exception& error) {
        err << "beatduel import: " << error.what() << '\n';
        return 1;
    }
    if (sources.empty()) {
        err << "beatduel import: no .sm, .ssc or .osu file in \"" << source.string() << "\"\n";
        return 1;
    }
    // Falls back when neither the user nor a pack gave a name, as with a single song.
    const std::string bundleName = bundle.value_or(kDefaultBundle);

    int imported = 0, failed = 0, refused = 0;
    for (const auto& each : sources) {
        // A fresh result for each song, declared outside the try so its lines can still be printed
        // after a failure, below the headline that says how the song ended.
        Imported song;
        try {
            ImportOne(each, data, bundleName, encodings, song);
            out << "imported " << each.shown << " into " << song.folder << '\n';
            ++imported;
        } catch (const std::exception& error) {
            out << "failed: " << each.shown << ": " << error.what() << '\n';
            ++failed;
        }
        for (const auto& line : song.lines) out << "  " << line << '\n';
        refused += song.refusedCharts;
    }
    out << "import: " << imported << (imported == 1 ? " song" : " songs") << " imported, " << failed << " failed";
    if (refused) out << ", " << refused << (refused == 1 ? " chart" : " charts") << " refused";
    out << std::endl;
    // Refused charts alone do not make the command fail: a song with one playable chart left
    // counts as imported.
    return failed == 0 ? 0 : 1;
}

}  // namespace app
