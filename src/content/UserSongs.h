#pragma once

// The player's own songs: song folders under "<data folder>/Bundles/<bundle>/<song>/", each
// with a current "meta.json", one or more "Chart-<difficulty>.json" and its audio (the names
// are in docs/content-format.md). They are found by a scan that runs on a thread of its own,
// listed in the menu catalogue after the demo bundles, and served by the asset catalogue under
// asset names that start with kUserSongPrefix, which no content key can hold (':' is no file
// name character on every system, and a content record lives in a file named after its key).

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chart/LegacyRecords.h"
#include "content/CatalogueRecords.h"
#include "content/SongFacts.h"
#include "content/UserSongDetails.h"

namespace platform::assets {
class Catalogue;
class LoadContext;
}  // namespace platform::assets

namespace content {

inline constexpr std::string_view kUserSongPrefix = "user:";
inline bool IsUserSongKey(std::string_view key) { return key.substr(0, kUserSongPrefix.size()) == kUserSongPrefix; }

struct UserChart {
    std::string difficulty;  // from the file name, as written there
    std::string fileName;    // "Chart-<difficulty>.json"
    std::string label;       // the menu's rich-text label
};

struct UserSong {
    std::string bundle;  // folder names
    std::string folder;
    std::filesystem::path path;
    std::string assetName;
    Vyxora::SongMetaV2 meta;
    std::vector<UserChart> charts;  // in menu order
    std::string instFile;
    std::string voicesFile;  // empty: no vocal track
    // Found by the scan (which reads every chart), not by a song's load.
    SongFacts facts;
    UserSongDetails details;
    bool hasCover = false;  // cover.png is there
};

struct UserSongProblem {
    std::string where;  // relative to the data folder: "Bundles/<bundle>/<song>"
    std::string reason;
};

struct UserSongScan {
    std::vector<UserSong> songs;  // by bundle, then song folder, in name order
    std::vector<UserSongProblem> problems;
};

// Reads one song folder; throws std::runtime_error with the reason it cannot be played.
// `checkCharts` also parses every chart.
UserSong ReadUserSongFolder(const std::filesystem::path& folder, bool checkCharts = true);
// Every song folder under "<dataFolder>/Bundles", with asset names made unique.
UserSongScan ScanUserSongs(const std::filesystem::path& dataFolder);
// The user bundles for the menu catalogue, in the scan's order.
std::vector<BundleAsyncData> UserBundles(const UserSongScan& scan);

// The scan of the session's data folder, run on a thread of its own. The session names the
// folder; the scan starts when the game asks for a head start (at start-up, before the window
// opens), or else when something first needs the songs (the menu catalogue, a user song load),
// so runs that never look at the player's songs never scan them.
class UserSongLibrary {
public:
    // Forgets any earlier scan (waiting for it) and remembers the folder; scans nothing yet.
    static void UseFolder(const std::filesystem::path& dataFolder);
    // Starts the scan of the remembered folder unless it is started already.
    static void Start();
    // UseFolder, then Start: a new scan, as after the bundle conversion moved songs in.
    static void Start(const std::filesystem::path& dataFolder);
    // A folder is named: there may be user songs.
    static bool HasFolder();
    // Waits for the scan, starting it if need be (never on the frame loop: the catalogue's
    // worker or a tool); null when no folder is named.
    static std::shared_ptr<const UserSongScan> Wait();
    // The scan once it is done, else null, without waiting or starting it.
    static std::shared_ptr<const UserSongScan> TryGet();
    // Forgets the folder and the scan without waiting for it: a scan stuck on a file system
    // that stopped answering never holds up quitting. Whoever waits in Wait() gets null.
    static void Reset();

    // What a scan runs; empty: ScanUserSongs. Benchmarks and tests put their own in its place.
    using Scanner = std::function<UserSongScan(const std::filesystem::path&)>;
    static void SetScanner(Scanner scanner);
};

// The catalogue hooks: user asset names resolve to their folders, and their records are
// built from the folder and a demo song's stage, singers and skins.
void RegisterUserSongs(platform::assets::Catalogue& catalogue);
std::shared_ptr<SongAsyncData> LoadUserSongAsyncData(platform::assets::LoadContext& context,
                                                     const platform::assets::Catalogue& catalogue);

}  // namespace content
