// The content loaders over a small folder in the demo's format: sprite references through
// sidecars, frame lists, clips and charts of a song record, defaults, packed songs, the menu
// catalogue through its scene, the authored indexes, and malformed records that name their file
// and field.
#include <gtest/gtest.h>

#include "ContentFolder.h"
#include "content/ContentLoader.h"
#include "platform/Log.h"
#include "platform/assets/AssetPacks.h"
#include "support/HeadlessGame.h"

namespace {

using namespace content;
using content_test::ContentFolder;
using platform::assets::AssetPacks;
using platform::assets::Catalogue;
using platform::render::RectI;

// GoogleTest builds a new fixture object for each test, so a test may overwrite records in its
// folder without disturbing the tests that run after it.
class ContentLoaderTest : public ::testing::Test {
protected:
    // The body runs once the members below are built, so the folder already has its root when it
    // becomes the content folder.
    ContentLoaderTest() { UseContentFolder(folder.Root()); }

    // Blocks until the load ends. A failure is recorded here without stopping the test, and the
    // result can then be null, which is why callers check it before they use it.
    template <class T>
    std::shared_ptr<T> Load(const std::string& key) {
        auto handle = Catalogue::Current().LoadAsync<T>(key);
        handle->Wait();
        EXPECT_FALSE(handle->Failed()) << handle->Error();
        // Keeping the handle holds the load for the rest of the test, so callers need to look
        // after only the result.
        handles.push_back(handle);
        return handle->Result();
    }
    // Each call rewrites the same record and loads it under the same key, so a table of bad
    // records can go through one catalogue entry. The message is returned as a string of its own
    // and outlives the local handle.
    std::string ErrorOf(const std::string& record) {
        folder.Write("catalogue/songs/K_bad.json", record);
        auto handle = Catalogue::Current().LoadAsync<SongAsyncData>("K_bad");
        handle->Wait();
        EXPECT_TRUE(handle->Failed()) << record;
        return handle->Error();
    }

    // The order of these members matters. They are destroyed in reverse, so the handles go first,
    // then the folder they were loaded from, and the game last.
    testing_support::HeadlessGame game;
    ContentFolder folder;
    std::vector<std::shared_ptr<platform::assets::LoadHandleBase>> handles;
};

TEST_F(ContentLoaderTest, ASongRecordResolvesItsSpritesFramesClipsAndCharts) {
    const auto song = Load<SongAsyncData>("K_one");
    ASSERT_NE(song, nullptr);
    // The count is asserted before the elements are indexed, so a short list ends the test instead
    // of reading past its end. The other lists below follow the same pattern.
    ASSERT_EQ(song->Charts.size(), 2u);
    // A chart is named by its path in the content folder, and the list keeps the record's order.
    EXPECT_EQ(song->Charts[1].name, "charts/K_one/hard.json");
    EXPECT_EQ(song->Charts[1].text, ContentFolder::kChart);
    ASSERT_NE(song->Inst, nullptr);
    EXPECT_EQ(song->Inst->FrameCount(), 4410);
    EXPECT_EQ(song->Voices->FrameCount(), 4410);

    // A whole picture without a sidecar: pivot in the middle, 100 pixels per unit.
    EXPECT_EQ(song->Potrait->region, (RectI{0, 0, 8, 8}));
    EXPECT_EQ(song->Potrait->pivot, (platform::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(song->Potrait->pixelsPerUnit, 100.0f);
    EXPECT_EQ(song->Background, nullptr);

    ASSERT_EQ(song->Animations.size(), 2u);
    EXPECT_EQ(song->Animations[0].Offset, (platform::Vector3{0.5f, 0, 0}));
    const auto& frames = *song->Animations[0].anims;
    ASSERT_EQ(frames.size(), 2u);
    // Regions take the sidecar's scale and pivot unless they say otherwise.
    EXPECT_EQ(frames[0]->region, (RectI{0, 0, 16, 32}));
    // 50 is the sidecar's scale, as opposed to the 100 that the picture without a sidecar gets
    // above.
    EXPECT_EQ(frames[0]->pixelsPerUnit, 50.0f);
    EXPECT_EQ(frames[0]->pivot, (platform::Vector2{0.5f, 0.0f}));
    // The second frame begins at x = 16, where the first, 16 wide, ends, so the two lie side by
    // side on one sheet. Its pivot is its own and overrides the sidecar's (0.5, 0).
    EXPECT_EQ(frames[1]->region, (RectI{16, 0, 16, 32}));
    EXPECT_EQ(frames[1]->pivot, (platform::Vector2{0.25f, 0.75f}));
    // One sprite per reference: the same region named twice is the same sprite.
    EXPECT_EQ(frames[1], song->DeadPotrait);
    // This compares pointers: the animation must hold the very sprite object loaded above, where
    // an equal copy would fail.
    EXPECT_EQ(song->Animations[1].anims->at(0), frames[1]);

    ASSERT_EQ(song->SceneAnims.size(), 1u);
    EXPECT_EQ(song->SceneAnims[0].pos, (platform::Vector3{1, 3, 0}));
    EXPECT_EQ(song->SceneAnims[0].layer, -3);
    const auto& panel = song->SceneAnims[0].anims->at(0);
    // Four different numbers, so that two borders read in the wrong order would show.
    EXPECT_EQ(panel->borders, (platform::render::SliceBorders{1, 2, 3, 4}));
    EXPECT_EQ(panel, song->BF_Portrait);

    EXPECT_EQ(song->BGPos, (platform::Vector2{-2, 0.5f}));
    EXPECT_EQ(song->BGScale, (platform::Vector2{2, 3}));
    // These values differ from the defaults that the next test pins (activeGF true, bfAnim false,
    // scale1 0.9, green 0), so a field that the loader skipped would fail here.
    EXPECT_FALSE(song->activeGF);
    EXPECT_TRUE(song->haveSceneAnim);
    EXPECT_TRUE(song->bfAnim);
    EXPECT_FLOAT_EQ(song->scale1, 0.8f);
    EXPECT_FLOAT_EQ(song->scale2, 1.25f);
    EXPECT_EQ(song->pos2Offset, (platform::Vector3{-1, -2, -3}));
    EXPECT_EQ(song->camera2Offset, (platform::Vector3{-1, -1, -10}));
    EXPECT_EQ(song->healthColor.g, 20);
    // bfAnim is true in this record and yet there are no animations for it: the loader accepts
    // that combination and leaves the list empty.
    EXPECT_TRUE(song->BFAnimations.empty());
    EXPECT_EQ(song->BF_DeadPortrait, nullptr);
    // One decode is for the 8 by 8 picture and one for the sheet, which is too big to be the same
    // file. The frames, the panel and the portraits therefore add no decodes of their own.
    EXPECT_EQ(Catalogue::Current().PictureDecodes(), 2u) << "each picture decoded once for the whole record";
}

TEST_F(ContentLoaderTest, AbsentFieldsTakeTheRecordDefaults) {
    const auto song = Load<SongAsyncData>("K_defaults");
    ASSERT_NE(song, nullptr);
    // The background fields are compared with a default-built record, the fields further down with
    // written-out numbers. Changing one of those defaults in the struct thus fails here even
    // though loader and struct still agree.
    const SongAsyncData defaults;
    EXPECT_TRUE(song->Charts.empty());
    EXPECT_EQ(song->Inst, nullptr);
    EXPECT_EQ(song->BGPos, defaults.BGPos);
    EXPECT_EQ(song->BGScale, defaults.BGScale);
    EXPECT_TRUE(song->activeGF);
    EXPECT_FALSE(song->bfAnim);
    EXPECT_FLOAT_EQ(song->scale1, 0.9f);
    EXPECT_EQ(song->camera1Offset, (platform::Vector3{-0.07f, -0.15f, -10}));
    EXPECT_EQ(song->camera2Offset, (platform::Vector3{-1.8f, -0.28f, -10}));
    EXPECT_EQ(song->healthColor.r, 255);
    EXPECT_EQ(song->healthColor.g, 0);
    EXPECT_TRUE(song->Animations.empty());
}

TEST_F(ContentLoaderTest, APackedSongTakesChartsAndClipsFromThePackAndPicturesFromTheContent) {
    // The first attempt is made while the pack is absent and has to fail. Its handle stays alive
    // through the second load of the same key, so the earlier failure must not be handed out
    // again.
    auto before = Catalogue::Current().LoadAsync<SongAsyncData>("P_two");
    before->Wait();
    EXPECT_NE(before->Error().find("not installed"), std::string::npos) << before->Error();

    AssetPacks::SetBandwidthLimit(0);
    auto download = AssetPacks::Download("p");
    download->Wait();
    ASSERT_FALSE(download->Failed()) << download->Error();
    const auto song = Load<SongAsyncData>("P_two");
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->Charts.at(0).text, ContentFolder::kChart);
    // The song outside the pack has 4410 frames, so 2205 shows that this clip is a different one.
    EXPECT_EQ(song->Inst->FrameCount(), 2205);
    EXPECT_EQ(song->Potrait->region, (RectI{0, 0, 8, 8}));
}

TEST_F(ContentLoaderTest, AMalformedRecordNamesItsFileAndTheFieldAtFault) {
    // Each string in `expected` has to occur somewhere in the error, in any order. Indexes in the
    // field paths count from 0, so Charts[0] is the first entry.
    struct Case {
        std::string record;
        std::vector<const char*> expected;
    } const cases[] = {
        {"not json", {"not valid JSON"}},
        {"[1, 2]", {"must be a JSON object"}},
        {ContentFolder::SongRecordWith("Charts", "\"x\""), {"Charts: must be an array"}},
        {ContentFolder::SongRecordWith("Charts", "[3]"), {"Charts[0]: must be a chart path"}},
        {ContentFolder::SongRecordWith("Charts", R"(["charts/none.json"])"), {"Charts[0]", "\"charts/none.json\" does not exist"}},
        {ContentFolder::SongRecordWith("BGPos", "[1]"), {"BGPos: must be an array of 2 numbers"}},
        {ContentFolder::SongRecordWith("pos1Offset", "[1, 2, \"3\"]"), {"pos1Offset: must be an array of 3 numbers"}},
        {ContentFolder::SongRecordWith("healthColor", "[300, 0, 0, 255]"), {"healthColor: must be an array of four integers 0-255"}},
        {ContentFolder::SongRecordWith("activeGF", "\"yes\""), {"activeGF: must be true or false"}},
        {ContentFolder::SongRecordWith("scale1", "\"big\""), {"scale1: must be a number"}},
        {ContentFolder::SongRecordWith("Animations", R"([{"anims": ["art/chars/k.png#nope"]}])"),
         {"Animations[0].anims[0]", "no region \"nope\"", "art/chars/k.png.json"}},
        {ContentFolder::SongRecordWith("Animations", "[7]"), {"Animations[0]: must be an object"}},
        {ContentFolder::SongRecordWith("SceneAnims", R"([{"layer": 1.5}])"), {"SceneAnims[0].layer: must be a 32-bit integer"}},
        {ContentFolder::SongRecordWith("Potrait", R"("art/missing.png")"), {"Potrait", "\"art/missing.png\" does not exist"}},
        {ContentFolder::SongRecordWith("Potrait", R"("../outside.png")"), {"Potrait", "not a relative path"}},
        {ContentFolder::SongRecordWith("Potrait", "12"), {"Potrait: must be a sprite reference or null"}},
        {ContentFolder::SongRecordWith("Inst", R"("audio/none.ogg")"), {"Inst", "\"audio/none.ogg\" does not exist"}},
        {ContentFolder::SongRecordWith("Inst", R"("art/icon.png")"), {"Inst", "clip \"art/icon.png\""}},
        {ContentFolder::SongRecordWith("Background", R"("art/broken.png")"), {"Background", "art/broken.png.json", "rect"}},
        {ContentFolder::SongRecordWith("Background", R"("art/wide.png#far")"), {"Background", "lies outside"}},
    };
    // The last two records refer to these pictures, so they are written before the loop. The rect
    // here has two numbers instead of four. The record names the picture without a region, which
    // shows that the sidecar is read for a whole picture too.
    folder.WritePicture("art/broken.png", 4, 4, {});
    folder.Write("art/broken.png.json", R"({"sprites": {"a": {"rect": [0, 0]}}})");
    // The picture is 4 by 4 and the region starts at 2 with a size of 4, so it would end at 6,
    // beyond the edge in both directions.
    folder.WritePicture("art/wide.png", 4, 4, {});
    folder.Write("art/wide.png.json", R"({"sprites": {"far": {"rect": [2, 2, 4, 4]}}})");
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.record);
        // Whatever the fault, the message also has to give the song's key and the record's file,
        // so an author can find the record from the text alone.
        EXPECT_NE(error.find("\"K_bad\""), std::string::npos) << error;
        EXPECT_NE(error.find("catalogue/songs/K_bad.json"), std::string::npos) << error;
        for (const char* part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

TEST_F(ContentLoaderTest, TheMenuCatalogueComesThroughItsScene) {
    const auto scene = Load<SceneRecord>("Menu");
    EXPECT_EQ(scene->buildIndex, 0);
    EXPECT_EQ(scene->catalogue, "catalogue/menu.json");

    // The same key was loaded as a scene just above. The requested type decides what comes back:
    // as a catalogue, the load goes on to the file that the scene names.
    const auto menu = Load<MenuCatalogue>("Menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->bundleAsyncDatas.size(), 2u);
    const auto& first = menu->bundleAsyncDatas[0];
    EXPECT_EQ(first.BundleName, "<color=red>K</color>");
    EXPECT_EQ(first.description, "The K bundle.");
    ASSERT_EQ(first.songs.size(), 2u);
    // A single label stays single; the three defaults stand in only when the field is absent, as
    // with the second song.
    EXPECT_EQ(first.songs[0].Charts, std::vector<std::string>{"<color=yellow>Only</color>"});
    EXPECT_EQ(first.songs[0].Cover->region, (RectI{0, 0, 8, 8}));
    // Absent labels are the three defaults; a null pack is no pack.
    EXPECT_EQ(first.songs[1].Charts, SongMenuAsyncData{}.Charts);
    EXPECT_EQ(first.songs[1].packName, "");
    EXPECT_EQ(first.songs[1].Cover, nullptr);
    EXPECT_EQ(menu->bundleAsyncDatas[1].songs[0].packName, "p");

    ASSERT_EQ(menu->storyMenus.size(), 1u);
    const auto& week = menu->storyMenus[0];
    EXPECT_EQ(week.BundleName, "Kweek");
    EXPECT_EQ(week.SaveName, "weekK");
    EXPECT_EQ(week.AssetNames, (std::vector<std::string>{"K_one", "K_defaults"}));
    EXPECT_EQ(week.CharacterStory->region, (RectI{0, 0, 16, 32}));

    // The fixture still holds the good catalogue loaded above, yet the next load has to read the
    // rewritten file and fail on it.
    folder.Write("catalogue/menu.json", R"({"bundleAsyncDatas": [{"songs": [{"Charts": [1]}]}]})");
    auto broken = Catalogue::Current().LoadAsync<MenuCatalogue>("Menu");
    broken->Wait();
    // The message spells out the whole path to the bad value, with an index at each level, and
    // names the catalogue's file although the key asked for was the scene's.
    EXPECT_NE(broken->Error().find("catalogue/menu.json: bundleAsyncDatas[0].songs[0].Charts[0]: must be a string"),
              std::string::npos)
        << broken->Error();
}

TEST_F(ContentLoaderTest, AWeekRecordLoadsByItsBundleName) {
    const auto week = Load<WeekRecord>("Kweek");
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->BundleName, "Kweek");
    EXPECT_EQ(week->kind, CutsceneKind::Vondra);
    ASSERT_EQ(week->songDatas.size(), 1u);
    EXPECT_EQ(week->songDatas[0].Dialogs.at(0).content, "Hi");
}

TEST_F(ContentLoaderTest, AWeekRecordReadsItsKindsDataAndNamesWhatIsWrong) {
    // Replaces the fixture's week with one of another kind under the same key, which sets the
    // fields that this kind uses.
    folder.Write("catalogue/weeks/Kweek.json", R"({"kind": "zorvik", "timeDelay": 0.03, "video": "apple.mp4",
        "audioClips": ["audio/sfx/click.wav", null], "GFSprite": ["art/icon.png"],
        "DialogData": [{"content": "Hi", "charType": "girlfriend3"}, {"content": "Yo", "charType": "boyfriend"}]})");
    const auto week = Load<WeekRecord>("Kweek");
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->kind, CutsceneKind::Zorvik);
    EXPECT_FLOAT_EQ(week->timeDelay, 0.03f);
    EXPECT_EQ(week->video, "apple.mp4");
    // A null clip keeps its place in the list, so the positions in the record and in memory stay
    // the same.
    ASSERT_EQ(week->audioClips.size(), 2u);
    EXPECT_NE(week->audioClips[0], nullptr);
    EXPECT_EQ(week->audioClips[1], nullptr);
    ASSERT_EQ(week->DialogData.size(), 2u);
    EXPECT_EQ(week->DialogData[0].charType, CharType::girlfriend3);
    EXPECT_EQ(week->DialogData[1].charType, CharType::boyfriend);

    // The faults run from a missing kind, through a misspelled one and an unknown speaker, to a
    // wrong type two lists deep and a colour with only three numbers.
    const struct {
        const char* record;
        const char* message;
    } cases[] = {
        {R"({})", "kind: is missing: a week names its cutscene controller"},
        {R"({"kind": "kaldorr"})", "kind: names no cutscene controller: \"kaldorr\""},
        {R"({"kind": "zorvik", "DialogData": [{"charType": "cat"}]})", "DialogData[0].charType: must be one of"},
        {R"({"kind": "tavish", "songs": [{"visualNovels": [{"timeShow": "long"}]}]})", "songs[0].visualNovels[0].timeShow"},
        {R"({"kind": "ombrin", "HealthColors": [[1, 2, 3]]})", "HealthColors[0]"},
    };
    for (const auto& c : cases) {
        folder.Write("catalogue/weeks/Kweek.json", c.record);
        auto handle = Catalogue::Current().LoadAsync<WeekRecord>("Kweek");
        handle->Wait();
        ASSERT_TRUE(handle->Failed()) << c.record;
        EXPECT_NE(handle->Error().find(c.message), std::string::npos) << handle->Error();
        // Every pass loads the same key from a rewritten file, so this handle is given back before
        // the next one is requested.
        handle->Release();
    }
}

TEST_F(ContentLoaderTest, AWeekWhoseSubtitlesAreMissingLoadsWithAWarningAndNoSubtitles) {
    folder.Write("videos/apple.srt", "1\n00:00:00,000 --> 00:00:01,000\nHi\n");
    // The three paths are a subtitle file that exists, one that does not, and a folder. The folder
    // does exist, so testing for existence alone would not be enough to choose between subtitles
    // and a warning.
    for (const char* path : {"videos/apple.srt", "videos/gone.srt", "videos"}) {
        folder.Write("catalogue/weeks/Kweek.json",
                     std::string(R"({"kind": "zorvik", "video": "apple.mp4", "subtitles": ")") + path + "\"}");
        // Without this, the warning from the "gone" pass would still be in the log and would
        // satisfy the folder's pass.
        platform::Log::ClearRecent();
        auto handle = Catalogue::Current().LoadAsync<WeekRecord>("Kweek");
        handle->Wait();
        ASSERT_FALSE(handle->Failed()) << path << ": " << handle->Error();
        // The conversion to a string makes this a comparison of text; two char pointers would be
        // compared by address.
        const bool present = std::string(path) == "videos/apple.srt";
        EXPECT_EQ(handle->Result()->subtitles.empty(), !present) << path;
        // The warning must be there exactly when the subtitles are not: both sides are true for
        // the good file and both false for the other two.
        EXPECT_EQ(platform::Log::Recent().find("plays without subtitles") == std::string::npos, present)
            << path << ": " << platform::Log::Recent();
        handle->Release();
    }
}

TEST_F(ContentLoaderTest, TheAuthoredIndexesKeepWhatLoadsAndNoteWhatDoesNot) {
    // The indexes are loaded by file path instead of by key, and both loads are started before
    // either is waited for.
    auto artHandle = Catalogue::Current().LoadPathAsync<AuthoredArt>(kAuthoredArtFile);
    auto soundsHandle = Catalogue::Current().LoadPathAsync<AuthoredSounds>(kAuthoredSoundsFile);
    artHandle->Wait();
    soundsHandle->Wait();
    const auto art = artHandle->Result();
    const auto sounds = soundsHandle->Result();
    ASSERT_NE(art, nullptr);
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(art->sprites.count("icon/k"), 1u);
    // A sprite that cannot be loaded is left out of the map, not stored as null. The index as a
    // whole still loads, and the reason goes to `problems`.
    EXPECT_EQ(art->sprites.count("bad"), 0u);
    EXPECT_EQ(art->frames.at("char/k/idle")->size(), 2u);
    ASSERT_EQ(art->problems.size(), 1u);
    EXPECT_NE(art->problems[0].find("authored/art.json: sprites.\"bad\""), std::string::npos) << art->problems[0];
    EXPECT_EQ(sounds->clips.at("sfx/click")->FrameCount(), 100);
    ASSERT_EQ(sounds->problems.size(), 1u);
    EXPECT_NE(sounds->problems[0].find("sfx/none"), std::string::npos);
}

TEST(BundlePictureName, IsTheTextBetweenTheFirstCloseAndTheLastOpenOfATag) {
    // An empty optional means that the label wraps nothing, which is different from an empty name:
    // "<></>" has a tag around no text and gives "".
    struct Case {
        const char* label;
        std::optional<std::string> name;
    } const cases[] = {
        {"<color=#FF6B6B>Brindle</color>", "Brindle"},
        {"<b>Two <i>words</i></b>", "Two <i>words</i>"},
        {"Plain", std::nullopt},
        {"a<b", std::nullopt},
        {"x</color>", std::nullopt},
        {"<color=red>Unclosed", std::nullopt},
        {"<></>", ""},
    };
    // In "<b>Two <i>words</i></b>" the first '>' ends <b> and the last '<' starts </b>, so the
    // inner tags stay in the name. In "x</color>" the last '<' comes before the first '>', so
    // there is no name.
    for (const auto& c : cases) EXPECT_EQ(BundlePictureName(c.label), c.name) << c.label;
}

}  // namespace
