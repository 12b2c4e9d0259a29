#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/render/InputEvent.h"

namespace platform::render {

// This frame's input events, in arrival order, each stamped with the time it arrived. A window
// fills it from SDL, also between frames (the pacer's wait pumps it about every millisecond),
// so a press keeps the time it came in whatever the frame rate; a headless run has one without
// a window and feeds it synthetic events only. Once its lists have grown to a frame's worth of
// events it does not allocate again.
class EventQueue {
public:
    explicit EventQueue(std::size_t expectedPerFrame = 64);

    // Queues an event for the next frame, ahead of that frame's system events: the way tests and
    // scripted runs press keys and touch the screen. One without a time gets the frame's.
    void PushSyntheticEvent(const InputEvent& event);

    // Starts a frame's list (first thing in the frame, `nowSeconds` on the engine clock): drops
    // last frame's events and takes the queued synthetic ones, then those that arrived between
    // frames. Events added from here on belong to this frame.
    void BeginFrame(double nowSeconds);
    // Events added from here on wait for the next frame (a pump between frames).
    void HoldForNextFrame() { holding_ = true; }
    // The time given to events added from now on that carry none (the pump's reading).
    void SetArrivalSeconds(double seconds) { arrivalSeconds_ = seconds; }
    // Appends an event to the current frame, or to the next one while holding (the pump).
    void Add(const InputEvent& event);

    std::span<const InputEvent> Events() const { return frame_; }

private:
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> held_;
    std::vector<InputEvent> frame_;
    double arrivalSeconds_ = 0.0;
    bool holding_ = false;
};

}  // namespace platform::render
