#include "scenes/SongMeters.h"

#include <string>

#include "gameplay/LiveMeters.h"
#include "gameplay/Song.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

using platform::render::HorizontalAlign;
using platform::render::VerticalAlign;

void BuildSongMeters(platform::Engine& engine, platform::RectTransform& panel, gameplay::Song& song) {
    platform::RectTransform& root = MakeStretched(engine, "Live Meters", panel.transform());
    auto& meters = root.gameObject().AddComponent<gameplay::LiveMeters>();
    meters.song = &song;
    song.hud.meters = &meters;

    constexpr float kBarWidth = 420, kBarHeight = 14;
    platform::RectTransform& bar = MakeRect(engine, "Hit Error Bar", root.transform(), {0.5f, 0}, {0, 160}, {kBarWidth, kBarHeight});
    AddImage(bar, nullptr, {0.05f, 0.04f, 0.1f, 0.55f}).raycastTarget = false;
    meters.bar = &bar;
    // Widest first, so each narrower window draws over the one around it.
    static constexpr const char* kBandNames[] = {"Sick Window", "Good Window", "Bad Window", "Shit Window"};
    for (int grade = 3; grade >= 0; --grade) {
        platform::RectTransform& band =
            MakeRect(engine, kBandNames[grade], bar.transform(), {0.5f, 0.5f}, {0, 0}, {kBarWidth, kBarHeight - 4});
        platform::Color color = gameplay::LiveMeters::GradeColor(grade);
        color.a = 0.45f;
        AddImage(band, nullptr, color).raycastTarget = false;
        meters.windowBands[static_cast<std::size_t>(grade)] = &band;
    }
    platform::RectTransform& zero = MakeRect(engine, "Hit Error Zero", bar.transform(), {0.5f, 0.5f}, {0, 0}, {2, kBarHeight + 12});
    AddImage(zero, nullptr, platform::Color::White()).raycastTarget = false;
    for (std::size_t i = 0; i < gameplay::LiveMeters::kTicks; ++i) {
        platform::RectTransform& tick = MakeRect(engine, "Hit Error Tick " + std::to_string(i), bar.transform(), {0.5f, 0.5f},
                                                 {0, 0}, {3, kBarHeight + 20});
        platform::Image& image = AddImage(tick, nullptr, platform::Color::White());
        image.raycastTarget = false;
        meters.ticks[i] = &image;
        tick.gameObject().SetActive(false);
    }

    // Beside the bar's early end: over it the combo counter stands in some layouts.
    platform::RectTransform& words =
        MakeRect(engine, "Early Late", root.transform(), {0.5f, 0}, {-kBarWidth / 2 - 12, 160}, {150, 40}, {1, 0.5f});
    meters.earlyLate = &AddLabel(words, "", 28, {HorizontalAlign::Right, VerticalAlign::Middle});
    meters.earlyLate->raycastTarget = false;

    platform::RectTransform& counter = MakeRect(engine, "Judgement Counter", root.transform(), {0, 0.5f}, {24, 0}, {200, 170}, {0, 0.5f});
    meters.counter = &AddLabel(counter, "", 24, {HorizontalAlign::Left, VerticalAlign::Middle});
    meters.counter->raycastTarget = false;

    platform::RectTransform& accuracy =
        MakeRect(engine, "Accuracy", root.transform(), {0.5f, 0}, {330, 138}, {260, 34}, {0, 0.5f});
    meters.accuracy = &AddLabel(accuracy, "", 24, {HorizontalAlign::Left, VerticalAlign::Middle});
    meters.accuracy->raycastTarget = false;
}

}  // namespace scenes
