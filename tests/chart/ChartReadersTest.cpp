/*
 * Compares the two chart readers and measures how many allocations reading costs.
 * ParseChartOnDemand is the quick reader and may decline a text by returning no value;
 * ParseChartInSitu serves as the reference for what is accepted and what the records hold.
 * ParseChart, which callers use, has to match that reference whichever reader does the work. The
 * allocation tests count with a shared counter that is started and stopped around one read.
 */
#include "chart/ChartReaders.h"

#include <gtest/gtest.h>

#include <string>

#include "chart/ChartError.h"
#include "chart/ChartText.h"
#include "chart/VyxSong.h"
#include "support/AllocationCounter.h"

namespace {

namespace Json = Vyxora::Json;

// `sections` sections of `notes` notes each, with times written as editors write them.
std::string ChartOf(int sections, int notes) {
    // The text has values on both sides of the long notes list, so the keys after it are read too.
    std::string text = R"({"song":{"song":"Count","bpm":140,"speed":200,"player1":"bf","notes":[)";
    for (int s = 0; s < sections; ++s) {
        text += s ? "," : "";
        text += R"({"mustHitSection":true,"lengthInSteps":16,"bpm":140,"changeBPM":false,"sectionNotes":[)";
        for (int n = 0; n < notes; ++n) {
            text += n ? ",\n  " : "\n  ";
            // The times have twelve decimals, the types run from 0 to 7, and each third note,
            // beginning with the first, has a hold of 157.5. Section 1, note 2 becomes
            // [1002.428571428571, 2, 0].
            text += "[" + std::to_string(s * 1000 + n) + ".428571428571, " + std::to_string(n % 8) + ", " +
                    (n % 3 ? "0" : "157.5") + "]";
        }
        text += "]}";
    }
    return text + R"(],"sectionLengths":[16,{"a":[1]}]},"bpm":140})";
}

long AllocationsOfRecords(const std::string& chart) {
    // The record lives in a block of its own, so it is destroyed before the count is taken.
    testing_support::StartCountingAllocations();
    { const Json::SongApi::Root root = Json::ParseChart(chart); }
    return testing_support::StopCountingAllocations();
}

long AllocationsOfSong(const std::string& chart) {
    // This count covers the records as well as the wrapper objects built over them, so it can
    // catch a cost per note that the count for the records alone would miss.
    testing_support::StartCountingAllocations();
    { const Vyxora::VyxSong song(chart, Vyxora::VyxSong::DataReadType::AsRawJson); }
    return testing_support::StopCountingAllocations();
}

TEST(ChartReadAllocations, NoneAreMadePerNoteAndAFewPerSection) {
    // Sparse and dense differ only in notes, sparse and longer only in sections, so each
    // comparison isolates one cost.
    const std::string sparse = ChartOf(8, 1);
    const std::string dense = ChartOf(8, 200);
    const std::string longer = ChartOf(64, 1);
    // The first read sets up the reader's buffers for texts of this size; they are kept.
    for (const std::string* chart : {&dense, &longer, &sparse}) AllocationsOfSong(*chart);

    // Equality is the point here: a single allocation per note would make the dense chart cost
    // 1592 more than the sparse one.
    EXPECT_EQ(AllocationsOfRecords(dense), AllocationsOfRecords(sparse)) << "1,600 notes against 8";
    EXPECT_EQ(AllocationsOfSong(dense), AllocationsOfSong(sparse)) << "1,600 notes against 8";
    // A section costs its record, its list of notes and the wrapper's list: three allocations.
    EXPECT_LE(AllocationsOfSong(longer) - AllocationsOfSong(sparse), 56 * 3) << "64 sections against 8";
}

// Both readers must give the same records for every text the quick one accepts, and the quick
// one must decline every text the other refuses.
TEST(ChartReaders, TheQuickReaderAcceptsOnlyWhatTheInSituReaderReadsTheSame) {
    const struct {
        // A std::string is needed because one case ends in a zero byte, which a plain C string
        // would cut off, leaving a valid chart.
        std::string json;
        bool quick;  // whether the quick reader takes it itself
    } cases[] = {
        {R"({"song":{"song":"Duel","bpm":150,"notes":[{"sectionNotes":[[500,0,0],[62.50,5,250,9]]},null]}})", true},
        {"{}", true},
        {" {\"notes\":null,\"song\":null} \n", true},
        {R"({"song":{"notes":[{"sectionNotes":[null,[],[1]]}]}})", true},
        {R"({"song":{"notes":[{"sectionNotes":[[-0.0,1.5E-3,1e2,-2.5e-1,0.0000000000000000000000000001]]}]}})", true},
        {R"({"song":{"notes":[{"sectionNotes":[[79228162514264337593543950335,12345678901234567890,0]]}]}})", true},
        {R"({"notes":[{"sectionNotes":[[21428571.428571428571,1234567890123456789.123456789,0.1234567890123456789],)"
         R"([12345678,123456789,-0, 10000000000000000000.5 ,1.00000000]]}]})",
         true},
        {R"({"b\u0070m":7,"song":{"song":"a\"b\\c\n\u0001\u00e9/\ud83c\udfb5","pl\u0061yer1":null}})", true},
        {R"({"song":{"sectionLengths":[16,1.50,"x\ty",{"a":[1e2,null,true]},[]],"sections":2.0}})", true},
        {R"({"song":{"notes":[{"sectionNotes":[[1,1,1]]}],"notes":[{"sectionNotes":[[2,2,2]]}]},"bpm":1,"bpm":2})", true},
        {R"({"stage":{"deep":[[[{"x":[1,2,{"y":"z"}]}]]],"n":-12.5e-400},"bpm":3})", true},
        {R"({"notes":[{"bpm":null,"changeBPM":null,"typeOfSection":3,"sectionNotes":[[1,2,3]]}]})", true},
        // Left to the in-situ reader, which reads them too.
        {R"({"stage":)" + std::string(70, '[') + std::string(70, ']') + R"(,"bpm":3})", false},
        {R"({"stage":1e305,"bpm":3})", false},
        // Refused by both.
        {R"({"stage":[1,,2]})", false},
        {R"({"stage":[1}})", false},
        {R"({"stage":[tru]})", false},
        {R"({"stage":nul})", false},
        {R"({"stage":"\x"})", false},
        {R"({"stage":"\udc00"})", false},
        {R"({"stage":"\ud800"})", false},
        {R"({"stage":0e400})", false},
        {R"({"stage":01})", false},
        {R"({"stage":1.})", false},
        {R"({"stage":-})", false},
        {R"({"bpm":1}{})", false},
        {R"({"bpm":1}})", false},
        {std::string("{\"bpm\":1}\0", 10), false},
        {R"({"bpm":1,})", false},
        {R"({"song":{"notes":[{"sectionNotes":[[1,2,3,]]}]}})", false},
        {R"({"song":{"notes":[{"sectionNotes":[[1,"2",3]]}]}})", false},
        {R"({"song":{"notes":[{"sectionNotes":[[1e29,0,0]]}]}})", false},
        {R"({"song":{"bpm":1.5}})", false},
        {R"({"song":{"speed":null}})", false},
        {R"({"bpm":3000000000})", false},
        {R"([])", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string& text = c.json;
        const std::optional<Json::SongApi::Root> quick = Json::ParseChartOnDemand(text, 0);
        EXPECT_EQ(quick.has_value(), c.quick);
        std::string written;
        try {
            // The written form stands for the records, so two readers agree when their texts are
            // equal.
            written = Json::WriteChart(Json::ParseChartInSitu(text));
        } catch (const Vyxora::ParseError&) {
            // A text the reference refuses must not slip through the quick reader, and ParseChart
            // must refuse it as well. There is nothing to compare after that, so the loop goes on.
            EXPECT_FALSE(quick.has_value()) << "the in-situ reader refuses it";
            EXPECT_THROW(Json::ParseChart(text), Vyxora::ParseError);
            continue;
        }
        // The quick reader may be empty here without a fault: it declines the 70 nested arrays and
        // 1e305, though the reference reads both.
        if (quick) {
            EXPECT_EQ(Json::WriteChart(*quick), written);
        }
        // For declined texts this proves that ParseChart falls back to a reader that can take
        // them, instead of reporting an error.
        EXPECT_EQ(Json::WriteChart(Json::ParseChart(text)), written);
    }
}

}  // namespace
