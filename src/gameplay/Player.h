#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "gameplay/Replay.h"

#include "platform/Component.h"
#include "platform/Object.h"

namespace gameplay {

class NoteObject;
class Song;

// Turns lane presses (keyboard, gamepad and on-screen controls) into hits and misses. Every
// press carries the time it arrived and is judged in the frame that reads it, at that time on
// the chart clock (to the microsecond), so its grade does not depend on the frame rate or on
// where it came from. Before a press is judged, what the chart did up to its time is settled
// (notes gone by are missed, held holds take their pieces), so what a press meets never
// depends on where the frames fell either; that is what lets a replay of the presses come out
// the same. Every press handled is recorded for the run's replay; a song that plays a replay
// back takes its presses from there instead of the input.
class Player : public platform::Component {
public:
    Player() = default;
    Player(const Player&) = default;

    static inline platform::Ref<Player> instance;

    // A press without a time of its own: judged at the time of the frame that handles it.
    static constexpr double kFrameTime = -1.0;
    // How often the frame loop reads input while it waits for the next frame, while a song plays.
    static constexpr double kBetweenFramesInputSeconds = 0.001;

    // The song on this same object, made and destroyed with it; the lanes below are that song's.
    Song* song = nullptr;
    bool GameReady = false;
    // The lanes held down, as of the last press or release handled.
    std::array<bool, 4> KeyPress{};
    std::vector<std::vector<NoteObject*>>* playerNotes = nullptr;
    NoteObject* note = nullptr;
    // Positive while the note is still ahead; hittable from -250 to 200 ms.
    float noteDiff = 0;

    // The on-screen controls' lane presses, at `timeSeconds` on the engine clock (the pointer
    // event's time); judged in this frame's (or, called between frames, the next frame's) turn.
    void Btn_Control_Down(int index, double timeSeconds = kFrameTime);
    void Btn_Control_Up(int index, double timeSeconds = kFrameTime);
    // Whether `note` may be hit by a press at `chartMs` (sets noteDiff, ms early).
    bool CanHitNote(float chartMs);

    // The presses handled so far in this run, at the chart times they were judged at; none once
    // more than a replay holds were made (RecordingOverflowed).
    const std::vector<ReplayPress>& RecordedPresses() const { return recorded_; }
    bool RecordingOverflowed() const { return recordingOverflowed_; }
    // Plays `presses` back instead of reading the lanes' input: each is judged at its own chart
    // time, in the first frame the chart clock reaches it. Null: the input again.
    void PlayBack(const std::vector<ReplayPress>* presses);
    // Room for a run's presses, made once before it starts rather than while it plays.
    void ReserveRecording(std::size_t presses) { recorded_.reserve(std::min(presses, kMaxReplayPresses)); }
    bool PlayingBack() const { return playback_ != nullptr; }

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    static constexpr std::int64_t kNoChartTime = std::numeric_limits<std::int64_t>::min();
    struct LanePress {
        int lane = 0;
        bool down = false;
        double timeSeconds = kFrameTime;
        std::int64_t chartTimeUs = kNoChartTime;  // a replayed press's own time
        std::int64_t settleLeadUs = 0;
    };
    static constexpr std::size_t kMaxPressesPerFrame = 64;
    void Queue(LanePress press);
    // This frame's presses, on-screen ones first, then keys and pad buttons, in time order.
    std::size_t GatherPresses(double frameSeconds);
    void Judge(const LanePress& press);
    // The chart time (us) a press at `timeSeconds` is judged at.
    std::int64_t JudgedChartUs(double timeSeconds) const;
    // How far past `chartUs` the chart has already been settled (ReplayPress::settleLeadUs).
    std::int64_t SettleLeadUs(std::int64_t chartUs) const;
    // Plays the chart through to `chartMs`, before a press there and at the end of each frame:
    // held lanes take the hold pieces reached and the notes whose window has closed are missed,
    // in the order they fell due, so the outcome does not hang on where the frames fell.
    void SettleTo(float chartMs);
    void Record(std::int64_t chartTimeUs, std::int64_t settleLeadUs, int lane, bool down);

    std::array<LanePress, kMaxPressesPerFrame> onScreen_{};
    std::size_t onScreenCount_ = 0;
    std::array<LanePress, kMaxPressesPerFrame> frame_{};
    // How far the chart has been settled (ms): the last press judged or frame handled.
    float settledMs_ = -std::numeric_limits<float>::infinity();
    std::vector<ReplayPress> recorded_;
    std::int64_t lastSettledUs_ = std::numeric_limits<std::int64_t>::min();
    bool recordingOverflowed_ = false;
    const std::vector<ReplayPress>* playback_ = nullptr;
    std::size_t playbackNext_ = 0;
};

}  // namespace gameplay
