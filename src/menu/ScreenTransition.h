#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class GameObject;
class Image;
}  // namespace platform

namespace menu {

// Swaps two screens behind a full-screen cover: the cover fades in, the screens change while it
// hides them, and it fades out again. Input is blocked for the whole swap.
class ScreenTransition : public platform::Component {
public:
    ScreenTransition() = default;
    ScreenTransition(const ScreenTransition& other) : Component(other) {}

    platform::GameObject* fromScreen = nullptr;
    platform::GameObject* toScreen = nullptr;
    platform::GameObject* nextScreen = nullptr;
    platform::Image* transitionImage = nullptr;
    static inline platform::GameObject* nextButton = nullptr;
    static inline platform::Ref<ScreenTransition> instance;

    static constexpr float kFadeSeconds = 0.45f;

    void SetFromScreen(platform::GameObject* screen) { fromScreen = screen; }
    void SetToScreen(platform::GameObject* screen) { toScreen = screen; }
    void SetNextButton(platform::GameObject* button) { nextButton = button; }
    void StartTransition() { StartTransition(toScreen, fromScreen); }
    void StartTransition(platform::GameObject* screenTwo, platform::GameObject* screenOne);
    bool Running() const { return running_; }

protected:
    void OnFirstActive() override;
    void OnDestroy() override;

private:
    bool running_ = false;
};

}  // namespace menu
