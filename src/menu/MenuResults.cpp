// The results panel of a finished run, opened in place of the main menu, and the chart's
// standing from the score history on the free-play screen.
#include <string>

#include "content/LoadingTransition.h"
#include "content/MenuAsyncData.h"
#include "content/ScoreHistory.h"
#include "menu/AudioMisc.h"
#include "menu/MenuButtons.h"
#include "menu/MenuV2.h"
#include "menu/MusicRate.h"
#include "menu/OptionsV2.h"
#include "menu/NewScrollView.h"
#include "menu/ResultsPanel.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

// Shows a finished run's results and, when they close, leads to the screen that fits the run.
// ShowResults takes the main menu's place and gives the panel CloseResults as its close action.
// CloseResults slides the panel out, then selects the run's week on the story screen or its song
// in free play. StandingOf reads the score history both for the results and for free play's
// history line.
void Play(AudioList sound) {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(sound);
}

// Indexed by a week's difficulty, 0 to 2, the same range that SelectStoryWeek accepts.
const char* const kWeekDifficulties[3] = {"<color=#6BFF6B>Easy</color>", "<color=yellow>Normal</color>",
                                          "<color=#FF6B6B>Hard</color>"};

// A standing that cannot be read shows as no plays; the panel never waits on it.
content::ChartStanding StandingOf(content::RunKind kind, const std::string& asset, int difficulty, double rate) {
    platform::Result<content::ChartStanding> standing = content::ScoreHistory::Shared().Standing(kind, asset, difficulty, rate);
    if (!standing) {
        platform::Log::Warning("The score history of " + asset + " cannot be read: " + standing.Error().Text());
        return {};
    }
    // The local result is finished with here, so its value is moved out instead of copied.
    return std::move(standing.Value());
}

}  // namespace

// Falls back step by step: without a catalogue or a match the asset name itself is the title, and
// a difficulty out of range only drops the ending.
std::string MenuV2::RunTitle(const content::RunSummary& run) const {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    // Unsigned, so a negative difficulty would wrap to a huge value; the sign is therefore tested
    // on run.difficulty itself.
    const auto d = static_cast<std::size_t>(run.difficulty);
    if (run.week) {
        std::string title = run.asset;
        if (catalogue) {
            for (const content::StoryMenu& week : catalogue->storyMenus) {
                if (week.SaveName == run.asset) title = week.BundleName;
            }
        }
        // Difficulty 1 gives the week's name followed by a yellow Normal; difficulty 3 gives the
        // name alone.
        return run.difficulty >= 0 && d < 3 ? title + " - " + kWeekDifficulties[d] : title;
    }
    if (catalogue) {
        for (const content::BundleAsyncData& bundle : catalogue->bundleAsyncDatas) {
            for (const content::SongMenuAsyncData& song : bundle.songs) {
                if (song.assetName != run.asset) continue;
                // The song's own chart list sets the limit: with two charts, difficulty 1 adds
                // Charts[1] and difficulty 2 adds nothing.
                return run.difficulty >= 0 && d < song.Charts.size() ? song.songName + " - " + song.Charts[d] : song.songName;
            }
        }
    }
    return run.asset;
}

// The main menu is switched off at once, without a slide, and stays locked until BackToMainMenu.
// Without a results panel this returns before touching the main menu, which then remains usable.
void MenuV2::ShowResults(const content::RunSummary& run) {
    ResultsPanel* panel = results.resultsPanel.Get();
    if (!panel) return;
    LockMainMenu();
    if (platform::GameObject* menuPanel = mainMenu.Menu.Get()) menuPanel->SetActive(false);
    const content::RunKind kind = run.week ? content::RunKind::Week : content::RunKind::Song;
    panel->onClose = [this] { return CloseResults(); };
    panel->Show(run, RunTitle(run), StandingOf(kind, run.asset, run.difficulty, run.rate));
    ShowPanel(results.ResultsScreen, results.ResultsContent);
}

void MenuV2::Btn_CloseResults() {
    if (ResultsPanel* panel = results.resultsPanel.Get()) panel->Close();
}

// Returns true once the closing slide has been requested, and false when nothing was done.
bool MenuV2::CloseResults() {
    // Like every panel button, nothing while a panel slides: the panel stays open.
    ResultsPanel* panel = results.resultsPanel.Get();
    if (!panel || PanelsMoving()) return false;
    Play(AudioList::ConfirmMenu);
    // A copy, which the callback takes along: it normally runs half a second later and must not
    // depend on what the panel holds by then.
    const content::RunSummary run = panel->Shown();
    HidePanel(results.ResultsScreen, results.ResultsContent,
              [this, run] {
                  // In both branches the selection is made before ShowPanel, so the screen slides
                  // in with the run's week or song already chosen.
                  if (run.week) {
                      SelectStoryWeek(run.asset, run.difficulty);
                      ShowPanel(story.StoryScreen, story.StoryContent);
                  } else {
                      SelectFreePlaySong(run.asset, run.difficulty);
                      ShowPanel(freePlay.playScreen, freePlay.playContent);
                      RevealSelection();
                  }
              },
              false);
    return true;
}

// Opens the first bundle that holds the song, then the song, then its chart. The order matters,
// because opening a bundle selects its first song. A song not in the catalogue leads to bundle 0;
// without a catalogue nothing happens.
void MenuV2::SelectFreePlaySong(const std::string& assetName, int difficulty) {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    if (!catalogue) return;
    for (std::size_t b = 0; b < catalogue->bundleAsyncDatas.size(); ++b) {
        const auto& songs = catalogue->bundleAsyncDatas[b].songs;
        for (std::size_t s = 0; s < songs.size(); ++s) {
            if (songs[s].assetName != assetName) continue;
            ChangeBundle(static_cast<int>(b));
            // The bundle's first song is selected with it; the run's song takes its place.
            for (const platform::Ref<SongButtonV2>& entry : freePlay.songsPool) {
                SongButtonV2* live = entry.Get();
                // Inactive entries are spare ones in the pool, so their songID does not count;
                // only an active entry with the song's index is highlighted.
                if (live && live->gameObject().ActiveSelf() && live->songID == static_cast<int>(s)) HighlightSong(live);
            }
            ChangeSong(static_cast<int>(s));
            if (difficulty >= 0 && static_cast<std::size_t>(difficulty) < songs[s].Charts.size()) BtnSelectDiff(difficulty);
            return;
        }
    }
    ChangeBundle(0);
}

// A save name that is not found, or a missing catalogue, selects week 0. A difficulty outside 0 to
// 2 is not passed on.
void MenuV2::SelectStoryWeek(const std::string& saveName, int difficulty) {
    const content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    int index = 0;
    if (catalogue) {
        for (std::size_t w = 0; w < catalogue->storyMenus.size(); ++w) {
            if (catalogue->storyMenus[w].SaveName == saveName) index = static_cast<int>(w);
        }
    }
    if (NewScrollView* weeks = story.newListWeek.Get()) weeks->SelectCell(index);
    if (difficulty >= 0 && difficulty < 3) Btn_DiffSelect(difficulty);
}

void MenuV2::ShowHistoryLine(const std::string& assetName, int difficulty) {
    // Done before the history text is looked up, so the rate label is right even when that text is
    // missing.
    ShowFreePlayRate();
    platform::Text* history = freePlay.historyText.Get();
    if (!history) return;
    // The best at the rate the next run plays at (the player's choice beside it), and which that is.
    const content::ChartStanding standing = StandingOf(content::RunKind::Song, assetName, difficulty, OptionsV2::musicRate);
    std::string line = "Best " + MusicRateText(OptionsV2::musicRate) + ": <color=white>";
    // A chart without a best shows a dash. A best of 5200 after 3 plays puts 5200 here and 3 after
    // "Plays:", both in white.
    line += standing.best ? std::to_string(standing.best->score) : std::string("-");
    line += "</color>   Plays: <color=white>";
    line += std::to_string(standing.plays);
    line += "</color>";
    history->text = std::move(line);
}

}  // namespace menu
