#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Routine.h"

namespace platform::assets {

namespace detail {
struct DownloadState;
struct StateQueryState;
}  // namespace detail

// The states an app store reports for a pack, with its numbers. The pack store here uses
// NotInstalled (in the store, not installed), Pending (download asked, not started yet),
// Downloading, Completed (installed and matching the store), Failed and Canceled (the last
// download of this run ended so), and Unknown for a name the store does not have.
enum class PackStatus : int {
    Unknown = 0,
    Pending = 1,
    Downloading = 2,
    Transferring = 3,
    Completed = 4,
    Failed = 5,
    Canceled = 6,
    WaitingForWifi = 7,
    NotInstalled = 8,
};

// "COMPLETED", "NOT_INSTALLED", ...: the names an app store logs.
std::string_view PackStatusName(PackStatus status);

struct PackState {
    std::string name;
    PackStatus status = PackStatus::Unknown;
    std::int64_t totalBytes = 0;
    std::int64_t bytesDownloaded = 0;
    // Installed from an earlier version of the pack than the store has now.
    bool updateAvailable = false;
};

// A pack-state query, answered on a worker thread.
class PackStateQuery final : public AsyncOperation {
public:
    explicit PackStateQuery(std::shared_ptr<detail::StateQueryState> state);
    bool IsDone() const override;
    // One state per name asked, in the order asked; empty until done.
    const std::vector<PackState>& States() const;

private:
    std::shared_ptr<detail::StateQueryState> state_;
};

// One pack download: files copied in chunks on the download thread into a temporary folder,
// each checked against the manifest's size and SHA-256, then the folder renamed into place.
// Until that rename nothing of the pack counts as installed.
class PackDownload final : public AsyncOperation {
public:
    explicit PackDownload(std::shared_ptr<detail::DownloadState> state);
    const std::string& PackName() const;
    bool IsDone() const override;
    // 0 to 1: the bytes copied so far over the pack's size. It stays below 1 until the pack is
    // installed, so "100%" means done.
    float Progress() const override;
    // Valid once done. A cancelled download has failed too.
    bool Failed() const;
    bool Cancelled() const;
    // Names the pack and, for a bad file, the file and what did not match.
    std::string Error() const;
    std::int64_t TotalBytes() const;
    std::int64_t BytesDownloaded() const;
    // Stops the copy at the next chunk and removes what was copied; IsDone follows soon after.
    void Cancel();
    // Blocks the calling thread until done (tools; the game polls).
    void Wait() const;

private:
    std::shared_ptr<detail::DownloadState> state_;
};

// App-store asset packs, served from the content folder's pack store (packs/<name>/) and
// installed into the data folder (packs/<name>/). Works on Catalogue::Current()'s content and
// data folders. Main thread.
class AssetPacks {
public:
    static std::shared_ptr<PackStateQuery> GetPackStates(std::vector<std::string> names);
    // A download of a pack already being downloaded joins it; one of an installed pack is done at
    // once; one of a pack the store does not have fails at once.
    static std::shared_ptr<PackDownload> Download(std::string name);

    // The speed of a download in bytes per second, so the progress bar can be watched; 0 copies
    // as fast as the disk goes. The environment variable BEATDUEL_PACK_BANDWIDTH (bytes per
    // second) replaces the default at start.
    static void SetBandwidthLimit(std::int64_t bytesPerSecond);
    static std::int64_t BandwidthLimit();

    // The pack store's web address (http or https; the root of a tree holding index.json and
    // packs/<name>/manifest.json), or empty for the folder store in the content root (the
    // default). The web store ignores the bandwidth limit above: its speed is the network's.
    static void SetStoreUrl(std::string url);
    static std::string StoreUrl();
    // The demo's pack (under 3 MB) takes a few seconds.
    static constexpr std::int64_t kDefaultBandwidthBytesPerSecond = 1024 * 1024;
};

}  // namespace platform::assets
