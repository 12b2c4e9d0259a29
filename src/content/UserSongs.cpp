/*
 * Finds the player's song folders on a background thread, turns the result into menu entries, and
 * serves a chosen song to the asset catalogue. A scan reads the folders with ReadUserSongFolder
 * and gathers songs and problems into one UserSongScan, which UserBundles lists and the key
 * resolver searches by asset name. Loading a song reads its folder again and borrows the stage of
 * a demo song. The scan state is one process-wide object guarded by a mutex: a folder must be
 * named with UseFolder before Start or Wait can do anything, and Reset forgets it.
 */
#include "content/UserSongs.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "chart/BundleConversion.h"
#include "chart/ChartLimits.h"
#include "chart/SongMetaJson.h"
#include "chart/VyxSong.h"
#include "content/ContentLoader.h"
#include "platform/DataFolder.h"
#include "platform/StaticReset.h"
#include "platform/assets/Catalogue.h"

namespace content {
namespace fs = std::filesystem;
using platform::assets::LoadContext;
using platform::assets::LoadError;
using platform::assets::PathBase;

namespace {

constexpr std::string_view kChartPrefix = "Chart-";
constexpr std::string_view kChartSuffix = ".json";

std::string Lower(std::string text) {
    // tolower is undefined for negative values, which bytes outside ASCII are where char is
    // signed, hence the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The first file of the folder whose name is one of `names` (letter case ignored), in the
// order of `names`.
std::string FindAudio(const std::vector<fs::path>& files, std::initializer_list<const char*> names) {
    // Names are the outer loop, so with both Inst.wav and INST.OGG present the one listed first,
    // inst.ogg, wins. `names` must be lower case, since only the file's side is lowered. The name
    // is returned as spelled on disk, so that it also opens on a case-sensitive file system.
    for (const char* name : names) {
        for (const auto& file : files) {
            if (Lower(file.filename().string()) == name) return file.filename().string();
        }
    }
    return {};
}

// The usual difficulty names first, easiest to hardest (easy, normal and hard as the demo songs
// have them, with beginner, medium and challenge among them), then the order the meta lists,
// then by name.
int KnownRank(const std::string& difficulty) {
    const std::string lower = Lower(difficulty);
    if (lower == "beginner") return 0;
    if (lower == "easy") return 1;
    if (lower == "normal" || lower == "medium") return 2;
    if (lower == "hard") return 3;
    if (lower == "challenge") return 4;
    // Unknown names tie here, as normal and medium do at 2; the further sort keys in
    // ReadUserSongFolder settle such ties.
    return 5;
}

// The result is rich text, which UserBundles hands to the menu as it is. A name outside the list
// keeps its spelling but for a capital first letter and lost angle brackets: "expert" shows as
// Expert. "Chart-.json", with nothing between prefix and suffix, shows as Chart.
std::string LabelFor(const std::string& difficulty) {
    const std::string lower = Lower(difficulty);
    if (lower == "easy") return "<color=#6BFF6B>Easy</color>";
    if (lower == "normal") return "<color=yellow>Normal</color>";
    if (lower == "hard") return "<color=#FF6B6B>Hard</color>";
    if (lower == "medium") return "<color=yellow>Medium</color>";
    if (lower == "beginner") return "<color=#9EE7FF>Beginner</color>";
    if (lower == "challenge") return "<color=#FF6BD5>Challenge</color>";
    std::string shown = difficulty.empty() ? std::string("Chart") : difficulty;
    shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
    // A difficulty is plain text; tags in a file name would change the label's look.
    std::erase(shown, '<');
    std::erase(shown, '>');
    return "<color=#C8A2FF>" + shown + "</color>";
}

// A piece of an asset name: an underscore would move where the title starts and ends.
std::string AssetPiece(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// Folders whose names start with a dot are the system's or an import still being written.
bool Hidden(const fs::path& folder) { return folder.filename().string().rfind('.', 0) == 0; }

// One scan, shared by its thread and the library: a scan that never ends (a folder on a mount
// that stopped answering) keeps only itself alive, and nobody waits for it once it is given up.
struct ScanJob {
    std::shared_ptr<const UserSongScan> scan;  // set once the scan is done
    bool abandoned = false;
};

// `mutex` guards these fields and also those of the ScanJob, which the worker fills in. `ready` is
// signalled when a job gets its scan or is abandoned. `job` is set exactly while `started` is
// true.
struct LibraryState {
    std::mutex mutex;
    std::condition_variable ready;
    std::thread worker;
    fs::path folder;       // the data folder to scan; empty: none
    bool started = false;
    std::shared_ptr<ScanJob> job;
    UserSongLibrary::Scanner scanner;  // empty: ScanUserSongs

    // Leaves the running scan behind without waiting for it (the caller holds `mutex`): the
    // thread goes once its scan returns, and whoever waits for it is let go at once.
    std::thread Abandon() {
        // Moving the thread out leaves `worker` empty for the next Start: assigning to a
        // std::thread that is still joinable ends the program.
        std::thread running = std::move(worker);
        if (job) {
            job->abandoned = true;
            ready.notify_all();
            // A scan still running is detached, since joining it could block for good. A finished
            // one stays joinable and is returned for the caller to join.
            if (!job->scan && running.joinable()) running.detach();
        }
        job.reset();
        started = false;
        return running;
    }
};

LibraryState& Library() {
    // Never destroyed: a scan thread left running at exit may still touch it.
    static LibraryState* state = new LibraryState;
    return *state;
}

// Reset leaves the scanner in place, so it is cleared separately here; with an empty one Start
// falls back to ScanUserSongs.
const platform::StaticResetRegistration resetLibrary([] {
    UserSongLibrary::Reset();
    UserSongLibrary::SetScanner({});
});

}  // namespace

// The checks throw at the first fault, so a folder yields one reason. assetName stays empty,
// because only ScanUserSongs knows which names are taken. Without `checkCharts` the charts are
// listed by file name but not opened, and facts, details and hasCover keep their defaults.
UserSong ReadUserSongFolder(const fs::path& folder, bool checkCharts) {
    UserSong song;
    song.path = folder;
    song.folder = folder.filename().string();
    song.bundle = folder.parent_path().filename().string();
    const fs::path metaFile = folder / "meta.json";
    if (!platform::Files::IsFile(metaFile)) throw std::runtime_error("no meta.json");
    const std::string metaText = platform::Files::ReadText(metaFile);
    try {
        // The form is tested before ReadSongMetaV2 runs, so that the reason can name the
        // conversion. This throw lands in the catch below and gets the "meta.json: " prefix too.
        if (Vyxora::DetectMetaForm(metaText) == Vyxora::MetaForm::Old)
            throw std::runtime_error("it is in the old form (beatduel migrate converts it)");
        song.meta = Vyxora::ReadSongMetaV2(metaText);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("meta.json: ") + error.what());
    }
    // These are filled in after the read, because the assignment above replaces the whole of
    // song.meta.
    song.meta.songPath = folder.string();
    song.meta.bundleMeta.bundleName = song.bundle;

    const std::vector<fs::path> files = platform::Files::ListFiles(folder);
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        // Letter case counts here, unlike for the audio files. A name that passes has at least 11
        // characters, so the lengths below cannot go under zero: "Chart-hard.json" has 15, and
        // less 6 for the prefix and 5 for the suffix the 4 from position 6 are "hard".
        if (name.size() < kChartPrefix.size() + kChartSuffix.size() || name.rfind(kChartPrefix, 0) != 0 ||
            name.compare(name.size() - kChartSuffix.size(), kChartSuffix.size(), kChartSuffix) != 0)
            continue;
        UserChart chart;
        chart.fileName = name;
        chart.difficulty = name.substr(kChartPrefix.size(), name.size() - kChartPrefix.size() - kChartSuffix.size());
        chart.label = LabelFor(chart.difficulty);
        song.charts.push_back(std::move(chart));
    }
    if (song.charts.empty()) {
        throw std::runtime_error(platform::Files::IsFile(folder / "Chart.json")
                                     ? "its chart is still named Chart.json (the old layout; beatduel migrate converts it)"
                                     : "no chart (Chart-<difficulty>.json)");
    }
    const std::vector<std::string> listed = song.meta.difficulties.value_or(std::vector<std::string>{});
    // The first match in the meta's list counts, letter case ignored. A difficulty that is not
    // listed gets listed.size() and so goes after the listed ones.
    auto listedRank = [&](const std::string& difficulty) {
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (Lower(listed[i]) == Lower(difficulty)) return static_cast<int>(i);
        }
        return static_cast<int>(listed.size());
    };
    // Charts named hard, expert and easy come out as easy (1), hard (3), expert (5). UserBundles
    // lists the labels in this order and LoadUserSongAsyncData adds the chart texts in it, so both
    // depend on this one sort for a menu position to mean the same chart.
    std::stable_sort(song.charts.begin(), song.charts.end(), [&](const UserChart& a, const UserChart& b) {
        const auto keyA = std::make_tuple(KnownRank(a.difficulty), listedRank(a.difficulty), a.fileName);
        const auto keyB = std::make_tuple(KnownRank(b.difficulty), listedRank(b.difficulty), b.fileName);
        return keyA < keyB;
    });
    if (checkCharts) {
        for (const auto& chart : song.charts) {
            try {
                const std::string text = platform::Files::ReadText(folder / chart.fileName);
                const Vyxora::VyxSong parsed(text, Vyxora::VyxSong::DataReadType::AsRawJson);
                // Only an issue that FirstError picks out rejects the song; other issues are
                // passed over. As any failure throws, facts.charts ends with one entry for each of
                // song.charts, at the same index.
                const std::vector<Vyxora::ChartIssue> issues = Vyxora::CheckChartLimits(text);
                if (const auto* error = Vyxora::FirstError(issues)) throw std::runtime_error(error->message);
                song.facts.charts.push_back(FactsOfChart(parsed));
            } catch (const std::exception& error) {
                throw std::runtime_error(chart.fileName + ": " + error.what());
            }
        }
    }

    song.instFile = FindAudio(files, {"inst.ogg", "inst.wav"});
    if (song.instFile.empty()) throw std::runtime_error("no instrumental (Inst.ogg or Inst.wav)");
    song.voicesFile = FindAudio(files, {"voices.ogg", "voices.wav"});
    // The audio is opened only when the song loads: a FIFO or a device in its place is named
    // here, in the scan, instead.
    for (const std::string* audio : {&song.instFile, &song.voicesFile}) {
        if (!audio->empty() && !platform::Files::IsFile(folder / *audio))
            throw std::runtime_error(*audio + " is not a regular file");
    }
    if (checkCharts) {
        double longest = -1;
        for (const ChartFacts& chart : song.facts.charts) longest = std::max(longest, chart.lastNoteSeconds);
        // The length of the music itself is preferred; the latest last note among the charts
        // stands in when there is none to be had.
        song.facts.lengthSeconds = MusicLengthSeconds(folder / song.instFile).value_or(longest);
        song.details = ReadUserSongDetails(folder).value_or(UserSongDetails{});
        song.hasCover = platform::Files::IsFile(folder / kCoverFileName);
    }
    return song;
}

// A fault costs as little as possible: a bad song only itself, an unreadable bundle only that
// bundle, and a failure to list the bundles ends the scan with the songs found so far. A missing
// Bundles folder gives an empty scan, not a problem.
UserSongScan ScanUserSongs(const fs::path& dataFolder) {
    UserSongScan scan;
    const fs::path bundles = dataFolder / Vyxora::kBundlesFolder;
    if (!platform::Files::IsFolder(bundles)) return scan;
    std::set<std::string> taken;
    try {
        for (const auto& bundle : platform::Files::ListFolders(bundles)) {
            if (Hidden(bundle)) continue;
            std::vector<fs::path> songs;
            try {
                songs = platform::Files::ListFolders(bundle);
            } catch (const std::exception& error) {
                scan.problems.push_back({bundle.lexically_relative(dataFolder).generic_string(), error.what()});
                continue;
            }
            for (const auto& folder : songs) {
                if (Hidden(folder)) continue;
                const std::string where = folder.lexically_relative(dataFolder).generic_string();
                try {
                    UserSong song = ReadUserSongFolder(folder);
                    const std::string base = std::string(kUserSongPrefix) + AssetPiece(song.bundle) + "_" + AssetPiece(song.folder);
                    std::string name = base;
                    // AssetPiece can make two folders alike: bundles "a_b" and "a b", each with a
                    // song "c", both give "user:a b_c", so the second one met becomes "user:a b_c
                    // (2)".
                    for (int n = 2; taken.count(name); ++n) name = base + " (" + std::to_string(n) + ")";
                    taken.insert(name);
                    song.assetName = std::move(name);
                    scan.songs.push_back(std::move(song));
                } catch (const std::exception& error) {
                    scan.problems.push_back({where, error.what()});
                }
            }
        }
    } catch (const std::exception& error) {
        scan.problems.push_back({std::string(Vyxora::kBundlesFolder), error.what()});
    }
    return scan;
}

std::vector<BundleAsyncData> UserBundles(const UserSongScan& scan) {
    std::vector<BundleAsyncData> bundles;
    for (const auto& song : scan.songs) {
        // Only the last bundle is compared, so the songs of a bundle must lie together, as
        // ScanUserSongs leaves them; otherwise it would be listed twice. Until the closing loop
        // `description` holds the bare folder name for this test, since BundleName carries colour
        // tags.
        if (bundles.empty() || bundles.back().description != song.bundle) {
            BundleAsyncData bundle;
            bundle.BundleName = "<color=#9ECBFF>" + song.bundle + "</color>";
            bundle.description = song.bundle;
            bundles.push_back(std::move(bundle));
        }
        SongMenuAsyncData entry;
        entry.assetName = song.assetName;
        entry.songName = song.meta.songName.value_or(song.folder);
        entry.charName = song.meta.characterName.value_or("");
        entry.artist = entry.charName;
        entry.charter = song.details.charter;
        entry.facts = song.facts;
        entry.userCover = song.hasCover;
        entry.Charts.clear();
        for (const auto& chart : song.charts) entry.Charts.push_back(chart.label);
        bundles.back().songs.push_back(std::move(entry));
    }
    for (auto& bundle : bundles) {
        bundle.description = "Your songs in \"" + std::string(Vyxora::kBundlesFolder) + "/" + bundle.description + "\"";
    }
    return bundles;
}

void UserSongLibrary::UseFolder(const fs::path& dataFolder) {
    // Reset locks the same mutex, which is not recursive, so it has to run before the lock below.
    // It also clears the folder, so the new one is set after it. A scan still running is left
    // behind, not waited for.
    Reset();
    auto& state = Library();
    std::lock_guard lock(state.mutex);
    state.folder = dataFolder;
}

void UserSongLibrary::Start() {
    auto& state = Library();
    std::lock_guard lock(state.mutex);
    // Repeated calls, such as the one in Wait, share the scan already started, finished or not.
    if (state.started || state.folder.empty()) return;
    state.started = true;
    state.job = std::make_shared<ScanJob>();
    Scanner scan = state.scanner ? state.scanner : Scanner(&ScanUserSongs);
    // The thread holds its job, never the library's state past its own end.
    state.worker = std::thread([dataFolder = state.folder, job = state.job, scan = std::move(scan), &state] {
        // The scan runs on copies and before the lock is taken, so TryGet and Reset are not held
        // up by it, and a later UseFolder or SetScanner does not change it. An abandoned job still
        // gets its result, which goes away with the job.
        auto found = std::make_shared<const UserSongScan>(scan(dataFolder));
        std::lock_guard inner(state.mutex);
        job->scan = std::move(found);
        state.ready.notify_all();
    });
}

void UserSongLibrary::Start(const fs::path& dataFolder) {
    UseFolder(dataFolder);
    Start();
}

bool UserSongLibrary::HasFolder() {
    auto& state = Library();
    std::lock_guard lock(state.mutex);
    return !state.folder.empty();
}

std::shared_ptr<const UserSongScan> UserSongLibrary::Wait() {
    Start();
    auto& state = Library();
    std::unique_lock lock(state.mutex);
    // The copy keeps the job in reach after Reset drops the library's own pointer; the wait then
    // ends through `abandoned`, and the caller gets null even if a scan had come in. There is no
    // job at all when no folder is named.
    const std::shared_ptr<ScanJob> job = state.job;
    if (!job) return nullptr;
    state.ready.wait(lock, [&] { return job->scan != nullptr || job->abandoned; });
    return job->abandoned ? nullptr : job->scan;
}

std::shared_ptr<const UserSongScan> UserSongLibrary::TryGet() {
    auto& state = Library();
    std::lock_guard lock(state.mutex);
    return state.job ? state.job->scan : nullptr;
}

void UserSongLibrary::Reset() {
    auto& state = Library();
    // The thread is taken out under the lock but joined outside it, so other callers are not held
    // up by the join.
    std::thread finished;
    {
        std::lock_guard lock(state.mutex);
        finished = state.Abandon();
        state.folder.clear();
    }
    // Only a thread whose scan is done is left here; it is leaving already.
    if (finished.joinable()) finished.join();
}

void UserSongLibrary::SetScanner(Scanner scanner) {
    auto& state = Library();
    std::lock_guard lock(state.mutex);
    state.scanner = std::move(scanner);
}

void RegisterUserSongs(platform::assets::Catalogue& catalogue) {
    catalogue.SetKeyResolver([](const std::string& key) -> std::optional<platform::assets::CatalogueKey> {
        // Other keys are turned down before Wait, so looking up demo content neither starts a scan
        // nor waits for one.
        if (!IsUserSongKey(key)) return std::nullopt;
        const auto scan = UserSongLibrary::Wait();
        if (!scan) return std::nullopt;
        for (const auto& song : scan->songs) {
            if (song.assetName == key) return platform::assets::CatalogueKey{key, "song", "meta.json", "", song.path};
        }
        return std::nullopt;
    });
}

std::shared_ptr<SongAsyncData> LoadUserSongAsyncData(LoadContext& context, const platform::assets::Catalogue& catalogue) {
    UserSong song;
    try {
        // The folder is read anew, not taken from the scan, so a song changed or removed since
        // then fails here with its reason. `false` skips parsing the charts, which the scan has
        // done.
        song = ReadUserSongFolder(context.RecordRoot(), false);
    } catch (const std::exception& error) {
        throw LoadError(error.what());
    }
    // The stage, singers and skins come from a demo song: the one the meta names under
    // "Stage" if it is one, else the first demo song outside the asset packs that loads.
    std::vector<platform::assets::CatalogueKey> candidates;
    if (song.meta.stage) {
        // A stage name that does not fit is passed over without an error. One that fits is added
        // again by the loop below, which costs no more than a second try if it fails to load.
        if (auto named = catalogue.FindKey(*song.meta.stage); named && named->kind == "song" && named->pack.empty())
            candidates.push_back(*named);
    }
    for (const auto& key : catalogue.Keys()) {
        if (key.kind == "song" && key.pack.empty()) candidates.push_back(key);
    }
    std::shared_ptr<SongAsyncData> record;
    std::string firstError = "the content has no song outside the asset packs to lend its stage";
    for (const auto& candidate : candidates) {
        try {
            record = LoadSongStage(context, candidate.path);
            break;
        } catch (const LoadError& error) {
            // Only the first candidate's error is kept, which is that of the named stage when
            // there is one. With no candidates the text above stands.
            if (record == nullptr && &candidate == &candidates.front()) firstError = error.what();
        }
    }
    if (!record) throw LoadError(firstError);
    for (const auto& chart : song.charts)
        record->Charts.push_back(TextAsset{chart.fileName, context.ReadText(chart.fileName, PathBase::Record)});
    record->Inst = context.Clip(song.instFile, PathBase::Record);
    if (!song.voicesFile.empty()) record->Voices = context.Clip(song.voicesFile, PathBase::Record);
    return record;
}

}  // namespace content
