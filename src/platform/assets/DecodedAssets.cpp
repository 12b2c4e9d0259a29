/*
 * Shares decoded pictures and audio clips between callers, keyed by normalized path and held
 * weakly, so an entry lives only while some caller holds it. Find looks up or creates the entry
 * under the cache-wide mutex_ and releases it on return; the slow decode then runs under the
 * entry's own mutex. Different files can therefore decode side by side, while callers of the same
 * file wait for one another. Where both locks are held, the entry's mutex is taken first and
 * mutex_ second, just long enough to update the counters.
 */
#include "platform/assets/DecodedAssets.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/audio/AudioDecode.h"

namespace platform::assets::detail {
namespace fs = std::filesystem;

template <class Entry>
std::shared_ptr<Entry> DecodedAssets::Find(std::map<std::string, std::weak_ptr<Entry>>& entries, const fs::path& file,
                                           std::string_view keySuffix) {
    // The path is made absolute and "." and ".." are folded away, so "art/../a.png" and "a.png"
    // share one entry. This works on the text alone, so a symbolic link and its target stay two
    // entries.
    const std::string key = fs::absolute(file).lexically_normal().string() + std::string(keySuffix);
    std::lock_guard lock(mutex_);
    // A new key gets an empty slot here. The reference stays valid through the erase below,
    // because a map keeps its other nodes in place and the predicate spares this key.
    auto& slot = entries[key];
    if (auto live = slot.lock()) return live;
    // Drop the entries of files nobody holds any more before the map grows.
    std::erase_if(entries, [&](const auto& entry) { return entry.first != key && entry.second.expired(); });
    auto made = std::make_shared<Entry>();
    slot = made;
    return made;
}

std::shared_ptr<Picture> DecodedAssets::GetPicture(const fs::path& file) {
    auto picture = Find(pictures_, file);
    {
        std::lock_guard lock(picture->mutex);
        if (picture->file.empty()) picture->file = file;
    }
    Decode(*picture);
    return picture;
}

std::shared_ptr<Picture> DecodedAssets::SizedPicture(const fs::path& file) {
    auto picture = Find(pictures_, file);
    std::unique_lock lock(picture->mutex);
    if (picture->file.empty()) picture->file = file;
    if (picture->sized) return picture;
    if (const auto size = render::ReadImageSize(file)) {
        picture->width = size->width;
        picture->height = size->height;
        picture->sized = true;
        return picture;
    }
    // Decode locks this same mutex, which is not recursive, so it has to be released first.
    // Another thread may decode the picture in the gap; Decode then finds `decoded` set and
    // returns.
    lock.unlock();
    Decode(*picture);
    return picture;
}

void DecodedAssets::Decode(Picture& picture) {
    std::lock_guard lock(picture.mutex);
    if (picture.decoded) return;
    render::DecodedImage pixels = render::DecodeImageFile(picture.file);
    // A caller may already have used the size from the header, so a different decoded size is an
    // error. It is thrown before anything is stored, which leaves the picture undecoded.
    if (picture.sized && (pixels.width != picture.width || pixels.height != picture.height)) {
        throw std::runtime_error("Cannot decode image " + picture.file.string() + ": its header says " +
                                 std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                                 " but it holds " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height));
    }
    picture.pixels = std::move(pixels);
    if (!picture.sized) {
        // Written once: a load reads the size without the lock once it has seen `sized`.
        picture.width = picture.pixels.width;
        picture.height = picture.pixels.height;
        picture.sized = true;
    }
    picture.decoded = true;
    std::lock_guard count(mutex_);
    ++pictureDecodes_;
    decodedFiles_.push_back(fs::absolute(picture.file).lexically_normal());
}

std::shared_ptr<const audio::AudioClip> DecodedAssets::GetClip(const fs::path& file, audio::ClipForm form) {
    // A NUL cannot be part of a path.
    auto entry = Find(clips_, file, form == audio::ClipForm::LengthOnly ? std::string_view("\0length", 7) : std::string_view());
    std::lock_guard lock(entry->mutex);
    if (!entry->clip) {
        entry->clip = audio::DecodeAudioFile(file, form);
        std::lock_guard count(mutex_);
        ++clipDecodes_;
    }
    // The returned pointer aims at the clip but shares ownership of the whole entry. Owning the
    // clip alone would let the weak entry expire while the clip is still in use, and the next
    // request would decode again.
    return std::shared_ptr<const audio::AudioClip>(entry, entry->clip.get());
}

std::size_t DecodedAssets::LivePictureCount() const {
    std::lock_guard lock(mutex_);
    // Expired entries stay in the map until Find next creates an entry, so the map's size would
    // count too many.
    return static_cast<std::size_t>(std::count_if(pictures_.begin(), pictures_.end(),
                                                  [](const auto& entry) { return !entry.second.expired(); }));
}

std::size_t DecodedAssets::LiveClipCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(clips_.begin(), clips_.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

std::size_t DecodedAssets::PictureDecodes() const {
    std::lock_guard lock(mutex_);
    return pictureDecodes_;
}

std::vector<fs::path> DecodedAssets::DecodedPictureFiles() const {
    std::lock_guard lock(mutex_);
    return decodedFiles_;
}

std::vector<fs::path> DecodedAssets::LivePictureFiles() const {
    std::lock_guard lock(mutex_);
    std::vector<fs::path> live;
    for (const auto& [file, entry] : pictures_) {
        if (!entry.expired()) live.emplace_back(file);
    }
    return live;
}

std::size_t DecodedAssets::ClipDecodes() const {
    std::lock_guard lock(mutex_);
    return clipDecodes_;
}

}  // namespace platform::assets::detail
