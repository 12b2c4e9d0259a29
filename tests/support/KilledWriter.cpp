/*
 * Forks a child that runs the writer and sends each acknowledged number back through a pipe as
 * eight raw bytes. The parent counts them, kills the child, reaps it and then drains the pipe, so
 * numbers sent just before the kill count too.
 */
#include "support/KilledWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

KilledWriter KillWriterAfter(int acknowledgements, std::int64_t lastAcknowledged,
                             const std::function<void(const Acknowledge&)>& writer) {
    KilledWriter result;
    result.lastAcknowledged = lastAcknowledged;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "no pipe to the writer";
        return result;
    }
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "no writer process";
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (child == 0) {
        close(pipeFds[0]);
        const int out = pipeFds[1];
        writer([out](std::int64_t value) {
            if (write(out, &value, sizeof value) != sizeof value) _exit(1);
        });
        _exit(4);  // a writer only ends by being killed
    }
    result.started = true;
    // The parent must drop its own write end, or the drain after the kill would block for ever
    // instead of reaching the end of the pipe.
    close(pipeFds[1]);
    std::int64_t value = 0;
    for (int n = 0; n < acknowledgements && read(pipeFds[0], &value, sizeof value) == sizeof value; ++n)
        result.lastAcknowledged = value;
    kill(child, SIGKILL);
    waitpid(child, &result.status, 0);
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) result.lastAcknowledged = value;
    close(pipeFds[0]);
    return result;
}

}  // namespace testing_support
