// The song controller: loading the song's assets (pack, cutscene object, record) and handing
// them to the setup.
#include <stdexcept>

#include "content/ContentLoader.h"
#include "content/LoadingTransition.h"
#include "animation/SpriteAnimator.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Result.h"
#include "platform/Sha256.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "gameplay/StoryHook.h"
#include "gameplay/CutsceneBuilders.h"

namespace gameplay {
namespace {

// The title shown during play: the piece after the first underscore of the asset name.
std::string TitleOf(const std::string& assetName) {
    const auto first = assetName.find('_');
    if (first == std::string::npos) throw std::out_of_range("the asset name \"" + assetName + "\" has no underscore");
    const auto second = assetName.find('_', first + 1);
    return assetName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Whether the record's skins fit the stage, and if not what keeps them from it: the lists are
// applied by place, so a short one would fail half-way through the setup.
platform::Result<void> CheckSkins(const content::SongAsyncData& record, const std::string& assetName,
                                  const Kinetto::SpriteAnimator* opponent, const Kinetto::SpriteAnimator* boyfriend) {
    constexpr std::size_t kOpponentSkinPlaces = Song::kOpponentSkinPlaces;
    constexpr std::size_t kBoyfriendSkinPlaces = Song::kBoyfriendSkinPlaces;
    const std::string which = "The song record \"" + assetName + "\"";
    auto count = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); };
    if (record.Animations.size() < kOpponentSkinPlaces) {
        return platform::Error{which + " lists " + count(record.Animations.size()) + " in \"Animations\"; the opponent needs " +
               std::to_string(kOpponentSkinPlaces) + "."};
    }
    const bool boyfriendSkin = record.bfAnim && !record.BFAnimations.empty();
    if (boyfriendSkin && record.BFAnimations.size() < kBoyfriendSkinPlaces) {
        return platform::Error{which + " lists " + count(record.BFAnimations.size()) + " in \"BFAnimations\"; the boyfriend needs " +
               std::to_string(kBoyfriendSkinPlaces) + "."};
    }
    if (opponent && opponent->spriteAnimations.size() < kOpponentSkinPlaces) {
        return platform::Error{"The opponent of the song scene has " + std::to_string(opponent->spriteAnimations.size()) +
               " animations; the skin of " + assetName + " needs " + std::to_string(kOpponentSkinPlaces) + "."};
    }
    if (boyfriendSkin && boyfriend && boyfriend->spriteAnimations.size() < kBoyfriendSkinPlaces) {
        return platform::Error{"The boyfriend of the song scene has " + std::to_string(boyfriend->spriteAnimations.size()) +
               " animations; the skin of " + assetName + " needs " + std::to_string(kBoyfriendSkinPlaces) + "."};
    }
    return {};
}

}  // namespace

void Song::StartLoading() { StartRoutine(LoadSongAsyncData(), "LoadSongAsyncData"); }

platform::Routine Song::LoadSongAsyncData() {
    // The transition outlives the scene as a rule, but this routine waits: it holds a weak
    // reference and checks it after every wait (a dead one throws when used).
    platform::Ref<content::LoadingTransition> transition = content::LoadingTransition::instance;
    if (!transition) {
        platform::Log::Warning("The song scene started without a loading transition; nothing to load");
        co_return;
    }
    auto gone = [&transition] {
        if (transition) return false;
        platform::Log::Warning("The loading transition went away while the song loaded; loading stops");
        return true;
    };
    // Every way this can fail ends on the loading screen with the reason and a way back.
    auto fail = [&transition](const std::string& message) { transition->ShowLoadError(message); };

    if (!playbackError_.empty()) {
        fail(playbackError_);
        co_return;
    }
    const std::string assetName = transition->assetName;
    const std::string packName = transition->packageName;

    if (!packName.empty()) {
        loadingStep = "asking for the state of the asset pack \"" + packName + "\"";
        auto query = platform::assets::AssetPacks::GetPackStates({packName});
        co_await platform::WaitFor(query);
        if (isDead || gone()) co_return;
        if (query->States().empty()) {
            fail("The state of the asset pack \"" + packName + "\" is unknown.");
            co_return;
        }
        if (query->States().front().status != platform::assets::PackStatus::Completed) {
            loadingStep = "downloading the asset pack \"" + packName + "\"";
            auto download = platform::assets::AssetPacks::Download(packName);
            // On the manual clock frames cost no real time: a headless run holds its frame
            // until the pack is in, as it does for every other operation it waits for.
            if (gameObject().engine().WaitsForBackgroundWork()) download->Wait();
            while (!download->IsDone()) {
                transition->ReportProgress(download->Progress());
                co_await platform::WaitNextFrame();
                if (isDead || gone()) co_return;
            }
            if (download->Failed()) {
                fail("The asset pack \"" + packName + "\" could not be downloaded: " + download->Error());
                co_return;
            }
        }
    }

    if (isStoryMode && !isInstantiate) {
        // The week's cutscene object: its record by key from the catalogue (held until the
        // week is left), its controller made under the battle canvas.
        const std::string bundleName = transition->bundleName;
        loadingStep = "loading the week \"" + bundleName + "\"";
        auto week = platform::assets::Catalogue::Current().LoadAsync<content::WeekRecord>(bundleName);
        content::LoadingTransition::bundleAsyncOperation = {week, [week] { week->Release(); }};
        co_await platform::WaitFor(week);
        if (isDead || gone()) co_return;
        if (week->Failed()) {
            fail(week->Error());
            co_return;
        }
        platform::Transform* parent = hud.battleCanvas ? &hud.battleCanvas->transform() : &transform();
        StoryObject = CutsceneBuilders::Create(*week->Result(), *parent);
        if (!StoryObject) {
            fail("The week \"" + bundleName + "\" has no cutscene controller.");
            co_return;
        }
        isInstantiate = true;
    }

    loadingStep = "loading the song record \"" + assetName + "\"";
    auto handle = platform::assets::Catalogue::Current().LoadAsync<content::SongAsyncData>(assetName);
    content::LoadingTransition::songAsyncOperation = {handle, [handle] { handle->Release(); }};
    // Always one frame boundary per load, however fast the worker was, so headless runs give
    // the same frames on every machine.
    co_await platform::WaitFor(handle);
    // A death while the next song of a week loads keeps the death screen up: nothing of the
    // next song is set up behind it.
    if (isDead || gone()) co_return;
    if (handle->Failed()) {
        fail(handle->Error());
        co_return;
    }

    std::shared_ptr<content::SongAsyncData> record = handle->Result();
    if (!record || record->Charts.empty()) {
        fail("The song \"" + assetName + "\" has no charts.");
        co_return;
    }
    if (const platform::Result<void> skins = CheckSkins(*record, assetName, stage.opponentAnimator.Get(), stage.boyfriendAnimator.Get()); !skins) {
        fail(skins.Error().message);
        co_return;
    }
    songAsyncData = record;
    playerOneStats.currentCombo = 0;
    hud.CurLayer = 10;
    currentBeat = 0;
    std::string title;
    try {
        title = TitleOf(transition->assetName);
    } catch (const std::exception& error) {
        fail(error.what());
        co_return;
    }
    if (hud.SongNameText) hud.SongNameText->text = title;
    const int chart = transition->curChartInt;
    const std::size_t index =
        chart >= 0 && static_cast<std::size_t>(chart) < record->Charts.size() ? static_cast<std::size_t>(chart) : 0;
    if (chart < 0) {
        fail("The difficulty index " + std::to_string(chart) + " is not valid.");
        co_return;
    }
    playedChart = static_cast<int>(index);
    if (static_cast<std::size_t>(chart) != index) {
        platform::Log::Warning("Difficulty " + std::to_string(chart) + " is not a chart of " + assetName + " (it has " +
                               std::to_string(record->Charts.size()) + "); chart 0, " + record->Charts[0].name +
                               ", is played and the score is stored under difficulty " + std::to_string(chart));
    }
    jsonData = record->Charts[index].text;
    runTotals_.chartHashes.push_back(platform::Sha256Hex(jsonData));
    if (playback && playback->chartHash != runTotals_.chartHashes.back()) {
        fail("This replay cannot be played: it was played on another chart (SHA-256 " + playback->chartHash.substr(0, 12) +
             "...), not the chart of " + assetName + " at difficulty " + std::to_string(chart) + " as it is now (" +
             runTotals_.chartHashes.back().substr(0, 12) + "...).");
        co_return;
    }
    audio.musicClip = record->Inst;
    audio.vocalClip = record->Voices;
    loadingStep = "setting the song up";
    try {
        GenerateSong();
        loadingStep.clear();
    } catch (const std::exception& error) {
        fail("The chart " + record->Charts[index].name + " could not be read: " + error.what());
        co_return;
    }
}

}  // namespace gameplay
