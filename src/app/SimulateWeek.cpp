#include "app/SimulateWeek.h"

#include <sstream>

#include "ads/AdsManager.h"
#include "content/ContentLoader.h"
#include "content/LoadingTransition.h"
#include "platform/assets/Catalogue.h"
#include "platform/media/MediaBackend.h"

namespace app {

std::string FindWeek(const std::string& bundleName, WeekChoice& week) {
    auto handle = platform::assets::Catalogue::Current().LoadAsync<content::MenuCatalogue>("Menu");
    handle->Wait();
    const auto menu = handle->Result();
    const std::string error = handle->Error();
    handle->Release();
    if (!menu) return "the menu catalogue does not load: " + error;
    for (const content::StoryMenu& story : menu->storyMenus) {
        if (story.BundleName != bundleName) continue;
        if (story.AssetNames.empty()) return "the week \"" + bundleName + "\" has no songs";
        week = {story.BundleName, story.SaveName, story.AssetNames};
        return {};
    }
    std::string names;
    for (const content::StoryMenu& story : menu->storyMenus) names += (names.empty() ? "" : ", ") + story.BundleName;
    return "no week \"" + bundleName + "\" in the menu catalogue (weeks: " + names + ")";
}

void StartWeek(content::LoadingTransition& transition, const WeekChoice& week, int difficulty) {
    transition.ListStoryAssetName = week.assetNames;
    transition.bundleName = week.bundleName;
    transition.saveName = week.saveName;
    transition.packageName.clear();
    transition.curChartInt = difficulty;
    content::LoadingTransition* carrier = &transition;
    auto play = [carrier] { carrier->PlayStory(); };
    if (ads::AdsManager* ads = ads::AdsManager::Instance.Get()) {
        ads->ShowRewardedAds(play);
    } else {
        play();
    }
}

void WeekWatch::Observe(const gameplay::Song& song) {
    if (song.curIndex < 0) return;
    const auto index = static_cast<std::size_t>(song.curIndex);
    while (entries_.size() <= index) {
        Entry entry;
        entry.assetName = entries_.size() < week_.assetNames.size() ? week_.assetNames[entries_.size()] : "";
        entry.scoreAtStart = song.playerOneStats.currentScore;
        entry.tallyAtStart = song.GetTally();
        // The next song is set up only after the one before has reached its end.
        if (!entries_.empty() && entries_.back().ended == "timeout") entries_.back().ended = "finished";
        entries_.push_back(entry);
    }
    Entry& entry = entries_[index];
    entry.score = song.playerOneStats.currentScore;
    entry.tally = song.GetTally();
    if (song.endSong) entry.ended = "finished";
    else if (song.isDead && entry.ended != "finished") entry.ended = "dead";
}

void WeekWatch::Close(const std::string& how) {
    if (!entries_.empty() && entries_.back().ended == "timeout") entries_.back().ended = how;
}

bool WeekWatch::AllFinished() const {
    if (entries_.size() != week_.assetNames.size()) return false;
    for (const Entry& entry : entries_)
        if (entry.ended != "finished") return false;
    return true;
}

std::string WeekWatch::JsonFields(int difficulty, int storedWeekScore, bool weekStored) const {
    std::ostringstream out;
    out << ",\"week\":\"" << week_.bundleName << "\",\"songs\":[";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        auto delta = [&](int now, int before) { return now - before; };
        out << (i ? "," : "") << "{\"song\":\"" << e.assetName << "\",\"score\":" << delta(e.score, e.scoreAtStart)
            << ",\"weekScore\":" << e.score << ",\"grades\":{\"Sick\":" << delta(e.tally.grades[0], e.tallyAtStart.grades[0])
            << ",\"Good\":" << delta(e.tally.grades[1], e.tallyAtStart.grades[1])
            << ",\"Bad\":" << delta(e.tally.grades[2], e.tallyAtStart.grades[2])
            << ",\"Shit\":" << delta(e.tally.grades[3], e.tallyAtStart.grades[3])
            << "},\"misses\":" << delta(e.tally.misses, e.tallyAtStart.misses) << ",\"ended\":\"" << e.ended << "\"}";
    }
    out << "],\"weekScoreKey\":\"" << week_.saveName << difficulty << "\",\"weekScoreValue\":";
    if (weekStored) out << storedWeekScore;
    else out << "null";
    return out.str();
}

void SkipPresser::Frame(double nowSeconds, platform::media::MediaBackend& media) {
    if (everySeconds_ <= 0 || nowSeconds < nextSeconds_) return;
    nextSeconds_ = nowSeconds + everySeconds_;
    using platform::render::InputEventType;
    using platform::render::Key;
    media.PushEvent(platform::render::KeyEvent(InputEventType::KeyDown, Key::Space));
    media.PushEvent(platform::render::KeyEvent(InputEventType::KeyUp, Key::Space));
}

}  // namespace app
