// The story screen: the week list, the week's tracks and score, and starting a week after the
// rewarded ad.
#include <string>

#include "ads/AdsManager.h"
#include "content/LoadingTransition.h"
#include "content/MenuAsyncData.h"
#include "menu/AudioMisc.h"
#include "menu/ButtonLayout.h"
#include "menu/MenuV2.h"
#include "menu/NewScrollView.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

void Play(AudioList sound) {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(sound);
}

}  // namespace

// Builds one list item per catalogue week, in catalogue order, so an item's index is also the
// week's index in storyMenus; SelectWeek relies on that match. Without a catalogue the list is
// simply given no items.
void MenuV2::LoadStory() {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    std::vector<NewItemData> items;
    if (catalogue) {
        for (const content::StoryMenu& week : catalogue->storyMenus) items.emplace_back(week.ButtonStory);
    }
    // Play stays off until SelectWeek has picked a week with something to start.
    if (platform::Button* play = story.storyPlayButton.Get()) play->interactable = false;
    NewScrollView* weeks = story.newListWeek.Get();
    if (!weeks) return;
    weeks->UpdateData(std::move(items));
    weeks->OnSelectionChanged([this](int id) { SelectWeek(id); });
}

// Makes one week current: its track list, character, name and play button, then its score through
// Btn_DiffSelect. An id outside the catalogue, such as the list's -1 for no selection, changes
// nothing.
void MenuV2::SelectWeek(int id) {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (!catalogue || id < 0 || id >= static_cast<int>(catalogue->storyMenus.size())) return;
    const content::StoryMenu& week = catalogue->storyMenus[static_cast<std::size_t>(id)];
    // This points into the catalogue's own storyMenus rather than at a copy, so it holds only as
    // long as that element stays where it is.
    story.storyObject = &week;
    // The text becomes a heading, a blank line, then one song per line, since the heading ends in
    // a line break and each name starts with one.
    story.tracks = "Tracks\n";
    for (const std::string& name : week.SongNames) {
        story.tracks += "\n";
        story.tracks += name;
    }
    if (platform::Text* tracks = story.StoryTracks.Get()) tracks->text = story.tracks;
    if (platform::Image* character = story.StoryChar.Get()) character->sprite = week.CharacterStory;
    if (platform::Text* name = story.StoryBundleName.Get()) name->text = week.BundleName;
    // A week without songs has nothing to start.
    if (platform::Button* play = story.storyPlayButton.Get()) play->interactable = !week.AssetNames.empty();
    // Every newly selected week goes back to difficulty 1. This has to follow the storyObject
    // assignment, because the score key is built from the current week.
    Btn_DiffSelect(1);
}

// Records the difficulty here and in the transition, moves the highlight, then counts the score
// readout to the best stored for this week and difficulty.
void MenuV2::Btn_DiffSelect(int index) {
    Play(AudioList::Click);
    storyChart_ = index;
    if (auto* transition = content::LoadingTransition::instance.Get()) transition->curChartInt = index;
    if (platform::RectTransform* highlight = story.DiffSelect.Get()) {
        // Index 1 gets the wider box. Heights run downwards from 90: index 0 sits at 90, 1 at 0
        // and 2 at -90.
        highlight->SetSize({index == 1 ? 350.0f : 275.0f, 50.0f});
        highlight->anchoredPosition.y = 90.0f - 90.0f * static_cast<float>(index);
    }
    // With no week chosen yet the highlight still moves, but there is no score to look up.
    if (!story.storyObject) return;
    // The score key is the save name with the difficulty appended, so a save name of "abc" at
    // difficulty 2 reads "abc2". A key never stored reads as 0.
    story.highScoreSave = story.storyObject->SaveName + std::to_string(index);
    const int weekScore = static_cast<int>(platform::Prefs::Shared().GetInt(story.highScoreSave, 0));
    // The tween gets its own reference and asks it for the label at each step, so a missing label
    // is skipped instead of dereferenced.
    platform::Ref<platform::Text> readout = story.StoryScore;
    auto& tween = gameObject().engine().Tweens().Value(
        static_cast<float>(story._StoryLastScore), static_cast<float>(weekScore), 0.35f, [readout](float value) {
            if (platform::Text* label = readout.Get()) label->text = "Week Score: " + std::to_string(static_cast<int>(value));
        });
    tween.SetEase(platform::Ease::Linear);
    // The next count starts from this value. It changes only on completion, so until then the
    // starting point is still the last score that finished counting.
    tween.OnComplete([this, weekScore] { story._StoryLastScore = weekScore; });
    tween.SetTarget(gameObject());
    storyScoreTween_ = tween.Id();
}

int MenuV2::StoryWeekToOpen() const {
    // The week the player chose on this screen before; else the week last played, as a week
    // that ended by a death or a quit brings the menu back without its results.
    if (NewScrollView* weeks = story.newListWeek.Get(); weeks && weeks->GetContext().SelectedIndex >= 0)
        return weeks->GetContext().SelectedIndex;
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    const content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    // An empty save name means there is no week to look for, and must not match a week whose own
    // name is empty.
    if (catalogue && transition && !transition->saveName.empty()) {
        for (std::size_t w = 0; w < catalogue->storyMenus.size(); ++w) {
            if (catalogue->storyMenus[w].SaveName == transition->saveName) return static_cast<int>(w);
        }
    }
    // The first week is the fallback. With an empty catalogue this index is still returned, and
    // SelectWeek turns it down.
    return 0;
}

// Picks the week before the slide starts, and shows the story panel only from the callback of the
// main menu's slide, so the two panels follow one another. Clicks during a slide are dropped.
void MenuV2::Btn_StoryMode() {
    if (PanelsMoving()) return;
    Play(AudioList::ConfirmMenu);
    if (NewScrollView* weeks = story.newListWeek.Get()) weeks->SelectCell(StoryWeekToOpen());
    LockMainMenu();
    HidePanel(mainMenu.Menu, mainMenu.MenuSelection, [this] { ShowPanel(story.StoryScreen, story.StoryContent); }, true);
}

void MenuV2::Btn_StoryModeClose() {
    if (PanelsMoving()) return;
    Play(AudioList::CancelMenu);
    HidePanel(story.StoryScreen, story.StoryContent, [this] { BackToMainMenu(); }, false);
}

// Hands the chosen week to the LoadingTransition, which plays it once the ad calls back. Every
// field has to be written before the ad is requested, since PlayStory is called with no arguments.
void MenuV2::Btn_StoryPlay() {
    auto* transition = content::LoadingTransition::instance.Get();
    const content::StoryMenu* week = story.storyObject;
    if (!week || week->AssetNames.empty() || !transition) return;
    Play(AudioList::ConfirmMenu);
    StopEveryTween();
    // The transition may still hold the songs of an earlier week, and appending to them would play
    // both.
    transition->ListStoryAssetName.clear();
    for (const std::string& asset : week->AssetNames) transition->ListStoryAssetName.push_back(asset);
    transition->bundleName = week->BundleName;
    transition->saveName = week->SaveName;
    // Free play writes these too: the week plays the difficulty highlighted here, and its songs
    // are never checked against the pack of the last free-play song.
    transition->curChartInt = storyChart_;
    transition->packageName.clear();
    transition->forcedArrowPosition = WeekArrowPosition(week->BundleName);
    // The callback captures this reference and not the menu, so it needs nothing from the menu
    // when it runs, and does nothing if the transition is gone by then.
    platform::Ref<content::LoadingTransition> carrier(transition);
    auto start = [carrier] {
        if (content::LoadingTransition* live = carrier.Get()) live->PlayStory();
    };
    // With no ads manager the week starts at once.
    if (auto* ads = ads::AdsManager::Instance.Get()) {
        ads->ShowRewardedAds(start);
    } else {
        start();
    }
}

}  // namespace menu
