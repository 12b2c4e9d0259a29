/*
 * Checks how Resources turns a name into a sprite: which file it reads, what it remembers and when
 * it makes a texture. The fixture writes real PNG files below the game's data folder and points
 * Resources there. The root and the remembered answers are static state shared by the tests, so
 * SetRoot is also what starts each test afresh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/media/MediaBackend.h"
#include "platform/render/Image.h"
#include "platform/resources/Resources.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

namespace {

// Steps on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A resources folder with two pictures and a broken file.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = game.DataPath() / "content" / "resources";
        std::filesystem::create_directories(root / "WeekBG");
        render::WritePngFile(render::DecodedImage(64, 36, {200, 30, 30, 255}), root / "WeekBG" / "Brindle.png");
        render::WritePngFile(render::DecodedImage(16, 8, {30, 200, 30, 255}), root / "Logo.png");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(root / "WeekBG" / "Broken.png") << "not a picture";
        Resources::SetRoot(root);
    }

    HeadlessGame game;
    std::filesystem::path root;
};

TEST_F(ResourcesTest, LoadsAPictureByPathOnceAndKnowsItsSizeWithoutADevice) {
    const SpritePtr brindle = Resources::LoadSprite("WeekBG/Brindle");
    ASSERT_NE(brindle, nullptr);
    EXPECT_EQ(brindle->texture, nullptr);
    EXPECT_EQ(brindle->region, (render::RectI{0, 0, 64, 36}));
    // The same pointer again means the sprite was remembered and not built a second time.
    EXPECT_EQ(Resources::LoadSprite("WeekBG/Brindle"), brindle);
    const SpritePtr logo = Resources::LoadSprite("Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->region.w, 16);
    EXPECT_EQ(Resources::Root(), root);
}

TEST_F(ResourcesTest, MissingAndBrokenPicturesAnswerNullAndAreLoggedOnce) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Resources::LoadSprite("WeekBG/Nobody"), nullptr);
        EXPECT_EQ(Resources::LoadSprite("WeekBG/Broken"), nullptr);
        EXPECT_EQ(Resources::LoadSprite("WeekBG/"), nullptr);  // a label that yields an empty name
    }
    const std::string log = game.LogText();
    EXPECT_EQ(Count(log, "no picture \"WeekBG/Nobody\""), 1);
    EXPECT_EQ(Count(log, "cannot read the picture \"WeekBG/Broken\""), 1);
    EXPECT_EQ(Count(log, "no picture \"WeekBG/\""), 1);

    // A picture that appears later is found once the root is set again.
    render::WritePngFile(render::DecodedImage(4, 4), root / "WeekBG" / "Nobody.png");
    // The file exists now, but the earlier null answer was remembered, which is also why nine
    // loads logged only three lines.
    EXPECT_EQ(Resources::LoadSprite("WeekBG/Nobody"), nullptr);
    Resources::SetRoot(root);
    EXPECT_NE(Resources::LoadSprite("WeekBG/Nobody"), nullptr);
}

TEST_F(ResourcesTest, MakesTexturesOnTheMediaBackendsDevice) {
    // Loaded with no device, so this sprite has a size but no texture; it must not be handed out
    // again once the backend exists.
    const SpritePtr before = Resources::LoadSprite("WeekBG/Brindle");
    media::MediaOptions options;
    options.display = media::Display::Headless;
    media::MediaBackend media(game.engine(), options);

    const SpritePtr brindle = Resources::LoadSprite("WeekBG/Brindle");
    ASSERT_NE(brindle, nullptr);
    ASSERT_NE(brindle->texture, nullptr);  // made again now that there is a device
    EXPECT_NE(brindle, before);
    EXPECT_EQ(brindle->texture->Size(), (render::SizeI{64, 36}));
    EXPECT_EQ(brindle->PixelSize(), (Vector2{64, 36}));
    EXPECT_EQ(Resources::LoadSprite("WeekBG/Brindle"), brindle);

    // Prefetched pictures decode on a worker and come out the same.
    Resources::Prefetch("Logo");
    Resources::Prefetch("Logo");
    Resources::Prefetch("WeekBG/Nobody");
    // Nothing waits for the worker here, so LoadSprite has to answer correctly whether or not the
    // decoding is finished; the doubled name and the missing file must not upset it.
    const SpritePtr logo = Resources::LoadSprite("Logo");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->texture, nullptr);
    EXPECT_EQ(logo->texture->Size(), (render::SizeI{16, 8}));
    EXPECT_EQ(Resources::LoadSprite("WeekBG/Nobody"), nullptr);
}

}  // namespace
