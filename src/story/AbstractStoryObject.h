#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gameplay/StoryHook.h"
#include "platform/Routine.h"
#include "platform/ui/UiEvent.h"

namespace platform::video {
class VideoPlayback;
}

namespace story {

// Base of the week scripts' cutscene controllers: the song controller's contract
// (gameplay::StoryHook: Init, weekName) plus what every script uses.
class AbstractStoryObject : public gameplay::StoryHook {
public:
    AbstractStoryObject() = default;
    AbstractStoryObject(const AbstractStoryObject&) = default;

    // How many times this controller has handed the song back (tests and reports).
    int StartSongCalls() const { return startSongCalls_; }
    // True while a script run is under way.
    bool ScriptRunning() const;
    // The video PlayVideo plays, from just before its `started` event (its subtitles follow
    // its clock); null before the first.
    const std::shared_ptr<const platform::video::VideoPlayback>& CurrentVideo() const { return currentVideo_; }

protected:
    // Starts one run of the script; a run still under way from an earlier Init is stopped first,
    // so its waits never fire in the next song.
    void StartScript(platform::Routine run, std::string_view name);
    // Hands the song back: Song::CallStartSong.
    void StartSong();
    // A warning naming the week: "Week "X": <what>".
    void Warn(std::string_view what) const;
    // Plays `video` full screen to its end at the song's music volume, with `started` and
    // `ended` around it (what shows with the video, its subtitles); a video that cannot play is
    // one warning (the player's) and the script goes on.
    platform::Routine PlayVideo(std::string video, platform::UiEvent<>& started, platform::UiEvent<>& ended);

private:
    platform::RoutineId run_ = 0;
    std::shared_ptr<const platform::video::VideoPlayback> currentVideo_;
    int startSongCalls_ = 0;
};

}  // namespace story
