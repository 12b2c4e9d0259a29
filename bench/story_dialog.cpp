// One frame of a story dialog while a long line types a letter per frame, with the heap
// allocations of the typing frames counted.
#include <benchmark/benchmark.h>

#include "content/LoadingTransition.h"
#include "gameplay/Song.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "story/CutsceneFactory.h"
#include "story/VondraStoryObject.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessGame.h"

namespace {

void BM_DialogFrameWhileTyping(benchmark::State& state) {
    testing_support::HeadlessGame game(60);
    platform::media::MediaOptions options;
    options.display = platform::media::Display::Headless;
    platform::media::MediaBackend media(game.engine(), options);
    auto& transition = game.MakeObject("Loading Transition").AddComponent<content::LoadingTransition>();
    transition.ListStoryAssetName = {"Week_one"};
    game.MakeObject("Song").AddComponent<gameplay::Song>();
    platform::GameObject& canvas = game.MakeObject("Battle Canvas");
    canvas.AddComponent<platform::Canvas>();
    canvas.AddComponent<platform::RectTransform>();

    // A letter every frame (with a mix of one- to four-byte characters), long enough for the
    // whole measurement.
    std::string line;
    while (line.size() < 400000) line += "Typing, one letter a frame: \xC3\xA9t\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x8E\xB5. ";
    content::WeekRecord week;
    week.BundleName = "Bench";
    week.kind = content::CutsceneKind::Vondra;
    week.timeDelay = 1.0f / 60.0f;
    week.songDatas.push_back({"Week_one", {{0, 0, line}}});
    auto clip = std::make_shared<platform::audio::AudioClip>();
    clip->samples.assign(2 * 2000, 0);  // a short tick, restarted on every letter
    week.typingSound = clip;
    auto* dialog = dynamic_cast<story::VondraStoryObject*>(story::CutsceneFactory::Create(week, canvas.transform));
    game.StepFrames(1);
    dialog->Init(0);
    game.StepFrames(30);  // past the first letters

    long allocations = 0;
    std::size_t letters = 0;
    const std::size_t before = dialog->DialogText->text.size();
    for (auto _ : state) {
        testing_support::StartCountingAllocations();
        game.StepFrames(1);
        allocations += testing_support::StopCountingAllocations();
        ++letters;
    }
    if (dialog->DialogText->text.size() <= before) state.SkipWithError("nothing was typed");
    state.counters["allocationsPerLetter"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(letters));
    story::CutsceneFactory::Clear();
}
BENCHMARK(BM_DialogFrameWhileTyping)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
