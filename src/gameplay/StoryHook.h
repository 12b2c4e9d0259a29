#pragma once

#include <string>

#include "menu/RunSettings.h"
#include "platform/Component.h"

namespace gameplay {

// What the song controller knows of a story week's cutscene controller, and all it knows: the
// week scripts live above gameplay and build on this (story::AbstractStoryObject). The song
// controller calls Init with the song's position in the week each time a song of the week has
// been set up; the controller runs its script and calls Song::CallStartSong exactly once per
// Init.
class StoryHook : public platform::Component {
public:
    StoryHook() = default;
    StoryHook(const StoryHook&) = default;
    virtual void Init(int index) { (void)index; }

    // The week this controller belongs to, for its warnings.
    std::string weekName;
    // The run's settings (its volumes), handed over by the song before each Init.
    menu::RunSettings settings;
};

}  // namespace gameplay
