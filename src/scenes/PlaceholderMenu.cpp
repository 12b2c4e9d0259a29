// Scene 0 until the real menu exists: bundles on the left, their songs on the right, the
// difficulties and the stored score below, and Play.
#include "scenes/PlaceholderMenu.h"

#include <string>

#include "ads/AdsManager.h"
#include "content/LoadingTransition.h"
#include "content/MenuAsyncData.h"
#include "menu/AudioMisc.h"
#include "menu/NoticeBanner.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "platform/TweenHelpers.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/SceneBuilding.h"
#include "scenes/SongScene.h"

namespace scenes {
namespace {

// Holds the selection as three indexes and passes each choice down: a bundle selects its first
// song, a song selects a difficulty. The result is written into the persistent
// `LoadingTransition`, from which `Play` starts. The widget pointers are filled in by
// `BuildPlaceholderMenu`, and each is tested for null before use.
class PlaceholderMenu : public platform::Component {
public:
    platform::Transform* songList = nullptr;
    platform::Transform* difficultyRow = nullptr;
    platform::Text* scoreText = nullptr;
    platform::Text* selectionText = nullptr;
    int bundle = 0;
    int song = 0;
    int difficulty = 0;

    // An index out of range leaves the current selection untouched. `bundle` must be set before
    // `Rebuild` and `SelectSong`, since both read the current bundle through `Bundle()`.
    void SelectBundle(int index) {
        const auto* catalogue = content::MenuAsyncData::Instance.Get();
        if (!catalogue || index < 0 || index >= static_cast<int>(catalogue->bundleAsyncDatas.size())) return;
        bundle = index;
        Rebuild();
        SelectSong(0);
    }

    void SelectSong(int index) {
        const content::BundleAsyncData* current = Bundle();
        if (!current || index < 0 || index >= static_cast<int>(current->songs.size())) return;
        song = index;
        const content::SongMenuAsyncData& entry = current->songs[static_cast<std::size_t>(song)];
        // The choice is stored at once, not when Play is pressed, so `Play` needs only to test
        // that `assetName` is filled.
        if (auto* transition = content::LoadingTransition::instance.Get()) {
            transition->assetName = entry.assetName;
            transition->packageName = entry.packName;
        }
        RebuildDifficulties(entry);
        // Keeps the chosen difficulty where the new song has it and otherwise takes the song's
        // last one: with difficulty 2 and two charts, min(2, 1) gives 1. A song without charts
        // gives -1, which `SelectDifficulty` raises to 0.
        SelectDifficulty(std::min(difficulty, static_cast<int>(entry.Charts.size()) - 1));
    }

    void SelectDifficulty(int index) {
        difficulty = std::max(index, 0);
        const content::BundleAsyncData* current = Bundle();
        if (!current || current->songs.empty()) return;
        const content::SongMenuAsyncData& entry = current->songs[static_cast<std::size_t>(song)];
        if (auto* transition = content::LoadingTransition::instance.Get()) transition->curChartInt = difficulty;
        // The score key is the asset name followed directly by the difficulty index, so asset
        // `abc` at difficulty 2 is read from `abc2`. A chart with no stored score shows 0.
        // Changing this form would lose sight of scores already saved under it.
        const auto stored = platform::Prefs::Shared().GetInt(entry.assetName + std::to_string(difficulty), 0);
        if (scoreText) scoreText->text = "High Score: <color=white>" + std::to_string(stored) + "</color>";
        if (selectionText) {
            // The index can equal the chart count when the song has no charts, because it is held
            // at 0 or above. The label is then left empty instead of reading past the end.
            std::string label = difficulty < static_cast<int>(entry.Charts.size())
                                    ? entry.Charts[static_cast<std::size_t>(difficulty)]
                                    : "";
            // A song with a pack name gets the download tag. The colour tags need the label's rich
            // text, which `BuildPlaceholderMenu` turns on.
            selectionText->text = "<color=white>" + entry.songName + "</color>  vs " + entry.charName + "   " + label +
                                  (entry.packName.empty() ? "" : "   <color=#9ecbff>(download)</color>");
        }
    }

    // Does nothing until `SelectSong` has stored an asset name. The tweens are stopped before the
    // scene change so that none goes on working on objects of the menu being left.
    void Play() {
        auto* transition = content::LoadingTransition::instance.Get();
        if (!transition || transition->assetName.empty()) return;
        if (auto* misc = menu::AudioMisc::Instance.Get()) misc->PlayOneShot(menu::AudioList::ConfirmMenu);
        if (auto* ads = ads::AdsManager::Instance.Get()) ads->ShowInterstitialAd();
        gameObject().engine().Tweens().KillAll();
        transition->isStoryMode = false;
        content::LoadingTransition::LoadScene(gameObject().engine(), content::SceneId::Song, content::HeldSong::Keep);
    }

protected:
    void OnFirstActive() override {
        // Whoever left the last scene put up the loading screen; the menu is ready now.
        if (auto* transition = content::LoadingTransition::instance.Get()) transition->Hide();
        SelectBundle(0);
    }

private:
    // Looks the catalogue up afresh on each call and returns null when it is gone or the index is
    // past its end. Only the upper bound is tested, since `SelectBundle` never stores a negative
    // index. The pointer leads into the catalogue's own vector, so it should not be kept across a
    // change to that vector.
    const content::BundleAsyncData* Bundle() const {
        const auto* catalogue = content::MenuAsyncData::Instance.Get();
        if (!catalogue || bundle >= static_cast<int>(catalogue->bundleAsyncDatas.size())) return nullptr;
        return &catalogue->bundleAsyncDatas[static_cast<std::size_t>(bundle)];
    }

    // Destroys the buttons but keeps the container, which the next rebuild fills again.
    void Clear(platform::Transform* parent) {
        if (!parent) return;
        for (platform::Transform* child : parent->Children()) gameObject().engine().Destroy(child->gameObject());
    }

    void Rebuild() {
        Clear(songList);
        const content::BundleAsyncData* current = Bundle();
        if (!current || !songList) return;
        platform::Engine& engine = gameObject().engine();
        for (std::size_t i = 0; i < current->songs.size(); ++i) {
            const int index = static_cast<int>(i);
            // Seven rows to a column, filled downwards, left column first. Song 0 sits at (-190,
            // -28), song 6 at (-190, -376), and song 8 at (190, -86), since 8 % 7 is row 1.
            const float x = i < 7 ? -190.0f : 190.0f;
            const float y = -28.0f - 58.0f * static_cast<float>(i % 7);
            MakeButton(engine, "Song " + std::to_string(i), *songList, {0.5f, 1}, {x, y}, {360, 52},
                                      current->songs[i].songName, [this, index] {
                                          if (auto* misc = menu::AudioMisc::Instance.Get())
                                              misc->PlayOneShot(menu::AudioList::Click);
                                          // Selecting a song refills only the difficulty row, so
                                          // the song button that was clicked is not destroyed
                                          // while its own handler runs.
                                          SelectSong(index);
                                      });
        }
    }

    void RebuildDifficulties(const content::SongMenuAsyncData& entry) {
        Clear(difficultyRow);
        if (!difficultyRow) return;
        platform::Engine& engine = gameObject().engine();
        const float count = static_cast<float>(entry.Charts.size());
        for (std::size_t i = 0; i < entry.Charts.size(); ++i) {
            const int index = static_cast<int>(i);
            // Centres the row on its parent whatever the count: three charts land at x -200, 0 and
            // 200, two at -100 and 100. Buttons 180 wide at a step of 200 leave gaps of 20.
            auto& button = MakeButton(engine, "Difficulty " + std::to_string(i), *difficultyRow, {0.5f, 0.5f},
                                      {(static_cast<float>(i) - (count - 1) / 2) * 200.0f, 0}, {180, 60}, "",
                                      [this, index] {
                                          if (auto* misc = menu::AudioMisc::Instance.Get())
                                              misc->PlayOneShot(menu::AudioList::Click);
                                          SelectDifficulty(index);
                                      });
            // `MakeButton` creates its label with rich text off, so the caption is set afterwards
            // together with the flag. Tags in a chart's name then work.
            if (auto* label = button.gameObject().GetComponentInChildren<platform::Text>()) {
                label->text = entry.Charts[i];
                label->richText = true;
            }
        }
    }
};

}  // namespace

void BuildPlaceholderMenu(platform::Engine& engine) {
    // Comes first because the rest relies on it: the loading transition and ads manager must
    // exist, and the button art must be loaded before `MakeButton` asks for it.
    BuildPersistentObjects(engine);
    AuthoredAssets& art = AuthoredAssets::Get();
    engine.CreateObject("Settings").AddComponent<menu::OptionsV2>();
    // The catalogue has to be created before the bundle list below, which reads it through
    // `Instance`.
    engine.CreateObject("Menu Catalogue").AddComponent<content::MenuAsyncData>();
    if (auto* ads = ads::AdsManager::Instance.Get()) ads->ShowBanner();

    platform::GameObject& canvasObject = MakeCanvas(engine, "Menu Canvas", 0);
    platform::Transform& canvas = canvasObject.transform;
    AddImage(MakeStretched(engine, "Background", canvas), art.Sprite("menu/background"));
    platform::RectTransform& logo = MakeRect(engine, "Logo", canvas, {0, 1}, {170, -80}, {300, 130});
    AddImage(logo, art.Sprite("menu/logo")).preserveAspect = true;

    // The handlers below capture this component by reference. Their buttons are all under the same
    // canvas object, so they do not outlive it.
    auto& menu = canvasObject.AddComponent<PlaceholderMenu>();
    // Pivoted at its top edge, so the list hangs down from y -160. The logo above is centred at
    // -80 and 130 high, ending at -145, which leaves 15 between them.
    platform::RectTransform& bundles = MakeRect(engine, "Bundles", canvas, {0, 1}, {170, -160}, {300, 540}, {0.5f, 1});
    const auto* catalogue = content::MenuAsyncData::Instance.Get();
    // Without a catalogue the count is 0, so the loop that dereferences `catalogue` is never
    // entered.
    const std::size_t bundleCount = catalogue ? catalogue->bundleAsyncDatas.size() : 0;
    for (std::size_t i = 0; i < bundleCount; ++i) {
        const int index = static_cast<int>(i);
        // Buttons 46 high at a step of 53 leave gaps of 7: bundle 0 is centred at y -24, bundle 1
        // at -77.
        auto& button = MakeButton(engine, "Bundle " + std::to_string(i), bundles.transform(), {0.5f, 1},
                                  {0, -24.0f - 53.0f * static_cast<float>(i)}, {280, 46}, "", [&menu, index] {
                                      if (auto* misc = menu::AudioMisc::Instance.Get())
                                          misc->PlayOneShot(menu::AudioList::Click);
                                      menu.SelectBundle(index);
                                  });
        if (auto* label = button.gameObject().GetComponentInChildren<platform::Text>()) {
            label->text = catalogue->bundleAsyncDatas[i].BundleName;
            label->richText = true;
        }
    }
    platform::RectTransform& songs = MakeRect(engine, "Songs", canvas, {0.5f, 1}, {160, -100}, {760, 420}, {0.5f, 1});
    menu.songList = &songs.transform();
    platform::RectTransform& row = MakeRect(engine, "Difficulties", canvas, {0.5f, 0}, {160, 150}, {760, 70});
    menu.difficultyRow = &row.transform();
    platform::RectTransform& selection = MakeRect(engine, "Selection", canvas, {0.5f, 1}, {160, -50}, {900, 50});
    // Rich text is on here and for the score because `SelectDifficulty` writes colour tags into
    // both.
    menu.selectionText = &AddLabel(selection, "", 30, {platform::render::HorizontalAlign::Center, platform::render::VerticalAlign::Middle},
                                   {0.85f, 0.85f, 0.85f, 1}, true);
    platform::RectTransform& score = MakeRect(engine, "Score", canvas, {0.5f, 0}, {160, 95}, {700, 40});
    menu.scoreText = &AddLabel(score, "", 28, {platform::render::HorizontalAlign::Center, platform::render::VerticalAlign::Middle},
                               {0.8f, 0.8f, 0.8f, 1}, true);
    MakeButton(engine, "Play", canvas, {1, 0}, {-140, 70}, {220, 80}, "Play", [&menu] { menu.Play(); });
    // Above the difficulties, clear of the ad banner along the bottom.
    platform::RectTransform& notice = MakeRect(engine, "Notice", canvas, {0.5f, 0}, {160, 240}, {900, 60});
    auto& banner = canvasObject.AddComponent<menu::NoticeBanner>();
    banner.label = &AddLabel(notice, "", 22, {platform::render::HorizontalAlign::Center, platform::render::VerticalAlign::Middle},
                             {1, 0.85f, 0.4f, 1}, false);
}

}  // namespace scenes
