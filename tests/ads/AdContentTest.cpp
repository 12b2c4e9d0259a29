/*
 * Checks how an ad setup is read from a content folder and which problems are reported for it. The
 * first test reads the demo content, while the others write their own setup file into a fixture
 * folder and check again after each change. Parsing throws on a wrongly shaped value, whereas the
 * folder checks collect messages, so the two are tested differently.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/ContentCheck.h"
#include "platform/DataFolder.h"
#include "platform/ads/AdSetup.h"
#include "platform/ads/AdFixture.h"

namespace {

TEST(AdContentTest, TheDemoContentCarriesACompleteAdSetup) {
    const std::filesystem::path demo = std::getenv("BEATDUEL_DEMO_CONTENT");
    ASSERT_TRUE(platform::Files::IsFile(demo / platform::ads::kAdSetupFile));
    EXPECT_TRUE(platform::ads::CheckAdIntegration(demo).empty());
    const platform::ads::AdSetup setup = platform::ads::ReadAdSetup(demo);
    EXPECT_TRUE(platform::ads::IsValidAppKey(setup.appKeyAndroid));
    EXPECT_TRUE(platform::ads::IsValidAppKey(setup.appKeyIos));
    EXPECT_EQ(setup.interstitialIntervalSeconds, 180);
    EXPECT_EQ(setup.firstInterstitialAfterSeconds, 60);
    EXPECT_GE(setup.banners.size(), 1u);
    EXPECT_GE(setup.interstitials.size(), 1u);
    EXPECT_GE(setup.rewardedFrames.size(), 2u) << "a clip, not a still";
}

TEST(AdContentTest, ContentCheckReportsWhatTheAdSetupLacks) {
    testing_support::AdContent content;
    // Runs the whole content check anew on each call, so it sees the file as last written.
    // Problems of other files are dropped, which keeps the counts below about the ad setup alone.
    auto adProblems = [&] {
        std::vector<std::string> found;
        for (const auto& problem : content::CheckContent(content.Root()).problems)
            if (problem.file == platform::ads::kAdSetupFile) found.push_back(problem.message);
        return found;
    };
    EXPECT_TRUE(adProblems().empty());

    // The Android key and the banner are good here, so the three problems come from the short iOS
    // key, the absent image and the empty frame list, in that order.
    platform::Files::WriteText(content.Root() / "ads/setup.json",
                               "{\"appKeyAndroid\":\"1f3a9c07\",\"appKeyIos\":\"xyz\",\"banners\":[\"art/ads/b0.png\"],"
                               "\"interstitials\":[\"art/ads/missing.png\"],\"rewardedFrames\":[]}");
    const auto problems = adProblems();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "\"appKeyIos\" must be 8 hexadecimal digits, not \"xyz\"");
    EXPECT_NE(problems[1].find("missing.png"), std::string::npos) << problems[1];
    EXPECT_EQ(problems[2], "\"rewardedFrames\" names no creative");

    // The text breaks off inside the object, so a single parse problem stands in for all the
    // checks of single fields.
    platform::Files::WriteText(content.Root() / "ads/setup.json", "{\"appKeyAndroid\": 12");
    ASSERT_EQ(adProblems().size(), 1u);
    EXPECT_NE(adProblems().front().find("not valid JSON"), std::string::npos);

    // Without a setup the game has no ads, which is not a fault of the folder.
    platform::Files::Delete(content.Root() / "ads/setup.json");
    EXPECT_TRUE(adProblems().empty());
}

TEST(AdContentTest, BannerPacksNameBannersAndPacks) {
    // The head leaves the object open after the key, so each case below supplies the value and the
    // closing brace.
    const std::string head = "{\"appKeyAndroid\":\"1f3a9c07\",\"banners\":[\"art/ads/b0.png\"],\"bannerPacks\":";
    EXPECT_EQ(platform::ads::ParseAdSetup(head + "{\"art/ads/b0.png\":\"extras\"}}").bannerPacks.at("art/ads/b0.png"), "extras");
    EXPECT_TRUE(platform::ads::ParseAdSetup(head + "null}").bannerPacks.empty());
    // An array in place of the object, and a number in place of a pack name, must both be refused
    // with an error that names the field.
    for (const char* bad : {"[\"art/ads/b0.png\"]}", "{\"art/ads/b0.png\":3}}"}) {
        try {
            (void)platform::ads::ParseAdSetup(head + bad);
            ADD_FAILURE() << bad << " was read";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("\"bannerPacks\""), std::string::npos) << error.what();
        }
    }

    testing_support::AdContent content;
    platform::Files::WriteText(content.Root() / "ads/setup.json",
                               "{\"appKeyAndroid\":\"1f3a9c07\",\"appKeyIos\":\"7be20d54\",\"banners\":[\"art/ads/b0.png\"],"
                               "\"interstitials\":[\"art/ads/b0.png\"],\"rewardedFrames\":[\"art/ads/b0.png\"],"
                               "\"bannerPacks\":{\"art/ads/other.png\":\"extras\",\"art/ads/b0.png\":\"\"}}");
    // Both pack entries are faulty, one with an empty pack name and one for an image that is not a
    // banner. Using one image for all three formats adds no problem.
    const std::vector<std::string> problems = platform::ads::CheckAdIntegration(content.Root());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("\"art/ads/b0.png\" names no pack"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("\"art/ads/other.png\" is not one of the banners"), std::string::npos) << problems[1];
}

}  // namespace
