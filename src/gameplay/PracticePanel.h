#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "content/PracticeRequest.h"
#include "gameplay/PracticeMap.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

namespace gameplay {

class Song;

// What a practice run shows: across the top, the seek bar with the player's notes drawn as a
// density, the loop's A and B marks and where the run is (a click there plays from that point);
// on the pause screen, the chart's sections (each plays from its start) and the loop's buttons.
// Hidden in a run that counts. Runs while the stage stands, so the pause screen's parts answer.
class PracticePanel : public platform::Component {
public:
    PracticePanel() = default;
    PracticePanel(const PracticePanel&) = delete;

    // The song of this scene, made and destroyed with it.
    Song* song = nullptr;
    // Authored: the bar's object, the bar whose width is the song, its bins left to right
    // (their heights are the density), the marks, and the pause screen's part.
    platform::Ref<platform::GameObject> barRoot;
    platform::Ref<platform::RectTransform> bar;
    std::vector<platform::Ref<platform::RectTransform>> bins;
    platform::Ref<platform::RectTransform> playhead;
    platform::Ref<platform::RectTransform> markA;
    platform::Ref<platform::RectTransform> markB;
    platform::Ref<platform::RectTransform> loopShade;
    platform::Ref<platform::GameObject> pausePart;
    platform::Ref<platform::RectTransform> sectionList;       // the scrolling list's content
    platform::Ref<const platform::GameObject> sectionTemplate;  // a button with a label
    platform::Ref<platform::Text> loopText;
    platform::Ref<platform::Text> positionText;
    platform::Ref<platform::Text> rateText;

    // The chart time at a point of the bar (screen pixels), clamped to the song.
    float TimeAtScreenX(float screenX) const;
    // Plays on from `chartMs` (after the lead-in), and restarts from there.
    void PlayFrom(float chartMs);
    void PlaySection(std::size_t index);
    // The loop's ends at where the run is; the end needs a start before it, a beat or more.
    void SetLoopStart();
    void SetLoopEnd();
    void ClearLoop();
    // The music rate a step down or up, from where the run is.
    void StepRate(int steps);

    const std::vector<PracticeSection>& Sections() const { return sections_; }
    const std::vector<int>& Density() const { return density_; }
    double LengthMs() const { return lengthMs_; }
    // The loop's start as marked, before its end is.
    std::optional<float> MarkedStart() const { return markedStartMs_; }

protected:
    // Per frame, after the song: lays the map out once the chart is read, then moves the marks.
    void OnFrame() override;

private:
    void TakeChart();
    void ShowLoop();
    void ShowRate();
    // 0..1 across the bar.
    float Fraction(double chartMs) const;

    bool taken_ = false;
    std::vector<PracticeSection> sections_;
    std::vector<int> density_;
    double lengthMs_ = 0;
    std::optional<float> markedStartMs_;
    std::optional<content::PracticeRequest::Loop> shownLoop_;
    int shownPositionTenths_ = -1;
    std::string positionLine_;
};

}  // namespace gameplay
