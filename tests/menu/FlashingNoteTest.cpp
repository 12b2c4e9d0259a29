// The one-time notice about reduced flashing: told at the first start, never again once told,
// also after the game restarts (the store keeps that it was told).
#include <gtest/gtest.h>

#include "menu/FlashingNote.h"
#include "platform/Notice.h"
#include "platform/Prefs.h"
#include "support/HeadlessGame.h"

TEST(FlashingNote, ToldAtTheFirstStartOnlyAndKeptAsTold) {
    testing_support::HeadlessGame game;
    platform::Notices::Clear();
    ASSERT_FALSE(platform::Prefs::Shared().HasKey(menu::kFlashingNoteKey));
    menu::TellAboutReducedFlashingOnce();
    ASSERT_TRUE(platform::Notices::Posted("reduced-flashing"));
    const auto told = platform::Notices::Take();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Reduced flashing"), std::string::npos) << told[0];
    EXPECT_TRUE(platform::Prefs::Shared().HasKey(menu::kFlashingNoteKey));

    // The next start of the game: notices are per run, the store is not.
    platform::Notices::Clear();
    menu::TellAboutReducedFlashingOnce();
    EXPECT_FALSE(platform::Notices::Posted("reduced-flashing"));
    EXPECT_FALSE(platform::Notices::Pending());
}
