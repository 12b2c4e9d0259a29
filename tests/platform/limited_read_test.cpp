#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/DataFolder.h"
#include "platform/LimitedRead.h"
#include "support/TempDir.h"

using namespace platform;
using testing_support::TempDir;

// What came from outside is read only when it is a regular file within the limit; a pipe is
// refused at once rather than waited on.
TEST(Files, ReadRegularFileTakesOnlyRegularFilesWithinTheLimit) {
    TempDir dir;
    const auto root = dir.Path();
    Files::WriteText(root / "ten.txt", "0123456789");
    EXPECT_EQ(Files::ReadRegularFile(root / "ten.txt", 10), "0123456789");
    std::filesystem::create_symlink(root / "ten.txt", root / "link.txt");
    EXPECT_EQ(Files::ReadRegularFile(root / "link.txt", 10), "0123456789");
    Files::WriteText(root / "empty.txt", "");
    EXPECT_EQ(Files::ReadRegularFile(root / "empty.txt", 0), "");
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);

    const std::pair<std::filesystem::path, const char*> refused[] = {
        {root / "ten.txt", "at most 9"},               // one byte over
        {root, "not a regular file"},                   // a folder
        {root / "pipe", "not a regular file"},          // no writer: opening must not block
        {"/dev/zero", "not a regular file"},
        {root / "missing.txt", "No such file"},
    };
    for (const auto& [file, reason] : refused) {
        try {
            (void)Files::ReadRegularFile(file, 9);
            ADD_FAILURE() << file << " was read";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(file.filename().string()), std::string::npos) << error.what();
        }
    }
}
