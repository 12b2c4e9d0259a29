/*
 * Runs one engine frame's input, drawing, sound and pacing, with a window or headless. The
 * constructor builds either set of parts and hangs four callbacks on the engine. InputPhase shifts
 * events into screen coordinates, DrawPhase builds a draw list and draws it only when it is
 * needed, and EndOfFrame saves a due screenshot and presents. DrawPhase has to come before
 * EndOfFrame in a frame, because drewThisFrame_ tells the latter whether the device holds a new
 * picture.
 */
#include "platform/media/MediaBackend.h"

#include <SDL.h>

#include <stdexcept>

#include "platform/Log.h"
#include "platform/render/ScreenFit.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/world/WorldDraw.h"

namespace platform::media {
namespace {

MediaBackend* g_current = nullptr;

}  // namespace

Result<void> CheckDisplay() {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    // A driver other than x11 or wayland, such as SDL's dummy one, needs no display server, so the
    // variables below are not consulted for it.
    if (driver && std::string(driver) != "x11" && std::string(driver) != "wayland") return {};
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        return Error{"No display found (DISPLAY is not set). Run Beat Duel in a desktop session, or under a "
               "virtual display: xvfb-run -a -s \"-screen 0 1280x720x24\" beatduel"};
    }
    return {};
}

MediaBackend::MediaBackend(Engine& engine, MediaOptions options)
    : engine_(engine), options_(std::move(options)), audio_([](std::string_view line) { Log::Warning(line); }) {
    // Read options_ from here on: the parameter has already been moved from.
    if (options_.display == Display::Window) {
        render::WindowSettings settings;
        settings.title = options_.title;
        settings.size = options_.size;
        settings.mode = options_.fullscreen ? render::WindowMode::Fullscreen : render::WindowMode::Windowed;
        window_ = std::make_unique<render::Window>(settings);
        gamepads_ = std::make_unique<input::Gamepads>();
        window_->SetEventSource(gamepads_.get());
        device_ = std::make_unique<render::RenderDevice>(*window_);
        // Starts from SDL's actual state, so the first InputPhase calls SDL only if the engine's
        // setting differs from it.
        screenKeptAwake_ = SDL_IsScreenSaverEnabled() == SDL_FALSE;
        audio_.Open(audio::AudioMode::Device);
    } else {
        device_ = std::make_unique<render::RenderDevice>(options_.size);
        audio_.Open(audio::AudioMode::Clock);
    }
    text_ = std::make_unique<render::TextRenderer>(*device_, fonts_);
    screenEvents_.reserve(256);
    FitScreenToOutput();
    LogDisplayAndSound();
    Input::Reset();
    auto& hooks = engine_.Hooks();
    // The callbacks hold a bare `this`, so the destructor has to clear them before the object
    // goes.
    hooks.input = [this] { InputPhase(); };
    hooks.draw = [this] { DrawPhase(); };
    hooks.waitForNextFrame = [this] { WaitForNextFrame(); };
    hooks.endOfFrame = [this] { EndOfFrame(); };
    previous_ = g_current;
    g_current = this;
}

// A bug report carries the log: it says what the display and the sound device actually gave.
void MediaBackend::LogDisplayAndSound() const {
    const render::SizeI size = device_->OutputSize();
    const std::string pixels = std::to_string(size.width) + "x" + std::to_string(size.height);
    if (window_) {
        // SDL returns null here when no video driver is initialised, and a std::string must not be
        // built from null.
        const char* driver = SDL_GetCurrentVideoDriver();
        SDL_RendererInfo info{};
        const bool known = SDL_GetRendererInfo(device_->Native(), &info) == 0;
        Log::Line(std::string("Video: driver ") + (driver ? driver : "unknown") + ", renderer " +
                  (known && info.name ? info.name : "unknown") + ", window " + pixels + " pixels" +
                  (options_.fullscreen ? " (fullscreen asked)" : ""));
        if (!window_->FullscreenNote().empty()) Log::Line("Video: " + window_->FullscreenNote());
    } else {
        Log::Line("Video: none (headless, offscreen frames of " + pixels + " pixels)");
    }
    if (audio_.Mode() == audio::AudioMode::Device) {
        Log::Line("Audio: " + audio_.DeviceDescription());
    } else {
        Log::Line("Audio: no device (positions follow the frame clock)");
    }
}

void MediaBackend::FitScreenToOutput() {
    // Runs at start and again on each resize, so screen_ and the engine's idea of its size change
    // together.
    screen_ = render::FitScreen(device_->OutputSize(), options_.layout);
    engine_.SetScreenSize(screen_.w, screen_.h);
}

MediaBackend::~MediaBackend() {
    auto& hooks = engine_.Hooks();
    hooks = {};
    audio_.Close();
    // gamepads_ is declared after window_ and so destroyed before it; without this the window
    // would keep a pointer to a dead event source for a moment.
    if (window_) window_->SetEventSource(nullptr);
    g_current = previous_;
}

MediaBackend* MediaBackend::Current() { return g_current; }

// Pointer positions are given in window or offscreen pixels, bars included, since InputPhase
// subtracts the screen's corner from these events too.
void MediaBackend::PushEvent(const render::InputEvent& event) {
    if (window_) {
        window_->PushSyntheticEvent(event);
    } else {
        headlessEvents_.PushSyntheticEvent(event);
    }
}

void MediaBackend::InputPhase() {
    std::span<const render::InputEvent> events;
    if (window_) {
        // The screen-sleep setting belongs to the display, so it is applied here.
        const bool neverSleep = engine_.screenSleep == Engine::ScreenSleep::NeverSleep;
        // SDL is called only when the setting changes, not every frame.
        if (neverSleep != screenKeptAwake_) {
            screenKeptAwake_ = neverSleep;
            if (neverSleep) SDL_DisableScreenSaver();
            else SDL_EnableScreenSaver();
        }
        window_->PumpEvents();
        events = window_->Events();
    } else {
        headlessEvents_.BeginFrame(engine_.GetClock().NowSeconds());
        events = headlessEvents_.Events();
    }
    for (const render::InputEvent& event : events) {
        if (event.type == render::InputEventType::QuitRequested) engine_.Quit();
        if (event.type == render::InputEventType::WindowResized && window_) {
            const render::RectI was = screen_;
            FitScreenToOutput();
            // A resize can leave the fitted rectangle as it was; then nothing is logged.
            if (!(screen_ == was)) {
                const render::SizeI size = device_->OutputSize();
                Log::Line("Window resized to " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                          " pixels, the screen " + std::to_string(screen_.w) + "x" + std::to_string(screen_.h) +
                          " at " + std::to_string(screen_.x) + "," + std::to_string(screen_.y));
            }
        }
        // The new draw list may equal the shown one even though the window's contents are gone, so
        // the comparison in DrawPhase has to be overridden.
        if (event.type == render::InputEventType::WindowResized || event.type == render::InputEventType::AppResumed)
            redrawNeeded_ = true;
    }
    // With the corner at 0,0 the shift would change nothing, so the events go through without a
    // copy.
    if (screen_.x == 0 && screen_.y == 0) {
        Input::BeginFrame(events);
        return;
    }
    // Between bars, the pointer is measured from the screen's corner; over a bar it lies
    // outside the screen and meets nothing.
    screenEvents_.assign(events.begin(), events.end());
    // With the screen at 0,40, a pointer at y 100 becomes y 60, and one over the top bar at y 10
    // becomes y -30.
    const Vector2 corner{static_cast<float>(screen_.x), static_cast<float>(screen_.y)};
    for (render::InputEvent& event : screenEvents_) {
        switch (event.type) {
            case render::InputEventType::PointerDown:
            case render::InputEventType::PointerMove:
            case render::InputEventType::PointerUp:
            case render::InputEventType::PointerScroll:
                event.position = event.position - corner;
                break;
            default:
                break;
        }
    }
    Input::BeginFrame(screenEvents_);
}

void MediaBackend::BuildDrawList() {
    drawList_.Clear();
    const render::SizeI size{screen_.w, screen_.h};
    // The pass number that comes back from the world is where the canvases start, which puts them
    // above it.
    const int pass = AddWorldToDrawList(drawList_, size, 0);
    UiSystem::AddCanvasesToDrawList(drawList_, text_.get(), pass);
}

void MediaBackend::DrawBuiltList() {
    device_->Clear(Color::Black());  // the bars too
    // The clear comes first so that the bars are black; an empty screen leaves nothing further to
    // draw.
    if (screen_.Empty()) return;     // minimised
    device_->SetViewport(screen_);
    drawList_.Draw(*device_);
    device_->SetViewport(std::nullopt);
}

// Neither presents nor touches shownList_ or framesShown_, so the frame loop still compares
// against what the window really shows.
void MediaBackend::DrawFrame() {
    BuildDrawList();
    DrawBuiltList();
}

void MediaBackend::DrawPhase() {
    drewThisFrame_ = false;
    // The small tolerance lets a frame time that rounding left just short, such as 0.9999999999
    // for 1.0, count as having reached it. EndOfFrame repeats the same test and the two must
    // agree.
    const bool screenshotDue = options_.screenshotPath && !screenshotWritten_ &&
                               engine_.TimeSinceStart() + 1e-9 >= options_.screenshotAtSeconds;
    // Headless runs draw only what someone will look at.
    if (!window_ && !screenshotDue) return;
    BuildDrawList();
    // A frame the same as the one on screen (a menu at rest) is not drawn and presented again;
    // now and then it is anyway, in case the system lost the window's pixels.
    constexpr double kLongestUnchangedSeconds = 0.5;
    const double now = engine_.TimeSinceStart();
    // If the last frame was shown at 10.0, an identical one at 10.4 is skipped and one at 10.5 is
    // drawn. A due screenshot always draws, because the device must hold a fresh picture to save.
    if (window_ && !screenshotDue && !redrawNeeded_ && now - lastShownAt_ < kLongestUnchangedSeconds &&
        drawList_.SameFrameAs(shownList_)) {
        return;
    }
    DrawBuiltList();
    drewThisFrame_ = true;
    ++framesShown_;
    if (window_) {
        // Swapping keeps the storage of both lists in use; drawList_ now holds the older frame,
        // which the next BuildDrawList clears.
        std::swap(drawList_, shownList_);
        lastShownAt_ = now;
        redrawNeeded_ = false;
    }
}

void MediaBackend::EndOfFrame() {
    audio_.AdvanceFrame(engine_.UnscaledDeltaTime());
    // Saved before Present, since SDL leaves the back buffer's contents undefined after
    // presenting.
    if (drewThisFrame_ && options_.screenshotPath && !screenshotWritten_ &&
        engine_.TimeSinceStart() + 1e-9 >= options_.screenshotAtSeconds) {
        try {
            device_->SavePng(*options_.screenshotPath);
            Log::Line("Screenshot written to " + options_.screenshotPath->string());
        } catch (const std::exception& error) {
            screenshotError_ = "cannot write the screenshot " + options_.screenshotPath->string() + ": " + error.what();
            Log::Warning(screenshotError_);
        }
        // Set after a failure as well, so a path that cannot be written is tried once and not on
        // every later frame.
        screenshotWritten_ = true;
    }
    if (window_ && engine_.Vsync() != vsyncApplied_) {
        // Remembered before the attempt, so a renderer that refuses is asked, and logged, once per
        // change of the setting.
        vsyncApplied_ = engine_.Vsync();
        if (!device_->SetVsync(vsyncApplied_)) Log::Line("Video: this renderer cannot switch vsync");
    }
    // A skipped frame is not presented, which leaves the previous picture on screen.
    if (window_ && drewThisFrame_) device_->Present();
}

void MediaBackend::WaitForNextFrame() {
    const int fps = engine_.TargetFrameRate();
    // The pacer is told only about changes; both start at 0, so an engine target of 0 needs no
    // call. Negative targets are passed on as 0.
    if (fps != pacedFps_) {
        pacedFps_ = fps;
        pacer_.SetTargetFps(fps > 0 ? fps : 0.0);
    }
    const double slice = engine_.BetweenFramesInputSeconds();
    // A positive slice makes the pacer poll the window during the wait, so input is picked up
    // between frames; headless there is no window to poll.
    if (window_ && slice > 0.0) {
        pacer_.WaitForNextFrame(slice, [this] { window_->PollBetweenFrames(); });
    } else {
        pacer_.WaitForNextFrame();
    }
}

void MediaBackend::SaveFrame(const std::filesystem::path& path) {
    DrawFrame();
    device_->SavePng(path);
}

}  // namespace platform::media
