#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecode.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"

namespace platform::assets::detail {

// One picture file, decoded once while anything holds it. Its size is known before its pixels
// (from the header), so a load can cut sprites while the pixels decode elsewhere. The pixels are
// kept only until a texture is made from them on the main thread.
struct Picture {
    std::filesystem::path file;
    std::mutex mutex;  // guards everything below; held for the length of a decode
    bool sized = false;
    bool decoded = false;
    int width = 0;
    int height = 0;
    render::DecodedImage pixels;
    std::shared_ptr<render::Texture> texture;
};

// Pictures and clips by file, held weakly: the same file asked for again while a decoded copy
// is alive is not decoded again. Safe to use from any thread; two threads asking for the same
// file at once decode it once (the second waits for the first).
class DecodedAssets {
public:
    // The picture decoded. Throws std::runtime_error naming the file when it cannot be read or
    // decoded.
    std::shared_ptr<Picture> GetPicture(const std::filesystem::path& file);
    // The picture with its size known but perhaps not yet decoded: the header is read (a format
    // without a quick header is decoded at once). Throws as GetPicture does.
    std::shared_ptr<Picture> SizedPicture(const std::filesystem::path& file);
    // Decodes the picture unless it is decoded; waits while another thread decodes it. Throws as
    // GetPicture does (and leaves it undecoded, so a later call tries again).
    void Decode(Picture& picture);
    // The clip keeps its cache entry alive, so it is shared for as long as anyone plays it.
    // A LengthOnly clip is kept apart from the whole decode of the same file.
    std::shared_ptr<const audio::AudioClip> GetClip(const std::filesystem::path& file,
                                                    audio::ClipForm form = audio::ClipForm::Automatic);

    std::size_t LivePictureCount() const;
    std::size_t LiveClipCount() const;
    // Decodes done so far, for checking that sharing works.
    std::size_t PictureDecodes() const;
    std::size_t ClipDecodes() const;
    // The picture files decoded so far, in order (a file once per decode), and those alive now.
    std::vector<std::filesystem::path> DecodedPictureFiles() const;
    std::vector<std::filesystem::path> LivePictureFiles() const;

private:
    struct ClipEntry {
        std::mutex mutex;
        std::shared_ptr<const audio::AudioClip> clip;
    };
    template <class Entry>
    std::shared_ptr<Entry> Find(std::map<std::string, std::weak_ptr<Entry>>& entries, const std::filesystem::path& file,
                                std::string_view keySuffix = {});

    mutable std::mutex mutex_;
    std::map<std::string, std::weak_ptr<Picture>> pictures_;
    std::map<std::string, std::weak_ptr<ClipEntry>> clips_;
    std::size_t pictureDecodes_ = 0;
    std::vector<std::filesystem::path> decodedFiles_;
    std::size_t clipDecodes_ = 0;
};

}  // namespace platform::assets::detail
