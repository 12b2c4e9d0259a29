#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/AssetPacks.h"
#include "platform/assets/HttpPackSource.h"
#include "platform/assets/PackManifest.h"
#include "platform/assets/WorkerPool.h"

namespace platform::assets::detail {

struct DownloadState {
    std::string name;
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::atomic<bool> cancelRequested{false};
    std::atomic<std::int64_t> bytesDone{0};
    std::atomic<std::int64_t> totalBytes{0};
    std::mutex mutex;  // guards the outcome below and the throttle's wait
    std::condition_variable wake;
    bool failed = false;
    bool cancelled = false;
    std::string error;
};

struct StateQueryState {
    std::atomic<bool> done{false};
    std::vector<PackState> states;  // written before done is set
};

// Where packs come from and go to.
struct PackFolders {
    std::filesystem::path contentRoot;  // holds the pack store, packs/<name>/
    std::filesystem::path dataFolder;   // installed packs go to packs/<name>/ in it
    // When set, the pack store is this web address instead of the content root's folder.
    std::string storeUrl;
};

// The pack store of one catalogue: pack states, and downloads on a thread of their own (a
// throttled download takes seconds and must not hold up record loads).
class PackStore {
public:
    explicit PackStore(std::function<PackFolders()> folders);
    ~PackStore();
    PackStore(const PackStore&) = delete;
    PackStore& operator=(const PackStore&) = delete;

    PackState StateOf(const std::string& name) const;
    std::shared_ptr<PackStateQuery> QueryStates(std::vector<std::string> names, WorkerPool& pool);
    std::shared_ptr<PackDownload> Download(const std::string& name);

    // Installed, complete and the same version as the store's (when the store has it). The
    // first check of a run hashes every file; a damaged pack stops counting as installed.
    bool IsInstalled(const std::string& name) const;
    // After a file of an installed pack failed to load: hashes the pack and, when it is damaged,
    // says what is wrong and starts installing it again from the store.
    std::optional<std::string> CheckAfterFailedLoad(const std::string& name);
    std::filesystem::path InstalledFolder(const std::string& name) const;
    std::filesystem::path StoreFolder(const std::string& name) const;
    // Names of the packs in the store, sorted.
    std::vector<std::string> StorePackNames() const;
    // The store's manifest of a pack, or nothing when it has none; throws for a broken one.
    std::optional<PackManifest> StoreManifest(const std::string& name) const;

private:
    void RunDownload(const std::shared_ptr<DownloadState>& state, const PackFolders& folders);
    void Finish(const std::shared_ptr<DownloadState>& state, PackStatus outcome, std::string error);
    void MarkDamaged(const std::string& name, const std::string& damage) const;
    // The web store of the current folders, or null for the folder store.
    HttpPackSource* Remote() const;
    // The store's manifest text without touching the network: the folder store's file or what
    // the web store last sent. Nothing when unknown.
    std::optional<std::string> KnownStoreManifestText(const std::string& name) const;
    void FetchRemoteFiles(HttpPackSource& remote, const PackManifest& manifest, const std::filesystem::path& partial,
                          DownloadState& state);

    std::function<PackFolders()> folders_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<DownloadState>> running_;  // asked for and not done
    std::map<std::string, PackStatus> lastOutcome_;                  // Failed or Canceled
    mutable std::mutex verifiedMutex_;
    mutable std::set<std::string> verified_;  // hashed whole this run
    mutable std::mutex remoteMutex_;
    mutable std::unique_ptr<HttpPackSource> remote_;  // made for the store address in use
    // Last, so it is destroyed (and its thread joined) before the members its work uses.
    WorkerPool downloadThread_{1};
};

}  // namespace platform::assets::detail
