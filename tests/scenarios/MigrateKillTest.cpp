// The headless migration killed at random points: a rerun always finishes it, and no song is
// lost or converted twice on the way.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "chart/OldBundleTree.h"
#include "chart/SongMetaJson.h"
#include "support/TempDir.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using testing_support::ReadFile;

constexpr int kBundles = 4;
constexpr int kSongsPerBundle = 12;

std::string SongName(int bundle, int song) { return "B" + std::to_string(bundle) + "S" + std::to_string(song); }

void MakeTree(const fs::path& data) {
    for (int b = 0; b < kBundles; ++b) {
        for (int s = 0; s < kSongsPerBundle; ++s) {
            const std::string name = SongName(b, s);
            testing_support::AddOldSong(data, "Bundle" + std::to_string(b), name, testing_support::OldMeta(name, "Hard"));
        }
    }
}

pid_t StartMigrate(const fs::path& data) {
    const std::string binary = BEATDUEL_BINARY;
    const std::string folder = data.string();
    std::vector<char*> argv{const_cast<char*>(binary.c_str()), const_cast<char*>("migrate"), const_cast<char*>("--data"),
                            const_cast<char*>(folder.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Where each song's folder is now, over the three stages.
std::vector<fs::path> Places(const fs::path& data, int bundle, const std::string& song) {
    std::vector<fs::path> places;
    for (const char* stage : {"Songs", "NewBundles", "Bundles"}) {
        const fs::path folder = data / stage / ("Bundle" + std::to_string(bundle)) / song;
        if (fs::exists(folder)) places.push_back(folder);
    }
    return places;
}

// Every song is in exactly one place with exactly one chart, and its old meta is still there
// (as meta.json or as the kept meta.v1.json).
void ExpectNoneLost(const fs::path& data, bool finished) {
    for (int b = 0; b < kBundles; ++b) {
        for (int s = 0; s < kSongsPerBundle; ++s) {
            const std::string name = SongName(b, s);
            const auto places = Places(data, b, name);
            ASSERT_EQ(places.size(), 1u) << name;
            const fs::path& folder = places.front();
            const bool oldChart = fs::exists(folder / "Chart.json");
            const bool newChart = fs::exists(folder / "Chart-hard.json");
            ASSERT_NE(oldChart, newChart) << folder;
            EXPECT_EQ(ReadFile(folder / (oldChart ? "Chart.json" : "Chart-hard.json")), testing_support::ChartFor(name));
            const std::string meta = ReadFile(folder / "meta.json");
            const bool current = Vyxora::DetectMetaForm(meta) == Vyxora::MetaForm::Current;
            EXPECT_EQ(ReadFile(folder / (current ? "meta.v1.json" : "meta.json")), testing_support::OldMeta(name, "Hard"));
            if (finished) {
                EXPECT_TRUE(current && newChart) << folder;
                EXPECT_EQ(folder.parent_path().parent_path().filename(), "Bundles");
            }
        }
    }
}

TEST(MigrateKill, EverySongEndsConvertedOnceAfterKillsAtRandomPoints) {
    // How long one whole run takes here, to spread the kills over it.
    std::chrono::microseconds whole{};
    {
        testing_support::TempDir dir;
        MakeTree(dir.Path());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(WaitExit(StartMigrate(dir.Path())), 0);
        whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        ExpectNoneLost(dir.Path(), true);
    }
    std::mt19937 random(20261224);
    for (int round = 0; round < 10; ++round) {
        testing_support::TempDir dir;
        MakeTree(dir.Path());
        // One or two kills, then a run to the end.
        const int kills = 1 + round % 2;
        for (int k = 0; k < kills; ++k) {
            const pid_t pid = StartMigrate(dir.Path());
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<long long>(0, whole.count())(random)));
            kill(pid, SIGKILL);
            WaitExit(pid);
            ExpectNoneLost(dir.Path(), false);
        }
        const int status = WaitExit(StartMigrate(dir.Path()));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        ExpectNoneLost(dir.Path(), true);
        EXPECT_FALSE(fs::exists(dir.Path() / "Songs"));
    }
}

// A kill between the last bundle's move and the removal of the emptied old folder leaves
// "Songs" empty; the next run has nothing to convert and must still tidy it away.
TEST(MigrateKill, ARunAfterTheLastMoveRemovesTheEmptiedOldFolder) {
    testing_support::TempDir dir;
    MakeTree(dir.Path());
    EXPECT_EQ(WaitExit(StartMigrate(dir.Path())), 0);
    fs::create_directory(dir.Path() / "Songs");
    EXPECT_EQ(WaitExit(StartMigrate(dir.Path())), 0);
    EXPECT_FALSE(fs::exists(dir.Path() / "Songs"));
    ExpectNoneLost(dir.Path(), true);

    // A "Songs" holding anything of the player's stays.
    fs::create_directory(dir.Path() / "Songs");
    std::ofstream(dir.Path() / "Songs" / "notes.txt") << "mine";
    EXPECT_EQ(WaitExit(StartMigrate(dir.Path())), 0);
    EXPECT_TRUE(fs::exists(dir.Path() / "Songs" / "notes.txt"));
}

}  // namespace
