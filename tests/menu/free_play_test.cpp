// Free play on the demo content: the lists, the selection, the counting score and Play.
#include <gtest/gtest.h>

#include "menu/MenuButtons.h"
#include "menu/MenuFixture.h"
#include "platform/Prefs.h"
#include "platform/ui/Image.h"

namespace {

using menu_test::MenuFixture;

class FreePlay : public MenuFixture {
protected:
    // Presses the button and then steps 100 times, to give the panel time to move in before a test
    // reads it. A failed press ends only this helper: the failure is recorded, but the calling
    // test still runs on.
    void OpenFreePlay() {
        OpenMenu();
        ASSERT_TRUE(Press("Free Play"));
        Step(100);
    }
};

TEST_F(FreePlay, Debug) {
    OpenFreePlay();
    ADD_FAILURE() << Menu()->playScreen->ActiveSelf() << " moving " << Menu()->PanelsMoving() << " " << Engine().TimeSinceStart();
    auto& list = Object("Bundle List");
    for (auto* c : list.transform.Children()) ADD_FAILURE() << c->gameObject().name << " " << c->gameObject().ActiveInHierarchy();
    EXPECT_EQ(Menu()->ListBundleButton.size(), 10u);
    EXPECT_EQ(TextOf("Bundle 0"), "x");
    EXPECT_EQ(TextOf("Difficulty 0"), "x");
    EXPECT_EQ(TextOf("Song 0"), "x");
}

}  // namespace
