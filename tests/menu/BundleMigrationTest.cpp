// The conversion screen: its views, one piece of work a frame with the text and bar following
// it, the failure list with Retry, and no way out while it runs.
#include "menu/BundleMigration.h"

#include <gtest/gtest.h>

#include "chart/OldBundleTree.h"
#include "content/StartScene.h"
#include "platform/Notice.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HeadlessGame.h"

namespace {
namespace fs = std::filesystem;
using testing_support::AddOldSong;
using testing_support::OldMeta;

// Builds the conversion screen by hand in a headless game and drives it through ConvertBundles,
// stepping frames until Converting() turns false. Songs in the old layout are written to the data
// folder first, one of them with an unreadable meta, so a run ends with converted songs under
// Bundles and one failure under NewBundles. The tests then mend that meta on disk and check that
// the leftover song is offered or converted again.
class BundleMigrationTest : public ::testing::Test {
protected:
    // The views come before their labels, because each label is parented to its view's transform.
    // Process and complete start hidden, so a test that finds one active knows the conversion
    // showed it.
    BundleMigrationTest() {
        auto& root = game.MakeObject("Migration");
        migration = &root.AddComponent<menu::BundleMigration>();
        migration->dataFolder = game.DataPath();
        migration->titleScene = "Title";
        auto view = [&](const char* name) { return &game.MakeObject(name, &root.transform); };
        migration->confirmScreen = view("Confirm");
        migration->processScreen = view("Process");
        migration->completeScreen = view("Complete");
        migration->processScreen->SetActive(false);
        migration->completeScreen->SetActive(false);
        migration->progressText = &game.MakeObject("Text", &migration->processScreen->transform).AddComponent<platform::Text>();
        migration->progressImage = &game.MakeObject("Bar", &migration->processScreen->transform).AddComponent<platform::Image>();
        migration->completeText = &game.MakeObject("Done", &migration->completeScreen->transform).AddComponent<platform::Text>();
        migration->failureText = &game.MakeObject("Failures", &migration->completeScreen->transform).AddComponent<platform::Text>();
        migration->retryButton = &game.MakeObject("Retry", &migration->completeScreen->transform);
        // The title scene does nothing but count its builds, which tells a test whether
        // ReturnToMenu really led to a scene load.
        game.engine().RegisterScene(5, "Title", [this](platform::Engine&) { ++titleBuilt; });
    }

    testing_support::HeadlessGame game;
    // Points at a component made inside game, so it is good only while game lives.
    menu::BundleMigration* migration = nullptr;
    int titleBuilt = 0;
};

TEST_F(BundleMigrationTest, ConvertsASongAFrameAndEndsOnTheFailures) {
    const fs::path data = game.DataPath();
    for (int i = 0; i < 4; ++i) AddOldSong(data, "Pack", "S" + std::to_string(i), OldMeta("S", "Hard"));
    // Not JSON, so this song has to fail while the other four convert. It still counts towards the
    // five that the bar is measured against.
    AddOldSong(data, "Pack", "Zbad", "{no");
    EXPECT_EQ(menu::BundleMigration::StripIllegalCharacters("H:ard*"), "Hard");

    migration->ConvertBundles();
    EXPECT_FALSE(migration->confirmScreen->ActiveSelf());
    EXPECT_TRUE(migration->processScreen->ActiveSelf());
    EXPECT_TRUE(migration->Converting());
    // Leaving now would stop the conversion half way: Back does nothing until it is done.
    migration->ReturnToMenu();

    std::vector<float> fills;
    std::vector<std::string> texts;
    int frames = 0;
    // Text and bar are read before each step, so what ConvertBundles set up itself is recorded
    // too. The limit of 100 frames turns a stuck conversion into a failed assert instead of an
    // endless loop.
    while (migration->Converting() && frames < 100) {
        texts.push_back(migration->progressText->text);
        fills.push_back(migration->progressImage->fillAmount);
        game.StepFrames(1);
        ++frames;
    }
    ASSERT_FALSE(migration->Converting());
    // The ReturnToMenu made during the run has had all these frames to load the title; a count of
    // 0 shows it was dropped and not merely delayed.
    EXPECT_EQ(titleBuilt, 0);
    // Plan, one bundle moved, the song list, five songs, the move list, one bundle... each a frame.
    EXPECT_GE(frames, 8);
    EXPECT_NE(std::find(texts.begin(), texts.end(), Vyxora::kTextConverting), texts.end());
    // The comparison is exact: 2 / 5 has to give the same float as 0.4f.
    EXPECT_NE(std::find(fills.begin(), fills.end(), 0.4f), fills.end()) << "two of five songs done";

    EXPECT_TRUE(migration->completeScreen->ActiveSelf());
    EXPECT_FALSE(migration->processScreen->ActiveSelf());
    EXPECT_TRUE(migration->retryButton->ActiveSelf());
    // The bundle is moved to NewBundles before its songs are converted, so the failure is named by
    // its path there and not by the old one.
    EXPECT_NE(migration->failureText->text.find("NewBundles/Pack/Zbad"), std::string::npos) << migration->failureText->text;
    EXPECT_NE(migration->completeText->text.find("4 songs converted"), std::string::npos) << migration->completeText->text;

    // Fixed, Retry finishes the bundle and hides Retry.
    testing_support::WriteFile(data / "NewBundles" / "Pack" / "Zbad" / "meta.json", OldMeta("Z", "Hard"));
    // Retry is the same call as the first start: it has to take up what is left in NewBundles.
    migration->ConvertBundles();
    EXPECT_TRUE(game.RunUntil([&] { return !migration->Converting(); }, 100));
    EXPECT_TRUE(migration->LastSummary().failures.empty());
    EXPECT_FALSE(migration->retryButton->ActiveSelf());
    EXPECT_TRUE(fs::exists(data / "Bundles" / "Pack" / "Zbad" / "Chart-hard.json"));

    migration->ReturnToMenu();
    // The scene is built in the frame after the request, so the count is read only after a step.
    game.StepFrames(1);
    EXPECT_EQ(titleBuilt, 1);
}

// One song with a meta that is not JSON: the bundle's other songs play, the game opens on the
// menu with a notice once instead of on this screen at every start, and the screen comes back,
// saying where the songs are, once the song is mended.
TEST_F(BundleMigrationTest, ABrokenSongKeepsNeitherItsBundleNorTheGameOnThisScreen) {
    const fs::path data = game.DataPath();
    for (int i = 0; i < 3; ++i) AddOldSong(data, "Pack", "S" + std::to_string(i), OldMeta("S", "Hard"));
    AddOldSong(data, "Pack", "Zbad", "{no");
    EXPECT_EQ(content::FirstSceneKey(data), "Migration");
    // The question counts the broken song as well: three good ones and Zbad make 4.
    EXPECT_NE(menu::BundleMigration::QuestionFor(data).find("4 songs in the old folder layout (\"Songs\")"), std::string::npos)
        << menu::BundleMigration::QuestionFor(data);

    migration->ConvertBundles();
    ASSERT_TRUE(game.RunUntil([&] { return !migration->Converting(); }, 100));
    EXPECT_NE(migration->completeText->text.find("1 song left behind"), std::string::npos) << migration->completeText->text;
    EXPECT_EQ(migration->failureText->text.find("waits in"), std::string::npos) << "no bundle waits whole";
    for (const char* song : {"S0", "S1", "S2"})
        EXPECT_TRUE(fs::exists(data / "Bundles" / "Pack" / song / "Chart-hard.json")) << song << " is in free play's folder";
    EXPECT_FALSE(fs::exists(data / "Bundles" / "Pack" / "Zbad"));

    // Notices outlive a single call, so they are cleared first; the one found below can then only
    // come from this FirstSceneKey call, which posts as well as answers.
    platform::Notices::Clear();
    EXPECT_EQ(content::FirstSceneKey(data), "Menu");
    EXPECT_TRUE(platform::Notices::Posted("conversion-left"));
    const auto told = platform::Notices::Take();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("waits in NewBundles"), std::string::npos) << told[0];
    EXPECT_NE(game.LogText().find("NewBundles/Pack/Zbad: meta.json cannot be read"), std::string::npos) << game.LogText();
    // Cleared again, so that a second posting would show.
    platform::Notices::Clear();
    EXPECT_EQ(content::FirstSceneKey(data), "Menu");
    EXPECT_FALSE(platform::Notices::Posted("conversion-left")) << "told once";

    testing_support::WriteFile(data / "NewBundles" / "Pack" / "Zbad" / "meta.json", OldMeta("Z", "Hard"));
    // Nothing but the content of meta.json has changed, so the choice of scene must depend on
    // whether that file can be read now.
    EXPECT_EQ(content::FirstSceneKey(data), "Migration");
    const std::string question = menu::BundleMigration::QuestionFor(data);
    EXPECT_NE(question.find("1 song an earlier conversion left in \"NewBundles\""), std::string::npos) << question;
    // No song is left in the old layout, so the question must not speak of that folder.
    EXPECT_EQ(question.find("\"Songs\""), std::string::npos) << question;
}

}  // namespace
