// The menu scene's catalogue component: who becomes the shared instance, how it fills itself
// from the menu catalogue, and what it does when the catalogue cannot be read.
#include <gtest/gtest.h>

#include <filesystem>

#include "ContentFolder.h"
#include "content/MenuAsyncData.h"
#include "platform/Notice.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "support/HeadlessGame.h"

namespace {

using content::MenuAsyncData;

// Each test gets a fresh game and content folder. The folder is made current in the constructor,
// before a test can add a component, because MenuAsyncData reads the catalogue as soon as it is
// added to a live object.
class MenuAsyncDataTest : public ::testing::Test {
protected:
    MenuAsyncDataTest() { content::UseContentFolder(folder.Root()); }

    testing_support::HeadlessGame game;
    content_test::ContentFolder folder;
};

TEST_F(MenuAsyncDataTest, TheFirstLiveComponentIsTheInstanceAndFillsItself) {
    auto& first = game.MakeObject("menu data").AddComponent<MenuAsyncData>();
    EXPECT_EQ(MenuAsyncData::Instance.Get(), &first);
    EXPECT_TRUE(first.loadError.empty()) << first.loadError;
    ASSERT_EQ(first.bundleAsyncDatas.size(), 2u);
    EXPECT_EQ(first.bundleAsyncDatas[0].songs[0].assetName, "K_one");
    ASSERT_NE(first.bundleAsyncDatas[0].songs[0].Cover, nullptr);
    ASSERT_EQ(first.storyMenus.size(), 1u);
    EXPECT_EQ(first.storyMenus[0].SaveName, "weekK");

    auto& second = game.MakeObject("another").AddComponent<MenuAsyncData>();
    EXPECT_EQ(MenuAsyncData::Instance.Get(), &first) << "a live instance is kept";
    // Not being the instance does not stop a component from filling its own lists.
    EXPECT_EQ(second.bundleAsyncDatas.size(), 2u);

    // A new menu scene brings a new component, which takes over once the old one is gone.
    game.engine().Destroy(first.gameObject());
    // Both go, so that no live component is left to be the instance; the frame step lets the
    // destruction take effect before Instance is read.
    game.engine().Destroy(second.gameObject());
    game.StepFrames(1);
    EXPECT_TRUE(MenuAsyncData::Instance.IsEmpty());
    auto& next = game.MakeObject("next menu").AddComponent<MenuAsyncData>();
    EXPECT_EQ(MenuAsyncData::Instance.Get(), &next);
}

TEST_F(MenuAsyncDataTest, ACopyOfAnAuthoredTemplateKeepsItsListsAndLoadsNothing) {
    auto& templateObject = game.MakeObject("template");
    // Switched off before the component is added, so the component neither becomes the instance
    // nor fills its lists from the catalogue. The entry written below is then the only one.
    templateObject.SetActive(false);
    auto& authored = templateObject.AddComponent<MenuAsyncData>();
    authored.bundleAsyncDatas.resize(1);
    authored.bundleAsyncDatas[0].BundleName = "<b>Authored</b>";
    // Read before the copy is made: the same count after the copy goes live shows that no picture
    // was decoded for it.
    const std::size_t decodesBefore = platform::assets::Catalogue::Current().PictureDecodes();

    auto& copy = game.engine().Instantiate(templateObject);
    copy.SetActive(true);
    auto* data = copy.GetComponent<MenuAsyncData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(MenuAsyncData::Instance.Get(), data);
    ASSERT_EQ(data->bundleAsyncDatas.size(), 1u);
    EXPECT_EQ(data->bundleAsyncDatas[0].BundleName, "<b>Authored</b>");
    EXPECT_EQ(platform::assets::Catalogue::Current().PictureDecodes(), decodesBefore);
}

TEST_F(MenuAsyncDataTest, AnUnreadableCatalogueLeavesEmptyListsAndSaysWhy) {
    // This is valid JSON, so the error has to come from resolving the Cover picture, and it must
    // give both the file and the path to the entry inside it.
    folder.Write("catalogue/menu.json", R"({"bundleAsyncDatas": [{"songs": [{"Cover": "art/none.png"}]}]})");
    auto& data = game.MakeObject("menu data").AddComponent<MenuAsyncData>();
    EXPECT_TRUE(data.bundleAsyncDatas.empty());
    EXPECT_TRUE(data.storyMenus.empty());
    EXPECT_NE(data.loadError.find("catalogue/menu.json"), std::string::npos) << data.loadError;
    EXPECT_NE(data.loadError.find("bundleAsyncDatas[0].songs[0].Cover"), std::string::npos) << data.loadError;
    EXPECT_NE(game.LogText().find(data.loadError), std::string::npos);
    // Runs on with the empty lists, so that a failure in a later update would show up as well.
    game.StepFrames(2);
}

TEST_F(MenuAsyncDataTest, AContentFolderGoneDuringPlayIsToldNotAnEmptyMenu) {
    game.MakeObject("first menu").AddComponent<MenuAsyncData>();
    // Drops whatever the first load may have left, so that the single notice counted below belongs
    // to the second load alone.
    platform::Notices::Clear();
    // The first component is still alive and would be kept as the instance, so the reference is
    // cleared by hand to let the next one take over.
    MenuAsyncData::Instance.Reset();
    // The folder goes while a song plays; the menu comes back.
    std::filesystem::remove_all(folder.Root() / "catalogue");
    auto& data = game.MakeObject("menu data").AddComponent<MenuAsyncData>();
    EXPECT_TRUE(data.bundleAsyncDatas.empty());
    const auto told = platform::Notices::Take();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("The song list could not be read"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("catalogue/scenes/Menu.json"), std::string::npos) << "names the file: " << told[0];
}

}  // namespace
