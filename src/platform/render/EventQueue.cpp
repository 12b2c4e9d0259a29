/*
 * Synthetic events and events arriving during a hold wait in separate lists; BeginFrame moves
 * both, in that order, into the frame's list and ends the hold, so later Add calls reach the
 * current frame.
 */
#include "platform/render/EventQueue.h"

namespace platform::render {

EventQueue::EventQueue(std::size_t expectedPerFrame) {
    pending_.reserve(expectedPerFrame);
    held_.reserve(expectedPerFrame);
    frame_.reserve(expectedPerFrame);
}

void EventQueue::PushSyntheticEvent(const InputEvent& event) { pending_.push_back(event); }

void EventQueue::BeginFrame(double nowSeconds) {
    frame_.clear();
    for (InputEvent event : pending_) {
        if (event.timeSeconds == InputEvent::kUnstamped) event.timeSeconds = nowSeconds;
        frame_.push_back(event);
    }
    pending_.clear();
    // Held events got their time in Add, so they keep their between-frames stamps.
    frame_.insert(frame_.end(), held_.begin(), held_.end());
    held_.clear();
    holding_ = false;
    arrivalSeconds_ = nowSeconds;
}

void EventQueue::Add(const InputEvent& event) {
    std::vector<InputEvent>& into = holding_ ? held_ : frame_;
    into.push_back(event);
    if (into.back().timeSeconds == InputEvent::kUnstamped) into.back().timeSeconds = arrivalSeconds_;
}

}  // namespace platform::render
