// A story video with its subtitles, as `beatduel video` shows it, headless on the demo content:
// the subtitles are drawn over the video, they follow the SubRip times, and the scene quits when
// the video has ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/GameObject.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/Image.h"
#include "platform/ui/Text.h"
#include "scenes/VideoPreviewScene.h"
#include "support/HeadlessGame.h"

namespace {

namespace fs = std::filesystem;

fs::path DemoContent() {
    const char* folder = std::getenv("BEATDUEL_DEMO_CONTENT");
    return folder && *folder ? fs::path(folder) : fs::current_path() / "content";
}

TEST(VideoPreviewScene, ShowsTheSubtitlesOverTheVideoAndQuitsAtItsEnd) {
    if (!fs::is_regular_file(DemoContent() / "videos" / "apple.mp4")) GTEST_SKIP() << "no demo videos";
    testing_support::HeadlessGame game;
    platform::media::MediaOptions options;
    options.display = platform::media::Display::Headless;
    options.size = {640, 360};
    platform::media::MediaBackend media(game.engine(), options);
    scenes::BuildVideoPreview(game.engine(), {DemoContent(), "apple.mp4", true, 0.2f});

    // The first subtitle runs from 0.3 s to 1.4 s of the subtitle clock, which starts 0.4 s in.
    game.StepFrames(80);
    const auto* text = game.engine().FindObject("Text")->GetComponent<platform::Text>();
    const auto* text2 = game.engine().FindObject("Text2")->GetComponent<platform::Text>();
    const std::string shown = text->text + text2->text;
    EXPECT_EQ(shown, "The orchard is quiet tonight.");

    // White letters at the bottom of the screen, over the picture.
    media.DrawFrame();
    const platform::render::DecodedImage frame = media.Device().ReadPixels();
    int white = 0;
    for (int y = 300; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            const auto p = frame.At(x, y);
            if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
        }
    EXPECT_GT(white, 200);

    // The tags of "<i>Thud.</i>" are not shown.
    ASSERT_TRUE(game.RunUntil([&] { return text->text == "Thud." || text2->text == "Thud."; }, 120));
    ASSERT_TRUE(game.RunUntil([&] { return game.engine().QuitRequested(); }, 4 * 60));
    EXPECT_NE(game.LogText().find("Video \"apple.mp4\" ended"), std::string::npos);
    EXPECT_EQ(game.LogText().find("Warning"), std::string::npos) << game.LogText();
}

}  // namespace
