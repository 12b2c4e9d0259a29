/*
 * Runs a story week headless and reports on it song by song. FindWeek turns a bundle name into a
 * WeekChoice, StartWeek copies that into the loading transition and starts play, and WeekWatch
 * samples the running song to build one entry per song position. Each entry keeps the totals at
 * its start beside the latest ones, so WriteJson can report differences. Close belongs between the
 * last Observe and WriteJson, so that an entry still open gets its ending.
 */
#include "app/SimulateWeek.h"


#include "ads/AdsManager.h"
#include "app/TimingJson.h"
#include "content/ContentLoader.h"
#include "content/LoadingTransition.h"
#include "menu/ButtonLayout.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/assets/Catalogue.h"
#include "platform/media/MediaBackend.h"

namespace app {

// Blocks until the catalogue load is done. Failure to load, an unknown name and a week without
// songs each come back as an error, so a returned WeekChoice has at least one song.
platform::Result<WeekChoice> FindWeek(const std::string& bundleName) {
    auto handle = platform::assets::Catalogue::Current().LoadAsync<content::MenuCatalogue>("Menu");
    handle->Wait();
    // Result and error are both taken before Release, as the handle is not used after it.
    const auto menu = handle->Result();
    const std::string error = handle->Error();
    handle->Release();
    if (!menu) return platform::Error{"the menu catalogue does not load: " + error, {}};
    for (const content::StoryMenu& story : menu->storyMenus) {
        if (story.BundleName != bundleName) continue;
        if (story.AssetNames.empty()) return platform::Error{"the week \"" + bundleName + "\" has no songs", {}};
        return WeekChoice{story.BundleName, story.SaveName, story.AssetNames};
    }
    std::string names;
    for (const content::StoryMenu& story : menu->storyMenus) names += (names.empty() ? "" : ", ") + story.BundleName;
    return platform::Error{"no week \"" + bundleName + "\" in the menu catalogue (weeks: " + names + ")", {}};
}

void StartWeek(content::LoadingTransition& transition, const WeekChoice& week, int difficulty) {
    transition.ListStoryAssetName = week.assetNames;
    transition.bundleName = week.bundleName;
    transition.saveName = week.saveName;
    transition.packageName.clear();
    transition.curChartInt = difficulty;
    transition.forcedArrowPosition = menu::WeekArrowPosition(week.bundleName);
    // The callback holds only this pointer, so the transition must stay alive until the ad's
    // continuation has run, and its fields are filled in beforehand.
    content::LoadingTransition* carrier = &transition;
    auto play = [carrier] { carrier->PlayStory(); };
    if (ads::AdsManager* ads = ads::AdsManager::Instance.Get()) {
        ads->ShowRewardedAds(play);
    } else {
        play();
    }
}

void WeekWatch::Observe(const gameplay::Song& song) {
    // A negative index cast to size_t would become huge and keep the loop below adding entries.
    if (song.curIndex < 0) return;
    const auto index = static_cast<std::size_t>(song.curIndex);
    while (entries_.size() <= index) {
        Entry entry;
        entry.assetName = entries_.size() < week_.assetNames.size() ? week_.assetNames[entries_.size()] : "";
        // Start values come from the first frame that sees the position. With 5000 at the start
        // and 8200 later, WriteJson gives score 3200 and weekScore 8200.
        entry.scoreAtStart = song.playerOneStats.currentScore;
        entry.tallyAtStart = song.GetTally();
        entry.timingAtStart = song.Timing();
        entry.cutsceneAtSeconds = song.gameObject().engine().TimeSinceStart();
        // The next song is set up only after the one before has reached its end.
        if (!entries_.empty() && entries_.back().ended == "timeout") entries_.back().ended = "finished";
        entries_.push_back(entry);
    }
    Entry& entry = entries_[index];
    entry.score = song.playerOneStats.currentScore;
    entry.tally = song.GetTally();
    entry.timing = song.Timing();
    // A finished song stays finished even if isDead is seen later, while endSong can still replace
    // "dead".
    if (song.endSong) entry.ended = "finished";
    else if (song.isDead && entry.ended != "finished") entry.ended = "dead";
}

void WeekWatch::Close(const std::string& how) {
    // "timeout" doubles as the mark of an open entry, so an ending already observed is kept.
    if (!entries_.empty() && entries_.back().ended == "timeout") entries_.back().ended = how;
}

// Writes bare members, so the caller must have a JSON object open.
void WeekWatch::WriteJson(rapidjson::Writer<rapidjson::StringBuffer>& json, int difficulty, int storedWeekScore,
                          bool weekStored) const {
    auto text = [&json](const std::string& value) { json.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size())); };
    json.Key("week");
    text(week_.bundleName);
    json.Key("songs");
    json.StartArray();
    for (const Entry& e : entries_) {
        json.StartObject();
        json.Key("song");
        text(e.assetName);
        json.Key("score");
        json.Int(e.score - e.scoreAtStart);
        json.Key("weekScore");
        json.Int(e.score);
        json.Key("grades");
        std::array<int, 4> grades{};
        for (std::size_t g = 0; g < grades.size(); ++g) grades[g] = e.tally.grades[g] - e.tallyAtStart.grades[g];
        WriteGrades(json, grades);
        json.Key("misses");
        json.Int(e.tally.misses - e.tallyAtStart.misses);
        WriteTiming(json, e.timing.Since(e.timingAtStart));
        json.Key("ended");
        text(e.ended);
        json.Key("cutsceneAtSeconds");
        json.Double(e.cutsceneAtSeconds);
        json.EndObject();
    }
    json.EndArray();
    json.Key("weekScoreKey");
    text(week_.saveName + std::to_string(difficulty));
    json.Key("weekScoreValue");
    // Null tells a week with nothing stored from a stored score of 0.
    if (weekStored) json.Int(storedWeekScore);
    else json.Null();
}

void SkipPresser::Frame(double nowSeconds, platform::media::MediaBackend& media) {
    if (everySeconds_ <= 0 || nowSeconds < nextSeconds_) return;
    // Counted from now, not from the missed deadline, so a slow frame causes no burst: at 500 ms,
    // a press at 0.52 s sets the next to 1.02 s.
    nextSeconds_ = nowSeconds + everySeconds_;
    using platform::render::InputEventType;
    using platform::render::Key;
    media.PushEvent(platform::render::KeyEvent(InputEventType::KeyDown, Key::Space));
    media.PushEvent(platform::render::KeyEvent(InputEventType::KeyUp, Key::Space));
}

}  // namespace app
