// The menu's panels: each slides down into place from above its resting height and back up
// out of sight, and the buttons that move between them.
#include "ads/AdsManager.h"
#include "menu/AudioMisc.h"
#include "menu/MenuV2.h"
#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace menu {
namespace {

// Also the length of the wait when HidePanel is asked to delay.
constexpr float kSlideSeconds = 0.5f;
// Added to the panel's own height, so the raised position lies further up than one full panel.
constexpr float kSlideMargin = 100.0f;

void Play(AudioList sound) {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(sound);
}

// Saves through the options object when there is one and through the static call otherwise, so
// callers need not know whether it exists.
void SaveSettings() {
    if (OptionsV2* options = OptionsV2::instance.Get()) {
        options->SaveOptionsData();
    } else {
        OptionsV2::SaveCurrentOptions();
    }
}

}  // namespace

// The content must be at its resting height when this is called, because that height is read as
// the target. With a resting y of 0 and a height of 800 it jumps to 900 and slides back to 0.
// Called in the middle of a slide, it would take a passing height for the resting one. Without
// content the panel simply appears and no slide is counted.
void MenuV2::ShowPanel(platform::GameObject* panel, platform::RectTransform* content) {
    if (panel) panel->SetActive(true);
    if (!content) return;
    const float target = content->anchoredPosition.y;
    content->anchoredPosition.y = content->Size().y + target + kSlideMargin;
    ++slidesRunning_;
    platform::RectTransform* rect = content;
    auto& tween = gameObject().engine().Tweens().To(
        [rect] { return rect->anchoredPosition.y; }, [rect](float y) { rect->anchoredPosition.y = y; }, target,
        kSlideSeconds);
    tween.SetEase(platform::Ease::InOutQuad);
    tween.SetTarget(content->gameObject());
    tween.OnComplete([this] { SlideFinished(); });
}

// Without content the panel is hidden and the callback runs before this returns; otherwise the
// callback waits for the end of the slide.
void MenuV2::HidePanel(platform::GameObject* panel, platform::RectTransform* content, std::function<void()> callback,
                       bool delay) {
    if (!content) {
        if (panel) panel->SetActive(false);
        if (callback) callback();
        return;
    }
    const float restingY = content->anchoredPosition.y;
    const float target = content->Size().y + restingY + kSlideMargin;
    // Counted before any delay, so the wait is part of the slide: with the delay the callback
    // comes after about 1 second instead of 0.5.
    ++slidesRunning_;
    platform::RectTransform* rect = content;
    auto& tween = gameObject().engine().Tweens().To(
        [rect] { return rect->anchoredPosition.y; }, [rect](float y) { rect->anchoredPosition.y = y; }, target,
        kSlideSeconds);
    tween.SetEase(platform::Ease::OutQuad);
    if (delay) tween.SetDelay(kSlideSeconds);
    tween.SetTarget(content->gameObject());
    // The panel is hidden before its height is restored, so it does not flash back into place; the
    // restored height is what the next ShowPanel reads as its target. The callback runs before
    // SlideFinished because it usually starts the next panel's slide: the count goes from 1 to 2
    // and back to 1, never touching 0 between the two.
    tween.OnComplete([this, panel, rect, restingY, callback = std::move(callback)] {
        if (panel) panel->SetActive(false);
        rect->anchoredPosition.y = restingY;
        if (callback) callback();
        SlideFinished();
    });
}

// StopEveryTween may already have set the count to 0, and it must not go below that.
void MenuV2::SlideFinished() {
    if (slidesRunning_ > 0) --slidesRunning_;
}

// MenuCanvas stays off while another panel is open, until a button that leads back to the main
// menu turns it on again.
void MenuV2::Btn_Play() {
    if (PanelsMoving()) return;
    Play(AudioList::ConfirmMenu);
    if (MenuCanvas) MenuCanvas->interactable = false;
    HidePanel(Menu, MenuSelection,
              [this] {
                  // Filled while the play screen is still hidden. If bundle 0 is already current,
                  // its selected song is kept; any other bundle gives way to bundle 0.
                  ChangeBundle(0);
                  ShowPanel(playScreen, playContent);
              },
              true);
}

void MenuV2::Btn_ClosePlay() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    HidePanel(playScreen, playContent,
              [this] {
                  ShowPanel(Menu, MenuSelection);
                  if (MenuCanvas) MenuCanvas->interactable = true;
              },
              false);
}

void MenuV2::Btn_Options() {
    if (PanelsMoving()) return;
    Play(AudioList::ConfirmMenu);
    if (MenuCanvas) MenuCanvas->interactable = false;
    HidePanel(Menu, MenuSelection, [this] { ShowPanel(Options, OptionsContainer); }, true);
}

void MenuV2::Btn_CloseOptions() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    // The panel's changes live in memory only until saved: closing it keeps them.
    SaveSettings();
    HidePanel(Options, OptionsContainer,
              [this] {
                  ShowPanel(Menu, MenuSelection);
                  if (MenuCanvas) MenuCanvas->interactable = true;
              },
              false);
}

// The banner stays hidden until Btn_ArrowSettingClose shows it again.
void MenuV2::Btn_ArrowSetting() {
    if (PanelsMoving()) return;
    Play(AudioList::Click);
    SaveSettings();
    if (auto* ads = ads::AdsManager::Instance.Get()) ads->HideBanner();
    HidePanel(Options, OptionsContainer, [this] { ShowPanel(ArrowSetting, ArrowSettingContainer); }, false);
}

// Leads to the main menu and not back to the options it was opened from, so it also has to turn on
// MenuCanvas, which Btn_Options turned off.
void MenuV2::Btn_ArrowSettingClose() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    if (auto* ads = ads::AdsManager::Instance.Get()) ads->ShowBanner();
    HidePanel(ArrowSetting, ArrowSettingContainer,
              [this] {
                  ShowPanel(Menu, MenuSelection);
                  if (MenuCanvas) MenuCanvas->interactable = true;
              },
              false);
}

void MenuV2::Btn_Calibrate() {
    if (PanelsMoving()) return;
    Play(AudioList::Click);
    SaveSettings();
    // The clicks are all there is to hear, and nothing moves on screen, while the player taps along.
    if (musicSource) musicSource->Pause();
    if (auto* ads = ads::AdsManager::Instance.Get()) ads->HideBanner();
    HidePanel(Options, OptionsContainer, [this] { ShowPanel(Calibration, CalibrationContainer); }, false);
}

// Music and banner come back in the callback, once the calibration panel is out of sight, to keep
// the quiet until its end. MenuCanvas stays off because this returns to the options.
void MenuV2::Btn_CalibrationClose() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    HidePanel(Calibration, CalibrationContainer,
              [this] {
                  if (musicSource) musicSource->UnPause();
                  if (auto* ads = ads::AdsManager::Instance.Get()) ads->ShowBanner();
                  ShowPanel(Options, OptionsContainer);
              },
              false);
}

// Nothing is saved on the way in; Btn_ControlsClose saves on the way back.
void MenuV2::Btn_Controls() {
    if (PanelsMoving()) return;
    Play(AudioList::Click);
    HidePanel(Options, OptionsContainer, [this] { ShowPanel(Controls, ControlsContainer); }, false);
}

void MenuV2::Btn_ControlsClose() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    SaveSettings();
    HidePanel(Controls, ControlsContainer, [this] { ShowPanel(Options, OptionsContainer); }, false);
}

}  // namespace menu
