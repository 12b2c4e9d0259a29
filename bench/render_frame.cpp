// One frame of the drawing layer at gameplay load: 1,000 world sprites seen through an orthographic
// camera and 50 unchanged labels, drawn offscreen by the software renderer at 1280x720.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/OrthoCamera.h"
#include "platform/render/TextCache.h"

namespace {

using namespace platform::render;
using platform::Color;
using platform::Vector2;

// A soft-edged disc, the kind of alpha-blended picture notes are.
DecodedImage Disc(int size, Rgba8 colour) {
    DecodedImage image(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Full alpha inside, fading over the last pixel before the radius. At size 64, pixel
            // (0, 32) has its centre 31.504 from the middle, so alpha is 0.496 and is stored as
            // 126; the corners clamp to 0.
            const float alpha = std::clamp(r - d, 0.0f, 1.0f);
            image.Set(x, y, {colour.r, colour.g, colour.b, static_cast<std::uint8_t>(alpha * 255)});
        }
    }
    return image;
}

// Everything a frame needs, built once outside the timing. Member order matters: the renderer is
// constructed from the device and fonts, so both must be declared before it, and they outlive it
// on destruction.
struct Scene {
    RenderDevice device{SizeI{1280, 720}};
    FontCache fonts;
    TextRenderer renderer{device, fonts};
    DrawList list{2048};
    OrthoCamera camera{5, {0, 0}, {1280, 720}};
    std::vector<Sprite> sprites;
    std::vector<Vector2> positions;
    std::vector<TextCache> labels{50};
    std::vector<std::string> texts;

    Scene() {
        const Rgba8 colours[] = {{194, 75, 153, 255}, {0, 255, 255, 255}, {18, 250, 5, 255}, {249, 57, 63, 255}};
        for (const Rgba8& colour : colours) {
            Sprite sprite;
            sprite.texture = device.CreateTexture(Disc(64, colour));
            sprites.push_back(sprite);
        }
        for (int i = 0; i < 1000; ++i) {
            // 40 columns by 25 rows centred near the origin: x runs from -8.6 to 8.56 and y from
            // -4.8 to 4.8.
            positions.push_back({static_cast<float>(i % 40) * 0.44f - 8.6f, static_cast<float>(i / 40) * 0.4f - 4.8f});
        }
        for (int i = 0; i < 50; ++i) {
            texts.push_back(i % 2 ? "Score: " + std::to_string(i * 1234) : "<color=#FFD700>Combo</color> x" + std::to_string(i));
        }
    }

    // Rebuilds the whole list from the same inputs each time; without the clear, every frame would
    // add its quads to those of the frames before.
    void Fill() {
        list.Clear();
        for (int i = 0; i < 1000; ++i) {
            // The second key number is also the sprite index, so quads with equal keys share one
            // texture.
            list.AddQuad({0, i % 4}, camera.SpriteDraw(sprites[i % 4], positions[i], {0.7f, 0.7f}));
        }
        for (int i = 0; i < 50; ++i) {
            // The text and style never change between frames, so later calls repeat the first
            // one's input.
            labels[i].Update(renderer, {.text = texts[i], .sizePx = 20, .markup = TextMarkup::Rich});
            const float x = static_cast<float>(i % 5) * 250.0f, y = static_cast<float>(i / 5) * 70.0f;
            // A label that yields no quad is left out. The last cell, i = 49, starts at (1010,
            // 640), inside the 1280x720 target.
            if (auto quad = labels[i].Place({x + 10, y + 10, 240, 60})) {
                list.AddQuad({1, 0}, *quad);
            }
        }
    }
};

void BM_Frame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.Fill();
        scene.device.Clear({0.1f, 0.1f, 0.15f, 1});
        scene.list.Draw(scene.device);
        scene.device.Present();
    }
    // Iterations divided by the measured time: 100 frames in 0.5 s give 200.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

// The engine's own share of the frame: the scene walk's commands and the label checks, no pixels.
void BM_FillDrawList(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.Fill();
        benchmark::DoNotOptimize(scene.list.Size());
    }
}
BENCHMARK(BM_FillDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
