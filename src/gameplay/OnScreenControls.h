#pragma once

#include "platform/Component.h"

namespace gameplay {

class Song;

// Shows the song's on-screen lane buttons, or the lane hitboxes when those are chosen, as the
// "On-screen controls" setting says: always, never, or (auto) once a finger has touched the
// screen in this run, so a keyboard or gamepad player's playfield stays clear. Shown, they
// press the lanes as they always have; hidden, they take no touches.
class OnScreenControls : public platform::Component {
public:
    platform::Ref<Song> song;

    // Whether the song's lane controls are shown now (its run's setting, and touches so far).
    static bool Shown(const Song& song);
    // Sets the song's button and hitbox containers active as Shown() and the run's hitbox
    // setting say.
    static void Apply(Song& song);

protected:
    // Each frame: a first touch in auto mode brings the controls up at once.
    void OnFrame() override;
};

}  // namespace gameplay
