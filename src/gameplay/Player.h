#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace gameplay {

class NoteObject;
class Song;

// Turns lane presses (keyboard, gamepad and on-screen controls) into hits and misses. Every
// press carries the time it arrived and is judged in the frame that reads it, at that time on
// the chart clock, so its grade does not depend on the frame rate or on where it came from.
class Player : public platform::Component {
public:
    Player() = default;
    Player(const Player&) = default;

    static inline platform::Ref<Player> instance;

    // A press without a time of its own: judged at the time of the frame that handles it.
    static constexpr double kFrameTime = -1.0;
    // How often the frame loop reads input while it waits for the next frame, while a song plays.
    static constexpr double kBetweenFramesInputSeconds = 0.001;

    // The song on this same object, made and destroyed with it; the lanes below are that song's.
    Song* song = nullptr;
    bool GameReady = false;
    // The lanes held down, as of the last press or release handled.
    std::array<bool, 4> KeyPress{};
    std::vector<std::vector<NoteObject*>>* playerNotes = nullptr;
    NoteObject* note = nullptr;
    float noteDiff = 0;

    // The on-screen controls' lane presses, at `timeSeconds` on the engine clock (the pointer
    // event's time); judged in this frame's (or, called between frames, the next frame's) turn.
    void Btn_Control_Down(int index, double timeSeconds = kFrameTime);
    void Btn_Control_Up(int index, double timeSeconds = kFrameTime);
    // Whether `note` may be hit by a press at `chartMs` (sets noteDiff, ms early).
    bool CanHitNote(float chartMs);

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    struct LanePress {
        int lane = 0;
        bool down = false;
        double timeSeconds = kFrameTime;
    };
    static constexpr std::size_t kMaxPressesPerFrame = 64;
    void Queue(LanePress press);
    // This frame's presses, on-screen ones first, then keys and pad buttons, in time order.
    std::size_t GatherPresses(double frameSeconds);
    void Judge(const LanePress& press);

    std::array<LanePress, kMaxPressesPerFrame> onScreen_{};
    std::size_t onScreenCount_ = 0;
    std::array<LanePress, kMaxPressesPerFrame> frame_{};
};

}  // namespace gameplay
