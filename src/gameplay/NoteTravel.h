#pragma once

#include <cstdint>

#include "menu/ScrollSpeed.h"

namespace gameplay {

// How a run's notes travel: their speed against the chart's own, and how long before its time
// a note is spawned, so that it always comes in from beyond the lane's edge.
struct NoteTravel {
    // A chart's speed s moves notes s * kUnitsPerMsPerSpeed world units per ms of chart time.
    static constexpr float kUnitsPerMsPerSpeed = 0.0045f;
    // The spawn time as the chart's speed always had it; slower travel spawns earlier.
    static constexpr float kChartLeadMs = 2000;
    // How far past the edge a note is spawned: more than a whole note, so none shows when it appears.
    static constexpr float kSpawnMargin = 1.0f;

    float scale = 1;                   // on the chart's speed
    float spawnLeadMs = kChartLeadMs;  // chart ms

    bool operator==(const NoteTravel&) const = default;
};

// `laneLength`: world units from the receptors to the far edge of the view. `drawAheadMs`: how
// far ahead of the chart clock notes are drawn (the visual offset). `musicRate`: chart time
// per real time (a constant travel time is real time).
NoteTravel ComputeNoteTravel(const menu::ScrollSpeed& speed, std::int64_t chartSpeed, float laneLength, float drawAheadMs,
                             double musicRate);

}  // namespace gameplay
