// The main() of every test binary: headless drivers and the demo content's place, unless the
// caller set them, then GoogleTest, with every registered static put back before and after each
// test, so a test that stops at a failed assertion leaves nothing behind for the next.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/StaticReset.h"

namespace {

class StaticResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { platform::ResetAllStatics(); }
    void OnTestEnd(const testing::TestInfo&) override { platform::ResetAllStatics(); }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("BEATDUEL_DEMO_CONTENT", BEATDUEL_TEST_DEMO_CONTENT, 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new StaticResetListener);
    return RUN_ALL_TESTS();
}
