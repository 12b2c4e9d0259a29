/*
 * Feeds marked-up strings to ParseRichText and compares the runs of text, colour and weight that
 * come out, then checks ParseColorValue alone on good and bad values. The cases sit in one table,
 * and GoogleTest turns each row into a test of its own. Together they fix the rule that a tag
 * which is not understood stays in the text as written.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/render/RichText.h"

namespace {

using namespace platform::render;
using platform::Color;

// The same colour as #336699, since 51, 102 and 153 out of 255 are 0.2, 0.4 and 0.6. The case
// about merging equal looks depends on this match.
constexpr Color kBase{0.2f, 0.4f, 0.6f, 1.0f};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kYellow{1, 1, 0, 1};
constexpr FontWeight R = FontWeight::Regular;
constexpr FontWeight B = FontWeight::Bold;

struct Case {
    const char* name;
    const char* source;
    std::vector<TextRun> runs;
};

class RichTextRuns : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextRuns, ParsesIntoRuns) {
    // Starts with a run already in the list to show that parsing replaces the contents instead of
    // adding to them. The empty source therefore has to leave an empty list.
    std::vector<TextRun> runs{{"left over from before", kRed, B}};
    ParseRichText(GetParam().source, kBase, R, runs);
    EXPECT_EQ(runs, GetParam().runs);
}

// An alpha of 80 in hex is 128, hence 128 / 255. In the tag inside a broken tag, the first "<"
// meets another "<" before any ">", so its text stays and parsing picks up again at the bold tag.
const Case kCases[] = {
    {"plain", "Boyfriend wins", {{"Boyfriend wins", kBase, R}}},
    {"empty", "", {}},
    {"hex colour", "<color=#FF0000>red</color> rest", {{"red", kRed, R}, {" rest", kBase, R}}},
    {"hex with alpha", "<color=#0000FF80>b</color>", {{"b", {0, 0, 1, 128 / 255.0f}, R}}},
    {"lower-case hex", "<color=#ffff00>y</color>", {{"y", kYellow, R}}},
    {"named colour, any case", "<COLOR=Yellow>Y</Color>", {{"Y", kYellow, R}}},
    {"quoted value", "<color=\"blue\">b</color>", {{"b", kBlue, R}}},
    {"nested colours", "<color=red>a<color=blue>b</color>c</color>d",
     {{"a", kRed, R}, {"b", kBlue, R}, {"c", kRed, R}, {"d", kBase, R}}},
    {"bold", "x<b>y</b>z", {{"x", kBase, R}, {"y", kBase, B}, {"z", kBase, R}}},
    {"bold inside colour", "<color=red><b>R</b>r</color>", {{"R", kRed, B}, {"r", kRed, R}}},
    {"unclosed tag runs to the end", "<color=red>open", {{"open", kRed, R}}},
    {"unknown tag stays text", "<i>it</i>", {{"<i>it</i>", kBase, R}}},
    {"bad colour stays text, and so does its close", "<color=#12>x</color>", {{"<color=#12>x</color>", kBase, R}}},
    {"unknown name stays text", "<color=rouge>x", {{"<color=rouge>x", kBase, R}}},
    {"stray close stays text", "a</color></b>b", {{"a</color></b>b", kBase, R}}},
    {"angle brackets in prose", "a < b > c", {{"a < b > c", kBase, R}}},
    {"tag inside a broken tag", "<color=red<b>x</b>", {{"<color=red", kBase, R}, {"x", kBase, B}}},
    {"empty runs vanish, equal looks merge", "<color=red></color>x<color=#336699>y</color>",
     {{"xy", kBase, R}}},
    {"bundle label", "<color=#FF0000>Week 1</color>", {{"Week 1", kRed, R}}},
    {"text keeps its line breaks", "one\n<b>two</b>", {{"one\n", kBase, R}, {"two", kBase, B}}},
};

INSTANTIATE_TEST_SUITE_P(Tags, RichTextRuns, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, so "hex
                             // colour" becomes hex_colour. Two case names that differ only in
                             // punctuation would collide.
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

TEST(ColorValue, ReadsHexAndNames) {
    EXPECT_EQ(ParseColorValue("#00FF00"), (Color{0, 1, 0, 1}));
    EXPECT_EQ(ParseColorValue("white"), Color::White());
    EXPECT_EQ(ParseColorValue("black"), Color::Black());
    // Each fails for its own reason: digits that are not hex, five or seven digits, a missing
    // hash. "reddish" shows that a name must match as a whole and not by its beginning.
    for (const char* bad : {"", "#", "#GG0000", "#12345", "#1234567", "00FF00", "reddish"}) {
        EXPECT_FALSE(ParseColorValue(bad).has_value()) << bad;
    }
}

}  // namespace
