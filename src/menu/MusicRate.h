#pragma once

#include <string>

namespace menu {

// How fast a run plays its music (pitch kept), and the chart with it.
inline constexpr double kMinMusicRate = 0.5;
inline constexpr double kMaxMusicRate = 2.0;
inline constexpr double kMusicRateStep = 0.05;

// As a player reads a rate: "1.0x", "1.5x", "0.85x".
std::string MusicRateText(double rate);

}  // namespace menu
