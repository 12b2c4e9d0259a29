/*
 * Stores values through one Prefs object and reads them back through another on the same file, so
 * the checks cover what reached the disk. The tests end the first user in different ways: by
 * leaving a scope, by killing a forked child in the middle of its writes, and by putting bytes in
 * the file that are no database. Log::Recent() then tells whether opening the file raised a
 * complaint.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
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
    EXPECT_EQ(prefs.GetString("Brindle_tolvane2", "d"), "d") << "an integer is not a string";
    EXPECT_TRUE(prefs.HasKey("unicode"));
}

TEST(Prefs, CommittedValuesSurviveKillNine) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        Prefs prefs(file);
        for (int i = 1;; ++i) {
            prefs.SetInt("counter", i);
            prefs.SetString("text", std::string(static_cast<std::size_t>(i % 100), 'x'));
            // The round number goes out only after both setters have returned, so the parent
            // counts finished rounds only. _exit leaves without running the test program's exit
            // handlers in the child.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // While the parent held this end open, the drain loop after the kill would never see end of
    // file and would hang.
    close(pipeFds[1]);
    int last = 0, value = 0;
    while (last < 300 && read(pipeFds[0], &value, sizeof value) == sizeof value) last = value;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) last = value;
    close(pipeFds[0]);

    Log::SetEcho(false);
    Log::ClearRecent();
    Prefs prefs(file);
    // At least, not equal: the child may die after storing round 301 but before reporting it.
    EXPECT_GE(prefs.GetInt("counter"), last) << "every acknowledged write is there";
    EXPECT_EQ(Log::Recent().find("Preferences"), std::string::npos) << "the database stayed sound";
}

TEST(Prefs, UnreadableDatabaseIsKeptAsideNotWiped) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(4096, '\x5a');
    }
    Log::SetEcho(false);
    // Empties the recent log so that the message checked below comes from this open.
    Log::ClearRecent();
    Prefs prefs(file);
    prefs.SetInt("works", 1);
    EXPECT_EQ(prefs.GetInt("works"), 1);
    EXPECT_TRUE(Files::Exists(dir.Path() / "prefs.sqlite.broken-1"));
    EXPECT_EQ(Files::ReadText(dir.Path() / "prefs.sqlite.broken-1"), std::string(4096, '\x5a'));
    EXPECT_NE(Log::Recent().find("is not a readable database"), std::string::npos);
}
