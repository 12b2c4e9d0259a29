#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/render/EventQueue.h"
#include "platform/render/Geometry.h"

struct SDL_Window;
union SDL_Event;

namespace platform::render {

enum class WindowMode { Windowed, Fullscreen };

// Turns SDL events that the window itself does not read (game controllers) into engine events.
// Called on the main thread from PumpEvents, once for each event the window did not take.
class EventSource {
public:
    virtual ~EventSource() = default;
    virtual void Translate(const SDL_Event& event, EventQueue& queue) = 0;
};

struct WindowSettings {
    std::string title = "Beat Duel";
    SizeI size{1280, 720};
    WindowMode mode = WindowMode::Windowed;
};

// The game's resizable SDL window and its event pump. Opening one starts SDL's video (under
// SDL_VIDEODRIVER=dummy it works without a display). Main thread only.
class Window {
public:
    static constexpr int kMaxFingers = 10;

    explicit Window(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SizeI SizeInPixels() const;
    // The refresh rate of the display the window is on, in Hz; 0 when the system does not say
    // (a virtual display).
    int RefreshRateHz() const;

    // First phase of a frame: turns everything SDL has queued into this frame's events, after the
    // synthetic ones pushed since the last pump. A touch beyond kMaxFingers at once is ignored.
    void PumpEvents();
    // Between frames (the pacer's wait): reads what SDL has into the next frame's events, each
    // stamped with the time it was read, so a press's time does not wait for the next frame.
    void PollBetweenFrames();
    std::span<const InputEvent> Events() const { return queue_.Events(); }
    void PushSyntheticEvent(const InputEvent& event) { queue_.PushSyntheticEvent(event); }
    // Hands the events the window does not read to `source` (null: to nobody). It must outlive
    // the window or be cleared first.
    void SetEventSource(EventSource* source) { source_ = source; }
    // The files dropped on the window since the last call, by their paths, oldest first.
    std::vector<std::string> TakeDroppedFiles();

    SDL_Window* Native() const { return window_; }
    // How full screen was obtained when it was not the usual way, for the log; else empty.
    const std::string& FullscreenNote() const { return fullscreenNote_; }

private:
    void ReadSystemEvents();
    void Translate(const SDL_Event& event);
    std::optional<int> FindFinger(std::int64_t fingerId) const;
    Vector2 ToPixels(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    std::string fullscreenNote_;
    EventQueue queue_;
    EventSource* source_ = nullptr;
    std::vector<std::string> droppedFiles_;
    // Slot i holds the SDL finger that is pointer i + 1.
    std::array<std::optional<std::int64_t>, kMaxFingers> fingers_{};
};

}  // namespace platform::render
