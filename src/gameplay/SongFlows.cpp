// The song controller: pause, resume, restart, quit, the end of a song or week, and death.
#include "ads/AdsManager.h"
#include "content/LoadingTransition.h"
#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "menu/AudioMisc.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Notice.h"
#include "platform/Prefs.h"
#include "platform/Tween.h"
#include "platform/animator/StateAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"

namespace gameplay {
namespace {

ads::AdsManager* Ads() { return ads::AdsManager::Instance.Get(); }
content::LoadingTransition* Transition() { return content::LoadingTransition::instance.Get(); }

void SetDeathButtons(platform::GameObject* buttons, bool interactable) {
    if (!buttons) return;
    if (auto* group = buttons->GetComponent<platform::CanvasGroup>()) group->interactable = interactable;
}

}  // namespace

void Song::PlayButtonSound() {
    if (menu::AudioMisc* misc = menu::AudioMisc::Instance.Get()) misc->PlayOneShot(menu::AudioList::Click);
}

void Song::StoreScore(bool isStory) {
    content::LoadingTransition* transition = Transition();
    if (!transition || isDead) return;  // a run that ends in death keeps the stored score
    if (playback) {
        // A replay watched or checked is not a run of the player's: the results show it, nothing is kept.
        content::RunSummary summary = Summary(isStory);
        summary.replay = true;
        transition->finishedRun = summary;
        return;
    }
    if (IsPractice()) {
        // The results show it; the score key and the history never see it.
        transition->finishedRun = Summary(isStory);
        return;
    }
    const std::string key = transition->GetSaveName(isStory);
    // The score key is the chart's score at the music as it is: a run at another rate is kept
    // in the history alone, with its rate.
    const bool keyed = MusicRate() == 1.0;
    // A refused write is held by the store and written again later; the song goes on to the
    // menu either way, which tells the player.
    if (auto stored = keyed ? platform::Prefs::Shared().WriteInt(key, playerOneStats.currentScore) : platform::Result<void>{};
        !stored.Ok()) {
        platform::Log::Warning("Score " + std::to_string(playerOneStats.currentScore) + " for " + key +
                               " is kept in memory until it can be stored: " + stored.Error().Text());
        platform::Notices::Post("score-held", "Your score could not be saved yet. The game keeps it and saves it as soon as it can.");
    }
    RecordRun(isStory);
}

void Song::PauseSong() {
    if (!songStarted) return;
    PlayButtonSound();
    if (Player* player = Player::instance.Get()) player->GameReady = false;
    // The stage stands: the clocks (OnPause), music and vocals, notes, singers and tweens.
    gameObject().engine().SetPaused(true);
    if (hud.PauseScreen) hud.PauseScreen->SetActive(true);
}

void Song::ContinueSong() {
    PlayButtonSound();
    if (Player* player = Player::instance.Get()) player->GameReady = true;
    gameObject().engine().SetPaused(false);
    if (hud.PauseScreen) hud.PauseScreen->SetActive(false);
}

void Song::OnPause() {
    // Whatever pauses the stage (the pause screen, a cutscene, an ad), the song's clocks stand
    // with it and run on from the same readings after it, so notes neither move nor jump.
    stopwatch.Hold();
    ForgetNoteFrame();
}

void Song::OnResume() {
    stopwatch.Resume();
    ForgetNoteFrame();
}

void Song::RestartSong() {
    PlayButtonSound();
    if (IsPractice()) {
        // At once, from the practice's start: nothing to load again.
        PracticeRestart();
        if (gameObject().engine().IsPaused()) {
            if (Player* player = Player::instance.Get()) player->GameReady = true;
            gameObject().engine().SetPaused(false);
            if (hud.PauseScreen) hud.PauseScreen->SetActive(false);
        }
        return;
    }
    content::LoadingTransition* transition = Transition();
    if (isStoryMode && transition) transition->ResetStory();
    // A replay being watched starts again as a replay.
    if (playback && transition) transition->replayToPlay = std::make_shared<const std::vector<std::uint8_t>>(EncodeReplay(*playback));
    if (auto* ads = Ads()) ads->ShowInterstitialAd();
    content::LoadingTransition::LoadScene(gameObject().engine(), content::SceneId::Song, content::HeldSong::Keep);
}

void Song::QuitSong(bool isClick) {
    if (isClick) PlayButtonSound();
    // The menu puts its banner back when it is built; shown now, it would cover the pause screen.
    if (auto* ads = Ads()) ads->ShowInterstitialAd();
    content::LoadingTransition::LoadScene(gameObject().engine(), content::SceneId::Menu, content::HeldSong::Release);
}

void Song::RestartNotLoading() {
    if (isDead) return;  // the week does not go on behind the death screen
    content::LoadingTransition* transition = Transition();
    if (transition && curIndex < transition->maxIndexStory()) {
        transition->ReleaseSong();
        endSong = songStarted = songSetupDone = false;
        ForgetNoteFrame();
        if (Player* player = Player::instance.Get()) player->GameReady = false;
        transition->NextSongStory(curIndex + 1);
        StartLoading();
        return;
    }
    StoreScore(true);
    if (auto* ads = Ads()) ads->ShowInterstitialAd();
    content::LoadingTransition::LoadScene(gameObject().engine(), content::SceneId::Menu, content::HeldSong::Release);
}

void Song::OnDeath() {
    if (isDead) return;
    isDead = true;
    if (death.DeathPanel) death.DeathPanel->SetActive(true);
    if (death.DeathButtons) death.DeathButtons->SetActive(false);
    if (audio.musicSources) audio.musicSources->Stop();
    if (audio.vocalSource) audio.vocalSource->Stop();
    if (audio.musicSources && audio.deadNoise) audio.musicSources->PlayOneShot(audio.deadNoise);
    stopwatch.Reset();
    ForgetNoteFrame();
    if (death.deadBoyfriendAnimator) death.deadBoyfriendAnimator->Play("Dead Start", 0, 0.0f);
    gameObject().engine().Tweens().DelayedCall(2.0f, [this] {
        if (audio.musicSources) {
            audio.musicSources->clip = audio.deadTheme;
            audio.musicSources->loop = true;
            audio.musicSources->tempo = 1.0f;
            audio.musicSources->Play();
        }
        ForgetNoteFrame();
        if (death.deadBoyfriendAnimator) death.deadBoyfriendAnimator->Play("Dead Loop", 0, 0.0f);
        SetDeathButtons(death.DeathButtons.Get(), true);
        if (death.DeathButtons) death.DeathButtons->SetActive(true);
    }).SetTarget(gameObject());
}

void Song::Btn_DeathRestart() {
    SetDeathButtons(death.DeathButtons.Get(), false);
    if (audio.musicSources) {
        audio.musicSources->Stop();
        if (audio.deadConfirm) audio.musicSources->PlayOneShot(audio.deadConfirm);
    }
    ForgetNoteFrame();
    content::LoadingTransition* transition = Transition();
    if (isStoryMode && transition) transition->ResetStory();
    // A replay being watched starts again as a replay.
    if (playback && transition) transition->replayToPlay = std::make_shared<const std::vector<std::uint8_t>>(EncodeReplay(*playback));
    if (auto* ads = Ads()) ads->ShowInterstitialAd();
    platform::Engine& engine = gameObject().engine();
    // The transition is looked up when the delay ends: it may be gone by then.
    engine.Tweens().DelayedCall(2.0f, [&engine] {
        content::LoadingTransition::LoadScene(engine, content::SceneId::Song, content::HeldSong::Keep);
    }).SetTarget(gameObject());
}

void Song::Btn_DeathEnd() {
    SetDeathButtons(death.DeathButtons.Get(), false);
    if (audio.musicSources) {
        audio.musicSources->Stop();
        if (audio.deadConfirm) audio.musicSources->PlayOneShot(audio.deadConfirm);
    }
    ForgetNoteFrame();
    // No banner over the death screen's last 2 s: the menu shows it when it is built.
    if (auto* ads = Ads()) ads->ShowInterstitialAd();
    platform::Engine& engine = gameObject().engine();
    engine.Tweens().DelayedCall(2.0f, [&engine] {
        content::LoadingTransition::LoadScene(engine, content::SceneId::Menu, content::HeldSong::Release);
    }).SetTarget(gameObject());
}

}  // namespace gameplay
