#include "story/SubtitleDisplayer.h"

#include <cmath>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Operation.h"
#include "platform/assets/Catalogue.h"
#include "platform/assets/WorkerPool.h"
#include "platform/Stopwatch.h"
#include "platform/Tween.h"
#include "platform/TweenHelpers.h"
#include "platform/subtitles/SubRip.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"

namespace story {
namespace {

platform::Color WithAlpha(platform::Color color, float alpha) {
    color.a = alpha;
    return color;
}

using Parsed = std::shared_ptr<platform::subtitles::SubRipParser>;

// Worker thread: the text, or the file's when the text is empty and a file is named.
Parsed ReadAndParse(std::string text, const std::filesystem::path& file, const std::string& name) {
    if (text.empty() && !file.empty()) {
        try {
            if (!platform::Files::IsFile(file)) throw std::runtime_error("no such file");
            text = platform::Files::ReadText(file);
        } catch (const std::exception& error) {
            platform::Log::Warning("Subtitles \"" + name + "\" cannot be read (" + file.string() + ": " + error.what() +
                                   "); the video plays without subtitles");
        }
    }
    return std::make_shared<platform::subtitles::SubRipParser>(text, name);
}

platform::Operation<Parsed> ParseOffTheMainThread(std::string text, std::filesystem::path file, std::string name) {
    platform::CompletionSource<Parsed> parsed(platform::Completion::Background);
    platform::assets::Catalogue::Current().Workers().Post(
        [parsed, text = std::move(text), file = std::move(file), name = std::move(name)](bool cancelled) mutable {
            if (cancelled) {
                parsed.SetStopped();
                return;
            }
            try {
                parsed.SetResult(ReadAndParse(std::move(text), file, name));
            } catch (const std::exception& error) {
                parsed.SetError(error.what());
            }
        });
    return parsed.GetOperation();
}

}  // namespace

// A FadeTime below 0.1 comes out as 0: 0.09 gives 0.9001, cut to 0. A negative one is raised to 0.
float SubtitleDisplayer::FadeSeconds() const {
    // The small bias keeps 0.3 at 0.3 although 0.3f x 10 lands a hair below 3.
    return std::max(0.0f, std::trunc(FadeTime * 10.0f + 1e-4f) / 10.0f);
}

void SubtitleDisplayer::StopRun() {
    if (process != 0) {
        StopRoutine(process);
        process = 0;
    }
    // Fades that the stopped run started on its own would otherwise finish later and clear the
    // text of the run that follows.
    platform::TweenManager& tweens = gameObject().engine().Tweens();
    for (platform::Text* label : {Text.Get(), Text2.Get()}) {
        if (!label) continue;
        tweens.KillTarget(*label);
        label->text.clear();
    }
}

void SubtitleDisplayer::StartSubtitles(std::shared_ptr<const platform::video::VideoPlayback> video) {
    StopRun();
    process = StartRoutine(Begin(std::move(video)), "SubtitleDisplayer.Begin");
}

void SubtitleDisplayer::StopSubtitles() { StopRun(); }

platform::Routine SubtitleDisplayer::Fade(platform::Text& label, platform::Color toColor, platform::Ease ease) {
    platform::Text* target = &label;
    const float seconds = FadeSeconds();
    const platform::TweenId fade = platform::DoColor(label, toColor, seconds).SetEase(ease).Id();
    // The fade is awaited for its own time and then set to its end here: a tween begun in this
    // frame first moves in the next one, so waiting for its completion would put every awaited
    // fade two frames late, and the subtitle clock with them.
    co_await platform::WaitSeconds(seconds);
    // The tween may still be short of its end here. Left alive, it could write an earlier colour
    // over the one set next.
    gameObject().engine().Tweens().Kill(fade);
    target->SetColor(toColor);
    // The ease also tells the direction: only FadeTextOut passes OutSine, so a fade-in keeps its
    // text.
    if (ease == platform::Ease::OutSine) target->text.clear();
}

platform::Routine SubtitleDisplayer::FadeTextOut(platform::Text& label) {
    platform::Routine fade = Fade(label, WithAlpha(label.GetColor(), 0.0f), platform::Ease::OutSine);
    co_await fade;
}

platform::Routine SubtitleDisplayer::FadeTextIn(platform::Text& label) {
    platform::Routine fade = Fade(label, WithAlpha(label.GetColor(), 1.0f), platform::Ease::InSine);
    co_await fade;
}

void SubtitleDisplayer::StartFadeOut(platform::Text& label) {
    platform::Text* target = &label;
    platform::DoColor(label, WithAlpha(label.GetColor(), 0.0f), FadeSeconds())
        .SetEase(platform::Ease::OutSine)
        .OnComplete([target] { target->text.clear(); });
}

platform::Routine SubtitleDisplayer::Begin(std::shared_ptr<const platform::video::VideoPlayback> video) {
    if (!Text || !Text2) {
        platform::Log::Warning("SubtitleDisplayer on \"" + gameObject().name + "\" has no labels to show subtitles on");
        co_return;
    }
    // Subtitle time starts now, with the video: the clock runs while the text is read.
    platform::Stopwatch stopwatch;
    stopwatch.Start();
    // Held weakly across the waits below: a label gone with the overlay ends the routine.
    platform::Ref<platform::Text> currentlyDisplayingText = Text;
    platform::Ref<platform::Text> fadedOutText = Text2;
    // Both labels were just cleared, so they go transparent at once: fading out empty labels
    // first would only put every subtitle that much behind its video.
    for (platform::Text* label : {currentlyDisplayingText.Get(), fadedOutText.Get()}) {
        label->text.clear();
        label->SetColor(WithAlpha(label->GetColor(), 0.0f));
        label->gameObject().SetActive(true);
    }

    Parsed parser;
    {
        platform::Operation<Parsed> parsing = ParseOffTheMainThread(Subtitle, subtitleFile, subtitleName);
        // The first lookup comes in the next frame however quick the worker is, so what a start
        // shows never depends on the worker's speed.
        co_await platform::WaitNextFrame{};
        platform::OperationResult<Parsed> parsed = co_await parsing;
        if (parsed.Succeeded()) parser = parsed.Value();
        else if (parsed.Failed()) platform::Log::Warning("Subtitles \"" + subtitleName + "\": " + parsed.Error());
    }
    if (!parser) parser = std::make_shared<platform::subtitles::SubRipParser>("", subtitleName);
    const platform::subtitles::SubtitleBlock* currentSubtitle = nullptr;
    for (;;) {
        if (paused) stopwatch.Stop();
        else stopwatch.Start();
        const double t = video && !video->IsDone() ? video->PositionSeconds()
                                                   : stopwatch.ElapsedSeconds();
        if (paused && video) {
            co_await platform::WaitNextFrame{};
            continue;
        }
        const platform::subtitles::SubtitleBlock* block = parser->Lookup(t);
        if (!block) {
            platform::Log::Line("Subtitles ended");
            StartFadeOut(*currentlyDisplayingText);
            {
                platform::Routine fade = FadeTextOut(*fadedOutText);
                co_await fade;
            }
            currentlyDisplayingText->gameObject().SetActive(false);
            fadedOutText->gameObject().SetActive(false);
            process = 0;
            co_return;
        }
        // Nothing shown yet and nothing due: no cross-fade to make, so the first subtitle is
        // found in the frame it starts.
        if (!currentSubtitle && block == &parser->Blank()) {
            currentSubtitle = block;
            std::swap(currentlyDisplayingText, fadedOutText);  // as the cross-fade would have
            co_await platform::WaitNextFrame{};
            continue;
        }
        if (block == currentSubtitle) {
            co_await platform::WaitNextFrame{};
            continue;
        }
        currentSubtitle = block;
        std::swap(currentlyDisplayingText, fadedOutText);
        currentlyDisplayingText->text = block->text;
        StartFadeOut(*fadedOutText);
        co_await platform::WaitSeconds(FadeSeconds() / 3.0);
        {
            platform::Routine fade = FadeTextIn(*currentlyDisplayingText);
            co_await fade;
        }
        co_await platform::WaitNextFrame{};
    }
}

}  // namespace story
