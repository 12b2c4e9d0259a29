/*
 * Installs asset packs into the data folder from a store that is either a local folder or a web
 * server, and reports the state of each pack. Download checks the request and queues a job;
 * RunDownload fills a hidden folder, verifies it and renames it into place; Finish publishes the
 * outcome. mutex_ guards the running downloads and last outcomes, verifiedMutex_ the packs already
 * checked in this run, and remoteMutex_ the web source. Each DownloadState has its own mutex, and
 * where it is held together with mutex_, mutex_ is taken first.
 */
#include "platform/assets/PackStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/RegularFile.h"
#include "platform/assets/SafePath.h"
#include "platform/Sha256.h"

namespace platform::assets::detail {
namespace fs = std::filesystem;
namespace {

constexpr const char* kManifestFile = "manifest.json";
constexpr const char* kPacksFolder = "packs";

// Not derived from std::exception, so a cancel passes the handlers for failures and reaches its
// own.
struct CancelledDownload {};

// A pack installs through the hidden folders ".partial-<name>" and ".previous-<name>", which
// must fit a file name (255 bytes) too.
constexpr std::size_t kMaxPackNameBytes = 255 - std::string_view(".previous-").size();

// ".previous-" takes 10 bytes, so names of up to 245 bytes are accepted; ".partial-" is a byte
// shorter and fits as well.
bool IsPackName(std::string_view name) { return IsSafeName(name) && name.size() <= kMaxPackNameBytes; }

// The first file of an installed pack that does not match its manifest, or nothing.
std::optional<std::string> FirstDamagedFile(const fs::path& folder, const PackManifest& manifest) {
    // The size is compared first because it is cheap and catches a cut-off file without hashing
    // it. A manifest without files has nothing to damage and passes.
    for (const auto& entry : manifest.files) {
        const fs::path file = folder / entry.path;
        std::error_code error;
        const auto size = fs::file_size(file, error);
        if (error) return "\"" + entry.path + "\" is missing";
        if (static_cast<std::int64_t>(size) != entry.size)
            return "\"" + entry.path + "\" has " + std::to_string(size) + " bytes, not " + std::to_string(entry.size);
        try {
            if (Sha256FileHex(file) != entry.sha256) return "\"" + entry.path + "\" does not match its SHA-256";
        } catch (const std::exception& failure) {
            // A file that cannot be read counts as damaged instead of ending the check with an
            // exception.
            return "\"" + entry.path + "\": " + failure.what();
        }
    }
    return std::nullopt;
}

std::string ReadFile(const fs::path& file) {
    auto read = ReadRegularFile(file);
    if (!read) throw std::runtime_error("cannot read \"" + file.string() + "\": " + read.Error().reason);
    return std::move(read).Value();
}

// For cleaning up, where the folder may well not exist and a failure must not hide the error being
// handled.
void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Files this small are read whole in one go; the limit's chunk keeps the bar moving smoothly.
std::size_t ChunkBytes(std::int64_t limit) {
    // No limit is set, so there is nothing to pace and the largest chunk is used.
    if (limit <= 0) return 256 * 1024;
    // A chunk is about a sixteenth of a second's worth: a limit of 1048576 bytes per second gives
    // 65536. Below 65536 per second it stays at 4096, and above 4 MiB per second at 256 KiB.
    return static_cast<std::size_t>(std::clamp<std::int64_t>(limit / 16, 4096, 256 * 1024));
}

// Paces the copy to the bandwidth limit and counts the bytes as done as their time passes, so
// a pack smaller than one read still moves its bar through the copy instead of standing at the
// end of it; wakes early when the download is cancelled.
class Throttle {
public:
    explicit Throttle(DownloadState& state) : state_(state), next_(std::chrono::steady_clock::now()) {}

    // Called after each chunk is written. Besides pacing, this is where a local copy notices a
    // cancel, with or without a limit, and leaves by throwing CancelledDownload.
    void After(std::size_t bytes) {
        // Read again for every chunk, so a changed limit takes effect in the middle of a file.
        const std::int64_t limit = AssetPacks::BandwidthLimit();
        if (limit <= 0) {
            state_.bytesDone += static_cast<std::int64_t>(bytes);
            if (state_.cancelRequested) throw CancelledDownload{};
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // A slow disk does not build up credit for a burst later.
        if (next_ < now) next_ = now;
        const auto start = next_;
        const auto span = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(static_cast<double>(bytes) / static_cast<double>(limit)));
        // At 1048576 bytes per second, 65536 bytes take 62.5 ms. The wait is cut into 16 steps of
        // about 3.9 ms, each crediting 4096 bytes.
        next_ += span;
        constexpr int kSteps = 16;
        std::int64_t credited = 0;
        for (int step = 1; step <= kSteps; ++step) {
            {
                std::unique_lock lock(state_.mutex);
                // The predicate covers early wake-ups and a cancel raised before the wait began.
                // Whoever cancels has to set the flag and then notify `wake`, or the step runs its
                // full time.
                state_.wake.wait_until(lock, start + span * step / kSteps, [this] { return state_.cancelRequested.load(); });
            }
            if (state_.cancelRequested) throw CancelledDownload{};
            // Computed from the whole each time, so that rounding loses nothing. For 100 bytes the
            // totals run 6, 12, 18 and reach exactly 100 at step 16, whereas adding 100 / 16 = 6
            // each time would end at 96.
            const std::int64_t due = static_cast<std::int64_t>(bytes) * step / kSteps;
            state_.bytesDone += due - credited;
            credited = due;
        }
    }

private:
    DownloadState& state_;
    std::chrono::steady_clock::time_point next_;
};

// Copies one listed file into the temporary folder, hashing what it copies.
void CopyChecked(const fs::path& from, const fs::path& to, const PackManifestFile& entry, Throttle& throttle) {
    std::error_code error;
    if (!fs::is_regular_file(from, error)) throw std::runtime_error("\"" + entry.path + "\" is missing from the pack store");
    fs::create_directories(to.parent_path(), error);
    if (error) throw std::runtime_error("cannot create \"" + to.parent_path().string() + "\": " + error.message());
    // Only a regular file, never a FIFO put in its place after the look above.
    FileReadFailure failure;
    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(
        OpenRegularFile(from, failure, std::numeric_limits<std::uintmax_t>::max()), &std::fclose);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in) throw std::runtime_error("cannot read \"" + entry.path + "\" from the pack store: " + failure.reason);
    if (!out) throw std::runtime_error("cannot write \"" + to.string() + "\"");

    std::vector<char> buffer(ChunkBytes(AssetPacks::BandwidthLimit()));
    Sha256 sha;
    std::int64_t copied = 0;
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (got == 0) break;
        copied += static_cast<std::int64_t>(got);
        // Checked before the chunk is written, so a source file that is too long, or still
        // growing, does not fill the disk.
        if (copied > entry.size)
            throw std::runtime_error("\"" + entry.path + "\" is larger than the " + std::to_string(entry.size) +
                                     " bytes its manifest lists");
        // This hashes the bytes as they were read from the store. What reached the disk is checked
        // separately, when RunDownload reads the partial folder back.
        sha.Add(std::as_bytes(std::span(buffer.data(), got)));
        out.write(buffer.data(), static_cast<std::streamsize>(got));
        if (!out) throw std::runtime_error("cannot write \"" + to.string() + "\"");
        throttle.After(got);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    if (std::ferror(in.get())) throw std::runtime_error("reading \"" + entry.path + "\" from the pack store failed");
    // Closing writes out what is still buffered, so a full disk may show up only now; the stream
    // is tested after it.
    out.close();
    if (!out) throw std::runtime_error("cannot write \"" + to.string() + "\"");
    // The loop catches a file that is too long, this one that is too short. The hash would fail
    // too, but the byte counts make a clearer message.
    if (copied != entry.size)
        throw std::runtime_error("\"" + entry.path + "\" has " + std::to_string(copied) + " bytes but its manifest lists " +
                                 std::to_string(entry.size));
    if (sha.FinishHex() != entry.sha256)
        throw std::runtime_error("\"" + entry.path + "\" does not match the SHA-256 its manifest lists");
}

}  // namespace

// The folders come from a function that is asked again on each use, so a change applies to the
// next call without a new PackStore.
PackStore::PackStore(std::function<PackFolders()> folders) : folders_(std::move(folders)) {}

// Raises the cancel flag of every queued or running download, so that the join which follows does
// not wait for whole packs to arrive.
PackStore::~PackStore() {
    std::lock_guard lock(mutex_);
    for (auto& [name, state] : running_) {
        state->cancelRequested = true;
        // Notifying under the state's mutex closes the gap between a waiter's look at the flag and
        // its falling asleep; a notification in that gap would be lost.
        std::lock_guard wakeLock(state->mutex);
        state->wake.notify_all();
    }
    // The download thread is joined when downloadThread_ goes, right after this body.
}

fs::path PackStore::InstalledFolder(const std::string& name) const { return folders_().dataFolder / kPacksFolder / name; }

fs::path PackStore::StoreFolder(const std::string& name) const { return folders_().contentRoot / kPacksFolder / name; }

// Null means that the store is a local folder. The source is made on first use and replaced when
// the URL changes, which also drops its cached index and manifests. The pointer is not owned by
// the caller and ends with the source it came from.
HttpPackSource* PackStore::Remote() const {
    const std::string url = folders_().storeUrl;
    if (url.empty()) return nullptr;
    std::lock_guard lock(remoteMutex_);
    if (!remote_ || remote_->BaseUrl() != url) remote_ = std::make_unique<HttpPackSource>(url);
    return remote_.get();
}

// Does not touch the network, so it can be asked from the main thread. For a web store it knows
// only a manifest fetched earlier in this run, and nullopt means "not known", not "not in the
// store".
std::optional<std::string> PackStore::KnownStoreManifestText(const std::string& name) const {
    if (HttpPackSource* remote = Remote()) return remote->CachedManifestText(name);
    const fs::path file = StoreFolder(name) / kManifestFile;
    if (!Files::IsFile(file)) return std::nullopt;
    return ReadFile(file);
}

// Blocks on the network for a web store. A store that cannot be read gives an empty list and a
// warning, not an exception.
std::vector<std::string> PackStore::StorePackNames() const {
    std::vector<std::string> names;
    if (HttpPackSource* remote = Remote()) {
        try {
            for (const auto& pack : remote->FetchIndex().packs) {
                // The index parser checks that names are plain but not that they are short enough
                // to install, so longer ones are left out here.
                if (IsPackName(pack.name)) names.push_back(pack.name);
            }
        } catch (const FetchCancelled&) {
        } catch (const std::exception& failure) {
            Log::Warning("The pack store " + remote->BaseUrl() + " cannot be read: " + failure.what());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    const fs::path store = folders_().contentRoot / kPacksFolder;
    std::error_code error;
    // A missing or unreadable folder sets `error` and ends the loop, so the names found up to then
    // are returned.
    for (fs::directory_iterator it(store, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && IsPackName(name)) names.push_back(name);
    }
    // A directory is listed in no particular order, so sorting keeps the result the same from call
    // to call.
    std::sort(names.begin(), names.end());
    return names;
}

// Asks a web store afresh and therefore blocks. A store that cannot be reached and a pack that is
// not there both give nullopt, but a manifest that is there and broken throws, so callers have to
// be ready for both.
std::optional<PackManifest> PackStore::StoreManifest(const std::string& name) const {
    if (!IsPackName(name)) return std::nullopt;
    if (HttpPackSource* remote = Remote()) {
        std::string text;
        try {
            text = remote->FetchManifestText(name);
        } catch (const std::exception&) {
            // Offline: what the store said earlier in this run, if anything.
            auto known = remote->CachedManifestText(name);
            if (!known) return std::nullopt;
            text = std::move(*known);
        }
        // Parsed outside the try block, so that a broken manifest is not mistaken for being
        // offline.
        return ParsePackManifest(text, name, remote->BaseUrl() + "/packs/" + name + "/" + kManifestFile);
    }
    const fs::path file = StoreFolder(name) / kManifestFile;
    if (!Files::IsFile(file)) return std::nullopt;
    return ParsePackManifest(ReadFile(file), name, "packs/" + name + "/" + kManifestFile);
}

// The first call for a pack in a run reads and hashes all its files, which can take long; later
// calls compare only sizes. A pack also counts as not installed when the store is known to have a
// different manifest.
bool PackStore::IsInstalled(const std::string& name) const {
    if (!IsPackName(name)) return false;
    const fs::path folder = InstalledFolder(name);
    const fs::path manifestFile = folder / kManifestFile;
    if (!Files::IsFile(manifestFile)) return false;
    try {
        // An install writes the store's manifest text unchanged, so comparing the two texts is
        // enough to notice an update. If the store's text is not known, the installed pack is
        // judged on its own.
        const std::string installed = ReadFile(manifestFile);
        // A newer pack in the store replaces what was installed from an older one.
        if (auto store = KnownStoreManifestText(name); store && *store != installed) return false;
        const PackManifest manifest = ParsePackManifest(installed, name, manifestFile.string());
        {
            std::lock_guard lock(verifiedMutex_);
            if (verified_.contains(name)) {
                // Checked whole earlier in this run: sizes are enough to notice a file going.
                for (const auto& entry : manifest.files) {
                    std::error_code error;
                    const auto size = fs::file_size(folder / entry.path, error);
                    if (error || static_cast<std::int64_t>(size) != entry.size) return false;
                }
                return true;
            }
        }
        // Once a run, every byte: a damaged file would fail every play or sound as noise.
        if (auto damage = FirstDamagedFile(folder, manifest)) {
            MarkDamaged(name, *damage);
            return false;
        }
        // The lock is not held during the hashing above, which is slow, and could not be:
        // MarkDamaged takes verifiedMutex_ itself.
        std::lock_guard lock(verifiedMutex_);
        verified_.insert(name);
        return true;
    } catch (const std::exception&) {
        // An unreadable or broken manifest counts as not installed, so the pack can simply be
        // downloaded again.
        return false;
    }
}

// Forgets the earlier check as well as removing the manifest, so that a later IsInstalled cannot
// take its short path for this pack.
void PackStore::MarkDamaged(const std::string& name, const std::string& damage) const {
    {
        std::lock_guard lock(verifiedMutex_);
        verified_.erase(name);
    }
    // Without its manifest the folder no longer counts as installed; the next download replaces it.
    std::error_code error;
    fs::remove(InstalledFolder(name) / kManifestFile, error);
    Log::Warning("Installed asset pack \"" + name + "\" is damaged (" + damage + "); it will be installed again" +
                 (error ? " (its manifest could not be removed: " + error.message() + ")" : std::string()));
}

// Hashes every file even if the pack was verified earlier in this run, because the damage may have
// come since. Returns what is wrong, or nullopt when the files are intact and the failed load had
// another cause.
std::optional<std::string> PackStore::CheckAfterFailedLoad(const std::string& name) {
    if (!IsPackName(name)) return std::nullopt;
    const fs::path folder = InstalledFolder(name);
    std::optional<std::string> damage;
    try {
        const PackManifest manifest =
            ParsePackManifest(ReadFile(folder / kManifestFile), name, (folder / kManifestFile).string());
        damage = FirstDamagedFile(folder, manifest);
    } catch (const std::exception& failure) {
        // Without a readable manifest there is nothing to compare with, so this counts as damage
        // too.
        damage = failure.what();
    }
    if (!damage) return std::nullopt;
    MarkDamaged(name, *damage);
    // The handle can be dropped, since running_ and the queued job keep the state alive. A local
    // store without this pack is left out because the download would fail at once.
    if (Remote() || Files::IsFile(StoreFolder(name) / kManifestFile)) (void)Download(name);
    return damage;
}

// The order decides the answer: a running download comes before an installed copy, and that before
// the outcome of an earlier try. A failed try thus stays visible until a new download begins or
// the pack is found installed.
PackState PackStore::StateOf(const std::string& name) const {
    PackState state;
    state.name = name;
    if (!IsPackName(name)) return state;
    std::optional<PackManifest> manifest;
    try {
        // With a web store this waits on the network, so it runs before mutex_ is taken and does
        // not hold up Download or Finish.
        manifest = StoreManifest(name);
    } catch (const std::exception&) {
        // A broken manifest is reported by the download that tries to use it.
    }
    if (manifest) state.totalBytes = manifest->TotalBytes();
    {
        std::lock_guard lock(mutex_);
        if (auto running = running_.find(name); running != running_.end()) {
            // Pending lasts until the download thread reaches the job; RunDownload sets `started`
            // as its first step.
            state.status = running->second->started ? PackStatus::Downloading : PackStatus::Pending;
            state.bytesDownloaded = running->second->bytesDone;
            return state;
        }
    }
    if (IsInstalled(name)) {
        state.status = PackStatus::Completed;
        state.bytesDownloaded = state.totalBytes;
        return state;
    }
    // An installed manifest that is still there although the pack does not count as installed
    // usually means that the store's differs. A pack that failed the full check has lost its
    // manifest by now and is not offered as an update.
    if (manifest && Files::IsFile(InstalledFolder(name) / kManifestFile)) state.updateAvailable = true;
    {
        std::lock_guard lock(mutex_);
        // Only failed and cancelled outcomes are kept in the map, because Finish erases the entry
        // on success.
        if (auto last = lastOutcome_.find(name); last != lastOutcome_.end()) {
            state.status = last->second;
            return state;
        }
    }
    // A local pack whose manifest is broken still has its folder, so it is shown as not installed
    // and not as unknown.
    const bool inStore = manifest.has_value() || (!Remote() && Files::IsFolder(StoreFolder(name)));
    state.status = inStore ? PackStatus::NotInstalled : PackStatus::Unknown;
    return state;
}

std::shared_ptr<PackStateQuery> PackStore::QueryStates(std::vector<std::string> names, WorkerPool& pool) {
    auto state = std::make_shared<StateQueryState>();
    // The job uses this PackStore, which has to outlive it; the query state is shared with the
    // caller, so the caller may drop its handle early.
    pool.Post([this, state, names = std::move(names)](bool cancelled) {
        if (!cancelled) {
            for (const auto& name : names) state->states.push_back(StateOf(name));
        }
        // Set last, so that a reader who sees it finds the list complete. It is set after a cancel
        // as well, with no states, or the reader would wait without end.
        state->done = true;
    });
    return std::make_shared<PackStateQuery>(state);
}

std::shared_ptr<PackDownload> PackStore::Download(const std::string& name) {
    // Held from the lookup until the new state is in running_, so two callers cannot queue the
    // same pack twice. The second one gets a handle to the same state.
    std::unique_lock lock(mutex_);
    if (auto running = running_.find(name); running != running_.end()) return std::make_shared<PackDownload>(running->second);

    auto state = std::make_shared<DownloadState>();
    state->name = name;
    // For requests settled without a job. Such a state does not enter running_ or lastOutcome_, so
    // StateOf shows nothing of it.
    auto finishAtOnce = [&](bool failed, std::string error) {
        std::lock_guard stateLock(state->mutex);
        state->failed = failed;
        state->error = std::move(error);
        state->done = true;
        return std::make_shared<PackDownload>(state);
    };
    if (!IsSafeName(name)) return finishAtOnce(true, "\"" + name + "\" is not an asset pack name");
    if (!IsPackName(name))
        return finishAtOnce(true, "the asset pack name \"" + name.substr(0, 40) + "...\" is longer than " +
                                      std::to_string(kMaxPackNameBytes) + " bytes");
    HttpPackSource* remote = Remote();
    if (remote) {
        // The main thread never waits on the network: the download thread asks the store, and
        // finds out there whether the installed pack is current.
        if (auto known = remote->CachedManifestText(name)) {
            try {
                // An early figure for the progress bar from the cached text; RunDownload replaces
                // it with the size from the manifest it fetches. A broken cached text is no reason
                // to refuse the download.
                state->totalBytes = ParsePackManifest(*known, name, name).TotalBytes();
            } catch (const std::exception&) {
            }
        }
    } else {
        if (!Files::IsFile(StoreFolder(name) / kManifestFile))
            return finishAtOnce(true, "no asset pack \"" + name + "\" in the pack store");
        try {
            // Known from the start, so a queued download already has a size for a progress bar.
            state->totalBytes = StoreManifest(name)->TotalBytes();
        } catch (const std::exception& error) {
            return finishAtOnce(true, "asset pack \"" + name + "\": " + error.what());
        }
    }
    if (!remote && IsInstalled(name)) {
        state->bytesDone = state->totalBytes.load();
        return finishAtOnce(false, {});
    }
    // An earlier failure must not be reported any more once a new try is queued.
    lastOutcome_.erase(name);
    running_[name] = state;
    // Copied now, so that the job works with the folders in force at the time of the request, even
    // if they change while it waits in the queue.
    const PackFolders folders = folders_();
    lock.unlock();
    downloadThread_.Post([this, state, folders](bool cancelled) {
        if (cancelled) {
            // A job dropped before it ran still has to go through Finish; otherwise the pack would
            // stay in running_ and its handle would not become done.
            Finish(state, PackStatus::Canceled, "the download of asset pack \"" + state->name + "\" was cancelled");
            return;
        }
        RunDownload(state, folders);
    });
    return std::make_shared<PackDownload>(state);
}

// The two locks are taken one after the other. The pack leaves running_ before `done` is set, so a
// caller who sees `done` can call Download again and gets a new try, not the finished state.
void PackStore::Finish(const std::shared_ptr<DownloadState>& state, PackStatus outcome, std::string error) {
    {
        std::lock_guard lock(mutex_);
        running_.erase(state->name);
        if (outcome == PackStatus::Completed) {
            lastOutcome_.erase(state->name);
        } else {
            lastOutcome_[state->name] = outcome;
        }
    }
    std::lock_guard lock(state->mutex);
    state->failed = outcome != PackStatus::Completed;
    // A cancelled download has both `failed` and `cancelled` set, so code that asks only whether
    // it worked needs one check.
    state->cancelled = outcome == PackStatus::Canceled;
    state->error = std::move(error);
    state->done = true;
    state->wake.notify_all();
}

void PackStore::FetchRemoteFiles(HttpPackSource& remote, const PackManifest& manifest, const fs::path& partial,
                                 DownloadState& state) {
    // A few files at once: small files are bound by round trips, not by bandwidth.
    constexpr std::size_t kParallelFiles = 4;
    std::atomic<std::size_t> next{0};
    std::mutex errorMutex;
    std::optional<std::string> firstError;
    bool cancelled = false;
    auto work = [&] {
        for (;;) {
            // The atomic increment hands each file to exactly one worker. Indexes past the end are
            // how the workers learn that nothing is left.
            const std::size_t index = next++;
            if (index >= manifest.files.size()) return;
            const auto& entry = manifest.files[index];
            try {
                // The callback may get negative steps when a restart throws bytes away, so
                // bytesDone can go down. The final 0 sets no bandwidth limit.
                remote.FetchFile(manifest.name, entry.path, partial / entry.path, entry.size, state.cancelRequested,
                                 [&state](std::int64_t bytes) { state.bytesDone += bytes; }, 0);
                // Verified on arrival, so a wrong byte stops the download before the rest comes.
                if (Sha256FileHex(partial / entry.path) != entry.sha256)
                    throw std::runtime_error("\"" + entry.path + "\" does not match the SHA-256 its manifest lists");
            } catch (const FetchCancelled&) {
                std::lock_guard lock(errorMutex);
                cancelled = true;
                return;
            } catch (const std::exception& failure) {
                std::lock_guard lock(errorMutex);
                // Only the first failure is kept, since it is the one that made the others stop.
                if (!firstError) firstError = failure.what();
                // The other files stop too: the pack cannot be installed.
                state.cancelRequested = true;
                return;
            }
        }
    };
    std::vector<std::thread> workers;
    // Ten files give four workers and two files give two. An empty manifest gives one, which finds
    // no file and returns.
    const std::size_t count = std::min(kParallelFiles, std::max<std::size_t>(1, manifest.files.size()));
    // Starts at 1 because the calling thread takes a share itself in the work() call below.
    for (std::size_t i = 1; i < count; ++i) workers.emplace_back(work);
    work();
    // The workers use local variables of this method by reference, so all of them have to end
    // before it returns or throws.
    for (auto& worker : workers) worker.join();
    // Looked at before the cancel flag, because a failure raises that flag too. The other way
    // round, every failed download would be reported as cancelled.
    if (firstError) {
        throw std::runtime_error(*firstError);
    }
    if (cancelled || state.cancelRequested) throw FetchCancelled{};
}

// Runs on the download thread and ends in Finish on each path, success, cancel or failure. The
// installed folder stays untouched until the new files are complete and verified.
void PackStore::RunDownload(const std::shared_ptr<DownloadState>& state, const PackFolders& folders) {
    state->started = true;
    const std::string& name = state->name;
    const fs::path store = folders.contentRoot / kPacksFolder / name;
    const fs::path packs = folders.dataFolder / kPacksFolder;
    // Hidden names: no pack name starts with a dot, so these never pass for a pack.
    const fs::path partial = packs / (".partial-" + name);
    const fs::path previous = packs / (".previous-" + name);
    const fs::path installed = packs / name;
    try {
        if (state->cancelRequested) throw CancelledDownload{};
        HttpPackSource* remote = folders.storeUrl.empty() ? nullptr : Remote();
        // Fetching also refreshes the cached manifest, and the IsInstalled call below compares
        // against that. Asked in the other order, it would judge the installed pack by an older
        // text or none.
        const std::string manifestText =
            remote ? remote->FetchManifestText(name, &state->cancelRequested) : ReadFile(store / kManifestFile);
        const PackManifest manifest = ParsePackManifest(
            manifestText, name, (remote ? remote->BaseUrl() + "/" : std::string()) + "packs/" + name + "/" + kManifestFile);
        state->totalBytes = manifest.TotalBytes();
        if (remote && IsInstalled(name)) {
            state->bytesDone = state->totalBytes.load();
            Finish(state, PackStatus::Completed, {});
            return;
        }

        // What an interrupted earlier run left behind is thrown away, never resumed.
        RemoveQuietly(partial);
        Files::CreateFolder(partial);
        if (remote) {
            FetchRemoteFiles(*remote, manifest, partial, *state);
        } else {
            Throttle throttle(*state);
            for (const auto& entry : manifest.files) CopyChecked(store / entry.path, partial / entry.path, entry, throttle);
        }
        // The manifest goes in last: a folder holding it has every file checked.
        {
            std::ofstream out(partial / kManifestFile, std::ios::binary | std::ios::trunc);
            out << manifestText;
            // Closed by hand so that a failed final write shows in the test below; the destructor
            // would swallow it.
            out.close();
            if (!out) throw std::runtime_error("cannot write the manifest into \"" + partial.string() + "\"");
        }
        // The last point at which a cancel is heeded; from here the install runs to its end.
        if (state->cancelRequested) throw CancelledDownload{};
        // What reached the disk is read back: a bad write must not pass for an install.
        if (auto damage = FirstDamagedFile(partial, manifest)) throw std::runtime_error("after copying, " + *damage);
        RemoveQuietly(previous);
        // A folder cannot be renamed onto one that has files in it, so the installed pack steps
        // aside first. This is also why a leftover previous folder was removed just before.
        if (Files::Exists(installed)) Files::Rename(installed, previous);
        Files::Rename(partial, installed);
        RemoveQuietly(previous);
        {
            std::lock_guard lock(verifiedMutex_);
            // The read-back above has just hashed every file, so the next IsInstalled can skip its
            // full check.
            verified_.insert(name);
        }
        Finish(state, PackStatus::Completed, {});
    } catch (const CancelledDownload&) {
        RemoveQuietly(partial);
        Finish(state, PackStatus::Canceled, "the download of asset pack \"" + name + "\" was cancelled");
    } catch (const FetchCancelled&) {
        RemoveQuietly(partial);
        Finish(state, PackStatus::Canceled, "the download of asset pack \"" + name + "\" was cancelled");
    } catch (const std::exception& error) {
        RemoveQuietly(partial);
        // Reached for bad manifests, network errors and failed writes alike; the message thrown
        // becomes the error text of the download's handle.
        Finish(state, PackStatus::Failed, "asset pack \"" + name + "\": " + error.what());
    }
}

}  // namespace platform::assets::detail
