/*
 * Keeps the list of enabled cameras and converts points between world and screen. A camera joins
 * the list in OnEnable and leaves it in OnDisable, so the list is in enabling order. The
 * conversions build a new view from the object's current position, so nothing has to be refreshed
 * when a camera moves.
 */
#include "platform/world/Camera.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace platform {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

const std::vector<Camera*>& Camera::All() { return Cameras(); }
void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { Cameras().erase(std::remove(Cameras().begin(), Cameras().end(), this), Cameras().end()); }

render::OrthoCamera Camera::View(render::SizeI screen) const {
    render::OrthoCamera view;
    view.orthographicSize = orthographicSize;
    const Vector3 p = transform().Position();
    view.position = {p.x, p.y};
    view.screenSize = screen;
    return view;
}

Vector2 Camera::WorldToScreen(Vector3 world, render::SizeI screen) const {
    return View(screen).WorldToScreen({world.x, world.y});
}

Vector3 Camera::ScreenToWorld(Vector2 screen, render::SizeI screenSize) const {
    const Vector2 w = View(screenSize).ScreenToWorld(screen);
    // The screen has no depth to give back, so the point lies on the plane z = 0.
    return {w.x, w.y, 0};
}

}  // namespace platform
