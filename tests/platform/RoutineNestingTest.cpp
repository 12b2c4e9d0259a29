// A routine awaiting another routine goes on waiting correctly once the awaited one has ended
// and its frame is gone (run under AddressSanitizer this also proves nothing reads the freed
// frame).
#include <gtest/gtest.h>

#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "support/HeadlessGame.h"

namespace {

using namespace platform;

class Nester : public Component {
public:
    std::vector<std::uint64_t> steps;

    Routine Child() {
        co_await WaitNextFrame{};
        steps.push_back(gameObject().engine().FrameCount());
    }
    Routine Parent() {
        for (int i = 0; i < 3; ++i) {
            // A named child that goes out of scope before the next wait.
            Routine child = Child();
            co_await child;
        }
        co_await WaitSeconds(0.05);
        steps.push_back(gameObject().engine().FrameCount());
    }
};

TEST(RoutineNesting, AParentWaitsOnAfterItsFinishedChildrenAreGone) {
    testing_support::HeadlessGame game(100);
    auto& nester = game.MakeObject("n").AddComponent<Nester>();
    nester.StartRoutine(nester.Parent(), "parent");
    game.StepFrames(20);
    EXPECT_EQ(nester.steps, (std::vector<std::uint64_t>{1, 2, 3, 8}));
    EXPECT_EQ(game.engine().Routines().RunningCount(), 0u);
}

}  // namespace
