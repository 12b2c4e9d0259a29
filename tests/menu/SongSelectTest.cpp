// Free play's search, sort and filter on the demo content, driven as a player drives them:
// typing goes into the search as it is typed, the list follows, the chosen song stays chosen
// while it is in the list, and the bundles come back when the query is cleared. And the music
// preview on the manual clock: where it starts, its fades and its loop.
#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <rapidjson/document.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>

#include "content/MenuAsyncData.h"
#include "content/UserSongFolder.h"
#include "content/UserSongs.h"
#include "menu/MenuButtons.h"
#include "menu/MenuFixture.h"
#include "menu/OptionsV2.h"
#include "menu/SongPreview.h"
#include "menu/SongSelect.h"
#include "platform/DataFolder.h"
#include "platform/audio/AudioSource.h"
#include "platform/scroll/ScrollArea.h"
#include "platform/scroll/VirtualList.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/TextField.h"

namespace {

using menu::SongSort;
using menu_test::MenuFixture;
using platform::render::InputEventType;

class SongSelect : public MenuFixture {
protected:
    void OpenFreePlay() {
        OpenMenu();
        ASSERT_TRUE(Press("Free Play"));
        ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 200));
        Step(2);
    }
    menu::SongSelect& Select() { return *Menu()->freePlay.songSelect.Get(); }
    const std::string& Chosen() { return Menu()->freePlay.currentAssetName; }
    void Type(const std::string& text) {
        media_->PushEvent(platform::render::TextEvent(text));
        Step(2);
    }
    void Key(std::int32_t keycode) {
        media_->PushEvent(platform::render::KeyEvent(InputEventType::KeyDown, platform::render::KeyFromKeycode(keycode), keycode));
        Step();
        media_->PushEvent(platform::render::KeyEvent(InputEventType::KeyUp, platform::render::KeyFromKeycode(keycode), keycode));
        Step(2);
    }
    std::vector<std::string> ResultAssets() {
        std::vector<std::string> assets;
        for (const menu::SongListing* song : Select().Results()) assets.push_back(song->assetName);
        return assets;
    }
    void WaitForPreviewLoad() {
        for (int i = 0; i < 5000 && Select().preview->Loading(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool ShowsResults() { return Select().resultsView->ActiveSelf() && !Select().songListView->ActiveSelf(); }
    // The row of the results that shows the chosen song wears the ring; no other does.
    int RingedRows() {
        int ringed = 0;
        for (platform::Transform* row : Select().resultsList->gameObject().GetComponent<platform::ScrollArea>()->content->transform().Children()) {
            if (!row->gameObject().ActiveSelf()) continue;
            if (platform::GameObject* ring = row->gameObject().FindChild("Selected"); ring && ring->ActiveSelf()) {
                ++ringed;
                auto* entry = row->gameObject().GetComponent<menu::SongButtonV2>();
                EXPECT_EQ(Select().resultsList->RowIndex(row->gameObject()), Select().ChosenResult());
                EXPECT_TRUE(entry != nullptr);
            }
        }
        return ringed;
    }
    void PressSortUntil(SongSort sort) {
        for (int i = 0; i < menu::kSongSortCount && Select().Query().sort != sort; ++i) ASSERT_TRUE(Press("Sort"));
        Step(2);
        ASSERT_EQ(Select().Query().sort, sort);
    }
};

TEST_F(SongSelect, TypingFiltersAsYouTypeAndTheChosenSongStaysChosen) {
    OpenFreePlay();
    ASSERT_FALSE(ShowsResults()) << "free play opens on the bundles";
    ASSERT_TRUE(Press("Song 1"));
    Step();
    ASSERT_EQ(Chosen(), "Kaldor_cinder");

    Type("i");
    EXPECT_EQ(Select().searchField->Value(), "i") << "typing anywhere on the screen goes into the search";
    EXPECT_TRUE(ShowsResults());
    const std::vector<std::string> withI = ResultAssets();
    EXPECT_LT(withI.size(), Select().Search().Songs().size());
    EXPECT_GT(withI.size(), 5u);
    EXPECT_EQ(Chosen(), "Kaldor_cinder");
    EXPECT_EQ(RingedRows(), 1);
    Type("nd");
    const std::vector<std::string> withInd = ResultAssets();
    EXPECT_LT(withInd.size(), withI.size());
    EXPECT_NE(std::find(withInd.begin(), withInd.end(), "Kaldor_cinder"), withInd.end());
    for (const menu::SongListing* song : Select().Results()) {
        const std::string all = song->title + song->artist + song->bundleName + song->charter;
        EXPECT_TRUE(all.find("ind") != std::string::npos || all.find("Ind") != std::string::npos) << all;
    }
    Type("zz");
    EXPECT_TRUE(ResultAssets().empty());
    EXPECT_TRUE(Engine().FindObject("No Match")) << "an empty list says so";
    EXPECT_EQ(Chosen(), "Kaldor_cinder") << "nothing left to take its place";
    for (int i = 0; i < 4; ++i) Key(SDLK_BACKSPACE);
    EXPECT_EQ(Select().Query().text, "i");
    EXPECT_EQ(ResultAssets(), withI);

    // Sorted by title, the chosen song stays chosen and in view wherever it moved to.
    PressSortUntil(SongSort::Title);
    const std::vector<std::string> byTitle = ResultAssets();
    EXPECT_NE(byTitle, withI);
    EXPECT_EQ(Chosen(), "Kaldor_cinder");
    EXPECT_NE(Select().resultsList->RowShowing(Select().ChosenResult()), nullptr);
    ASSERT_TRUE(Press("Sort Order"));
    Step(2);
    std::vector<std::string> reversed = ResultAssets();
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(reversed, byTitle) << "titles are all different: the order turns round";
    EXPECT_EQ(RingedRows(), 1);

    // A query that leaves the chosen song out: the first song left is chosen, and Play plays it.
    Type(" tinroll");
    ASSERT_FALSE(ResultAssets().empty());
    EXPECT_EQ(Chosen(), ResultAssets().front());
    EXPECT_EQ(Transition().assetName, Chosen());
    const std::string tinroll = Chosen();

    // Cleared and back to the bundle sort: the bundles, open on the song chosen.
    Select().searchField->SetValue("");
    PressSortUntil(SongSort::Bundle);
    if (Select().Query().reversed) {
        ASSERT_TRUE(Press("Sort Order"));
    }
    Step(2);
    EXPECT_FALSE(ShowsResults());
    EXPECT_EQ(Chosen(), tinroll);
    const auto& bundles = content::MenuAsyncData::Instance.Get()->bundleAsyncDatas;
    const auto& open = bundles[static_cast<std::size_t>(Menu()->freePlay.curBundleID)];
    EXPECT_NE(open.BundleName.find("Tinroll"), std::string::npos);
    int ringed = 0;
    for (const auto& entry : Menu()->freePlay.songsPool) {
        if (!entry->gameObject().ActiveSelf()) continue;
        if (entry->selectedMark && entry->selectedMark->ActiveSelf()) {
            ++ringed;
            EXPECT_EQ(open.songs[static_cast<std::size_t>(entry->songID)].assetName, tinroll);
        }
    }
    EXPECT_EQ(ringed, 1);
}

TEST_F(SongSelect, TheKeysWalkFromTheSearchIntoTheResultsAndPickThere) {
    OpenFreePlay();
    Type("a");
    ASSERT_EQ(platform::Navigation::Selected(), Select().searchField.Get());
    const std::string first = Chosen();
    Key(SDLK_RETURN);
    platform::VirtualList& list = *Select().resultsList;
    platform::GameObject* chosenRow = list.RowShowing(Select().ChosenResult());
    ASSERT_NE(chosenRow, nullptr);
    EXPECT_EQ(platform::Navigation::Selected(), chosenRow->GetComponent<platform::Button>())
        << "Enter goes from the typing to the chosen song's row";
    // Down the list to the sixth entry, past the window's edge, and Enter picks it.
    for (int i = 0; i < 6; ++i) Key(SDLK_DOWN);
    const int index = list.RowIndex(platform::Navigation::Selected()->gameObject());
    EXPECT_EQ(index, Select().ChosenResult() + 6);
    Key(SDLK_RETURN);
    EXPECT_EQ(Chosen(), ResultAssets()[static_cast<std::size_t>(index)]);
    EXPECT_NE(Chosen(), first);
    // The list changes under the arrows (the filter): the arrows stay on the chosen song.
    ASSERT_TRUE(Press("Sort"));
    Step(2);
    EXPECT_EQ(Chosen(), ResultAssets()[static_cast<std::size_t>(Select().ChosenResult())]);

    // A bundle picked leaves the results for its songs.
    ASSERT_TRUE(Press("Bundle 2"));
    Step(2);
    EXPECT_FALSE(ShowsResults());
    EXPECT_EQ(Select().searchField->Value(), "");
    EXPECT_EQ(Menu()->freePlay.curBundleID, 2);
}

TEST_F(SongSelect, TheFactsLineFollowsTheChosenChart) {
    OpenFreePlay();
    // Read on the catalogue's workers, in real time.
    for (int i = 0; i < 5000 && Select().factsText->text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Step();
    }
    ASSERT_FALSE(Select().factsText->text.empty()) << "the demo facts load";
    const std::string easy = Select().factsText->text;
    ASSERT_TRUE(Press("Difficulty 2"));
    Step();
    const std::string hard = Select().factsText->text;
    EXPECT_NE(easy, hard);
    EXPECT_NE(hard.find(" BPM  \u00b7  "), std::string::npos) << hard;
    EXPECT_NE(hard.find(" notes/s"), std::string::npos) << hard;
    // The same numbers as the chart's own.
    const content::SongMenuAsyncData& song = content::MenuAsyncData::Instance.Get()->bundleAsyncDatas[0].songs[0];
    ASSERT_EQ(song.facts.charts.size(), 3u);
    EXPECT_EQ(hard, content::FactsLine(song.facts, 2));
    EXPECT_GT(song.facts.charts[2].notes, song.facts.charts[0].notes);
}

double RecordNumber(const std::filesystem::path& record, const char* key) {
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    return document.IsObject() && document.HasMember(key) ? document[key].GetDouble() : -1;
}

TEST(SongPreviewSpan, TheSongsOwnSpanElseFortyPercentInAlwaysInsideTheMusic) {
    struct Case {
        std::optional<double> start, length;
        double music;
        double expectedStart, expectedLength;
    } cases[] = {
        {12.5, 8.0, 100, 12.5, 8.0},
        {std::nullopt, std::nullopt, 100, 40, menu::kDefaultPreviewSeconds},
        {std::nullopt, 5.0, 100, 40, 5},
        {95.0, 20.0, 100, 80, 20},   // too near the end: the wanted length before it
        {150.0, 10.0, 100, 40, 10},  // past the end: the 40 % point
        {std::nullopt, std::nullopt, 10, 4, 6},
    };
    for (const Case& c : cases) {
        const menu::PreviewSpan span = menu::PreviewSpanOf(c.start, c.length, c.music);
        EXPECT_DOUBLE_EQ(span.startSeconds, c.expectedStart) << c.music;
        EXPECT_DOUBLE_EQ(span.lengthSeconds, c.expectedLength) << c.music;
    }
}

TEST_F(SongSelect, ThePreviewStartsAtTheRecordsPointFadesInAndLoops) {
    OpenFreePlay();
    menu::SongPreview& preview = *Select().preview;
    platform::AudioSource& music = *Menu()->mainMenu.musicSource;
    auto record = [this](const std::string& asset, const char* key) {
        return RecordNumber(content_ / ("catalogue/songs/" + asset + ".json"), key);
    };

    // A song chosen: its music starts once the choice has settled, from the record's point.
    ASSERT_TRUE(Press("Song 2"));
    ASSERT_EQ(preview.Chosen(), "Kaldor_sigmaroad");
    const double start = record("Kaldor_sigmaroad", "previewStart");
    const double length = record("Kaldor_sigmaroad", "previewLength");
    ASSERT_GT(start, 0);
    int frames = 0;
    // The music is read on a worker in real time while the frames here take none: let it finish.
    WaitForPreviewLoad();
    ASSERT_TRUE(game_.RunUntil([&] {
        ++frames;
        return preview.Playing() && preview.Span() && std::abs(preview.Span()->startSeconds - start) < 1e-9;
    }, 120)) << game_.LogText();
    EXPECT_GE(frames / 60.0, menu::SongPreview::kSettleSeconds - 0.02) << "not before the choice settled";
    EXPECT_LE(frames / 60.0, menu::SongPreview::kSettleSeconds + 0.15) << "within 150 ms of it settling";
    EXPECT_DOUBLE_EQ(preview.Span()->lengthSeconds, length);
    EXPECT_NEAR(preview.source->Time(), start, 0.05);
    Step(18);  // 0.3 s: half way in, the menu's music half way out
    EXPECT_NEAR(preview.Fade(), 0.5, 0.05);
    EXPECT_NEAR(preview.source->volume, menu::OptionsV2::menuVolume * preview.Fade(), 1e-6) << "at the menu music's volume";
    EXPECT_NEAR(music.volume, menu::OptionsV2::menuVolume * (1 - preview.Fade()), 1e-6);
    EXPECT_TRUE(music.IsPlaying());
    Step(30);
    EXPECT_FLOAT_EQ(preview.Fade(), 1.0f);
    EXPECT_TRUE(music.IsPaused()) << "the menu's music waits while a preview plays";

    // Faded out before the span's end and started over from its start.
    double highest = 0;
    bool fadedOut = false;
    ASSERT_TRUE(game_.RunUntil([&] {
        highest = std::max(highest, preview.source->Time());
        fadedOut = fadedOut || preview.Fade() == 0.0f;
        return fadedOut && preview.source->Time() < start + 0.1;
    }, static_cast<int>((length + 2) * 60)));
    EXPECT_LE(highest, start + length + 0.05);
    EXPECT_GT(highest, start + length - menu::SongPreview::kFadeOutSeconds - 0.05);
    EXPECT_TRUE(preview.Playing());

    // Another song: the old one fades out fast and the new one takes its place.
    ASSERT_TRUE(Press("Song 1"));
    WaitForPreviewLoad();
    Step(6);
    EXPECT_LT(preview.Fade(), 0.6f);
    ASSERT_TRUE(game_.RunUntil([&] {
        return preview.Playing() && preview.Fade() > 0 && preview.Span() &&
               std::abs(preview.Span()->startSeconds - record("Kaldor_cinder", "previewStart")) < 1e-9;
    }, 60));

    // Leaving free play: the preview fades out and the menu's music plays on.
    ASSERT_TRUE(Press("Free Play Back"));
    ASSERT_TRUE(game_.RunUntil([&] { return !preview.Playing(); }, 60));
    Step();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.volume, menu::OptionsV2::menuVolume);
}

// The player's songs: a preview point from the import (#SAMPLESTART, #SAMPLELENGTH), else 40 % in.
TEST_F(SongSelect, APlayersSongPreviewsFromItsImportedPointOrFortyPercentIn) {
    const std::filesystem::path bundles = platform::DataFolder::Path() / "Bundles" / "Mine";
    content_test::WriteUserSong(bundles / "Sampled", "Sampled", {"easy"}, false);
    content_test::WriteWav(bundles / "Sampled" / "Inst.wav", 10.0);
    content_test::WriteText(bundles / "Sampled" / "details.json", R"({"charter":null,"previewStart":3.0,"previewLength":4.0})");
    content_test::WriteUserSong(bundles / "Unsampled", "Unsampled", {"easy"}, false);
    content_test::WriteWav(bundles / "Unsampled" / "Inst.wav", 10.0);
    content::UserSongLibrary::Start(platform::DataFolder::Path());
    OpenFreePlay();
    menu::SongPreview& preview = *Select().preview;
    struct Case {
        const char* asset;
        double start, length;
    } cases[] = {{"user:Mine_Sampled", 3.0, 4.0}, {"user:Mine_Unsampled", 4.0, 6.0}};
    for (const Case& c : cases) {
        preview.Choose(c.asset);
        WaitForPreviewLoad();
        ASSERT_TRUE(game_.RunUntil([&] { return preview.Playing() && preview.Fade() > 0 && preview.Span() &&
                                                std::abs(preview.Span()->startSeconds - c.start) < 1e-9; }, 120)) << c.asset;
        EXPECT_DOUBLE_EQ(preview.Span()->lengthSeconds, c.length) << c.asset;
        EXPECT_NEAR(preview.source->Time(), c.start, 0.05) << c.asset;
    }
}

}  // namespace
