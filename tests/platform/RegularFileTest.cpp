// Outside files are read only when they are regular files within the size limit: a FIFO, a
// device or a folder in their place is refused at once, never waited on or read without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/DataFolder.h"
#include "platform/RegularFile.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

TEST(RegularFile, OnlyARegularFileWithinTheLimitIsRead) {
    testing_support::TempDir dir;
    const fs::path fifo = dir.Path() / "Chart-hard.json";
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a plain open would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir.Path() / "folder.json");
    // One byte over the limit of 1000; the next file holds exactly 1000 and must pass. Each
    // temporary stream closes at the end of its statement, so the files are complete before they
    // are read.
    std::ofstream(dir.Path() / "big.json", std::ios::binary) << std::string(1001, 'x');
    std::ofstream(dir.Path() / "fits.json", std::ios::binary) << std::string(1000, 'y');
    fs::create_symlink(dir.Path() / "fits.json", dir.Path() / "link.json");
    // Links are judged by what they lead to: link.json is read, while this one is refused as a
    // device whose data has no end.
    fs::create_symlink("/dev/zero", dir.Path() / "zero.json");

    const struct {
        const char* name;
        const char* reason;  // empty: read
    } cases[] = {
        {"Chart-hard.json", "it is a FIFO, not a regular file"},
        {"folder.json", "it is a folder, not a regular file"},
        {"zero.json", "it is a character device, not a regular file"},
        {"big.json", "it holds more than 1000 bytes"},
        {"missing.json", "No such file or directory"},
        {"fits.json", ""},
        {"link.json", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.Path() / c.name;
        // Limit 1000, padding 16. The padding is spare capacity, 1000 + 16 = 1016, and does not
        // count towards the size of the text.
        auto read = platform::ReadRegularFile(file, 1000, 16);
        if (*c.reason == '\0') {
            ASSERT_TRUE(read.Ok());
            EXPECT_EQ(read.Value(), std::string(1000, 'y'));
            EXPECT_GE(read.Value().capacity(), 1016u) << "the padding asked for";
            EXPECT_EQ(platform::Files::ReadText(file, 1000), std::string(1000, 'y'));
            continue;
        }
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.Error().reason, c.reason);
        // ReadText reports the same refusal by throwing, with the reason inside its message.
        try {
            (void)platform::Files::ReadText(file, 1000);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        // OpenRegularFile returns null and puts the reason into failure, so all three ways in must
        // agree.
        platform::FileReadFailure failure;
        EXPECT_EQ(platform::OpenRegularFile(file, failure, 1000), nullptr);
        EXPECT_EQ(failure.reason, c.reason);
    }
    EXPECT_TRUE(fs::is_fifo(fifo)) << "left as it was";
}

}  // namespace
