// The media backend on its engine: screen size, when pushed events arrive, the timed
// screenshot of a headless run, and headless audio following the frame clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "MediaTestKit.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioSourceCore.h"
#include "platform/ui/Input.h"
#include "platform/world/Camera.h"
#include "support/TempDir.h"

namespace {

using namespace media_test;
using platform::media::Display;
using platform::media::MediaBackend;
using platform::media::MediaOptions;
using platform::render::InputEventType;
using platform::render::Key;

TEST(MediaBackend, HeadlessSetsTheScreenAndRegistersItself) {
    testing_support::HeadlessGame game;
    EXPECT_EQ(MediaBackend::Current(), nullptr);
    {
        MediaOptions options;
        options.display = Display::Headless;
        options.size = {1024, 768};
        MediaBackend media(game.engine(), options);
        EXPECT_EQ(MediaBackend::Current(), &media);
        EXPECT_EQ(game.engine().ScreenWidth(), 1024);
        EXPECT_EQ(game.engine().ScreenHeight(), 768);
        EXPECT_EQ(media.GetWindow(), nullptr);
        EXPECT_EQ(media.Audio().Mode(), platform::audio::AudioMode::Clock);
        EXPECT_EQ(media.Device().OutputSize(), (platform::render::SizeI{1024, 768}));
    }
    EXPECT_EQ(MediaBackend::Current(), nullptr);
    // The hooks went with it: frames run without touching the media layer.
    game.StepFrames(2);
}

TEST(MediaBackend, PushedEventsArriveInTheNextFramesInputPhase) {
    MediaTestKit kit;
    kit.Push(platform::render::KeyEvent(InputEventType::KeyDown, Key::Enter));
    EXPECT_FALSE(platform::Input::GetKeyDown(Key::Enter));
    kit.Step();
    EXPECT_TRUE(platform::Input::GetKeyDown(Key::Enter));
    kit.Push(platform::render::PointerEvent(InputEventType::PointerMove, 0, {12, 34}));
    kit.Step();
    EXPECT_FALSE(platform::Input::GetKeyDown(Key::Enter));
    EXPECT_EQ(platform::Input::PointerPosition(), (Vector2{12, 34}));

    platform::render::InputEvent quit;
    quit.type = InputEventType::QuitRequested;
    kit.Push(quit);
    EXPECT_FALSE(kit.engine().QuitRequested());
    kit.Step();
    EXPECT_TRUE(kit.engine().QuitRequested());
}

TEST(MediaBackend, HeadlessScreenshotIsTheFirstFrameAtItsTime) {
    testing_support::TempDir folder;
    testing_support::HeadlessGame game;
    MediaOptions options;
    options.display = Display::Headless;
    options.size = {320, 180};
    options.screenshotPath = folder.Path() / "shot.png";
    options.screenshotAtSeconds = 0.5;
    MediaBackend media(game.engine(), options);
    GameObject& cameraObject = game.engine().CreateObject("Camera");
    cameraObject.AddComponent<platform::Camera>();
    // A box that moves a tenth of a unit per frame: the picture tells which frame it is.
    GameObject& box = game.engine().CreateObject("Box");
    auto& renderer = box.AddComponent<platform::SpriteRenderer>();
    auto sprite = std::make_shared<platform::render::Sprite>();
    sprite->texture = media.Device().CreateTexture(DecodedImage(100, 100, kRed));  // a unit square
    renderer.sprite = sprite;

    int frames = 0;
    while (!media.ScreenshotWritten() && frames < 100) {
        box.transform.localPosition.x = static_cast<float>(frames) * 0.1f - 3;
        game.StepFrames(1);
        ++frames;
    }
    ASSERT_TRUE(media.ScreenshotWritten());
    EXPECT_EQ(frames, 30);  // 30 / 60 s is the first frame time at or past half a second
    EXPECT_NE(game.LogText().find("Screenshot written to"), std::string::npos);
    const DecodedImage shot = platform::render::DecodeImageFile(*options.screenshotPath);
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 180);
    // The 30th position, x = -0.1 units at 18 px per unit: the box spans 149.2..167.2. A frame
    // earlier or later would leave one of the two inner samples black.
    EXPECT_TRUE(PixelNear(shot, 150, 90, kRed));
    EXPECT_TRUE(PixelNear(shot, 166, 90, kRed));
    EXPECT_TRUE(PixelNear(shot, 147, 90, kBlack));
    EXPECT_TRUE(PixelNear(shot, 169, 90, kBlack));

    // Written once: later frames leave the file alone.
    std::filesystem::remove(*options.screenshotPath);
    game.StepFrames(3);
    EXPECT_FALSE(std::filesystem::exists(*options.screenshotPath));
}

TEST(MediaBackend, HeadlessAudioFollowsTheFrameClock) {
    MediaTestKit kit;
    auto clip = std::make_shared<platform::audio::AudioClip>();
    clip->name = "silence";
    clip->samples.assign(2 * platform::audio::kMixerSampleRate * 2, 0);  // two seconds of stereo
    platform::audio::AudioSourceCore source(kit.media().Audio().GetMixer());
    source.SetClip(clip);
    source.Play();
    kit.Step(30);
    EXPECT_NEAR(source.TimeSeconds(), 0.5, 1.0 / platform::audio::kMixerSampleRate + 1e-9);
    kit.Step(90);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_NEAR(source.TimeSeconds(), clip->LengthSeconds(), 1e-9);
}

TEST(MediaBackend, AWindowDrawsEveryFrameAndFollowsItsSize) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::HeadlessGame game;
    MediaOptions options;
    options.display = Display::Window;
    options.size = {640, 360};
    MediaBackend media(game.engine(), options);
    ASSERT_NE(media.GetWindow(), nullptr);
    EXPECT_EQ(game.engine().ScreenWidth(), 640);
    GameObject& canvasObject = game.engine().CreateObject("Canvas");
    canvasObject.AddComponent<platform::RectTransform>();
    canvasObject.AddComponent<platform::Canvas>();
    GameObject& box = game.engine().CreateObject("Box", &canvasObject.transform);
    auto& rect = box.AddComponent<platform::RectTransform>();
    rect.anchorMin = {0.5f, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    box.AddComponent<platform::Image>().SetColor({1, 0, 0, 1});
    // The frame loop draws on its own: no DrawFrame here.
    game.StepFrames(1);
    DecodedImage frame = media.Device().ReadPixels();
    EXPECT_TRUE(PixelNear(frame, 600, 180, kRed));
    EXPECT_TRUE(PixelNear(frame, 100, 180, kBlack));

    SDL_SetWindowSize(media.GetWindow()->Native(), 800, 600);
    game.StepFrames(2);
    EXPECT_EQ(game.engine().ScreenWidth(), 800);
    EXPECT_EQ(game.engine().ScreenHeight(), 600);
    frame = media.Device().ReadPixels();
    ASSERT_EQ(frame.width, 800);
    EXPECT_TRUE(PixelNear(frame, 790, 590, kRed));  // the canvas stretched with the window
    EXPECT_TRUE(PixelNear(frame, 390, 300, kBlack));
}

// A window whose picture does not change (a menu at rest) is not drawn again every frame, only
// once in a while; a change, or a new size, is drawn in its own frame.
TEST(MediaBackend, AWindowAtRestIsNotDrawnAgain) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::HeadlessGame game;
    MediaOptions options;
    options.display = Display::Window;
    options.size = {320, 180};
    MediaBackend media(game.engine(), options);
    GameObject& canvasObject = game.engine().CreateObject("Canvas");
    canvasObject.AddComponent<platform::RectTransform>();
    canvasObject.AddComponent<platform::Canvas>();
    GameObject& box = game.engine().CreateObject("Box", &canvasObject.transform);
    box.AddComponent<platform::RectTransform>().sizeDelta = {50, 50};
    auto& image = box.AddComponent<platform::Image>();
    image.SetColor({1, 0, 0, 1});
    game.StepFrames(2);
    const std::uint64_t shown = media.FramesShown();
    game.StepFrames(20);
    EXPECT_EQ(media.FramesShown(), shown) << "nothing changed";
    image.SetColor({0, 1, 0, 1});
    game.StepFrames(1);
    EXPECT_EQ(media.FramesShown(), shown + 1);
    EXPECT_TRUE(PixelNear(media.Device().ReadPixels(), 160, 90, kGreen));
    game.StepFrames(30);  // half a second at rest: drawn once more anyway
    EXPECT_EQ(media.FramesShown(), shown + 2);
    SDL_SetWindowSize(media.GetWindow()->Native(), 400, 200);
    game.StepFrames(2);
    EXPECT_EQ(media.FramesShown(), shown + 3);
}

TEST(MediaBackend, SaveFrameWritesWhatIsOnScreenNow) {
    testing_support::TempDir folder;
    MediaTestKit kit({200, 100});
    platform::Canvas& canvas = kit.AddCanvas("Canvas", 0, 0, {200, 100});
    kit.AddImage(canvas.transform(), "Left", {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {}, {0, 0}}, kBlue);
    kit.Step();
    const auto path = folder.Path() / "frame.png";
    kit.media().SaveFrame(path);
    const DecodedImage saved = platform::render::DecodeImageFile(path);
    EXPECT_TRUE(PixelNear(saved, 10, 50, kBlue));
    EXPECT_TRUE(PixelNear(saved, 190, 50, kBlack));
}

}  // namespace

namespace {

// With a layout the scenes are drawn into the largest rectangle of its shape, with black bars
// around, and the pointer is measured from that rectangle's corner, on a window resized too.
TEST(MediaBackend, ALayoutFitsTheScreenInsideTheWindowWithBars) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::HeadlessGame game;
    MediaOptions options;
    options.display = Display::Window;
    options.size = {900, 600};
    options.layout = platform::render::SizeI{1280, 720};
    MediaBackend media(game.engine(), options);
    GameObject& canvasObject = game.engine().CreateObject("Canvas");
    canvasObject.AddComponent<platform::RectTransform>();
    canvasObject.AddComponent<platform::Canvas>();
    GameObject& fill = game.engine().CreateObject("Fill", &canvasObject.transform);
    auto& rect = fill.AddComponent<platform::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    fill.AddComponent<platform::Image>().SetColor({1, 0, 0, 1});

    struct Case {
        platform::render::SizeI window;
        platform::render::RectI screen;
    };
    for (const Case& c : {Case{{900, 600}, {0, 47, 900, 506}}, Case{{1280, 400}, {284, 0, 711, 400}}}) {
        SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height));
        SDL_SetWindowSize(media.GetWindow()->Native(), c.window.width, c.window.height);
        game.StepFrames(2);
        EXPECT_EQ(media.ScreenRect(), c.screen);
        EXPECT_EQ(game.engine().ScreenWidth(), c.screen.w);
        EXPECT_EQ(game.engine().ScreenHeight(), c.screen.h);
        const DecodedImage frame = media.Device().ReadPixels();
        ASSERT_EQ(frame.width, c.window.width);
        // The canvas fills the screen and nothing beyond it.
        EXPECT_TRUE(PixelNear(frame, c.screen.x + 2, c.screen.y + 2, kRed));
        EXPECT_TRUE(PixelNear(frame, c.screen.x + c.screen.w - 3, c.screen.y + c.screen.h - 3, kRed));
        if (c.screen.y > 0) {
            EXPECT_TRUE(PixelNear(frame, 450, c.screen.y - 3, kBlack)) << "the bar above";
            EXPECT_TRUE(PixelNear(frame, 450, c.screen.y + c.screen.h + 2, kBlack)) << "the bar below";
        } else {
            EXPECT_TRUE(PixelNear(frame, c.screen.x - 3, 200, kBlack)) << "the bar on the left";
            EXPECT_TRUE(PixelNear(frame, c.screen.x + c.screen.w + 2, 200, kBlack)) << "the bar on the right";
        }
        media.PushEvent(platform::render::PointerEvent(InputEventType::PointerMove, 0,
                                                       {static_cast<float>(c.screen.x + 10), static_cast<float>(c.screen.y + 20)}));
        game.StepFrames(1);
        EXPECT_EQ(platform::Input::PointerPosition(), (Vector2{10, 20})) << "from the screen's corner";
    }
}

}  // namespace
