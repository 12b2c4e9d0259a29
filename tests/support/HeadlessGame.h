#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "support/TempDir.h"

namespace testing_support {

// A headless engine for tests: manual clock at a fixed frame rate, no window, a fresh
// temporary data folder, statics reset, the log kept quiet and readable.
class HeadlessGame {
public:
    enum class BackgroundWork { Polled, Awaited };
    explicit HeadlessGame(int framesPerSecond = 60, BackgroundWork work = BackgroundWork::Polled);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    platform::Engine& engine() { return *engine_; }
    const std::filesystem::path& DataPath() const { return data_.Path(); }

    void StepFrames(int frames);
    // Steps until `done` holds after a frame; false if it never did within maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Everything logged since the game was made.
    std::string LogText() const;

    platform::GameObject& MakeObject(std::string name, platform::Transform* parent = nullptr) {
        return engine_->CreateObject(std::move(name), parent);
    }

private:
    TempDir data_;
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace testing_support
