/*
 * Keeps a queue of messages and a set of topics already used, so that a topic is queued once until
 * Clear. Take empties the queue but leaves the topics, which is why a message already taken is not
 * posted again.
 */
#include "platform/Notice.h"

#include <set>
#include <utility>

#include "platform/StaticReset.h"

namespace platform {
namespace {

struct State {
    std::set<std::string, std::less<>> posted;
    std::vector<std::string> untold;
};

// Never destroyed: the preferences store may post while the process ends.
State& Shared() {
    static State* state = new State;
    return *state;
}

StaticResetRegistration g_reset([] { Notices::Clear(); });

}  // namespace

void Notices::Post(std::string_view topic, std::string text) {
    State& state = Shared();
    // A repeated topic drops its new text, even when that differs from the first.
    if (!state.posted.emplace(topic).second) return;
    state.untold.push_back(std::move(text));
}

std::vector<std::string> Notices::Take() { return std::exchange(Shared().untold, {}); }

bool Notices::Posted(std::string_view topic) { return Shared().posted.contains(topic); }

bool Notices::Pending() { return !Shared().untold.empty(); }

void Notices::Clear() {
    Shared().posted.clear();
    Shared().untold.clear();
}

}  // namespace platform
