// The menu's panels: each slides down into place from above its resting height and back up
// out of sight, and the buttons that move between them.
#include "ads/AdsManager.h"
#include "menu/AudioMisc.h"
#include "menu/MenuV2.h"
#include "menu/OnlinePanel.h"
#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace menu {
namespace {

// Moves the menu from one panel to another. Each button handler first refuses the press while a
// panel slides, then plays its sound, does its own saving or pausing, and calls HidePanel with a
// callback that opens the next panel through ShowPanel. Both kinds of slide raise slidesRunning_
// when they start and lower it through SlideFinished when they end. The main menu is locked as it
// is left and unlocked again in BackToMainMenu.
constexpr float kSlideSeconds = 0.5f;
// Added to the content's own height, so that the hidden position is further away than the content
// is tall.
constexpr float kSlideMargin = 100.0f;

void Play(AudioList sound) {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(sound);
}

// Uses the live OptionsV2 object when there is one and the static save otherwise, so the settings
// are written in both cases.
void SaveSettings() {
    if (OptionsV2* options = OptionsV2::instance.Get()) {
        options->SaveOptionsData();
    } else {
        OptionsV2::SaveCurrentOptions();
    }
}

}  // namespace

// Activates the panel before looking for its content, so a panel without content still appears,
// only without a slide and without being counted. The content's height on entry is taken as its
// resting height, so it must be at rest when this is called.
void MenuV2::ShowPanel(platform::Ref<platform::GameObject> panel, platform::Ref<platform::RectTransform> content) {
    if (platform::GameObject* shown = panel.Get()) shown->SetActive(true);
    platform::RectTransform* slid = content.Get();
    if (!slid) return;
    const float target = slid->anchoredPosition.y;
    // With a height of 600 and a resting y of 20, the content jumps to 600 + 20 + 100 = 720 and
    // then slides down to 20.
    slid->anchoredPosition.y = slid->Size().y + target + kSlideMargin;
    ++slidesRunning_;
    // The tween is aimed at the content, so it stops with it; the references only say so.
    auto& tween = gameObject().engine().Tweens().To(
        [content] { return content ? content->anchoredPosition.y : 0.0f; },
        [content](float y) {
            if (platform::RectTransform* rect = content.Get()) rect->anchoredPosition.y = y;
        },
        target, kSlideSeconds);
    tween.SetEase(platform::Ease::InOutQuad);
    tween.SetTarget(slid->gameObject());
    tween.OnComplete([this] { SlideFinished(); });
}

// Slides the content up and out, and only then deactivates the panel and runs the callback.
// Without content the panel goes off and the callback runs before this returns, with the delay
// ignored and slidesRunning_ untouched.
void MenuV2::HidePanel(platform::Ref<platform::GameObject> panel, platform::Ref<platform::RectTransform> content,
                       std::function<void()> callback, bool delay) {
    platform::RectTransform* slid = content.Get();
    if (!slid) {
        if (platform::GameObject* hidden = panel.Get()) hidden->SetActive(false);
        if (callback) callback();
        return;
    }
    const float restingY = slid->anchoredPosition.y;
    const float target = slid->Size().y + restingY + kSlideMargin;
    ++slidesRunning_;
    auto& tween = gameObject().engine().Tweens().To(
        [content] { return content ? content->anchoredPosition.y : 0.0f; },
        [content](float y) {
            if (platform::RectTransform* rect = content.Get()) rect->anchoredPosition.y = y;
        },
        target, kSlideSeconds);
    tween.SetEase(platform::Ease::OutQuad);
    // The wait comes before the movement, so a delayed hide takes 0.5 + 0.5 = 1 second. The slide
    // is already counted during the wait.
    if (delay) tween.SetDelay(kSlideSeconds);
    tween.SetTarget(slid->gameObject());
    tween.OnComplete([this, panel, content, restingY, callback = std::move(callback)] {
        if (platform::GameObject* hidden = panel.Get()) hidden->SetActive(false);
        // Put back while the panel is inactive, because ShowPanel reads its target from the
        // current height. Left at 720, the content would come to rest at 720 the next time instead
        // of 20.
        if (platform::RectTransform* rect = content.Get()) rect->anchoredPosition.y = restingY;
        if (callback) callback();
        // Comes after the callback: a ShowPanel in there raises the count from 1 to 2 before this
        // lowers it to 1, so the count does not drop to 0 between two panels.
        SlideFinished();
    });
}

void MenuV2::BackToMainMenu() {
    ShowPanel(mainMenu.Menu, mainMenu.MenuSelection);
    if (platform::CanvasGroup* group = mainMenu.MenuCanvas.Get()) group->interactable = true;
}

// The lock outlasts the slide: the main menu takes no input until BackToMainMenu lifts it.
void MenuV2::LockMainMenu() {
    if (platform::CanvasGroup* group = mainMenu.MenuCanvas.Get()) group->interactable = false;
}

// The test keeps the count from going below zero.
void MenuV2::SlideFinished() {
    if (slidesRunning_ > 0) --slidesRunning_;
}

void MenuV2::Btn_Play() {
    if (PanelsMoving()) return;
    Play(AudioList::ConfirmMenu);
    LockMainMenu();
    HidePanel(mainMenu.Menu, mainMenu.MenuSelection,
              [this] {
                  // The first bundle is opened after the main menu has gone and before the
                  // free-play screen is activated, so the screen slides in with its selection
                  // made.
                  ChangeBundle(0);
                  ShowPanel(freePlay.playScreen, freePlay.playContent);
              },
              true);
}

void MenuV2::Btn_ClosePlay() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    HidePanel(freePlay.playScreen, freePlay.playContent, [this] { BackToMainMenu(); }, false);
}

// Takes the delayed hide, like Btn_Play: leaving the main menu waits half a second, while the
// other panels here start to move at once.
void MenuV2::Btn_Options() {
    if (PanelsMoving()) return;
    Play(AudioList::ConfirmMenu);
    LockMainMenu();
    HidePanel(mainMenu.Menu, mainMenu.MenuSelection, [this] { ShowPanel(options.Options, options.OptionsContainer); }, true);
}

void MenuV2::Btn_CloseOptions() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    // The panel's changes live in memory only until saved: closing it keeps them.
    SaveSettings();
    HidePanel(options.Options, options.OptionsContainer, [this] { BackToMainMenu(); }, false);
}

// Saves on the way out of options, because Btn_ArrowSettingClose leads to the main menu without
// passing Btn_CloseOptions, which would save. The banner stays hidden until that close.
void MenuV2::Btn_ArrowSetting() {
    if (PanelsMoving()) return;
    Play(AudioList::Click);
    SaveSettings();
    if (auto* ads = ads::AdsManager::Instance.Get()) ads->HideBanner();
    HidePanel(options.Options, options.OptionsContainer, [this] { ShowPanel(options.ArrowSetting, options.ArrowSettingContainer); }, false);
}

// Unlike the other screens opened from options, this one closes to the main menu, so it needs
// BackToMainMenu to lift the lock set by Btn_Options.
void MenuV2::Btn_ArrowSettingClose() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    if (auto* ads = ads::AdsManager::Instance.Get()) ads->ShowBanner();
    HidePanel(options.ArrowSetting, options.ArrowSettingContainer, [this] { BackToMainMenu(); }, false);
}

void MenuV2::Btn_Calibrate() {
    if (PanelsMoving()) return;
    Play(AudioList::Click);
    SaveSettings();
    // The clicks are all there is to hear, and nothing moves on screen, while the player taps along.
    if (platform::AudioSource* music = mainMenu.musicSource.Get()) music->Pause();
    if (auto* ads = ads::AdsManager::Instance.Get()) ads->HideBanner();
    HidePanel(options.Options, options.OptionsContainer, [this] { ShowPanel(options.Calibration, options.CalibrationContainer); }, false);
}

void MenuV2::Btn_CalibrationClose() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    HidePanel(options.Calibration, options.CalibrationContainer,
              [this] {
                  // Resumed only once the calibration panel is out of sight, so the music stays
                  // paused through the closing slide.
                  if (platform::AudioSource* music = mainMenu.musicSource.Get()) music->UnPause();
                  if (auto* ads = ads::AdsManager::Instance.Get()) ads->ShowBanner();
                  ShowPanel(options.Options, options.OptionsContainer);
              },
              false);
}

void MenuV2::Btn_Online() {
    if (PanelsMoving()) return;
    Play(AudioList::Click);
    SaveSettings();
    if (platform::GameObject* screen = options.Online.Get()) {
        // Called before the slide starts, while the screen is not yet shown. A missing screen or
        // component only skips the refresh.
        if (auto* panel = screen->GetComponent<OnlinePanel>()) panel->Refresh();
    }
    HidePanel(options.Options, options.OptionsContainer, [this] { ShowPanel(options.Online, options.OnlineContainer); }, false);
}

void MenuV2::Btn_OnlineClose() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    HidePanel(options.Online, options.OnlineContainer, [this] { ShowPanel(options.Options, options.OptionsContainer); }, false);
}

// Opens without saving; Btn_ControlsClose saves on the way back to options.
void MenuV2::Btn_Controls() {
    if (PanelsMoving()) return;
    Play(AudioList::Click);
    HidePanel(options.Options, options.OptionsContainer, [this] { ShowPanel(options.Controls, options.ControlsContainer); }, false);
}

void MenuV2::Btn_ControlsClose() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    SaveSettings();
    HidePanel(options.Controls, options.ControlsContainer, [this] { ShowPanel(options.Options, options.OptionsContainer); }, false);
}

void MenuV2::Btn_NoteColors() {
    if (PanelsMoving()) return;
    Play(AudioList::Click);
    HidePanel(options.Options, options.OptionsContainer, [this] { ShowPanel(options.NoteColors, options.NoteColorsContainer); }, false);
}

void MenuV2::Btn_NoteColorsClose() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    SaveSettings();
    HidePanel(options.NoteColors, options.NoteColorsContainer, [this] { ShowPanel(options.Options, options.OptionsContainer); }, false);
}

void MenuV2::Btn_PlayOptions() {
    if (PanelsMoving()) return;
    Play(AudioList::Click);
    HidePanel(options.Options, options.OptionsContainer, [this] { ShowPanel(options.PlayOptions, options.PlayOptionsContainer); }, false);
}

// Pairs with its opener as the controls and note colours do: nothing is saved on opening, the save
// comes at the closing press, and options returns after the slide.
void MenuV2::Btn_PlayOptionsClose() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    SaveSettings();
    HidePanel(options.PlayOptions, options.PlayOptionsContainer, [this] { ShowPanel(options.Options, options.OptionsContainer); }, false);
}

}  // namespace menu
