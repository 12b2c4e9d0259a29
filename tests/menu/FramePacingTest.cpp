// The frame-rate setting: what each value asks of the frame loop and how the options step it.
#include <gtest/gtest.h>

#include "menu/FramePacing.h"
#include "menu/OptionsV2.h"
#include "platform/Engine.h"

namespace {

using menu::OptionsV2;

// Follows the frame-rate setting from its value to the engine: FrameRateFor and MaxFpsText turn it
// and the display's rate into a loop rate and a label, StepMaxFpsChoice moves it, and
// ApplyFramePacing hands it over. A loop rate of 0 means no limit.
TEST(FramePacing, EachSettingGivesItsRate) {
    struct Case {
        int maxFps, displayHz, fps;
        const char* text;
    };
    const Case cases[] = {
        {OptionsV2::kMaxFpsDisplay, 144, 144, "Display 144 Hz"},
        {OptionsV2::kMaxFpsDisplay, 0, menu::kFallbackRefreshHz, "Display 60 Hz"},  // a virtual display
        {240, 60, 240, "240 fps"},
        {75, 144, 75, "75 fps"},  // a rate typed into the record is honoured
        {OptionsV2::kMaxFpsUnlimited, 144, 0, "Unlimited"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(menu::FrameRateFor(c.maxFps, c.displayHz), c.fps);
        EXPECT_EQ(menu::MaxFpsText(c.maxFps, c.displayHz), c.text);
    }
}

TEST(FramePacing, TheOptionsStepThroughTheChoicesAndStopAtTheEnds) {
    struct Case {
        int from, step, to;
    };
    // -1 is unlimited and lies above 240, although it is the smallest number. A rate that is not
    // among the choices goes to the neighbour in the step's direction: 75 becomes 120 upwards and
    // 60 downwards.
    const Case cases[] = {
        {0, 1, 60},   {60, 1, 120}, {144, 1, 240}, {240, 1, -1}, {-1, 1, -1},
        {-1, -1, 240}, {60, -1, 0}, {0, -1, 0},    {75, 1, 120}, {75, -1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.step));
        EXPECT_EQ(menu::StepMaxFpsChoice(c.from, c.step), c.to);
    }
}

TEST(FramePacing, TheRealLoopTakesTheSettingAndAManualClockKeepsItsStep) {
    OptionsV2::maxFps = 144;
    OptionsV2::vsync = true;
    {
        platform::Engine engine(platform::Engine::Options{platform::Engine::ClockMode::Real});
        menu::ApplyFramePacing(engine);
        EXPECT_EQ(engine.TargetFrameRate(), 144);
        EXPECT_TRUE(engine.Vsync());
        OptionsV2::maxFps = OptionsV2::kMaxFpsUnlimited;
        menu::ApplyFramePacing(engine);
        EXPECT_EQ(engine.TargetFrameRate(), 0);
    }
    platform::Engine::Options manual;
    manual.clock = platform::Engine::ClockMode::Manual;
    manual.targetFrameRate = 30;
    platform::Engine engine(manual);
    menu::ApplyFramePacing(engine);
    // The settings still say unlimited with vsync on, yet the engine keeps its own 30 and no
    // vsync, so stepped frames keep their length.
    EXPECT_EQ(engine.TargetFrameRate(), 30);
    EXPECT_FALSE(engine.Vsync());
}

}  // namespace
