/*
 * Buffers lane presses and releases as flags, which OnFrame matches against the front note of each
 * lane.
 */
#pragma once

#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace gameplay {

class NoteObject;
class Song;

// Turns lane presses (on-screen controls and keyboard) into hits and misses.
class Player : public platform::Component {
public:
    Player() = default;
    Player(const Player&) = default;

    static inline platform::Ref<Player> instance;

    Song* song = nullptr;
    bool GameReady = false;
    // Cleared once judged; keys and pads are polled after judging, so their presses count next
    // frame.
    std::array<bool, 4> KeyDown{};
    std::array<bool, 4> KeyUp{};
    std::array<bool, 4> KeyPress{};
    bool ghostTapping = false;
    std::vector<std::vector<NoteObject*>>* playerNotes = nullptr;
    NoteObject* note = nullptr;
    // Positive while the note is still ahead; hittable from -250 to 200 ms.
    float noteDiff = 0;

    void Btn_Control_Down(int index);
    void Btn_Control_Up(int index);
    bool CanHitNote();

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnFrame() override;
};

}  // namespace gameplay
