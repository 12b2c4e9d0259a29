#pragma once

#include <filesystem>

namespace contentgen::video {

// The two story videos with their subtitles: videos/apple.mp4 and videos/apple.srt,
// videos/rushcut.mp4 and videos/rushcut.srt. Drawn and synthesised here, the same bytes on
// every run.
void WriteDemoVideos(const std::filesystem::path& root);

}  // namespace contentgen::video
