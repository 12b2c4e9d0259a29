// A pack install killed (kill -9) at any moment, again and again: what is left is either the
// whole pack, every byte as its manifest says, or no pack at all, and the next download
// installs it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "AssetFixture.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"
#include "platform/assets/PackStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace assets_test;
using platform::assets::PackStatus;

constexpr int kKills = 25;

}  // namespace

TEST(PackInstallKill, AnInstallKilledAnywhereLeavesAllOrNothing) {
    FixtureContent content;
    const std::map<std::string, std::string> files = {{"audio/a.wav", Payload(120000, 1)},
                                                      {"audio/b.wav", Payload(90000, 2)},
                                                      {"catalogue/songs/P_a.json", "{}"}};
    content.WritePack("lumara", files);
    testing_support::TempDir data;
    platform::Log::SetEcho(false);
    std::mt19937 random(12345);
    int installedSeen = 0, emptySeen = 0;
    for (int round = 0; round < kKills; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            platform::assets::Catalogue catalogue;
            catalogue.SetContentRoot(content.Root());
            catalogue.SetDataFolder(data.Path());
            // About a tenth of a second per install, so kills land mid-copy as often as not.
            platform::assets::AssetPacks::SetBandwidthLimit(2 * 1024 * 1024);
            // Every third round starts over from nothing; the others meet what the last kill left.
            std::error_code ignored;
            if (round % 3 == 0) fs::remove_all(data.Path() / "packs" / "lumara", ignored);
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            catalogue.Packs().Download("lumara")->Wait();
            for (;;) pause();
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        usleep(std::uniform_int_distribution<useconds_t>(0, 150000)(random));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(ready[0]);

        // A new run of the game looks at what was left.
        platform::assets::Catalogue catalogue;
        catalogue.SetContentRoot(content.Root());
        catalogue.SetDataFolder(data.Path());
        if (catalogue.Packs().StateOf("lumara").status == PackStatus::Completed) {
            ++installedSeen;
            for (const auto& [path, bytes] : files)
                ASSERT_EQ(platform::Files::ReadText(data.Path() / "packs/lumara" / path), bytes) << path << " after kill " << round;
        } else {
            ++emptySeen;
        }
    }
    platform::assets::Catalogue catalogue;
    catalogue.SetContentRoot(content.Root());
    catalogue.SetDataFolder(data.Path());
    platform::assets::AssetPacks::SetBandwidthLimit(0);
    auto download = catalogue.Packs().Download("lumara");
    download->Wait();
    EXPECT_FALSE(download->Failed()) << download->Error();
    for (const auto& [path, bytes] : files) EXPECT_EQ(platform::Files::ReadText(data.Path() / "packs/lumara" / path), bytes);
    std::printf("%d kills: %d left the pack installed, %d left none\n", kKills, installedSeen, emptySeen);
}
