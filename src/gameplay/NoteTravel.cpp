/*
 * Works out a run's note speed as a factor on the chart's speed, then the lead needed to spawn
 * notes beyond the edge at that speed.
 */
#include "gameplay/NoteTravel.h"

#include <algorithm>

namespace gameplay {

NoteTravel ComputeNoteTravel(const menu::ScrollSpeed& speed, std::int64_t chartSpeed, float laneLength, float drawAheadMs,
                             double musicRate) {
    using Kind = menu::ScrollSpeed::Kind;
    NoteTravel travel;
    const double chartUnitsPerMs = static_cast<double>(NoteTravel::kUnitsPerMsPerSpeed) * static_cast<double>(chartSpeed);
    // Guards the divisions below: bad input keeps scale 1 and the 2000 ms lead. Written as
    // !(musicRate > 0), the test also catches NaN.
    if (chartUnitsPerMs <= 0 || laneLength <= 0 || !(musicRate > 0)) return travel;
    if (speed.kind == Kind::Multiple) {
        travel.scale = static_cast<float>(speed.multiple);
    } else if (speed.kind == Kind::Constant) {
        // A lane of 9 units, 500 ms of travel and rate 2 give 9 / 1000 = 0.009 units per chart ms,
        // which is scale 2 at chart speed 1.
        const double unitsPerChartMs = static_cast<double>(laneLength) / (static_cast<double>(speed.travelMs) * musicRate);
        travel.scale = static_cast<float>(unitsPerChartMs / chartUnitsPerMs);
    }
    const double unitsPerMs = chartUnitsPerMs * static_cast<double>(travel.scale);
    // For 9 units at chart speed 1 and scale 1, 10 / 0.0045 is about 2222 ms; at speed 2 it is
    // 1111, and the 2000 ms minimum applies.
    const double needed = (static_cast<double>(laneLength) + NoteTravel::kSpawnMargin) / unitsPerMs +
                          std::max(0.0, static_cast<double>(drawAheadMs));
    // Never later than the chart's speed always spawned: its runs play exactly as they did.
    travel.spawnLeadMs = std::max(NoteTravel::kChartLeadMs, static_cast<float>(needed));
    return travel;
}

}  // namespace gameplay
