/*
 * Moves the game between scenes behind a loading screen and shows progress or a load error on it.
 * The static LoadScene goes through Show when a transition is live, so the screen is up and the
 * held assets are released before the scene load is requested. Progress arrives through
 * ReportProgress, whose listeners include DisplayLoading.
 */
#include "content/LoadingTransition.h"

#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/ui/Text.h"

namespace content {
namespace {
platform::StaticResetRegistration g_reset([] {
    LoadingTransition::instance.Reset();
    LoadingTransition::songAsyncOperation.Release();
    LoadingTransition::bundleAsyncOperation.Release();
});
}  // namespace

void LoadingTransition::OnCreate() { platform::ClaimFirstInstance(*this, instance); }

void LoadingTransition::OnFirstActive() {
    // A later copy that lost the claim in OnCreate must not add a listener or touch the screen
    // sleep setting.
    if (IsDestroyRequested()) return;
    platform::Engine& engine = gameObject().engine();
    engine.screenSleep = platform::Engine::ScreenSleep::NeverSleep;
    onLoadingAsync->push_back([this](float percent) { DisplayLoading(percent); });
    listening_ = true;
}

void LoadingTransition::OnDisable() {
    // The transition's own listener is the only one; it goes when the component is disabled.
    if (listening_ && !onLoadingAsync->empty()) onLoadingAsync->erase(onLoadingAsync->begin());
    listening_ = false;
}

void LoadingTransition::Show(bool release, const std::function<void()>& action) {
    if (CanvasLoading) CanvasLoading->SetActive(true);
    // A zero scale hides the bar until DisplayLoading sets it; 0.25 then gives a quarter of its
    // full width.
    if (LoadingBar) LoadingBar->localScale = {0, 0, 0};
    if (errorPanel) errorPanel->SetActive(false);
    showingError_ = false;
    if (release) {
        songAsyncOperation.Release();
        // The bundle is let go only in story mode. Releasing an empty HeldAsset does nothing, so
        // repeated calls are harmless.
        if (isStoryMode) bundleAsyncOperation.Release();
    }
    if (action) action();
}

void LoadingTransition::LoadScene(platform::Engine& engine, SceneId scene, HeldSong held) {
    auto load = [&engine, scene] { engine.LoadScene(BuildIndex(scene)); };
    if (LoadingTransition* transition = instance.Get()) transition->Show(held == HeldSong::Release, load);
    else load();
}

void LoadingTransition::Hide() {
    if (CanvasLoading) CanvasLoading->SetActive(false);
}

void LoadingTransition::PlayStory() {
    assetName = ListStoryAssetName.at(0);
    isStoryMode = true;
    LoadScene(gameObject().engine(), SceneId::Song, HeldSong::Keep);
}

// An index outside the list throws std::out_of_range; a negative one becomes a huge size_t and
// throws too.
void LoadingTransition::NextSongStory(int index) { assetName = ListStoryAssetName.at(static_cast<std::size_t>(index)); }

void LoadingTransition::ResetStory() { assetName = ListStoryAssetName.at(0); }

void LoadingTransition::ReleaseSong() { songAsyncOperation.Release(); }

// The chart number is appended directly: "abc" with chart 2 gives "abc2".
std::string LoadingTransition::GetSaveName(bool isStory) const {
    return (isStory ? saveName : assetName) + std::to_string(curChartInt);
}

void LoadingTransition::ReportProgress(float fraction) {
    // Iterates over a copy, because a listener may disable the transition, and OnDisable erases
    // from the original list.
    const auto listeners = *onLoadingAsync;
    for (const auto& listener : listeners) {
        if (listener) listener(fraction);
    }
}

void LoadingTransition::DisplayLoading(float percent) {
    if (CanvasLoading) CanvasLoading->SetActive(true);
    if (LoadingBar) LoadingBar->localScale = {percent, 1, 1};
}

void LoadingTransition::ShowLoadError(const std::string& message) {
    platform::Log::Warning("Loading failed: " + message);
    // Stays set until the next Show, which also hides the panel.
    showingError_ = true;
    lastError_ = message;
    if (CanvasLoading) CanvasLoading->SetActive(true);
    if (errorText) errorText->text = "Could not load the song.\n" + message;
    if (errorPanel) errorPanel->SetActive(true);
}

void LoadingTransition::Btn_BackToMenu() {
    LoadScene(gameObject().engine(), SceneId::Menu, HeldSong::Release);
}

}  // namespace content
