/*
 * Ties a texture's life to its device and to the thread that made it. The device is held weakly,
 * and both updating and destroying check that it still exists before touching the SDL texture.
 * Versions come from one atomic counter shared by all textures.
 */
#include "platform/render/Texture.h"

#include <SDL.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/Log.h"
#include "platform/render/Image.h"
#include "platform/render/SdlSupport.h"

namespace platform::render {

namespace {
std::atomic<std::size_t> g_freedOffThread{0};
// Starts at 1, so version 0 is never handed out by the first textures.
std::atomic<std::uint64_t> g_nextVersion{1};

std::uint64_t ThisThread() { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }
}  // namespace

// The owner is read from the device member, not the moved-from parameter, so that member must stay
// declared first.
Texture::Texture(std::weak_ptr<detail::DeviceCore> device, SDL_Texture* texture, SizeI size)
    : device_(std::move(device)),
      owner_(device_.lock().get()),
      texture_(texture),
      size_(size),
      thread_(ThisThread()),
      version_(g_nextVersion++) {}

std::size_t Texture::FreedOffThreadCount() { return g_freedOffThread.load(); }

Texture::~Texture() {
    if (ThisThread() != thread_) {
        ++g_freedOffThread;
        Log::Warning("A texture lost its last reference off the main thread; it is left to the renderer");
        return;
    }
    // Once the device is gone its renderer has already freed this texture.
    if (texture_ != nullptr && !device_.expired()) {
        SDL_DestroyTexture(texture_);
    }
}

void Texture::Update(const DecodedImage& image) {
    if (image.width != size_.width || image.height != size_.height) {
        throw std::invalid_argument("Texture update with a different size");
    }
    if (device_.expired()) {
        throw std::logic_error("Texture update after its device was destroyed");
    }
    // Taken before the pixels are stored or uploaded, so a waiting update counts as new content
    // too.
    version_ = g_nextVersion++;
    if (texture_ == nullptr) {
        pendingPixels_ = image.rgba;  // not drawn yet: uploaded when it is
        return;
    }
    // Image rows are packed at four bytes a pixel, hence the pitch.
    if (SDL_UpdateTexture(texture_, nullptr, image.rgba.data(), image.width * 4) != 0) {
        detail::ThrowSdlError("Cannot update texture");
    }
}

}  // namespace platform::render
