/*
 * Mixes the clips of a fixed set of sources and a pool of one-shots into stereo, or moves their
 * positions on without sound. Play, Stop and the setters edit the state; Mix then does the work
 * for both Render overloads and, with a null output, for Advance. One-shots and sources at tempo 1
 * go through Step straight into the output, while the other sources are first summed into one
 * shared time stretcher. Starts, stops and seeks raise a voice's revision, which tells what
 * belongs to an earlier play from the current one.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/AudioFormat.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platform::audio {
namespace {

// NaN counts as silence rather than poisoning the whole mix.
float ClampUnit(float value) {
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// Starts a voice over: a new revision, so reports from before the edit are ignored.
void Restart(Voice& voice, VoicePhase phase) {
    voice.positionFrames = 0;
    voice.phase = phase;
    ++voice.revision;
}

// Adds `frames` frames of `in` (`channels` samples each) into the stereo `out`; a mono sample
// goes to both sides exactly as a stereo pair of the same value would.
void AddScaled(float* out, const std::int16_t* in, int channels, std::int64_t frames, float gain) {
    // A sample of -32768 at gain 1 becomes -1.0, and 16384 at gain 0.5 becomes 0.25. Sums beyond 1
    // are kept here and limited only in Render.
    const float scale = gain / 32768.0f;
    if (channels == 2) {
        for (std::int64_t i = 0; i < frames * 2; ++i) {
            out[i] += static_cast<float>(in[i]) * scale;
        }
        return;
    }
    for (std::int64_t i = 0; i < frames; ++i) {
        const float value = static_cast<float>(in[i]) * scale;
        out[2 * i] += value;
        out[2 * i + 1] += value;
    }
}

// Adds `frames` frames of the clip from `position`. What a streamed clip has not decoded yet
// is left silent.
void AddClip(const AudioClip& clip, std::int64_t position, std::int64_t frames, float* out, float gain,
             DecoderWait wait) {
    // Such a clip has a length but nothing to add. Step still moves its position, so it ends or
    // loops on time.
    if (clip.silentFrames > 0) {
        return;
    }
    if (!clip.stream) {
        AddScaled(out, clip.samples.data() + position * clip.channels, clip.channels, frames, gain);
        return;
    }
    // A read may give fewer frames than asked for, so the next one goes on where it stopped. After
    // an empty run Step still counts the remaining frames as played: a late decoder causes a gap,
    // not a delay.
    while (frames > 0) {
        const std::span<const std::int16_t> run = clip.stream->Read(position, frames, wait);
        const auto got = static_cast<std::int64_t>(run.size()) / clip.channels;
        if (got == 0) {
            return;
        }
        AddScaled(out, run.data(), clip.channels, got, gain);
        out += got * kMixerChannels;
        position += got;
        frames -= got;
    }
}

// Moves a playing voice on by `frames`, adding it into `out` when given. Mixing and plain
// advancing take the same arithmetic, so both end at the same frame.
void Step(Voice& voice, bool looping, float gain, float* out, std::int64_t frames, DecoderWait wait) {
    const AudioClip& clip = *voice.clip;
    const std::int64_t length = clip.FrameCount();
    // An empty clip ends at once. Looping over it would otherwise divide by zero below, or never
    // get any further in the mixing loop.
    if (length == 0) {
        voice.positionFrames = 0;
        voice.phase = VoicePhase::Ended;
        return;
    }
    // With nothing to add, the position is worked out in one go. A looping clip of 100 frames at
    // 90, moved by 30, lands on 120 % 100 = 20, the same frame the loop below reaches by playing
    // 10, wrapping and playing 20.
    if (out == nullptr || gain <= 0.0f) {
        const std::int64_t target = voice.positionFrames + frames;
        if (looping) {
            voice.positionFrames = target % length;
        } else if (target >= length) {
            voice.positionFrames = length;
            voice.phase = VoicePhase::Ended;
        } else {
            voice.positionFrames = target;
        }
        // A muted stream that is heard goes on reading, so its decoder keeps up for the unmute.
        if (out != nullptr && clip.stream && voice.phase == VoicePhase::Playing) {
            clip.stream->Read(voice.positionFrames, 0, DecoderWait::Never);
        }
        return;
    }
    std::int64_t done = 0;
    while (done < frames) {
        if (voice.positionFrames >= length) {  // placed at the very end by a seek
            if (!looping) {
                voice.positionFrames = length;
                voice.phase = VoicePhase::Ended;
                return;
            }
            voice.positionFrames = 0;
        }
        // Each pass ends at the end of the clip or of the request, whichever is nearer, so AddClip
        // is not asked for frames past the clip. A short looping clip may wrap several times in
        // one call.
        const std::int64_t count = std::min(frames - done, length - voice.positionFrames);
        AddClip(clip, voice.positionFrames, count, out + done * kMixerChannels, gain, wait);
        voice.positionFrames += count;
        done += count;
        if (voice.positionFrames == length) {
            if (!looping) {
                voice.phase = VoicePhase::Ended;
                return;
            }
            voice.positionFrames = 0;
        }
    }
}

}  // namespace

Mixer::Mixer(EndedClips endedClips, DecoderWait decoderWait) : endedClips_(endedClips), decoderWait_(decoderWait) {}

SourceId Mixer::CreateSource() {
    for (std::size_t i = 0; i < state_.sources.size(); ++i) {
        SourceSlot& slot = state_.sources[i];
        if (!slot.inUse) {
            // The count outlives the reset of the slot: if the last owner left it at 7, the new
            // one starts at 8, so a report about the old owner cannot match. The other settings
            // return to their defaults.
            const std::uint32_t revision = slot.main.revision;
            slot = SourceSlot{};
            slot.inUse = true;
            slot.main.revision = revision + 1;
            return SourceId{static_cast<std::uint16_t>(i)};
        }
    }
    throw std::runtime_error("no free audio source: all " + std::to_string(kMaxSources) +
                             " are in use");
}

void Mixer::ReleaseSource(SourceId id) {
    // Stopping first frees the one-shots that name this slot as their owner. They would otherwise
    // play on under the volume and mute of the slot's next user.
    Stop(id);
    SourceSlot& slot = Slot(id);
    slot.main.clip.reset();
    slot.inUse = false;
}

SourceSlot& Mixer::Slot(SourceId id) {
    // Throws std::out_of_range for an index past the table as well as for a released slot. A stale
    // id is no longer noticed once its slot has been handed out again.
    SourceSlot& slot = state_.sources.at(id.index);
    if (!slot.inUse) {
        throw std::out_of_range("audio source " + std::to_string(id.index) + " is not in use");
    }
    return slot;
}

const SourceSlot& Mixer::Slot(SourceId id) const {
    return const_cast<Mixer*>(this)->Slot(id);
}

// Rewinds and leaves the voice idle even when given the clip it already has. The paused flag and
// the source's one-shots stay as they are.
void Mixer::SetClip(SourceId id, std::shared_ptr<const AudioClip> clip) {
    Voice& voice = Slot(id).main;
    voice.clip = std::move(clip);
    Restart(voice, VoicePhase::Idle);
}

const std::shared_ptr<const AudioClip>& Mixer::Clip(SourceId id) const {
    return Slot(id).main.clip;
}

void Mixer::SetVolume(SourceId id, float volume) {
    Slot(id).volume = ClampUnit(volume);
}

float Mixer::Volume(SourceId id) const {
    return Slot(id).volume;
}

void Mixer::SetMuted(SourceId id, bool muted) {
    Slot(id).muted = muted;
}

bool Mixer::Muted(SourceId id) const {
    return Slot(id).muted;
}

void Mixer::SetLooping(SourceId id, bool looping) {
    Slot(id).looping = looping;
}

bool Mixer::Looping(SourceId id) const {
    return Slot(id).looping;
}

void Mixer::SetTempo(SourceId id, float tempo) {
    SourceSlot& slot = Slot(id);
    // The negated test also catches NaN, so NaN, 0 and negative values all become 1, which
    // bypasses the stretcher.
    slot.tempo = !(tempo > 0.0f) || tempo == 1.0f
                     ? 1.0f
                     : std::clamp(tempo, static_cast<float>(TimeStretcher::kMinTempo), static_cast<float>(TimeStretcher::kMaxTempo));
    if (slot.tempo != 1.0f) PrepareStretcher();
}

float Mixer::Tempo(SourceId id) const {
    return Slot(id).tempo;
}

void Mixer::PrepareStretcher() {
    if (stretcher_) return;
    stretcher_ = std::make_unique<TimeStretcher>();
    stretcher_->Prepare();
}

// A stretcher already in place stays, as it may hold sound of a running clip; the one passed in is
// then dropped.
void Mixer::AdoptStretcher(std::unique_ptr<TimeStretcher> stretcher) {
    if (!stretcher_) stretcher_ = std::move(stretcher);
}

bool Mixer::AnyStretched() const {
    return std::any_of(state_.sources.begin(), state_.sources.end(),
                       [this](const SourceSlot& slot) { return slot.inUse && Stretched(slot); });
}

bool Mixer::Stretched(const SourceSlot& slot) const {
    return slot.tempo != 1.0f;
}

// For a stretched clip positionFrames counts what was fed, which runs ahead of what is heard. The
// answer is instead the position at the stretcher's last restart plus the clip frames sent out
// since: from 1000, 512 output frames at tempo 1.25 give 1640. A source not fed yet, or restarted
// since, answers with its plain position.
double Mixer::NextHeardFrames(SourceId id) const {
    const SourceSlot& slot = Slot(id);
    const std::size_t i = id.index;
    if (Stretched(slot) && stretchedFed_[i] && stretchedRevision_[i] == slot.main.revision) {
        return static_cast<double>(stretchedFrom_[i]) + stretchedMoved_;
    }
    return static_cast<double>(slot.main.positionFrames);
}

double Mixer::ClipFramesPerFrame(SourceId id) const {
    return Slot(id).tempo;
}

void Mixer::Play(SourceId id) {
    SourceSlot& slot = Slot(id);
    // The flag also holds the source's one-shots, so they go on from here too, even when there is
    // no clip to play.
    slot.paused = false;
    Restart(slot.main, slot.main.clip ? VoicePhase::Playing : VoicePhase::Idle);
}

void Mixer::Stop(SourceId id) {
    SourceSlot& slot = Slot(id);
    slot.paused = false;
    Restart(slot.main, VoicePhase::Idle);
    for (Voice& voice : state_.oneShots) {
        // The phase must be checked as well, because a finished voice keeps its old owner index.
        if (voice.phase == VoicePhase::Playing && voice.owner == id.index) {
            FreeOneShot(voice);
        }
    }
}

// Phase and position stay untouched; Mix passes over the source and its one-shots while the flag
// is set. A source can therefore be paused without having played.
void Mixer::Pause(SourceId id) {
    Slot(id).paused = true;
}

void Mixer::UnPause(SourceId id) {
    Slot(id).paused = false;
}

bool Mixer::IsPlaying(SourceId id) const {
    const SourceSlot& slot = Slot(id);
    return slot.main.phase == VoicePhase::Playing && !slot.paused;
}

bool Mixer::IsPaused(SourceId id) const {
    return Slot(id).paused;
}

std::int64_t Mixer::PositionFrames(SourceId id) const {
    return Slot(id).main.positionFrames;
}

double Mixer::TimeSeconds(SourceId id) const {
    return static_cast<double>(PositionFrames(id)) / kMixerSampleRate;
}

void Mixer::SetTimeSeconds(SourceId id, double seconds) {
    Voice& voice = Slot(id).main;
    if (!voice.clip) {
        return;
    }
    const std::int64_t length = voice.clip->FrameCount();
    // Rounded to the nearest frame, so 0.5 s is frame 22050. The range is checked on the double:
    // NaN and negatives go to 0, and a huge value becomes the length without being cast to an
    // integer.
    const double wanted = std::round(seconds * kMixerSampleRate);
    voice.positionFrames = !(wanted > 0.0)                         ? 0
                           : wanted < static_cast<double>(length) ? static_cast<std::int64_t>(wanted)
                                                                  : length;
    // Seeking back from the end does not set the clip playing; it turns idle at the new position.
    // A playing clip stays playing.
    if (voice.phase == VoicePhase::Ended && voice.positionFrames < length) {
        voice.phase = VoicePhase::Idle;
    }
    ++voice.revision;
}

void Mixer::PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    // Called for its check alone: an id that is not in use throws before anything changes.
    Slot(id);
    if (!clip || clip->FrameCount() == 0) {
        return;
    }
    Voice* chosen = nullptr;
    // The first free voice is taken. When all are playing, the oldest gives way, whichever source
    // owns it: of start orders 5, 3 and 4, the voice with 3 is replaced.
    for (Voice& voice : state_.oneShots) {
        if (voice.phase != VoicePhase::Playing) {
            chosen = &voice;
            break;
        }
        if (chosen == nullptr || voice.startOrder < chosen->startOrder) {
            chosen = &voice;
        }
    }
    chosen->clip = std::move(clip);
    chosen->volumeScale = ClampUnit(volumeScale);
    chosen->owner = id.index;
    chosen->startOrder = state_.nextStartOrder++;
    Restart(*chosen, VoicePhase::Playing);
}

int Mixer::PlayingOneShots(SourceId id) const {
    Slot(id);
    return static_cast<int>(std::count_if(state_.oneShots.begin(), state_.oneShots.end(), [&](const Voice& voice) {
        return voice.phase == VoicePhase::Playing && voice.owner == id.index;
    }));
}

void Mixer::FreeOneShot(Voice& voice) {
    voice.clip.reset();
    Restart(voice, VoicePhase::Idle);
}

void Mixer::SetMasterVolume(float volume) {
    state_.masterVolume = ClampUnit(volume);
}

float Mixer::MasterVolume() const {
    return state_.masterVolume;
}

// The stretched sources share one stretcher, so one tempo holds for a whole Mix call: that of the
// first playing one in slot order. 0 means there is none, as SetTempo never stores 0.
float Mixer::StretchedTempo() const {
    for (const SourceSlot& slot : state_.sources) {
        if (slot.inUse && !slot.paused && slot.main.phase == VoicePhase::Playing && Stretched(slot)) return slot.tempo;
    }
    return 0.0f;
}

// Moves the playing stretched sources on by `frames` clip frames and hands their sum to the
// stretcher, with volume and mute already applied. False means that no source had anything to
// feed, which ends the caller's loop.
bool Mixer::FeedStretcher(std::int64_t frames) {
    std::fill(feed_.begin(), feed_.begin() + frames * kMixerChannels, 0.0f);
    bool fed = false;
    for (SourceSlot& slot : state_.sources) {
        if (slot.inUse && !slot.paused && slot.main.phase == VoicePhase::Playing && Stretched(slot)) {
            const float gain = slot.muted ? 0.0f : state_.masterVolume * slot.volume;
            Step(slot.main, slot.looping, gain, feed_.data(), frames, decoderWait_);
            fed = true;
        }
    }
    if (fed) stretcher_->Put(feed_.data(), frames);
    return fed;
}

void Mixer::MixStretched(float* out, std::int64_t frames, float tempo) {
    if (out == nullptr) {
        // Advancing without sound: the clips move on by exactly the tempo, their fractions kept.
        advanceCarry_ += static_cast<double>(frames) * tempo;
        // 735 frames at tempo 1.5 are 1102.5 clip frames: this call moves 1102 and carries 0.5, so
        // the next one moves 1103.
        const auto clipFrames = static_cast<std::int64_t>(std::floor(advanceCarry_));
        advanceCarry_ -= static_cast<double>(clipFrames);
        for (SourceSlot& slot : state_.sources) {
            if (slot.inUse && !slot.paused && slot.main.phase == VoicePhase::Playing && Stretched(slot)) {
                Step(slot.main, slot.looping, 0.0f, nullptr, clipFrames, decoderWait_);
            }
        }
        return;
    }
    PrepareStretcher();  // in place already wherever rendering must not allocate
    // A start, a seek or a new clip: what the stretcher holds belongs to another play.
    bool restart = false;
    for (std::size_t i = 0; i < state_.sources.size(); ++i) {
        const SourceSlot& slot = state_.sources[i];
        const bool playing = slot.inUse && !slot.paused && slot.main.phase == VoicePhase::Playing && Stretched(slot);
        // One such source is enough to clear everything, because the stretcher holds a single sum
        // from which no source can be taken out.
        if (playing && (!stretchedFed_[i] || stretchedRevision_[i] != slot.main.revision)) restart = true;
    }
    if (restart) {
        stretcher_->Clear();
        stretchedMoved_ = 0.0;
        // Start frames are noted again for every slot, before any feeding, since stretchedMoved_
        // counts from zero for all of them.
        for (std::size_t i = 0; i < state_.sources.size(); ++i) {
            const SourceSlot& slot = state_.sources[i];
            stretchedFed_[i] = slot.inUse && slot.main.phase == VoicePhase::Playing && Stretched(slot);
            stretchedRevision_[i] = slot.main.revision;
            stretchedFrom_[i] = slot.main.positionFrames;
        }
    }
    stretcher_->SetTempo(tempo);
    // Fed in small pieces, so the clips run little ahead of what is heard.
    constexpr std::int64_t kFeedFrames = 128;
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t count = std::min(frames - done, TimeStretcher::kMaxReceiveFrames);
        // Stops when enough stretched sound is ready or no source is left to feed. In the second
        // case fewer frames may come back, and the rest of the output keeps what was mixed before.
        while (stretcher_->Available() < count && FeedStretcher(kFeedFrames)) {
        }
        const std::int64_t got = stretcher_->Receive(stretched_.data(), count);
        float* target = out + done * kMixerChannels;
        for (std::int64_t i = 0; i < got * kMixerChannels; ++i) target[i] += stretched_[static_cast<std::size_t>(i)];
        // Counts the frames asked for, not those received, because the output moves on by `count`
        // either way.
        stretchedMoved_ += static_cast<double>(count) * tempo;
        done += count;
    }
}

// Adds to `out` instead of overwriting it, so a caller with a buffer must zero it first. A null
// `out` only moves the positions.
void Mixer::Mix(float* out, std::int64_t frames) {
    for (SourceSlot& slot : state_.sources) {
        if (slot.inUse && !slot.paused && slot.main.phase == VoicePhase::Playing && !Stretched(slot)) {
            // A muted source still takes its step, at gain 0, so it keeps pace with the others.
            const float gain = slot.muted ? 0.0f : state_.masterVolume * slot.volume;
            Step(slot.main, slot.looping, gain, out, frames, decoderWait_);
        }
    }
    for (Voice& voice : state_.oneShots) {
        if (voice.phase != VoicePhase::Playing) {
            continue;
        }
        // A one-shot follows its owner's pause, mute and volume as they are now, not as they were
        // when it started. The owner's loop and tempo do not affect it.
        const SourceSlot& slot = state_.sources[voice.owner];
        if (slot.paused) {
            continue;
        }
        const float gain = slot.muted ? 0.0f : state_.masterVolume * slot.volume * voice.volumeScale;
        Step(voice, false, gain, out, frames, decoderWait_);
        if (voice.phase == VoicePhase::Ended) {
            // The slot is free again; only its revision tells the main thread it happened here.
            voice.phase = VoicePhase::Idle;
            // Dropping the last reference frees the clip's memory during this call. With any other
            // setting the voice goes on holding the clip.
            if (endedClips_ == EndedClips::Release) {
                voice.clip.reset();
            }
        }
    }
    if (const float tempo = StretchedTempo(); tempo > 0.0f) MixStretched(out, frames, tempo);
}

void Mixer::Render(std::span<float> interleaved) {
    const auto frames = static_cast<std::int64_t>(interleaved.size() / kMixerChannels);
    std::fill(interleaved.begin(), interleaved.end(), 0.0f);
    Mix(interleaved.data(), frames);
    // The limit applies to the finished sum: two voices at 0.8 add up to 1.6 and come out as 1.0.
    for (float& sample : interleaved) {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
}

void Mixer::Render(std::span<std::int16_t> interleaved) {
    const auto frames = static_cast<std::int64_t>(interleaved.size() / kMixerChannels);
    // Mixed in pieces that fit the float scratch buffer, so the request may be of any length.
    // Voices keep their positions from one piece to the next.
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t count = std::min<std::int64_t>(frames - done, kScratchFrames);
        const std::span<float> chunk(scratch_.data(), static_cast<std::size_t>(count * kMixerChannels));
        std::fill(chunk.begin(), chunk.end(), 0.0f);
        Mix(chunk.data(), count);
        std::int16_t* out = interleaved.data() + done * kMixerChannels;
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            // Scaling by 32768 makes a lone full-volume clip come out bit for bit.
            out[i] = static_cast<std::int16_t>(std::clamp(std::lrint(chunk[i] * 32768.0f), -32768L, 32767L));
        }
        done += count;
    }
}

void Mixer::Advance(std::int64_t frames) {
    // Zero and negative counts change nothing. The null output means that positions move without
    // any samples being read.
    if (frames > 0) {
        Mix(nullptr, frames);
    }
}

}  // namespace platform::audio
