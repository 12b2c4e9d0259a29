/*
 * Draws textured quads, nine-slice panels and filled rectangles through an SDL renderer that
 * targets either a window or a memory surface. Both constructors fill a shared DeviceCore;
 * textures are tied to that core, and a draw rejects one from another device. A textured draw
 * checks its texture, skips an empty target, fetches the SDL texture through Texture::Native and
 * sets its colour before copying. Offscreen, that fetch is where pending pixels are decoded and
 * uploaded. Clips live in a stack whose top is handed to SDL again after a push, a pop or a
 * viewport change.
 */
#include "platform/render/RenderDevice.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/render/NineSlice.h"
#include "platform/render/SdlSupport.h"
#include "platform/render/Window.h"

namespace platform::render {

namespace detail {

// The renderer and, offscreen, the memory it draws into. Textures keep a weak reference to it so
// they can tell whether the renderer still exists when they go.
struct DeviceCore {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;

    // The renderer goes first because the software renderer draws into surface and must not
    // outlive it. Either pointer may be null when a constructor threw halfway.
    ~DeviceCore() {
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
    }
};

}  // namespace detail

namespace {

SDL_RendererFlip ToSdl(Flip flip) {
    int value = SDL_FLIP_NONE;
    if (HasFlip(flip, Flip::Horizontal)) {
        value |= SDL_FLIP_HORIZONTAL;
    }
    if (HasFlip(flip, Flip::Vertical)) {
        value |= SDL_FLIP_VERTICAL;
    }
    // Both flips together give 1 | 2 = 3, which has no enumerator of its own in SDL, hence the int
    // and the cast.
    return static_cast<SDL_RendererFlip>(value);
}

// The modulation is stored in the SDL texture and stays until changed, so each textured draw sets
// it again; otherwise a quad would take the colour of the previous one sharing its texture.
void Modulate(SDL_Texture* texture, Color color) {
    SDL_SetTextureColorMod(texture, detail::ToByte(color.r), detail::ToByte(color.g), detail::ToByte(color.b));
    SDL_SetTextureAlphaMod(texture, detail::ToByte(color.a));
}

SDL_Rect SourceRect(const QuadDraw& quad) {
    if (quad.source.Empty()) {
        return {0, 0, quad.texture->Width(), quad.texture->Height()};
    }
    return {quad.source.x, quad.source.y, quad.source.w, quad.source.h};
}

}  // namespace

RenderDevice::RenderDevice(Window& window)
    : core_(std::make_shared<detail::DeviceCore>()), target_(RenderTarget::Window) {
    // If creation fails, the throw still releases core_, which is already built.
    core_->renderer = SDL_CreateRenderer(window.Native(), -1, 0);
    if (core_->renderer == nullptr) {
        detail::ThrowSdlError("Cannot create the window's renderer");
    }
    // Not every renderer can switch vsync; where it cannot, the pacer still holds the rate.
    SDL_RenderSetVSync(core_->renderer, 0);
    // SDL's default for fills is no blending, which would make FillRect write translucent colours
    // straight over the frame.
    SDL_SetRenderDrawBlendMode(core_->renderer, SDL_BLENDMODE_BLEND);
    clips_.reserve(16);
}

RenderDevice::RenderDevice(SizeI sizeInPixels)
    : core_(std::make_shared<detail::DeviceCore>()), target_(RenderTarget::Offscreen) {
    core_->surface =
        SDL_CreateRGBSurfaceWithFormat(0, sizeInPixels.width, sizeInPixels.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (core_->surface == nullptr) {
        detail::ThrowSdlError("Cannot allocate the offscreen target");
    }
    core_->renderer = SDL_CreateSoftwareRenderer(core_->surface);
    if (core_->renderer == nullptr) {
        detail::ThrowSdlError("Cannot create the offscreen renderer");
    }
    SDL_SetRenderDrawBlendMode(core_->renderer, SDL_BLENDMODE_BLEND);
    clips_.reserve(16);
}

RenderDevice::~RenderDevice() = default;

SizeI RenderDevice::OutputSize() const {
    SizeI size;
    SDL_GetRendererOutputSize(core_->renderer, &size.width, &size.height);
    return size;
}

SDL_Renderer* RenderDevice::Native() const { return core_->renderer; }

namespace {

SDL_Texture* MakeSdlTexture(SDL_Renderer* renderer, SizeI size, TextureFilter filter) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size.width, size.height);
    if (texture == nullptr) {
        detail::ThrowSdlError("Cannot create a texture");
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture;
}

}  // namespace

std::shared_ptr<Texture> RenderDevice::CreateTexture(const DecodedImage& image, TextureFilter filter) {
    if (image.width <= 0 || image.height <= 0) {
        throw std::invalid_argument("Cannot create a texture of an empty image");
    }
    const SizeI size{image.width, image.height};
    if (target_ == RenderTarget::Offscreen) {
        // Offscreen frames are drawn only when someone will look at them (tests, screenshots):
        // the texture is made at its first draw.
        std::shared_ptr<Texture> result(new Texture(core_, nullptr, size));
        result->pendingFilter_ = filter;
        // Copied, since the caller's image may be gone by the first draw.
        result->pendingPixels_ = image.rgba;
        return result;
    }
    // The Texture owns the SDL texture from here on, also if the upload below throws.
    std::shared_ptr<Texture> result(new Texture(core_, MakeSdlTexture(core_->renderer, size, filter), size));
    result->Update(image);
    return result;
}

// Offscreen, the texture carries `size` from the start and Native later checks the decoded picture
// against it. Whatever `decode` refers to must therefore stay alive until the first draw.
std::shared_ptr<Texture> RenderDevice::CreateTextureWhenDrawn(SizeI size, std::function<DecodedImage()> decode,
                                                            TextureFilter filter) {
    if (size.width <= 0 || size.height <= 0) {
        throw std::invalid_argument("Cannot create a texture of an empty image");
    }
    if (target_ != RenderTarget::Offscreen) {
        return CreateTexture(decode(), filter);
    }
    std::shared_ptr<Texture> result(new Texture(core_, nullptr, size));
    result->pendingFilter_ = filter;
    result->pendingDecode_ = std::move(decode);
    return result;
}

// Makes the SDL texture on first use, in two steps: a pending decode becomes pending pixels, then
// pending pixels become a texture. Once texture_ is set, later calls just return it. The result is
// null when the decode failed, or when the device went before the texture was made.
SDL_Texture* Texture::Native() const {
    if (texture_ == nullptr && pendingDecode_) {
        // Taken out before it runs, so a decode that throws is not tried or logged again at the
        // next draw. The explicit null below is needed because a moved-from std::function is in an
        // unspecified state.
        const std::function<DecodedImage()> decode = std::move(pendingDecode_);
        pendingDecode_ = nullptr;
        try {
            DecodedImage image = decode();
            // The upload below reads size_.width * 4 bytes per row for size_.height rows, so a
            // smaller picture would be read past its end. For 64x64 that is 256 bytes a row and
            // 16384 in all.
            if (image.width != size_.width || image.height != size_.height) {
                throw std::runtime_error("it holds " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                                         " pixels, not the " + std::to_string(size_.width) + "x" +
                                         std::to_string(size_.height) + " its header says");
            }
            pendingPixels_ = std::move(image.rgba);
        } catch (const std::exception& error) {
            Log::Warning(std::string("A picture drawn for the first time cannot be decoded: ") + error.what());
        }
    }
    if (texture_ != nullptr || pendingPixels_.empty()) {
        return texture_;
    }
    const std::shared_ptr<detail::DeviceCore> device = device_.lock();
    if (!device) {
        return nullptr;
    }
    texture_ = MakeSdlTexture(device->renderer, size_, pendingFilter_);
    if (SDL_UpdateTexture(texture_, nullptr, pendingPixels_.data(), size_.width * 4) != 0) {
        detail::ThrowSdlError("Cannot update texture");
    }
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    std::vector<std::uint8_t>().swap(pendingPixels_);
    return texture_;
}

void RenderDevice::CheckTexture(const Texture* texture) const {
    if (texture == nullptr) {
        throw std::invalid_argument("Draw without a texture");
    }
    if (texture->Owner() != core_.get()) {
        throw std::invalid_argument("Draw with a texture of another render device");
    }
}

void RenderDevice::Clear(Color color) {
    SDL_SetRenderDrawColor(core_->renderer, detail::ToByte(color.r), detail::ToByte(color.g), detail::ToByte(color.b),
                           detail::ToByte(color.a));
    SDL_RenderClear(core_->renderer);
}

void RenderDevice::DrawQuad(const QuadDraw& quad) {
    // Checked before the empty test, so a missing or foreign texture throws even when nothing
    // would show. Native comes after that test, so an empty quad does not set off a decode.
    CheckTexture(quad.texture);
    if (quad.dest.Empty()) {
        return;
    }
    SDL_Texture* texture = quad.texture->Native();
    Modulate(texture, quad.color);
    const SDL_Rect source = SourceRect(quad);
    const SDL_FRect dest{quad.dest.x, quad.dest.y, quad.dest.w, quad.dest.h};
    if (quad.flip == Flip::None && quad.rotationDegrees == 0.0f) {
        SDL_RenderCopyF(core_->renderer, texture, &source, &dest);
        return;
    }
    // SDL takes the centre relative to dest's top-left, as pivot is. Unset, a 100x40 quad turns
    // about (50, 20).
    const Vector2 pivot = quad.pivot.value_or(Vector2{quad.dest.w * 0.5f, quad.dest.h * 0.5f});
    const SDL_FPoint center{pivot.x, pivot.y};
    SDL_RenderCopyExF(core_->renderer, texture, &source, &dest, quad.rotationDegrees, &center, ToSdl(quad.flip));
}

void RenderDevice::DrawSliced(const SlicedDraw& sliced) {
    const QuadDraw& quad = sliced.quad;
    CheckTexture(quad.texture);
    if (quad.dest.Empty()) {
        return;
    }
    const SDL_Rect whole = SourceRect(quad);
    std::array<SlicePiece, 9> pieces;
    const int count = SplitNineSlice({whole.x, whole.y, whole.w, whole.h}, sliced.sourceBorders, quad.dest,
                                     sliced.destBorders, pieces);

    SDL_Texture* texture = quad.texture->Native();
    Modulate(texture, quad.color);
    // Mirroring uses the same whole-pixel outline the pieces were cut to.
    const float left = std::round(quad.dest.x), right = std::round(quad.dest.Right());
    const float top = std::round(quad.dest.y), bottom = std::round(quad.dest.Bottom());
    const Vector2 pivot = Vector2{quad.dest.x, quad.dest.y} +
                          quad.pivot.value_or(Vector2{quad.dest.w * 0.5f, quad.dest.h * 0.5f});
    const bool plain = quad.flip == Flip::None && quad.rotationDegrees == 0.0f;
    const SDL_RendererFlip flip = ToSdl(quad.flip);

    for (int i = 0; i < count; ++i) {
        const SDL_Rect source{pieces[i].source.x, pieces[i].source.y, pieces[i].source.w, pieces[i].source.h};
        SDL_FRect dest{pieces[i].dest.x, pieces[i].dest.y, pieces[i].dest.w, pieces[i].dest.h};
        if (HasFlip(quad.flip, Flip::Horizontal)) {
            // Reflects the piece within the outline: from left 10 to right 110, a piece at x 10
            // and 20 wide moves to 10 + 110 - 30 = 90. That only moves it; the flip given to SDL
            // mirrors its pixels, and both are needed.
            dest.x = left + right - (dest.x + dest.w);
        }
        if (HasFlip(quad.flip, Flip::Vertical)) {
            dest.y = top + bottom - (dest.y + dest.h);
        }
        if (plain) {
            SDL_RenderCopyF(core_->renderer, texture, &source, &dest);
        } else {
            // SDL wants the centre relative to each piece, so the shared screen pivot is shifted
            // by the piece's corner after mirroring. With pivot.x 60, a piece at x 90 gets -30:
            // the centre may lie outside the piece, and the pieces turn as one.
            const SDL_FPoint center{pivot.x - dest.x, pivot.y - dest.y};
            SDL_RenderCopyExF(core_->renderer, texture, &source, &dest, quad.rotationDegrees, &center, flip);
        }
    }
}

void RenderDevice::FillRect(RectF rect, Color color) {
    if (rect.Empty()) {
        return;
    }
    SDL_SetRenderDrawColor(core_->renderer, detail::ToByte(color.r), detail::ToByte(color.g), detail::ToByte(color.b),
                           detail::ToByte(color.a));
    const SDL_FRect dest{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(core_->renderer, &dest);
}

void RenderDevice::SetViewport(std::optional<RectI> rect) {
    if (!rect) {
        SDL_RenderSetViewport(core_->renderer, nullptr);
    } else {
        const SDL_Rect area{rect->x, rect->y, rect->w, rect->h};
        SDL_RenderSetViewport(core_->renderer, &area);
    }
    // SDL keeps the clip relative to the viewport: give it again for the new one.
    ApplyClip();
}

void RenderDevice::PushClip(RectI rect) {
    // Each entry is already cut by those below it, so the top alone is the clip in force and
    // popping restores the previous one. {0, 0, 100, 100} then {50, 50, 100, 100} gives {50, 50,
    // 50, 50}.
    clips_.push_back(clips_.empty() ? rect : Intersect(clips_.back(), rect));
    ApplyClip();
}

void RenderDevice::PopClip() {
    if (clips_.empty()) {
        throw std::logic_error("PopClip without a matching PushClip");
    }
    clips_.pop_back();
    ApplyClip();
}

void RenderDevice::ApplyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(core_->renderer, nullptr);
        return;
    }
    const RectI& top = clips_.back();
    const SDL_Rect rect{top.x, top.y, top.w, top.h};
    SDL_RenderSetClipRect(core_->renderer, &rect);
}

bool RenderDevice::SetVsync(bool on) {
    if (target_ != RenderTarget::Window) return false;
    return SDL_RenderSetVSync(core_->renderer, on ? 1 : 0) == 0;
}

void RenderDevice::Present() { SDL_RenderPresent(core_->renderer); }

// Given no rect, SDL reads the current viewport, while the image is sized for the whole output, so
// unset the viewport first. Call it before Present, after which the back buffer's contents are
// undefined.
DecodedImage RenderDevice::ReadPixels() const {
    const SizeI size = OutputSize();
    DecodedImage image(size.width, size.height);
    if (SDL_RenderReadPixels(core_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), size.width * 4) !=
        0) {
        detail::ThrowSdlError("Cannot read back the frame");
    }
    return image;
}

void RenderDevice::SavePng(const std::filesystem::path& path) const { WritePngFile(ReadPixels(), path); }

}  // namespace platform::render
