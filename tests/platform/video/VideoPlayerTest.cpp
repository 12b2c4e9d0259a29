// Full-screen video on the manual clock: a generated file plays to its end with its sound, the
// pictures follow the sound's clock, the run is the same every time, and files that cannot be
// played finish at once with a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Component.h"
#include "platform/Operation.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Selectable.h"
#include "platform/video/VideoPlayer.h"
#include "platform/media/MediaTestKit.h"
#include "support/AllocationCounter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::video::PlayFullScreen;
using platform::video::VideoOutcome;
using platform::video::VideoPlayback;

// The demo videos: 480 x 270, 24 pictures a second, 4 seconds, stereo AAC.
fs::path DemoVideos() {
    const char* content = std::getenv("BEATDUEL_DEMO_CONTENT");
    return content ? fs::path(content) / "videos" : fs::path();
}

class VideoPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_regular_file(DemoVideos() / "apple.mp4")) GTEST_SKIP() << "no demo videos at " << DemoVideos();
    }
};

// A headless game drawing offscreen at `size`, with the demo videos (the game's reset of the
// statics comes first).
struct VideoKit : media_test::MediaTestKit {
    explicit VideoKit(platform::render::SizeI size) : MediaTestKit(size) { platform::video::SetVideoFolder(DemoVideos()); }
};

// What one frame of a playback looked like from outside.
struct FrameRecord {
    double positionSeconds;
    std::uint64_t picturesShown;
    bool soundPlaying;
    double soundSeconds;
    bool operator==(const FrameRecord&) const = default;
};

std::vector<FrameRecord> PlayToEnd(media_test::MediaTestKit& kit, const std::string& file,
                                   std::shared_ptr<const VideoPlayback>& playback) {
    playback = PlayFullScreen(file);
    std::vector<FrameRecord> frames;
    while (!playback->IsDone() && frames.size() < 600) {
        kit.Step();
        const platform::GameObject* object = kit.engine().FindObject("Full-screen video " + file);
        const auto* sound = object ? object->GetComponent<platform::AudioSource>() : nullptr;
        frames.push_back({playback->PositionSeconds(), playback->PicturesShown(), sound && sound->IsPlaying(),
                          sound ? sound->Time() : -1.0});
    }
    return frames;
}

TEST_F(VideoPlayerTest, PlaysAGeneratedFileToItsEndWithItsSoundAndPicturesOnTheSoundsClock) {
    VideoKit kit({640, 480});
    std::shared_ptr<const VideoPlayback> playback;
    const std::vector<FrameRecord> frames = PlayToEnd(kit, "apple.mp4", playback);

    ASSERT_EQ(playback->Outcome(), VideoOutcome::Finished) << playback->Error();
    EXPECT_TRUE(playback->HasSound());
    EXPECT_NEAR(playback->DurationSeconds(), 4.0, 0.05);
    // Four seconds at 60 frames a second, and every one of the 96 pictures was on screen.
    EXPECT_GE(frames.size(), 240u);
    EXPECT_LE(frames.size(), 246u);
    EXPECT_EQ(playback->PicturesShown(), 96u);
    int playingFrames = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const FrameRecord& f = frames[i];
        if (!frames[i - 1].soundPlaying) continue;
        ++playingFrames;
        // The picture clock is the sound's position as the frame began (the mixer moves on at
        // the frame's end), and the picture shown is the one due then.
        EXPECT_DOUBLE_EQ(f.positionSeconds, frames[i - 1].soundSeconds) << "frame " << i;
        const auto due = std::min<std::uint64_t>(96, static_cast<std::uint64_t>(std::floor(f.positionSeconds * 24 + 1e-9)) + 1);
        EXPECT_EQ(f.picturesShown, due) << "frame " << i << " at " << f.positionSeconds << " s";
    }
    EXPECT_GE(playingFrames, 235);
    // Once it has ended the video's canvas is gone and the screen is what lies under it.
    kit.Step();
    EXPECT_EQ(kit.engine().FindObject("Full-screen video apple.mp4"), nullptr);
}

TEST_F(VideoPlayerTest, FitsThePictureIntoTheScreenOnBlack) {
    VideoKit kit({640, 480});
    // A white canvas under the video shows where the video does not cover it.
    auto& under = kit.AddCanvas("Under");
    kit.AddImage(under.transform(), "White", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}}, media_test::kWhite);
    auto playback = PlayFullScreen("apple.mp4");
    kit.Step(60);
    ASSERT_FALSE(playback->IsDone());
    const auto frame = kit.Frame();
    // 480 x 270 fitted into 640 x 480 is 640 x 360: black bands of 60 pixels above and below.
    const auto black = [](platform::render::Rgba8 p) { return p.r < 8 && p.g < 8 && p.b < 8; };
    EXPECT_EQ(media_test::CountPixels(frame, {0, 0, 640, 58}, black), 640 * 58);
    EXPECT_EQ(media_test::CountPixels(frame, {0, 422, 640, 58}, black), 640 * 58);
    // The picture itself: the dusk sky at the top, the grass at the bottom.
    const auto sky = frame.At(600, 80), grass = frame.At(600, 400);
    EXPECT_GT(sky.b, sky.g) << media_test::Describe(sky);
    EXPECT_GT(grass.g, grass.r) << media_test::Describe(grass);
}

TEST_F(VideoPlayerTest, PressesDuringTheVideoReachNothingUnderIt) {
    VideoKit kit({1280, 720});
    auto& under = kit.AddCanvas("Under");
    auto& image = kit.AddImage(under.transform(), "Skip", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 200}});
    auto& button = image.gameObject().AddComponent<platform::Button>();
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });
    auto playback = PlayFullScreen("apple.mp4");
    kit.Step(10);
    for (int i = 0; i < 3; ++i) {
        kit.Push(platform::render::PointerEvent(platform::render::InputEventType::PointerDown, 0, {640, 360}));
        kit.Step();
        kit.Push(platform::render::PointerEvent(platform::render::InputEventType::PointerUp, 0, {640, 360}));
        kit.Step();
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(playback->IsDone());
    // Once the video is over the same press reaches the button.
    ASSERT_TRUE(kit.game().RunUntil([&] { return playback->IsDone(); }, 300));
    kit.Step();
    kit.Push(platform::render::PointerEvent(platform::render::InputEventType::PointerDown, 0, {640, 360}));
    kit.Step();
    kit.Push(platform::render::PointerEvent(platform::render::InputEventType::PointerUp, 0, {640, 360}));
    kit.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(VideoPlayerTest, SteadyPlaybackAllocatesNothing) {
    VideoKit kit({640, 360});
    auto playback = PlayFullScreen("rushcut.mp4");
    for (int i = 0; i < 30; ++i) {  // open, first pictures, textures made, drawing lists grown
        kit.Step();
        kit.media().DrawFrame();
    }
    const std::uint64_t before = playback->PicturesShown();
    testing_support::StartCountingAllocations();
    for (int i = 0; i < 60; ++i) {
        kit.Step();
        kit.media().DrawFrame();
    }
    const long allocations = testing_support::StopCountingAllocations();
    EXPECT_EQ(allocations, 0);
    EXPECT_GE(playback->PicturesShown() - before, 23u);  // a second of pictures went by
}

TEST_F(VideoPlayerTest, TwoRunsShowTheSamePicturesOnTheSameFrames) {
    std::vector<FrameRecord> first, second;
    {
        VideoKit kit({320, 180});
        std::shared_ptr<const VideoPlayback> playback;
        first = PlayToEnd(kit, "rushcut.mp4", playback);
        EXPECT_EQ(playback->Outcome(), VideoOutcome::Finished);
    }
    {
        VideoKit kit({1280, 720});
        std::shared_ptr<const VideoPlayback> playback;
        second = PlayToEnd(kit, "rushcut.mp4", playback);
    }
    EXPECT_EQ(first, second);
}

// A routine that plays a video, awaits its end and notes how and when it went on.
class VideoWatcher : public platform::Component {
public:
    std::shared_ptr<const VideoPlayback> playback;
    platform::OperationResult<VideoOutcome> result;
    std::uint64_t resumedOnFrame = 0;
    bool resumed = false;

    platform::Routine Watch(std::string file) {
        playback = PlayFullScreen(file);
        const platform::Operation<VideoOutcome> ended = playback->Ended();
        result = co_await ended;
        resumedOnFrame = gameObject().engine().FrameCount();
        resumed = true;
    }
};

TEST_F(VideoPlayerTest, ARoutineAwaitsTheEndOnAnEngineThatHoldsFramesForBackgroundWork) {
    // Such an engine blocks a frame for background work a routine awaits; a video is frame
    // work and must not be waited for that way, or it would never get its frames.
    testing_support::HeadlessGame game(60, testing_support::HeadlessGame::BackgroundWork::Awaited);
    platform::media::MediaOptions options;
    options.display = platform::media::Display::Headless;
    options.size = {320, 180};
    platform::media::MediaBackend media(game.engine(), options);
    platform::video::SetVideoFolder(DemoVideos());
    auto& watcher = game.MakeObject("Watcher").AddComponent<VideoWatcher>();
    watcher.StartRoutine(watcher.Watch("apple.mp4"), "watch");
    ASSERT_TRUE(game.RunUntil([&] { return watcher.resumed; }, 300));
    ASSERT_TRUE(watcher.result.Succeeded()) << watcher.result.Error();
    EXPECT_EQ(watcher.result.Value(), VideoOutcome::Finished);
    EXPECT_GE(watcher.resumedOnFrame, 240u);
}

TEST_F(VideoPlayerTest, AVideoCutShortByItsSceneReportsStopped) {
    VideoKit kit({320, 180});
    auto& watcher = kit.engine().CreateObject("Watcher").AddComponent<VideoWatcher>();
    kit.engine().KeepAcrossLoads(watcher.gameObject());
    watcher.StartRoutine(watcher.Watch("apple.mp4"), "watch");
    kit.Step(30);
    kit.engine().RegisterScene(0, "Empty", [](platform::Engine&) {});
    kit.engine().LoadScene(0);
    kit.Step(2);
    EXPECT_EQ(watcher.playback->Outcome(), VideoOutcome::Stopped);
    EXPECT_TRUE(watcher.result.Stopped());
    EXPECT_EQ(kit.engine().FindObject("Full-screen video apple.mp4"), nullptr);
}

enum class Written { Nothing, Text, StartOfAVideo };

struct UnplayableCase {
    const char* name;
    const char* file;
    Written written;  // what is put into the video folder under that name first
    int framesToFinish;
};

class UnplayableVideo : public testing::TestWithParam<UnplayableCase> {
protected:
    void SetUp() override {
        if (!fs::is_regular_file(DemoVideos() / "apple.mp4")) GTEST_SKIP() << "no demo videos at " << DemoVideos();
    }
};

TEST_P(UnplayableVideo, FinishesAtOnceWithAWarningNamingTheFile) {
    const UnplayableCase& c = GetParam();
    testing_support::TempDir folder;
    if (c.written == Written::Text) std::ofstream(folder.Path() / c.file, std::ios::binary) << "this is not a video";
    if (c.written == Written::StartOfAVideo) {
        // The first 8 KB of a real file: its header is there, its index (at the end) is not.
        std::ifstream in(DemoVideos() / "apple.mp4", std::ios::binary);
        std::vector<char> head(8192);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(folder.Path() / c.file, std::ios::binary).write(head.data(), in.gcount());
    }
    media_test::MediaTestKit kit({320, 180});
    platform::video::SetVideoFolder(folder.Path());
    auto& watcher = kit.engine().CreateObject("Watcher").AddComponent<VideoWatcher>();
    watcher.StartRoutine(watcher.Watch(c.file), "watch");
    ASSERT_TRUE(watcher.playback);
    EXPECT_EQ(watcher.playback->IsDone(), c.framesToFinish == 0);
    kit.Step(c.framesToFinish);
    EXPECT_TRUE(watcher.playback->IsDone());
    EXPECT_EQ(watcher.playback->Outcome(), VideoOutcome::Failed);
    EXPECT_TRUE(watcher.result.Failed());
    EXPECT_NE(watcher.result.Error().find(c.file), std::string::npos) << watcher.result.Error();
    EXPECT_NE(kit.game().LogText().find(std::string("Warning: Video \"") + c.file + "\" cannot be played"),
              std::string::npos)
        << kit.game().LogText();
    // The routine goes on as soon as the playback has ended: at once for a file that is not
    // there, in the routines phase of the frame that found the file undecodable.
    kit.Step(2);
    EXPECT_TRUE(watcher.resumed);
    EXPECT_EQ(watcher.resumedOnFrame, static_cast<std::uint64_t>(c.framesToFinish));
    EXPECT_EQ(kit.engine().FindObject(std::string("Full-screen video ") + c.file), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, UnplayableVideo,
                         testing::Values(UnplayableCase{"Missing", "apple.mp4", Written::Nothing, 0},
                                         UnplayableCase{"OutsideTheFolder", "../apple.mp4", Written::Nothing, 0},
                                         UnplayableCase{"NotAVideo", "broken.mp4", Written::Text, 1},
                                         UnplayableCase{"Truncated", "cut.mp4", Written::StartOfAVideo, 1}),
                         [](const testing::TestParamInfo<UnplayableCase>& info) { return info.param.name; });

}  // namespace
