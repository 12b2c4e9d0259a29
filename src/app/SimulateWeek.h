#pragma once

// The week part of `beatduel simulate --week`: finding the week in the menu catalogue, starting
// it as the story menu would, pressing the dialogs' skip control at a steady pace, and one
// report entry per song of the week.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "gameplay/Song.h"
#include "platform/Result.h"

namespace content {
class LoadingTransition;
}
namespace platform::media {
class MediaBackend;
}

namespace app {

struct WeekChoice {
    std::string bundleName;
    std::string saveName;
    std::vector<std::string> assetNames;
};

// The week of that name among the story weeks of the menu catalogue, or why there is none.
platform::Result<WeekChoice> FindWeek(const std::string& bundleName);

// As the story menu: the week's songs, names and difficulty into the loading transition, then
// the rewarded ad, whose continuation plays the week.
void StartWeek(content::LoadingTransition& transition, const WeekChoice& week, int difficulty);

// Follows the songs of a running week, one entry per song position.
class WeekWatch {
public:
    explicit WeekWatch(WeekChoice week) : week_(std::move(week)) {}
    // Once per frame while the song scene is up.
    void Observe(const gameplay::Song& song);
    // The ending of the song still open when the run stopped ("dead", "quit", "timeout").
    void Close(const std::string& how);
    // The "week", "songs", "weekScoreKey" and "weekScoreValue" members of the report object.
    void WriteJson(rapidjson::Writer<rapidjson::StringBuffer>& json, int difficulty, int storedWeekScore,
                   bool weekStored) const;

private:
    struct Entry {
        std::string assetName;
        int scoreAtStart = 0;
        int score = 0;
        gameplay::Song::Tally tallyAtStart;
        gameplay::Song::Tally tally;
        content::TimingHistogram timingAtStart;
        content::TimingHistogram timing;
        std::string ended = "timeout";
        double cutsceneAtSeconds = 0;  // game time of the song's Init
    };
    WeekChoice week_;
    std::vector<Entry> entries_;
};

// Presses the skip control (Space) every `everyMs` of game time.
class SkipPresser {
public:
    explicit SkipPresser(int everyMs) : everySeconds_(everyMs / 1000.0) {}
    void Frame(double nowSeconds, platform::media::MediaBackend& media);

private:
    double everySeconds_;
    double nextSeconds_ = 0;
};

}  // namespace app
