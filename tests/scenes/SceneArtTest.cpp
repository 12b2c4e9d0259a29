// Which pictures each scene makes the catalogue decode, on the demo content from a real start:
// the menu none of the singers' or stages' sheets, a song only its own stage and singers, a week
// its cutscenes' pictures too, and what a scene showed let go of once it is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content/LoadingTransition.h"
#include "gameplay/Song.h"
#include "menu/MenuFixture.h"
#include "platform/assets/Catalogue.h"
#include "scenes/AuthoredAssets.h"

namespace {

namespace fs = std::filesystem;
using platform::assets::Catalogue;

// The sheets that belong to a song's stage and singers, or to a week's cutscenes.
const char* const kSceneSheetFolders[] = {"art/characters/", "art/backgrounds/", "art/sceneAnims/", "art/story/",
                                          "art/icons/"};

// Compares prefixes, so the name must be relative to the content folder and use forward slashes:
// "art/icons/bf.png" counts, "art/menu/background.png" does not.
bool IsSceneSheet(const std::string& file) {
    return std::any_of(std::begin(kSceneSheetFolders), std::end(kSceneSheetFolders),
                       [&](const char* folder) { return file.starts_with(folder); });
}

std::string Joined(const std::set<std::string>& files) {
    std::string text;
    for (const auto& file : files) text += "\n  " + file;
    return text;
}

class SceneArt : public menu_test::MenuFixture {
protected:
    // Content-relative names of the files, those of scene sheets only.
    std::set<std::string> SceneSheets(const std::vector<fs::path>& files) const {
        std::set<std::string> sheets;
        // The relative path is worked out from the text alone, without asking the disk, so the
        // root is made absolute and normalized first. A file outside the root gets a name that
        // matches no sheet folder and drops out.
        const fs::path root = fs::absolute(menu_test::DemoContent()).lexically_normal();
        for (const auto& file : files) {
            const std::string relative = file.lexically_relative(root).generic_string();
            if (IsSceneSheet(relative)) sheets.insert(relative);
        }
        return sheets;
    }
    // What the catalogue holds at this moment, where `DecodedPictureFiles` also tells what was
    // decoded earlier.
    std::set<std::string> LiveSheets() const { return SceneSheets(Catalogue::Current().LivePictureFiles()); }
    // Unfiltered, so that the menu's own art, which is no scene sheet, can be looked up too.
    std::set<std::string> Live() const {
        std::set<std::string> live;
        const fs::path root = fs::absolute(menu_test::DemoContent()).lexically_normal();
        for (const auto& file : Catalogue::Current().LivePictureFiles())
            live.insert(file.lexically_relative(root).generic_string());
        return live;
    }
    // The pictures a song's record names.
    std::set<std::string> RecordPictures(const std::string& assetName) const {
        // A record that cannot be opened reads as empty text and yields no pictures.
        std::ifstream in(menu_test::DemoContent() / "catalogue/songs" / (assetName + ".json"));
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::set<std::string> pictures;
        // Searches the raw text instead of parsing the JSON, so a path is found under whatever
        // field it stands. A name with a hyphen or a space in it would not match.
        const std::regex picture(R"(art/[A-Za-z0-9_/]+\.png)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), picture); it != std::sregex_iterator(); ++it)
            pictures.insert(it->str());
        return pictures;
    }
    // A failed wait ends only this helper; the test that called it goes on.
    void StartMenu() {
        Engine().LoadScene("Bootstrap");
        ASSERT_TRUE(game_.RunUntil([this] { return Menu() != nullptr; }, 20));
    }
    // Needs `StartMenu` first in these tests. The transition is filled in before `LoadScene`, with
    // the package name and story mode reset so that nothing set earlier steers the load.
    void PlaySong(const std::string& assetName) {
        content::LoadingTransition& transition = Transition();
        transition.assetName = assetName;
        transition.packageName.clear();
        transition.curChartInt = 1;
        transition.isStoryMode = false;
        content::LoadingTransition::LoadScene(Engine(), content::SceneId::Song, content::HeldSong::Keep);
        // The instance is tested before its flag because there may be no song yet. Waiting for the
        // end of setup keeps the tests from comparing pictures while the song is still loading.
        ASSERT_TRUE(game_.RunUntil(
            [] { return gameplay::Song::instance && gameplay::Song::instance->songSetupDone; }, 600));
    }
};

TEST_F(SceneArt, AMenuStartDecodesNoCharacterOrStageSheet) {
    StartMenu();
    // Looks at what was decoded, not at what is live, so a sheet that was loaded and dropped again
    // on the way to the menu would still show up.
    const auto decoded = Catalogue::Current().DecodedPictureFiles();
    EXPECT_EQ(SceneSheets(decoded), std::set<std::string>{}) << "decoded for the menu:" << Joined(SceneSheets(decoded));
    // Shows that the menu did load pictures, so the empty set above is not just a start that
    // loaded nothing.
    EXPECT_TRUE(Live().count("art/menu/background.png")) << "the menu shows its own art";
}

TEST_F(SceneArt, ASongDecodesOnlyItsOwnStageAndSingersAndEachSceneLetsGoOfItsArtWhenLeft) {
    const std::string song = "Kaldor_bramble";
    StartMenu();
    // Marks where the menu's decodes end. With 12 files listed here, the song's own begin at index
    // 12 of the later list, which relies on new entries being added at the end.
    const std::size_t before = Catalogue::Current().DecodedPictureFiles().size();
    PlaySong(song);

    const auto all = Catalogue::Current().DecodedPictureFiles();
    const std::vector<fs::path> forSong(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // These three are expected whatever the song's record says; the loop adds the sheets the
    // record names.
    std::set<std::string> expected = {"art/characters/bf.png", "art/characters/gf.png", "art/icons/bf.png"};
    for (const auto& picture : RecordPictures(song)) {
        // The record may name other art as well, and the sets it is compared with hold scene
        // sheets only.
        if (IsSceneSheet(picture)) expected.insert(picture);
    }
    // Equality works both ways: a sheet of another song fails the test, and so does one of this
    // song's that was never decoded.
    EXPECT_EQ(SceneSheets(forSong), expected) << "decoded for " << song << ":" << Joined(SceneSheets(forSong));
    // The same set must also be live, so nothing the song needs was dropped after decoding and no
    // other sheet is held.
    EXPECT_EQ(LiveSheets(), expected) << "held while " << song << " plays:" << Joined(LiveSheets());
    EXPECT_FALSE(Live().count("art/menu/background.png")) << "the menu's art went with the menu";

    // Leaves with `Release`, where `PlaySong` used `Keep`; the checks below expect no scene sheet
    // to outlive the song.
    content::LoadingTransition::LoadScene(Engine(), content::SceneId::Menu, content::HeldSong::Release);
    ASSERT_TRUE(game_.RunUntil([this] { return Menu() != nullptr; }, 20));
    EXPECT_EQ(LiveSheets(), std::set<std::string>{}) << "held back in the menu:" << Joined(LiveSheets());
    EXPECT_TRUE(Live().count("art/menu/background.png"));
}

TEST_F(SceneArt, AStoryWeekHoldsItsCutscenePicturesWithItsSongs) {
    StartMenu();
    content::LoadingTransition& transition = Transition();
    // Two songs make up the week, and `PlayStory` starts it in place of a direct `LoadScene`, so
    // all of these fields must be set before that call.
    transition.ListStoryAssetName = {"Brindle_varrow", "Brindle_tolvane"};
    transition.bundleName = "Brindle";
    transition.saveName = "Brindle";
    transition.curChartInt = 1;
    transition.packageName.clear();
    transition.PlayStory();
    ASSERT_TRUE(game_.RunUntil([] { return gameplay::Song::instance && gameplay::Song::instance->songSetupDone; }, 600));
    const auto live = LiveSheets();
    // Checks membership only, unlike the single song's exact set, so the week may hold further
    // sheets. The cutscene pictures must already be there while a song is playing.
    for (const char* picture : {"art/story/portraits.png", "art/story/scenes.png", "art/characters/brindle.png",
                                "art/backgrounds/forest.png"})
        EXPECT_TRUE(live.count(picture)) << picture << " while the week plays; held:" << Joined(live);
    EXPECT_FALSE(live.count("art/characters/kaldor.png")) << "another week's singer";
}

TEST_F(SceneArt, AKeyNoSceneNamedLoadsOnItsOwnAndAMissingOneIsLoggedOnce) {
    StartMenu();
    scenes::AuthoredAssets& art = scenes::AuthoredAssets::Get();
    // The menu start decodes no scene sheet, so this request itself has to bring in the file. The
    // key is not the path: "background/forest" leads to "art/backgrounds/forest.png".
    const platform::SpritePtr forest = art.Sprite("background/forest");
    ASSERT_NE(forest, nullptr);
    EXPECT_NE(forest->texture, nullptr);
    EXPECT_TRUE(LiveSheets().count("art/backgrounds/forest.png"));
    // Compares pointers, so an equal sprite loaded afresh would fail.
    EXPECT_EQ(art.Sprite("background/forest"), forest) << "kept for the scene, not loaded again";

    // Asked for twice on purpose: both calls give null, but only the first may write to the log.
    EXPECT_EQ(art.Sprite("no/such/key"), nullptr);
    EXPECT_EQ(art.Sprite("no/such/key"), nullptr);
    const std::string log = game_.LogText();
    const std::string warning = "Authored art has no sprite \"no/such/key\"";
    // Must stop the test if the warning is absent. Otherwise `npos + 1` wraps round to 0, the next
    // search also finds nothing, and the check for a single warning would pass.
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    // Searches again from one character past the first hit, so finding nothing means the warning
    // stands in the log exactly once.
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << "once";
}

}  // namespace
