/*
 * Checks that the preferences store keeps its promises on a healthy disk: values last across a
 * reopen, and acknowledged writes outlive a writer killed without warning. A file that is no
 * database is renamed with its bytes unchanged while a new store takes its place. Each test closes
 * or loses one store and looks at the file through another, or at the renamed copy.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "support/KilledWriter.h"
#include "support/TempDir.h"

using namespace platform;
using testing_support::TempDir;

TEST(Prefs, StringsAndIntegersWithDefaultsSurviveAReopen) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    {
        Prefs prefs(file);
        EXPECT_EQ(prefs.GetString("missing", "fallback"), "fallback");
        EXPECT_EQ(prefs.GetInt("missing", 7), 7);
        prefs.SetString("optionsdata", "{\"a\":1}");
        prefs.SetInt("Brindle_tolvane2", 123456);
        prefs.SetInt("Brindle_tolvane2", -5);  // a lower score replaces the stored one
        prefs.SetString("unicode", "h\xC3\xA9llo\n");
    }
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetString("optionsdata"), "{\"a\":1}");
    EXPECT_EQ(prefs.GetInt("Brindle_tolvane2"), -5);
    EXPECT_EQ(prefs.GetString("unicode"), "h\xC3\xA9llo\n");
    // Each key remembers its type, and asking for the other type gives the default, not a
    // converted "-5".
    EXPECT_EQ(prefs.GetString("Brindle_tolvane2", "d"), "d") << "an integer is not a string";
    EXPECT_TRUE(prefs.HasKey("unicode"));
}

TEST(Prefs, CommittedScoresSurviveKillNineAgainAndAgain) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    Log::SetEcho(false);
    std::int64_t lastAcknowledged = 0;
    // Each round kills the writer after a different number of acknowledged writes.
    for (int round = 0; round < 15; ++round) {
        // The product is taken before the remainder: round 0 gives 5, round 5 gives 5 + 185 = 190,
        // round 6 gives 5 + 222 % 200 = 27. All rounds share one file, so damage from an earlier
        // kill would show later.
        const auto killed = testing_support::KillWriterAfter(5 + 37 * round % 200, lastAcknowledged, [&](const auto& acknowledge) {
            Prefs prefs(file);
            for (std::int64_t i = prefs.GetInt("Brindle_tolvane2") + 1;; ++i) {
                // _exit leaves the writer at once, without running the test program's own exit
                // handlers.
                if (!prefs.WriteInt("Brindle_tolvane2", i).Ok()) _exit(2);
                prefs.SetString("text", std::string(static_cast<std::size_t>(i % 100), 'x'));
                // Acknowledged only after WriteInt has returned Ok, so a reported number must be
                // in the file.
                acknowledge(i);
            }
        });
        ASSERT_TRUE(killed.started);
        lastAcknowledged = killed.lastAcknowledged;

        Log::ClearRecent();
        Prefs prefs(file);
        // At least, not equal: the kill can fall between a commit and its acknowledgement, leaving
        // the file ahead.
        EXPECT_GE(prefs.GetInt("Brindle_tolvane2"), lastAcknowledged) << "every acknowledged write is there, round " << round;
        EXPECT_FALSE(prefs.Trouble()) << "the database stayed sound, round " << round;
        EXPECT_EQ(Log::Recent().find("Preferences"), std::string::npos) << Log::Recent();
    }
    EXPECT_FALSE(Files::Exists(dir.Path() / "prefs.sqlite.broken-1"));
}

TEST(Prefs, UnreadableDatabaseIsKeptAsideNotWiped) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(4096, '\x5a');
    }
    Log::SetEcho(false);
    Log::ClearRecent();
    Prefs prefs(file);
    prefs.SetInt("works", 1);
    EXPECT_EQ(prefs.GetInt("works"), 1);
    EXPECT_TRUE(Files::Exists(dir.Path() / "prefs.sqlite.broken-1"));
    EXPECT_EQ(Files::ReadText(dir.Path() / "prefs.sqlite.broken-1"), std::string(4096, '\x5a'));
    EXPECT_NE(Log::Recent().find("is not a readable database"), std::string::npos);
}
