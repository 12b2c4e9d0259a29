/*
 * Writes a small content folder to disk and runs the game on it. The chart helpers produce JSON
 * text, FixtureContent writes it out with pictures, sounds and the catalogue files that point at
 * them, and SongSession sets up an engine on that folder. A test then calls StartFreePlay or
 * StartWeek, which fill in the shared LoadingTransition and step frames until the song is set up,
 * before it steps the clock or presses lanes. Song, Player and Transition are looked up through
 * static instances on each call, so they follow scene changes.
 */
#include "support/game/SongFixture.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/DataFolder.h"
#include "platform/render/Image.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/Scenes.h"
#include "scenes/SongScene.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders itself, so the files can be written in any order; a file already there
// is replaced.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Silence, mono 16-bit at 44100 Hz.
void WriteWav(const fs::path& file, double seconds) {
    fs::create_directories(file.parent_path());
    // Adding 0.5 rounds to the nearest frame instead of cutting off: 0.2 s gives 8820 frames, so
    // 17640 data bytes.
    const auto frames = static_cast<std::uint32_t>(seconds * 44100.0 + 0.5);
    const std::uint32_t dataBytes = frames * 2;
    std::ofstream out(file, std::ios::binary);
    // Both helpers write the machine's own byte order, which is what WAV wants on a little-endian
    // machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8
    // of the data chunk's header, then the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format chunk has 16 bytes: PCM, one channel, the sample rate, bytes per second, bytes
    // per frame and bits per sample. The byte rate and frame size follow from mono 16-bit, so they
    // must change along with either.
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    const std::string zeros(dataBytes, '\0');
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

// Does no escaping, so a name or path holding a quote or a backslash would break the JSON around
// it.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// FrameList(2) gives ["art/white.png","art/white.png"], and a count of 0 gives an empty list.
std::string FrameList(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) list += std::string(i ? "," : "") + "\"art/white.png\"";
    return list + "]";
}

}  // namespace

// The other fields keep their defaults, so the song is called Test_song and lies in the content
// folder, outside any pack.
FixtureSong OneSong(std::vector<ChartSection> sections, double musicSeconds) {
    FixtureSong song;
    song.charts = {MakeChart(150, 2, sections)};
    song.musicSeconds = musicSeconds;
    return song;
}

FixtureSong Song4s(const std::string& assetName, const std::string& chart) {
    FixtureSong song;
    song.assetName = assetName;
    song.charts = {chart};
    song.musicSeconds = 4.0;
    return song;
}

// The result runs lane by lane, not by time, and is a snapshot: its pointers last only as long as
// the notes themselves.
std::vector<gameplay::NoteObject*> AllNotes(const std::vector<std::vector<gameplay::NoteObject*>>& lanes) {
    std::vector<gameplay::NoteObject*> all;
    for (const auto& lane : lanes) all.insert(all.end(), lane.begin(), lane.end());
    return all;
}

const gameplay::NoteObject* FindNote(const gameplay::Song& song, float strumTime, bool player) {
    for (const gameplay::NoteObject* note : AllNotes(player ? song.player1NotesObjects : song.player2NotesObjects)) {
        // The times are compared exactly, which works for whole milliseconds since a float holds
        // them without rounding up to 2^24. A hold piece can share its head's time, hence the
        // second test.
        if (note->strumTime == strumTime && !note->susNote) return note;
    }
    return nullptr;
}

// One section holding the note {800, 2, 0} comes out as "sectionNotes":[[800,2,0]]. Numbers print
// with the stream's default six significant digits, so a time of 1234.567 is written as 1234.57.
std::string MakeChart(int bpm, int speed, const std::vector<ChartSection>& sections) {
    std::ostringstream text;
    text << "{\"song\":{\"player2\":\"test\",\"player1\":\"bf\",\"speed\":" << speed
         << ",\"needsVoices\":true,\"song\":\"Test\",\"bpm\":" << bpm << ",\"notes\":[";
    for (std::size_t s = 0; s < sections.size(); ++s) {
        text << (s ? "," : "") << "{\"mustHitSection\":" << (sections[s].mustHit ? "true" : "false")
             << ",\"lengthInSteps\":16,\"sectionNotes\":[";
        for (std::size_t n = 0; n < sections[s].notes.size(); ++n) {
            const auto& note = sections[s].notes[n];
            text << (n ? "," : "") << "[" << note[0] << "," << note[1] << "," << note[2] << "]";
        }
        text << "]}";
    }
    text << "]}}";
    return text.str();
}

// Needs at least one song, because the fixed entries added to the key list after the songs begin
// with a comma. Asset names must differ within the list: they are keys in keys.json and also name
// each song's files, so a repeated one would overwrite the earlier song in the same folder.
FixtureContent::FixtureContent(std::vector<FixtureSong> songs, double countInSeconds) {
    const fs::path root = dir_.Path();
    Write(root / "content.json", "{\"format\": \"beatduel-content\", \"version\": 1}");
    // The pictures do not go through Write, which makes folders on its own, so theirs is made
    // here.
    fs::create_directories(root / "art");
    platform::render::WritePngFile(platform::render::DecodedImage(8, 8, {255, 255, 255, 255}), root / "art" / "white.png");
    platform::render::WritePngFile(platform::render::DecodedImage(8, 8, {200, 200, 200, 255}), root / "art" / "grey.png");
    // The popups alone are magenta, so a picture of the screen shows whether one is drawn.
    platform::render::WritePngFile(platform::render::DecodedImage(8, 8, {255, 0, 255, 255}), root / "art" / "magenta.png");
    Write(root / "art" / "magenta.png.json", "{\"pixelsPerUnit\": 8}");

    std::string sprites = "{";
    std::string frames = "{";
    // Keeps the comma off the first entry. The tint and popup loops below can do without it, as
    // sprites is no longer empty by then.
    bool first = true;
    for (const char* key : {"note/left", "note/down", "note/up", "note/right", "holdBody/left", "holdBody/down",
                            "holdBody/up", "holdBody/right", "holdEnd/left", "holdEnd/down", "holdEnd/up",
                            "holdEnd/right", "icon/bf",
                            "iconDead/bf", "ui/button", "ui/pause", "ui/white", "healthBar/back", "healthBar/fill"}) {
        sprites += std::string(first ? "" : ",") + Quote(key) + ":\"art/white.png\"";
        first = false;
    }
    // The neutral lane art a note palette tints (grey, so a picture tells it from the painted).
    for (const char* key : {"tint/note/left", "tint/note/down", "tint/note/up", "tint/note/right", "tint/holdBody/left",
                            "tint/holdBody/down", "tint/holdBody/up", "tint/holdBody/right", "tint/holdEnd/left",
                            "tint/holdEnd/down", "tint/holdEnd/up", "tint/holdEnd/right", "tint/ui/lane/left",
                            "tint/ui/lane/down", "tint/ui/lane/up", "tint/ui/lane/right"})
        sprites += std::string(",") + Quote(key) + ":\"art/grey.png\"";
    for (const char* key : {"popup/sick", "popup/good", "popup/bad", "popup/shit"}) sprites += std::string(",") + Quote(key) + ":\"art/magenta.png\"";
    // Starts over because frames is a separate JSON object with a first entry of its own.
    first = true;
    for (const char* key : {"char/bf/idle", "char/bf/left", "char/bf/down", "char/bf/up", "char/bf/right",
                            "char/bf/leftMiss", "char/bf/downMiss", "char/bf/upMiss", "char/bf/rightMiss",
                            "char/gf/idle", "receptor/left/normal", "receptor/down/normal", "receptor/up/normal",
                            "receptor/right/normal", "receptor/left/pressed", "receptor/down/pressed",
                            "receptor/up/pressed", "receptor/right/pressed", "receptor/left/activated",
                            "receptor/down/activated", "receptor/up/activated", "receptor/right/activated",
                            "hitEffect/left", "hitEffect/down", "hitEffect/up", "hitEffect/right",
                            "tint/receptor/left/normal", "tint/receptor/down/normal", "tint/receptor/up/normal",
                            "tint/receptor/right/normal", "tint/receptor/left/pressed", "tint/receptor/down/pressed",
                            "tint/receptor/up/pressed", "tint/receptor/right/pressed", "tint/receptor/left/activated",
                            "tint/receptor/down/activated", "tint/receptor/up/activated", "tint/receptor/right/activated",
                            "tint/hitEffect/left", "tint/hitEffect/down", "tint/hitEffect/up", "tint/hitEffect/right"}) {
        // Both frames are the same white picture, so an animation has frames to step through but
        // looks the same throughout. That holds for the tint keys here too, unlike the grey tint
        // sprites above.
        frames += std::string(first ? "" : ",") + Quote(key) + ":" + FrameList(2);
        first = false;
    }
    Write(root / "authored" / "art.json", "{\"sprites\":" + sprites + "},\"frames\":" + frames + "}}");
    WriteWav(root / "audio" / "countIn.wav", countInSeconds);
    WriteWav(root / "audio" / "short.wav", 0.2);
    // Longer than the shortest test songs, as a real death theme is.
    WriteWav(root / "audio" / "deathLoop.wav", 4.0);
    Write(root / "authored" / "sounds.json",
          "{\"clips\":{\"sfx/countIn\":\"audio/countIn.wav\",\"sfx/miss1\":\"audio/short.wav\",\"sfx/miss2\":\"audio/"
          "short.wav\",\"sfx/miss3\":\"audio/short.wav\",\"sfx/death\":\"audio/short.wav\",\"sfx/deathLoop\":\"audio/"
          "deathLoop.wav\",\"sfx/deathConfirm\":\"audio/short.wav\",\"sfx/click\":\"audio/short.wav\"}}");

    std::string keys = "{\"keys\":{";
    // Filled by the loop below alongside keys: each song adds its lookup entry to one and its menu
    // entry to the other, and both are written only after the last song.
    std::string bundleSongs;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const FixtureSong& song = songs[i];
        // Files are written under base, but the JSON names them by their path within it; for a
        // song in a pack the key entry therefore carries the pack's name as well.
        const fs::path base = song.packName.empty() ? root : root / "packs" / song.packName;
        std::string charts = "[";
        for (std::size_t c = 0; c < song.charts.size(); ++c) {
            // The number in the file name is the chart's index, the same one StartFreePlay takes:
            // the second chart of Test_song is charts/Test_song/c1.json.
            const std::string path = "charts/" + song.assetName + "/c" + std::to_string(c) + ".json";
            Write(base / path, song.charts[c]);
            charts += std::string(c ? "," : "") + Quote(path);
        }
        charts += "]";
        // Music and voices get the same length, so neither track outlasts the other.
        WriteWav(base / "audio" / song.assetName / "Inst.wav", song.musicSeconds);
        WriteWav(base / "audio" / song.assetName / "Voices.wav", song.musicSeconds);
        auto animList = [](int count) {
            std::string list = "[";
            for (int a = 0; a < count; ++a) list += std::string(a ? "," : "") + "{\"Offset\":[0,0,0],\"anims\":" + FrameList(2) + "}";
            return list + "]";
        };
        const std::string anims = animList(song.opponentAnimations);
        // With a count of 0 both fields are left out of the record, rather than written as false
        // and an empty list.
        const std::string boyfriend =
            song.boyfriendAnimations > 0 ? ",\"bfAnim\":true,\"BFAnimations\":" + animList(song.boyfriendAnimations) : "";
        const std::string recordPath = "catalogue/songs/" + song.assetName + ".json";
        Write(base / recordPath, "{\"Charts\":" + charts + ",\"Inst\":\"audio/" + song.assetName +
                                     "/Inst.wav\",\"Voices\":\"audio/" + song.assetName +
                                     "/Voices.wav\",\"Potrait\":\"art/white.png\",\"DeadPotrait\":\"art/white.png\","
                                     "\"Background\":\"art/white.png\",\"Animations\":" + anims + boyfriend + "}");
        // A song outside a pack gives
        // "Test_song":{"kind":"song","path":"catalogue/songs/Test_song.json"}.
        keys += std::string(i ? "," : "") + Quote(song.assetName) + ":{\"kind\":\"song\"," +
                (song.packName.empty() ? "" : "\"pack\":" + Quote(song.packName) + ",") + "\"path\":" + Quote(recordPath) + "}";
        // The menu entry lists display names, "Chart 0", "Chart 1" and so on, where the record
        // lists file paths; the two must stay in the same order and number.
        std::string chartNames = "[";
        for (std::size_t c = 0; c < song.charts.size(); ++c) chartNames += std::string(c ? "," : "") + "\"Chart " + std::to_string(c) + "\"";
        bundleSongs += std::string(i ? "," : "") + "{\"packName\":" + Quote(song.packName) + ",\"assetName\":" +
                       Quote(song.assetName) + ",\"songName\":" + Quote(song.assetName) +
                       ",\"charName\":\"Test\",\"Cover\":\"art/white.png\",\"Charts\":" + chartNames + "]}";
    }
    // The menu's lists, so free play can be walked to a song as a player would.
    keys += ",\"Week\":{\"kind\":\"week\",\"path\":\"catalogue/weeks/Week.json\"},"
            "\"Menu\":{\"kind\":\"scene\",\"path\":\"catalogue/scenes/Menu.json\"}}}";
    Write(root / "catalogue" / "scenes" / "Menu.json", "{\"name\":\"Menu\",\"buildIndex\":0,\"catalogue\":\"catalogue/menu.json\"}");
    Write(root / "catalogue" / "keys.json", keys);
    Write(root / "catalogue" / "weeks" / "Week.json", "{\"kind\":\"vondra\"}");
    Write(root / "catalogue" / "menu.json",
          "{\"bundleAsyncDatas\":[{\"BundleName\":\"<color=red>Test</color>\",\"description\":\"\",\"songs\":[" +
              bundleSongs + "]}],\"storyMenus\":[]}");
}

// content_ is declared before game_, so the folder is complete before the engine exists and is
// removed only after the engine is gone. media_ comes last because it is built on the engine.
SongSession::SongSession(std::vector<FixtureSong> songs, int framesPerSecond, double countInSeconds,
                         platform::media::Display display)
    : content_(std::move(songs), countInSeconds), game_(framesPerSecond, HeadlessGame::BackgroundWork::Awaited) {
    platform::media::MediaOptions options;
    options.display = display;
    options.layout = scenes::kLayoutSize;
    media_ = std::make_unique<platform::media::MediaBackend>(game_.engine(), options);
    // The scenes are pointed at the fixture's folder before they are registered and before the
    // persistent objects are built. Those objects must exist before a Start call, which uses the
    // LoadingTransition without a null check.
    scenes::UseContent(content_.Root());
    scenes::RegisterScenes(game_.engine());
    menu::OptionsV2::LoadOptionsData();
    scenes::BuildPersistentObjects(game_.engine());
}

SongSession::~SongSession() {
    // Released by hand so that it goes before the shared assets are reset, while the engine it was
    // built on still lives; left to the member order it would go after the reset.
    media_.reset();
    scenes::AuthoredAssets::Reset();
}

bool SongSession::StartFreePlay(const std::string& assetName, int chart, const std::string& pack) {
    content::LoadingTransition* transition = Transition();
    transition->assetName = assetName;
    transition->packageName = pack;
    transition->curChartInt = chart;
    transition->isStoryMode = false;
    platform::Engine& engine = Engine();
    // The callback refers to the session's engine, not to a local object, so it stays valid after
    // this function returns.
    transition->Show(false, [&engine] { engine.LoadScene(content::BuildIndex(content::SceneId::Song)); });
    // No Song exists until the scene has loaded, so the pointer is tested before the flag. The
    // limit counts frames: at 60 a second, 2000 frames are about 33 s of game time, after which
    // the result is false.
    return game_.RunUntil([this] { return Song() && Song()->songSetupDone; }, 2000);
}

bool SongSession::StartWeek(const std::string& bundleName, const std::string& saveName, std::vector<std::string> assets,
                            int chart) {
    content::LoadingTransition* transition = Transition();
    transition->ListStoryAssetName = std::move(assets);
    transition->bundleName = bundleName;
    transition->saveName = saveName;
    transition->curChartInt = chart;
    // The transition outlives a single song, so a pack left by an earlier StartFreePlay must be
    // cleared or the week would still carry it.
    transition->packageName.clear();
    transition->PlayStory();
    return game_.RunUntil([this] { return Song() && Song()->songSetupDone; }, 2000);
}

bool SongSession::RunUntilMusic(int maxFrames) {
    return game_.RunUntil([this] { return Song() && Song()->songStarted; }, maxFrames);
}

bool SongSession::RunUntilClock(long long ms, int maxFrames) {
    // While no song exists ClockMs() is -1, so a target of 0 or more keeps stepping until one
    // does. A clock already past the target returns at once, without a frame.
    return game_.RunUntil([this, ms] { return ClockMs() >= ms; }, maxFrames);
}

void SongSession::KeyDown(int lane) {
    using platform::render::Key;
    // Lanes 0 to 3 are A, S, W and D; any other number reads outside the table.
    static const Key kKeys[4] = {Key::A, Key::S, Key::W, Key::D};
    // Only queues the event, so the caller has to step a frame before the game can react.
    media_->PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyDown, kKeys[lane]));
}

void SongSession::KeyUp(int lane) {
    using platform::render::Key;
    // Must match the table in KeyDown, or the key let go would not be the one pressed.
    static const Key kKeys[4] = {Key::A, Key::S, Key::W, Key::D};
    media_->PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyUp, kKeys[lane]));
}

// Calls the player's button methods directly instead of sending keys, so a Player must be live.
// The release comes after the stepped frame, so that frame runs with the lane held.
void SongSession::Tap(int lane) {
    Player()->Btn_Control_Down(lane);
    game_.StepFrames(1);
    Player()->Btn_Control_Up(lane);
}

void SongSession::PressAt(int lane, long long atMs) {
    // For atMs 1000 this stops at 999, and the frame stepped inside Tap brings the clock to 1000
    // at 1000 frames a second. At 60 a second the clock moves 16 or 17 ms at a time and can skip
    // 999, which the next check reports, as it does a clock that was already past. A failed check
    // ends PressAt before the tap but not the calling test.
    ASSERT_TRUE(RunUntilClock(atMs - 1));
    ASSERT_EQ(ClockMs(), atMs - 1);
    Tap(lane);
}

// Queues press and release together without stepping, so both are already waiting at the next
// pump.
void SongSession::PressEscape() {
    media_->PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyDown, platform::render::Key::Escape));
    media_->PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyUp, platform::render::Key::Escape));
}

gameplay::Song* SongSession::Song() const { return gameplay::Song::instance.Get(); }
gameplay::Player* SongSession::Player() const { return gameplay::Player::instance.Get(); }
content::LoadingTransition* SongSession::Transition() const { return content::LoadingTransition::instance.Get(); }
// Returns -1 rather than 0 without a song, which keeps "no song yet" apart from a clock that has
// not moved.
long long SongSession::ClockMs() const { return Song() ? Song()->stopwatch.ElapsedMilliseconds() : -1; }

}  // namespace testing_support
