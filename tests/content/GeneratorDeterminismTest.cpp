// The demo-content generator writes the same bytes on every run. Regenerating a few pieces in a
// fresh folder (twice) must reproduce the build's files exactly, whatever the thread timing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The build's demo content: BEATDUEL_DEMO_CONTENT when set, else content/ of the working folder
// (ctest runs the tests in the build folder); empty when neither is there.
fs::path DemoContentFolder() {
    if (const char* dir = std::getenv("BEATDUEL_DEMO_CONTENT")) return dir;
    const fs::path local = fs::current_path() / "content";
    return fs::exists(local / "content.json") ? local : fs::path();
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

class Generator : public testing::Test {
protected:
    void SetUp() override {
        content = DemoContentFolder();
        if (content.empty()) GTEST_SKIP() << "no demo content: set BEATDUEL_DEMO_CONTENT or run from the build folder";
        // The build writes <build>/content with <build>/tools/contentgen/beatduel-contentgen.
        generator = content.parent_path() / "tools" / "contentgen" / "beatduel-contentgen";
        ASSERT_TRUE(fs::is_regular_file(generator)) << generator;
        ASSERT_TRUE(fs::is_regular_file(content / "content.json")) << "no demo content at " << content;
    }

    void Run(const std::string& arguments, const fs::path& out) const {
        const std::string command = "'" + generator.string() + "' " + arguments + " '" + out.string() + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Every file under `part` equals the file of the same path in the build's content.
    void ExpectSameAsBuild(const fs::path& part, const std::vector<std::string>& files) const {
        ASSERT_FALSE(files.empty());
        for (const std::string& file : files) {
            ASSERT_TRUE(fs::is_regular_file(content / file)) << file << " is not in the build's content";
            EXPECT_TRUE(ReadBytes(part / file) == ReadBytes(content / file)) << file << " differs from the build's (is demo_content up to date?)";
        }
    }

    fs::path content;
    fs::path generator;
};

TEST_F(Generator, SongsComeOutIdenticalOnEveryRun) {
    testing_support::TempDir first, second;
    const std::string arguments = "--parts songs --songs Tinroll_ticktock,Lumara_tidewell";
    Run(arguments, first.Path());
    Run(arguments, second.Path());
    const std::vector<std::string> files = FilesUnder(first.Path());
    EXPECT_EQ(files, FilesUnder(second.Path()));
    // Three charts and two tracks each; the packed song lands in its pack.
    EXPECT_EQ(files.size(), 10u);
    EXPECT_TRUE(fs::is_regular_file(first.Path() / "packs/lumara/audio/songs/Lumara_tidewell/Voices.ogg"));
    for (const std::string& file : files)
        EXPECT_TRUE(ReadBytes(first.Path() / file) == ReadBytes(second.Path() / file)) << file;
    ExpectSameAsBuild(first.Path(), files);
}

TEST_F(Generator, SoundEffectsMatchTheBuild) {
    testing_support::TempDir out;
    Run("--parts sfx", out.Path());
    ExpectSameAsBuild(out.Path(), FilesUnder(out.Path()));
}

TEST_F(Generator, VideosAndSubtitlesMatchTheBuild) {
    testing_support::TempDir out;
    Run("--parts videos", out.Path());
    const std::vector<std::string> files = FilesUnder(out.Path());
    EXPECT_EQ(files, (std::vector<std::string>{"videos/apple.mp4", "videos/apple.srt", "videos/rushcut.mp4",
                                               "videos/rushcut.srt"}));
    ExpectSameAsBuild(out.Path(), files);
}

TEST_F(Generator, RecordsRegeneratedFromTheSameFilesMatchTheBuild) {
    testing_support::TempDir out;
    fs::copy(content, out.Path(), fs::copy_options::recursive);
    const std::vector<std::string> records = {"content.json", "authored/sounds.json", "catalogue/menu.json",
                                              "catalogue/keys.json", "catalogue/labels.json", "packs/lumara/manifest.json",
                                              "catalogue/songs/Kaldor_bramble.json",
                                              "packs/lumara/catalogue/songs/Lumara_tidewell.json"};
    for (const std::string& record : records) fs::remove(out.Path() / record);
    Run("--parts records", out.Path());
    ExpectSameAsBuild(out.Path(), records);
}

}  // namespace
