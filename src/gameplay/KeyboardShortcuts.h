#pragma once

#include "platform/Component.h"

namespace gameplay {

class Song;

// The pause key (Escape unless rebound) or a pad's Start pauses a running song, and resumes it
// while the pause screen is up.
class KeyboardShortcuts : public platform::Component {
public:
    platform::Ref<Song> song;

protected:
    void OnFrame() override;
};

}  // namespace gameplay
