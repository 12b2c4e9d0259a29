#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/Geometry.h"
#include "platform/render/Image.h"

struct SDL_Texture;

namespace platform::render {

struct DecodedImage;

namespace detail {
struct DeviceCore;
}

// How a texture is sampled when drawn at another size than its own.
enum class TextureFilter { Linear, Nearest };

// Pixels uploaded to one RenderDevice; owns its SDL_Texture. Made only by RenderDevice on the main
// thread and shared by the sprites that show it. Drawing it with another device is an error. It may
// outlive its device harmlessly: the renderer frees its textures when it goes, and this one then
// lets go of nothing. The renderer is not thread-safe, so the last reference must go on the thread
// that made it; one dropped elsewhere is a fault that is logged, counted and leaked to the
// renderer rather than freed on the wrong thread.
class Texture {
public:
    // Textures whose last reference went on another thread than the one that made them.
    static std::size_t FreedOffThreadCount();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SizeI Size() const { return size_; }
    int Width() const { return size_.width; }
    int Height() const { return size_.height; }

    // Replaces the pixels with an image of the same size (text re-rendered at the same extent, a
    // video frame). Throws std::invalid_argument for another size.
    void Update(const DecodedImage& image);

    // The SDL texture. An offscreen device keeps the pixels until the texture is first drawn, so a
    // headless run that never draws uploads nothing; this makes it then (main thread).
    SDL_Texture* Native() const;
    const detail::DeviceCore* Owner() const { return owner_; }
    // Unique among every texture made in this run, and new after each Update: what tells a frame
    // that shows the same pixels from one that only reuses a texture's address.
    std::uint64_t Version() const { return version_; }

private:
    friend class RenderDevice;
    Texture(std::weak_ptr<detail::DeviceCore> device, SDL_Texture* texture, SizeI size);

    std::weak_ptr<detail::DeviceCore> device_;
    const detail::DeviceCore* owner_ = nullptr;
    mutable SDL_Texture* texture_ = nullptr;
    // Offscreen, until the first draw: the pixels and how they are sampled.
    mutable std::vector<std::uint8_t> pendingPixels_;
    // Offscreen, until the first draw, for a picture not decoded yet: what decodes it.
    mutable std::function<DecodedImage()> pendingDecode_;
    TextureFilter pendingFilter_ = TextureFilter::Linear;
    SizeI size_;
    std::uint64_t thread_ = 0;  // the making thread (kept out of this header: <thread> is heavy)
    std::uint64_t version_ = 0;
};

}  // namespace platform::render
