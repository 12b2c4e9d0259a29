#include "platform/assets/DecodedAssets.h"

#include <algorithm>

#include "platform/audio/AudioDecode.h"

namespace platform::assets::detail {
namespace fs = std::filesystem;

template <class Entry>
std::shared_ptr<Entry> DecodedAssets::Find(std::map<std::string, std::weak_ptr<Entry>>& entries, const fs::path& file) {
    const std::string key = fs::absolute(file).lexically_normal().string();
    std::lock_guard lock(mutex_);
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
    std::lock_guard lock(picture->mutex);
    if (!picture->decoded) {
        picture->file = file;
        picture->pixels = render::DecodeImageFile(file);
        picture->width = picture->pixels.width;
        picture->height = picture->pixels.height;
        picture->decoded = true;
        std::lock_guard count(mutex_);
        ++pictureDecodes_;
    }
    return picture;
}

std::shared_ptr<const audio::AudioClip> DecodedAssets::GetClip(const fs::path& file) {
    auto entry = Find(clips_, file);
    std::lock_guard lock(entry->mutex);
    if (!entry->clip) {
        entry->clip = audio::DecodeAudioFile(file);
        std::lock_guard count(mutex_);
        ++clipDecodes_;
    }
    return std::shared_ptr<const audio::AudioClip>(entry, entry->clip.get());
}

std::size_t DecodedAssets::LivePictureCount() const {
    std::lock_guard lock(mutex_);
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

std::size_t DecodedAssets::ClipDecodes() const {
    std::lock_guard lock(mutex_);
    return clipDecodes_;
}

}  // namespace platform::assets::detail
