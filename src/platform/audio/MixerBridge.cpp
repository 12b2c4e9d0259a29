/*
 * Carries edits from the frame loop's mixer to the audio thread's copy, and positions and ends
 * back the other way. Exchange applies the latest report, then publishes the whole front state;
 * Render takes that state over, notes where the sources stand, mixes and reports. Both directions
 * use a slot with a fresh flag under one mutex, and a newer entry replaces one not yet read. Voice
 * revisions settle conflicts: equal numbers let the audio thread's position stand, different ones
 * mean the frame loop has edited the voice.
 */
#include "platform/audio/MixerBridge.h"

#include <utility>

namespace platform::audio {
namespace {

// With both at revision 4, a working voice at frame 9000 ignores a published 8500; a seek that
// makes the published revision 5 replaces the voice whole.
void TakeOverVoice(Voice& published, Voice& working) {
    if (published.revision != working.revision) {
        std::swap(published, working);  // an edit: the frame loop's voice wins
    } else {
        working.volumeScale = published.volumeScale;  // no edit: the audio thread's position stands
    }
}

void ReleaseClips(MixerState& state) {
    for (SourceSlot& slot : state.sources) {
        slot.main.clip.reset();
    }
    for (Voice& voice : state.oneShots) {
        voice.clip.reset();
    }
}

}  // namespace

MixerBridge::MixerBridge() = default;

void MixerBridge::TakeOver(MixerState& published, MixerState& working) {
    working.masterVolume = published.masterVolume;
    for (std::size_t i = 0; i < working.sources.size(); ++i) {
        SourceSlot& from = published.sources[i];
        SourceSlot& to = working.sources[i];
        to.inUse = from.inUse;
        to.volume = from.volume;
        to.muted = from.muted;
        to.looping = from.looping;
        to.paused = from.paused;
        to.tempo = from.tempo;
        TakeOverVoice(from.main, to.main);
    }
    for (std::size_t i = 0; i < working.oneShots.size(); ++i) {
        TakeOverVoice(published.oneShots[i], working.oneShots[i]);
    }
}

void MixerBridge::Fill(const MixerState& working, Report& report) {
    for (std::size_t i = 0; i < working.sources.size(); ++i) {
        const Voice& voice = working.sources[i].main;
        report.sources[i] = {voice.revision, voice.positionFrames, voice.phase};
    }
    for (std::size_t i = 0; i < working.oneShots.size(); ++i) {
        const Voice& voice = working.oneShots[i];
        report.oneShots[i] = {voice.revision, voice.positionFrames, voice.phase};
    }
    report.fresh = true;
}

void MixerBridge::Apply(const Report& report, Mixer& front) {
    for (std::size_t i = 0; i < report.sources.size(); ++i) {
        Voice& voice = front.state_.sources[i].main;
        const VoiceReport& heard = report.sources[i];
        if (heard.revision == voice.revision) {
            voice.positionFrames = heard.positionFrames;
            voice.phase = heard.phase;
        }
    }
    for (std::size_t i = 0; i < report.oneShots.size(); ++i) {
        Voice& voice = front.state_.oneShots[i];
        const VoiceReport& heard = report.oneShots[i];
        // The front voice must still be playing, so a one-shot that is already free is not freed
        // again.
        if (heard.revision == voice.revision && voice.phase == VoicePhase::Playing) {
            voice.positionFrames = heard.positionFrames;
            if (heard.phase != VoicePhase::Playing) {
                front.FreeOneShot(voice);
            }
        }
    }
}

void MixerBridge::KeepHeard(const Report& report) {
    for (std::size_t i = 0; i < report.blockStarts.size(); ++i) {
        const BlockStart& start = report.blockStarts[i];
        KeptHeard& kept = heard_[i];
        kept.revision = start.revision;
        kept.valid = report.moment.stamped && start.played;
        // Steps back from the block's first frame by what is still queued: frame 1000 with 480
        // frames queued at tempo 1.5 gives 1000 - 720 = 280.
        kept.position = {report.moment.atSeconds,
                         start.heardFrames - static_cast<double>(report.moment.queuedFrames) * start.framesPerFrame,
                         report.callback};
    }
}

std::optional<HeardPosition> MixerBridge::Heard(SourceId id, const Mixer& front) const {
    const KeptHeard& kept = heard_.at(id.index);
    // Compares revisions again because front may have been edited since the last Exchange.
    if (!kept.valid || kept.revision != front.state_.sources.at(id.index).main.revision) return std::nullopt;
    return kept.position;
}

void MixerBridge::Exchange(Mixer& front) {
    Report heard;
    {
        const std::lock_guard lock(mutex_);
        heard = report_;
        report_.fresh = false;
    }
    if (heard.fresh) {
        // Runs before the copy into staging_, so one-shots freed here are published as free in the
        // same Exchange.
        Apply(heard, front);
        KeepHeard(heard);
    }
    // A start, a seek or a new clip since that callback makes what it heard another play's.
    for (std::size_t i = 0; i < heard_.size(); ++i) {
        if (heard_[i].revision != front.state_.sources[i].main.revision) heard_[i].valid = false;
    }
    // Copying the state and preparing the stretcher happen outside the lock, which then covers
    // only a swap and a pointer move.
    staging_ = front.state_;
    std::unique_ptr<TimeStretcher> stretcher;
    if (!stretcherHanded_ && front.AnyStretched()) {
        stretcher = std::make_unique<TimeStretcher>();
        stretcher->Prepare();
        stretcherHanded_ = true;
    }
    {
        const std::lock_guard lock(mutex_);
        std::swap(published_, staging_);
        publishedFresh_ = true;
        // Goes out under the same lock as the state that first needs it, so Render has the
        // stretcher before it meets that tempo.
        if (stretcher) pendingStretcher_ = std::move(stretcher);
    }
    // What comes back holds the voices the audio thread gave up: their clips die here.
    ReleaseClips(staging_);
}

void MixerBridge::Render(std::span<float> interleaved, const RenderMoment& moment) {
    {
        const std::lock_guard lock(mutex_);
        if (pendingStretcher_) working_.AdoptStretcher(std::move(pendingStretcher_));
        // Taking the same publication over twice would swap the replaced voices back in, since
        // their revisions differ again.
        if (publishedFresh_) {
            TakeOver(published_, working_.state_);
            publishedFresh_ = false;
        }
    }
    // Must come before the mixing, which moves the positions past the block's first frame.
    for (std::size_t i = 0; i < blockStarts_.size(); ++i) {
        const SourceSlot& slot = working_.state_.sources[i];
        const bool played = slot.inUse && !slot.paused && slot.main.phase == VoicePhase::Playing;
        const SourceId id{static_cast<std::uint16_t>(i)};
        blockStarts_[i] = {slot.main.revision, played ? working_.NextHeardFrames(id) : static_cast<double>(slot.main.positionFrames),
                           played ? working_.ClipFramesPerFrame(id) : 1.0, played};
    }
    working_.Render(interleaved);
    ++callbacks_;
    const std::lock_guard lock(mutex_);
    // Overwriting an unread report loses no ending: a finished one-shot keeps its phase and
    // revision in the working state until a publication replaces it.
    Fill(working_.state_, report_);
    report_.blockStarts = blockStarts_;
    report_.moment = moment;
    report_.callback = callbacks_;
}

// callbacks_ is left counting, so callbacks of the next device get numbers not used before.
void MixerBridge::Reset() {
    const std::lock_guard lock(mutex_);
    working_.state_ = MixerState{};
    published_ = MixerState{};
    publishedFresh_ = false;
    report_ = Report{};
    blockStarts_ = {};
    heard_ = {};
    // The audio side's mixer keeps its stretcher (no thread renders now): nothing to hand again.
}

}  // namespace platform::audio
