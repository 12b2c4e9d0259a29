// The import's audio and chart checks on their own: what is copied as it is, what converted,
// and the length a conversion stops at.
#include <gtest/gtest.h>

#include <fstream>

#include "app/AudioTranscode.h"
#include "app/ImportAudioCheck.h"
#include "app/ImportChartCheck.h"
#include "content/UserSongFolder.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// Sun audio, 16-bit big-endian PCM: audio FFmpeg reads and the game does not.
void WriteAu(const fs::path& file, double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * 8000);
    std::string data = ".snd";
    auto u32 = [&](std::uint32_t v) { for (int i = 3; i >= 0; --i) data += static_cast<char>((v >> (8 * i)) & 0xFF); };
    u32(24); u32(frames * 2); u32(3); u32(8000); u32(1);
    for (std::uint32_t i = 0; i < frames; ++i) data += std::string{static_cast<char>(i % 50), 0};
    content_test::WriteText(file, data);
}

TEST(ImportAudioCheck, CopiesWhatTheGamePlaysAndConvertsTheRest) {
    testing_support::TempDir dir;
    content_test::WriteWav(dir.Path() / "pcm.wav", 1.0);
    WriteAu(dir.Path() / "sun.au", 3.0);
    // The same name, other content: what counts is what the file holds.
    WriteAu(dir.Path() / "sun.wav", 1.0);

    const app::CheckedAudio wav = app::CheckAudioSource(dir.Path(), "pcm.wav");
    EXPECT_EQ(wav.copyAs, "Inst.wav");
    EXPECT_EQ(wav.probe.codec, "pcm_s16le");
    EXPECT_EQ(app::CheckAudioSource(dir.Path(), "sun.wav").copyAs, "");
    const app::CheckedAudio au = app::CheckAudioSource(dir.Path(), "./sun.au");
    EXPECT_EQ(au.copyAs, "");
    EXPECT_EQ(au.file, fs::canonical(dir.Path() / "sun.au"));

    // Converted, it is Ogg Vorbis, which is copied as it is.
    app::TranscodeToOgg(au.file, dir.Path() / "converted.ogg", app::kMaxAudioSeconds);
    const app::CheckedAudio ogg = app::CheckAudioSource(dir.Path(), "converted.ogg");
    EXPECT_EQ(ogg.probe.container, "ogg");
    EXPECT_EQ(ogg.copyAs, "Inst.ogg");

    // Audio longer than the limit is refused and leaves nothing behind.
    try {
        app::TranscodeToOgg(au.file, dir.Path() / "long.ogg", 2.0);
        ADD_FAILURE() << "converted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("longer than 2 seconds"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "long.ogg"));
    EXPECT_FALSE(fs::exists(dir.Path() / "long.ogg.part"));
}

TEST(ImportChartCheck, NamesWhatTheGameWouldRefuse) {
    const std::pair<std::string, const char*> cases[] = {
        {content_test::UserChart(3), nullptr},
        {"{\"song\":{\"song\":\"x\",\"bpm\":120,\"speed\":2,\"notes\":[{\"sectionNotes\":[[inf,0,0]]}]}}", "Invalid value"},
        {"{\"song\":{\"song\":\"x\",\"bpm\":0,\"speed\":2,\"notes\":[]}}", "bpm 0 is outside 1 to 1000"},
        {"{\"song\":{\"song\":\"x\",\"bpm\":120,\"speed\":2,\"notes\":[{\"sectionNotes\":[[3600001,0,0]]}]}}",
         "more than an hour"},
        {"{\"song\":{\"song\":\"Caf\xE9\",\"bpm\":120,\"speed\":2,\"notes\":[]}}", "Invalid encoding"},
        {std::string(app::kMaxWrittenChartBytes + 1, ' '), "bytes; at most"},
    };
    for (const auto& [chart, reason] : cases) {
        const auto problem = app::WrittenChartProblem(chart);
        if (!reason) {
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        ASSERT_TRUE(problem) << chart.substr(0, 80);
        EXPECT_NE(problem->find(reason), std::string::npos) << *problem;
    }
}

}  // namespace
