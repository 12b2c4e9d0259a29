/*
 * Gives the game its public way to query, download and configure asset packs, handing the work
 * itself to the pack store of the current Catalogue. Queries and downloads are thin views on a
 * state shared with the thread that does the work: atomics serve polling, while the failure
 * details are read under the state's mutex. The bandwidth limit and the store address are
 * process-wide settings kept here.
 */
#include "platform/assets/AssetPacks.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/StaticReset.h"
#include "platform/assets/Catalogue.h"
#include "platform/assets/PackStore.h"

namespace platform::assets {
namespace {

// -1: not read yet (the environment is consulted on first use).
std::atomic<std::int64_t> bandwidthLimit{-1};

// Going back to -1 makes the next BandwidthLimit call read the environment again.
const StaticResetRegistration resetBandwidth([] { bandwidthLimit = -1; });

std::mutex storeUrlMutex;
std::string storeUrl;  // guarded by storeUrlMutex
const StaticResetRegistration resetStoreUrl([] {
    std::lock_guard lock(storeUrlMutex);
    storeUrl.clear();
});

// Only a whole, non-negative decimal number is taken: "500000" gives 500000, while "500k", "-1" or
// an empty text falls back to the default.
std::int64_t StartingLimit() {
    if (const char* text = std::getenv("BEATDUEL_PACK_BANDWIDTH"); text && *text) {
        char* end = nullptr;
        const long long value = std::strtoll(text, &end, 10);
        if (end && *end == '\0' && value >= 0) return value;
    }
    return AssetPacks::kDefaultBandwidthBytesPerSecond;
}

}  // namespace

std::string_view PackStatusName(PackStatus status) {
    switch (status) {
        case PackStatus::Unknown: return "UNKNOWN";
        case PackStatus::Pending: return "PENDING";
        case PackStatus::Downloading: return "DOWNLOADING";
        case PackStatus::Transferring: return "TRANSFERRING";
        case PackStatus::Completed: return "COMPLETED";
        case PackStatus::Failed: return "FAILED";
        case PackStatus::Canceled: return "CANCELED";
        case PackStatus::WaitingForWifi: return "WAITING_FOR_WIFI";
        case PackStatus::NotInstalled: return "NOT_INSTALLED";
    }
    // Reached by a number cast to PackStatus that matches no enumerator, such as 42.
    return "UNKNOWN";
}

PackStateQuery::PackStateQuery(std::shared_ptr<detail::StateQueryState> state) : state_(std::move(state)) {}

bool PackStateQuery::IsDone() const { return state_->done.load(std::memory_order_acquire); }

// The reference points into the shared state, so it is valid only while something keeps that state
// alive.
const std::vector<PackState>& PackStateQuery::States() const {
    static const std::vector<PackState> none;
    return IsDone() ? state_->states : none;
}

PackDownload::PackDownload(std::shared_ptr<detail::DownloadState> state) : state_(std::move(state)) {}

const std::string& PackDownload::PackName() const { return state_->name; }

bool PackDownload::IsDone() const { return state_->done.load(std::memory_order_acquire); }

float PackDownload::Progress() const {
    if (IsDone()) return Failed() ? static_cast<float>(0) : 1.0f;
    const std::int64_t total = state_->totalBytes;
    if (total <= 0) return 0.0f;
    const double fraction = static_cast<double>(state_->bytesDone.load()) / static_cast<double>(total);
    // Capped because the last bytes can be copied before the pack is installed: 1000 of 1000 bytes
    // shows 0.999 until done is set.
    return static_cast<float>(std::min(0.999, fraction));
}

bool PackDownload::Failed() const {
    std::lock_guard lock(state_->mutex);
    return state_->done && state_->failed;
}

bool PackDownload::Cancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->done && state_->cancelled;
}

std::string PackDownload::Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

std::int64_t PackDownload::TotalBytes() const { return state_->totalBytes; }

std::int64_t PackDownload::BytesDownloaded() const { return state_->bytesDone; }

// The flag is set before the lock is taken, so a thread that has just tested it under the mutex is
// already waiting when the notify comes and cannot miss it.
void PackDownload::Cancel() {
    state_->cancelRequested = true;
    std::lock_guard lock(state_->mutex);
    state_->wake.notify_all();
}

void PackDownload::Wait() const {
    std::unique_lock lock(state_->mutex);
    state_->wake.wait(lock, [this] { return state_->done.load(); });
}

std::shared_ptr<PackStateQuery> AssetPacks::GetPackStates(std::vector<std::string> names) {
    auto& catalogue = Catalogue::Current();
    return catalogue.Packs().QueryStates(std::move(names), catalogue.Workers());
}

std::shared_ptr<PackDownload> AssetPacks::Download(std::string name) { return Catalogue::Current().Packs().Download(name); }

// Negative values become 0 (no limit), which also keeps callers from storing the -1 that means
// "not read yet".
void AssetPacks::SetBandwidthLimit(std::int64_t bytesPerSecond) { bandwidthLimit = std::max<std::int64_t>(0, bytesPerSecond); }

std::int64_t AssetPacks::BandwidthLimit() {
    std::int64_t limit = bandwidthLimit.load();
    if (limit < 0) {
        limit = StartingLimit();
        std::int64_t unread = -1;
        // Stores the starting value only if the limit is still unread; if SetBandwidthLimit got in
        // first, its value wins and is returned.
        if (!bandwidthLimit.compare_exchange_strong(unread, limit)) limit = bandwidthLimit.load();
    }
    return limit;
}

void AssetPacks::SetStoreUrl(std::string url) {
    std::lock_guard lock(storeUrlMutex);
    storeUrl = std::move(url);
}

std::string AssetPacks::StoreUrl() {
    std::lock_guard lock(storeUrlMutex);
    return storeUrl;
}

}  // namespace platform::assets
