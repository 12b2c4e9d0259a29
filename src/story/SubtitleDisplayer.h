#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace platform {
class Text;
namespace video {
class VideoPlayback;
}
}  // namespace platform

namespace story {

// Timed subtitles from a SubRip text over two rich-text labels that cross-fade: each new
// subtitle is written into the hidden label and faded in while the other fades out. Started
// and stopped from authoring (a cutscene layout binds StartSubtitles to the moment its video
// starts); `paused` holds the subtitle clock.
//
// The subtitle clock is the video's own clock when StartSubtitles is given the playback (the
// sound track's position), else a stopwatch on the engine clock from StartSubtitles; either
// way subtitle time 0 is the video's first picture. The SubRip text (or the file it is read
// from) is read on a worker, so a long or malformed file never holds a frame; a missing or
// unreadable file is a warning and the video plays without subtitles. Each change of subtitle
// starts the old text fading out at once and the new one fading in FadeTime / 3 later; the
// next lookup comes FadeTime x 4/3 plus one frame after the change. Every subtitle whose end
// has passed by a lookup is dropped, so after a stall no subtitle that is over is shown.
class SubtitleDisplayer : public platform::Component {
public:
    SubtitleDisplayer() = default;
    SubtitleDisplayer(const SubtitleDisplayer&) = default;

    // The SubRip text, and the name its warnings give it (its file name). When the text is
    // empty and `subtitleFile` is set, the text is read from that file when the run starts.
    std::string Subtitle;
    std::filesystem::path subtitleFile;
    std::string subtitleName = "subtitles";
    platform::Ref<platform::Text> Text;
    platform::Ref<platform::Text> Text2;
    bool paused = false;
    platform::RoutineId process = 0;
    // Seconds of every fade, used to one decimal place cut toward zero (0.37 fades for 0.3).
    float FadeTime = 0.5f;

    // Stops the run under way and the fades it left, clears both labels and starts again from
    // the first subtitle.
    // `video`, when given, is the clock the subtitles follow.
    void StartSubtitles(std::shared_ptr<const platform::video::VideoPlayback> video = nullptr);
    // Stops the run and its fades and clears both labels; they stay shown, empty.
    void StopSubtitles();

private:
    platform::Routine Begin(std::shared_ptr<const platform::video::VideoPlayback> video);
    platform::Routine FadeTextOut(platform::Text& label);
    platform::Routine FadeTextIn(platform::Text& label);
    platform::Routine Fade(platform::Text& label, platform::Color toColor, platform::Ease ease);
    // Starts a fade-out that no one waits for.
    void StartFadeOut(platform::Text& label);
    void StopRun();
    float FadeSeconds() const;
};

}  // namespace story
