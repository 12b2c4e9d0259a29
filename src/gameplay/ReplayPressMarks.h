#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class SpriteRenderer;
}

namespace gameplay {

class Player;
struct SongLanes;

// While a replay plays back, a glow over each of the player's receptors shows its lane held
// down by the recorded presses, so a watcher sees the presses as well as their grades.
class ReplayPressMarks : public platform::Component {
public:
    ReplayPressMarks() = default;
    ReplayPressMarks(const ReplayPressMarks&) = delete;

    // One glow per lane, made under the receptors (destroyed with them).
    void Build(const SongLanes& lanes);
    // Lit while the lane is held; lanes without a glow are skipped.
    bool Lit(std::size_t lane) const;

protected:
    // Each frame after the player's presses were handled: the glows follow the lanes held.
    void OnFrame() override;

private:
    std::array<platform::Ref<platform::SpriteRenderer>, 4> glows_{};
    std::array<platform::Ref<platform::SpriteRenderer>, 4> receptors_{};
};

}  // namespace gameplay
