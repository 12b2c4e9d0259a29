/*
 * Plays a SubRip text over two labels from one routine, Begin, which reads a stopwatch and looks
 * up the block for that time. A new block swaps the two label pointers, so the label that faded
 * out last is the next one written. During a change the fade-out runs unattended while the fade-in
 * is awaited. That is why StopRun has to end both the routine and the tweens on the labels, and
 * why a start goes through it first.
 */
#include "story/SubtitleDisplayer.h"

#include <cmath>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Stopwatch.h"
#include "platform/Tween.h"
#include "platform/TweenHelpers.h"
#include "platform/subtitles/SubRip.h"
#include "platform/ui/Text.h"

namespace story {
namespace {

platform::Color WithAlpha(platform::Color color, float alpha) {
    color.a = alpha;
    return color;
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
    for (platform::Text* label : {Text, Text2}) {
        if (!label) continue;
        tweens.KillTarget(*label);
        label->text.clear();
    }
}

void SubtitleDisplayer::StartSubtitles() {
    StopRun();
    process = StartRoutine(Begin(), "SubtitleDisplayer.Begin");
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

platform::Routine SubtitleDisplayer::Begin() {
    if (!Text || !Text2) {
        platform::Log::Warning("SubtitleDisplayer on \"" + gameObject().name + "\" has no labels to show subtitles on");
        co_return;
    }
    // The swap comes before the first text is written, so the first subtitle appears in Text2.
    platform::Text* currentlyDisplayingText = Text;
    platform::Text* fadedOutText = Text2;
    for (platform::Text* label : {currentlyDisplayingText, fadedOutText}) {
        label->text.clear();
        label->gameObject().SetActive(true);
    }
    {
        platform::Routine fade = FadeTextOut(*currentlyDisplayingText);
        co_await fade;
    }
    {
        platform::Routine fade = FadeTextOut(*fadedOutText);
        co_await fade;
    }

    platform::subtitles::SubRipParser parser(Subtitle, subtitleName);
    platform::Stopwatch stopwatch;
    const platform::subtitles::SubtitleBlock* currentSubtitle = nullptr;
    for (;;) {
        // While paused the loop goes on with a standing clock, so the same block is found again
        // and nothing changes.
        if (paused) stopwatch.Stop();
        else stopwatch.Start();
        const float t = static_cast<float>(stopwatch.ElapsedMilliseconds()) / 1000.0f;
        const platform::subtitles::SubtitleBlock* block = parser.Lookup(t);
        if (!block) {
            platform::Log::Line("Subtitles ended");
            StartFadeOut(*currentlyDisplayingText);
            {
                platform::Routine fade = FadeTextOut(*fadedOutText);
                co_await fade;
            }
            currentlyDisplayingText->gameObject().SetActive(false);
            fadedOutText->gameObject().SetActive(false);
            // The run is ending by itself, so its id is dropped and a later StopRun does not try
            // to stop it.
            process = 0;
            co_return;
        }
        // Blocks are compared by address, so two blocks with the same words still count as a
        // change.
        if (block == currentSubtitle) {
            co_await platform::WaitNextFrame{};
            continue;
        }
        currentSubtitle = block;
        std::swap(currentlyDisplayingText, fadedOutText);
        currentlyDisplayingText->text = block->text;
        StartFadeOut(*fadedOutText);
        // With fades of 0.3 the new text starts to come in at 0.1 and is full at 0.4, while the
        // old one is gone at about 0.3. The old label is therefore empty before the next swap can
        // write to it.
        co_await platform::WaitSeconds(FadeSeconds() / 3.0);
        {
            platform::Routine fade = FadeTextIn(*currentlyDisplayingText);
            co_await fade;
        }
        co_await platform::WaitNextFrame{};
    }
}

}  // namespace story
