#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace gameplay {

// Glides the stage camera towards the focus point of the side that resolved the last note.
class CameraMovement : public platform::Component {
public:
    CameraMovement() = default;
    CameraMovement(const CameraMovement&) = default;

    static inline platform::Ref<CameraMovement> instance;

    bool focusOnPlayerOne = false;
    platform::Vector3 playerOneOffset{};
    platform::Vector3 playerTwoOffset{};
    float speed = 0.05f;  // share of the remaining distance per frame
    platform::Vector3 newOffset{};

protected:
    void OnCreate() override;
    void OnFrame() override;
};

// A ground strip that slides left and jumps back every `EndPos` units.
class GroundMove : public platform::Component {
public:
    GroundMove() = default;
    GroundMove(const GroundMove&) = default;

    platform::Ref<platform::Transform> Clone;
    float speed = 3;
    platform::Vector2 StartPos{};
    float EndPos = 0;

protected:
    void OnCreate() override;
    void OnFrame() override;
};

// Moves a target up at a fixed speed while active.
class Notes : public platform::Component {
public:
    Notes() = default;
    Notes(const Notes&) = default;

    float speed = 0;
    platform::Ref<platform::Transform> target;
    bool isActive = false;

protected:
    void OnFrame() override;
};

}  // namespace gameplay
