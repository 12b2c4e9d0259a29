/*
 * Turns the maxFps and vsync settings into what the engine runs at, and steps and words the frame
 * rate for display. A setting is either a rate in frames per second or one of two special values,
 * display and unlimited; FrameRateFor turns these into a number, with 0 meaning no limit.
 * ApplyFramePacing reads the display's rate, resolves the setting and hands both values to the
 * engine, so it has to run again after a setting changes.
 */
#include "menu/FramePacing.h"

#include <algorithm>
#include <iterator>

#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/media/MediaBackend.h"

namespace menu {
namespace {

// Where a setting sits along the choices: unlimited past every rate, the display's rate first.
int Rank(int maxFps) {
    // Unlimited is -1 in kMaxFpsChoices, so its plain number would sort it below 60.
    if (maxFps == OptionsV2::kMaxFpsUnlimited) return 100000;
    return maxFps;
}

}  // namespace

int FrameRateFor(int maxFps, int displayHz) {
    if (maxFps == OptionsV2::kMaxFpsUnlimited) return 0;
    if (maxFps == OptionsV2::kMaxFpsDisplay) return displayHz > 0 ? displayHz : kFallbackRefreshHz;
    // Any other number under 1 becomes 1, since a 0 would reach the engine as unlimited.
    return std::max(maxFps, 1);
}

int StepMaxFpsChoice(int maxFps, int step) {
    constexpr int count = static_cast<int>(std::size(kMaxFpsChoices));
    const int rank = Rank(maxFps);
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (Rank(kMaxFpsChoices[i]) == rank) at = i;
    if (at < 0) {
        // Between two choices (a rate typed into the record): the neighbour on the way.
        int below = 0;
        // A setting of 100 sits after 60 (index 1): down gives 60, up gives 120. Only the sign of
        // step counts here.
        for (int i = 0; i < count; ++i)
            if (Rank(kMaxFpsChoices[i]) < rank) below = i;
        return kMaxFpsChoices[step < 0 ? below : std::min(below + 1, count - 1)];
    }
    return kMaxFpsChoices[std::clamp(at + step, 0, count - 1)];
}

std::string MaxFpsText(int maxFps, int displayHz) {
    if (maxFps == OptionsV2::kMaxFpsUnlimited) return "Unlimited";
    if (maxFps == OptionsV2::kMaxFpsDisplay) return "Display " + std::to_string(FrameRateFor(maxFps, displayHz)) + " Hz";
    return std::to_string(maxFps) + " fps";
}

int DisplayRefreshHz() {
    platform::media::MediaBackend* media = platform::media::MediaBackend::Current();
    platform::render::Window* window = media ? media->GetWindow() : nullptr;
    return window ? window->RefreshRateHz() : 0;
}

void ApplyFramePacing(platform::Engine& engine) {
    if (engine.GetClockMode() != platform::Engine::ClockMode::Real) return;
    const int displayHz = DisplayRefreshHz();
    static bool unknownLogged = false;
    if (OptionsV2::maxFps == OptionsV2::kMaxFpsDisplay && displayHz <= 0 && !unknownLogged) {
        unknownLogged = true;
        platform::Log::Line("Video: the display does not say its refresh rate (" + std::to_string(displayHz) +
                            " Hz); frames are held to " + std::to_string(kFallbackRefreshHz) + " per second");
    }
    const int fps = FrameRateFor(OptionsV2::maxFps, displayHz);
    // Logged only when something changes, so repeated calls stay quiet.
    if (fps != engine.TargetFrameRate() || OptionsV2::vsync != engine.Vsync()) {
        platform::Log::Line("Video: frame rate " + (fps > 0 ? std::to_string(fps) + " per second" : std::string("unlimited")) +
                            ", vsync " + (OptionsV2::vsync ? "on" : "off"));
    }
    engine.SetTargetFrameRate(fps);
    engine.SetVsync(OptionsV2::vsync);
}

}  // namespace menu
