/*
 * Plays a long clip from a small amount of memory: the first frames stay decoded in a head buffer,
 * and a worker thread decodes the rest into a ring. Read hands out spans of either buffer without
 * copying. The ring's read and write indexes count frames without wrapping and become slots by
 * modulo; the reader moves one, the worker the other. A jump the ring cannot serve becomes a
 * request with a new epoch, which the worker answers with the ring index where the new position
 * begins. The worker starts in the constructor and is joined in the destructor.
 */
#include "platform/audio/StreamedPcm.h"

#include "platform/Log.h"
#include "platform/audio/AudioDecode.h"

#include <algorithm>
#include <exception>

namespace platform::audio {
namespace {

// Fills `frames` frames from the source, as far as it has them; the rest stays as it was.
std::int64_t ReadFully(PcmSource& source, std::int16_t* out, int channels, std::int64_t frames) {
    std::int64_t done = 0;
    while (done < frames) {
        const std::int64_t got = source.Read(out + done * channels, frames - done);
        // A short read is not the end, so the loop asks again; only zero or less ends it.
        if (got <= 0) {
            break;
        }
        done += got;
    }
    return done;
}

}  // namespace

// Decodes the head and the first ring filling on the calling thread, and starts the worker last,
// when everything it uses is set. With 100 frames, a head of 30 and a ring of 50, the ring gets
// frames 30 to 79 and the worker goes on at 80.
StreamedPcm::StreamedPcm(std::unique_ptr<PcmSource> source, std::int64_t frames, int channels, std::string label,
                         StreamSizes sizes)
    : frames_(std::max<std::int64_t>(frames, 0)),
      channels_(channels),
      headFrames_(std::clamp<std::int64_t>(sizes.headFrames, 0, frames_)),
      ringFrames_(std::max<std::int64_t>(sizes.ringFrames, 1)),
      label_(std::move(label)),
      source_(std::move(source)) {
    head_.resize(static_cast<std::size_t>(headFrames_ * channels_));
    ring_.resize(static_cast<std::size_t>(ringFrames_ * channels_));
    const std::int64_t headGot = ReadFully(*source_, head_.data(), channels_, headFrames_);
    // The ring starts out holding what follows the head, as if the reader had asked for it.
    const std::int64_t ringWanted = std::min(ringFrames_, frames_ - headFrames_);
    const std::int64_t ringGot = headGot < headFrames_ ? 0 : ReadFully(*source_, ring_.data(), channels_, ringWanted);
    written_ = ringGot;
    decodePosition_ = headFrames_ + ringGot;
    writeIndex_.store(written_, std::memory_order_relaxed);
    answerPosition_.store(headFrames_, std::memory_order_relaxed);
    requestPosition_.store(headFrames_, std::memory_order_relaxed);
    requested_ = headFrames_;
    dry_ = headGot < headFrames_ || ringGot < ringWanted;  // the data ends before its stated length
    if (dry_ || decodePosition_ >= frames_) {
        // The flag holds the epoch plus one, so 1 means that the data of epoch 0 is complete.
        exhaustedEpoch_.store(1, std::memory_order_relaxed);
    }
    worker_ = std::thread([this] { Work(); });
}

StreamedPcm::~StreamedPcm() {
    // Set before the wake: the worker reads wake_ before stop_, so it either sees the flag or does
    // not fall asleep.
    stop_.store(true, std::memory_order_release);
    Wake();
    worker_.join();
}

// The span may be shorter than asked, at the end of the head or where the ring wraps, so a caller
// reads again for the rest. It stays valid until a later Read, which may release its frames to the
// worker.
std::span<const std::int16_t> StreamedPcm::Read(std::int64_t position, std::int64_t frames, DecoderWait wait) {
    if (wait == DecoderWait::Never || frames <= 0) {
        return TryRead(position, frames).samples;
    }
    for (;;) {
        // Taken before the attempt, so progress made between the attempt and the wait ends the
        // wait at once.
        const std::uint32_t seen = progress_.load(std::memory_order_acquire);
        const Run run = TryRead(position, frames);
        if (run.answer != Answer::NotYet) {
            return run.samples;
        }
        progress_.wait(seen, std::memory_order_acquire);
    }
}

void StreamedPcm::TakeAnswer() {
    // Only the answer to the latest request counts. The reader alone makes requests, so once the
    // epochs match, the position and index cannot change underneath it.
    if (mapped_ || answerEpoch_.load(std::memory_order_acquire) != epoch_) {
        return;
    }
    basePosition_ = answerPosition_.load(std::memory_order_relaxed);
    baseIndex_ = answerIndex_.load(std::memory_order_relaxed);
    mapped_ = true;
    LetGo(baseIndex_);
}

StreamedPcm::Run StreamedPcm::TryRead(std::int64_t position, std::int64_t frames) {
    if (position < 0 || position >= frames_) {
        return {};
    }
    TakeAnswer();
    if (position < headFrames_) {
        // Read from the head while the ring gets ready for what follows it.
        const bool ringFollows = mapped_ ? basePosition_ + (reading_ - baseIndex_) == headFrames_ : requested_ == headFrames_;
        // Without the check for a request already under way, each read inside the head would start
        // a new one.
        if (!ringFollows) {
            Request(headFrames_);
        }
        const std::int64_t count = std::min(frames, headFrames_ - position);
        return {Answer::Frames, std::span(head_).subspan(static_cast<std::size_t>(position * channels_),
                                                         static_cast<std::size_t>(count * channels_))};
    }
    const std::int64_t reach = ringFrames_ / 2;
    if (!mapped_) {
        // While a request is open, a position a little past it waits for it. Asking again on each
        // read would keep restarting the decoder. With a ring of 800 frames and a request at 1000,
        // 1400 waits and 1401 asks anew.
        if (position < requested_ || position > requested_ + reach) {
            Request(position);
        }
        return {Answer::NotYet, {}};
    }
    // The end flag is read before the write index, so a set flag comes with every frame written.
    const bool exhausted = exhaustedEpoch_.load(std::memory_order_acquire) == epoch_ + 1;
    const std::int64_t written = writeIndex_.load(std::memory_order_acquire);
    const std::int64_t front = basePosition_ + (reading_ - baseIndex_);
    const std::int64_t available = written - reading_;
    // With the front at 1000, 200 frames available and a ring of 800, positions 1000 to 1200 go on
    // below, 1201 to 1600 wait for the worker, and anything else needs a seek. Frames before the
    // front may already be overwritten.
    if (position < front || position > front + available + reach) {
        Request(position);
        return {Answer::NotYet, {}};
    }
    if (position > front + available) {
        // The worker is behind the reader, but close: drop what it has and let it catch up.
        LetGo(written);
        return {exhausted ? Answer::Never : Answer::NotYet, {}};
    }
    LetGo(reading_ + (position - front));
    const std::int64_t slot = reading_ % ringFrames_;
    // A span must be contiguous, so it stops at the ring's end: from slot 750 of 800 at most 50
    // frames come back.
    const std::int64_t count = std::min({frames, written - reading_, ringFrames_ - slot});
    if (count <= 0) {
        return {exhausted || frames <= 0 ? Answer::Never : Answer::NotYet, {}};
    }
    return {Answer::Frames, std::span(ring_).subspan(static_cast<std::size_t>(slot * channels_),
                                                     static_cast<std::size_t>(count * channels_))};
}

void StreamedPcm::Request(std::int64_t position) {
    ++epoch_;
    requested_ = position;
    mapped_ = false;
    // The position goes first and the epoch is released after it, so a worker that sees the epoch
    // also sees its position.
    requestPosition_.store(position, std::memory_order_relaxed);
    requestEpoch_.store(epoch_, std::memory_order_release);
    Wake();
}

// Gives frames back to the worker for overwriting; the index only moves forward. The worker is
// woken once per eighth of the ring, the same stretch Fill waits for.
void StreamedPcm::LetGo(std::int64_t index) {
    if (index <= reading_) {
        return;
    }
    letGoSinceWake_ += index - reading_;
    reading_ = index;
    readIndex_.store(reading_, std::memory_order_release);
    if (letGoSinceWake_ >= ringFrames_ / 8) {
        letGoSinceWake_ = 0;
        Wake();
    }
}

void StreamedPcm::Wake() {
    // Lock-free on Linux (a futex wake, skipped while the worker is not waiting), so the audio
    // callback may call it.
    wake_.fetch_add(1, std::memory_order_release);
    wake_.notify_one();
}

void StreamedPcm::Progress() {
    progress_.fetch_add(1, std::memory_order_release);
    progress_.notify_all();
}

// Called after the write index is stored, so a reader that sees the flag also finds the last
// frames.
void StreamedPcm::Exhaust() {
    exhaustedEpoch_.store(served_ + 1, std::memory_order_release);
}

// Stops decoding until the next request clears dry_, and logs only the first failure of the
// stream.
void StreamedPcm::Fail(const std::exception& error) {
    dry_ = true;
    if (!warned_) {
        warned_ = true;
        Log::Warning(std::string(error.what()) + "; what follows plays silent");
    }
}

void StreamedPcm::Work() {
    for (;;) {
        // Read before Fill looks for work, so a wake that arrives during Fill makes the wait
        // return at once.
        const std::uint32_t seen = wake_.load(std::memory_order_acquire);
        if (stop_.load(std::memory_order_acquire)) {
            return;
        }
        if (!Fill()) {
            wake_.wait(seen, std::memory_order_acquire);
        }
    }
}

// Does one step, either answering a new request or decoding one stretch. True means try again at
// once; false means there is nothing to do until the next wake.
bool StreamedPcm::Fill() {
    const std::uint32_t epoch = requestEpoch_.load(std::memory_order_acquire);
    if (epoch != served_) {
        served_ = epoch;
        decodePosition_ = std::clamp<std::int64_t>(requestPosition_.load(std::memory_order_relaxed), 0, frames_);
        dry_ = false;
        if (decodePosition_ < frames_) {
            try {
                source_->Seek(decodePosition_);
            } catch (const std::exception& error) {
                // A failed seek is still answered below, marked as exhausted, so a blocking Read
                // ends instead of waiting forever.
                Fail(error);
            }
        }
        // What the ring holds from here on belongs to this request.
        floor_ = written_;
        answerPosition_.store(decodePosition_, std::memory_order_relaxed);
        answerIndex_.store(written_, std::memory_order_relaxed);
        answerEpoch_.store(epoch, std::memory_order_release);
        if (dry_ || decodePosition_ >= frames_) {
            Exhaust();
        }
        Progress();
        return true;
    }
    if (dry_ || decodePosition_ >= frames_) {
        return false;
    }
    // After a request readIndex_ may still point at old frames. With 5000 written, a read index of
    // 4300 and a ring of 800, only 100 frames would be free; floor_ at 5000 frees all 800.
    const std::int64_t floor = std::max(readIndex_.load(std::memory_order_acquire), floor_);
    const std::int64_t space = ringFrames_ - (written_ - floor);
    const std::int64_t left = frames_ - decodePosition_;
    // Wait for a useful stretch of room rather than decode a few frames at a time.
    if (space <= 0 || (space < ringFrames_ / 8 && space < left)) {
        return false;
    }
    const std::int64_t slot = written_ % ringFrames_;
    const std::int64_t wanted = std::min({space, ringFrames_ - slot, left});
    std::int64_t got = 0;
    try {
        got = source_->Read(ring_.data() + slot * channels_, wanted);
    } catch (const std::exception& error) {
        Fail(error);
    }
    if (got > 0) {
        written_ += got;
        decodePosition_ += got;
        // Published only after the samples are in the ring, so the reader never sees an index
        // ahead of its data.
        writeIndex_.store(written_, std::memory_order_release);
    } else {
        dry_ = true;  // the data ends before its stated length (or is damaged): silence
    }
    if (dry_ || decodePosition_ >= frames_) {
        Exhaust();
    }
    Progress();
    return true;
}

}  // namespace platform::audio
