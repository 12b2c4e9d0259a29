#pragma once

#include "platform/Component.h"

namespace gameplay {

class Song;

// Re-lays the song's cameras as soon as the window changes size, also while the stage stands
// (paused, or under a cutscene): it lives on an object that runs through pauses.
class ScreenLayout : public platform::Component {
public:
    platform::Ref<Song> song;

protected:
    void OnFrame() override;  // per-frame updates
};

}  // namespace gameplay
