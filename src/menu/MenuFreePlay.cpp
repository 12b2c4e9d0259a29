// Free play: choosing a bundle, a song and a difficulty, the counting high score, and Play.
#include <string>

#include "ads/AdsManager.h"
#include "content/LoadingTransition.h"
#include "content/MenuAsyncData.h"
#include "menu/OnlineBoardView.h"
#include "menu/AudioMisc.h"
#include "platform/ui/FlowLayout.h"
#include "menu/MenuButtons.h"
#include "menu/MenuV2.h"
#include "menu/OptionsV2.h"
#include "menu/SongSelect.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Tween.h"
#include "platform/resources/Resources.h"
#include "platform/scroll/ScrollArea.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

void Play(AudioList sound) {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(sound);
}

// Keys are the song's asset name followed by the chart number, as BtnSelectDiff builds them; a
// chart with no stored score reads 0.
int StoredScore(const std::string& key) {
    return static_cast<int>(platform::Prefs::Shared().GetInt(key, 0));
}

void ShowMark(platform::Image& background, bool shown) {
    if (platform::GameObject* mark = background.gameObject().FindChild("Selected")) mark->SetActive(shown);
}

}  // namespace

// Takes the text between the first '>' and the last '<': with these at 10 and 17, the six
// characters from 11 are kept. A name without tags gives an empty result, and so does one in two
// nested tags, because the slash of the inner closing tag is refused below.
std::string BundlePictureName(std::string_view bundleName) {
    const std::size_t open = bundleName.find('>');
    const std::size_t close = bundleName.rfind('<');
    // The last test also guards the length below, which is unsigned and would wrap if the brackets
    // came in the other order.
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return {};
    std::string name(bundleName.substr(open + 1, close - open - 1));
    // The name is joined into a path inside the pictures' folder: nothing that could climb out.
    if (name.empty() || name.find_first_of("/\\:") != std::string::npos || name == "." || name == ".." ||
        name.find("..") != std::string::npos)
        return {};
    return name;
}

// The previous entry is put back first, so two are not marked at once. Passing null only clears,
// which ChangeBundle uses before it refills the list.
void MenuV2::HighlightBundle(BundleButtonV2* entry) {
    if (platform::Image* last = freePlay.lastBundleSelect.Get()) {
        last->SetColor(freePlay.bundleColor.ToColor());
        ShowMark(*last, false);
    }
    freePlay.lastBundleSelect = entry ? entry->background : nullptr;
    platform::Image* chosen = freePlay.lastBundleSelect.Get();
    if (!chosen) return;
    chosen->SetColor(freePlay.bundleSelectColor.ToColor());
    ShowMark(*chosen, true);
}

// Works as HighlightBundle does, except that the chosen song turns white.
void MenuV2::HighlightSong(SongButtonV2* entry) {
    if (platform::Image* last = freePlay.lastSongSelect.Get()) {
        last->SetColor(freePlay.selectColor.ToColor());
        ShowMark(*last, false);
    }
    freePlay.lastSongSelect = entry ? entry->background : nullptr;
    platform::Image* chosen = freePlay.lastSongSelect.Get();
    if (!chosen) return;
    chosen->SetColor(platform::Color::White());
    ShowMark(*chosen, true);
}

void MenuV2::RevealSelection() {
    for (platform::Image* chosen : {freePlay.lastBundleSelect.Get(), freePlay.lastSongSelect.Get()}) {
        if (!chosen) continue;
        platform::Transform* list = chosen->transform().Parent();
        if (!list) continue;
        // The entries take their places at the end of a frame; the list scrolls to where they will be.
        if (auto* layout = list->gameObject().GetComponent<platform::FlowLayout>()) layout->LayOutIfChanged();
        if (auto* area = list->gameObject().GetComponentInParent<platform::ScrollArea>()) area->ScrollIntoView(chosen->transform());
    }
}

// Switches the screen to another bundle and selects its first song. Choosing the current bundle
// again returns at once, so the chosen song and chart stay; an id that Bundle does not find
// changes nothing.
void MenuV2::ChangeBundle(int bundleID) {
    if (bundleID == freePlay.curBundleID) return;
    const content::BundleAsyncData* bundle = Bundle(bundleID);
    if (!bundle) return;
    HighlightBundle(nullptr);
    HighlightSong(nullptr);
    // Set before the songs are filled in: ChangeSong(0) below finds its song through this id.
    freePlay.curBundleID = bundleID;

    if (platform::Image* cover = freePlay.songCoverImage.Get()) {
        const std::string picture = BundlePictureName(bundle->BundleName);
        cover->sprite = picture.empty() ? nullptr : platform::Resources::LoadSprite("WeekBG/" + picture);
        // A bundle without a picture (the player's own songs) shows none, not a white slab.
        cover->SetEnabled(cover->sprite != nullptr);
    }
    if (platform::Text* description = freePlay.songDescriptionText.Get()) description->text = bundle->description;
    // The id doubles as the index of the bundle's button.
    if (bundleID < static_cast<int>(freePlay.ListBundleButton.size()))
        HighlightBundle(freePlay.ListBundleButton[static_cast<std::size_t>(bundleID)].Get());

    // The bundles share one pool: without hiding it first, going from ten songs to three could
    // leave old entries on show.
    for (const platform::Ref<SongButtonV2>& entry : freePlay.songsPool) {
        if (SongButtonV2* live = entry.Get()) live->gameObject().SetActive(false);
    }
    for (std::size_t k = 0; k < bundle->songs.size(); ++k) {
        const content::SongMenuAsyncData& song = bundle->songs[k];
        SongButtonV2& entry = GetSongPool();
        if (entry.songNameText) entry.songNameText->text = song.songName;
        if (entry.characterNameText) entry.characterNameText->text = song.charName;
        if (entry.coverArtImage) {
            entry.coverArtImage->sprite = song.Cover;
            entry.coverArtImage->SetEnabled(song.Cover != nullptr);
            // Asked for only when no cover is loaded and the song is flagged userCover.
            if (SongSelect* select = freePlay.songSelect.Get(); select && !song.Cover && song.userCover)
                select->RequestCover(song.assetName, *entry.coverArtImage);
        }
        entry.songID = static_cast<int>(k);
        // Every entry not chosen looks the same, whether or not it was chosen before.
        if (entry.background) {
            entry.background->SetColor(freePlay.selectColor.ToColor());
            ShowMark(*entry.background, false);
        }
        entry.gameObject().SetActive(true);
        // Comes after the reset to selectColor above, which would otherwise paint over the
        // highlight.
        if (k == 0) {
            HighlightSong(&entry);
            ChangeSong(0);
        }
    }
    if (bundle->songs.empty()) {
        // Nothing to play here: the previous bundle's song must not stay selected behind it.
        freePlay.currentAssetName.clear();
        if (platform::Text* name = freePlay.songNameText.Get()) name->text.clear();
        for (const platform::Ref<BtnDifficulty>& difficulty : freePlay.btnDifficulties) {
            if (BtnDifficulty* live = difficulty.Get()) live->gameObject().SetActive(false);
        }
        if (platform::RectTransform* marker = freePlay.selectDiff.Get()) marker->gameObject().SetActive(false);
        // A count still running would write a score back after the label is cleared below.
        gameObject().engine().Tweens().Kill(scoreTween_);
        if (platform::Text* score = freePlay.highScoreText.Get()) score->text.clear();
        if (platform::Text* history = freePlay.historyText.Get()) history->text.clear();
        if (auto* transition = content::LoadingTransition::instance.Get()) {
            transition->assetName.clear();
            transition->packageName.clear();
        }
        SetFreePlayEnabled(false);
    }
}

// The order matters: currentAssetName is set first because BtnSelectDiff(0) uses it for the score
// key, the history line and the online board, and SongSelect hears of the song before its chart.
// An id outside the bundle's songs leaves the old choice standing.
void MenuV2::ChangeSong(int songID) {
    const content::BundleAsyncData* bundle = Bundle(freePlay.curBundleID);
    if (!bundle || songID < 0 || songID >= static_cast<int>(bundle->songs.size())) return;
    const content::SongMenuAsyncData& song = bundle->songs[static_cast<std::size_t>(songID)];
    freePlay.currentAssetName = song.assetName;
    if (platform::Text* name = freePlay.songNameText.Get()) name->text = song.songName;
    // At most five buttons are used. With three charts, buttons 0 to 2 get their labels and show,
    // while 3 and 4 are hidden.
    for (std::size_t i = 0; i < 5 && i < freePlay.btnDifficulties.size(); ++i) {
        BtnDifficulty* difficulty = freePlay.btnDifficulties[i].Get();
        if (!difficulty) continue;
        if (i < song.Charts.size()) {
            if (difficulty->txtDiff) difficulty->txtDiff->text = song.Charts[i];
            difficulty->ID = static_cast<int>(i);
            difficulty->gameObject().SetActive(true);
        } else {
            difficulty->gameObject().SetActive(false);
        }
    }
    if (platform::RectTransform* marker = freePlay.selectDiff.Get()) marker->gameObject().SetActive(!song.Charts.empty());
    // A song without charts can be selected but not started.
    SetFreePlayEnabled(!song.Charts.empty());
    if (SongSelect* select = freePlay.songSelect.Get()) select->SongChosen(freePlay.curBundleID, songID);
    BtnSelectDiff(0);
    if (auto* transition = content::LoadingTransition::instance.Get()) {
        transition->assetName = song.assetName;
        transition->packageName = song.packName;
    }
}

// Selects a chart of the current song and brings the marker, score, history and online board along
// with it. An id with no live button is ignored.
void MenuV2::BtnSelectDiff(int id) {
    if (id < 0 || id >= static_cast<int>(freePlay.btnDifficulties.size())) return;
    BtnDifficulty* chosen = freePlay.btnDifficulties[static_cast<std::size_t>(id)].Get();
    if (!chosen) return;
    // Placed by screen position, so the marker and the button need not share a parent.
    if (platform::RectTransform* marker = freePlay.selectDiff.Get()) {
        if (auto* target = chosen->gameObject().GetComponent<platform::RectTransform>())
            marker->SetScreenPosition(target->ScreenPivot());
    }
    freePlayChart_ = id;
    if (SongSelect* select = freePlay.songSelect.Get()) select->ChartChosen(id);
    if (auto* transition = content::LoadingTransition::instance.Get()) transition->curChartInt = id;

    const int highScore = StoredScore(freePlay.currentAssetName + std::to_string(id));
    ShowHistoryLine(freePlay.currentAssetName, id);
    if (OnlineBoardView* board = freePlay.onlineBoard.Get()) board->Show(freePlay.currentAssetName, id);
    // The count runs on over later frames, so the label is held by a Ref and checked each time.
    // The line pointer leads to a member of this menu, so the menu has to outlive the count.
    platform::Ref<platform::Text> readout = freePlay.highScoreText;
    std::string* line = &scoreLine_;
    // Counts from the last score to the new one in 0.35 s: from 1000 to 3000, halfway reads 2000.
    auto& tween = gameObject().engine().Tweens().Value(
        static_cast<float>(freePlay._lastScore), static_cast<float>(highScore), 0.35f, [readout, line](float value) {
            platform::Text* label = readout.Get();
            if (!label) return;
            // The readout changes every frame of the count: build it in place, without a new string.
            *line = "High Score: <color=white>";
            *line += std::to_string(static_cast<int>(value));
            *line += "</color>";
            label->text = *line;
        });
    tween.SetEase(platform::Ease::Linear);
    // Moved on only when a count completes; the next count starts from there.
    tween.OnComplete([this, highScore] { freePlay._lastScore = highScore; });
    tween.SetTarget(gameObject());
    // Kept so that ChangeBundle can stop the count when a bundle has no songs.
    scoreTween_ = tween.Id();
}

void MenuV2::SetFreePlayEnabled(bool enabled) {
    if (platform::Button* play = freePlay.freePlayButton.Get()) play->interactable = enabled;
    if (platform::Button* practice = freePlay.practiceButton.Get()) practice->interactable = enabled;
}

void MenuV2::Btn_FailMode() {
    Play(AudioList::Click);
    // Goes 0, 1, 2 and back to 0. Only the static changes here; nothing is stored.
    OptionsV2::failMode = (OptionsV2::failMode + 1) % 3;
    ShowFailMode();
}

void MenuV2::ShowFailMode() {
    platform::Text* label = freePlay.failModeText.Get();
    if (!label) return;
    switch (static_cast<FailMode>(OptionsV2::failMode)) {
        case FailMode::NoFail: label->text = "No fail"; break;
        case FailMode::SuddenDeath: label->text = "Sudden death"; break;
        // Covers the remaining mode and any value outside the enum.
        default: label->text = "Normal fail"; break;
    }
}

void MenuV2::Btn_FreePlay() { StartFreePlaySong(std::nullopt); }

// A default request marks practice, where Btn_FreePlay's nullopt means a plain run.
void MenuV2::Btn_Practice() { StartFreePlaySong(content::PracticeRequest{}); }

void MenuV2::StartFreePlaySong(std::optional<content::PracticeRequest> practice) {
    auto* transition = content::LoadingTransition::instance.Get();
    // Returns before the sound and before any tween is stopped, so a press with no song chosen
    // changes nothing.
    if (freePlay.currentAssetName.empty() || !transition) return;
    Play(AudioList::ConfirmMenu);
    StopEveryTween();
    // The song brings its own music: the preview must not play over its loading.
    if (SongSelect* select = freePlay.songSelect.Get()) select->BeforePlay();
    if (auto* ads = ads::AdsManager::Instance.Get()) ads->ShowInterstitialAd();
    // The story screen writes the same chart field: take this screen's own choice again.
    transition->curChartInt = freePlayChart_;
    transition->assetName = freePlay.currentAssetName;
    // ChangeSong set the package too, but the transition is shared, so it is looked up again by
    // asset name. With no match the earlier value stays.
    if (const content::BundleAsyncData* bundle = Bundle(freePlay.curBundleID)) {
        for (const content::SongMenuAsyncData& song : bundle->songs) {
            if (song.assetName == freePlay.currentAssetName) transition->packageName = song.packName;
        }
    }
    // Written on every start, since a value left by an earlier story or practice run would
    // otherwise remain.
    transition->isStoryMode = false;
    transition->forcedArrowPosition = -1;
    transition->practice = practice;
    // Comes last: the transition has to hold the whole choice before the load starts.
    content::LoadingTransition::LoadScene(gameObject().engine(), content::SceneId::Song, content::HeldSong::Keep);
}

// Stops tweens across the whole engine, not just this menu's; the score count goes with them.
void MenuV2::StopEveryTween() {
    gameObject().engine().Tweens().KillAll();
    // Killed slides never finish: their buttons must not stay locked.
    slidesRunning_ = 0;
}

}  // namespace menu
