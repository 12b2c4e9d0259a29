#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace platform {
class Button;
}

namespace content {

class DownloadPanel;

// A button that opens a catalogue scene; when the scene's asset pack is not installed yet it
// opens the download panel first, and the scene opens from its Continue.
class SceneLoader : public platform::Component {
public:
    SceneLoader() = default;
    SceneLoader(const SceneLoader& other)
        : Component(other), sceneName(other.sceneName), packName(other.packName) {}

    std::string sceneName;
    std::string packName;
    DownloadPanel* downloadPanelTemplate = nullptr;
    platform::Button* btn = nullptr;
    // Told when a scene could not be opened, with the reason.
    std::function<void(const std::string&)> onLoadFailed;

    void OnClick();
    void LoadScene();
    // The press is being handled (the pack is being looked up or its panel is open).
    bool Busy() const { return busy_; }

private:
    platform::Routine HandleLoadAsync();

    bool busy_ = false;
};

}  // namespace content
