/*
 * Finds a banner's image and text on its own object, lays out its listed rects when it first
 * becomes active, and then schedules the object's destruction.
 */
#include "menu/NotificationObject.h"

#include "platform/ui/FlowLayout.h"
#include "platform/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace menu {

void NotificationObject::OnCreate() {
    // A copy of a template finds its own parts.
    backgroundImage = gameObject().GetComponent<platform::Image>();
    // Without a child named "Text" the pointer keeps the value it had.
    if (platform::GameObject* text = gameObject().FindChild("Text")) notificationText = text->GetComponent<platform::Text>();
}

void NotificationObject::OnFirstActive() {
    // Null entries and rects without a FlowLayout are skipped.
    for (platform::RectTransform* rect : refreshableRects) {
        if (!rect) continue;
        if (auto* layout = rect->gameObject().GetComponent<platform::FlowLayout>()) layout->LayOutIfChanged();
    }
    platform::Engine& engine = gameObject().engine();
    platform::GameObject* self = &gameObject();
    // The whole object is destroyed, so pointers to this banner must not be used after its time is
    // up.
    engine.Tweens().DelayedCall(kLifeSeconds, [&engine, self] { engine.Destroy(*self); }).SetTarget(gameObject());
}

// White stands in when there is no background image, so callers always get a colour.
platform::Color NotificationObject::BackgroundColor() const {
    return backgroundImage ? backgroundImage->GetColor() : platform::Color::White();
}

void NotificationObject::SetBackgroundColor(platform::Color color) {
    if (backgroundImage) backgroundImage->SetColor(color);
}

}  // namespace menu
