/*
 * Drives the conversion of old song bundles through three views: confirm, process and complete.
 * The confirm text counts the waiting songs by folder; pressing convert creates the conversion
 * object and starts a routine that steps it once a frame, then takes its summary and builds the
 * result texts. The conversion object doubles as the running flag: while it exists, a new start
 * and the way back to the title are both refused.
 */
#include "menu/BundleMigration.h"

#include "ads/AdsManager.h"
#include "content/LoadingTransition.h"
#include "content/UserSongs.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace menu {

std::string BundleMigration::StripIllegalCharacters(std::string_view input) { return Vyxora::StripIllegalCharacters(input); }

std::string BundleMigration::QuestionFor(const std::filesystem::path& dataFolder) {
    int old = 0, waiting = 0;
    // The slash is part of the prefix, so only a path inside the old folder counts as old. A
    // folder whose name merely starts the same goes to the other count, as does any remaining
    // song.
    for (const auto& song : Vyxora::SongsWaitingForConversion(dataFolder))
        (song.what.rfind(std::string(Vyxora::kOldBundlesFolder) + "/", 0) == 0 ? old : waiting) += 1;
    auto songs = [](int n) { return std::to_string(n) + (n == 1 ? " song" : " songs"); };
    std::string text = "<color=white>Songs from an older version were found.</color>\n\n";
    if (old > 0)
        text += songs(old) + " in the old folder layout (\"" + std::string(Vyxora::kOldBundlesFolder) + "\"). ";
    if (waiting > 0)
        text += songs(waiting) + " an earlier conversion left in \"" + std::string(Vyxora::kTemporaryBundlesFolder) +
                "\", changed since. ";
    return text + "Convert now? Converted songs play in free play; a song that cannot be converted stays where it is.";
}

void BundleMigration::OnFirstActive() {
    if (auto* transition = content::LoadingTransition::instance.Get()) transition->Hide();
    // The player's own files are at stake here: no banner over the buttons.
    if (auto* ads = ads::AdsManager::Instance.Get()) ads->HideBanner();
    if (questionText) questionText->text = QuestionFor(dataFolder.empty() ? platform::DataFolder::Path() : dataFolder);
}

void BundleMigration::ConvertBundles() {
    if (conversion_) return;  // a second press while it runs
    // Retry comes through here too, so each run works on a new object. It has to exist before the
    // routine starts, because Convert uses it without a check.
    conversion_ = std::make_unique<Vyxora::BundleConversion>(dataFolder.empty() ? platform::DataFolder::Path() : dataFolder);
    if (confirmScreen) confirmScreen->SetActive(false);
    if (completeScreen) completeScreen->SetActive(false);
    if (processScreen) processScreen->SetActive(true);
    StartRoutine(Convert(), "BundleMigration.Convert");
}

platform::Routine BundleMigration::Convert() {
    // One piece of work a frame, so the text and the bar are seen as it goes.
    while (conversion_->Step()) {
        // Refreshed only after a step that reports more to do; the step that ends the loop leads
        // straight to the completion view.
        if (progressText) progressText->text = conversion_->Text();
        if (progressImage) progressImage->fillAmount = conversion_->Fill();
        co_await platform::WaitNextFrame();
    }
    ConvertDone();
}

void BundleMigration::ConvertDone() {
    // Taken before the reset destroys the object it comes from. From the reset on, Converting() is
    // false, so Retry and Back are accepted again.
    summary_ = conversion_->Summary();
    conversion_.reset();
    for (const auto& failure : summary_.failures)
        platform::Log::Warning("Bundle conversion: " + failure.what + ": " + failure.reason);

    // One failure is enough for the warning headline and the Retry button. Files merely left in
    // the old folder do not count as one.
    const bool failed = !summary_.failures.empty();
    if (completeText) {
        std::string text = failed ? "<color=#FFB36B>Some songs could not be converted.</color>\n"
                                  : "<color=#6BFF6B>Your songs are converted.</color>\n";
        auto count = [](int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
        text += count(summary_.songsConverted, "song", "songs") + " converted, " +
                count(summary_.bundlesMoved, "bundle", "bundles") + " moved to \"" + Vyxora::kBundlesFolder + "\"";
        if (summary_.songsAlreadyConverted)
            text += ", " + count(summary_.songsAlreadyConverted, "song was", "songs were") + " converted already";
        if (summary_.songsLeftBehind) text += ", " + count(summary_.songsLeftBehind, "song", "songs") + " left behind";
        completeText->text = text + ".";
    }
    if (failureText) {
        std::string list;
        for (const auto& failure : summary_.failures) list += "<color=white>" + failure.what + "</color>: " + failure.reason + "\n";
        // Said even after a run without failures, so this text can be filled while Retry is
        // hidden.
        if (!summary_.leftInOldFolder.empty()) {
            list += "\"" + std::string(Vyxora::kOldBundlesFolder) + "\" was kept; it still holds:";
            for (const auto& name : summary_.leftInOldFolder) list += " " + name;
            list += "\n";
        }
        if (failed)
            list += "What failed stays where it is named; every other song is in \"" + std::string(Vyxora::kBundlesFolder) +
                    "\" and plays in free play. Mend what is named and press Retry, or go Back: the game asks again "
                    "once those files change.";
        // Set even when the list is empty, which wipes the failures of an earlier run after a
        // Retry that went well.
        failureText->text = list;
    }
    // The song list was read at start, before these bundles were in place.
    if (summary_.bundlesMoved > 0) content::UserSongLibrary::Start(dataFolder.empty() ? platform::DataFolder::Path() : dataFolder);
    if (retryButton) retryButton->SetActive(failed);
    if (completeScreen) completeScreen->SetActive(true);
    if (processScreen) processScreen->SetActive(false);
}

void BundleMigration::ReturnToMenu() {
    if (conversion_) return;  // never leave half way: the routine would stop with the scene
    gameObject().engine().LoadScene(titleScene);
}

}  // namespace menu
