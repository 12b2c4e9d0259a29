#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/MediaBackend.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace gameplay {
class Song;
class Player;
class NoteObject;
}  // namespace gameplay
namespace content {
class LoadingTransition;
}

namespace testing_support {

// One song of a fixture content folder.
struct FixtureSong {
    std::string assetName = "Test_song";
    std::vector<std::string> charts;   // chart JSON texts, one per difficulty
    double musicSeconds = 8.0;
    std::string packName;              // empty: in the content folder
    int opponentAnimations = 5;        // entries of the record's "Animations"
    int boyfriendAnimations = 0;       // entries of "BFAnimations" (with "bfAnim" set when above 0)
};

// A tiny content folder written by the test: white pictures, silent clips, the given songs
// and a week made of them.
class FixtureContent {
public:
    explicit FixtureContent(std::vector<FixtureSong> songs, double countInSeconds = 0.5);
    const std::filesystem::path& Root() const { return dir_.Path(); }

private:
    TempDir dir_;
};

// A chart text: bpm, speed and sections of (mustHit, notes as "[t, type, len]" lists).
struct ChartSection {
    bool mustHit = true;
    std::vector<std::array<double, 3>> notes;
};
std::string MakeChart(int bpm, int speed, const std::vector<ChartSection>& sections);

// One song of one chart at bpm 150, speed 2: a step is 100 ms, a beat 400 ms, and notes move
// 0.009 units per ms.
FixtureSong OneSong(std::vector<ChartSection> sections, double musicSeconds = 8.0);
// A four-second song of the given chart text.
FixtureSong Song4s(const std::string& assetName, const std::string& chart);

// The live notes of all lanes of one side.
std::vector<gameplay::NoteObject*> AllNotes(const std::vector<std::vector<gameplay::NoteObject*>>& lanes);
// The live head note (not a hold piece) at `strumTime` of the player's side, or of the opponent's.
const gameplay::NoteObject* FindNote(const gameplay::Song& song, float strumTime, bool player = true);

// The game running headless on a fixture, with the song scene reachable.
class SongSession {
public:
    // `display`: Window opens a real window (under the dummy video driver in tests), whose pump
    // reads SDL's own event queue.
    explicit SongSession(std::vector<FixtureSong> songs, int framesPerSecond = 60, double countInSeconds = 0.5,
                         platform::media::Display display = platform::media::Display::Headless);
    ~SongSession();

    HeadlessGame& Game() { return game_; }
    platform::Engine& Engine() { return game_.engine(); }
    platform::media::MediaBackend& Media() { return *media_; }
    const std::filesystem::path& ContentRoot() const { return content_.Root(); }

    // Free play of one song, as the menu would start it; steps until the song is set up.
    bool StartFreePlay(const std::string& assetName, int chart = 0, const std::string& pack = "");
    // A week of the given songs; `bundleName` must have a cutscene registered.
    bool StartWeek(const std::string& bundleName, const std::string& saveName, std::vector<std::string> assets,
                   int chart = 0);
    // Steps until the music has started (the count-in is over).
    bool RunUntilMusic(int maxFrames = 100000);
    // Steps until the song clock reads at least `ms`.
    bool RunUntilClock(long long ms, int maxFrames = 100000);

    void KeyDown(int lane);
    void KeyUp(int lane);
    // Presses `lane` through the player for one frame and lets go.
    void Tap(int lane);
    // Steps to the frame before `atMs` and taps: the press is handled in the next frame, so it
    // lands at the clock of `atMs`. Needs a frame rate that reaches every millisecond.
    void PressAt(int lane, long long atMs);
    void PressEscape();

    gameplay::Song* Song() const;
    gameplay::Player* Player() const;
    content::LoadingTransition* Transition() const;
    long long ClockMs() const;

private:
    FixtureContent content_;
    HeadlessGame game_;
    std::unique_ptr<platform::media::MediaBackend> media_;
};

}  // namespace testing_support
