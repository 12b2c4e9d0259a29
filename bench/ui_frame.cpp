// The UI walk of one frame at menu load: a canvas of nested panels (four levels, some scaled and
// mirrored, under a canvas group and a scroll mask) holding 240 images and 60 labels, turned into
// draw commands; and the pointer's hit test over the same tree. Drawing itself is measured by
// render_frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace platform;

// Builds one menu scene and measures two passes over it: turning the canvas tree into draw
// commands, and finding the UI element under a pointer. Each benchmark constructs its own Menu
// before its timed loop, so building the tree is not measured. The UiSystem calls receive neither
// engine nor canvas, so the Menu must stay alive while they run. The backend is made from the
// engine and declared after it, so it is destroyed first.
struct Menu {
    Engine engine{[] {
        Engine::Options options;
        options.clock = Engine::ClockMode::Manual;
        return options;
    }()};
    std::unique_ptr<media::MediaBackend> media;
    render::DrawList list{2048};

    Menu() {
        media::MediaOptions options;
        options.display = media::Display::Headless;
        media = std::make_unique<media::MediaBackend>(engine, options);
        auto sprite = std::make_shared<render::Sprite>();
        sprite->texture = media->Device().CreateTexture(render::DecodedImage(32, 32, {200, 200, 255, 255}));
        // Borders of 8 on a 32 by 32 texture leave a 16 by 16 centre for the sliced images.
        sprite->borders = {8, 8, 8, 8};

        GameObject& canvasObject = engine.CreateObject("Canvas");
        canvasObject.AddComponent<RectTransform>();
        canvasObject.AddComponent<Canvas>().matchWidthOrHeight = 0.5f;
        GameObject& group = engine.CreateObject("Group", &canvasObject.transform);
        group.AddComponent<RectTransform>().Stretch();
        group.AddComponent<CanvasGroup>().alpha = 0.9f;
        group.AddComponent<RectMask>();
        for (int panel = 0; panel < 12; ++panel) {
            Transform* parent = &group.transform;
            for (int depth = 0; depth < 4; ++depth) {
                GameObject& level = engine.CreateObject("Level", parent);
                auto& rect = level.AddComponent<RectTransform>();
                // The anchors spread the panels across the width, from x = 0.1 for panel 0 to 0.87
                // for panel 11.
                rect.SetAnchors({0.1f + 0.07f * static_cast<float>(panel), 0.5f});
                rect.sizeDelta = {200.0f - 30 * depth, 300.0f - 40 * depth};
                level.transform.localScale = {depth == 2 ? -1.25f : 1.0f, depth == 1 ? 1.1f : 1.0f, 1};
                for (int i = 0; i < 5; ++i) {
                    GameObject& item = engine.CreateObject("Item", &level.transform);
                    auto& itemRect = item.AddComponent<RectTransform>();
                    itemRect.SetAnchors({0.2f * static_cast<float>(i), 0.3f});
                    itemRect.sizeDelta = {40, 40};
                    // Only the last item at depths 0 and 1 is a label, so the 240 items split into
                    // 24 labels and 216 images.
                    if (i == 4 && depth % 4 < 2) {
                        auto& label = item.AddComponent<Text>();
                        // Since depth stays below 10, every label gets its own number: panel 3 at
                        // depth 1 reads 31.
                        label.text = "<color=yellow>Song</color> " + std::to_string(panel * 10 + depth);
                        label.richText = true;
                        label.fontSize = 18;
                    } else {
                        auto& image = item.AddComponent<Image>();
                        image.sprite = sprite;
                        image.type = i % 2 ? Image::Type::Sliced : Image::Type::Filled;
                        image.fillAmount = 0.6f;
                    }
                }
            }
        }
        // One frame runs here so that first-frame work stays out of the timings.
        engine.RunFrame();
    }
};

void BM_CanvasWalkToDrawList(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) {
        // Without this the commands would pile up across iterations, and the counter read after
        // the loop would no longer be the size of a single walk.
        menu.list.Clear();
        UiSystem::AddCanvasesToDrawList(menu.list, &menu.media->Text(), 0);
        benchmark::DoNotOptimize(menu.list.Size());
    }
    state.counters["commands"] = static_cast<double>(menu.list.Size());
}
BENCHMARK(BM_CanvasWalkToDrawList);

void BM_PointerHitTest(benchmark::State& state) {
    Menu menu;
    float x = 0;
    for (auto _ : state) {
        // Moves the pointer before each test so that successive hits differ: 37, 74 and so on to
        // 1295, then back to 0, a cycle of 36 positions along y = 360.
        x = x > 1280 ? 0 : x + 37;
        benchmark::DoNotOptimize(UiSystem::TargetAt({x, 360}));
    }
}
BENCHMARK(BM_PointerHitTest);

}  // namespace

BENCHMARK_MAIN();
