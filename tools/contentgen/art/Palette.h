#pragma once

// Colours that tie the pictures together: the four lane colours of the genre and the shared
// interface tones.

#include <array>
#include <string>

#include "Canvas.h"

namespace contentgen::art {

enum class Lane { Left = 0, Down = 1, Up = 2, Right = 3 };

inline constexpr std::array<Lane, 4> kLanes = {Lane::Left, Lane::Down, Lane::Up, Lane::Right};

inline const char* LaneName(Lane lane) {
    switch (lane) {
        case Lane::Left: return "left";
        case Lane::Down: return "down";
        case Lane::Up: return "up";
        case Lane::Right: return "right";
    }
    return "left";
}

inline Color LaneColor(Lane lane) {
    switch (lane) {
        case Lane::Left: return Hex(0xC24BD9);   // purple
        case Lane::Down: return Hex(0x18C8F5);   // cyan
        case Lane::Up: return Hex(0x2EE05A);     // green
        case Lane::Right: return Hex(0xF5404A);  // red
    }
    return Hex(0xffffff);
}

// Clockwise rotation that turns an up-pointing arrow into the lane's arrow.
inline double LaneAngle(Lane lane) {
    constexpr double kPi = 3.14159265358979323846;
    switch (lane) {
        case Lane::Left: return -kPi / 2;
        case Lane::Down: return kPi;
        case Lane::Up: return 0;
        case Lane::Right: return kPi / 2;
    }
    return 0;
}

// Interface tones: deep violet panels, warm gold highlights.
inline const Color kPanelDark = Hex(0x231a3d);
inline const Color kPanelMid = Hex(0x3b2d66);
inline const Color kPanelLight = Hex(0x6a55b0);
inline const Color kGold = Hex(0xffc93c);
inline const Color kGoldDeep = Hex(0xf08a24);
inline const Color kWhite = Hex(0xffffff);

}  // namespace contentgen::art
