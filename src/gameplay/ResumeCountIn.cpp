/*
 * Adds up unscaled frame time and shows it as a falling number, until the last beat ends or Cancel
 * hides it.
 */
#include "gameplay/ResumeCountIn.h"

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Text.h"

namespace gameplay {

void ResumeCountIn::Begin(float beatSeconds) {
    beatSeconds_ = beatSeconds;
    elapsedSeconds_ = 0;
    counting_ = true;
    gameObject().SetActive(true);
    if (label) label->text = std::to_string(kCounts);
}

void ResumeCountIn::Cancel() {
    counting_ = false;
    gameObject().SetActive(false);
}

int ResumeCountIn::Showing() const {
    if (!counting_) return 0;
    // With 0.5 s beats, 0.7 s elapsed is 1.4 beats, cut to 1, so 2 shows.
    return kCounts - static_cast<int>(elapsedSeconds_ / beatSeconds_);
}

void ResumeCountIn::OnFrame() {
    if (!counting_) return;
    elapsedSeconds_ += gameObject().engine().UnscaledDeltaTime();
    if (elapsedSeconds_ >= beatSeconds_ * kCounts) {
        // Cancel comes first, so onDone finds the count over and may call Begin again.
        Cancel();
        if (onDone) onDone();
        return;
    }
    if (label) label->text = std::to_string(Showing());
}

}  // namespace gameplay
