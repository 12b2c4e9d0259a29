// The SubRip reader against small fixtures of what editors write, and the lookup by time.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/subtitles/SubRip.h"
#include "support/HeadlessGame.h"

namespace {

using platform::subtitles::SubRipParser;
using platform::subtitles::SubtitleBlock;

struct Expected {
    // 0 for a block that has no number line, as in the second block of
    // LooseTimesAndExtraBlankLines.
    int number;
    double start;
    double end;
    std::string text;
};

struct ReadCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::string text;
    std::vector<Expected> blocks;
    std::size_t problems;
};

class SubRipRead : public testing::TestWithParam<ReadCase> {};

TEST_P(SubRipRead, ReadsTheBlocksItCanAndSkipsTheRest) {
    testing_support::HeadlessGame game;  // a quiet log that can be read back
    const ReadCase& c = GetParam();
    SubRipParser parser(c.text, "fixture.srt");
    // Stops here on a wrong count, since the loop indexes both lists by the expected one.
    ASSERT_EQ(parser.Blocks().size(), c.blocks.size());
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
        const SubtitleBlock& got = parser.Blocks()[i];
        EXPECT_EQ(got.number, c.blocks[i].number) << i;
        EXPECT_DOUBLE_EQ(got.startSeconds, c.blocks[i].start) << i;
        EXPECT_DOUBLE_EQ(got.endSeconds, c.blocks[i].end) << i;
        EXPECT_EQ(got.text, c.blocks[i].text) << i;
    }
    EXPECT_EQ(parser.Problems().size(), c.problems);
    const std::string log = game.LogText();
    // Each problem the parser keeps must also have been logged as a warning that names the source
    // given to the constructor.
    for (const std::string& problem : parser.Problems())
        EXPECT_NE(log.find("Warning: Subtitles \"fixture.srt\": " + problem), std::string::npos) << log;
}

// Ends with one line break and no blank line after the last block; the Plain case adds the blank
// line, NoFinalBlankLine uses the text as it stands.
const std::string kTwo =
    "1\n00:00:01,000 --> 00:00:02,500\nHello there.\n\n"
    "2\n00:00:03,000 --> 00:00:04,000\nTwo lines\nof text.\n";

// The less obvious cases: 1:02:03.5 is 3600 + 120 + 3.5 = 3723.5 s, and ",25" is a quarter of a
// second, as the digits after the separator are a decimal fraction. A number starts a new block
// when a time line follows it, so the lone 42 stays text. Italic, underline and override codes are
// dropped, bold is kept and font colours become color tags. BadBlocksSkipped loses four blocks,
// for a wrong arrow, an end before its start, minute 61 and a missing time line, and still reads
// the fifth.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SubRipRead,
    testing::Values(
        ReadCase{"Plain", kTwo + "\n", {{1, 1.0, 2.5, "Hello there."}, {2, 3.0, 4.0, "Two lines\nof text."}}, 0},
        ReadCase{"NoFinalBlankLine", kTwo, {{1, 1.0, 2.5, "Hello there."}, {2, 3.0, 4.0, "Two lines\nof text."}}, 0},
        ReadCase{"CrlfAndByteOrderMark",
                 "\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello there.\r\n\r\n2\r\n00:00:03,000 --> "
                 "00:00:04,000\r\nTwo lines\r\nof text.\r\n\r\n",
                 {{1, 1.0, 2.5, "Hello there."}, {2, 3.0, 4.0, "Two lines\nof text."}}, 0},
        ReadCase{"LoneCarriageReturns", "1\r00:00:01,000 --> 00:00:02,000\rHi\r\r",
                 {{1, 1.0, 2.0, "Hi"}}, 0},
        ReadCase{"LooseTimesAndExtraBlankLines",
                 "\n\n7\n1:02:03.5 --> 1:02:04,25  X1:10 X2:20 Y1:5 Y2:9\n<i>Loose</i>\n\n\n\n"
                 "00:00:09,000 --> 00:00:10,000\nNo number\n",
                 {{7, 3723.5, 3724.25, "Loose"}, {0, 9.0, 10.0, "No number"}}, 0},
        ReadCase{"MarkupInTheGamesRichText",
                 "1\n00:00:01,000 --> 00:00:02,000\n{\\an8}<I>Soft</I> <b>loud</b> <u>under</u>\n"
                 "<font color=\"#ff8800\">warm</font> <FONT COLOR=red>red</FONT> 2 < 3 > 1\n",
                 {{1, 1.0, 2.0, "Soft <b>loud</b> under\n<color=#ff8800>warm</color> <color=red>red</color> 2 < 3 > 1"}},
                 0},
        ReadCase{"NoBlankLineBetweenBlocks",
                 "1\n00:00:01,000 --> 00:00:02,000\nFirst\n2\n00:00:03,000 --> 00:00:04,000\nSecond\n",
                 {{1, 1.0, 2.0, "First"}, {2, 3.0, 4.0, "Second"}}, 0},
        ReadCase{"TextThatLooksLikeANumber", "1\n00:00:01,000 --> 00:00:02,000\n42\n", {{1, 1.0, 2.0, "42"}}, 0},
        ReadCase{"BadBlocksSkipped",
                 "1\n00:00:01,000 -> 00:00:02,000\nBroken arrow\n\n"
                 "2\n00:00:05,000 --> 00:00:04,000\nBackwards\n\n"
                 "3\n00:61:00,000 --> 00:62:00,000\nNo such minute\n\n"
                 "just some words\n\n"
                 "4\n00:00:06,000 --> 00:00:07,000\nKept\n",
                 {{4, 6.0, 7.0, "Kept"}}, 4},
        ReadCase{"EmptyText", "", {}, 0},
        ReadCase{"EmptyBlockText", "1\n00:00:01,000 --> 00:00:02,000\n\n", {{1, 1.0, 2.0, ""}}, 0}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A block is current from its start up to but not including its end, so 2.499 finds the first one
// and 2.5 finds the blank. The times rise from step to step because Lookup drops the blocks that
// are over.
TEST(SubRipLookup, GivesBlankBeforeAndBetweenBlocksAndNothingAfterTheLast) {
    SubRipParser parser(kTwo);
    struct Step {
        double t;
        const char* text;  // nullptr: nothing remains; "" the blank block
    };
    const Step steps[] = {{0.0, ""}, {0.999, ""}, {1.0, "Hello there."}, {2.499, "Hello there."}, {2.5, ""},
                          {2.9, ""}, {3.0, "Two lines\nof text."}, {3.999, "Two lines\nof text."}, {4.0, nullptr},
                          {5.0, nullptr}};
    for (const Step& step : steps) {
        const SubtitleBlock* block = parser.Lookup(step.t);
        if (!step.text) {
            EXPECT_EQ(block, nullptr) << step.t;
            continue;
        }
        ASSERT_NE(block, nullptr) << step.t;
        EXPECT_EQ(block->text, step.text) << step.t;
        if (std::string(step.text).empty()) {
            // Compared by address: a gap gives the parser's own blank block, not just some block
            // with empty text.
            EXPECT_EQ(block, &parser.Blank()) << step.t;
        }
    }
}

// The address is the point: a caller can tell that the subtitle changed by comparing pointers,
// without comparing texts.
TEST(SubRipLookup, ReturnsTheSameObjectWhileABlockStaysCurrent) {
    SubRipParser parser(kTwo);
    const SubtitleBlock* first = parser.Lookup(1.2);
    EXPECT_EQ(parser.Lookup(1.5), first);
    EXPECT_EQ(parser.Lookup(2.0), first);
    EXPECT_EQ(parser.Lookup(2.6), &parser.Blank());
}

TEST(SubRipLookup, AfterAStallDropsEveryBlockThatIsOver) {
    SubRipParser parser(
        "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:02,000 --> 00:00:03,000\nB\n\n"
        "3\n00:00:03,500 --> 00:00:05,000\nC\n");
    // Nothing looked up until 3.6 s: A and B are both over, C is current.
    const SubtitleBlock* block = parser.Lookup(3.6);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->text, "C");
    // The current block still counts as remaining.
    EXPECT_EQ(parser.Remaining(), 1u);
    // And a stall past everything ends them at once.
    SubRipParser again(kTwo);
    EXPECT_EQ(again.Lookup(10.0), nullptr);
    EXPECT_EQ(again.Remaining(), 0u);
}

// Markup that opens and never closes (or opens many times before one close) is read in time
// linear in its length: sixteen times the text takes about sixteen times as long, not 256. The
// thread's own CPU time is compared, so a busy machine preempting the test does not count.
TEST(SubRipMarkup, UnclosedOrPiledUpMarkupIsReadInLinearTime) {
    testing_support::HeadlessGame game;
    const struct {
        const char* name;
        // The unit is repeated until the wanted length is reached and the tail is added once after
        // it.
        std::string unit, tail;
    } cases[] = {
        {"unclosed tags", "<", ""},
        {"unclosed override codes", "{\\", ""},
        {"many tags opened before one close", "<", ">"},
        {"many font tags before one close", "<font ", ">"},
    };
    auto cpuSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    // Reads the body as the text of one block, with the string built outside the timed part. The
    // least of five runs is taken, since disturbances such as cold caches only add time.
    auto secondsToRead = [&](const std::string& body) {
        const std::string text = "1\n00:00:01,000 --> 00:00:02,000\n" + body + "\n";
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            const double start = cpuSeconds();
            SubRipParser parser(text, "piled.srt");
            best = std::min(best, cpuSeconds() - start);
            // The markup must not cost the block: however odd its text, it is still read as one.
            EXPECT_EQ(parser.Blocks().size(), 1u);
        }
        return best;
    };
    // The texts are 16 KiB and 256 KiB long before the tail, overshooting by less than one unit.
    constexpr std::size_t kSmall = 16 * 1024, kScale = 16;
    for (const auto& c : cases) {
        std::string small, large;
        while (small.size() < kSmall) small += c.unit;
        while (large.size() < kScale * kSmall) large += c.unit;
        // The floor of a microsecond keeps the division defined if the clock shows no time passing
        // for the small text.
        const double ratio = secondsToRead(large + c.tail) / std::max(secondsToRead(small + c.tail), 1e-6);
        // Linear reads near 16, quadratic near 256: the bound sits far from both.
        EXPECT_LT(ratio, 64.0) << c.name << ": 16x the text took " << ratio << "x the time";
    }
}

}  // namespace
