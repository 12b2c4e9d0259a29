#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace platform {
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace menu {

// A banner that lays itself out when shown and removes itself 8 s later.
class NotificationObject : public platform::Component {
public:
    NotificationObject() = default;
    NotificationObject(const NotificationObject& other) : Component(other) {}

    static constexpr float kLifeSeconds = 8.0f;

    platform::Image* backgroundImage = nullptr;
    platform::Text* notificationText = nullptr;
    std::vector<platform::RectTransform*> refreshableRects;

    platform::Color BackgroundColor() const;
    void SetBackgroundColor(platform::Color color);

protected:
    void OnCreate() override;
    void OnFirstActive() override;
};

}  // namespace menu
