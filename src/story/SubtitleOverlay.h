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
// near the bottom, and a SubtitleDisplayer holding the SubRip text of `videoFileName`'s
// subtitles (the .srt of the same name in the video folder). Call StartSubtitles when the
// video starts. Without a subtitle file the displayer holds no text, and a start ends at its
// first lookup ("Subtitles ended").
//
// Subtitle times count from 2 x fadeSeconds after StartSubtitles (the opening fade-outs of the
// displayer), so a short fade keeps them close to the video's own clock.
SubtitleDisplayer& BuildSubtitleOverlay(platform::Engine& engine, std::string_view videoFileName,
                                        float fadeSeconds = 0.2f);

}  // namespace story
