#pragma once

#include <string>

#include "platform/Component.h"

namespace platform {
class Text;
}

namespace menu {

// Shows the player what the game recovered from (platform::Notices): any menu adds one over
// its canvas and points `label` at a text; each message stays up for `secondsShown`, then the
// banner hides itself until the next one.
class NoticeBanner : public platform::Component {
public:
    platform::Text* label = nullptr;
    float secondsShown = 8;

    const std::string& Shown() const { return shown_; }

protected:
    void OnFirstActive() override;
    void OnFrame() override;

private:
    void TakeNotices();

    std::string shown_;
    float left_ = 0;
};

}  // namespace menu
