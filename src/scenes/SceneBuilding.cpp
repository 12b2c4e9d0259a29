/*
 * Creates scene objects and fits them with components in one call, returning a reference to the
 * main component, or to the object for a canvas, so that callers can adjust it further. The
 * interface helpers build on each other: `MakeRect` places an object, `AddImage` and `AddLabel`
 * put content on it, and `MakeLabel` and `MakeButton` combine these. No state is kept here, but
 * `MakeButton` takes its picture from `AuthoredAssets`, so that art has to be loaded first.
 */
#include "scenes/SceneBuilding.h"

#include "scenes/AuthoredAssets.h"

namespace scenes {

// The canvas is created without a parent. A caller that wants it to live and die with another
// object sets the parent afterwards, as the loading screen does.
platform::GameObject& MakeCanvas(platform::Engine& engine, std::string name, int sortingOrder,
                                 float matchWidthOrHeight) {
    platform::GameObject& object = engine.CreateObject(std::move(name));
    auto& canvas = object.AddComponent<platform::Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.matchWidthOrHeight = matchWidthOrHeight;
    object.AddComponent<platform::RectTransform>();
    return object;
}

// The position is the offset from the anchor to the pivot. With anchor (0, 1), pivot (0.5, 1) and
// position (170, -160), the middle of the top edge lies 170 right of and 160 below the parent's
// upper left corner.
platform::RectTransform& MakeRect(platform::Engine& engine, std::string name, platform::Transform& parent,
                                  platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size,
                                  platform::Vector2 pivot) {
    platform::GameObject& object = engine.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchors(anchor);
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

platform::RectTransform& MakeStretched(platform::Engine& engine, std::string name, platform::Transform& parent) {
    platform::GameObject& object = engine.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.Stretch();
    return rect;
}

// Callers may pass a null sprite with a colour, as the dark plot and the error backdrop do.
platform::Image& AddImage(platform::RectTransform& rect, platform::SpritePtr sprite, platform::Color color,
                          platform::Image::Type type) {
    auto& image = rect.gameObject().AddComponent<platform::Image>();
    image.sprite = std::move(sprite);
    image.SetColor(color);
    image.type = type;
    return image;
}

platform::Text& AddLabel(platform::RectTransform& rect, std::string text, float fontSize,
                         platform::render::TextAlignment alignment, platform::Color color, bool rich) {
    auto& label = rect.gameObject().AddComponent<platform::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.SetColor(color);
    label.richText = rich;
    label.bold = true;
    return label;
}

platform::Text& MakeLabel(platform::Engine& engine, std::string name, platform::Transform& parent,
                          platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size,
                          std::string text, float fontSize, platform::render::TextAlignment alignment,
                          platform::Color color, bool rich) {
    platform::RectTransform& rect = MakeRect(engine, std::move(name), parent, anchor, position, size);
    return AddLabel(rect, std::move(text), fontSize, alignment, color, rich);
}

platform::Button& MakeButton(platform::Engine& engine, std::string name, platform::Transform& parent,
                             platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size,
                             std::string label, std::function<void()> onClick) {
    // `name` is copied here, not moved, because the label's name is built from it below.
    platform::RectTransform& rect = MakeRect(engine, name, parent, anchor, position, size);
    AddImage(rect, AuthoredAssets::Get().Sprite("ui/button"), platform::Color::White(), platform::Image::Type::Sliced);
    auto& button = rect.gameObject().AddComponent<platform::Button>();
    // An empty function is not added as a listener, so a caller can pass `{}` and attach its own
    // later.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    // The text gets a child object of its own, which is why callers reach it with
    // `GetComponentInChildren`.
    platform::RectTransform& text = MakeStretched(engine, name + " label", rect.transform());
    // The font follows the button's height: 80 gives 36. The text takes no raycasts, so a click on
    // it reaches the button's image.
    AddLabel(text, std::move(label), size.y * 0.45f).raycastTarget = false;
    return button;
}

platform::SpriteRenderer& MakeSprite(platform::Engine& engine, std::string name, platform::Transform* parent,
                                     platform::SpritePtr sprite, platform::Vector3 position, int sortingOrder,
                                     int layer) {
    platform::GameObject& object = engine.CreateObject(std::move(name), parent);
    // The layer decides which camera sees the sprite, `kStageLayer` or `kNotesLayer`;
    // `sortingOrder` is set separately on the renderer.
    object.layer = layer;
    object.transform.SetPosition(position);
    auto& renderer = object.AddComponent<platform::SpriteRenderer>();
    renderer.sprite = std::move(sprite);
    renderer.sortingOrder = sortingOrder;
    return renderer;
}

}  // namespace scenes
