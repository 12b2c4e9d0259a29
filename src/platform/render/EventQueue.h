#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/render/InputEvent.h"

namespace platform::render {

// This frame's input events, in arrival order. A window fills it from SDL; a headless run has one
// without a window and feeds it synthetic events only. Once its lists have grown to a frame's worth
// of events it does not allocate again.
class EventQueue {
public:
    explicit EventQueue(std::size_t expectedPerFrame = 64);

    // Queues an event for the next frame, ahead of that frame's system events: the way tests and
    // scripted runs press keys and touch the screen.
    void PushSyntheticEvent(const InputEvent& event);

    // Starts a frame's list (first thing in the frame): drops last frame's events and takes the
    // queued synthetic ones.
    void BeginFrame();
    // Appends an event to the current frame (the window's event pump).
    void Add(const InputEvent& event);

    std::span<const InputEvent> Events() const { return frame_; }

private:
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> frame_;
};

}  // namespace platform::render
