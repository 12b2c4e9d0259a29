/*
 * Holds events pushed between frames in one list and hands them over at BeginFrame, so events
 * added afterwards follow them.
 */
#include "platform/render/EventQueue.h"

namespace platform::render {

EventQueue::EventQueue(std::size_t expectedPerFrame) {
    pending_.reserve(expectedPerFrame);
    frame_.reserve(expectedPerFrame);
}

void EventQueue::PushSyntheticEvent(const InputEvent& event) { pending_.push_back(event); }

void EventQueue::BeginFrame() {
    frame_.clear();
    // Copying, unlike moving the vector, lets both lists keep their capacity.
    frame_.insert(frame_.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void EventQueue::Add(const InputEvent& event) { frame_.push_back(event); }

}  // namespace platform::render
