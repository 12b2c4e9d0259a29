/*
 * Swaps two screens behind a cover image: fade in, switch the screens once the cover is opaque,
 * fade out. `running_` spans both fades and holds navigation for that time. The static `instance`
 * points to the component that last became active.
 */
#include "menu/ScreenTransition.h"

#include "platform/Engine.h"
#include "platform/StaticReset.h"
#include "platform/TweenHelpers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"

namespace menu {
namespace {

const platform::StaticResetRegistration resetStatics([] {
    ScreenTransition::instance.Reset();
    ScreenTransition::nextButton = nullptr;
});

}  // namespace

void ScreenTransition::OnFirstActive() {
    instance = this;
    // Keys pressed behind the cover act on the screen it reveals.
    platform::Navigation::HoldWhile(*this, [this] { return running_; });
}

void ScreenTransition::OnDestroy() {
    // A newer component may have taken over `instance`, so only its current holder clears it.
    if (instance.Get() == this) instance.Reset();
}

void ScreenTransition::StartTransition(platform::GameObject* screenTwo, platform::GameObject* screenOne) {
    // With no cover to fade, the screens are switched at once.
    if (!transitionImage) {
        if (screenOne) screenOne->SetActive(false);
        if (screenTwo) screenTwo->SetActive(true);
        return;
    }
    platform::Image* cover = transitionImage;
    cover->gameObject().SetActive(true);
    cover->raycastTarget = true;
    running_ = true;
    // The fades finish later, when the screens or this component may be gone, so each Ref is
    // checked before use.
    platform::Ref<platform::GameObject> one(screenOne), two(screenTwo);
    platform::Ref<ScreenTransition> self(this);
    platform::DoFade(*cover, 1.0f, kFadeSeconds).SetEase(platform::Ease::Linear).OnComplete([cover, one, two, self] {
        if (platform::GameObject* screen = one.Get()) screen->SetActive(false);
        if (platform::GameObject* screen = two.Get()) screen->SetActive(true);
        platform::DoFade(*cover, 0.0f, kFadeSeconds).SetEase(platform::Ease::Linear).OnComplete([cover, self] {
            cover->raycastTarget = false;
            if (ScreenTransition* transition = self.Get()) transition->running_ = false;
            // A console build would select nextButton here; pointer and touch input need nothing.
        });
    });
}

}  // namespace menu
