#pragma once

// osu! beatmaps (.osu): the osu!mania 4-key ones, their timing points and their conversion into
// this game's chart format. A beatmap is one difficulty; the beatmaps of one song share its
// folder and audio.

#include <string>
#include <string_view>
#include <vector>

namespace Vyxora::Osu {

struct TimingPoint {
    double ms = 0;          // from the start of the audio
    double beatLength = 0;  // uninherited: milliseconds a beat; inherited: a scroll speed, not timing
    int meter = 4;          // beats a measure
    bool uninherited = true;
};

struct HitObject {
    double x = 0;
    double ms = 0;
    int type = 0;
    double endMs = 0;  // holds
};

struct Beatmap {
    int formatVersion = 0;
    std::string audioFilename;  // relative to the beatmap's folder
    double previewMs = -1;
    std::string background;     // the [Events] background picture, relative to the folder
    int mode = 0;               // 0 osu!, 1 taiko, 2 catch, 3 mania
    std::string title;          // the Unicode title when there is one
    std::string artist;
    std::string creator;
    std::string version;        // the difficulty's name
    double keys = 0;            // CircleSize: the key count of a mania beatmap
    std::vector<TimingPoint> timingPoints;  // in file order
    std::vector<HitObject> hitObjects;
};

// Reads the sections the conversion needs. Times are on the audio's clock: beatmaps before
// format version 5 are played 24 ms later than they say, so their times come out 24 ms later.
// Throws std::runtime_error naming the line for what cannot be read.
Beatmap ParseBeatmap(std::string_view text);

// Why the game cannot play `beatmap`: not osu!mania, or not four keys; empty when it can.
std::string RefusalReason(const Beatmap& beatmap);

struct ConvertedBeatmap {
    std::string json;
    int taps = 0;
    int holds = 0;
    int beforeStart = 0;  // notes before the audio starts, left out
    int otherObjects = 0; // sliders and spinners (not osu!mania objects), left out
    double bpm = 0;       // of the first timing point
};

// The beatmap's notes in this game's format: lane = floor(x * 4 / 512), times as the beatmap
// says, holds to their end, one section a measure of the timing points in force (each
// uninherited point starts a new measure). Holds longer than the game plays are cut to its
// longest. Throws std::runtime_error for a beatmap RefusalReason refuses, one with no timing
// point, and what the game would refuse to play: a note past an hour, more notes in a measure
// than a section takes, more measures or notes than a song takes, a title that is not UTF-8.
ConvertedBeatmap ConvertBeatmap(const Beatmap& beatmap, const std::string& title);

}  // namespace Vyxora::Osu
