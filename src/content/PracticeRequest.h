#pragma once

#include <optional>

namespace content {

// How free play (or simulate) asks for a song in practice: where its notes start and the
// stretch that plays over and over. Times are chart milliseconds. A practice run cannot be
// lost and keeps nothing: no score, no history, no replay.
struct PracticeRequest {
    struct Loop {
        double startMs = 0;
        double endMs = 0;
    };
    double startMs = 0;
    std::optional<Loop> loop;
};

}  // namespace content
