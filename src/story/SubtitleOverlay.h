#pragma once

#include <string_view>

namespace platform {
class Engine;
}

namespace story {

class SubtitleDisplayer;

// The subtitles of a full-screen video, laid out the way every video of the game shows them:
// a canvas of its own above the video's (a root object of the scene, since a canvas inside
// another one takes its root's place in the drawing order) with two bold rich-text labels
// near the bottom, and a SubtitleDisplayer reading `videoFileName`'s subtitles (the .srt of the
// same name in the video folder) when it starts. Call StartSubtitles with the playback when the
// video starts, so the subtitles follow the video's clock. Without a subtitle file the
// displayer holds no text, and a start ends at its first lookup ("Subtitles ended").
SubtitleDisplayer& BuildSubtitleOverlay(platform::Engine& engine, std::string_view videoFileName,
                                        float fadeSeconds = 0.2f);

}  // namespace story
