// A week's video as the player meets it: its subtitles on the video's own clock, its sound at
// the song's music volume, and a video that cannot play told once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "menu/OptionsV2.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"
#include "story/StoryKit.h"
#include "story/SubtitleDisplayer.h"
#include "story/SubtitleOverlay.h"
#include "story/ZorvikStoryObject.h"
#include "support/HeadlessGame.h"

namespace {

namespace fs = std::filesystem;

// The demo videos: 4 seconds each.
fs::path DemoVideos() {
    const char* content = std::getenv("BEATDUEL_DEMO_CONTENT");
    return content ? fs::path(content) / "videos" : fs::path();
}

bool Shows(const story::SubtitleDisplayer& subtitles, const std::string& text) {
    return (subtitles.Text->text == text && subtitles.Text->GetColor().a > 0.0f) ||
           (subtitles.Text2->text == text && subtitles.Text2->GetColor().a > 0.0f);
}

TEST(StoryVideo, SubtitlesFollowTheVideosClockFromItsFirstPictureToItsLast) {
    if (!fs::is_regular_file(DemoVideos() / "apple.mp4")) GTEST_SKIP() << "no demo videos";
    testing_support::HeadlessGame game(100, testing_support::HeadlessGame::BackgroundWork::Awaited);
    platform::media::MediaOptions options;
    options.display = platform::media::Display::Headless;
    platform::media::MediaBackend media(game.engine(), options);
    platform::video::SetVideoFolder(DemoVideos());
    story::SubtitleDisplayer& subtitles = story::BuildSubtitleOverlay(game.engine(), "apple.mp4", 0.2f);
    // The last line runs to the video's last picture, as a closing line of an editor does.
    subtitles.Subtitle = "1\n00:00:01,000 --> 00:00:02,000\nQuiet orchard\n\n2\n00:00:02,500 --> 00:00:04,000\nThe apple falls\n";
    const auto video = platform::video::PlayFullScreen("apple.mp4");
    subtitles.StartSubtitles(video);

    double firstShown = -1.0, fallShown = -1.0, lastQuiet = -1.0;
    while (!video->IsDone() && game.engine().FrameCount() < 1000) {
        game.StepFrames(1);
        const double at = video->PositionSeconds();
        if (Shows(subtitles, "Quiet orchard")) {
            if (firstShown < 0) firstShown = at;
            lastQuiet = at;
        }
        if (fallShown < 0 && Shows(subtitles, "The apple falls")) fallShown = at;
    }
    ASSERT_EQ(video->Outcome(), platform::video::VideoOutcome::Finished) << video->Error();
    // A line starts fading in a third of the fade time after it is due (0.2 s fades: 0.07 s),
    // on the video's clock, not after the display's own opening.
    EXPECT_NEAR(firstShown, 1.0 + 0.2 / 3, 0.03);
    EXPECT_NEAR(fallShown, 2.5 + 0.2 / 3, 0.03);
    // The old line fades out as the next one comes; it is gone while the apple falls.
    EXPECT_LT(lastQuiet, 2.0 + 0.2 + 0.03);
}

content::WeekRecord ZorvikWith(std::string video) {
    content::WeekRecord week;
    week.BundleName = "Zorvik";
    week.kind = content::CutsceneKind::Zorvik;
    week.video = std::move(video);
    week.audioClips = {story_test::Clip(0.1), story_test::Clip(0.1), story_test::Clip(0.1)};
    week.DialogSprite = {story_test::Picture("box0"), story_test::Picture("box1"), story_test::Picture("box2")};
    week.GFSprite = {story_test::Picture("gf0"), story_test::Picture("gf1"), story_test::Picture("gf2")};
    week.DialogData.push_back({"line", content::CharType::boyfriend});
    return week;
}

TEST(StoryVideo, AWeeksVideoPlaysAtTheMusicVolume) {
    if (!fs::is_regular_file(DemoVideos() / "apple.mp4")) GTEST_SKIP() << "no demo videos";
    for (const float volume : {0.0f, 0.3f, 1.0f}) {
        story_test::StoryKit kit;
        platform::video::SetVideoFolder(DemoVideos());
        auto& zorvik = kit.BuildAs<story::ZorvikStoryObject>(ZorvikWith("apple.mp4"));
        // As the song hands over its run's settings before Init.
        zorvik.settings.instVolume = volume;
        zorvik.Init(0);
        kit.Step(2);
        platform::GameObject* video = kit.Engine().FindObject("Full-screen video apple.mp4");
        ASSERT_NE(video, nullptr);
        EXPECT_FLOAT_EQ(video->GetComponent<platform::AudioSource>()->volume, volume);
    }
}

TEST(StoryVideo, AMissingVideoIsOneWarning) {
    story_test::StoryKit kit;
    auto& zorvik = kit.BuildAs<story::ZorvikStoryObject>(ZorvikWith("no-such-video.mp4"));
    zorvik.Init(0);
    kit.Step(3);
    const std::string log = kit.Log();
    std::size_t warnings = 0;
    for (std::size_t at = log.find("Warning:"); at != std::string::npos; at = log.find("Warning:", at + 1))
        warnings += log.find("no-such-video.mp4", at) < log.find('\n', at);
    EXPECT_EQ(warnings, 1u) << log;
}

}  // namespace
