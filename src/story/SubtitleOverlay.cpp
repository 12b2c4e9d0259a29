/*
 * Builds the scene objects for one video's subtitles and returns the displayer that runs them. A
 * root canvas holds two identical labels, one for each side of the cross-fade, and the displayer
 * gets the path of the matching subtitle file if there is one. No text is read here: that waits
 * until the caller starts the displayer.
 */
#include "story/SubtitleOverlay.h"

#include <filesystem>
#include <string>

#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/assets/SafePath.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"
#include "story/SubtitleDisplayer.h"

namespace story {
namespace {

// Both labels get this same rectangle, so a cross-fade happens in place. It spans 40 to 160 units
// above the bottom edge, and with bottom alignment a second line pushes the text upwards.
platform::Text& Label(platform::Engine& engine, platform::Transform& canvas, std::string name) {
    platform::GameObject& object = engine.CreateObject(std::move(name), &canvas);
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchors({0.5f, 0.0f});
    rect.pivot = {0.5f, 0.0f};
    rect.anchoredPosition = {0, 40};
    rect.sizeDelta = {1100, 120};
    auto& label = object.AddComponent<platform::Text>();
    label.fontSize = 40;
    label.richText = true;
    label.bold = true;
    label.alignment = {platform::render::HorizontalAlign::Center, platform::render::VerticalAlign::Bottom};
    return label;
}

}  // namespace

SubtitleDisplayer& BuildSubtitleOverlay(platform::Engine& engine, std::string_view videoFileName, float fadeSeconds) {
    platform::GameObject& root = engine.CreateObject("Subtitles " + std::string(videoFileName));
    auto& canvas = root.AddComponent<platform::Canvas>();
    // One above the video's order, or the picture would cover the text.
    canvas.sortingOrder = platform::video::kVideoCanvasSortingOrder + 1;
    canvas.matchWidthOrHeight = 0.5f;
    root.AddComponent<platform::RectTransform>();

    auto& subtitles = root.AddComponent<SubtitleDisplayer>();
    subtitles.FadeTime = fadeSeconds;
    subtitles.Text = &Label(engine, root.transform, "Text");
    subtitles.Text2 = &Label(engine, root.transform, "Text2");
    if (platform::assets::IsSafeRelativePath(videoFileName)) {
        const std::filesystem::path srt =
            platform::video::VideoFolder() / std::filesystem::path(std::string(videoFileName)).replace_extension(".srt");
        // For "intro.mp4" this is "intro.srt". It is set even when the file is absent, since
        // warnings use it.
        subtitles.subtitleName = srt.filename().string();
        // Read when the subtitles start, on a worker; a video need not have any.
        if (platform::Files::IsFile(srt)) subtitles.subtitleFile = srt;
    }
    return subtitles;
}

}  // namespace story
