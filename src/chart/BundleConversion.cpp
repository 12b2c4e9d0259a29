/*
 * Moves old song bundles through "/NewBundles" into "/Bundles", rewriting song metas on the way,
 * and remembers which songs could not go. BundleConversion is a state machine: Step dispatches on
 * stage_, and the moving, converting and finishing stages each walk their own list with the shared
 * index next_, then fill the following list and reset the index. Failures collect in summary_ and
 * failedSongs_; the latter tells the finishing stage what to hold back. Done writes the leftovers
 * with their stamps to a record file, and the free functions compare that record with the disk to
 * decide whether to ask for a conversion or what to tell the player.
 */
#include "chart/BundleConversion.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "chart/SongMetaJson.h"
#include "platform/DataFolder.h"
#include "platform/Json.h"
#include "platform/Sha256.h"

namespace Vyxora {
namespace fs = std::filesystem;
using platform::Files::IsFile;
using platform::Files::IsFolder;

namespace {

// A folder that does not exist gives an empty list instead of an error, so a data folder without
// "/Songs" simply has nothing to convert.
std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    if (!IsFolder(folder)) return names;
    for (const auto& path : platform::Files::ListFolders(folder)) names.push_back(path.filename().string());
    return names;
}

// Every entry directly inside `folder` (songs and loose files), by name.
std::vector<std::string> EntryNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads end the loop instead of throwing; the check after it then turns a
    // listing cut short into an exception, so a partial list is not taken for a full one.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    if (error) throw std::runtime_error("Cannot list \"" + folder.string() + "\": " + error.message());
    // Directory iteration has no defined order; sorting makes runs and their reports repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveIfEmpty(const fs::path& folder) {
    std::error_code error;
    // A folder that cannot be examined is kept. fs::remove deletes one empty folder and not a
    // tree, so a file appearing after the test is not lost.
    if (fs::is_directory(folder, error) && fs::is_empty(folder, error) && !error) fs::remove(folder, error);
}

// What a left-behind song folder looks like: its files (name, kind, size, time) and whether its
// places in "/Bundles" and "/NewBundles" are taken. The player mending it changes this.
std::string Stamp(const fs::path& dataFolder, const std::string& relative) {
    const fs::path folder = dataFolder / relative;
    std::string listing;
    std::error_code error;
    std::vector<std::string> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A failed attribute query leaves an error value in the listing instead of dropping the
        // entry or ending the loop.
        std::error_code ignored;
        const auto status = it->symlink_status(ignored);
        const auto size = fs::is_regular_file(status) ? it->file_size(ignored) : 0;
        const auto time = it->last_write_time(ignored).time_since_epoch().count();
        entries.push_back(it->path().filename().string() + "|" + std::to_string(static_cast<int>(status.type())) + "|" +
                          std::to_string(size) + "|" + std::to_string(time));
    }
    // Sorted because the order of iteration may differ between two calls, and the same files must
    // give the same stamp.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) listing += entry + "\n";
    // Drops the first path component: "NewBundles/Pack/Song" becomes "Pack/Song", which can then
    // be looked up under each of the three places.
    const fs::path inBundle = fs::path(relative).lexically_relative(*fs::path(relative).begin());
    for (const char* place : {kBundlesFolder, kTemporaryBundlesFolder, kOldBundlesFolder})
        listing += std::string(place) + (platform::Files::Exists(dataFolder / place / inBundle) ? " taken\n" : " free\n");
    return platform::Sha256Hex(listing);
}

// One song, or an empty old bundle, that a run could not bring to "/Bundles". `what` is relative
// to the data folder with forward slashes, and `stamp` is the value of Stamp when the run ended.
struct LeftBehind {
    std::string what, reason, stamp;
};

// The content of the record file. `told` covers the list as a whole; each run writes a fresh
// record with it false, so new leftovers are announced again.
struct LeftBehindRecord {
    std::vector<LeftBehind> left;
    bool told = false;
};

// The record lies beside the bundles. FolderNames lists folders only, so this file is not mistaken
// for a bundle.
fs::path RecordFile(const fs::path& dataFolder) { return dataFolder / kTemporaryBundlesFolder / kLeftBehindRecord; }

// Reads leniently: a missing file, broken JSON or a wrong type gives an empty or partial record
// and no error. An empty record makes each waiting song count as new, so the worst outcome is one
// more conversion attempt.
LeftBehindRecord ReadRecord(const fs::path& dataFolder) {
    LeftBehindRecord record;
    const fs::path file = RecordFile(dataFolder);
    if (!IsFile(file)) return record;
    rapidjson::Document document;
    try {
        if (platform::ParseJson(platform::Files::ReadText(file), document) || !document.IsObject()) return record;
    } catch (const std::exception&) {
        return record;  // unreadable: everything counts as new, and the next run writes it again
    }
    if (const auto told = document.FindMember("told"); told != document.MemberEnd() && told->value.IsBool())
        record.told = told->value.GetBool();
    const auto left = document.FindMember("left");
    if (left == document.MemberEnd() || !left->value.IsArray()) return record;
    for (const auto& entry : left->value.GetArray()) {
        if (!entry.IsObject()) continue;
        // A missing or non-string member reads as empty text. An entry without a stamp then never
        // equals a computed hash, and its song counts as changed.
        auto text = [&](const char* key) {
            const auto member = entry.FindMember(key);
            return member != entry.MemberEnd() && member->value.IsString()
                       ? std::string(member->value.GetString(), member->value.GetStringLength())
                       : std::string();
        };
        record.left.push_back({text("what"), text("reason"), text("stamp")});
    }
    return record;
}

void WriteRecord(const fs::path& dataFolder, const LeftBehindRecord& record) {
    const fs::path file = RecordFile(dataFolder);
    // Nothing left behind means no record at all, so the file is removed; ReadRecord treats its
    // absence as an empty list. `told` is lost with it, which does not matter without entries.
    if (record.left.empty()) {
        std::error_code ignored;
        fs::remove(file, ignored);
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("told");
    writer.Bool(record.told);
    writer.Key("left");
    writer.StartArray();
    for (const auto& entry : record.left) {
        writer.StartObject();
        // Pairs each JSON key with a pointer to its field, so the three strings are not copied.
        // The keys must match those ReadRecord looks up.
        for (auto [key, value] : {std::pair{"what", &entry.what}, std::pair{"reason", &entry.reason}, std::pair{"stamp", &entry.stamp}}) {
            writer.Key(key);
            writer.String(value->c_str(), static_cast<rapidjson::SizeType>(value->size()));
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    platform::Files::WriteText(file, std::string(buffer.GetString(), buffer.GetSize()));
}

// The song folders (relative to the data folder) waiting in "/Songs" and "/NewBundles"; an
// old bundle without any stands for itself.
std::vector<std::string> WaitingSongs(const fs::path& dataFolder) {
    // The names are joined with "/" by hand to give the same form as Relative, because
    // RecordLeftovers compares them with the failures as plain text.
    std::vector<std::string> songs;
    for (const char* place : {kOldBundlesFolder, kTemporaryBundlesFolder}) {
        for (const auto& bundle : FolderNames(dataFolder / place)) {
            const std::vector<std::string> inside = FolderNames(dataFolder / place / bundle);
            // Only an empty bundle in "/Songs" is listed itself, as "Songs/Pack"; an empty one in
            // "/NewBundles" adds nothing.
            if (inside.empty() && std::string(place) == kOldBundlesFolder) songs.push_back(std::string(place) + "/" + bundle);
            for (const auto& song : inside) songs.push_back(std::string(place) + "/" + bundle + "/" + song);
        }
    }
    return songs;
}

}  // namespace

// Makes one erase-remove pass per character and puts nothing in its place, so "A/B: C?" becomes
// "AB C". Names that differ only in these characters end up the same.
std::string StripIllegalCharacters(std::string_view input) {
    std::string text(input);
    for (const char illegal : {'?', '<', '>', ':', '"', '/', '\\', '|', '*'})
        text.erase(std::remove(text.begin(), text.end(), illegal), text.end());
    return text;
}

// "Hard?" gives "Chart-hard.json", and an empty name gives "Chart-.json". The checks must follow
// the stripping, since removing characters can create what they look for: "./." becomes "..".
std::optional<std::string> ChartFileNameFor(std::string_view difficultyName) {
    std::string name = StripIllegalCharacters(difficultyName);
    if (name.size() > kMaxDifficultyNameBytes) return std::nullopt;
    if (name.find("..") != std::string::npos) return std::nullopt;
    for (char& c : name) {
        // Where char is signed, bytes above 0x7F are negative and would pass for control
        // characters; the cast lets UTF-8 names through.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return std::nullopt;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return "Chart-" + name + ".json";
}

// Looks only for bundle folders, without opening them, so an empty bundle counts too.
// HasSomethingNewToConvert is the finer test that compares songs with the record.
bool NeedsBundleConversion(const fs::path& dataFolder) {
    try {
        return !FolderNames(dataFolder / kOldBundlesFolder).empty() ||
               !FolderNames(dataFolder / kTemporaryBundlesFolder).empty();
    } catch (const std::exception&) {
        return true;  // unreadable: the conversion will say why
    }
}

bool HasSomethingNewToConvert(const fs::path& dataFolder) {
    try {
        const LeftBehindRecord record = ReadRecord(dataFolder);
        for (const auto& song : WaitingSongs(dataFolder)) {
            const auto known = std::find_if(record.left.begin(), record.left.end(),
                                            [&](const LeftBehind& entry) { return entry.what == song; });
            // Unknown song or different stamp: either is enough, and the first hit ends the search
            // before the remaining folders are stamped.
            if (known == record.left.end() || known->stamp != Stamp(dataFolder, song)) return true;
        }
        return false;
    } catch (const std::exception&) {
        return true;  // unreadable: the conversion will say why
    }
}

// Takes the reason from the record without comparing stamps, so a song changed since the last run
// is still listed with its earlier reason.
std::vector<ConversionFailure> SongsWaitingForConversion(const fs::path& dataFolder) {
    std::vector<ConversionFailure> waiting;
    const LeftBehindRecord record = ReadRecord(dataFolder);
    try {
        for (const auto& song : WaitingSongs(dataFolder)) {
            const auto known = std::find_if(record.left.begin(), record.left.end(),
                                            [&](const LeftBehind& entry) { return entry.what == song; });
            waiting.push_back({song, known != record.left.end() ? known->reason
                                                                : std::string("not converted yet (beatduel migrate converts it)")});
        }
    } catch (const std::exception& error) {
        // If listing fails, the songs found so far are kept and the error is added as an entry for
        // "/NewBundles" itself, so the caller sees it instead of a shorter list.
        waiting.push_back({std::string(kTemporaryBundlesFolder), error.what()});
    }
    return waiting;
}

std::vector<ConversionFailure> TakeUntoldLeftovers(const fs::path& dataFolder) {
    LeftBehindRecord record = ReadRecord(dataFolder);
    std::vector<ConversionFailure> untold;
    // `told` is set for the whole record at once, so this returns before touching the disk again.
    if (record.told) return untold;
    for (const auto& entry : record.left) {
        // A song the player has since deleted or moved away is left out, as there is nothing more
        // to do about it.
        if (platform::Files::Exists(dataFolder / entry.what)) untold.push_back({entry.what, entry.reason});
    }
    record.told = true;
    try {
        WriteRecord(dataFolder, record);
    } catch (const std::exception&) {
        // A read-only folder: told again at the next start, which is better than never.
    }
    return untold;
}

void RemoveEmptyOldFolder(const fs::path& dataFolder) {
    std::error_code error;
    const fs::path old = dataFolder / kOldBundlesFolder;
    if (fs::is_directory(old, error) && fs::is_empty(old, error) && !error) fs::remove(old, error);
}

// The parameter is moved into data_, so the other three paths are built from data_ and not from
// it. Members are initialised in the order of their declaration, which has to keep data_ first.
BundleConversion::BundleConversion(fs::path dataFolder)
    : data_(std::move(dataFolder)),
      old_(data_ / kOldBundlesFolder),
      temporary_(data_ / kTemporaryBundlesFolder),
      final_(data_ / kBundlesFolder) {}

// Works on the path text alone, so it also serves paths that no longer exist. generic_string gives
// forward slashes on each platform, as WaitingSongs does.
std::string BundleConversion::Relative(const fs::path& path) const {
    return path.lexically_relative(data_).generic_string();
}

// Only adds to the report. Holding a song back through failedSongs_ and counting it in
// songsLeftBehind is up to the caller.
void BundleConversion::Fail(const fs::path& where, std::string reason) {
    summary_.failures.push_back(ConversionFailure{Relative(where), std::move(reason)});
}

// Does at most one bundle or song. Failures of single pieces are caught in the stage methods; the
// call that reaches Done already returns false, and later calls do nothing.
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
        // An aborted run ends through Done as well, so the leftovers are still recorded where
        // possible.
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
    // Both folders must exist before the first move, since a rename into a missing parent fails.
    platform::Files::CreateFolder(temporary_);
    platform::Files::CreateFolder(final_);
    toMove_ = FolderNames(old_);
    stage_ = Stage::Moving;
}

// Moves what is inside `from` into `to` entry by entry; an entry whose place is taken stays
// where it is and is reported. `from` goes once it is empty.
void BundleConversion::MergeInto(const fs::path& from, const fs::path& to) {
    platform::Files::CreateFolder(to);
    for (const auto& name : EntryNames(from)) {
        if (name == kLeftBehindRecord) continue;
        const fs::path source = from / name;
        const fs::path destination = to / name;
        // A failed song was reported and counted when its conversion threw, so it is passed over
        // without a second failure. While bundles are still being moved out of "/Songs",
        // failedSongs_ is empty and this skips nothing.
        if (IsFolder(source) && Failed(source)) continue;
        try {
            // Tested explicitly because a plain rename can replace what is at the destination;
            // here the existing entry wins and the new one stays put.
            if (platform::Files::Exists(destination))
                throw std::runtime_error("\"" + Relative(destination) + "\" exists already; it was left where it is");
            platform::Files::Move(source, destination);
        } catch (const std::exception& error) {
            Fail(source, error.what());
            // Only folders are songs; a loose file is reported but not counted. The loop then goes
            // on with the next entry.
            if (IsFolder(source)) ++summary_.songsLeftBehind;
        }
    }
    RemoveIfEmpty(from);
}

bool BundleConversion::Failed(const fs::path& song) const {
    return std::find(failedSongs_.begin(), failedSongs_.end(), song) != failedSongs_.end();
}

// Moves one bundle per call. The call after the last one moves nothing: it collects the songs and
// switches to converting, so an empty list passes straight through.
void BundleConversion::MoveNext() {
    if (next_ < toMove_.size()) {
        // The index advances before the work, so a bundle that fails is not tried again in this
        // run.
        const std::string& name = toMove_[next_++];
        try {
            // A bundle an earlier run left part of takes the new songs beside that part.
            if (platform::Files::Exists(temporary_ / name)) {
                MergeInto(old_ / name, temporary_ / name);
            } else {
                platform::Files::Move(old_ / name, temporary_ / name);
            }
        } catch (const std::exception& error) {
            Fail(old_ / name, error.what());
        }
        return;
    }
    text_ = kTextConverting;
    fill_ = 0.0f;
    // Lists "/NewBundles" afresh instead of reusing toMove_, so bundles an interrupted run left
    // there are converted too, and those that failed to move are not looked for.
    for (const auto& bundle : FolderNames(temporary_)) {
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
            // FinishNext and MergeInto consult this list to keep the song out of "/Bundles".
            failedSongs_.push_back(song);
            ++summary_.songsLeftBehind;
        }
        // next_ is already past this song, so with four songs the bar shows 0.25 after the first
        // and 1 after the last, failed ones included. The branch guarantees at least one song, so
        // there is no division by zero.
        fill_ = static_cast<float>(next_) / static_cast<float>(songs_.size());
        return;
    }
    text_ = kTextFinishing;
    toFinish_ = FolderNames(temporary_);
    next_ = 0;
    stage_ = Stage::Finishing;
}

// Returning normally lets the song travel on with its bundle, even when it was only counted as
// skipped or without meta; throwing holds it back. The name checks come before the first write, so
// a song refused for its difficulty name keeps its files as they were.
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
    const std::string text = platform::Files::ReadText(meta);
    MetaForm form;
    try {
        form = DetectMetaForm(text);
    } catch (const std::exception& error) {
        throw std::runtime_error("meta.json cannot be read: " + std::string(error.what()));
    }
    // Met when an earlier run had finished this song but not yet moved its bundle.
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
    // A missing difficulty name is treated as an empty one.
    const std::string difficulty = old.difficultyName.value_or("");
    const auto fileName = ChartFileNameFor(difficulty);
    if (!fileName) {
        throw std::runtime_error("the difficulty name \"" + difficulty +
                                 "\" makes no safe file name (control characters, \"..\" or more than " +
                                 std::to_string(kMaxDifficultyNameBytes) + " bytes)");
    }
    const fs::path renamed = song / *fileName;
    // The order is backup, rename, new meta. A stop before the rename repeats this branch and
    // writes the same backup again; a stop after it leaves the old meta with the renamed chart,
    // which the branches below pick up.
    if (hasChart) {
        if (platform::Files::Exists(renamed))
            throw std::runtime_error("both Chart.json and " + *fileName + " are there; which one to keep is unclear");
        // The old description is kept whole beside the new one: the new form has no place for
        // the author, the difficulty's colour or the format version.
        platform::Files::WriteText(song / kOldMetaBackupName, text);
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
    // Written last because a meta in the current form is the sign of a finished song: the next run
    // would return early and not rename a chart still waiting.
    platform::Files::WriteText(meta, WriteSongMetaV2(current));
    ++summary_.songsConverted;
}

void BundleConversion::FinishNext() {
    if (next_ < toFinish_.size()) {
        const std::string& name = toFinish_[next_++];
        const fs::path bundle = temporary_ / name;
        // A bundle moves in one rename only if its name is free in "/Bundles" and none of its
        // songs failed; otherwise its entries are merged one by one.
        const bool whole = !platform::Files::Exists(final_ / name) &&
                           std::none_of(failedSongs_.begin(), failedSongs_.end(),
                                        [&](const fs::path& song) { return song.parent_path() == bundle; });
        try {
            if (whole) {
                platform::Files::Move(bundle, final_ / name);
                ++summary_.bundlesMoved;
            } else {
                // Every song that converted goes on, into a bundle that may be there already;
                // only the failed ones and those whose place is taken stay.
                const std::size_t before = EntryNames(bundle).size();
                // Must be read before MergeInto, which creates the destination folder.
                const bool existed = platform::Files::Exists(final_ / name);
                MergeInto(bundle, final_ / name);
                // MergeInto removes the bundle once it is empty, so a missing folder means that
                // nothing stayed. With three songs of which one failed, before is 3 and after is
                // 1, and the bundle counts as moved.
                const std::size_t after = platform::Files::Exists(bundle) ? EntryNames(bundle).size() : 0;
                if (after < before) ++summary_.bundlesMoved;
                // When no entry went over, the destination holds nothing but was created by the
                // merge, so it is taken away again. A bundle that existed before is not touched.
                if (!existed && after == before) RemoveIfEmpty(final_ / name);
            }
        } catch (const std::exception& error) {
            Fail(bundle, error.what());
        }
        fill_ = static_cast<float>(next_) / static_cast<float>(toFinish_.size());
        return;
    }
    Done();
}

// Lists what is waiting on disk instead of relying on failedSongs_, so songs still in "/Songs" and
// those whose place was taken are recorded too.
void BundleConversion::RecordLeftovers() {
    LeftBehindRecord record;
    for (const auto& song : WaitingSongs(data_)) {
        // The reason of the song, or of the bundle it is in when that failed as a whole.
        std::string reason = "left behind";
        for (const auto& failure : summary_.failures) {
            // The added slash keeps "NewBundles/Pack" from matching "NewBundles/Pack2/Song". An
            // exact match ends the search; after a bundle match it goes on, as the song's own
            // reason may follow.
            if (song == failure.what || song.rfind(failure.what + "/", 0) == 0) {
                reason = failure.reason;
                if (song == failure.what) break;
            }
        }
        record.left.push_back({song, reason, Stamp(data_, song)});
    }
    WriteRecord(data_, record);
}

void BundleConversion::Done() {
    stage_ = Stage::Done;
    // The old folder goes only once it is empty: anything still in it (a bundle that could not
    // move, a loose file) is the player's, and is named instead.
    std::error_code error;
    if (fs::exists(old_, error)) {
        summary_.leftInOldFolder.clear();
        for (const auto& entry : fs::directory_iterator(old_, error))
            summary_.leftInOldFolder.push_back(entry.path().filename().string());
        std::sort(summary_.leftInOldFolder.begin(), summary_.leftInOldFolder.end());
        // Checked before the list is tested for emptiness, because a folder that cannot be read
        // also gives an empty list.
        if (error) {
            Fail(old_, error.message());
        } else if (summary_.leftInOldFolder.empty()) {
            summary_.oldFolderRemoved = fs::remove(old_, error);
            if (error) Fail(old_, error.message());
        }
    }
    // Last, so the stamps are of the folders as this run leaves them.
    try {
        // The folder may be missing if the run failed before creating it, and the record could not
        // be written then. When no song is waiting, this deletes the previous record.
        if (IsFolder(temporary_)) RecordLeftovers();
    } catch (const std::exception& failure) {
        Fail(temporary_ / kLeftBehindRecord, failure.what());
    }
}

}  // namespace Vyxora
