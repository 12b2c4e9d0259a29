#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/world/SpriteRenderer.h"

namespace Kinetto {

enum class SpriteAnimationType { Looping = 0, PlayOnce = 1 };
enum class SpriteAnimationState { Playing = 0, Paused = 1 };

// A frame list may be shared by several animations (skins hand the same list around).
using FrameList = std::vector<platform::SpritePtr>;
using SharedFrames = std::shared_ptr<FrameList>;

// A named list of frames played at a fixed rate, looping or once, drawn with an offset.
struct SpriteAnimation {
    std::string Name = "animation";
    platform::Vector3 Offset{};
    int FPS = 24;
    SharedFrames Frames = std::make_shared<FrameList>();
    Kinetto::SpriteAnimationType SpriteAnimationType = Kinetto::SpriteAnimationType::Looping;
};

using SpriteAnimationPtr = std::shared_ptr<SpriteAnimation>;

// Authoring records with no behaviour of their own.
struct SpriteAnimationFrame {
    platform::SpritePtr Sprite;
};
struct SpriteAnimationMeta {
    SpriteAnimationFrame frame;
    platform::Vector2 offset;
};

}  // namespace Kinetto
