#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/world/SpriteRenderer.h"

namespace gameplay {

class Song;

// A note head or one piece of a hold, pooled. It places itself against the song clock every
// frame and, while the music plays, resolves itself when it is the opponent's (or the bot's)
// or when the player let it pass.
class NoteObject : public platform::Component {
public:
    NoteObject() = default;
    // Everything but the renderer, which a copy finds on its own object when created.
    NoteObject(const NoteObject& other);

    float ScrollSpeed() const { return _scrollSpeed * 100.0f; }
    void SetScrollSpeed(float value) { _scrollSpeed = value / 100.0f; }

    float _scrollSpeed = 0;
    // The note's own renderer, and the song of its scene: the pooled notes go with the scene in
    // the same pass as the song, so no note runs a frame without it. Read by every note in every
    // frame, so held plainly.
    platform::SpriteRenderer* _sprite = nullptr;
    Song* _song = nullptr;
    float strumTime = 0;
    bool mustHit = false;
    bool susNote = false;
    bool lastSusNote = false;
    int type = 0;
    bool dummyNote = true;
    int layer = 0;
    bool isShow = true;
    platform::Vector3 oldPos{};
    float yPos = 0;
    platform::Color color = platform::Color::White();

    // Sizes a hold piece (flip for downscroll, length from the step and the scroll speed).
    void GenerateHold();

protected:
    void OnEnable() override;
    void OnFirstActive() override;
    void OnFrame() override;
};

}  // namespace gameplay
