// The replay's stored form: what is encoded decodes to the same replay, within a bound on size,
// and anything else (cut short, damaged, hostile) is refused with a reason.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <limits>

#include "gameplay/Replay.h"
#include "menu/RunSettings.h"
#include "menu/SettingsTable.h"

using gameplay::DecodeReplay;
using gameplay::EncodeReplay;
using gameplay::Replay;
using gameplay::ReplayPress;

namespace {

// The presses cover the edges of what may be stored: a time before zero, two presses at the same
// microsecond, one that starts before its neighbour, and one a whole day in (86,400,000,000 us).
// Order is kept by time plus lead, not by time alone: 1999000 + 1200 = 2000200, which is past the
// 2000123 before it.
Replay Sample() {
    Replay replay;
    replay.gameVersion = "0.1.0+gabc";
    replay.chartHash = std::string(64, 'e');
    replay.asset = "Kaldor_bramble";
    replay.difficulty = 2;
    replay.settingsText = "instVol=0.75 enableGhostTapping=true";
    replay.presses = {{-1500, 0, false, 0}, {2000123, 3, true, 0}, {2000123, 2, true, 0},
                      {1999000, 1, true, 1200},  // read a frame late: judged earlier than it was settled
                      {2090000, 3, false, 0},    {86'400'000'000, 1, false, 7}};
    replay.result = {355, {32, 21, 5, 6}, 19, 7, 3, 64, 1529.5, 250123.25};
    return replay;
}

// A blob of the current format around `payload` (not a valid replay unless the payload is).
std::vector<std::uint8_t> Wrap(const std::vector<std::uint8_t>& payload, std::uint32_t declared) {
    // The header is nine bytes: four letters, the format number, and the payload's length before
    // compression. The zlib stream follows. `declared` is taken apart from the payload's real size
    // so that a test can make the two disagree.
    std::vector<std::uint8_t> out{'B', 'D', 'R', 'P', 1};
    // Lowest byte first, whatever the machine: 300 (0x12C) goes out as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(declared >> (8 * i)));
    // compressBound gives the worst case, so the buffer is large enough even when the data grows.
    // compress then sets `packed` to the length really used, and only that much is copied into the
    // blob.
    uLongf packed = compressBound(static_cast<uLong>(payload.size()));
    std::vector<std::uint8_t> body(packed);
    compress(body.data(), &packed, payload.data(), static_cast<uLong>(payload.size()));
    out.insert(out.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(packed));
    return out;
}

// The payload of Sample() as it is encoded, taken back out of its blob.
std::vector<std::uint8_t> PayloadOf(const std::vector<std::uint8_t>& blob) {
    // Reads the length back in the order Wrap wrote it, from bytes 5 to 8. The blob must hold at
    // least the nine header bytes, so a refused (empty) encoding must not be passed in.
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(blob[5 + static_cast<std::size_t>(i)]) << (8 * i);
    std::vector<std::uint8_t> raw(size);
    uLongf length = size;
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    EXPECT_EQ(uncompress(raw.data(), &length, blob.data() + 9, static_cast<uLong>(blob.size() - 9)), Z_OK);
    return raw;
}

}  // namespace

TEST(ReplayFormat, EncodedReplaysDecodeToTheSameReplay) {
    Replay empty;
    Replay sample = Sample();
    // The default replay covers empty texts and no presses; the sample covers filled fields.
    for (const Replay* replay : {&empty, &sample}) {
        const std::vector<std::uint8_t> bytes = EncodeReplay(*replay);
        ASSERT_FALSE(bytes.empty());
        auto decoded = DecodeReplay(bytes);
        ASSERT_TRUE(decoded.Ok()) << decoded.Error().message;
        EXPECT_EQ(decoded.Value(), *replay);
    }
}

TEST(ReplayFormat, TheLargestReplayFitsTheBoundAndALargerOneIsNotWritten) {
    Replay replay = Sample();
    replay.presses.clear();
    // Presses with gaps that do not compress well, at the most a replay may hold.
    std::uint32_t noise = 12345;
    std::int64_t time = 0;
    for (std::size_t i = 0; i < gameplay::kMaxReplayPresses; ++i) {
        // A fixed generator, wrapping at 32 bits, gives the same presses on every run.
        noise = noise * 1103515245u + 12345u;
        time += 200 + (noise >> 16) % 5000;  // past the lead before it, which 100 us never reaches
        // The top two bits give a lane from 0 to 3. A lead of 100 goes to presses with bits 1 and
        // 2 both set, one in four, so both stored shapes of a press are present.
        replay.presses.push_back({time, static_cast<std::uint8_t>(noise >> 30), (noise & 1u) != 0, (noise & 6u) == 6u ? 100 : 0});
    }
    // Exactly the longest text allowed: the limit itself must still pass, and one character more
    // is refused below.
    replay.settingsText.assign(gameplay::kMaxReplayText, 'x');
    const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
    ASSERT_FALSE(bytes.empty());
    EXPECT_LE(bytes.size(), gameplay::kMaxReplayBytes);
    auto decoded = DecodeReplay(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.Error().message;
    EXPECT_EQ(decoded.Value().presses.size(), gameplay::kMaxReplayPresses);

    replay.presses.push_back({time + 1, 0, true, 0});
    EXPECT_TRUE(EncodeReplay(replay).empty()) << "one press too many";
    // Back to a count that is allowed, so that the next refusal can only come from the text.
    replay.presses.pop_back();
    replay.asset.assign(gameplay::kMaxReplayText + 1, 'a');
    EXPECT_TRUE(EncodeReplay(replay).empty()) << "a text too long";
}

// The encoder reports a replay it will not write by returning no bytes, so callers must check for
// an empty result.
TEST(ReplayFormat, PressesThatGoBackOrNameNoLaneAreNotWritten) {
    Replay back = Sample();
    // Both leads are zero, so 4000 after 5000 really goes back, unlike the late-read press in
    // Sample().
    back.presses = {{5000, 0, true, 0}, {4000, 0, false, 0}};
    EXPECT_TRUE(EncodeReplay(back).empty());
    Replay lane = Sample();
    // Lanes run from 0 to 3, so 4 is the first that does not exist.
    lane.presses = {{5000, 4, true, 0}};
    EXPECT_TRUE(EncodeReplay(lane).empty());
}

TEST(ReplayFormat, EveryCutShortOrDamagedBlobIsRefused) {
    const std::vector<std::uint8_t> good = EncodeReplay(Sample());
    ASSERT_FALSE(good.empty());
    // Covers each proper prefix, from nothing at all to one byte short, so the cut falls in the
    // header as well as in the stream.
    for (std::size_t size = 0; size < good.size(); ++size) {
        auto decoded = DecodeReplay(std::span(good).first(size));
        EXPECT_FALSE(decoded.Ok()) << "cut to " << size << " bytes";
    }
    // A changed byte anywhere in the compressed part is caught by zlib's check.
    for (std::size_t at = 9; at < good.size(); ++at) {
        // A fresh copy each time keeps the damage to one byte, and an XOR with a value other than
        // zero is sure to change it. The loop starts at 9, past the header, whose faults have
        // their own cases below.
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0x5a;
        EXPECT_FALSE(DecodeReplay(bad).Ok()) << "byte " << at << " changed";
    }

    const std::vector<std::uint8_t> payload = PayloadOf(good);
    // `reason` is a piece of the expected message. Checking it shows that a blob was refused for
    // the fault it was given and not by some other check on the way.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<std::uint8_t> magic = good;
    magic[0] = 'X';
    std::vector<std::uint8_t> newer = good;
    newer[4] = 2;
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    // One byte too many inside the payload. Declared at the old size, the stream holds more than
    // it says; declared at its true size, the length agrees and only reading the fields finds the
    // leftover byte.
    std::vector<std::uint8_t> extra = payload;
    extra.push_back(0);
    const Case cases[] = {
        {"empty", {}, "truncated"},
        {"not a replay", magic, "does not start as a replay"},
        {"a newer format", newer, "format 2"},
        {"bytes after the stream", trailing, "after its end"},
        {"says more than it holds", Wrap(payload, static_cast<std::uint32_t>(payload.size() + 10)), "less than it says"},
        {"holds more than it says", Wrap(extra, static_cast<std::uint32_t>(payload.size())), "more than it says"},
        {"a payload past every bound", Wrap(payload, 0xffffffffu), "more than a replay can"},
        {"a payload one byte longer than its fields", Wrap(extra, static_cast<std::uint32_t>(extra.size())), "damaged"},
        {"a payload cut inside its fields", Wrap({payload.begin(), payload.end() - 3}, static_cast<std::uint32_t>(payload.size() - 3)),
         "damaged"},
    };
    for (const Case& c : cases) {
        auto decoded = DecodeReplay(c.bytes);
        ASSERT_FALSE(decoded.Ok()) << c.name;
        EXPECT_NE(decoded.Error().message.find(c.reason), std::string::npos) << c.name << ": " << decoded.Error().message;
    }
}

TEST(ReplayFormat, HostilePressListsAreRefused) {
    // Hand-made payloads: the texts and result of an empty replay, then a press list.
    Replay empty;
    const std::vector<std::uint8_t> head = PayloadOf(EncodeReplay(empty));
    ASSERT_EQ(head.back(), 0) << "the first press's time";
    // An empty replay ends in its press count and first time, one zero byte each. Dropping both
    // leaves valid texts and a valid result in front of each hand-made list.
    std::vector<std::uint8_t> prefix(head.begin(), head.end() - 2);  // without the count and first time
    // The declared size is always the true one, so the length check passes and the press list
    // itself has to be refused.
    auto with = [&](std::vector<std::uint8_t> tail) {
        std::vector<std::uint8_t> payload = prefix;
        payload.insert(payload.end(), tail.begin(), tail.end());
        return Wrap(payload, static_cast<std::uint32_t>(payload.size()));
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"more presses than a replay holds", with({0xff, 0xff, 0xff, 0xff, 0x0f, 0x00})},
        {"fewer presses than it counts", with({0x03, 0x00, 0x00, 0x04})},
        {"a press of no lane's bits", with({0x01, 0x00, 0x00, 0x30})},
        {"a settle lead of zero", with({0x01, 0x00, 0x00, 0x08, 0x00})},
        {"presses that go back in time", with({0x02, 0x00, 0x00, 0x04, 0x03, 0x00})},
        {"a varint longer than 64 bits", with({0x01, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01, 0x00})},
        {"a time beyond any run", with({0x01, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0x00, 0x00})},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodeReplay(c.bytes).Ok()) << c.name;
    // A timing sum that is not a number never equals a re-play's (found by the replay fuzzer).
    std::vector<std::uint8_t> nan = head;
    // The timing sums are the last two doubles, 16 bytes, ahead of the two bytes for count and
    // first time. In a payload of 100 bytes the first sum would start at 82.
    const std::size_t sumAt = nan.size() - 2 - 16;
    // Lowest byte first, F8 7F at the top end makes 0x7FF8000000000000, a quiet NaN.
    for (int i = 0; i < 8; ++i) nan[sumAt + static_cast<std::size_t>(i)] = i == 7 ? 0x7f : (i == 6 ? 0xf8 : 0);
    EXPECT_FALSE(DecodeReplay(Wrap(nan, static_cast<std::uint32_t>(nan.size()))).Ok()) << "a NaN timing sum";
    Replay notANumber;
    // The encoder has to refuse it too: NaN is not equal even to itself, so such a replay could
    // never compare equal after decoding.
    notANumber.result.timingSumSquaresMs = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(EncodeReplay(notANumber).empty());
    // And the well-formed one the cases are made from reads.
    auto one = DecodeReplay(with({0x01, 0x00, 0x00, 0x04}));
    ASSERT_TRUE(one.Ok()) << one.Error().message;
    // One press down at time 0 in lane 0. That it reads shows the prefix and the layout of the
    // tails are right, so the refusals above are due to their contents.
    EXPECT_EQ(one.Value().presses, (std::vector<ReplayPress>{{0, 0, true, 0}}));
}

TEST(ReplayFormat, RunSettingsReadBackFromTheirText) {
    // Settings are shared by the whole process, so an earlier test's changes must not leak into
    // the defaults compared against below.
    menu::ResetSettingsToDefaults();
    menu::RunSettings settings = menu::RunSettingsFromSettings();
    // 0.3 has no exact binary form; the equality below holds only if the text carries enough
    // digits to give back the same float.
    settings.instVolume = 0.3f;
    settings.downscroll = true;
    settings.audioOffsetMs = -45;
    settings.judgementPlace = 1;
    settings.buttonLeft = {12.5f, -7.25f, 0};
    // A key whose name has a space in it, and the comma key.
    settings.keysLeft.keycodes = {static_cast<std::int32_t>(0x400000E1) /* Left Shift */, ','};
    const std::string text = menu::RunSettingsText(settings);
    auto back = menu::RunSettingsFromText(text);
    ASSERT_TRUE(back.Ok()) << back.Error().message << "\n" << text;
    EXPECT_EQ(back.Value(), settings) << text;

    auto partial = menu::RunSettingsFromText("enableDownscroll=true");
    ASSERT_TRUE(partial.Ok());
    menu::RunSettings expected = menu::RunSettingsFromSettings();
    expected.downscroll = true;
    EXPECT_EQ(partial.Value(), expected) << "a setting the text does not name takes its default";

    // Each is refused for its own content: for instance "maybe" is no truth value, 900 is a number
    // but not an accepted offset, and "junk" has no equals sign.
    for (const char* bad : {"menuVol=0.5", "noSuchSetting=1", "enableDownscroll=maybe", "audioOffset=900", "junk"}) {
        EXPECT_FALSE(menu::RunSettingsFromText(bad).Ok()) << bad;
    }
}
