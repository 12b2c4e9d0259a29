#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "chart/BundleConversion.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace menu {

// The screen that converts the song bundles of the old layout: a confirm view, a progress view
// (text and bar, one song a frame) and a completion view that says what was converted and lists
// what failed, with Retry and Back. Back (and Later on the confirm view) goes to "Title".
class BundleMigration : public platform::Component {
public:
    BundleMigration() = default;
    BundleMigration(const BundleMigration& other)
        : Component(other), dataFolder(other.dataFolder), titleScene(other.titleScene) {}

    platform::Text* progressText = nullptr;
    platform::Image* progressImage = nullptr;
    platform::GameObject* confirmScreen = nullptr;
    platform::GameObject* processScreen = nullptr;
    platform::GameObject* completeScreen = nullptr;
    // On the confirm view: what was found and where, set when the screen opens.
    platform::Text* questionText = nullptr;
    // On the completion view: its headline, the list of what failed, and the Retry button
    // (shown only when something failed).
    platform::Text* completeText = nullptr;
    platform::Text* failureText = nullptr;
    platform::GameObject* retryButton = nullptr;

    // Empty: the platform's data folder.
    std::filesystem::path dataFolder;
    std::string titleScene = "Title";

    // Bound to the confirm view's button, and to Retry: starts the conversion routine.
    void ConvertBundles();
    // Bound to Back and Later: loads the title scene.
    void ReturnToMenu();
    static std::string StripIllegalCharacters(std::string_view input);
    // The confirm view's text for what waits in `dataFolder`.
    static std::string QuestionFor(const std::filesystem::path& dataFolder);

    bool Converting() const { return conversion_ != nullptr; }
    // The last run's outcome; empty before the first.
    const Vyxora::ConversionSummary& LastSummary() const { return summary_; }

protected:
    // Whoever opened this screen may have left the loading screen or the banner up. Says on the
    // confirm view where the songs to convert are.
    void OnFirstActive() override;

private:
    platform::Routine Convert();
    // Shows the completion view with what the run did. Private: it only reads the outcome of
    // a finished run (removing "/Songs" is the conversion's own last step, and only when empty).
    void ConvertDone();

    std::unique_ptr<Vyxora::BundleConversion> conversion_;
    Vyxora::ConversionSummary summary_;
};

}  // namespace menu
