/*
 * Sets up and tears down an engine whose time moves only when a test steps it. The constructor
 * puts shared state into a known condition before it creates the engine, and the destructor undoes
 * this in reverse.
 */
#include "support/HeadlessGame.h"

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/StaticReset.h"

namespace testing_support {

HeadlessGame::HeadlessGame(int framesPerSecond, BackgroundWork work) {
    platform::ResetAllStatics();
    platform::Log::SetEcho(false);
    platform::Log::ClearRecent();
    // Preferences left open by an earlier test must be closed before the data folder changes.
    platform::Prefs::CloseShared();
    platform::DataFolder::Set(data_.Path());
    platform::Random::Seed(12345);
    platform::Engine::Options options;
    options.clock = platform::Engine::ClockMode::Manual;
    options.manualStepSeconds = 1.0 / framesPerSecond;
    options.targetFrameRate = framesPerSecond;
    options.waitForBackgroundWork = work == BackgroundWork::Awaited;
    engine_ = std::make_unique<platform::Engine>(options);
}

HeadlessGame::~HeadlessGame() {
    // The engine goes first, while the statics its objects may use still hold.
    engine_.reset();
    platform::Prefs::CloseShared();
    platform::ResetAllStatics();
}

void HeadlessGame::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_->RunFrame();
}

// The condition is tested after each frame, so at least one frame runs even if it already holds.
bool HeadlessGame::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        engine_->RunFrame();
        if (done()) return true;
    }
    return false;
}

std::string HeadlessGame::LogText() const { return platform::Log::Recent(); }

}  // namespace testing_support
