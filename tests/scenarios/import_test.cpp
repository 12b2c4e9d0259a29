// A StepMania simfile imported with its audio, then played by the bot; and what content check
// says about song folders that cannot be played.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../content/UserSongFolder.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// Runs the import, simulate and content commands as child processes on song folders written on the
// spot, and judges them by exit status, printed text, files made and the simulate report. SimFile
// and WriteAu produce the inputs, Beatduel runs a command line, and Simulate with ExpectAllSick
// turns a bot run into an exact count of Sick grades. An import has to come before the Simulate of
// its song, which is then named by "user:", the bundle, an underscore and the title.
struct Outcome {
    int status = 0;
    std::string output;
};

// The arguments pass through a shell, so paths must already be quoted. Error output is folded into
// the same text, and -1 stands for a pipe that did not open or a shell that did not exit normally.
Outcome Beatduel(const std::string& arguments) {
    const std::string command = std::string(BEATDUEL_BINARY) + " " + arguments + " 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot run " + command};
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quote(const fs::path& path) { return "\"" + path.string() + "\""; }

// Sun audio: 16-bit big-endian PCM, mono at 22050 Hz, which the game's decoder does not read,
// so the import must convert it.
void WriteAu(const fs::path& file, double seconds) {
    // 12 seconds give 264600 frames, and at two bytes each a data size of 529200.
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * 22050);
    std::string data = ".snd";
    // Appends the most significant byte first, as the format wants: 22050 is 0x5622 and becomes 00
    // 00 56 22.
    auto u32 = [&](std::uint32_t v) { for (int i = 3; i >= 0; --i) data += static_cast<char>((v >> (8 * i)) & 0xFF); };
    // The header words are the data offset (4 bytes of magic and five words make 24), the data
    // size, encoding 3 for 16-bit linear PCM, the sample rate and the channel count.
    u32(24); u32(frames * 2); u32(3); u32(22050); u32(1);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A ramp from -3200 to 3100 that repeats every 64 frames. The first sample, -3200, is
        // 0xF380 and is written as F3 80.
        const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>((i % 64) * 100 - 3200));
        data += static_cast<char>(sample >> 8);
        data += static_cast<char>(sample & 0xFF);
    }
    content_test::WriteText(file, data);
}

// 120 bpm from 2 s on; taps, a jump, a hold and a roll over four measures, a mine left out.
std::string SimFile(const std::string& music) {
    // In the rows 1 is a tap, 2 and 4 start a hold and a roll, 3 ends either, and M is a mine. The
    // roll starts in the third measure and ends in the fourth. Beat 0 is at 2 s; beat 8 falls at 2
    // + 4 + 0.3 = 6.3 s with the stop, and the last row, beat 15, at 6.3 + 7 * 0.4 = 9.1 s, inside
    // the 12 s of audio.
    return "#TITLE:Imported Tune;\n#ARTIST:Test Band;\n#MUSIC:" + music +
           ";\n#OFFSET:-2.000;\n#BPMS:0.000=120.000,8.000=150.000;\n#STOPS:4.000=0.300;\n"
           "#NOTES:\n  dance-single:\n  :\n  Medium:\n  4:\n  0,0,0,0,0:\n"
           "1000\n0100\n0010\n0001\n,\n2000\n0000\n3000\n1001\n,\n"
           "1000\n0000\n0100\n0010\n0001\n0M00\n4000\n0000\n,\n"
           "3000\n0100\n0010\n0001\n;\n"
           "#NOTES:\n  dance-single:\n  :\n  Beginner:\n  1:\n  0,0,0,0,0:\n1000\n0000\n0000\n0000\n,\n0001\n;\n";
}

rapidjson::Document Simulate(const std::string& song, int difficulty, const fs::path& data) {
    const fs::path report = data / "report.json";
    const Outcome run = Beatduel("simulate --song \"" + song + "\" --difficulty " + std::to_string(difficulty) +
                             " --bot --fps 1000 --data " + Quote(data) + " --report " + Quote(report));
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. A missing report gives a document that is not an object, which
    // ExpectAllSick rejects.
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    return document;
}

void ExpectAllSick(const rapidjson::Document& report, int notes) {
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["ended"].GetString(), "finished");
    EXPECT_EQ(report["grades"]["Sick"].GetInt(), notes);
    EXPECT_EQ(report["grades"]["Good"].GetInt(), 0);
    EXPECT_EQ(report["grades"]["Bad"].GetInt(), 0);
    EXPECT_EQ(report["grades"]["Shit"].GetInt(), 0);
    EXPECT_EQ(report["misses"].GetInt(), 0);
}

TEST(Import, ASimfileWithWavAudioImportsAndTheBotPlaysItAllSick) {
    testing_support::TempDir dir;
    const fs::path source = dir.Path() / "source";
    content_test::WriteWav(source / "tune.wav", 12.0);
    content_test::WriteText(source / "tune.sm", SimFile("tune.wav"));
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);

    const Outcome imported = Beatduel("import " + Quote(source / "tune.sm") + " --data " + Quote(data));
    ASSERT_EQ(imported.status, 0) << imported.output;
    EXPECT_NE(imported.output.find("into Bundles/Imported/Imported Tune"), std::string::npos) << imported.output;
    EXPECT_NE(imported.output.find("1 mines left out"), std::string::npos) << imported.output;
    // A simfile imported by itself goes into the bundle "Imported", in a folder named after its
    // title.
    const fs::path song = data / "Bundles" / "Imported" / "Imported Tune";
    EXPECT_TRUE(fs::exists(song / "Inst.wav"));
    EXPECT_TRUE(fs::exists(song / "Chart-medium.json"));
    EXPECT_TRUE(fs::exists(song / "Chart-beginner.json"));

    // Beginner sorts first, then medium: 15 heads, 11 taps and a jump of two, a hold and a roll.
    const auto medium = Simulate("user:Imported_Imported Tune", 1, data);
    ExpectAllSick(medium, 15);
    // The score key is the song's id with the difficulty number straight after it, here a 1.
    EXPECT_TRUE(medium["storedScores"].HasMember("user:Imported_Imported Tune1"));
    ExpectAllSick(Simulate("user:Imported_Imported Tune", 0, data), 2);

    // The same song again is refused, not overwritten.
    const Outcome again = Beatduel("import " + Quote(source / "tune.sm") + " --data " + Quote(data));
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("exists already"), std::string::npos) << again.output;
}

TEST(Import, AudioInAnotherFormatIsConvertedToOgg) {
    testing_support::TempDir dir;
    const fs::path source = dir.Path() / "Pack" / "Song One";
    WriteAu(source / "tune.au", 12.0);
    // Keeps the header tags by cutting the text before its first #NOTES, then adds one chart in
    // the .ssc form. Its single measure holds the four taps counted at the end.
    content_test::WriteText(source / "tune.ssc",
                            "#VERSION:0.83;\n" + SimFile("tune.au").substr(0, SimFile("tune.au").find("#NOTES")) +
                                "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n#NOTES:\n1000\n0100\n0010\n0001\n;\n");
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    // A folder of song folders: the bundle takes the folder's name.
    const Outcome imported = Beatduel("import " + Quote(dir.Path() / "Pack") + " --data " + Quote(data));
    ASSERT_EQ(imported.status, 0) << imported.output;
    const fs::path song = data / "Bundles" / "Pack" / "Imported Tune";
    ASSERT_TRUE(fs::exists(song / "Inst.ogg")) << imported.output;
    std::ifstream ogg(song / "Inst.ogg", std::ios::binary);
    // Every Ogg page opens with these four bytes, so they show that the audio was really converted
    // and not just renamed.
    char magic[4] = {};
    ogg.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "OggS");
    ExpectAllSick(Simulate("user:Pack_Imported Tune", 0, data), 4);
}

TEST(Import, ContentCheckNamesTheSongFoldersLeftOut) {
    testing_support::TempDir dir;
    const fs::path bundles = dir.Path() / "Bundles";
    content_test::WriteUserSong(bundles / "Mine" / "Good", "Good", {"hard"});
    content_test::WriteUserSong(bundles / "Mine" / "Silent", "Silent", {"hard"}, false);
    content_test::WriteUserSong(bundles / "Mine" / "Garbled", "Garbled", {"hard"});
    // Written after WriteUserSong so that it replaces the good meta.json that call is meant to
    // leave.
    content_test::WriteText(bundles / "Mine" / "Garbled" / "meta.json", "\x01\x02 not json");
    const Outcome check = Beatduel("content check --data " + Quote(dir.Path()));
    // One playable song does not save the status: a folder left out is enough for 1.
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find("Bundles/Mine/Silent: left out: no instrumental"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("Bundles/Mine/Garbled: left out: meta.json:"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("1 playable, 2 left out"), std::string::npos) << check.output;
    const Outcome list = Beatduel("content list --data " + Quote(dir.Path()));
    EXPECT_NE(list.output.find("user:Mine_Good"), std::string::npos) << list.output;
}

}  // namespace
