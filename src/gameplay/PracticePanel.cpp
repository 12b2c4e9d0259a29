/*
 * Draws a practice run's bar, loop marks and section list, and passes the player's choices on to
 * the song. The frame handler waits for the song's setup, lays the chart out once, and from then
 * on moves the playhead and redraws what changed. The song's practice request holds the loop; the
 * panel keeps a copy of the one last drawn, to notice changes made elsewhere, and a marked start
 * that waits for its end. Chart times and bar positions convert through one length, set when the
 * chart is taken.
 */
#include "gameplay/PracticePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/VyxSong.h"
#include "gameplay/Song.h"
#include "menu/MusicRate.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace gameplay {
namespace {

// "1:07.5"
std::string Clock(double ms) {
    // 67500 ms is 67.5 s, which gives 1 and 7.5 and prints as 1:07.5; the field width of 4 counts
    // the point and the tenth. Times before 0 show as 0:00.0.
    const double seconds = std::max(0.0, ms) / 1000.0;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%04.1f", static_cast<int>(seconds / 60), std::fmod(seconds, 60.0));
    return text;
}

// A mark standing across the bar at `fraction` of its width.
void PlaceAt(platform::RectTransform* mark, float fraction) {
    if (!mark) return;
    mark->anchorMin.x = mark->anchorMax.x = fraction;
}

}  // namespace

float PracticePanel::Fraction(double chartMs) const {
    // The length is 0 until the chart is taken, and stays so with neither music nor player notes;
    // dividing by it would give no usable position.
    if (!(lengthMs_ > 0)) return 0;
    return static_cast<float>(std::clamp(chartMs / lengthMs_, 0.0, 1.0));
}

float PracticePanel::TimeAtScreenX(float screenX) const {
    const platform::RectTransform* rect = bar.Get();
    if (!rect) return 0;
    const auto screen = rect->ScreenRect();
    if (screen.w <= 0) return 0;
    const double fraction = std::clamp(static_cast<double>((screenX - screen.x) / screen.w), 0.0, 1.0);
    return static_cast<float>(fraction * lengthMs_);
}

void PracticePanel::PlayFrom(float chartMs) {
    if (!song || !song->IsPractice() || !song->songStarted) return;
    // Stored before the seek so that a later restart begins here too, not only this jump.
    song->practice->startMs = chartMs;
    song->PracticeSeek(chartMs);
}

void PracticePanel::PlaySection(std::size_t index) {
    // An index past the list does nothing, which also covers calls made before the chart is taken,
    // while the list is empty.
    if (index < sections_.size()) PlayFrom(sections_[index].startMs);
}

void PracticePanel::SetLoopStart() {
    if (!song || !song->IsPractice()) return;
    const float at = song->PracticePositionMs();
    // The mark is set even while a loop exists, so the next SetLoopEnd measures from it. With a
    // loop of 10 s to 20 s, marking at 12 s makes it 12 s to 20 s; marking at 25 s drops the loop
    // and leaves only the mark.
    markedStartMs_ = at;
    // A loop already set keeps its end when the new start leaves room before it.
    if (const auto& loop = song->practice->loop; loop && !song->SetPracticeLoop(content::PracticeRequest::Loop{at, loop->endMs}))
        song->SetPracticeLoop(std::nullopt);
    ShowLoop();
}

void PracticePanel::SetLoopEnd() {
    if (!song || !song->IsPractice()) return;
    const auto& loop = song->practice->loop;
    // A marked start comes first, then the current loop's start, then the beginning of the chart:
    // with neither mark nor loop, pressing this at 30 s asks for 0 to 30 s.
    const double start = markedStartMs_ ? *markedStartMs_ : loop ? loop->startMs : 0.0;
    if (!song->SetPracticeLoop(content::PracticeRequest::Loop{start, song->PracticePositionMs()})) {
        // The mark is kept on this path, so a later try still starts from it. The message stands
        // until ShowLoop next writes the line.
        if (loopText) loopText->text = "The loop's end must come a beat or more after its start";
        return;
    }
    // The loop now holds the start; a mark left behind would override it the next time an end is
    // set.
    markedStartMs_.reset();
    ShowLoop();
}

void PracticePanel::ClearLoop() {
    if (!song || !song->IsPractice()) return;
    song->SetPracticeLoop(std::nullopt);
    markedStartMs_.reset();
    ShowLoop();
}

void PracticePanel::StepRate(int steps) {
    if (song && song->StepPracticeRate(steps)) ShowRate();
}

void PracticePanel::ShowRate() {
    if (platform::Text* text = rateText.Get(); text && song) text->text = "Rate " + menu::MusicRateText(song->MusicRate());
}

void PracticePanel::ShowLoop() {
    const auto loop = song && song->practice ? song->practice->loop : std::nullopt;
    // OnFrame compares against this copy, so it is updated on each redraw, including when there is
    // no loop.
    shownLoop_ = loop;
    const bool started = loop || markedStartMs_;
    const double startMs = loop ? loop->startMs : markedStartMs_ ? *markedStartMs_ : 0.0;
    if (markA) markA->gameObject().SetActive(started);
    if (markB) markB->gameObject().SetActive(loop.has_value());
    if (loopShade) loopShade->gameObject().SetActive(loop.has_value());
    PlaceAt(markA.Get(), Fraction(startMs));
    if (loop) {
        PlaceAt(markB.Get(), Fraction(loop->endMs));
        if (platform::RectTransform* shade = loopShade.Get()) {
            shade->anchorMin.x = Fraction(loop->startMs);
            shade->anchorMax.x = Fraction(loop->endMs);
        }
    }
    if (platform::Text* text = loopText.Get()) {
        text->text = loop      ? "Loop " + Clock(loop->startMs) + " to " + Clock(loop->endMs)
                     : started ? "Loop from " + Clock(startMs) + ": set its end"
                               : "No loop";
    }
}

void PracticePanel::TakeChart() {
    // Set before the practice check, so a run that counts has its parts hidden once and is not
    // laid out again.
    taken_ = true;
    const bool shown = song->IsPractice();
    if (barRoot) barRoot->SetActive(shown);
    if (pausePart) pausePart->SetActive(shown);
    if (!shown || !song->_song) return;

    const std::vector<float> notes = PlayerNoteTimes(*song->_song);
    lengthMs_ = song->audio.musicClip ? song->audio.musicClip->LengthSeconds() * 1000.0 : 0.0;
    // The bar reaches at least a second past the last player note: with 60 s of music and a note
    // at 61.5 s it is 62.5 s long, so that note still falls inside it.
    for (const float t : notes)
        if (std::isfinite(t)) lengthMs_ = std::max(lengthMs_, static_cast<double>(t) + 1000.0);
    // One count per bin, so the loop below can index both lists alike.
    density_ = NoteDensity(notes, lengthMs_, bins.size());
    const int most = density_.empty() ? 0 : *std::max_element(density_.begin(), density_.end());
    for (std::size_t i = 0; i < bins.size(); ++i) {
        platform::RectTransform* bin = bins[i].Get();
        if (!bin) continue;
        // A stretch with any note shows at least a sliver.
        const float height = most > 0 && density_[i] > 0 ? std::max(0.12f, static_cast<float>(density_[i]) / most) : 0.0f;
        // Heights are relative to the busiest stretch: if that has 20 notes, 10 give 0.5, while 1
        // gives 0.05 and is raised to 0.12.
        bin->anchorMax.y = height;
    }

    ShowRate();
    sections_ = PracticeSections(*song->_song, song->stepCrochet);
    platform::RectTransform* list = sectionList.Get();
    const platform::GameObject* entryTemplate = sectionTemplate.Get();
    if (list && entryTemplate) {
        platform::Engine& engine = gameObject().engine();
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const PracticeSection& section = sections_[i];
            platform::GameObject& entry = engine.Instantiate(*entryTemplate, &list->transform());
            entry.name = "Section " + std::to_string(section.number);
            entry.SetActive(true);
            if (platform::Text* label = entry.GetComponentInChildren<platform::Text>(true)) {
                label->text = std::to_string(section.number) + "   " + Clock(section.startMs) + "   " +
                              std::to_string(section.playerNotes) + (section.playerNotes == 1 ? " note" : " notes");
            }
            if (platform::Button* button = entry.GetComponent<platform::Button>())
                button->onClick.AddListener([this, i] { PlaySection(i); });
        }
    }
    ShowLoop();
}

void PracticePanel::OnFrame() {
    if (!song) return;
    if (!taken_) {
        // TakeChart reads the chart, the clip and the step length a single time, so it must not
        // run before setup is done.
        if (song->songSetupDone) TakeChart();
        return;
    }
    if (!song->IsPractice()) return;
    const float position = song->PracticePositionMs();
    PlaceAt(playhead.Get(), Fraction(position));
    // The loop changes from the pause screen, the command line or a test: drawn as it stands.
    const auto& loop = song->practice->loop;
    // Presence is compared first, so the copy's times are read only when both loops exist.
    const bool same = loop.has_value() == shownLoop_.has_value() &&
                      (!loop || (loop->startMs == shownLoop_->startMs && loop->endMs == shownLoop_->endMs));
    if (!same) ShowLoop();
    if (platform::Text* text = positionText.Get(); text && pausePart && pausePart->ActiveInHierarchy()) {
        // Only while the pause screen shows it, and only when the tenth of a second changes.
        const int tenths = static_cast<int>(position / 100.0f);
        if (tenths != shownPositionTenths_) {
            shownPositionTenths_ = tenths;
            positionLine_ = "At " + Clock(position) + " of " + Clock(lengthMs_);
            text->text = positionLine_;
        }
    }
}

}  // namespace gameplay
