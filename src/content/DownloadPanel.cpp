/*
 * Runs a download panel from template copy to destruction. Spawn, called on the template, copies
 * it, fills in what to fetch and whom to tell, then activates the copy, whose first activation
 * starts the Download routine. That routine drives the texts and buttons and ends either in
 * success, where Continue runs the callback, or in ShowFailure, where Retry starts it again. The
 * shared open_ makes Spawn refuse a second panel until Close or OnDestroy clears it.
 */
#include "content/DownloadPanel.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

void Show(platform::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

platform::Button* ButtonOf(platform::GameObject* object) {
    return object ? object->GetComponent<platform::Button>() : nullptr;
}

}  // namespace

// Each panel looks up its own children, because the copy constructor carries none of these
// pointers over. A part that is not found stays null, which Show, ButtonOf and the text writes
// accept.
void DownloadPanel::OnCreate() {
    auto find = [this](std::string_view name) { return gameObject().FindChild(name); };
    if (platform::GameObject* percent = find("Percent")) percentDownload = percent->GetComponent<platform::Text>();
    if (platform::GameObject* heading = find("Box/Title")) title = heading->GetComponent<platform::Text>();
    // Kept before Download or ShowFailure overwrites the title, so that a retry can show the
    // authored words again.
    if (title) downloadingTitle_ = title->text;
    continueBtn = find("Continue");
    cancelBtn = find("Cancel");
    retryBtn = find("Retry");
    if (platform::Button* button = ButtonOf(continueBtn)) button->onClick.AddListener([this] { OnClickContinue(); });
    if (platform::Button* button = ButtonOf(cancelBtn)) button->onClick.AddListener([this] { OnClickCancel(); });
    if (platform::Button* button = ButtonOf(retryBtn)) button->onClick.AddListener([this] { OnClickRetry(); });
}

DownloadPanel* DownloadPanel::Spawn(std::string label, std::string pack, std::function<void()> onContinue) {
    if (open_) return nullptr;
    platform::Engine& engine = gameObject().engine();
    // The copy starts its download in its first frame, after it has been told what to fetch.
    platform::GameObject& copy = engine.Instantiate(gameObject(), transform().Parent());
    copy.name = gameObject().name + " (open)";
    DownloadPanel* panel = copy.GetComponent<DownloadPanel>();
    if (!panel) return nullptr;
    panel->assetLabel = std::move(label);
    panel->packName = std::move(pack);
    panel->callback = std::move(onContinue);
    // Handed over explicitly, as the copy constructor leaves onFinished out.
    panel->onFinished = onFinished;
    open_ = panel;
    copy.SetActive(true);
    return panel;
}

void DownloadPanel::OnFirstActive() { StartRoutine(Download(), "DownloadPanel.Download"); }

platform::Routine DownloadPanel::Download() {
    Show(retryBtn, false);
    Show(continueBtn, false);
    Show(cancelBtn, true);
    SetTitle(downloadingTitle_);
    if (percentDownload) percentDownload->text.clear();
    auto query = platform::assets::AssetPacks::GetPackStates({packName});
    if (!query->IsDone()) co_await platform::WaitFor(query);
    // Has to come before front() below, which needs at least one state.
    if (query->States().empty()) {
        ShowFailure("The store gave no state for \"" + packName + "\".");
        co_return;
    }
    const bool done = query->States().front().status == platform::assets::PackStatus::Completed;
    Show(continueBtn, done);
    Show(cancelBtn, !done);
    // Content already on the device needs no download task; setting succeeded_ is what lets
    // Continue work.
    if (done) {
        SetTitle("Already installed");
        succeeded_ = true;
        co_return;
    }
    if (percentDownload) percentDownload->text = "0%";
    downloadAsyncTask = platform::assets::Catalogue::Current().DownloadAsync(assetLabel);
    std::string percent;
    while (true) {
        if (downloadAsyncTask->IsDone()) {
            if (downloadAsyncTask->Failed()) {
                // Copied before the task is let go, since ShowFailure still needs the text.
                const std::string reason = downloadAsyncTask->Error();
                downloadAsyncTask.reset();
                ShowFailure(reason.empty() ? "The download failed." : reason);
                co_return;
            }
            downloadAsyncTask.reset();
            if (percentDownload) percentDownload->text = "100%";
            // A finished download no longer says it is downloading beside Continue.
            SetTitle("Download complete");
            Show(continueBtn, true);
            Show(cancelBtn, false);
            succeeded_ = true;
            Finish(true, "\"" + assetLabel + "\" is installed.");
            co_return;
        }
        // The cast cuts the fraction off: 0.456 shows 45% and 0.999 shows 99%, not 100%.
        percent = std::to_string(static_cast<int>(downloadAsyncTask->PercentComplete() * 100.0f));
        percent += '%';
        if (percentDownload && percentDownload->text != percent) percentDownload->text = percent;
        co_await platform::WaitNextFrame();
    }
}

void DownloadPanel::ShowFailure(const std::string& message) {
    error_ = message;
    platform::Log::Warning("Download of \"" + assetLabel + "\" failed: " + message);
    if (percentDownload) percentDownload->text = "Download failed\n" + message;
    SetTitle("Not installed");
    Show(continueBtn, false);
    Show(retryBtn, true);
    Show(cancelBtn, true);
    Finish(false, "Download failed: " + message);
}

void DownloadPanel::SetTitle(const std::string& text) {
    if (title && title->text != text) title->text = text;
}

void DownloadPanel::Finish(bool installed, const std::string& message) {
    // One report per attempt: later calls are dropped until OnClickRetry clears finished_.
    if (finished_) return;
    finished_ = true;
    if (onFinished) onFinished(installed, message);
}

void DownloadPanel::OnClickRetry() {
    // The routine must stop before the task is reset, because its loop uses downloadAsyncTask
    // after each wait without checking it for null.
    StopAllRoutines();
    if (downloadAsyncTask) downloadAsyncTask->Cancel();
    downloadAsyncTask.reset();
    error_.clear();
    finished_ = false;
    StartRoutine(Download(), "DownloadPanel.Download");
}

void DownloadPanel::OnClickContinue() {
    if (!succeeded_) return;
    // Copied out first, so that running it does not depend on the panel that Close gives up for
    // destruction.
    std::function<void()> next = callback;
    Close();
    if (next) next();
}

void DownloadPanel::OnClickCancel() {
    StopAllRoutines();
    if (downloadAsyncTask) downloadAsyncTask->Cancel();
    downloadAsyncTask.reset();
    Close();
}

void DownloadPanel::Close() {
    // Cleared here as well as in OnDestroy, so the callback run after Close can already spawn
    // another panel. The comparison keeps a different open panel registered.
    if (open_.Get() == this) open_.Reset();
    gameObject().engine().Destroy(gameObject());
}

void DownloadPanel::OnDestroy() {
    // Covers a panel destroyed without its buttons, which would otherwise leave its download
    // running.
    if (downloadAsyncTask && !downloadAsyncTask->IsDone()) downloadAsyncTask->Cancel();
    downloadAsyncTask.reset();
    if (open_.Get() == this) open_.Reset();
}

}  // namespace content
