// A StepMania simfile imported with its audio, then played by the bot; and what content check
// says about song folders that cannot be played.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "content/UserSongFolder.h"
#include "platform/render/Image.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace {
namespace fs = std::filesystem;

// What one run of the game left behind: its exit status, or -1 when there is none to report, and
// stdout and stderr merged in one string, so the tests can search for a message without knowing
// which stream carried it.
struct Outcome {
    int status = 0;
    std::string output;
};

// Runs the game through popen's shell and collects its output until the pipe closes. `arguments`
// goes into the command line as it stands, so the caller must quote paths and names with spaces,
// for which Quote serves.
Outcome Beatduel(const std::string& arguments, const fs::path& workingFolder = {}) {
    std::string command = std::string(BEATDUEL_BINARY) + " " + arguments + " 2>&1";
    // The cd happens in the child shell, so the test process keeps its own working folder. With &&
    // a failed cd ends the command with a nonzero status instead of running the game in the wrong
    // place.
    if (!workingFolder.empty()) command = "cd \"" + workingFolder.string() + "\" && " + command;
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot run " + command};
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    // Closing comes after the read loop has reached the end of the output: pclose waits for the
    // child, which could otherwise block on a full pipe or be cut off while still writing.
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code: an exit with 2 is unpacked to 2 here, and an
    // end without a normal exit becomes -1, which no expected status in these tests equals.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Keeps a path with spaces or brackets, such as "tune [Hard].osu", one shell word. Inside double
// quotes the shell still interprets $, backquotes and further double quotes, so the paths used
// here must not contain them.
std::string Quote(const fs::path& path) { return "\"" + path.string() + "\""; }

// Sun audio: 16-bit big-endian PCM, mono at 22050 Hz, which the game's decoder does not read,
// so the import must convert it.
void WriteAu(const fs::path& file, double seconds) {
    // A fraction of a frame is cut off; 12.0 seconds give 264600 frames, and with two bytes to a
    // frame 529200 bytes of sound.
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * 22050);
    std::string data = ".snd";
    // Appends the highest byte first, as the format wants, whatever the byte order of the machine:
    // the shifts run 24, 16, 8, 0.
    auto u32 = [&](std::uint32_t v) { for (int i = 3; i >= 0; --i) data += static_cast<char>((v >> (8 * i)) & 0xFF); };
    // The header in its fixed order: where the sound starts (4 bytes of magic plus five fields of
    // 4 make 24), the sound's size in bytes, the encoding, the rate and the channel count. A
    // changed order or size makes the file unreadable.
    u32(24); u32(frames * 2); u32(3); u32(22050); u32(1);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A sawtooth that climbs from -3200 to 3100 over 64 frames and starts again. The value
        // goes through int16_t to uint16_t so that the shift below works on plain bits: -3200
        // becomes 0xF380, written as F3 80.
        const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>((i % 64) * 100 - 3200));
        data += static_cast<char>(sample >> 8);
        data += static_cast<char>(sample & 0xFF);
    }
    content_test::WriteText(file, data);
}

// 120 bpm from 2 s on; taps, a jump, a hold and a roll over four measures, a mine left out.
std::string SimFile(const std::string& music) {
    // The first chart, Medium, has 4, 3, 5 and 3 note heads in its four measures, 15 in all; the
    // roll starts on beat 11 and ends on beat 12, across a measure line. Beat 8 falls at 2 + 4 +
    // 0.3 = 6.3 s, counting the stop, and the last note, seven beats of 0.4 s later, at 9.1 s, so
    // the audio must be longer than that. Beginner has two notes, the second on beat 4, just where
    // the stop is.
    return "#TITLE:Imported Tune;\n#ARTIST:Test Band;\n#MUSIC:" + music +
           ";\n#OFFSET:-2.000;\n#BPMS:0.000=120.000,8.000=150.000;\n#STOPS:4.000=0.300;\n"
           "#NOTES:\n  dance-single:\n  :\n  Medium:\n  4:\n  0,0,0,0,0:\n"
           "1000\n0100\n0010\n0001\n,\n2000\n0000\n3000\n1001\n,\n"
           "1000\n0000\n0100\n0010\n0001\n0M00\n4000\n0000\n,\n"
           "3000\n0100\n0010\n0001\n;\n"
           "#NOTES:\n  dance-single:\n  :\n  Beginner:\n  1:\n  0,0,0,0,0:\n1000\n0000\n0000\n0000\n,\n0001\n;\n";
}

// Has the bot play one chart and returns the parsed report. `song` is the game's id for it,
// "user:<bundle>_<folder>", and `difficulty` is an index into the song's charts in the game's
// order, not the order in the simfile.
rapidjson::Document Simulate(const std::string& song, int difficulty, const fs::path& data) {
    const fs::path report = data / "report.json";
    const Outcome run = Beatduel("simulate --song \"" + song + "\" --difficulty " + std::to_string(difficulty) +
                             " --bot --fps 1000 --data " + Quote(data) + " --report " + Quote(report));
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed run the code goes on, and a report that is missing or does not parse is
    // caught by ExpectAllSick.
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    return document;
}

// Passes when the bot finished the song and hit `notes` notes with the best grade and nothing
// else. Every head counts: a jump of two is two notes, a hold or roll is one.
void ExpectAllSick(const rapidjson::Document& report, int notes) {
    // Must come first: rapidjson allows looking up members by name only on an object. The ASSERT
    // leaves this function alone, and the calling test carries on.
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["ended"].GetString(), "finished");
    EXPECT_EQ(report["grades"]["Sick"].GetInt(), notes);
    EXPECT_EQ(report["grades"]["Good"].GetInt(), 0);
    EXPECT_EQ(report["grades"]["Bad"].GetInt(), 0);
    EXPECT_EQ(report["grades"]["Shit"].GetInt(), 0);
    EXPECT_EQ(report["misses"].GetInt(), 0);
}

// The whole way of a plain song: import, the files it writes, play on both difficulties, and a
// second import of the same song.
TEST(Import, ASimfileWithWavAudioImportsAndTheBotPlaysItAllSick) {
    testing_support::TempDir dir;
    const fs::path source = dir.Path() / "source";
    content_test::WriteWav(source / "tune.wav", 12.0);
    content_test::WriteText(source / "tune.sm", SimFile("tune.wav"));
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);

    const Outcome imported = Beatduel("import " + Quote(source / "tune.sm") + " --data " + Quote(data));
    ASSERT_EQ(imported.status, 0) << imported.output;
    // A single simfile goes to the default bundle, "Imported", in a folder named after its #TITLE
    // rather than after the file "tune.sm".
    EXPECT_NE(imported.output.find("into Bundles/Imported/Imported Tune"), std::string::npos) << imported.output;
    EXPECT_NE(imported.output.find("1 mines left out"), std::string::npos) << imported.output;
    const fs::path song = data / "Bundles" / "Imported" / "Imported Tune";
    // WAV audio keeps its format, unlike the .au file of the next test, which ends up as Inst.ogg.
    EXPECT_TRUE(fs::exists(song / "Inst.wav"));
    EXPECT_TRUE(fs::exists(song / "Chart-medium.json"));
    EXPECT_TRUE(fs::exists(song / "Chart-beginner.json"));

    // Beginner sorts first, then medium: 15 heads, 11 taps and a jump of two, a hold and a roll.
    const auto medium = Simulate("user:Imported_Imported Tune", 1, data);
    ExpectAllSick(medium, 15);
    // The key of a stored score is the song id with the difficulty index straight after it, hence
    // the 1 at the end for medium.
    EXPECT_TRUE(medium["storedScores"].HasMember("user:Imported_Imported Tune1"));
    ExpectAllSick(Simulate("user:Imported_Imported Tune", 0, data), 2);

    // The same song again is refused, not overwritten.
    const Outcome again = Beatduel("import " + Quote(source / "tune.sm") + " --data " + Quote(data));
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("exists already"), std::string::npos) << again.output;
}

// Covers three things at once: audio that needs converting, the .ssc form of a simfile, and a
// folder given to the import instead of a file.
TEST(Import, AudioInAnotherFormatIsConvertedToOgg) {
    testing_support::TempDir dir;
    const fs::path source = dir.Path() / "Pack" / "Song One";
    WriteAu(source / "tune.au", 12.0);
    // Takes the song tags of SimFile up to its first #NOTES and adds one chart in .ssc form, where
    // type and difficulty are tags of their own after #NOTEDATA. The tempo change and the stop
    // stay in the header but lie at or after beat 4, past the last of the four taps on beat 3.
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
    // Zeroed, so that a file shorter than four bytes compares unequal instead of reading leftover
    // memory. The array has no terminator, so the length is given when the string is made below.
    char magic[4] = {};
    ogg.read(magic, 4);
    // An Ogg stream begins with these four bytes, so this tells a real conversion from a file that
    // was merely renamed.
    EXPECT_EQ(std::string(magic, 4), "OggS");
    ExpectAllSick(Simulate("user:Pack_Imported Tune", 0, data), 4);
}

// One good song and two that cannot be played, each for its own reason: the check must name both
// folders with the reason and count them, while the listing still offers the good one.
TEST(Import, ContentCheckNamesTheSongFoldersLeftOut) {
    testing_support::TempDir dir;
    const fs::path bundles = dir.Path() / "Bundles";
    content_test::WriteUserSong(bundles / "Mine" / "Good", "Good", {"hard"});
    // The last argument leaves out the instrumental, which is the reason the check must give for
    // this folder.
    content_test::WriteUserSong(bundles / "Mine" / "Silent", "Silent", {"hard"}, false);
    content_test::WriteUserSong(bundles / "Mine" / "Garbled", "Garbled", {"hard"});
    // Replaces the meta.json that WriteUserSong has just written, so it has to come after that
    // call. Everything else in the folder stays as in a playable song.
    content_test::WriteText(bundles / "Mine" / "Garbled" / "meta.json", "\x01\x02 not json");
    const Outcome check = Beatduel("content check --data " + Quote(dir.Path()));
    // Folders left out make the check end with 1, even though one song is playable.
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_NE(check.output.find("Bundles/Mine/Silent: left out: no instrumental"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("Bundles/Mine/Garbled: left out: meta.json:"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("1 playable, 2 left out"), std::string::npos) << check.output;
    const Outcome list = Beatduel("content list --data " + Quote(dir.Path()));
    EXPECT_NE(list.output.find("user:Mine_Good"), std::string::npos) << list.output;
}

// A simfile of one dance-single chart per entry of `charts` (difficulty, note data).
std::string SimFileOf(const std::string& title, const std::string& music, const std::string& timing,
                      const std::vector<std::pair<std::string, std::string>>& charts) {
    // `timing` is put in as it stands between the song tags and the charts, so it can hold several
    // tags or odd values, each closed by its own semicolon.
    std::string text = "#TITLE:" + title + ";\n#MUSIC:" + music + ";\n" + timing + "\n";
    // Charts are written in the order given; each entry's note data needs its own line ends, since
    // only the closing semicolon is added.
    for (const auto& [difficulty, notes] : charts)
        text += "#NOTES:\n dance-single:\n :\n " + difficulty + ":\n 5:\n 0,0,0,0,0:\n" + notes + ";\n";
    return text;
}

// One measure with a tap on each beat, one per lane. With an offset of -1 and 120 bpm, as in most
// songs here, the taps fall at 1.0, 1.5, 2.0 and 2.5 s.
const std::string kFourTaps = "1000\n0100\n0010\n0001\n";

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The song folders an import left in the data folder, hidden ones (half-written songs) too.
std::vector<std::string> SongFolders(const fs::path& data) {
    std::vector<std::string> found;
    // An import that fails early may not have made the Bundles folder at all; that counts as no
    // songs, where the iterator below would throw.
    if (!fs::exists(data / "Bundles")) return found;
    for (const auto& bundle : fs::directory_iterator(data / "Bundles"))
        for (const auto& song : fs::directory_iterator(bundle.path())) found.push_back(song.path().filename().string());
    return found;
}

// What the game would refuse is never written: each chart the import cannot make playable is
// named with the reason, and a song none of whose charts is playable fails.
TEST(Import, ChartsTheGameWouldRefuseAreReportedAndNeverWritten) {
    // One chart that must be refused: `timing` and `notes` make up the simfile, `reason` is a
    // piece of the message the import has to print, and `name` shows in the trace of a failure.
    struct Case {
        const char* name;
        std::string timing;
        std::string notes;
        const char* reason;
    };
    // Each case is meant to hit one limit. At 0.01 bpm a beat takes 6000 s, so the second tap is
    // already past an hour. Two stops of 1e308 add up to more than a double holds. 300 rows of
    // four make 1200 notes in one measure, as there is no comma. At 1000000 bpm a measure lasts
    // 0.24 ms, so five million of them are only 1200 s: the hour limit would let that chart
    // through, and the count of measures must catch it.
    const Case cases[] = {
        {"an offset that makes every time infinite", "#OFFSET:-1e308;\n#BPMS:0=1e-300;", kFourTaps, "more than an hour"},
        {"stops that add up to infinity", "#BPMS:0=120;\n#STOPS:0.5=1e308,0.6=1e308;", kFourTaps, "more than an hour"},
        {"a tempo that puts notes past an hour", "#BPMS:0=0.01;", kFourTaps, "more than an hour"},
        {"a measure of 1200 notes", "#BPMS:0=120;", Repeat("1111\n", 300), "more than 1000 notes"},
        {"five million commas before the note", "#BPMS:0=1000000;", Repeat(",", 5000000) + "1000\n", "more than 15000 measures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for every case, so that no song or data of an earlier case can make the
        // last check pass or fail.
        testing_support::TempDir dir;
        content_test::WriteWav(dir.Path() / "source" / "tune.wav", 4.0);
        content_test::WriteText(dir.Path() / "source" / "tune.sm", SimFileOf("Hostile", "tune.wav", c.timing, {{"Hard", c.notes}}));
        const fs::path data = dir.Path() / "data";
        fs::create_directories(data);
        const Outcome run = Beatduel("import " + Quote(dir.Path() / "source" / "tune.sm") + " --data " + Quote(data));
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(std::string("refused the chart \"Hard\": ") ), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("none of its dance-single charts can be played"), std::string::npos) << run.output;
        // The refused chart and the song that failed for lack of any other chart are counted
        // separately.
        EXPECT_NE(run.output.find("0 songs imported, 1 failed, 1 chart refused"), std::string::npos) << run.output;
        // Looks for any entry at all, hidden ones included, so a half-written song left after the
        // failure would show.
        EXPECT_TRUE(SongFolders(data).empty());
    }

    // One chart refused, the other kept: the song is imported and plays.
    testing_support::TempDir dir;
    content_test::WriteWav(dir.Path() / "source" / "tune.wav", 6.0);
    content_test::WriteText(dir.Path() / "source" / "tune.sm",
                            SimFileOf("Half Good", "tune.wav", "#OFFSET:-1;\n#BPMS:0=120;",
                                      {{"Hard", Repeat("1111\n", 300)}, {"Easy", kFourTaps}}));
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    const Outcome run = Beatduel("import " + Quote(dir.Path() / "source" / "tune.sm") + " --data " + Quote(data));
    // A refused chart does not make the import fail as long as the song keeps a playable one;
    // compare the status 1 in the loop above.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("refused the chart \"Hard\": measure 0: more than 1000 notes"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("1 song imported, 0 failed, 1 chart refused"), std::string::npos) << run.output;
    const fs::path song = data / "Bundles" / "Imported" / "Half Good";
    EXPECT_TRUE(fs::exists(song / "Chart-easy.json"));
    // The refused chart must leave no file, or the content check below would come across it.
    EXPECT_FALSE(fs::exists(song / "Chart-hard.json"));
    const Outcome check = Beatduel("content check --data " + Quote(data));
    EXPECT_NE(check.output.find("1 playable, 0 left out"), std::string::npos) << check.output;
    // Easy is the only chart left, so it has index 0 although the simfile names it second.
    ExpectAllSick(Simulate("user:Imported_Half Good", 0, data), 4);
}

// Simfiles in Latin-1 or Shift-JIS are read as such: the titles come out right, and the game
// reads the songs.
TEST(Import, TitlesInOtherEncodingsAreConvertedToUtf8) {
    testing_support::TempDir dir;
    const fs::path pack = dir.Path() / "Pack";
    const std::string timing = "#OFFSET:-1;\n#BPMS:0=120;";
    content_test::WriteWav(pack / "one" / "tune.wav", 6.0);
    // The byte E9 followed by a space is not valid UTF-8, so this title cannot pass as UTF-8 and
    // another encoding has to be tried.
    content_test::WriteText(pack / "one" / "one.sm", SimFileOf("Caf\xE9 Ol\xE9", "tune.wav", timing, {{"Hard", kFourTaps}}));
    content_test::WriteWav(pack / "two" / "tune.wav", 6.0);
    // "夜の歌" in Shift-JIS.
    content_test::WriteText(pack / "two" / "two.sm",
                            SimFileOf("\x96\xE9\x82\xCC\x89\xCC", "tune.wav", timing, {{"Hard", kFourTaps}}));
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);

    const Outcome run = Beatduel("import " + Quote(pack) + " --data " + Quote(data));
    ASSERT_EQ(run.status, 0) << run.output;
    // The title must come out as UTF-8, where the one byte E9 has become the two bytes C3 A9, and
    // the next line of the report must name the encoding that was used.
    EXPECT_NE(run.output.find("into Bundles/Pack/Caf\xC3\xA9 Ol\xC3\xA9\n  read as WINDOWS-1252 text"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("into Bundles/Pack/\xE5\xA4\x9C\xE3\x81\xAE\xE6\xAD\x8C\n  read as CP932 text"),
              std::string::npos)
        << run.output;
    const Outcome check = Beatduel("content check --data " + Quote(data));
    EXPECT_NE(check.output.find("2 playable, 0 left out"), std::string::npos) << check.output;
    // The folder is opened by its UTF-8 name, so this also shows that the name on disk was
    // converted, not just the printed one.
    std::ifstream meta(data / "Bundles" / "Pack" / "Caf\xC3\xA9 Ol\xC3\xA9" / "meta.json");
    std::stringstream metaText;
    metaText << meta.rdbuf();
    EXPECT_NE(metaText.str().find("\"Caf\xC3\xA9 Ol\xC3\xA9\""), std::string::npos) << metaText.str();
    ExpectAllSick(Simulate("user:Pack_Caf\xC3\xA9 Ol\xC3\xA9", 0, data), 4);

    // Told to read UTF-8 alone, the Latin-1 file is refused, not written garbled.
    const fs::path other = dir.Path() / "other";
    fs::create_directories(other);
    // Naming an encoding takes the place of the usual attempts: the message must list UTF-8 as the
    // one tried.
    const Outcome strict = Beatduel("import " + Quote(pack / "one" / "one.sm") + " --encoding UTF-8 --data " + Quote(other));
    EXPECT_EQ(strict.status, 1) << strict.output;
    EXPECT_NE(strict.output.find("none of the encodings tried (UTF-8)"), std::string::npos) << strict.output;
    // The refused file must not leave a song under a garbled name.
    EXPECT_TRUE(SongFolders(other).empty());
    const Outcome unknown = Beatduel("import " + Quote(pack / "one" / "one.sm") + " --encoding NO-SUCH --data " + Quote(other));
    // An encoding the import does not know ends with status 2, apart from the 1 for a file that
    // could not be imported.
    EXPECT_EQ(unknown.status, 2) << unknown.output;
    EXPECT_NE(unknown.output.find("\"NO-SUCH\" is not known"), std::string::npos) << unknown.output;
}

// The audio is taken only from the simfile's own folder, only when it is a regular file of a
// sane size, and only when FFmpeg decodes it as audio (reading local files alone).
TEST(Import, AudioIsTakenOnlyFromTheSongsFolderAndOnlyWhenItDecodes) {
    testing_support::TempDir dir;
    // Real, playable audio, so where an absolute path or a link leads here, the refusal can only
    // come from where the file lies and not from what it holds.
    const fs::path outside = dir.Path() / "outside.wav";
    content_test::WriteWav(outside, 6.0);
    // `music` is what the simfile's #MUSIC tag says, `make` puts whatever the case needs into the
    // song's folder, and `reason` is a piece of the message expected.
    struct Case {
        const char* name;
        std::string music;
        std::function<void(const fs::path& folder)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"an absolute path", outside.string(), [](const fs::path&) {}, "is an absolute path"},
        {"a path up and out", "../outside.wav", [](const fs::path&) {}, "leads out of the song's folder"},
        {"a link out", "tune.wav", [&](const fs::path& f) { fs::create_symlink(outside, f / "tune.wav"); }, "is a link that leads out"},
        {"a link to a device", "tune.wav", [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "tune.wav"); }, "is a link that leads out"},
        {"text named .ogg", "tune.ogg", [](const fs::path& f) { content_test::WriteText(f / "tune.ogg", Repeat("no audio here\n", 100)); },
         "is not audio FFmpeg decodes"},
        {"a 2 GB file", "tune.wav",
         [](const fs::path& f) {
             // Written as a true WAV first, so the file begins with a proper header and its size
             // is what sets it apart.
             content_test::WriteWav(f / "tune.wav", 0.1);
             // 2 << 30 is 2147483648 bytes, the 2048 MB of the message. It does not fit a 32-bit
             // int, hence the shift on uintmax_t.
             fs::resize_file(f / "tune.wav", std::uintmax_t{2} << 30);  // sparse: costs no disk
         },
         "is 2048 MB; the import takes audio files up to 256 MB"},
        {"a pipe", "tune.wav", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "tune.wav").c_str(), 0600), 0); }, "is not a regular file"},
        {"a list that has FFmpeg read a linked file", "tune.mp3",
         [&](const fs::path& f) {
             // The link lies inside the song's folder but leads out of it, and the .mp3 is really
             // a text script that tells FFmpeg to open it. FFmpeg goes by content rather than by
             // the ending, so a check of the name alone would not stop this.
             fs::create_symlink(outside, f / "part.wav");
             content_test::WriteText(f / "tune.mp3", "ffconcat version 1.0\nfile part.wav\n");
         },
         "is not in an audio file format the import reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name becomes a folder name here and below, so names must differ from each
        // other and hold no slash.
        const fs::path source = dir.Path() / "songs" / c.name;
        fs::create_directories(source);
        // Runs once the folder exists, since the links, the pipe and the files are made inside it.
        c.make(source);
        content_test::WriteText(source / "tune.sm", SimFileOf("Taken", c.music, "#BPMS:0=120;", {{"Hard", kFourTaps}}));
        const fs::path data = dir.Path() / "data" / c.name;
        fs::create_directories(data);
        const Outcome run = Beatduel("import " + Quote(source / "tune.sm") + " --data " + Quote(data));
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        // Each case has a data folder of its own, so anything found here was left by this very
        // import.
        EXPECT_TRUE(SongFolders(data).empty());
    }

    // A link to a file of the same folder is fine; so is a simfile named from inside its folder.
    const fs::path source = dir.Path() / "songs" / "inside";
    content_test::WriteWav(source / "real.wav", 6.0);
    // A relative link target is resolved from the folder the link is in, so this one stays within
    // the song's folder.
    fs::create_symlink("real.wav", source / "tune.wav");
    content_test::WriteText(source / "tune.sm", SimFileOf("Inside", "tune.wav", "#OFFSET:-1;\n#BPMS:0=120;", {{"Hard", kFourTaps}}));
    const fs::path data = dir.Path() / "data" / "inside";
    fs::create_directories(data);
    // Run from inside the song's folder, so the simfile's path has no folder part and the import
    // must still work out which folder the audio belongs to.
    const Outcome run = Beatduel("import tune.sm --data " + Quote(data), source);
    ASSERT_EQ(run.status, 0) << run.output;
    // symlink_status does not follow links, so this holds only when the import has written a file
    // of its own rather than copied the link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "Bundles" / "Imported" / "Inside" / "Inst.wav")));
    ExpectAllSick(Simulate("user:Imported_Inside", 0, data), 4);
}

// FFmpeg is handed files, never names it could read as another protocol: relative paths that
// look like "data:..." are converted from and to as the files they are.
TEST(Import, PathsWithColonsReachFfmpegAsFiles) {
    testing_support::TempDir dir;
    // The .au format forces a conversion; a WAV would not do here, as the import keeps it as WAV
    // and its path might not reach FFmpeg's converter.
    WriteAu(dir.Path() / "data:songs" / "tune.au", 6.0);
    content_test::WriteText(dir.Path() / "data:songs" / "tune.sm",
                            SimFileOf("Colons", "tune.au", "#OFFSET:-1;\n#BPMS:0=120;", {{"Hard", kFourTaps}}));
    fs::create_directories(dir.Path() / "data:player");
    // Both paths have to be relative so that they begin with "data:", which FFmpeg would take for
    // a protocol; a path starting with a slash would not show the problem. Hence the run from
    // inside the temporary folder.
    const Outcome run = Beatduel("import data:songs/tune.sm --data data:player", dir.Path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("converted to Inst.ogg"), std::string::npos) << run.output;
    ExpectAllSick(Simulate("user:Imported_Colons", 0, dir.Path() / "data:player"), 4);
}

// An osu!mania beatmap written for these tests: 150 bpm from 1000 ms, 100 bpm from 3400 ms; four
// taps, a hold and a jump of two.
std::string Beatmap(const std::string& version, const std::string& keys = "4", const std::string& mode = "3",
                    const std::string& audio = "tune.wav") {
    // Beat lengths of 400 and 600 ms give the two tempos. The x positions 64, 192, 320 and 448
    // fall into lanes 0 to 3 of four, each 128 wide. The line of type 128 is the hold, from 3400
    // to 4600 ms, and the two lines at 5200 ms are the jump: 4 + 1 + 2 = 7 notes. `keys` and
    // `mode` are there to make beatmaps the import must refuse.
    return "osu file format v14\n\n[General]\nAudioFilename: " + audio + "\nMode: " + mode +
           "\n\n[Metadata]\nTitle:Osu Tune\nArtist:Test Band\nCreator:Tester\nVersion:" + version +
           "\n\n[Difficulty]\nCircleSize:" + keys +
           "\n\n[TimingPoints]\n1000,400,4,2,0,60,1,0\n3400,600,4,2,0,60,1,0\n\n[HitObjects]\n"
           "64,192,1000,1,0,0:0:0:0:\n192,192,1400,1,0,0:0:0:0:\n320,192,1800,1,0,0:0:0:0:\n"
           "448,192,2200,1,0,0:0:0:0:\n64,192,3400,128,0,4600:0:0:0:0:\n192,192,5200,1,0,0:0:0:0:\n"
           "448,192,5200,1,0,0:0:0:0:\n";
}

// The bytes of a WAV file, for use as a zip entry. WriteWav writes only to disk, so the file is
// made in a temporary folder and read back, in binary mode to keep every byte as it is.
std::string WavBytes(double seconds) {
    testing_support::TempDir dir;
    content_test::WriteWav(dir.Path() / "a.wav", seconds);
    std::ifstream in(dir.Path() / "a.wav", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(Import, AnOsuManiaBeatmapImportsAndTheBotPlaysItAllSick) {
    testing_support::TempDir dir;
    const fs::path source = dir.Path() / "beatmap";
    content_test::WriteWav(source / "tune.wav", 8.0);
    // The space and brackets in the name follow the way beatmaps are usually named, and check that
    // such a path gets through.
    content_test::WriteText(source / "tune [Hard].osu", Beatmap("Hard"));
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    const Outcome run = Beatduel("import " + Quote(source / "tune [Hard].osu") + " --data " + Quote(data));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("into Bundles/Imported/Osu Tune"), std::string::npos) << run.output;
    // The chart's file name comes from the beatmap's Version, in lower case. A hold is among the 7
    // notes, not added to them.
    EXPECT_NE(run.output.find("Chart-hard.json: 7 notes (1 holds)"), std::string::npos) << run.output;
    ExpectAllSick(Simulate("user:Imported_Osu Tune", 0, data), 7);
}

// A beatmap set: its 4-key beatmaps are the song's difficulties; the others are named with why
// they were refused.
TEST(Import, AnOszImportsItsFourKeyBeatmapsAndNamesTheOthers) {
    testing_support::TempDir dir;
    // Two beatmaps the import can take, one with seven keys, one for another game mode, and a .png
    // that holds only text and that no beatmap names.
    testing_support::WriteZip(dir.Path() / "set.osz",
                              {testing_support::FileEntry("tune.wav", WavBytes(8.0)),
                               testing_support::FileEntry("Test Band - Osu Tune (Tester) [Easy].osu", Beatmap("Easy")),
                               testing_support::FileEntry("Test Band - Osu Tune (Tester) [Hard].osu", Beatmap("Hard")),
                               testing_support::FileEntry("Test Band - Osu Tune (Tester) [7K].osu", Beatmap("7K Hard", "7")),
                               testing_support::FileEntry("Test Band - Osu Tune (Tester) [Std].osu", Beatmap("Std", "4", "0")),
                               testing_support::FileEntry("bg.png", "not looked at")});
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    // The set unpacks into a temporary folder of its own, here one only this import uses.
    const fs::path temporary = dir.Path() / "tmp";
    fs::create_directories(temporary);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    // The game inherits TMPDIR from this process, so the variable is set just before this run and
    // removed right after it, leaving later tests in this process with the default folder.
    const Outcome run = Beatduel("import " + Quote(dir.Path() / "set.osz") + " --data " + Quote(data));
    ::unsetenv("TMPDIR");
    ASSERT_EQ(run.status, 0) << run.output;
    // The message must give both the beatmap's Version, "7K Hard", and its file name, which here
    // has just "[7K]", so a player can tell which of the set was meant.
    EXPECT_NE(run.output.find("refused the chart \"7K Hard\" (Test Band - Osu Tune (Tester) [7K].osu): a 7-key beatmap; "
                              "only 4-key beatmaps are read"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("refused the chart \"Std\" (Test Band - Osu Tune (Tester) [Std].osu): an osu!standard beatmap"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("1 song imported, 0 failed, 2 charts refused"), std::string::npos) << run.output;
    const fs::path song = data / "Bundles" / "Imported" / "Osu Tune";
    EXPECT_TRUE(fs::exists(song / "Chart-easy.json"));
    EXPECT_TRUE(fs::exists(song / "Chart-hard.json"));
    // Two charts, meta, details, audio.
    EXPECT_EQ(std::distance(fs::directory_iterator(song), fs::directory_iterator()), 5);
    // Index 1 is the hard chart, after easy; both were made from the same seven notes.
    ExpectAllSick(Simulate("user:Imported_Osu Tune", 1, data), 7);

    // Nothing of the unpacked set is left behind.
    EXPECT_TRUE(fs::is_empty(temporary));
}

// A zipped pack: one folder of song folders, simfiles and beatmaps alike; the bundle takes the
// pack folder's name.
TEST(Import, AZippedPackImportsEverySongIntoABundleOfItsName) {
    testing_support::TempDir dir;
    // One sound for both songs: 6 s covers the taps, which end at 2.5 s, and the beatmap, whose
    // last notes are at 5.2 s.
    const std::string wav = WavBytes(6.0);
    // Everything lies under one top folder, and it is that folder, not "download.zip", that must
    // give the bundle its name. The readme belongs to no song and must not count as a failure.
    testing_support::WriteZip(
        dir.Path() / "download.zip",
        {testing_support::FileEntry("Test Pack/Step Song/tune.wav", wav),
         testing_support::FileEntry("Test Pack/Step Song/step.sm",
                                    SimFileOf("Step Song", "tune.wav", "#OFFSET:-1;\n#BPMS:0=120;", {{"Hard", kFourTaps}})),
         testing_support::FileEntry("Test Pack/Beat Song/tune.wav", wav),
         testing_support::FileEntry("Test Pack/Beat Song/beat.osu", Beatmap("Normal")),
         testing_support::FileEntry("Test Pack/readme.txt", "a pack")});
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    const Outcome run = Beatduel("import " + Quote(dir.Path() / "download.zip") + " --data " + Quote(data));
    ASSERT_EQ(run.status, 0) << run.output;
    // The report must name the simfile by its place in the zip, not by the temporary folder it was
    // unpacked to.
    EXPECT_NE(run.output.find("download.zip/Test Pack/Step Song/step.sm into Bundles/Test Pack/Step Song"), std::string::npos)
        << run.output;
    // The song's folder takes the beatmap's Title, "Osu Tune", although the zip keeps it under
    // "Beat Song".
    EXPECT_NE(run.output.find("into Bundles/Test Pack/Osu Tune"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("2 songs imported, 0 failed"), std::string::npos) << run.output;
    ExpectAllSick(Simulate("user:Test Pack_Step Song", 0, data), 4);
    ExpectAllSick(Simulate("user:Test Pack_Osu Tune", 0, data), 7);
}

// Song folders at the zip's root make a bundle named after the zip; a zip whose root is the song
// folder itself is one song, into the default bundle.
TEST(Import, AZipOfSongFoldersIsABundleOfTheZipsName) {
    testing_support::TempDir dir;
    const std::string wav = WavBytes(6.0);
    // Two song folders with no common folder above them, so the zip's own name without its ending,
    // "loose songs", is left to name the bundle.
    testing_support::WriteZip(dir.Path() / "loose songs.zip",
                              {testing_support::FileEntry("One/tune.wav", wav), testing_support::FileEntry("One/a.osu", Beatmap("Easy")),
                               testing_support::FileEntry("Two/tune.wav", wav),
                               testing_support::FileEntry("Two/two.sm", SimFileOf("Two Steps", "tune.wav", "#OFFSET:-1;\n#BPMS:0=120;",
                                                                                  {{"Hard", kFourTaps}}))});
    // Here the files lie at the root, with no folder at all, which makes the zip a single song.
    testing_support::WriteZip(dir.Path() / "song.zip",
                              {testing_support::FileEntry("tune.wav", wav), testing_support::FileEntry("a.osu", Beatmap("Easy"))});
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    const Outcome pack = Beatduel("import " + Quote(dir.Path() / "loose songs.zip") + " --data " + Quote(data));
    ASSERT_EQ(pack.status, 0) << pack.output;
    EXPECT_TRUE(fs::exists(data / "Bundles" / "loose songs" / "Osu Tune" / "Chart-easy.json")) << pack.output;
    EXPECT_TRUE(fs::exists(data / "Bundles" / "loose songs" / "Two Steps" / "Chart-hard.json")) << pack.output;
    // Imports a song of the same title into the same data folder. It is not refused as existing
    // already, because it goes to the bundle "Imported" and the first one to "loose songs".
    const Outcome song = Beatduel("import " + Quote(dir.Path() / "song.zip") + " --data " + Quote(data));
    ASSERT_EQ(song.status, 0) << song.output;
    EXPECT_TRUE(fs::exists(data / "Bundles" / "Imported" / "Osu Tune" / "Chart-easy.json")) << song.output;
}

TEST(Import, AHostileArchiveIsRefusedWholeAndWritesNothing) {
    testing_support::TempDir dir;
    // The entry that leads out comes last, after a song with its audio, so an import that checked
    // entries only while unpacking would already have handled the song by then.
    testing_support::WriteZip(dir.Path() / "evil.zip",
                              {testing_support::FileEntry("Song/tune.sm", SimFileOf("Evil", "tune.wav", "#BPMS:0=120;",
                                                                                     {{"Hard", kFourTaps}})),
                               testing_support::FileEntry("Song/tune.wav", WavBytes(2.0)),
                               testing_support::FileEntry("../../escaped.txt", "evil")});
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    const Outcome run = Beatduel("import " + Quote(dir.Path() / "evil.zip") + " --data " + Quote(data));
    EXPECT_EQ(run.status, 1) << run.output;
    // The error is about the archive as a whole and not about one song, so nothing of it may be
    // imported, the proper song included.
    EXPECT_NE(run.output.find("beatduel import: the entry \"../../escaped.txt\" leads out of the archive's folder"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(SongFolders(data).empty());
    // "../../" climbs two folders: from a folder two levels below the system's temporary folder it
    // would land here, and from data/Bundles it would land in the test's own folder, checked next.
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() / "escaped.txt"));
}

}  // namespace

namespace {

// Returns the file byte for byte, so the comparisons below can include the final line end. A file
// that is missing gives an empty string, which then fails the comparison.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// What free play shows of an imported song beyond its charts: a cover made from the first
// picture its source names that can be taken, who made the steps and its preview's place.
TEST(Import, ACoverAndThePreviewAreTakenFromTheSourcesPictures) {
    testing_support::TempDir dir;
    const fs::path source = dir.Path() / "source";
    content_test::WriteWav(source / "tune.wav", 8.0);
    // A single colour all over, so the cover can be checked by one pixel after scaling.
    platform::render::WritePngFile(platform::render::DecodedImage(600, 200, {30, 120, 200, 255}), source / "banner.png");
    // A proper picture outside the song's folder: the second case must refuse it for its place
    // alone.
    platform::render::WritePngFile(platform::render::DecodedImage(64, 64, {1, 2, 3, 255}), dir.Path() / "outside.png");
    // `tags` are the picture tags put at the top of the simfile, and `line` is what the import
    // must report about the cover, whether it made one or not.
    struct Case {
        std::string tags;
        std::string line;  // of the report
        int coverWidth = 0;  // 0: no cover made
        int coverHeight = 0;
    } cases[] = {
        // The jacket is named first but is not there: the banner is taken.
        {"#JACKET:jacket.png;\n#BANNER:banner.png;\n", "cover from \"banner.png\" (600x200, made 256x85)", 256, 85},
        {"#BACKGROUND:../outside.png;\n", "no cover: \"../outside.png\" leads out of the song's folder", 0, 0},
        {"#BANNER:tune.wav;\n", "no cover: \"tune.wav\"", 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The same title is imported every time, and a song that exists already is refused, so
        // every case needs a data folder of its own.
        const fs::path data = dir.Path() / ("data" + std::to_string(++n));
        fs::create_directories(data);
        content_test::WriteText(source / "tune.sm", "#SAMPLESTART:3.5;\n#SAMPLELENGTH:6;\n#CREDIT:Stepper;\n" + c.tags +
                                                        SimFileOf("Covered", "tune.wav", "#OFFSET:-1;\n#BPMS:0=120;",
                                                                  {{"Hard", kFourTaps}}));
        const Outcome run = Beatduel("import " + Quote(source / "tune.sm") + " --data " + Quote(data));
        // A picture that cannot be used costs the song its cover, not the import: the status is 0
        // in all three cases.
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
        const fs::path song = data / "Bundles" / "Imported" / "Covered";
        EXPECT_EQ(fs::exists(song / "cover.png"), c.coverWidth > 0) << c.tags;
        if (c.coverWidth > 0) {
            const auto cover = platform::render::DecodeImageFile(song / "cover.png");
            // The banner is scaled to a width of 256 with its shape kept: 200 * 256 / 600 is 85.3,
            // cut to 85.
            EXPECT_EQ(cover.width, c.coverWidth);
            EXPECT_EQ(cover.height, c.coverHeight);
            EXPECT_EQ(cover.At(10, 10), (platform::render::Rgba8{30, 120, 200, 255}));
        }
        // Compared as a whole, so the order of the keys, the number format and the line end are
        // fixed as well. The details must be the same whether or not a cover was made.
        EXPECT_EQ(ReadAll(song / "details.json"), "{\"charter\":\"Stepper\",\"previewStart\":3.5,\"previewLength\":6.0}\n");
    }

    // A beatmap's background and preview time.
    const fs::path beatmap = dir.Path() / "beatmap";
    content_test::WriteWav(beatmap / "tune.wav", 8.0);
    platform::render::WritePngFile(platform::render::DecodedImage(160, 90, {200, 40, 10, 255}), beatmap / "bg.png");
    std::string text = Beatmap("Hard");
    // Each insert looks up its place in the text as it is by then, so the first one does not shift
    // the second. PreviewTime has to land in [General], ahead of Mode, and the events in a section
    // of their own before the timing points.
    text.insert(text.find("Mode:"), "PreviewTime: 2500\n");
    text.insert(text.find("[TimingPoints]"), "[Events]\n//Background and Video events\n0,0,\"bg.png\",0,0\n\n");
    content_test::WriteText(beatmap / "tune [Hard].osu", text);
    const fs::path data = dir.Path() / "osu-data";
    fs::create_directories(data);
    const Outcome run = Beatduel("import " + Quote(beatmap / "tune [Hard].osu") + " --data " + Quote(data));
    ASSERT_EQ(run.status, 0) << run.output;
    // A picture narrower than 256 keeps its size instead of being enlarged.
    EXPECT_NE(run.output.find("cover from \"bg.png\" (160x90, made 160x90)"), std::string::npos) << run.output;
    const fs::path song = data / "Bundles" / "Imported" / "Osu Tune";
    // The charter is the beatmap's Creator, and 2500 ms become 2.5 s. This beatmap gives a start
    // for the preview but no length, which is written as null rather than left out.
    EXPECT_EQ(ReadAll(song / "details.json"), "{\"charter\":\"Tester\",\"previewStart\":2.5,\"previewLength\":null}\n");
}
