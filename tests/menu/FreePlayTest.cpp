// Free play on the demo content: start-up, the lists, the selection, the counting score and Play.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <iterator>
#include <vector>

#include "content/MenuAsyncData.h"
#include "content/ScoreHistory.h"
#include "content/SceneId.h"
#include "menu/MenuButtons.h"
#include "menu/MenuFixture.h"
#include "menu/NewScrollView.h"
#include "menu/OptionsV2.h"
#include "menu/RunSettings.h"
#include "menu/SettingsTable.h"
#include "platform/Prefs.h"
#include "platform/Tween.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Image.h"
#include "platform/render/Image.h"

namespace {

using menu_test::MenuFixture;

// Drives free play through the whole menu scene: buttons are pressed by name, frames are stepped
// by hand, and results are read from the menu's lists and labels and from the transition object
// that carries the choice to the song scene. The catalogue is a shared singleton that feeds both
// the lists and the expected values, so some tests edit it in place to set up a case. An edited
// song list shows when its bundle is next pressed; the test that adds and removes bundles raises
// listVersion as well.
const content::MenuAsyncData& Catalogue() { return *content::MenuAsyncData::Instance.Get(); }

class FreePlay : public MenuFixture {
protected:
    // Opening slides the panel in, so this waits, for at most 200 frames, until nothing moves.
    void OpenFreePlay() {
        OpenMenu();
        ASSERT_TRUE(Press("Free Play"));
        ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 200));
    }
    // Entries are pooled and hidden when not needed, so the size of the pool does not tell how
    // many songs are on show; the active ones are counted instead.
    int VisibleSongs() const {
        int visible = 0;
        for (const auto& entry : Menu()->freePlay.songsPool) visible += entry->gameObject().ActiveSelf() ? 1 : 0;
        return visible;
    }
    bool Shown(const std::string& name) { return Engine().FindObject(name) != nullptr; }
};

TEST_F(FreePlay, StartUpBuildsTheListsOnceAndSlidesTheMainMenuIn) {
    Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
    Step(2);  // the scene is built at the end of the first frame and starts in the second
    menu::MenuV2& menu = *Menu();
    // First frame: the loading screen is down, the music plays at the stored volume, the main
    // menu starts above its place, and both lists exist.
    EXPECT_FALSE(Transition().CanvasLoading->ActiveSelf());
    EXPECT_TRUE(menu.mainMenu.musicSource->IsPlaying());
    EXPECT_FLOAT_EQ(menu.mainMenu.musicSource->volume, menu::OptionsV2::menuVolume);
    EXPECT_GT(menu.mainMenu.MenuSelection->anchoredPosition.y, 700.0f);
    ASSERT_EQ(menu.freePlay.ListBundleButton.size(), Catalogue().bundleAsyncDatas.size());
    for (std::size_t n = 0; n < menu.freePlay.ListBundleButton.size(); ++n) {
        const menu::BundleButtonV2& entry = *menu.freePlay.ListBundleButton[n];
        EXPECT_EQ(entry.bundleID, static_cast<int>(n));
        EXPECT_EQ(entry.bundleNameText->text, Catalogue().bundleAsyncDatas[n].BundleName);
        const std::size_t songs = Catalogue().bundleAsyncDatas[n].songs.size();
        EXPECT_EQ(entry.songsAmountText->text, songs == 1 ? std::string("1 Song") : std::to_string(songs) + " Songs");
    }
    // The pool is filled before a bundle is chosen, which is why 12 entries exist while none is
    // visible and the bundle is still -1.
    EXPECT_EQ(menu.freePlay.songsPool.size(), 12u);
    EXPECT_EQ(VisibleSongs(), 0);
    EXPECT_EQ(menu.freePlay.curBundleID, -1);
    EXPECT_EQ(menu.story.newListWeek->ItemCount(), static_cast<int>(Catalogue().storyMenus.size()));
    // Half a second at 60 frames a second, enough for the slide from above 700 down to its place
    // at 0.
    Step(30);
    EXPECT_FLOAT_EQ(menu.mainMenu.MenuSelection->anchoredPosition.y, 0.0f);
}

TEST_F(FreePlay, OpeningSelectsTheFirstBundleAndSong) {
    OpenFreePlay();
    menu::MenuV2& menu = *Menu();
    const content::BundleAsyncData& bundle = Catalogue().bundleAsyncDatas[0];
    EXPECT_EQ(menu.freePlay.curBundleID, 0);
    EXPECT_EQ(VisibleSongs(), static_cast<int>(bundle.songs.size()));
    // The selection is remembered as the entry's background image, not as an index, so it is
    // compared with the image of the first entry.
    EXPECT_EQ(menu.freePlay.lastSongSelect, menu.freePlay.songsPool[0]->background);
    EXPECT_EQ(menu.freePlay.songsPool[0]->background->GetColor(), platform::Color::White());
    EXPECT_EQ(menu.freePlay.ListBundleButton[0]->background->GetColor(), menu.freePlay.bundleSelectColor.ToColor());
    EXPECT_EQ(menu.freePlay.songsPool[1]->songNameText->text, bundle.songs[1].songName);
    EXPECT_EQ(menu.freePlay.songsPool[1]->characterNameText->text, bundle.songs[1].charName);
    EXPECT_EQ(menu.freePlay.songsPool[1]->coverArtImage->sprite, bundle.songs[1].Cover);
    EXPECT_EQ(menu.freePlay.songNameText->text, bundle.songs[0].songName);
    EXPECT_EQ(menu.freePlay.songDescriptionText->text, bundle.description);
    EXPECT_NE(menu.freePlay.songCoverImage->sprite, nullptr) << "WeekBG picture of the bundle";
    // Difficulty buttons are numbered from 0 like the charts, so a song with three charts has a
    // Difficulty 2 and no Difficulty 3.
    EXPECT_EQ(TextOf("Difficulty 2"), bundle.songs[0].Charts[2]);
    EXPECT_FALSE(Shown("Difficulty 3"));
    // Opening the panel already writes the first song to the transition, so Play would have
    // something to start without a further press.
    EXPECT_EQ(Transition().assetName, bundle.songs[0].assetName);
    EXPECT_EQ(Transition().packageName, bundle.songs[0].packName);
    EXPECT_EQ(Transition().curChartInt, 0);
}

// The player's own songs come without pictures: their entries and the bundle show none, not the
// white slab an image without a picture draws, and an entry reused for a song with one shows it.
TEST_F(FreePlay, SongsAndBundlesWithoutPicturesShowNoneAndReusedEntriesShowTheirs) {
    OpenFreePlay();
    menu::MenuV2& menu = *Menu();
    // A reference into the live catalogue: the changes below are what the menu reads when Bundle 1
    // is pressed.
    content::BundleAsyncData& bare = content::MenuAsyncData::Instance.Get()->bundleAsyncDatas[1];
    // The bundle's picture is looked up by the name between the tags, so a name without a matching
    // file leaves the bundle without one.
    bare.BundleName = "<color=#8FB8FF>No such picture</color>";
    for (content::SongMenuAsyncData& song : bare.songs) song.Cover = nullptr;
    ASSERT_TRUE(Press("Bundle 1"));
    EXPECT_FALSE(menu.freePlay.songCoverImage->Enabled()) << "no bundle picture";
    for (std::size_t k = 0; k < bare.songs.size(); ++k) EXPECT_FALSE(menu.freePlay.songsPool[k]->coverArtImage->Enabled()) << k;
    // Bundle 0 gets the same pooled entries whose images were just switched off. Setting the
    // sprite is not enough: the image has to be enabled again too.
    ASSERT_TRUE(Press("Bundle 0"));
    EXPECT_TRUE(menu.freePlay.songCoverImage->Enabled());
    EXPECT_NE(menu.freePlay.songCoverImage->sprite, nullptr);
    EXPECT_TRUE(menu.freePlay.songsPool[0]->coverArtImage->Enabled());
    EXPECT_EQ(menu.freePlay.songsPool[0]->coverArtImage->sprite, Catalogue().bundleAsyncDatas[0].songs[0].Cover);
}

TEST_F(FreePlay, ChangingBundlesReusesTheEntriesAndGrowsThePoolOnlyWhenNeeded) {
    OpenFreePlay();
    menu::MenuV2& menu = *Menu();
    // Picks the bundle with the most songs and one with exactly two. The first has to outgrow the
    // 12 pooled entries, the second has to leave most of them unused.
    int largest = 0, small = -1;
    for (std::size_t i = 0; i < Catalogue().bundleAsyncDatas.size(); ++i) {
        const std::size_t count = Catalogue().bundleAsyncDatas[i].songs.size();
        if (count > Catalogue().bundleAsyncDatas[static_cast<std::size_t>(largest)].songs.size()) largest = static_cast<int>(i);
        if (count == 2) small = static_cast<int>(i);
    }
    const std::size_t largestCount = Catalogue().bundleAsyncDatas[static_cast<std::size_t>(largest)].songs.size();
    ASSERT_GT(largestCount, 12u) << "the demo content has a bundle larger than the pool";
    ASSERT_GE(small, 0);

    ASSERT_TRUE(Press("Bundle " + std::to_string(largest)));
    // The pool grows to just the number of songs needed.
    EXPECT_EQ(menu.freePlay.songsPool.size(), largestCount);
    EXPECT_EQ(VisibleSongs(), static_cast<int>(largestCount));
    EXPECT_EQ(menu.freePlay.ListBundleButton[0]->background->GetColor(), menu.freePlay.bundleColor.ToColor());
    EXPECT_EQ(menu.freePlay.songsPool[13]->songID, 13);

    ASSERT_TRUE(Press("Song 2"));
    // The bundle's first song was chosen when the bundle opened, so it has to lose the chosen look
    // once Song 2 takes over.
    EXPECT_EQ(menu.freePlay.songsPool[0]->background->GetColor(), menu.freePlay.selectColor.ToColor());
    EXPECT_EQ(menu.freePlay.songsPool[2]->background->GetColor(), platform::Color::White());
    const std::string chosen = Transition().assetName;
    EXPECT_EQ(chosen, Catalogue().bundleAsyncDatas[static_cast<std::size_t>(largest)].songs[2].assetName);
    // The selected bundle again: nothing moves.
    ASSERT_TRUE(Press("Bundle " + std::to_string(largest)));
    EXPECT_EQ(Transition().assetName, chosen);
    // A bundle opened afresh chooses its first song; pressing the open one again must not do that
    // and lose Song 2.
    EXPECT_EQ(menu.freePlay.lastSongSelect, menu.freePlay.songsPool[2]->background);

    ASSERT_TRUE(Press("Bundle " + std::to_string(small)));
    EXPECT_EQ(VisibleSongs(), 2);
    EXPECT_EQ(menu.freePlay.songsPool.size(), largestCount) << "the pool only grows";
}

// Bundles that change after the list was built (the player's songs scanned late, or again after
// an import) get their buttons while free play is open; the chosen bundle and song stay chosen
// where they moved to.
TEST_F(FreePlay, TheListFollowsTheCatalogueAndKeepsTheChoice) {
    OpenFreePlay();
    menu::MenuV2& menu = *Menu();
    ASSERT_TRUE(Press("Bundle 1"));
    ASSERT_TRUE(Press("Song 1"));
    const std::string chosen = Transition().assetName;
    content::MenuAsyncData& catalogue = *content::MenuAsyncData::Instance.Get();
    const std::size_t before = catalogue.bundleAsyncDatas.size();

    // A bundle comes before the chosen one, and the chosen one gains a song at its front.
    content::BundleAsyncData added = catalogue.bundleAsyncDatas[0];
    added.BundleName = "Added";
    catalogue.bundleAsyncDatas.insert(catalogue.bundleAsyncDatas.begin(), added);
    // Taken after the insertion, which moved the chosen bundle from 1 to 2 and may have
    // invalidated earlier references into the list.
    auto& songs = catalogue.bundleAsyncDatas[2].songs;
    songs.insert(songs.begin(), catalogue.bundleAsyncDatas[0].songs[0]);
    // Tells the open menu that the list has changed; the next frame is expected to rebuild the
    // buttons from it.
    ++catalogue.listVersion;
    Step(1);
    ASSERT_EQ(menu.freePlay.ListBundleButton.size(), before + 1);
    for (std::size_t n = 0; n < menu.freePlay.ListBundleButton.size(); ++n) {
        EXPECT_EQ(menu.freePlay.ListBundleButton[n]->bundleNameText->text, catalogue.bundleAsyncDatas[n].BundleName) << n;
        EXPECT_TRUE(menu.freePlay.ListBundleButton[n]->gameObject().ActiveSelf()) << n;
    }
    // The chosen bundle went from 1 to 2 and the chosen song from 1 to 2, so both are expected at
    // their new places with the same asset name. Keeping the old indices would select something
    // else.
    EXPECT_EQ(menu.freePlay.curBundleID, 2);
    EXPECT_EQ(VisibleSongs(), static_cast<int>(songs.size()));
    EXPECT_EQ(Transition().assetName, chosen);
    EXPECT_EQ(menu.freePlay.lastSongSelect, menu.freePlay.songsPool[2]->background);
    EXPECT_EQ(menu.freePlay.lastBundleSelect, menu.freePlay.ListBundleButton[2]->background);

    // Bundles gone: their buttons hide.
    catalogue.bundleAsyncDatas.resize(before - 1);
    ++catalogue.listVersion;
    Step(1);
    // There are now before + 1 buttons for before - 1 bundles. With 5 bundles at first that is 6
    // buttons for 4 bundles: buttons 4 and 5 hide and button 3 stays.
    EXPECT_FALSE(menu.freePlay.ListBundleButton[before]->gameObject().ActiveSelf());
    EXPECT_FALSE(menu.freePlay.ListBundleButton[before - 1]->gameObject().ActiveSelf());
    EXPECT_TRUE(menu.freePlay.ListBundleButton[before - 2]->gameObject().ActiveSelf());
    EXPECT_EQ(Transition().assetName, chosen);
}

TEST_F(FreePlay, TheListsLayOutOnlyWhenTheirEntriesChange) {
    OpenFreePlay();
    const auto& songs = Find<platform::FlowLayout>("Song List");
    const auto& bundles = Find<platform::FlowLayout>("Bundle List");
    Step(5);  // the score counts up; the lists stand still
    // Layouts done so far are the baseline; what matters is how many are added from here on.
    const std::uint64_t songLayouts = songs.LayoutCount(), bundleLayouts = bundles.LayoutCount();
    Step(30);
    EXPECT_EQ(songs.LayoutCount(), songLayouts);
    EXPECT_EQ(bundles.LayoutCount(), bundleLayouts);

    // Looks for a bundle with a different number of songs, because with an equal number the same
    // entries would stay visible and the list might have no reason to lay out.
    int other = -1;
    for (std::size_t i = 1; i < Catalogue().bundleAsyncDatas.size() && other < 0; ++i) {
        if (Catalogue().bundleAsyncDatas[i].songs.size() != Catalogue().bundleAsyncDatas[0].songs.size())
            other = static_cast<int>(i);
    }
    ASSERT_GE(other, 0) << "the demo content has bundles of different sizes";
    ASSERT_TRUE(Press("Bundle " + std::to_string(other)));
    Step(30);
    // Other entries shown: the song list lays out again, once; the bundles stay as they were.
    EXPECT_EQ(songs.LayoutCount(), songLayouts + 1);
    EXPECT_EQ(bundles.LayoutCount(), bundleLayouts);
}

TEST_F(FreePlay, LabelsDestroyedUnderTheMenuAreLeftAloneAndTheRestGoesOn) {
    OpenFreePlay();
    const content::BundleAsyncData& bundle = Catalogue().bundleAsyncDatas[0];
    ASSERT_GE(bundle.songs.size(), 2u);
    Engine().Destroy(Object("Song Name"));
    Engine().Destroy(Object("High Score"));
    // Lets the destruction take effect before the references are looked at.
    Step();
    // The menu's references turn false once their objects are gone, which is what lets its code
    // test them before writing.
    EXPECT_FALSE(Menu()->freePlay.songNameText);
    EXPECT_FALSE(Menu()->freePlay.highScoreText);
    // Choosing a song writes both labels and counts the score up into one of them.
    ASSERT_TRUE(Press("Song 1"));
    Step(30);
    EXPECT_EQ(Menu()->freePlay.currentAssetName, bundle.songs[1].assetName);
    EXPECT_EQ(Transition().assetName, bundle.songs[1].assetName);
    // This label was not destroyed, so it shows that the update went on past the missing ones. The
    // dash and the 0 stand for a song without recorded runs.
    EXPECT_EQ(TextOf("Best And Plays"), "Best 1.0x: <color=white>-</color>   Plays: <color=white>0</color>");
}

TEST_F(FreePlay, TheChosenSongAndBundleAloneWearTheRing) {
    OpenFreePlay();
    menu::MenuV2& menu = *Menu();
    // The entries whose ring shows, as "Song 2" or "Bundle 0".
    const auto ringed = [&menu] {
        std::vector<std::string> names;
        for (const auto& entry : menu.freePlay.ListBundleButton)
            if (entry->selectedMark && entry->selectedMark->ActiveSelf()) names.push_back(entry->gameObject().name);
        for (const auto& entry : menu.freePlay.songsPool)
            if (entry->gameObject().ActiveSelf() && entry->selectedMark && entry->selectedMark->ActiveSelf())
                names.push_back(entry->gameObject().name);
        return names;
    };
    EXPECT_EQ(ringed(), (std::vector<std::string>{"Bundle 0", "Song 0"}));
    ASSERT_TRUE(Press("Song 2"));
    EXPECT_EQ(ringed(), (std::vector<std::string>{"Bundle 0", "Song 2"}));
    ASSERT_TRUE(Press("Bundle 3"));
    EXPECT_EQ(ringed(), (std::vector<std::string>{"Bundle 3", "Song 0"})) << "the new bundle's first song";
    // The others all look alike, whether chosen before or never.
    for (const auto& entry : menu.freePlay.songsPool) {
        // Hidden entries may keep an old look and entry 0 is the chosen one, so neither is
        // compared.
        if (!entry->gameObject().ActiveSelf() || entry->songID == 0) continue;
        EXPECT_EQ(entry->background->GetColor(), menu.freePlay.selectColor.ToColor()) << entry->gameObject().name;
    }
    for (const auto& entry : menu.freePlay.ListBundleButton) {
        if (entry->bundleID == 3) continue;
        EXPECT_EQ(entry->background->GetColor(), menu.freePlay.bundleColor.ToColor()) << entry->gameObject().name;
    }
    // The ring is drawn: the chosen entry's outline shows gold where the others' do not.
    const auto ringPixels = [this](const std::string& name) {
        // The frame has to be drawn before its pixels are read back, or the picture could predate
        // the last press.
        media_->DrawFrame();
        const platform::render::DecodedImage frame = media_->Device().ReadPixels();
        const platform::render::RectF r = Find<platform::RectTransform>(name).ScreenRect();
        int gold = 0;
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.Right()); ++x) {
            // The outline lies outside the entry, so a row just above and a row just below are
            // read. An entry from y 100 to 180 is sampled at 97 and 182.
            for (int y : {static_cast<int>(r.y) - 3, static_cast<int>(r.Bottom()) + 2}) {
                const auto p = frame.At(x, y);
                // Gold is taken as strong red, fairly strong green and little blue, which rules
                // out white and grey.
                gold += p.r > 200 && p.g > 150 && p.b < 120 ? 1 : 0;
            }
        }
        return gold;
    };
    // Two rows across the whole width are counted, so more than 100 hits means a line and not a
    // few stray pixels.
    EXPECT_GT(ringPixels("Song 0"), 100);
    EXPECT_EQ(ringPixels("Song 1"), 0);
}

TEST_F(FreePlay, AfterARunTheListsOpenScrolledToItsBundleAndSong) {
    // A short window shows the first few bundles; the run was of the last bundle's last song.
    UseWindow({1280, 500});
    OpenMenu();
    const std::size_t last = Catalogue().bundleAsyncDatas.size() - 1;
    const content::BundleAsyncData& bundle = Catalogue().bundleAsyncDatas[last];
    // The summary that a finished song leaves behind. The menu loaded next reads it, shows the
    // results, and chooses that song in free play.
    content::RunSummary run;
    run.asset = bundle.songs.back().assetName;
    run.difficulty = 1;
    Transition().finishedRun = run;
    Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
    Step(2);
    // Menu() can still be null while the scene changes, so it is checked before its panels are
    // asked.
    ASSERT_TRUE(game_.RunUntil([this] { return Menu() && !Menu()->PanelsMoving(); }, 200));
    // The results lie over free play after a run; they have to be closed before the lists can be
    // looked at.
    Menu()->Btn_CloseResults();
    ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 200));
    menu::MenuV2& menu = *Menu();
    ASSERT_EQ(menu.freePlay.curBundleID, static_cast<int>(last));
    ASSERT_EQ(menu.freePlay.currentAssetName, run.asset);
    const auto inView = [this](const platform::GameObject& entry, const std::string& view) {
        const platform::render::RectF r = entry.GetComponent<platform::RectTransform>()->ScreenRect();
        const platform::render::RectF v = Find<platform::RectTransform>(view).ScreenRect();
        // Half a pixel of slack on both edges keeps rounding in the layout from failing an entry
        // that is fully in view.
        return r.y >= v.y - 0.5f && r.Bottom() <= v.Bottom() + 0.5f;
    };
    EXPECT_TRUE(inView(menu.freePlay.ListBundleButton[last]->gameObject(), "Bundle List View"));
    EXPECT_TRUE(inView(menu.freePlay.lastSongSelect->gameObject(), "Song List View"));
}

TEST_F(FreePlay, TheScoreCountsUpOverAThirdOfASecondToTheStoredOne) {
    const std::string asset = "Kaldor_bramble";
    // Scores are stored under the asset name followed by the chart's index, so these belong to
    // charts 1 and 2. Chart 0 has none and reads as 0.
    platform::Prefs::Shared().SetInt(asset + "1", 1000);
    platform::Prefs::Shared().SetInt(asset + "2", 400);
    OpenFreePlay();
    menu::MenuV2& menu = *Menu();
    // The scores above are of use only if this song is the one free play opens with.
    ASSERT_EQ(menu.freePlay.currentAssetName, asset);
    EXPECT_EQ(menu.freePlay.highScoreText->text, "High Score: <color=white>0</color>");

    // A press counts as made in the next frame's input phase; its count moves from the frame after.
    ASSERT_TRUE(Press("Difficulty 1"));
    EXPECT_EQ(Transition().curChartInt, 1);
    Step(11);  // 10 of the 21 frames of 0.35 s
    // 1000 * (10 / 60) / 0.35 is 476.19, and the cast cuts it to 476.
    EXPECT_EQ(menu.freePlay.highScoreText->text,
              "High Score: <color=white>" + std::to_string(static_cast<int>(1000.0f * (10.0f / 60.0f) / 0.35f)) + "</color>");
    Step(10);
    // 21 frames have been stepped but only 20 of them counted, which is 0.333 s of the 0.35.
    // _lastScore is written when the count ends, so it still holds the old value.
    EXPECT_EQ(menu.freePlay._lastScore, 0) << "one frame short of the end";
    Step(1);
    EXPECT_EQ(menu.freePlay.highScoreText->text, "High Score: <color=white>1000</color>");
    EXPECT_EQ(menu.freePlay._lastScore, 1000);

    // Two selections within the count: both run, the later one's score ends on the readout.
    ASSERT_TRUE(Press("Difficulty 2"));
    // Five frames are well short of the 21 a count takes, so the count to 400 is still going when
    // the one to 0 begins. The 30 frames after it outlast both.
    Step(5);
    ASSERT_TRUE(Press("Difficulty 0"));
    Step(30);
    EXPECT_EQ(menu.freePlay.highScoreText->text, "High Score: <color=white>0</color>") << "no stored score counts down to 0";
    EXPECT_EQ(menu.freePlay._lastScore, 0);
}

TEST_F(FreePlay, PlayHandsTheChoiceOverAndLoadsTheSongScene) {
    OpenFreePlay();
    ASSERT_TRUE(Press("Bundle 1"));
    ASSERT_TRUE(Press("Song 1"));
    ASSERT_TRUE(Press("Difficulty 2"));
    Step(3);  // the count-up is still running when Play is pressed
    const std::string expected = Catalogue().bundleAsyncDatas[1].songs[1].assetName;
    // The story screen writes the same chart field; free play must start its own choice.
    Transition().curChartInt = 0;
    // The request is optional, and its mere presence turns the next run into practice, so Play has
    // to clear it.
    Transition().practice = content::PracticeRequest{};  // left from a practice run
    ASSERT_TRUE(Press("Play Song"));
    EXPECT_FALSE(Transition().practice) << "Play starts a run that counts";
    // The count-up was still running; left alone it would go on into the scene change.
    EXPECT_EQ(Engine().Tweens().ActiveCount(), 0u) << "every tween stops";
    EXPECT_EQ(Transition().assetName, expected);
    EXPECT_EQ(Transition().curChartInt, 2);
    EXPECT_FALSE(Transition().isStoryMode);
    EXPECT_TRUE(Transition().CanvasLoading->ActiveSelf());
    // Read after the press, because the load is only requested there; the scene changes in the
    // next frame.
    const int loads = Engine().SceneLoadCount();
    Step(1);
    EXPECT_EQ(Engine().SceneLoadCount(), loads + 1);
    EXPECT_EQ(Engine().ActiveSceneIndex(), content::BuildIndex(content::SceneId::Song));
}

TEST_F(FreePlay, TheFailModeStepsRoundAndPracticeOpensTheChoiceInPractice) {
    OpenFreePlay();
    ASSERT_TRUE(Press("Song 1"));
    // The fail mode steps round its three, saying which one the next run plays with.
    const auto label = [this] { return Find<platform::Button>("Fail Mode").gameObject().GetComponentInChildren<platform::Text>(true)->text; };
    EXPECT_EQ(label(), "Normal fail");
    const char* const names[] = {"No fail", "Sudden death", "Normal fail", "No fail"};
    // Four presses go once round the three modes and one further, so the stored value runs 1, 2,
    // 0, 1 and the wrap is covered.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Press("Fail Mode"));
        EXPECT_EQ(label(), names[i]);
        EXPECT_EQ(menu::OptionsV2::failMode, (i + 1) % 3);
    }
    ASSERT_TRUE(Press("Practice Song"));
    ASSERT_TRUE(Transition().practice);
    // Practice from this button starts at the beginning and does not loop.
    EXPECT_EQ(Transition().practice->startMs, 0);
    EXPECT_FALSE(Transition().practice->loop);
    EXPECT_EQ(Transition().assetName, Catalogue().bundleAsyncDatas[0].songs[1].assetName);
    Step(2);
    EXPECT_EQ(Engine().ActiveSceneIndex(), content::BuildIndex(content::SceneId::Song));
}

TEST_F(FreePlay, ABundleWithoutSongsClearsTheSelectionAndDisablesPlay) {
    OpenMenu();
    // Emptied before free play opens, while the bundle's button was already built with the menu.
    content::MenuAsyncData::Instance.Get()->bundleAsyncDatas[1].songs.clear();
    ASSERT_TRUE(Press("Free Play"));
    ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 200));
    ASSERT_TRUE(Press("Bundle 1"));
    EXPECT_EQ(VisibleSongs(), 0);
    // The names are cleared and not left on the previous bundle's song, which Play could otherwise
    // still start.
    EXPECT_EQ(Menu()->freePlay.currentAssetName, "");
    EXPECT_EQ(Transition().assetName, "");
    EXPECT_FALSE(Shown("Difficulty 0"));
    EXPECT_FALSE(Press("Play Song")) << "Play is off";
    EXPECT_FALSE(Press("Practice Song")) << "Practice too";
    // Calls the handler itself, past the disabled button: it has to refuse an empty choice on its
    // own.
    Menu()->Btn_FreePlay();
    EXPECT_FALSE(Transition().CanvasLoading->ActiveSelf()) << "nothing starts";
    // Back to a bundle with songs: Play is on again.
    ASSERT_TRUE(Press("Bundle 0"));
    // Play must not stay off after one empty bundle.
    EXPECT_TRUE(Find<platform::Button>("Play Song").interactable);
}

TEST(BundlePicture, TheNameBetweenTheTagsAndNothingThatLeavesTheFolder) {
    // An empty answer means no picture. The name becomes part of a file path, so a slash, a
    // backslash or a bare .. gives none. Nested tags fail by the same rule, since the closing tag
    // inside holds a slash.
    const struct {
        const char* bundleName;
        const char* picture;
    } cases[] = {
        {"<color=#FF6B6B>Kaldor</color>", "Kaldor"},
        {"<b><i>Two</i></b>", ""},  // a tag inside holds a separator
        {"Plain", ""},
        {"<color=red>Unclosed", ""},
        {"<color=red></color>", ""},
        {"<b>../../secret</b>", ""},
        {"<b>sub/picture</b>", ""},
        {"<b>sub\\picture</b>", ""},
        {"<b>..</b>", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(menu::BundlePictureName(c.bundleName), c.picture) << c.bundleName;
}

}  // namespace

namespace {

// Free play in a window resized to other shapes: the frame and its controls scale together from
// how they lie at 1280x720, with bars around the screen, so nothing leaves the frame or the window.
class FreePlayWindow : public MenuFixture {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver that is already set in the environment. Both must be
        // in place before the backend starts SDL.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        MenuFixture::SetUp();
        // The fixture's backend goes first. Without this the new one would be built while the old
        // one still lived, since make_unique runs before the assignment drops it.
        media_.reset();
        platform::media::MediaOptions options;
        options.display = platform::media::Display::Window;
        // The layout size stays fixed while the window changes, which is what makes the scaling
        // measurable.
        options.layout = scenes::kLayoutSize;
        media_ = std::make_unique<platform::media::MediaBackend>(game_.engine(), options);
    }
};

TEST_F(FreePlayWindow, TheFrameAndItsControlsScaleTogetherWithTheWindow) {
    OpenMenu();
    ASSERT_TRUE(Press("Free Play"));
    ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300));
    const char* const pieces[] = {"Free Play Backdrop", "Play Song", "Free Play Back", "Free Play Title"};
    std::vector<platform::render::RectF> atLayoutSize;
    // The rectangles at 1280x720 are the baseline that each resized window is measured against.
    for (const char* piece : pieces) atLayoutSize.push_back(Find<platform::RectTransform>(piece).ScreenRect());
    const platform::render::RectF frame = atLayoutSize[0];
    EXPECT_TRUE(frame.x >= 0 && frame.y >= 0 && frame.Right() <= 1280 && frame.Bottom() <= 720);

    for (const platform::render::SizeI window : {platform::render::SizeI{900, 600}, platform::render::SizeI{1280, 400}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        SDL_SetWindowSize(media_->GetWindow()->Native(), window.width, window.height);
        // The frames let the new window size arrive and the layout follow it before anything is
        // measured.
        Step(2);
        const platform::render::RectI screen = media_->ScreenRect();
        ASSERT_EQ(media_->Device().OutputSize(), window);
        // The tighter side decides the scale. At 900x600 the width does, 900 / 1280 = 0.703,
        // giving a height of about 506. At 1280x400 the height does, 400 / 720 = 0.556, giving a
        // width of about 711.
        const float k = static_cast<float>(screen.w) / 1280.0f;
        EXPECT_NEAR(static_cast<float>(screen.h), 720.0f * k, 1.0f) << "the layout's shape, as large as fits";
        for (std::size_t i = 0; i < std::size(pieces); ++i) {
            SCOPED_TRACE(pieces[i]);
            const platform::render::RectF r = Find<platform::RectTransform>(pieces[i]).ScreenRect();
            const platform::render::RectF& was = atLayoutSize[i];
            // The bars are not added to the expected position, so these rectangles count from the
            // corner of the scaled screen and not from the corner of the window.
            EXPECT_NEAR(r.x, was.x * k, 1.0f);
            EXPECT_NEAR(r.y, was.y * k, 1.0f);
            EXPECT_NEAR(r.w, was.w * k, 1.0f);
            EXPECT_NEAR(r.h, was.h * k, 1.0f);
        }
    }
}

}  // namespace

// Best and plays are kept per music rate: free play says which rate its best is for, and the
// rate beside it picks another, which the next run then plays at.
TEST_F(FreePlay, TheRateBesideTheBestPicksTheBestShownAndTheNextRunsRate) {
    // Settings are static and outlive a test, so they are reset here for a start at 1.0x and again
    // at the end for whatever runs next.
    menu::ResetSettingsToDefaults();
    OpenFreePlay();
    const std::string asset = Catalogue().bundleAsyncDatas[0].songs[1].assetName;
    // Two runs for each rate, with the lower score recorded second: 400 then 300 at 1.0, 900 then
    // 700 at 1.5. A best that simply took the latest run would show 300 or 700.
    for (const auto& [rate, score] : {std::pair{1.0, 400}, std::pair{1.5, 900}, std::pair{1.5, 700}, std::pair{1.0, 300}}) {
        content::ScoreRun run;
        run.asset = asset;
        run.score = score;
        run.rate = rate;
        run.playedAt = "2027-01-01T00:00:00Z";
        ASSERT_TRUE(content::ScoreHistory::Shared().Record(run).Ok());
    }
    ASSERT_TRUE(Press("Song 1"));
    Step(30);
    EXPECT_EQ(TextOf("Free Play Rate"), "1.0x");
    EXPECT_EQ(TextOf("Best And Plays"), "Best 1.0x: <color=white>400</color>   Plays: <color=white>2</color>");
    // Each press adds 0.05, so ten of them go from 1.0 to 1.5.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Press("Free Play Rate Up"));
    Step();
    EXPECT_EQ(TextOf("Free Play Rate"), "1.5x");
    EXPECT_EQ(TextOf("Best And Plays"), "Best 1.5x: <color=white>900</color>   Plays: <color=white>2</color>");
    EXPECT_FLOAT_EQ(menu::RunSettingsFromSettings().musicRate, 1.5f) << "the next run plays at the rate shown";
    ASSERT_TRUE(Press("Free Play Rate Down"));
    Step();
    // No run was made at 1.45, and neither the best nor the plays of the neighbouring 1.5 may be
    // borrowed for it.
    EXPECT_EQ(TextOf("Best And Plays"), "Best 1.45x: <color=white>-</color>   Plays: <color=white>0</color>");
    menu::ResetSettingsToDefaults();
}
