/*
 * Edits the size and position of the four lane buttons on screen. Opening or resetting the panel
 * loads positions into the rects, then the size into the slider, then runs Place, which sizes each
 * button and moves it clear of obstacles. Until SaveAndExitPos runs, edits live only in the rects
 * and the slider; it copies them to the OptionsV2 statics, saves and closes the panel. Button and
 * slider pointers may be null and are then skipped.
 */
#include "menu/SetUpArrow.h"

#include <array>

#include "menu/ButtonLayout.h"
#include "menu/MenuV2.h"
#include "menu/OptionsV2.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace menu {
namespace {

platform::Vector2 CanvasSizeOf(const platform::RectTransform& rect) {
    const platform::Canvas* canvas = rect.FindCanvas();
    return canvas ? canvas->Root().Size() : platform::Vector2{1280, 720};
}

// The area of a control anchored at one point of the canvas-wide container.
LayoutArea AreaOfControl(const platform::RectTransform& rect, platform::Vector2 canvasSize) {
    // anchoredPosition locates the pivot, so the pivot's offset is taken out to find the centre.
    // On a 1280-wide canvas, anchor 1, position -20, pivot 1 and width 100 give 1280 - 20 - 50 =
    // 1210, so the area spans 1160 to 1260. sizeDelta is the full size only while both anchors
    // coincide.
    const platform::Vector2 centre{
        rect.anchorMin.x * canvasSize.x + rect.anchoredPosition.x + (0.5f - rect.pivot.x) * rect.sizeDelta.x,
        rect.anchorMin.y * canvasSize.y + rect.anchoredPosition.y + (0.5f - rect.pivot.y) * rect.sizeDelta.y};
    return {{centre.x - rect.sizeDelta.x * 0.5f, centre.y - rect.sizeDelta.y * 0.5f},
            {centre.x + rect.sizeDelta.x * 0.5f, centre.y + rect.sizeDelta.y * 0.5f}};
}

}  // namespace

platform::Vector2 SetUpArrow::Placed(const platform::RectTransform& button, platform::Vector2 position, float size) const {
    const platform::Vector2 canvasSize = CanvasSizeOf(button);
    std::vector<LayoutArea> areas{PauseButtonArea(canvasSize)};
    for (const platform::RectTransform* control : keepClear) {
        if (control) areas.push_back(AreaOfControl(*control, canvasSize));
    }
    return KeepButtonClear(position, size, canvasSize, areas);
}

void SetUpArrow::OnEnable() {
    const std::array<std::pair<platform::RectTransform*, platform::Vector3>, 4> saved{{
        {Left, OptionsV2::LeftPos},
        {Down, OptionsV2::DownPos},
        {Up, OptionsV2::UpPos},
        {Right, OptionsV2::RightPos},
    }};
    for (const auto& [rect, position] : saved) {
        if (rect) rect->anchoredPosition = {position.x, position.y};
    }
    // Set without notification, so that OnSizeChange doesn't run Place an extra time.
    if (slideButtonSize) slideButtonSize->SetValueWithoutNotify(OptionsV2::ButtonSize);
    // The slider may already hold the stored size, and then would not call back: size the
    // buttons here in every case.
    Place(slideButtonSize ? slideButtonSize->Value() : OptionsV2::ButtonSize);
}

void SetUpArrow::OnSizeChange(float value) { Place(value); }

void SetUpArrow::Place(float size) {
    for (platform::RectTransform* rect : {Left, Right, Up, Down}) {
        if (!rect) continue;
        rect->sizeDelta = {size, size};
        // The moved position replaces the old one, so shrinking the buttons again does not bring
        // back where they stood before.
        rect->anchoredPosition = Placed(*rect, rect->anchoredPosition, size);
    }
}

void SetUpArrow::Btn_Reset() {
    // A new OptionsData is filled with the settings table's defaults; the statics keep the saved
    // layout.
    const OptionsData defaults;
    const std::array<std::pair<platform::RectTransform*, platform::Vector3>, 4> layout{{
        {Left, defaults.Left},
        {Down, defaults.Down},
        {Up, defaults.Up},
        {Right, defaults.Right},
    }};
    for (const auto& [rect, position] : layout) {
        if (rect) rect->anchoredPosition = {position.x, position.y};
    }
    if (slideButtonSize) slideButtonSize->SetValueWithoutNotify(defaults.buttonSize);
    Place(slideButtonSize ? slideButtonSize->Value() : defaults.buttonSize);
}

void SetUpArrow::SaveAndExitPos() {
    MenuV2* menu = MenuV2::Instance.Get();
    // While panels move, nothing is saved or closed, so the call has to be repeated afterwards.
    if (menu && menu->PanelsMoving()) return;
    const float size = slideButtonSize ? slideButtonSize->Value() : OptionsV2::ButtonSize;
    auto stored = [this, size](platform::RectTransform* rect, const platform::Vector3& previous) {
        if (!rect) return previous;
        // Checked again because a drag may have changed the position since Place last ran.
        const platform::Vector2 p = Placed(*rect, rect->anchoredPosition, size);
        return platform::Vector3{p.x, p.y, 0};
    };
    OptionsV2::LeftPos = stored(Left, OptionsV2::LeftPos);
    OptionsV2::DownPos = stored(Down, OptionsV2::DownPos);
    OptionsV2::UpPos = stored(Up, OptionsV2::UpPos);
    OptionsV2::RightPos = stored(Right, OptionsV2::RightPos);
    OptionsV2::ButtonSize = size;
    if (OptionsV2* options = OptionsV2::instance.Get()) {
        options->SaveOptionsData();
    } else {
        OptionsV2::SaveCurrentOptions();
    }
    if (menu) menu->Btn_ArrowSettingClose();
}

}  // namespace menu
