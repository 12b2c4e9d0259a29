// The log file is shared by every run on one data folder: a run appends after its own header
// and never wipes another's lines, and a log grown large is moved aside, never cut.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

class LogFileTest : public ::testing::Test {
protected:
    LogFileTest() { platform::Log::SetEcho(false); }
    ~LogFileTest() override {
        platform::Log::CloseFile();
        platform::Log::SetEcho(true);
    }
    testing_support::TempDir dir;
};

TEST_F(LogFileTest, EachRunAppendsAfterItsHeaderAndKeepsTheOthersLines) {
    const fs::path log = dir.Path() / "beatduel.log";
    platform::Log::OpenFile(dir.Path());
    platform::Log::Line("the game: menu up");
    // A second run on the same folder (a simulate beside a running game) opens the same file.
    platform::Log::OpenFile(dir.Path());
    platform::Log::Warning("simulate: a line of its own");
    platform::Log::CloseFile();
    const std::string text = ReadAll(log);
    EXPECT_EQ(Count(text, "---- Run started "), 2u) << text;
    const auto first = text.find("the game: menu up");
    const auto second = text.find("Warning: simulate: a line of its own");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_EQ(text.rfind("---- Run started ", 0), 0u) << "the header comes first";
}

TEST_F(LogFileTest, ALargeLogIsMovedAsideAndTheOldestDropped) {
    const fs::path log = dir.Path() / "beatduel.log";
    auto numbered = [&](int n) { return fs::path(log.string() + "." + std::to_string(n)); };
    for (int n = 1; n <= platform::Log::kKeptOldFiles; ++n) std::ofstream(numbered(n)) << "old " << n;
    std::ofstream(log, std::ios::binary) << std::string(platform::Log::kMaxFileBytes + 1, 'x');
    platform::Log::OpenFile(dir.Path());
    platform::Log::Line("fresh");
    platform::Log::CloseFile();
    EXPECT_EQ(ReadAll(numbered(1)).size(), platform::Log::kMaxFileBytes + 1);
    EXPECT_EQ(ReadAll(numbered(2)), "old 1");
    EXPECT_EQ(ReadAll(numbered(3)), "old 2");
    EXPECT_FALSE(fs::exists(numbered(4)));
    EXPECT_NE(ReadAll(log).find("fresh"), std::string::npos);
    EXPECT_LT(ReadAll(log).size(), 200u);

    // A log that is small stays where it is.
    platform::Log::OpenFile(dir.Path());
    platform::Log::CloseFile();
    EXPECT_EQ(ReadAll(numbered(2)), "old 1");
}

TEST_F(LogFileTest, AFifoInPlaceOfTheLogIsNotWrittenTo) {
    const fs::path log = dir.Path() / "beatduel.log";
    ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
    platform::Log::OpenFile(dir.Path());  // would wait for a reader, or hold each line until one came
    platform::Log::Line("goes to the recent lines only");
    EXPECT_NE(platform::Log::Recent().find("goes to the recent lines only"), std::string::npos);
    EXPECT_TRUE(fs::is_fifo(log));
}

}  // namespace
