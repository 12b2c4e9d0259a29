#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Messages for the player about trouble the game recovered from (the store cannot be written,
// a score is waiting to be saved, the content folder went away). Each topic is told once per
// run; whatever menu is on screen takes the untold ones and shows them. Main thread only.
class Notices {
public:
    // Queues `text` unless `topic` was already posted this run.
    static void Post(std::string_view topic, std::string text);
    // The messages not yet shown, oldest first; they count as shown afterwards.
    static std::vector<std::string> Take();
    // Whether `topic` was posted this run (shown or not).
    static bool Posted(std::string_view topic);
    // Whether something waits to be shown.
    static bool Pending();
    // Forgets everything (tests, and the static reset between sessions).
    static void Clear();
};

}  // namespace platform
