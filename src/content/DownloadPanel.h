#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {
class GameObject;
class Text;
namespace assets {
class LabelDownload;
}
}  // namespace platform

namespace content {

// The panel that downloads a catalogue scene's content before it opens: a percentage, then
// Continue; on a failure the reason with Retry and Cancel. Made from a template by Spawn; one
// panel is open at a time.
class DownloadPanel : public platform::Component {
public:
    DownloadPanel() = default;
    // A copy is a new panel: no download, no callback of the original's.
    DownloadPanel(const DownloadPanel& other)
        : Component(other), assetLabel(other.assetLabel), packName(other.packName) {}

    std::string assetLabel;
    std::string packName;
    std::function<void()> callback;
    // Told once how the download ended: true when the content is there, with a line to show.
    std::function<void(bool installed, const std::string& message)> onFinished;

    // Authored parts, found by name inside the panel when it is made: "Box/Title", "Percent",
    // "Continue", "Cancel", "Retry".
    platform::Text* title = nullptr;
    platform::Text* percentDownload = nullptr;
    platform::GameObject* continueBtn = nullptr;
    platform::GameObject* cancelBtn = nullptr;
    platform::GameObject* retryBtn = nullptr;
    std::shared_ptr<platform::assets::LabelDownload> downloadAsyncTask;

    // On the template: a new panel beside it for this content. Null while another is open.
    DownloadPanel* Spawn(std::string label, std::string pack, std::function<void()> onContinue);
    void OnClickContinue();
    void OnClickCancel();
    void OnClickRetry();

    static bool AnyOpen() { return static_cast<bool>(open_); }
    bool Succeeded() const { return succeeded_; }
    const std::string& ErrorText() const { return error_; }

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnDestroy() override;

private:
    // The title as authored ("Downloading ..."), shown again whenever a download starts.
    std::string downloadingTitle_;
    void SetTitle(const std::string& text);

    platform::Routine Download();
    void ShowFailure(const std::string& message);
    void Finish(bool installed, const std::string& message);
    void Close();

    static inline platform::Ref<DownloadPanel> open_;
    bool succeeded_ = false;
    bool finished_ = false;
    std::string error_;
};

}  // namespace content
