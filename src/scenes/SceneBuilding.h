#pragma once

// Small helpers for building scenes from code: objects with a rect, images, labels, buttons.

#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/world/SpriteRenderer.h"

namespace scenes {

// Culling layers: the stage seen by the main camera, and the notes and popups seen by the
// interface camera.
inline constexpr int kStageLayer = 0;
inline constexpr int kNotesLayer = 5;

// How labels sit in their rects: most are centred, captions before a control start at the left.
inline constexpr platform::render::TextAlignment kLeft{platform::render::HorizontalAlign::Left,
                                                       platform::render::VerticalAlign::Middle};
inline constexpr platform::render::TextAlignment kCentre{platform::render::HorizontalAlign::Center,
                                                         platform::render::VerticalAlign::Middle};

platform::GameObject& MakeCanvas(platform::Engine& engine, std::string name, int sortingOrder,
                                 float matchWidthOrHeight = 0.0f);

// A UI object under `parent` with a rect anchored at `anchor` (both anchors), pivot `pivot`.
platform::RectTransform& MakeRect(platform::Engine& engine, std::string name, platform::Transform& parent,
                                  platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size,
                                  platform::Vector2 pivot = {0.5f, 0.5f});
// A UI object stretched over its parent.
platform::RectTransform& MakeStretched(platform::Engine& engine, std::string name, platform::Transform& parent);

platform::Image& AddImage(platform::RectTransform& rect, platform::SpritePtr sprite,
                          platform::Color color = platform::Color::White(),
                          platform::Image::Type type = platform::Image::Type::Simple);

platform::Text& AddLabel(platform::RectTransform& rect, std::string text, float fontSize,
                         platform::render::TextAlignment alignment = kCentre,
                         platform::Color color = platform::Color::White(), bool rich = false);
// A label on a rect of its own under `parent` (MakeRect, then AddLabel).
platform::Text& MakeLabel(platform::Engine& engine, std::string name, platform::Transform& parent,
                          platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size,
                          std::string text, float fontSize, platform::render::TextAlignment alignment = kCentre,
                          platform::Color color = platform::Color::White(), bool rich = false);

// A sliced button with a centred label; `onClick` runs on a click.
platform::Button& MakeButton(platform::Engine& engine, std::string name, platform::Transform& parent,
                             platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size,
                             std::string label, std::function<void()> onClick);

platform::SpriteRenderer& MakeSprite(platform::Engine& engine, std::string name, platform::Transform* parent,
                                     platform::SpritePtr sprite, platform::Vector3 position, int sortingOrder,
                                     int layer);

}  // namespace scenes
