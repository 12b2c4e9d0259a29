#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"

struct SDL_Renderer;

namespace platform::render {

class Window;

// One textured rectangle on screen.
struct QuadDraw {
    const Texture* texture = nullptr;
    // Texture pixels to show, y down; an empty rect shows the whole texture.
    RectI source;
    // Screen pixels, y down.
    RectF dest;
    // Multiplies the texture's colour and alpha.
    Color color = Color::White();
    Flip flip = Flip::None;
    // Clockwise on screen, about `pivot` (pixels from the dest rect's top-left; its centre if unset).
    float rotationDegrees = 0.0f;
    std::optional<Vector2> pivot;
};

// A quad drawn as nine slices (see SplitNineSlice). Flip mirrors the whole, rotation turns the whole
// about the quad's pivot.
struct SlicedDraw {
    QuadDraw quad;
    SliceBorders sourceBorders;  // texture pixels
    SliceBorders destBorders;    // screen pixels
};

// Whether a device draws to its window or to memory.
enum class RenderTarget { Window, Offscreen };

// Draws into a window or, offscreen, into memory with SDL's software renderer: offscreen needs no
// window and no video driver at all, so headless runs and tests draw the very same way anywhere and
// read back exact pixels. All calls on the main thread. Everything is alpha blended.
//
// The window must outlive a device made for it.
class RenderDevice {
public:
    // Draws to the window with its renderer, vsync off until SetVsync: the frame loop paces itself.
    explicit RenderDevice(Window& window);
    // Draws into a sizeInPixels buffer.
    explicit RenderDevice(SizeI sizeInPixels);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    RenderTarget Target() const { return target_; }
    // The drawable size in pixels; follows the window when it is resized.
    SizeI OutputSize() const;

    // Uploads pixels. Throws std::runtime_error when the renderer refuses.
    std::shared_ptr<Texture> CreateTexture(const DecodedImage& image, TextureFilter filter = TextureFilter::Linear);
    // A texture of `size` whose pixels `decode` makes. Offscreen, it is called at the first draw
    // (never, in a run that draws nothing); on a window, now. A decode that fails or gives
    // another size leaves the texture blank, with the error logged once.
    std::shared_ptr<Texture> CreateTextureWhenDrawn(SizeI size, std::function<DecodedImage()> decode,
                                                    TextureFilter filter = TextureFilter::Linear);

    // Fills the whole target, clip rect or not.
    void Clear(Color color);
    // Throws std::invalid_argument for a missing texture or one of another device.
    void DrawQuad(const QuadDraw& quad);
    void DrawSliced(const SlicedDraw& sliced);
    void FillRect(RectF rect, Color color);

    // Draws into `rect` of the target from here on: coordinates and clips are taken from its
    // top-left and nothing lands outside it. Unset, the whole target (reading back pixels needs
    // that). Clear still fills the whole target.
    void SetViewport(std::optional<RectI> rect);

    // Limits drawing to `rect` (screen pixels) intersected with the clip already in force, until the
    // matching PopClip. PopClip without a push throws std::logic_error.
    void PushClip(RectI rect);
    void PopClip();
    int ClipDepth() const { return static_cast<int>(clips_.size()); }

    // Shows the frame in the window; offscreen there is nothing to show.
    void Present();
    // Whether Present waits for the display's refresh; false when the renderer cannot switch.
    bool SetVsync(bool on);

    // What has been drawn so far this frame.
    DecodedImage ReadPixels() const;
    // Throws std::runtime_error naming the file on failure.
    void SavePng(const std::filesystem::path& path) const;

    SDL_Renderer* Native() const;

private:
    void CheckTexture(const Texture* texture) const;
    void ApplyClip();

    std::shared_ptr<detail::DeviceCore> core_;
    RenderTarget target_;
    std::vector<RectI> clips_;
};

}  // namespace platform::render
