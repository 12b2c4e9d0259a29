#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/NotCopied.h"
#include "platform/Object.h"
#include "content/PracticeRequest.h"
#include "content/RunSummary.h"
#include "content/SceneId.h"

namespace platform {
class Engine;
class GameObject;
class Text;
class Transform;
}  // namespace platform

namespace content {

// Whether leaving a scene lets go of the song (and week) that is held for the song scene.
enum class HeldSong { Keep, Release };

// A loaded asset held until the song scene is left: the handle and how to let it go.
struct HeldAsset {
    std::shared_ptr<void> handle;
    std::function<void()> release;
    void Release() {
        if (release) release();
        release = nullptr;
        handle.reset();
    }
};

// Carries the player's choice from the menu to the song scene, owns the loading screen and
// holds the loaded song record (and a week's cutscene object) until they are released.
// Persistent: the first live instance stays, later copies destroy themselves.
class LoadingTransition : public platform::Component {
public:
    LoadingTransition() = default;
    LoadingTransition(const LoadingTransition&) = default;

    static inline platform::Ref<LoadingTransition> instance;

    platform::GameObject* CanvasLoading = nullptr;  // the loading screen
    platform::Transform* LoadingBar = nullptr;      // its x scale is the progress
    // Shown when a load fails, with a way back to the menu.
    platform::Text* errorText = nullptr;
    platform::GameObject* errorPanel = nullptr;

    std::string saveName;
    std::string assetName;
    int curChartInt = 0;
    std::string packageName;
    std::string bundleName;
    bool isStoryMode = false;
    std::vector<std::string> ListStoryAssetName;
    // The arrow layout a week plays with when it forces one, -1 when it does not. It lives
    // here, for the story run only, so the player's own setting is never overwritten.
    int forcedArrowPosition = -1;
    // Told the loading progress; a copy of the transition starts without the original's.
    platform::NotCopied<std::vector<std::function<void(float)>>> onLoadingAsync;
    // The run that has just finished (a free-play song or a whole week), for the menu's
    // results panel, which takes it. Deaths, restarts and quits leave none.
    std::optional<RunSummary> finishedRun;
    // Set for a free-play song opened in practice, empty for a run that counts.
    std::optional<PracticeRequest> practice;
    // A replay (its encoded bytes) the next free-play song plays back instead of the player's
    // presses: "Watch replay", and the headless re-play. The song takes it as it starts; such
    // a run stores nothing.
    std::shared_ptr<const std::vector<std::uint8_t>> replayToPlay;

    static inline HeldAsset songAsyncOperation;
    static inline HeldAsset bundleAsyncOperation;

    void Show(bool release, const std::function<void()>& action);
    // Every way out of a scene: shows the loading screen, releases what is held when asked,
    // then loads the scene at the end of the frame. Without a transition (a bare test scene)
    // it only loads the scene.
    static void LoadScene(platform::Engine& engine, SceneId scene, HeldSong held);
    void Hide();
    void PlayStory();
    void NextSongStory(int index);
    void ResetStory();
    void ReleaseSong();
    std::string GetSaveName(bool isStory) const;
    int maxIndexStory() const { return static_cast<int>(ListStoryAssetName.size()) - 1; }
    void ReportProgress(float fraction);

    // A load failed: say why on the loading screen and offer the way back to the menu.
    void ShowLoadError(const std::string& message);
    // The error panel's button: releases what is held and loads the menu.
    void Btn_BackToMenu();
    bool ShowingError() const { return showingError_; }
    const std::string& LastError() const { return lastError_; }

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnDisable() override;

private:
    void DisplayLoading(float percent);
    bool showingError_ = false;
    std::string lastError_;
    bool listening_ = false;
};

}  // namespace content
