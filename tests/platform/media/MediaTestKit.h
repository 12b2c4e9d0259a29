#pragma once

// A headless game with the media backend drawing offscreen, plus small builders for sprites,
// canvases and UI rectangles, so a test can set up a scene in a few lines and read back the
// pixels of a frame or drive it with synthetic input.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/media/MediaBackend.h"
#include "platform/render/Image.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/world/SpriteRenderer.h"
#include "platform/render/RenderFixtures.h"
#include "support/HeadlessGame.h"

namespace media_test {

using platform::Color;
using platform::GameObject;
using platform::SpritePtr;
using platform::Transform;
using platform::Vector2;
using platform::render::DecodedImage;
using platform::render::Rgba8;

// The palette, Describe, PixelNear and QuadrantImage of the drawing layer's tests.
using render_test::Describe;
using render_test::kBlack;
using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;
using render_test::kWhite;
using render_test::kYellow;
using render_test::PixelNear;
using render_test::QuadrantImage;

inline Color ToColor(Rgba8 p) { return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f}; }

// Counts the pixels of a screen rectangle that satisfy `test`.
template <class Test>
int CountPixels(const DecodedImage& image, platform::render::RectI area, Test test) {
    int count = 0;
    for (int y = std::max(0, area.y); y < std::min(image.height, area.y + area.h); ++y)
        for (int x = std::max(0, area.x); x < std::min(image.width, area.x + area.w); ++x)
            if (test(image.At(x, y))) ++count;
    return count;
}

// Where a UI rectangle sits in its parent (canvas units, y up): anchors, pivot, position, size.
struct RectPlace {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{};
    Vector2 size{100, 100};
};

class MediaTestKit {
public:
    explicit MediaTestKit(platform::render::SizeI size = {1280, 720}) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::media::MediaOptions options;
        options.display = platform::media::Display::Headless;
        options.size = size;
        media_ = std::make_unique<platform::media::MediaBackend>(game_.engine(), options);
    }

    platform::Engine& engine() { return game_.engine(); }
    testing_support::HeadlessGame& game() { return game_; }
    platform::media::MediaBackend& media() { return *media_; }

    void Step(int frames = 1) { game_.StepFrames(frames); }
    DecodedImage Frame() {
        media_->DrawFrame();
        return media_->Device().ReadPixels();
    }

    // --- sprites ----------------------------------------------------------------------------
    SpritePtr SpriteOf(const DecodedImage& image, platform::render::SliceBorders borders = {},
                       Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f) {
        auto sprite = std::make_shared<platform::render::Sprite>();
        // Nearest sampling keeps every drawn pixel one of the picture's own colours.
        sprite->texture = media_->Device().CreateTexture(image, platform::render::TextureFilter::Nearest);
        sprite->pivot = pivot;
        sprite->pixelsPerUnit = pixelsPerUnit;
        sprite->borders = borders;
        return sprite;
    }
    SpritePtr Solid(Rgba8 colour, int width = 100, int height = 100, Vector2 pivot = {0.5f, 0.5f}) {
        return SpriteOf(DecodedImage(width, height, colour), {}, pivot);
    }

    // A world sprite at a position, on a layer, with a sorting order.
    platform::SpriteRenderer& AddSprite(std::string name, SpritePtr sprite, Vector2 position, int sortingOrder = 0,
                                        int layer = 0) {
        GameObject& object = engine().CreateObject(std::move(name));
        object.layer = layer;
        object.transform.localPosition = {position.x, position.y, 0};
        auto& renderer = object.AddComponent<platform::SpriteRenderer>();
        renderer.sprite = std::move(sprite);
        renderer.sortingOrder = sortingOrder;
        return renderer;
    }

    // --- UI ---------------------------------------------------------------------------------
    platform::Canvas& AddCanvas(std::string name = "Canvas", float matchWidthOrHeight = 0.0f, int sortingOrder = 0,
                                Vector2 referenceResolution = {1280, 720}, Transform* parent = nullptr) {
        GameObject& object = engine().CreateObject(std::move(name), parent);
        object.AddComponent<platform::RectTransform>();
        auto& canvas = object.AddComponent<platform::Canvas>();
        canvas.referenceResolution = referenceResolution;
        canvas.matchWidthOrHeight = matchWidthOrHeight;
        canvas.sortingOrder = sortingOrder;
        return canvas;
    }

    GameObject& AddRect(Transform& parent, std::string name, const RectPlace& place) {
        GameObject& object = engine().CreateObject(std::move(name), &parent);
        auto& rect = object.AddComponent<platform::RectTransform>();
        rect.anchorMin = place.anchorMin;
        rect.anchorMax = place.anchorMax;
        rect.pivot = place.pivot;
        rect.anchoredPosition = place.position;
        rect.sizeDelta = place.size;
        return object;
    }

    platform::Image& AddImage(Transform& parent, std::string name, const RectPlace& place, Rgba8 colour = kWhite,
                              SpritePtr sprite = nullptr) {
        auto& image = AddRect(parent, std::move(name), place).AddComponent<platform::Image>();
        image.SetColor(ToColor(colour));
        image.sprite = std::move(sprite);
        return image;
    }

    // --- input ------------------------------------------------------------------------------
    void Push(const platform::render::InputEvent& event) { media_->PushEvent(event); }
    void PointerDown(Vector2 at, int pointer = 0) {
        Push(platform::render::PointerEvent(platform::render::InputEventType::PointerDown, pointer, at));
    }
    void PointerMove(Vector2 at, int pointer = 0) {
        Push(platform::render::PointerEvent(platform::render::InputEventType::PointerMove, pointer, at));
    }
    void PointerUp(Vector2 at, int pointer = 0) {
        Push(platform::render::PointerEvent(platform::render::InputEventType::PointerUp, pointer, at));
    }
    // A press and a release on the same spot, one frame each.
    void Tap(Vector2 at, int pointer = 0) {
        PointerDown(at, pointer);
        Step();
        PointerUp(at, pointer);
        Step();
    }

private:
    testing_support::HeadlessGame game_;
    std::unique_ptr<platform::media::MediaBackend> media_;
};

}  // namespace media_test
