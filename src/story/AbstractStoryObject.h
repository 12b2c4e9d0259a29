#pragma once

#include "platform/Component.h"

namespace story {

// Base of a story week's cutscene controller. The song controller calls Init with the song's
// position in the week each time a song of the week has been set up; the controller runs its
// script and calls Song::CallStartSong exactly once per Init.
class AbstractStoryObject : public platform::Component {
public:
    AbstractStoryObject() = default;
    AbstractStoryObject(const AbstractStoryObject&) = default;
    virtual void Init(int index) { (void)index; }
};

}  // namespace story
