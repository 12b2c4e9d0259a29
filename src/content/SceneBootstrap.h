#pragma once

#include <string>

#include "platform/Component.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace content {

// In the first scene: opens the menu scene "Menu" from the catalogue. When it cannot, the
// reason is logged and shown, with a way to quit, instead of a blank window.
class SceneBootstrap : public platform::Component {
public:
    SceneBootstrap() = default;
    SceneBootstrap(const SceneBootstrap& other) : Component(other), sceneKey(other.sceneKey) {}

    std::string sceneKey = "Menu";
    platform::GameObject* errorPanel = nullptr;
    platform::Text* errorText = nullptr;

    const std::string& LastError() const { return error_; }
    void Btn_Quit();

protected:
    void OnFirstActive() override;

private:
    std::string error_;
};

}  // namespace content
