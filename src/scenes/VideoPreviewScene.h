#pragma once

#include <filesystem>
#include <string>

#include "platform/Engine.h"

namespace scenes {

struct VideoPreviewOptions {
    std::filesystem::path contentFolder;
    std::string video;  // a file of the content's videos/ folder, "apple.mp4"
    // With subtitles, videos/<stem>.srt is shown over the video when there is one.
    bool subtitles = true;
    float fadeSeconds = 0.2f;
};

// A developer scene: one full-screen video with its subtitles over it, as a week's cutscene
// plays it. The engine quits once the video has ended (or could not be played).
void BuildVideoPreview(platform::Engine& engine, const VideoPreviewOptions& options);

}  // namespace scenes
