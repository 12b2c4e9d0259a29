/*
 * Takes song bundles out of the old folder, rewrites their metas and chart names in a holding
 * folder, then moves them to the final one. Step() hands control to the current stage's function;
 * after planning, that does one item of its queue or, once the queue is used up, builds the next
 * queue and changes stage_. The queues share the index next_, which goes back to 0 before a new
 * queue starts. Failures collect in summary_, and blocked_ carries the names of bundles to hold
 * back from one stage to the next.
 */
#include "chart/BundleConversion.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "chart/SongMetaJson.h"
#include "platform/DataFolder.h"

namespace Vyxora {
namespace fs = std::filesystem;
using platform::Files::IsFile;
using platform::Files::IsFolder;

namespace {

// A missing folder gives an empty list, not an error. The names come without their path, so one
// name can be looked up under each of the three bundle folders.
std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    if (!IsFolder(folder)) return names;
    for (const auto& path : platform::Files::ListFolders(folder)) names.push_back(path.filename().string());
    return names;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// Makes one pass per character and keeps the order of the rest: A/B: "C"? becomes AB C. The
// removed characters are ASCII, so multi-byte UTF-8 letters stay whole.
std::string StripIllegalCharacters(std::string_view input) {
    std::string text(input);
    for (const char illegal : {'?', '<', '>', ':', '"', '/', '\\', '|', '*'})
        text.erase(std::remove(text.begin(), text.end(), illegal), text.end());
    return text;
}

std::optional<std::string> ChartFileNameFor(std::string_view difficultyName) {
    // Stripping comes before the checks because it can create what they look for: ".?." only turns
    // into ".." once the question mark is gone.
    std::string name = StripIllegalCharacters(difficultyName);
    if (name.size() > kMaxDifficultyNameBytes) return std::nullopt;
    if (name.find("..") != std::string::npos) return std::nullopt;
    for (char& c : name) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative
        // and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return std::nullopt;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return "Chart-" + name + ".json";
}

// Looks for folders inside the two places, so an empty holding folder left by a finished run does
// not ask for another conversion.
bool NeedsBundleConversion(const fs::path& dataFolder) {
    try {
        return !FolderNames(dataFolder / kOldBundlesFolder).empty() ||
               !FolderNames(dataFolder / kTemporaryBundlesFolder).empty();
    } catch (const std::exception&) {
        return true;  // unreadable: the conversion will say why
    }
}

void RemoveEmptyOldFolder(const fs::path& dataFolder) {
    std::error_code error;
    const fs::path old = dataFolder / kOldBundlesFolder;
    // The error_code overloads keep this from throwing on a disk error, and fs::remove refuses a
    // folder that has gained an entry since the check.
    if (fs::is_directory(old, error) && fs::is_empty(old, error) && !error) fs::remove(old, error);
}

BundleConversion::BundleConversion(fs::path dataFolder)
    : data_(std::move(dataFolder)),
      old_(data_ / kOldBundlesFolder),
      temporary_(data_ / kTemporaryBundlesFolder),
      final_(data_ / kBundlesFolder) {}

// Works on the path text alone, so it also serves for paths that no longer exist. The data folder
// itself comes out as ".".
std::string BundleConversion::Relative(const fs::path& path) const {
    return path.lexically_relative(data_).generic_string();
}

// Just records the failure. A caller that must also hold the bundle back adds its name to blocked_
// itself.
void BundleConversion::Fail(const fs::path& where, std::string reason) {
    summary_.failures.push_back(ConversionFailure{Relative(where), std::move(reason)});
}

bool BundleConversion::Step() {
    try {
        switch (stage_) {
            case Stage::Planning: Plan(); break;
            case Stage::Moving: MoveNext(); break;
            case Stage::Converting: ConvertNext(); break;
            case Stage::Finishing: FinishNext(); break;
            case Stage::Done: return false;
        }
    } catch (const std::exception& error) {
        // Only the folder listings and the creation of the two folders get here; a run that
        // cannot list or create its folders has nothing more it can do.
        Fail(data_, error.what());
        Done();
    }
    return stage_ != Stage::Done;
}

void BundleConversion::RunToEnd() {
    while (Step()) {
    }
}

void BundleConversion::Plan() {
    text_ = kTextMoving;
    fill_ = 0.0f;
    // Both folders must exist before the first move, since bundles are moved to paths directly
    // inside them.
    platform::Files::CreateFolder(temporary_);
    platform::Files::CreateFolder(final_);
    const std::vector<std::string> waiting = FolderNames(temporary_);
    // Every destination is checked before anything moves, so a clash leaves its bundle whole
    // where it is instead of spread over three folders.
    for (const auto& name : FolderNames(old_)) {
        // With A and B in the old folder, B in the holding folder and A in the final one, neither
        // old bundle is queued, while the B already waiting is still converted and finished.
        if (Contains(waiting, name)) {
            Fail(old_ / name, "a bundle of the same name is in \"" + std::string(kTemporaryBundlesFolder) +
                                  "\" from an earlier run; it was left where it is");
        } else if (platform::Files::Exists(final_ / name)) {
            Fail(old_ / name, "\"" + Relative(final_ / name) + "\" exists already; it was left where it is");
        } else {
            toMove_.push_back(name);
        }
    }
    for (const auto& name : waiting) {
        if (platform::Files::Exists(final_ / name)) {
            Fail(temporary_ / name, "\"" + Relative(final_ / name) + "\" exists already; it was left where it is");
            // Blocking the name here keeps the bundle out of both the song queue and the finishing
            // queue.
            blocked_.push_back(name);
        }
    }
    stage_ = Stage::Moving;
}

void BundleConversion::MoveNext() {
    if (next_ < toMove_.size()) {
        // The index advances before the attempt, so a move that fails is not tried again in this
        // run.
        const std::string& name = toMove_[next_++];
        try {
            platform::Files::Move(old_ / name, temporary_ / name);
        } catch (const std::exception& error) {
            Fail(old_ / name, error.what());
        }
        return;
    }
    text_ = kTextConverting;
    fill_ = 0.0f;
    // Listed again from disk, this picks up the bundles just moved together with those waiting
    // from an earlier run. A bundle whose move failed is not there and so needs no blocking.
    for (const auto& bundle : FolderNames(temporary_)) {
        if (Contains(blocked_, bundle)) continue;
        for (const auto& song : platform::Files::ListFolders(temporary_ / bundle)) songs_.push_back(song);
    }
    next_ = 0;
    stage_ = Stage::Converting;
}

void BundleConversion::ConvertNext() {
    if (next_ < songs_.size()) {
        const fs::path& song = songs_[next_++];
        try {
            ConvertSong(song);
        } catch (const std::exception& error) {
            Fail(song, error.what());
            // The song's parent folder is its bundle: a failure in NewBundles/Pack/Song blocks
            // Pack. The bundle's other songs are still converted, and two failures merely list the
            // name twice.
            blocked_.push_back(song.parent_path().filename().string());
        }
        // After the first of 4 songs this is 0.25. An empty queue does not reach the division.
        fill_ = static_cast<float>(next_) / static_cast<float>(songs_.size());
        return;
    }
    text_ = kTextFinishing;
    for (const auto& bundle : FolderNames(temporary_)) {
        if (Contains(blocked_, bundle)) {
            bool reported = false;
            for (const auto& failure : summary_.failures)
                reported = reported || failure.what.rfind(Relative(temporary_ / bundle), 0) == 0;
            if (!reported) Fail(temporary_ / bundle, "kept back");
            continue;
        }
        toFinish_.push_back(bundle);
    }
    next_ = 0;
    stage_ = Stage::Finishing;
}

void BundleConversion::ConvertSong(const fs::path& song) {
    const fs::path meta = song / "meta.json";
    const fs::path chart = song / "Chart.json";
    const bool hasChart = IsFile(chart);
    if (!IsFile(meta)) {
        if (hasChart) {
            ++summary_.songsWithoutMeta;
        } else {
            ++summary_.foldersSkipped;
        }
        return;
    }
    // The raw text is kept because the backup must hold the old meta as it was, not a rewritten
    // form of it.
    const std::string text = platform::Files::ReadText(meta);
    MetaForm form;
    try {
        form = DetectMetaForm(text);
    } catch (const std::exception& error) {
        throw std::runtime_error("meta.json cannot be read: " + std::string(error.what()));
    }
    // Decided before anything is written, so a current meta is not stored as the backup of an old
    // one.
    if (form == MetaForm::Current) {
        ++summary_.songsAlreadyConverted;
        return;
    }
    SongMeta old;
    try {
        old = ReadSongMeta(text);
    } catch (const std::exception& error) {
        throw std::runtime_error("meta.json cannot be read: " + std::string(error.what()));
    }
    const std::string difficulty = old.difficultyName.value_or("");
    const auto fileName = ChartFileNameFor(difficulty);
    // Rejected before any file of the song is touched, so the song stays as it was.
    if (!fileName) {
        throw std::runtime_error("the difficulty name \"" + difficulty +
                                 "\" makes no safe file name (control characters, \"..\" or more than " +
                                 std::to_string(kMaxDifficultyNameBytes) + " bytes)");
    }
    const fs::path renamed = song / *fileName;
    if (hasChart) {
        if (platform::Files::Exists(renamed))
            throw std::runtime_error("both Chart.json and " + *fileName + " are there; which one to keep is unclear");
        // The old description is kept whole beside the new one: the new form has no place for
        // the author, the difficulty's colour or the format version.
        platform::Files::WriteText(song / kOldMetaBackupName, text);
        // The chart is renamed before the meta is rewritten. The other way round, a run stopped in
        // between would leave a current meta beside Chart.json, and the next run would count the
        // song as converted and not rename it.
        platform::Files::Rename(chart, renamed);
    } else if (!IsFile(renamed)) {
        ++summary_.foldersSkipped;  // a meta without its chart: left as it is
        return;
    } else if (!IsFile(song / kOldMetaBackupName)) {
        // An earlier run renamed the chart and stopped before writing the meta.
        platform::Files::WriteText(song / kOldMetaBackupName, text);
    }
    SongMetaV2 current;
    current.songName = old.songName;
    current.characterName = old.charterName;
    current.songDescription = old.songDescription;
    // Writing the meta is the last step and marks the song as done. Until then the old form
    // remains, and a new run goes through the steps again.
    platform::Files::WriteText(meta, WriteSongMetaV2(current));
    ++summary_.songsConverted;
}

void BundleConversion::FinishNext() {
    if (next_ < toFinish_.size()) {
        const std::string& name = toFinish_[next_++];
        try {
            // Looked up again although Plan() did so, because the name may have been taken while
            // songs were converting.
            if (platform::Files::Exists(final_ / name))
                throw std::runtime_error("\"" + Relative(final_ / name) + "\" exists already");
            platform::Files::Move(temporary_ / name, final_ / name);
            ++summary_.bundlesMoved;
        } catch (const std::exception& error) {
            // The bundle stays in the holding folder, where a later run finds it; its songs then
            // count as already converted.
            Fail(temporary_ / name, error.what());
        }
        fill_ = static_cast<float>(next_) / static_cast<float>(toFinish_.size());
        return;
    }
    Done();
}

void BundleConversion::Done() {
    stage_ = Stage::Done;
    // The old folder goes only once it is empty: anything still in it (a bundle that could not
    // move, a loose file) is the player's, and is named instead.
    std::error_code error;
    if (!fs::exists(old_, error)) return;
    // An exception further down is caught in Step(), which calls Done() again, so the list starts
    // afresh instead of doubling.
    summary_.leftInOldFolder.clear();
    for (const auto& entry : fs::directory_iterator(old_, error)) summary_.leftInOldFolder.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting gives a stable report.
    std::sort(summary_.leftInOldFolder.begin(), summary_.leftInOldFolder.end());
    // Checked before the emptiness test, since a listing that failed also leaves the list empty
    // and says nothing about the folder.
    if (error) {
        Fail(old_, error.message());
        return;
    }
    if (summary_.leftInOldFolder.empty()) {
        summary_.oldFolderRemoved = fs::remove(old_, error);
        if (error) Fail(old_, error.message());
    }
}

}  // namespace Vyxora
