/*
 * Loads a content folder through a private catalogue and a temporary data folder, and collects
 * what goes wrong in a report instead of stopping at the first bad record. Checker::Run fixes the
 * order: index problems, pack installs, the key map, then the keys, the authored files and the
 * ads. Installing fills storePacks_ and failedPacks_, and the key checks read these and keys_, so
 * they must be filled first. Loads of keys overlap in pairs, while the menu a scene names is
 * loaded and checked on the spot. Two small helpers at the end read a menu for listing and strip
 * tags.
 */
#include "content/ContentCheck.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <system_error>

#include "chart/ChartError.h"
#include "chart/ChartLimits.h"
#include "chart/VyxSong.h"
#include "content/ContentLoader.h"
#include "platform/DataFolder.h"
#include "platform/ads/AdSetup.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/PackStore.h"

namespace content {
namespace fs = std::filesystem;
using platform::assets::Catalogue;
using platform::assets::CatalogueKey;
using platform::assets::LoadError;

namespace {

// FinishSong's messages spell this minimum and the next one out as "five" and "nine", so a changed
// value needs its message changed too.
constexpr std::size_t kMinOpponentAnimations = 5;
constexpr std::size_t kMinBoyfriendAnimations = 9;
// Both bounds are inclusive and apply to a scale without its sign, so a mirrored sprite at -1 is
// within them and 0 is not.
constexpr float kMinScale = 0.01f;
constexpr float kMaxScale = 100.0f;

// A data folder of its own, so installing packs for the check leaves the player's alone.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp replaces the six X characters in place while it creates the folder, so pattern
        // holds the real path only after the call.
        std::string pattern = (fs::temp_directory_path() / "beatduel-check-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        // With an error code, remove_all reports a failed clean-up there instead of throwing out
        // of a destructor, which would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Installs at full speed while the check runs.
class UnlimitedBandwidth {
public:
    // The limit belongs to AssetPacks as a whole and not to one catalogue, so the old value is
    // kept here and the destructor puts it back at the end of the scope.
    UnlimitedBandwidth() : saved_(platform::assets::AssetPacks::BandwidthLimit()) {
        platform::assets::AssetPacks::SetBandwidthLimit(0);
    }
    ~UnlimitedBandwidth() { platform::assets::AssetPacks::SetBandwidthLimit(saved_); }

private:
    std::int64_t saved_;
};

// Gives the path a problem is listed under, relative to the content folder: "songs/a.json" in pack
// "p" becomes "packs/p/songs/a.json", and a key without a pack keeps its path as it is.
std::string FileOf(const CatalogueKey& key, const std::string& path) {
    return key.pack.empty() ? path : "packs/" + key.pack + "/" + path;
}

// The catalogue's message without its "cannot load "KEY" (FILE): " lead, which the problem's
// file already says.
std::string WithoutLead(const std::string& error, const std::string& key) {
    // For key "a_b", the text `cannot load "a_b" (songs/a.json): bad value` becomes "bad value";
    // the 3 skips the "): " that ends the lead. Text that lacks this lead, or its end, comes back
    // unchanged.
    const std::string lead = "cannot load \"" + key + "\" (";
    if (error.rfind(lead, 0) != 0) return error;
    const std::size_t close = error.find("): ", lead.size());
    return close == std::string::npos ? error : error.substr(close + 3);
}

// Carries one check from start to end. The methods share the catalogue and add to report_ as they
// go; where a record did not load they return early, since its problem has already been reported
// or will be by the key's own check.
class Checker {
public:
    explicit Checker(const fs::path& folder) {
        catalogue_.SetContentRoot(folder);
        catalogue_.SetDataFolder(scratch_.Path());
        RegisterContentLoaders(catalogue_);
    }

    // Call this once per Checker: the report is moved out at the end. It is a member, so a plain
    // return would copy it.
    ContentCheckReport Run() {
        for (const auto& problem : catalogue_.IndexProblems()) {
            // The text is split at its first colon and space, so "a.json: bad entry" gives the
            // file "a.json" and the message "bad entry". Text without that mark is kept whole,
            // under an empty file name.
            const std::size_t colon = problem.find(": ");
            if (colon == std::string::npos) {
                Add("", problem);
            } else {
                Add(problem.substr(0, colon), problem.substr(colon + 2));
            }
        }
        // Packs are installed before keys are checked, so that the records inside them can load.
        // keys_ is then filled completely before CheckKeys, because a menu met on the way looks up
        // songs and weeks that may sort after its own key.
        InstallPacks();
        for (const auto& key : catalogue_.Keys()) keys_[key.key] = key;
        CheckKeys();
        CheckAuthored();
        CheckAds();
        return std::move(report_);
    }

private:
    // A folder without an ad setup is a game without ads; one with a setup must be complete.
    void CheckAds() {
        if (!platform::Files::IsFile(catalogue_.ContentRoot() / platform::ads::kAdSetupFile)) return;
        // A problem may begin with the setup file's name; that is cut off because Add already
        // stores the file on its own.
        const std::string prefix = std::string(platform::ads::kAdSetupFile) + ": ";
        for (std::string problem : platform::ads::CheckAdIntegration(catalogue_.ContentRoot())) {
            if (problem.rfind(prefix, 0) == 0) problem.erase(0, prefix.size());
            Add(platform::ads::kAdSetupFile, std::move(problem));
        }
    }

    void Add(std::string file, std::string message) { report_.problems.push_back({std::move(file), std::move(message)}); }
    void Warn(std::string file, std::string message) {
        // The last value sets the warning flag, which keeps the problem out of the count that
        // Errors() gives.
        report_.problems.push_back({std::move(file), std::move(message), true});
    }

    // Installs the store's packs one after another, waiting for each. A failed pack is reported
    // once, under its manifest, and its name in failedPacks_ makes CheckKeys pass over its keys,
    // which would otherwise each add a problem with the same cause.
    void InstallPacks() {
        UnlimitedBandwidth unlimited;
        for (const auto& name : catalogue_.Packs().StorePackNames()) {
            // The name is noted before the install is tried, so a pack that fails still counts as
            // one the store has.
            storePacks_.insert(name);
            auto download = catalogue_.Packs().Download(name);
            download->Wait();
            if (download->Failed()) {
                Add("packs/" + name + "/manifest.json", download->Error() + " (its records are not checked)");
                failedPacks_.insert(name);
            } else {
                ++report_.packsInstalled;
            }
        }
    }

    // Records load two at a time, so both workers stay busy while memory stays small.
    void CheckKeys() {
        // A key and its running load. One of the three handles is set, by the key's kind, and
        // finishOne tells from the null ones which check to run.
        struct Pending {
            CatalogueKey key;
            std::shared_ptr<platform::assets::LoadHandle<SongAsyncData>> song;
            std::shared_ptr<platform::assets::LoadHandle<WeekRecord>> week;
            std::shared_ptr<platform::assets::LoadHandle<SceneRecord>> scene;
        };
        std::deque<Pending> inFlight;
        // Finishes the oldest load, so results are handled in key order. The entry is popped last
        // because pending is a reference into the queue.
        auto finishOne = [&] {
            Pending& pending = inFlight.front();
            if (pending.song) FinishSong(pending.key, *pending.song);
            if (pending.week) FinishLoad(pending.key, *pending.week);
            if (pending.scene) FinishScene(pending.key, *pending.scene);
            inFlight.pop_front();
        };
        for (const auto& [name, key] : keys_) {
            // Counted before the skips below, so keys of a failed or unknown pack and keys of an
            // unknown kind are included.
            ++report_.keysChecked;
            if (!key.pack.empty() && !storePacks_.count(key.pack)) {
                Add("catalogue/keys.json", "key \"" + name + "\" lives in asset pack \"" + key.pack +
                                               "\", which the pack store does not have");
                continue;
            }
            if (failedPacks_.count(key.pack)) continue;
            Pending pending{key, nullptr, nullptr, nullptr};
            if (key.kind == kSongKind) {
                // A missing underscore is reported but does not stop the load, so the record's
                // other problems show up in the same run.
                if (name.find('_') == std::string::npos)
                    Add("catalogue/keys.json", "song key \"" + name + "\" holds no underscore");
                pending.song = catalogue_.LoadAsync<SongAsyncData>(name);
            } else if (key.kind == kWeekKind) {
                pending.week = catalogue_.LoadAsync<WeekRecord>(name);
            } else if (key.kind == kSceneKind) {
                pending.scene = catalogue_.LoadAsync<SceneRecord>(name);
            } else {
                Add("catalogue/keys.json", "key \"" + name + "\" has the unknown kind \"" + key.kind + "\"");
                continue;
            }
            inFlight.push_back(std::move(pending));
            // With keys A, B and C, queuing B finishes A and queuing C finishes B; the loop below
            // then finishes C. One load can thus run while the one before it is being checked.
            if (inFlight.size() >= 2) finishOne();
        }
        while (!inFlight.empty()) finishOne();
    }

    // Waits for the load and reports its error if there is no result. Result and error are read
    // before Release, and the returned shared pointer keeps the record alive after it. Null tells
    // the caller that the problem is already in the report.
    template <class T>
    std::shared_ptr<T> FinishLoad(const CatalogueKey& key, platform::assets::LoadHandle<T>& handle) {
        handle.Wait();
        auto result = handle.Result();
        if (!result) Add(FileOf(key, key.path), WithoutLead(handle.Error(), key.key));
        handle.Release();
        return result;
    }

    // Looks at what a loaded song holds. Each finding is added on its own, so one bad field does
    // not hide the next; only a record that failed to load ends the check early.
    void FinishSong(const CatalogueKey& key, platform::assets::LoadHandle<SongAsyncData>& handle) {
        const auto song = FinishLoad(key, handle);
        if (!song) return;
        const std::string file = FileOf(key, key.path);
        if (song->Charts.empty()) Add(file, "Charts is empty: the song has nothing to play");
        for (std::size_t i = 0; i < song->Charts.size(); ++i) {
            try {
                // Building the song parses the chart. One that throws here is not counted in
                // chartsRead and skips the limits check, while one that parses is counted even if
                // it breaks limits.
                Vyxora::VyxSong chart(song->Charts[i].text, Vyxora::VyxSong::DataReadType::AsRawJson);
                ++report_.chartsRead;
                for (const auto& issue : Vyxora::CheckChartLimits(song->Charts[i].text)) {
                    std::string message = std::string("Charts[") + std::to_string(i) + "]: " + issue.message;
                    if (issue.level == Vyxora::ChartIssueLevel::Error) {
                        // LoadSongAsyncData stores the path from the record as the chart's name,
                        // so the problem points at the chart file and not at the song record.
                        Add(FileOf(key, song->Charts[i].name), std::move(message));
                    } else {
                        Warn(FileOf(key, song->Charts[i].name), std::move(message));
                    }
                }
            } catch (const Vyxora::ChartError& error) {
                // An unreadable chart becomes a problem of its own, and the loop goes on with the
                // next one.
                Add(FileOf(key, song->Charts[i].name), std::string("Charts[") + std::to_string(i) + "]: " + error.what());
            }
        }
        // Scales a player could still see: not zero, not mirrored past sense, not a hundred times.
        auto checkScale = [&](const std::string& field, float value) {
            // The test asks whether the value is inside the range and negates that, so NaN, which
            // fails every such comparison, is reported too. 0.005 gives a warning and -1 does not.
            if (!(std::fabs(value) >= kMinScale && std::fabs(value) <= kMaxScale))
                Warn(file, field + " " + std::to_string(value) + " is outside " + std::to_string(kMinScale) + " to " +
                               std::to_string(kMaxScale) + " (the sprite would vanish or fill the screen)");
        };
        checkScale("scale1", song->scale1);
        checkScale("scale2", song->scale2);
        checkScale("BGScale.x", song->BGScale.x);
        checkScale("BGScale.y", song->BGScale.y);
        for (std::size_t i = 0; i < song->SceneAnims.size(); ++i) {
            const std::string at = "SceneAnims[" + std::to_string(i) + "].scale";
            checkScale(at + ".x", song->SceneAnims[i].scale.x);
            checkScale(at + ".y", song->SceneAnims[i].scale.y);
        }
        if (!song->Inst) Add(file, "Inst is null: the song has no music");
        if (!song->Voices) Add(file, "Voices is null: the song has no vocals");
        // Compared only when both clips are there, since a missing one was reported just above.
        // The lengths must match exactly: a single frame of difference is a problem.
        if (song->Inst && song->Voices && song->Inst->FrameCount() != song->Voices->FrameCount()) {
            Add(file, "Inst has " + std::to_string(song->Inst->FrameCount()) + " sample frames but Voices has " +
                          std::to_string(song->Voices->FrameCount()));
        }
        if (song->Animations.size() < kMinOpponentAnimations) {
            Add(file, "Animations holds " + std::to_string(song->Animations.size()) +
                          " entries; the opponent needs at least five");
        }
        // An empty list passes. With bfAnim set, 0 entries are accepted, 8 are reported and 9 are
        // accepted; without it the length is not looked at.
        if (song->bfAnim && !song->BFAnimations.empty() && song->BFAnimations.size() < kMinBoyfriendAnimations) {
            Add(file, "BFAnimations holds " + std::to_string(song->BFAnimations.size()) +
                          " entries; a boyfriend skin needs nine");
        }
        // The lengths were checked above; this looks inside each entry, where a null frame list
        // counts the same as one without frames.
        auto checkFrames = [&](const std::vector<Anims>& list, const char* field) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!list[i].anims || list[i].anims->empty())
                    Add(file, std::string(field) + "[" + std::to_string(i) + "].anims is empty");
            }
        };
        checkFrames(song->Animations, "Animations");
        checkFrames(song->BFAnimations, "BFAnimations");
        // These entries are SceneAnims and not Anims, so checkFrames cannot take them and the test
        // is written out again.
        for (std::size_t i = 0; i < song->SceneAnims.size(); ++i) {
            if (!song->SceneAnims[i].anims || song->SceneAnims[i].anims->empty())
                Add(file, "SceneAnims[" + std::to_string(i) + "].anims is empty");
        }
    }

    // A scene that names no menu catalogue is done after the name check. Otherwise the same key is
    // loaded again as a MenuCatalogue, and what is wrong there is listed under the menu's file and
    // not the scene's.
    void FinishScene(const CatalogueKey& key, platform::assets::LoadHandle<SceneRecord>& handle) {
        const auto scene = FinishLoad(key, handle);
        if (!scene) return;
        const std::string file = FileOf(key, key.path);
        // LoadSceneRecord falls back to the key for the name, so this catches a name that is
        // written in the record and differs.
        if (scene->name != key.key) Add(file, "names the scene \"" + scene->name + "\" but its key is \"" + key.key + "\"");
        if (scene->catalogue.empty()) return;
        auto menuHandle = catalogue_.LoadAsync<MenuCatalogue>(key.key);
        menuHandle->Wait();
        const auto menu = menuHandle->Result();
        if (!menu) {
            Add(FileOf(key, scene->catalogue), WithoutLead(menuHandle->Error(), key.key));
        } else {
            CheckMenu(*menu, FileOf(key, scene->catalogue));
        }
        menuHandle->Release();
    }

    // Compares the menu with keys_, which must already hold the whole catalogue. Messages give the
    // place of an entry by index, such as bundleAsyncDatas[0].songs[2].assetName.
    void CheckMenu(const MenuCatalogue& menu, const std::string& file) {
        if (menu.bundleAsyncDatas.empty()) Add(file, "bundleAsyncDatas is empty: free play needs a bundle");
        // Only the first bundle must have songs; a later one without them passes.
        if (!menu.bundleAsyncDatas.empty() && menu.bundleAsyncDatas[0].songs.empty())
            Add(file, "bundleAsyncDatas[0].songs is empty: free play opens on its first song");
        for (std::size_t b = 0; b < menu.bundleAsyncDatas.size(); ++b) {
            const auto& bundle = menu.bundleAsyncDatas[b];
            const std::string where = "bundleAsyncDatas[" + std::to_string(b) + "]";
            // The label "<b>Week 1</b>" gives "Week 1", looked for as resources/WeekBG/Week 1.png.
            // "<b></b>" gives an empty name and is reported like a label without tags.
            const auto picture = BundlePictureName(bundle.BundleName);
            if (!picture || picture->empty()) {
                Add(file, where + ".BundleName \"" + bundle.BundleName + "\" does not wrap a name in a tag");
            } else {
                // The picture is loaded only to learn whether it can be, and let go at once.
                auto handle = catalogue_.LoadResourceAsync("WeekBG/" + *picture);
                handle->Wait();
                if (handle->Failed()) Add("resources/WeekBG/" + *picture + ".png", handle->Error());
                handle->Release();
            }
            for (std::size_t s = 0; s < bundle.songs.size(); ++s) {
                const auto& song = bundle.songs[s];
                const std::string at = where + ".songs[" + std::to_string(s) + "]";
                CheckSongKey(file, at + ".assetName", song.assetName);
                // CheckSongKey has already reported an unknown key, so packs are compared only for
                // known ones. Two empty names agree: the song is in no pack.
                const auto key = keys_.find(song.assetName);
                if (key != keys_.end() && key->second.pack != song.packName) {
                    Add(file, at + ".packName is \"" + song.packName + "\" but catalogue/keys.json puts \"" +
                                  song.assetName + "\" in " +
                                  (key->second.pack.empty() ? std::string("no pack") : "pack \"" + key->second.pack + "\""));
                }
                if (song.Charts.empty()) Add(file, at + ".Charts is empty: the song shows no difficulty");
            }
        }
        for (std::size_t w = 0; w < menu.storyMenus.size(); ++w) {
            const auto& week = menu.storyMenus[w];
            const std::string where = "storyMenus[" + std::to_string(w) + "]";
            const auto key = keys_.find(week.BundleName);
            if (key == keys_.end() || key->second.kind != kWeekKind)
                Add(file, where + ".BundleName \"" + week.BundleName + "\" is not a week key of catalogue/keys.json");
            if (week.AssetNames.empty()) Add(file, where + ".AssetNames is empty: the week has no song to start with");
            for (std::size_t s = 0; s < week.AssetNames.size(); ++s) {
                const std::string at = where + ".AssetNames[" + std::to_string(s) + "]";
                CheckSongKey(file, at, week.AssetNames[s]);
                const auto song = keys_.find(week.AssetNames[s]);
                // An unknown key has no pack to test and was reported by the call above.
                if (song != keys_.end() && !song->second.pack.empty())
                    Add(file, at + " \"" + week.AssetNames[s] + "\" lives in asset pack \"" + song->second.pack +
                                  "\"; a week never installs packs");
            }
            // Gaps are looked for only under a key that is a week; for another kind there is no
            // week record to compare with.
            if (key != keys_.end() && key->second.kind == kWeekKind) CheckWeekGaps(key->second, week);
        }
    }

    // What the week's script indexes but its record lacks, for the week's songs in menu order.
    void CheckWeekGaps(const CatalogueKey& key, const StoryMenu& week) {
        // CheckKeys loads this record too, but WeekGaps also needs the song list, which only the
        // menu has.
        auto handle = catalogue_.LoadAsync<WeekRecord>(key.key);
        handle->Wait();
        const auto record = handle->Result();
        handle->Release();
        if (!record) return;  // the key's own check reports the load error
        const fs::path videos = catalogue_.ContentRoot() / "videos";
        // Passed to WeekGaps as its file lookup, with names taken relative to the videos folder.
        // If that folder does not exist, the answer is false and not an exception.
        auto exists = [&videos](const std::string& name) { return fs::is_regular_file(videos / name); };
        for (const std::string& gap : WeekGaps(*record, week.AssetNames, exists)) Add(FileOf(key, key.path), gap);
    }

    // The two tests are independent, so a name such as "abc" that is no key is reported twice. A
    // week's key fails the second test even though keys_ holds it.
    void CheckSongKey(const std::string& file, const std::string& where, const std::string& assetName) {
        if (assetName.find('_') == std::string::npos)
            Add(file, where + " \"" + assetName + "\" holds no underscore");
        const auto key = keys_.find(assetName);
        if (key == keys_.end() || key->second.kind != kSongKind)
            Add(file, where + " \"" + assetName + "\" is not a song key of catalogue/keys.json");
    }

    void CheckAuthored() {
        // Both loads are started before either is waited for, so they can overlap.
        auto art = catalogue_.LoadPathAsync<AuthoredArt>(kAuthoredArtFile);
        auto sounds = catalogue_.LoadPathAsync<AuthoredSounds>(kAuthoredSoundsFile);
        CheckAuthoredFile(*art, kAuthoredArtFile);
        CheckAuthoredFile(*sounds, kAuthoredSoundsFile);
    }

    // An authored file can load and still carry problems, because its loader notes a bad entry and
    // goes on; these are copied over without the file name in front. No result at all means that
    // the load itself failed, which gives one problem.
    template <class T>
    void CheckAuthoredFile(platform::assets::LoadHandle<T>& handle, const char* file) {
        handle.Wait();
        if (const auto loaded = handle.Result()) {
            for (const auto& problem : loaded->problems) {
                const std::string lead = std::string(file) + ": ";
                Add(file, problem.rfind(lead, 0) == 0 ? problem.substr(lead.size()) : problem);
            }
        } else {
            Add(file, WithoutLead(handle.Error(), file));
        }
        handle.Release();
    }

    // Declared before catalogue_ so that it is built first and destroyed last: the constructor
    // passes its path to the catalogue, and the folder is deleted only after the catalogue is
    // gone.
    ScratchFolder scratch_;
    Catalogue catalogue_;
    ContentCheckReport report_;
    std::set<std::string> storePacks_;
    std::set<std::string> failedPacks_;
    // Sorted by key, so CheckKeys takes the records in the same order on each run.
    std::map<std::string, CatalogueKey> keys_;
};

}  // namespace

// The Checker is a temporary, so its data folder and the packs installed there are cleaned up
// before the caller gets the report.
ContentCheckReport CheckContent(const fs::path& folder) { return Checker(folder).Run(); }

std::size_t ContentCheckReport::Errors() const {
    return static_cast<std::size_t>(std::count_if(problems.begin(), problems.end(), [](const auto& p) { return !p.warning; }));
}

// Uses a catalogue of its own and installs nothing. The menu is returned by value because the
// catalogue and the handle end with this function.
platform::Result<MenuCatalogue> ReadMenuCatalogue(const fs::path& folder, const std::string& sceneKey) {
    Catalogue catalogue;
    UseContentFolder(folder, catalogue);
    auto handle = catalogue.LoadAsync<MenuCatalogue>(sceneKey);
    handle->Wait();
    return *TRY(handle->Outcome());
}

// Drops what lies between '<' and the next '>'. A '>' outside a tag is kept, so "a > b" stays
// whole, while a '<' that is never closed drops the rest: "a<b" gives "a".
std::string StripTags(std::string_view richText) {
    std::string plain;
    bool inTag = false;
    for (char c : richText) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>' && inTag) {
            inTag = false;
        } else if (!inTag) {
            plain += c;
        }
    }
    return plain;
}

}  // namespace content
