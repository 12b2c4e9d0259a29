#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Result.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Gamepads.h"
#include "platform/render/DrawList.h"
#include "platform/render/EventQueue.h"
#include "platform/render/Font.h"
#include "platform/render/FramePacer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Window.h"

namespace platform::media {

enum class Display {
    Window,    // a real window, drawn every frame, sound on the audio device
    Headless,  // no window; drawn offscreen only when a screenshot is due; silent clock audio
};

struct MediaOptions {
    Display display = Display::Window;
    render::SizeI size{1280, 720};
    bool fullscreen = false;
    // The size the scenes are laid out for. When set, the engine's screen is the largest
    // rectangle of its shape inside the window, centred, with black bars beside or above and
    // below it; pointer positions are measured from its corner. Unset, the whole window.
    std::optional<render::SizeI> layout;
    std::string title = "Beat Duel";
    // Writes the frame drawn at the first frame whose time reaches `screenshotAtSeconds`.
    std::optional<std::filesystem::path> screenshotPath;
    double screenshotAtSeconds = 0.0;
};

// Connects the engine to the outside world: window events become input, the world and the
// canvases are drawn, audio advances, the frame is presented. Installs the engine's frame
// hooks for as long as it lives. One at a time; Current() finds it.
class MediaBackend {
public:
    MediaBackend(Engine& engine, MediaOptions options);
    ~MediaBackend();
    MediaBackend(const MediaBackend&) = delete;
    MediaBackend& operator=(const MediaBackend&) = delete;

    static MediaBackend* Current();

    render::RenderDevice& Device() { return *device_; }
    render::TextRenderer& Text() { return *text_; }
    render::Window* GetWindow() { return window_.get(); }
    // The game controllers, with a window only (a headless run reads none); else null.
    input::Gamepads* GetGamepads() { return gamepads_.get(); }
    audio::AudioSystem& Audio() { return audio_; }
    Display GetDisplay() const { return options_.display; }
    // Where the engine's screen lies in the window (or the offscreen frame), in pixels.
    render::RectI ScreenRect() const { return screen_; }

    // Events delivered in the next frame's input phase, as if they came from the window.
    void PushEvent(const render::InputEvent& event);
    bool ScreenshotWritten() const { return screenshotWritten_; }
    // Why the screenshot asked for could not be written, or empty.
    const std::string& ScreenshotError() const { return screenshotError_; }
    // Draws the current state now, outside the frame loop: the device then holds the frame
    // for ReadPixels (tests, tools). Headless runs draw nothing on their own otherwise.
    void DrawFrame();
    // Frames drawn by the frame loop so far; with a window, a frame the same as the one on screen
    // is not drawn again (a menu at rest), so this counts what changed.
    std::uint64_t FramesShown() const { return framesShown_; }
    // Draws the current state now and writes it as a PNG (tests, tools).
    void SaveFrame(const std::filesystem::path& path);

private:
    void LogDisplayAndSound() const;
    // Fits the screen into the drawable size and tells the engine its size.
    void FitScreenToOutput();
    void InputPhase();
    void DrawPhase();
    void BuildDrawList();
    void DrawBuiltList();
    void EndOfFrame();
    void WaitForNextFrame();

    Engine& engine_;
    MediaOptions options_;
    std::unique_ptr<render::Window> window_;
    std::unique_ptr<input::Gamepads> gamepads_;
    std::unique_ptr<render::RenderDevice> device_;
    render::FontCache fonts_;
    std::unique_ptr<render::TextRenderer> text_;
    render::DrawList drawList_{4096};
    render::DrawList shownList_{4096};  // what the window shows now
    double lastShownAt_ = -1e9;
    bool redrawNeeded_ = true;
    std::uint64_t framesShown_ = 0;
    render::EventQueue headlessEvents_;
    render::RectI screen_;
    // This frame's events with pointer positions moved onto the screen (kept: no allocation
    // per frame).
    std::vector<render::InputEvent> screenEvents_;
    audio::AudioSystem audio_;
    bool screenshotWritten_ = false;
    std::string screenshotError_;
    bool screenKeptAwake_ = false;
    bool drewThisFrame_ = false;
    render::FramePacer pacer_{0.0};
    int pacedFps_ = 0;
    bool vsyncApplied_ = false;
    MediaBackend* previous_ = nullptr;
};

// Whether a display can be opened; if not, the error is a message for the player.
Result<void> CheckDisplay();

}  // namespace platform::media
