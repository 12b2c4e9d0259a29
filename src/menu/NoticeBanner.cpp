/*
 * Gathers waiting notices into one text and hides it when a countdown in unscaled time, which
 * ignores any slowing of the game, runs out.
 */
#include "menu/NoticeBanner.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Notice.h"
#include "platform/ui/Text.h"

namespace menu {

void NoticeBanner::OnFirstActive() { TakeNotices(); }

void NoticeBanner::OnFrame() {
    if (platform::Notices::Pending()) TakeNotices();
    if (left_ <= 0) return;
    left_ -= gameObject().engine().UnscaledDeltaTime();
    if (left_ <= 0 && label) {
        shown_.clear();
        label->text.clear();
        label->gameObject().SetActive(false);
    }
}

void NoticeBanner::TakeNotices() {
    for (const std::string& notice : platform::Notices::Take()) {
        if (!shown_.empty()) shown_ += "\n";
        shown_ += notice;
        // Restarts the countdown for the whole text, so older lines stay up as long as the newest.
        left_ = secondsShown;
    }
    if (!label) return;
    label->text = shown_;
    label->gameObject().SetActive(!shown_.empty());
}

}  // namespace menu
