/*
 * Lays out the practice controls in two parts that share one gameplay::PracticePanel: a seek bar
 * along the top of the play canvas, and a section list with loop and rate buttons on the pause
 * screen. The panel sits on a holder that stays active, while both parts are switched off once
 * built, so it can go on running when neither is visible. It gets pointers to whatever has to move
 * or change its text. Clicks go the other way: the bar turns a screen position into a time to play
 * from, and the buttons call the panel's loop and rate methods.
 */
#include "scenes/PracticeScreen.h"

#include <string>

#include "gameplay/PracticePanel.h"
#include "gameplay/Song.h"
#include "platform/scroll/ScrollArea.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Selectable.h"
#include "scenes/SceneBuilding.h"

namespace scenes {
namespace {

using platform::Color;
using platform::RectTransform;

// Each bin covers 1/140 of the bar's width.
constexpr std::size_t kDensityBins = 140;
const Color kMarkColour{1.0f, 0.85f, 0.3f, 1.0f};

// A mark standing across `bar` (placed along it by the panel), with its letter under it.
RectTransform& MakeMark(platform::Engine& engine, const std::string& name, RectTransform& bar, Color colour,
                        const char* letter) {
    RectTransform& mark = MakeRect(engine, name, bar.transform(), {0, 0}, {0, 0}, {4, 10});
    // Stretches the mark over the bar's height, so the 10 in its size now counts as extra: on the
    // seek bar, 36 high, the mark is 46 and stands out by 5 at both ends.
    mark.anchorMax = {0, 1};
    // Marks lie across the seek bar and must not catch the pointer, or a click on one would not
    // reach the bar; the same goes for the letter, the loop stretch and the bins.
    AddImage(mark, nullptr, colour).raycastTarget = false;
    if (letter) {
        MakeLabel(engine, name + " Letter", mark.transform(), {0.5f, 0}, {0, -14}, {30, 22}, letter, 18, kCentre, colour)
            .raycastTarget = false;
    }
    return mark;
}

// A list that scrolls inside a window at the left of `parent`, `top` and `bottom` from its edges.
RectTransform& SectionList(platform::Engine& engine, platform::Transform& parent, float left, float width, float top,
                           float bottom) {
    RectTransform& viewport = MakeRect(engine, "Section List View", parent, {0, 0}, {}, {width, 0}, {0, 1});
    viewport.anchorMin = {0, 0};
    viewport.anchorMax = {0, 1};
    viewport.anchoredPosition = {left, -top};
    // With the anchors on the parent's top and bottom edges the height is relative, hence
    // negative: 105 and 40 make the window 145 shorter than its parent, starting 105 down and
    // ending 40 above the bottom.
    viewport.sizeDelta = {width, -(top + bottom)};
    AddImage(viewport, nullptr, {0, 0, 0, 0.35f});
    // Cuts off entries that are scrolled beyond the window.
    viewport.gameObject().AddComponent<platform::RectMask>();
    RectTransform& content = MakeRect(engine, "Section List", viewport.transform(), {0, 1}, {}, {0, 0}, {0, 1});
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    viewport.gameObject().AddComponent<platform::ScrollArea>().content = &content;
    auto& layout = content.gameObject().AddComponent<platform::FlowLayout>();
    // Leaves room for the padding of 10 on both sides: a list 360 wide has cells of 340, the width
    // of the section entry made below.
    layout.cell = {width - 20, 46};
    layout.padding = {10, 6};
    return content;
}

}  // namespace

void BuildPracticePanel(platform::Engine& engine, platform::Transform& canvas, platform::Transform& pauseScreen,
                        gameplay::Song& controller) {
    RectTransform& holder = MakeStretched(engine, "Practice", canvas);
    holder.gameObject().SetProcessMode(platform::ProcessMode::Always);  // the pause screen's parts answer
    auto& panel = holder.gameObject().AddComponent<gameplay::PracticePanel>();
    panel.song = &controller;

    // Along the top edge: clear of the health bar (bottom, or 100 down with downscroll) and of
    // the receptors below it.
    // It stops short of the pause button in the top right corner.
    RectTransform& strip = MakeRect(engine, "Practice Bar", holder.transform(), {0.5f, 1}, {-65, -6}, {-130, 44}, {0.5f, 1});
    // Spread across the canvas, the strip is 130 narrower than it and shifted left by 65, so it
    // touches the left edge and all of the gap is on the right.
    strip.anchorMin = {0, 1};
    strip.anchorMax = {1, 1};
    AddImage(strip, nullptr, {0, 0, 0, 0.5f}).raycastTarget = false;
    MakeLabel(engine, "Practice Label", strip.transform(), {0, 0.5f}, {75, 0}, {140, 36}, "Practice", 24, kCentre, kMarkColour)
        .raycastTarget = false;
    RectTransform& bar = MakeStretched(engine, "Seek Bar", strip.transform());
    // Shifted by 70 and 160 narrower, the bar starts 150 from the strip's left end, past the label
    // that ends at 145, and stops 10 short of the right end.
    bar.anchoredPosition = {70, 0};
    bar.sizeDelta = {-160, -8};
    AddImage(bar, nullptr, {1, 1, 1, 0.12f});
    auto& clicks = bar.gameObject().AddComponent<platform::PointerEvents>();
    // The pointer gives a screen coordinate, which the panel first turns into a song time. This
    // acts on the press, without waiting for the release.
    clicks.onDown.AddListener([&panel](const platform::PointerEventData& data) { panel.PlayFrom(panel.TimeAtScreenX(data.position.x)); });
    panel.barRoot = &strip.gameObject();
    panel.bar = &bar;

    RectTransform& shade = MakeRect(engine, "Loop Stretch", bar.transform(), {0, 0}, {0, 0}, {0, 0});
    // Full height but no width yet, so no stretch shows until the panel sizes it.
    shade.anchorMax = {0, 1};
    AddImage(shade, nullptr, {1.0f, 0.85f, 0.3f, 0.28f}).raycastTarget = false;
    panel.loopShade = &shade;
    for (std::size_t i = 0; i < kDensityBins; ++i) {
        const float left = static_cast<float>(i) / kDensityBins;
        const float right = static_cast<float>(i + 1) / kDensityBins;
        // Bin i spans i/140 to (i + 1)/140 of the bar, so bin 70 starts at its middle. The -1
        // leaves a thin gap between neighbours, and with the pivot at the bottom and a height of 0
        // a bin can grow upwards from the bar's lower edge.
        RectTransform& bin = MakeRect(engine, "Density " + std::to_string(i), bar.transform(), {0, 0}, {0, 0}, {-1, 0}, {0.5f, 0});
        bin.anchorMin = {left, 0};
        bin.anchorMax = {right, 0};
        AddImage(bin, nullptr, {0.72f, 0.58f, 1.0f, 0.9f}).raycastTarget = false;
        panel.bins.emplace_back(&bin);
    }
    panel.markA = &MakeMark(engine, "Loop Start", bar, kMarkColour, "A");
    panel.markB = &MakeMark(engine, "Loop End", bar, kMarkColour, "B");
    panel.playhead = &MakeMark(engine, "Position", bar, Color::White(), nullptr);
    // Only the strip is switched off: doing this to the holder would stop the panel that has to
    // bring it back.
    strip.gameObject().SetActive(false);

    // On the pause screen: the sections at the left, the loop at the right.
    RectTransform& part = MakeStretched(engine, "Practice Pause", pauseScreen);
    panel.pausePart = &part.gameObject();
    MakeLabel(engine, "Sections Title", part.transform(), {0, 1}, {210, -80}, {360, 40}, "Sections", 30);
    panel.sectionList = &SectionList(engine, part.transform(), 30, 360, 105, 40);
    // A pattern for the list's entries, with neither text nor handler, so each copy needs its own.
    // It is kept inactive and outside the list so that it never shows as an entry.
    platform::Button& entry = MakeButton(engine, "Section Entry", part.transform(), {0, 0}, {0, 0}, {340, 44}, "", {});
    entry.gameObject().SetActive(false);
    panel.sectionTemplate = &entry.gameObject();

    panel.positionText = &MakeLabel(engine, "Practice Position", part.transform(), {1, 0.5f}, {-210, 225}, {400, 36}, "", 24);
    // The loop methods take no time, so the panel has to use the position it knows when the button
    // is pressed.
    MakeButton(engine, "Loop Start Here", part.transform(), {1, 0.5f}, {-210, 150}, {340, 64}, "Loop from here (A)",
               [&panel] { panel.SetLoopStart(); });
    MakeButton(engine, "Loop End Here", part.transform(), {1, 0.5f}, {-210, 70}, {340, 64}, "Loop to here (B)",
               [&panel] { panel.SetLoopEnd(); });
    MakeButton(engine, "No Loop", part.transform(), {1, 0.5f}, {-210, -10}, {340, 64}, "No loop", [&panel] { panel.ClearLoop(); });
    panel.loopText = &MakeLabel(engine, "Loop Text", part.transform(), {1, 0.5f}, {-210, -85}, {400, 60}, "No loop", 22);
    // The argument is only a direction; how far one step goes is up to the panel.
    MakeButton(engine, "Practice Slower", part.transform(), {1, 0.5f}, {-340, -165}, {64, 56}, "-", [&panel] { panel.StepRate(-1); });
    panel.rateText = &MakeLabel(engine, "Practice Rate", part.transform(), {1, 0.5f}, {-210, -165}, {180, 40}, "", 26);
    MakeButton(engine, "Practice Faster", part.transform(), {1, 0.5f}, {-80, -165}, {64, 56}, "+", [&panel] { panel.StepRate(1); });
    part.gameObject().SetActive(false);
}

}  // namespace scenes
