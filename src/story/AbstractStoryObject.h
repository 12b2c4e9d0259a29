#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace story {

// Base of a story week's cutscene controller. The song controller calls Init with the song's
// position in the week each time a song of the week has been set up; the controller runs its
// script and calls Song::CallStartSong exactly once per Init.
class AbstractStoryObject : public platform::Component {
public:
    AbstractStoryObject() = default;
    AbstractStoryObject(const AbstractStoryObject&) = default;
    virtual void Init(int index) { (void)index; }

    // The week this controller belongs to, for its warnings.
    std::string weekName;

    // How many times this controller has handed the song back (tests and reports).
    int StartSongCalls() const { return startSongCalls_; }
    // True while a script run is under way.
    bool ScriptRunning() const;

protected:
    // Starts one run of the script; a run still under way from an earlier Init is stopped first,
    // so its waits never fire in the next song.
    void StartScript(platform::Routine run, std::string_view name);
    // Hands the song back: Song::CallStartSong.
    void StartSong();
    // A warning naming the week: "Week "X": <what>".
    void Warn(std::string_view what) const;

private:
    platform::RoutineId run_ = 0;
    int startSongCalls_ = 0;
};

}  // namespace story
