/*
 * Packs a run into a compact byte form and unpacks it again, checking what it reads. EncodeReplay
 * tests the limits, writes the fields through a Writer, compresses them and puts a header in
 * front; DecodeReplay checks the header, inflates the payload and reads it through a Reader. Both
 * go through the fields in the same order with no names or tags between them, so a change on one
 * side needs the same change on the other and a new format number. Failure gives an empty vector
 * when encoding and an error with its reason when decoding.
 */
#include "gameplay/Replay.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace gameplay {
namespace {

// "BDRP", the format's number, the payload's length (32 bits, little end first), then the
// payload through zlib. The payload: the texts and numbers below as varints (signed ones
// zig-zagged), the timing sums as IEEE doubles, then each press as the microseconds since the
// one before, a byte of lane, direction and whether a settle lead follows, and that lead.
constexpr std::array<std::uint8_t, 4> kMagic{'B', 'D', 'R', 'P'};
constexpr std::uint8_t kFormat = 1;
// Four bytes of magic, one of format and four of length: the compressed data starts at offset 9.
constexpr std::size_t kHeaderBytes = kMagic.size() + 1 + 4;
// Every text at its longest and every press at its widest fit.
constexpr std::size_t kMaxPayloadBytes = 4 * (kMaxReplayText + 10) + 128 + kMaxReplayPresses * 21;
// A chart time beyond this (about twelve days) is no run's.
constexpr std::int64_t kMaxChartTimeUs = std::int64_t{1} << 40;
// The lane, 0 to 3, takes the two lowest bits, so the flags start above them: a press down in lane
// 2 with a settle lead is 2 + 4 + 8 = 14.
constexpr std::uint8_t kDownBit = 0x04;
constexpr std::uint8_t kLeadBit = 0x08;

class Writer {
public:
    // Seven bits go in each byte, lowest first, and the top bit says that more follow: 300 becomes
    // 0xAC 0x02, and anything below 128 takes one byte.
    void Unsigned(std::uint64_t value) {
        while (value >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    void Signed(std::int64_t value) {
        // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3 and small negative
        // steps stay short instead of taking ten bytes. The shift is done unsigned because the
        // doubled value may not fit a signed one.
        Unsigned((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
    }
    void Double(double value) {
        // Stored bit for bit, so the value read back is exactly the one written, and byte by byte,
        // so the machine's own byte order does not matter.
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void Text(const std::string& text) {
        Unsigned(text.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void Byte(std::uint8_t value) { bytes.push_back(value); }
    std::vector<std::uint8_t> bytes;
};

// Reads back what Writer wrote. Each read checks the bytes left before taking them and returns
// nullopt when they run out, so at_ stays within the data and the subtractions of it from the size
// cannot wrap.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<std::uint64_t> Unsigned() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= bytes_.size()) return std::nullopt;
            const std::uint8_t byte = bytes_[at_++];
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return value;
        }
        return std::nullopt;  // longer than any 64-bit number
    }
    std::optional<std::int64_t> Signed() {
        const auto raw = Unsigned();
        if (!raw) return std::nullopt;
        // The lowest bit turns into all zeros or all ones and flips the rest: 3 gives 1 with its
        // bits flipped, which is -2, and 4 gives plain 2.
        return static_cast<std::int64_t>((*raw >> 1) ^ (~(*raw & 1) + 1));
    }
    std::optional<int> Int() {
        const auto value = Signed();
        if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(*value);
    }
    std::optional<double> Double() {
        if (bytes_.size() - at_ < 8) return std::nullopt;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(bytes_[at_++]) << (8 * i);
        return std::bit_cast<double>(bits);
    }
    std::optional<std::string> Text() {
        const auto size = Unsigned();
        // The size is held against the limit and the bytes left before a string of that size is
        // made.
        if (!size || *size > kMaxReplayText || *size > bytes_.size() - at_) return std::nullopt;
        std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<std::size_t>(*size));
        at_ += static_cast<std::size_t>(*size);
        return text;
    }
    std::optional<std::uint8_t> Byte() {
        if (at_ >= bytes_.size()) return std::nullopt;
        return bytes_[at_++];
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

bool WithinLimits(const Replay& replay) {
    for (const std::string* text : {&replay.gameVersion, &replay.chartHash, &replay.asset, &replay.settingsText})
        if (text->size() > kMaxReplayText) return false;
    if (replay.presses.size() > kMaxReplayPresses) return false;
    if (!std::isfinite(replay.result.timingSumMs) || !std::isfinite(replay.result.timingSumSquaresMs)) return false;
    // The lowest possible value, so the first press passes whatever its time.
    std::int64_t settled = std::numeric_limits<std::int64_t>::min();
    for (const ReplayPress& press : replay.presses) {
        if (press.lane > 3 || press.chartTimeUs > kMaxChartTimeUs || press.chartTimeUs < -kMaxChartTimeUs ||
            press.settleLeadUs < 0 || press.settleLeadUs > kMaxChartTimeUs)
            return false;
        // The settled point must not go back, though press times may: after a press at 1000 with a
        // lead of 500, one at 1200 needs a lead of at least 300. The bounds above keep the sum
        // from overflowing.
        const std::int64_t settledTo = press.chartTimeUs + press.settleLeadUs;
        if (settledTo < settled) return false;
        settled = settledTo;
    }
    return true;
}

platform::Error Refused(std::string why) { return platform::Error{"not a replay this game can read: " + std::move(why)}; }

}  // namespace

std::vector<std::uint8_t> EncodeReplay(const Replay& replay) {
    // An empty result cannot be mistaken for a replay, as even one without presses has a header.
    if (!WithinLimits(replay)) return {};
    Writer payload;
    payload.Text(replay.gameVersion);
    payload.Text(replay.chartHash);
    payload.Text(replay.asset);
    payload.Signed(replay.difficulty);
    payload.Text(replay.settingsText);
    const ReplayResult& result = replay.result;
    payload.Signed(result.score);
    // The number of grades is not written, so the size of that array is part of the format.
    for (int grade : result.grades) payload.Signed(grade);
    payload.Signed(result.misses);
    payload.Signed(result.maxCombo);
    payload.Signed(result.combo);
    payload.Signed(result.timingCount);
    payload.Double(result.timingSumMs);
    payload.Double(result.timingSumSquaresMs);
    payload.Unsigned(replay.presses.size());
    // The first time is written on its own and each press then as a step from the one before:
    // presses at 5000000 and 5120000 give 5000000, 0, 120000. With no presses a 0 is still
    // written, since the decoder reads this number regardless.
    std::int64_t last = replay.presses.empty() ? 0 : replay.presses.front().chartTimeUs;
    payload.Signed(last);
    for (const ReplayPress& press : replay.presses) {
        payload.Signed(press.chartTimeUs - last);
        payload.Byte(static_cast<std::uint8_t>(press.lane | (press.down ? kDownBit : 0) | (press.settleLeadUs ? kLeadBit : 0)));
        // A lead of zero is shown by the clear bit alone, which saves its byte.
        if (press.settleLeadUs) payload.Unsigned(static_cast<std::uint64_t>(press.settleLeadUs));
        last = press.chartTimeUs;
    }

    const std::vector<std::uint8_t>& raw = payload.bytes;
    // Sized for the worst case zlib can produce, then cut to the length really used.
    std::vector<std::uint8_t> out(kHeaderBytes + compressBound(static_cast<uLong>(raw.size())));
    std::memcpy(out.data(), kMagic.data(), kMagic.size());
    out[4] = kFormat;
    const auto rawSize = static_cast<std::uint32_t>(raw.size());
    for (int i = 0; i < 4; ++i) out[5 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rawSize >> (8 * i));
    // Goes in as the room available and comes back as the bytes written.
    uLongf packed = static_cast<uLongf>(out.size() - kHeaderBytes);
    if (compress2(out.data() + kHeaderBytes, &packed, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(kHeaderBytes + packed);
    // The decoder refuses anything larger, so it is not handed out.
    if (out.size() > kMaxReplayBytes) return {};
    return out;
}

platform::Result<Replay> DecodeReplay(std::span<const std::uint8_t> bytes) {
    // Comes first because the checks below read the nine header bytes directly.
    if (bytes.size() < kHeaderBytes) return Refused("it is truncated (" + std::to_string(bytes.size()) + " bytes)");
    if (bytes.size() > kMaxReplayBytes) return Refused("it is larger than a replay can be");
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) return Refused("it does not start as a replay");
    if (bytes[4] != kFormat) return Refused("it is of format " + std::to_string(bytes[4]) + ", this game reads format " +
                                            std::to_string(kFormat));
    std::uint32_t rawSize = 0;
    for (int i = 0; i < 4; ++i) rawSize |= static_cast<std::uint32_t>(bytes[5 + static_cast<std::size_t>(i)]) << (8 * i);
    // Checked before the buffer is made, so a damaged length cannot ask for more memory than the
    // largest payload needs.
    if (rawSize > kMaxPayloadBytes) return Refused("it says it holds more than a replay can");
    std::vector<std::uint8_t> raw(rawSize);
    uLongf rawLength = rawSize;
    uLong packedLength = static_cast<uLong>(bytes.size() - kHeaderBytes);
    // Both lengths are changed by the call: rawLength becomes the bytes produced and packedLength
    // the input consumed. The checks that follow tell the kinds of damage apart by them.
    const int inflated = uncompress2(raw.data(), &rawLength, bytes.data() + kHeaderBytes, &packedLength);
    // Out of room with input left: more than the header said; out of input: cut short.
    if (inflated == Z_BUF_ERROR && packedLength < bytes.size() - kHeaderBytes) return Refused("it holds more than it says");
    if (inflated == Z_BUF_ERROR) return Refused("it is truncated");
    if (inflated != Z_OK) return Refused("its compressed data is damaged");
    if (rawLength != rawSize) return Refused("it holds less than it says");
    if (packedLength != bytes.size() - kHeaderBytes) return Refused("it has bytes after its end");

    Reader in(raw);
    Replay replay;
    const auto damaged = [] { return Refused("its data is damaged"); };
    auto text = [&](std::string& into) {
        auto value = in.Text();
        if (value) into = std::move(*value);
        return value.has_value();
    };
    auto number = [&](int& into) {
        auto value = in.Int();
        if (value) into = *value;
        return value.has_value();
    };
    // The chain stops at the first field that fails, and its order is the order in which
    // EncodeReplay wrote them.
    if (!text(replay.gameVersion) || !text(replay.chartHash) || !text(replay.asset) || !number(replay.difficulty) ||
        !text(replay.settingsText))
        return damaged();
    ReplayResult& result = replay.result;
    const auto score = in.Signed();
    if (!score) return damaged();
    result.score = *score;
    for (int& grade : result.grades)
        if (!number(grade)) return damaged();
    if (!number(result.misses) || !number(result.maxCombo) || !number(result.combo) || !number(result.timingCount))
        return damaged();
    const auto sum = in.Double();
    const auto squares = in.Double();
    // A run's sums are finite: anything else could not be compared with a re-play.
    if (!sum || !squares || !std::isfinite(*sum) || !std::isfinite(*squares)) return damaged();
    result.timingSumMs = *sum;
    result.timingSumSquaresMs = *squares;
    const auto count = in.Unsigned();
    if (!count) return damaged();
    // Must come before the reserve below, which takes its size from this count.
    if (*count > kMaxReplayPresses) return Refused("it holds more presses than a replay can");
    const auto first = in.Signed();
    if (!first || *first > kMaxChartTimeUs || *first < -kMaxChartTimeUs) return damaged();
    replay.presses.reserve(static_cast<std::size_t>(*count));
    std::int64_t time = *first;
    std::int64_t settled = std::numeric_limits<std::int64_t>::min();
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto step = in.Signed();
        const auto bits = in.Byte();
        if (!step || !bits) return damaged();
        // Two times within the limit differ by at most twice the limit, so a larger step is
        // damage; refusing it first also keeps the addition from overflowing. Bits above the lead
        // flag have no meaning in this format and must be clear.
        if (*step > 2 * kMaxChartTimeUs || *step < -2 * kMaxChartTimeUs || (*bits & ~(kLeadBit | kDownBit | 3)) != 0)
            return damaged();
        time += *step;
        if (time > kMaxChartTimeUs || time < -kMaxChartTimeUs) return damaged();
        std::int64_t lead = 0;
        if (*bits & kLeadBit) {
            const auto value = in.Unsigned();
            // A zero lead is refused because the encoder leaves the flag clear for it. The upper
            // bound is tested unsigned, before the cast could turn a huge number negative.
            if (!value || *value == 0 || *value > static_cast<std::uint64_t>(kMaxChartTimeUs)) return damaged();
            lead = static_cast<std::int64_t>(*value);
        }
        // The same rule as in WithinLimits, so a replay that breaks it can be neither written nor
        // read.
        if (time + lead < settled) return Refused("its presses go back in time");
        settled = time + lead;
        replay.presses.push_back({time, static_cast<std::uint8_t>(*bits & 3), (*bits & kDownBit) != 0, lead});
    }
    // Bytes left over mean the payload does not match the field order read here.
    if (!in.AtEnd()) return damaged();
    return replay;
}

}  // namespace gameplay
