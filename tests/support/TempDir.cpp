/*
 * Names a folder from the process id and a counter, so parallel test binaries and several objects
 * in one process do not collide.
 */
#include "support/TempDir.h"

#include <atomic>
#include <string>
#include <system_error>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("beatduel-test-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++));
        // False means the folder already exists, perhaps left by an earlier process with the same
        // id, so the next number is tried.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
