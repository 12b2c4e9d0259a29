#include "story/AbstractStoryObject.h"

#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/video/VideoPlayer.h"

namespace story {

bool AbstractStoryObject::ScriptRunning() const {
    return run_ != 0 && gameObject().engine().Routines().IsRunning(run_);
}

void AbstractStoryObject::StartScript(platform::Routine run, std::string_view name) {
    if (run_ != 0) StopRoutine(run_);
    run_ = StartRoutine(std::move(run), name);
}

void AbstractStoryObject::StartSong() {
    // Counts the call even when there is no Song to start.
    ++startSongCalls_;
    if (gameplay::Song* song = gameplay::Song::instance.Get()) song->CallStartSong();
}

void AbstractStoryObject::Warn(std::string_view what) const {
    platform::Log::Warning("Week \"" + weekName + "\": " + std::string(what));
}

platform::Routine AbstractStoryObject::PlayVideo(std::string video, platform::UiEvent<>& started,
                                                 platform::UiEvent<>& ended) {
    // A story video is the song scene's music: it plays at the instrumental's volume, under
    // the mixer's master like every other source.
    platform::video::VideoOptions options;
    options.volume = settings.instVolume;
    options.softenFlashes = settings.reducedFlashing;
    const auto playing = platform::video::PlayFullScreen(video, options);
    currentVideo_ = playing;
    started.Invoke();
    co_await platform::WaitUntil([p = playing.get()] { return p->IsDone(); });
    ended.Invoke();
    if (playing->Outcome() == platform::video::VideoOutcome::Failed)
        // The playback has warned already; this only tells where the script goes.
        platform::Log::Line("Week \"" + weekName + "\": the video \"" + video + "\" could not be played (" +
                            playing->Error() + "); the script goes on without it");
}

}  // namespace story
