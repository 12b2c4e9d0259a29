// Listener lists: order, and what changes made while firing do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiEvent.h"

namespace {

using platform::UiEvent;

// Each listener logs its own letter with the fired value, so one log shows who ran and in what
// order, and ListenerCount shows what the firing left behind.
TEST(UiEvent, ChangesWhileFiringTakeEffectNextTime) {
    UiEvent<int> event;
    std::vector<std::string> log;
    event.AddListener([&](int v) { log.push_back("a" + std::to_string(v)); });
    event.AddListener([&](int v) {
        log.push_back("b" + std::to_string(v));
        if (v == 1) event.AddListener([&](int w) { log.push_back("late" + std::to_string(w)); });
        if (v == 2) event.RemoveAllListeners();
    });
    event.AddListener([&](int v) { log.push_back("c" + std::to_string(v)); });

    event.Invoke(1);  // adds "late" for next time
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c1"}));
    EXPECT_EQ(event.ListenerCount(), 4u);
    log.clear();
    event.Invoke(2);  // clears, but this time's listeners all run
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "c2", "late2"}));
    EXPECT_EQ(event.ListenerCount(), 0u);
    log.clear();
    event.Invoke(3);
    EXPECT_TRUE(log.empty());
}

TEST(UiEvent, AListenerAddedAfterAClearWhileFiringStays) {
    UiEvent<> event;
    int kept = 0, first = 0;
    event.AddListener([&] {
        ++first;
        // This clear drops the running listener too, while the one added after it survives. The
        // first Invoke therefore runs only this one, and the next two run only its replacement:
        // first is 1, kept is 2.
        event.RemoveAllListeners();
        event.AddListener([&] { ++kept; });
    });
    event.Invoke();
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(kept, 2);
}

TEST(UiEvent, FiringFromInsideAListenerRunsTheListOnceMore) {
    UiEvent<int> event;
    std::vector<int> seen;
    event.AddListener([&](int depth) {
        seen.push_back(depth);
        if (depth < 2) {
            event.AddListener([&](int) { seen.push_back(100); });
            event.Invoke(depth + 1);
        }
    });
    event.Invoke(0);
    // The listeners added inside join once the outermost firing ends.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(event.ListenerCount(), 3u);
    seen.clear();
    event.Invoke(5);
    EXPECT_EQ(seen, (std::vector<int>{5, 100, 100}));
}

// The listeners of a template's control are closures over the template; a copy that kept them
// would run the template's handlers (a cloned panel's Cancel closing the template).
TEST(UiEvent, ACopyStartsWithoutTheOriginalsListeners) {
    UiEvent<int> event;
    std::vector<int> seen;
    event.AddListener([&](int value) { seen.push_back(value); });
    UiEvent<int> copy = event;
    EXPECT_EQ(copy.ListenerCount(), 0u);
    copy.Invoke(1);
    EXPECT_TRUE(seen.empty());
    UiEvent<int> assigned;
    assigned.AddListener([&](int value) { seen.push_back(value * 10); });
    assigned = event;
    assigned.Invoke(2);
    EXPECT_TRUE(seen.empty()) << "an assigned event drops its own listeners and takes none";
    event.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{3})) << "the original keeps its listener";
}

}  // namespace
