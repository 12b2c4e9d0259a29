#pragma once

#include <cstdint>
#include <functional>

namespace testing_support {

// Tells the test that one more write is durable, by its number.
using Acknowledge = std::function<void(std::int64_t)>;

// How a writer killed part way ended.
struct KilledWriter {
    bool started = false;               // the pipe and the child process were made
    std::int64_t lastAcknowledged = 0;  // the last number acknowledged, or the one given if none came
    int status = 0;                     // the child's status as waitpid gave it
};

// Runs `writer` in a child process that writes forever, acknowledging each write once it is
// durable; kills the child with SIGKILL after `acknowledgements` have come, then takes those still
// in the pipe.
KilledWriter KillWriterAfter(int acknowledgements, std::int64_t lastAcknowledged,
                             const std::function<void(const Acknowledge&)>& writer);

}  // namespace testing_support
