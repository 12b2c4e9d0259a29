#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

namespace menu {

// The short title card shown after the bundle conversion: it opens the menu after
// `holdSeconds`, or at once on a click or a key.
class TitleCard : public platform::Component {
public:
    TitleCard() = default;
    TitleCard(const TitleCard& other) : Component(other), holdSeconds(other.holdSeconds) {}

    double holdSeconds = 2.0;

    // Bound to the card's full-screen button and to any key.
    void Btn_Continue();

protected:
    void OnFirstActive() override;
    void OnFrame() override;

private:
    platform::Routine Hold();
    bool leaving_ = false;
};

}  // namespace menu
