#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::assets::detail {

// Thrown out of a transfer when its cancel flag was raised.
struct FetchCancelled {};

// One pack as a store's index.json lists it.
struct PackIndexEntry {
    std::string name;
    std::string version;
    std::int64_t size = 0;
};

// index.json of a pack store on the web: {"packs": [{"name", "version", "size"}], "mirrors": [URL]}.
// Mirrors serve the same tree and are tried in turn when the store fails.
struct PackIndex {
    std::vector<PackIndexEntry> packs;
    std::vector<std::string> mirrors;
};

// Throws std::runtime_error naming what is wrong; names that are no plain folder names are refused.
PackIndex ParsePackIndex(std::string_view text);

// A pack store served over HTTP(S) as a static tree: <base>/index.json and
// <base>/packs/<name>/manifest.json beside the pack's files. Every call blocks on the network, so
// only worker threads make them; the cached answers may be read from any thread.
class HttpPackSource {
public:
    explicit HttpPackSource(std::string baseUrl);

    const std::string& BaseUrl() const { return base_; }
    // Fetches index.json afresh (learning the mirrors), or throws.
    PackIndex FetchIndex(const std::atomic<bool>* cancel = nullptr);
    std::optional<PackIndex> CachedIndex() const;
    // Fetches a pack's manifest text afresh, or throws; a 404 throws too.
    std::string FetchManifestText(const std::string& name, const std::atomic<bool>* cancel = nullptr);
    std::optional<std::string> CachedManifestText(const std::string& name) const;

    // Fetches one file of a pack into `to`, of `size` bytes. A transfer that breaks off resumes
    // where it stopped (a Range request); failures are retried with back-off, on the store and
    // then on each mirror. `onBytes` gets each step of bytes received (negative when a restart
    // throws bytes away). `bytesPerSecond` 0 is unlimited.
    void FetchFile(const std::string& pack, const std::string& path, const std::filesystem::path& to, std::int64_t size,
                   const std::atomic<bool>& cancel, const std::function<void(std::int64_t)>& onBytes,
                   std::int64_t bytesPerSecond);

private:
    std::vector<std::string> Bases() const;
    std::string FetchTextFromAny(const std::string& relative, const std::atomic<bool>* cancel);

    std::string base_;
    mutable std::mutex mutex_;
    std::optional<PackIndex> index_;
    std::map<std::string, std::string> manifests_;
};

// Joins a base URL and a "/"-separated relative path, escaping each part of the path.
std::string JoinUrl(std::string_view base, std::string_view relative);

}  // namespace platform::assets::detail
