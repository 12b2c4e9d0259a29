// A megabyte of nesting in every JSON file the game reads from outside: each reader refuses it
// with a message and goes on; none walks it recursively (which overflows the stack).
#include <gtest/gtest.h>

#include <functional>

#include "ContentFolder.h"
#include "UserSongFolder.h"
#include "chart/BundleConversion.h"
#include "chart/ChartError.h"
#include "chart/SongMetaJson.h"
#include "chart/VyxSong.h"
#include "content/ContentLoader.h"
#include "content/UserSongs.h"
#include "menu/OptionsV2.h"
#include "platform/Json.h"
#include "platform/ads/AdSetup.h"
#include "platform/assets/PackManifest.h"
#include "support/HeadlessGame.h"

namespace {
namespace fs = std::filesystem;
using content_test::WriteText;

constexpr std::size_t kMegabyte = 1 << 20;

// Three shapes of a megabyte: arrays left open, arrays closed again, objects inside a record.
std::vector<std::pair<const char*, std::string>> DeepTexts() {
    // The first shape is never closed, so it is broken JSON as well as deep. The other two are
    // well formed, so a reader that refuses them can object only to the depth or to the content,
    // not to the syntax.
    return {
        {"open arrays", std::string(kMegabyte, '[')},
        {"closed arrays", std::string(kMegabyte / 2, '[') + std::string(kMegabyte / 2, ']')},
        {"objects in a record", [] {
             std::string text = "{\"kind\":\"vondra\",\"Song Name\":\"x\",\"deep\":";
             // One level costs six bytes, five for the opening {"a": and one for its closing
             // brace. 1,048,576 / 6 gives 174,762 levels, or 1,048,572 bytes before the short
             // record around them.
             const std::size_t levels = kMegabyte / 6;
             for (std::size_t i = 0; i < levels; ++i) text += "{\"a\":";
             text += "1";
             text.append(levels, '}');
             return text + "}";
         }()},
    };
}

// The reader's error, or "" when it took the text.
using Reader = std::function<std::string(const std::string& text)>;

// Adapts a reader that reports by throwing to the Reader form, where the result is the message.
// Only Error is caught: an exception of another type leaves the lambda and fails the test, so the
// template argument also checks which type the reader throws.
template <class Error>
Reader Throws(std::function<void(const std::string&)> read) {
    return [read](const std::string& text) -> std::string {
        try {
            read(text);
        } catch (const Error& error) {
            return error.what();
        }
        return "";
    };
}

TEST(NestedJson, EveryOutsideReaderRefusesAMegabyteOfNesting) {
    testing_support::HeadlessGame game;
    content_test::ContentFolder folder;
    // The catalogue readers below take their records from this temporary folder, so each lambda
    // can write a file and then load it by its key.
    content::UseContentFolder(folder.Root());
    auto loadWeek = [&](const std::string& text) -> std::string {
        // Every call overwrites the same record, so the shapes are tried one after another under
        // one key. Wait comes before Failed so that the outcome is settled when it is read, and
        // the message is copied out before the handle is released.
        folder.Write("catalogue/weeks/Kweek.json", text);
        auto handle = platform::assets::Catalogue::Current().LoadAsync<content::WeekRecord>("Kweek");
        handle->Wait();
        const std::string error = handle->Failed() ? handle->Error() : "";
        handle->Release();
        return error;
    };
    auto loadSong = [&](const std::string& text) -> std::string {
        folder.Write("catalogue/songs/K_bad.json", text);
        auto handle = platform::assets::Catalogue::Current().LoadAsync<content::SongAsyncData>("K_bad");
        handle->Wait();
        const std::string error = handle->Failed() ? handle->Error() : "";
        handle->Release();
        return error;
    };
    auto loadMenu = [&](const std::string& text) -> std::string {
        folder.Write("catalogue/menu.json", text);
        auto handle = platform::assets::Catalogue::Current().LoadAsync<content::MenuCatalogue>("Menu");
        handle->Wait();
        const std::string error = handle->Failed() ? handle->Error() : "";
        handle->Release();
        return error;
    };
    auto scanUserSong = [&](const std::string& text) -> std::string {
        const fs::path data = game.DataPath() / "scan";
        // A complete song is written first and only its meta.json is replaced, so the problem
        // reported comes from the nested text and not from a missing file.
        content_test::WriteUserSong(data / "Bundles" / "B" / "S", "S", {"hard"});
        WriteText(data / "Bundles" / "B" / "S" / "meta.json", text);
        const content::UserSongScan scan = content::ScanUserSongs(data);
        return scan.problems.empty() ? "" : scan.problems.front().reason;
    };
    auto convertOldSong = [&](const std::string& text) -> std::string {
        const fs::path data = game.DataPath() / "convert";
        // The folder is emptied first because an earlier shape has already been through a
        // conversion here. Each run then starts from just the two files written below.
        fs::remove_all(data);
        WriteText(data / "Songs" / "B" / "S" / "meta.json", text);
        WriteText(data / "Songs" / "B" / "S" / "Chart.json", content_test::UserChart(1));
        Vyxora::BundleConversion conversion(data);
        conversion.RunToEnd();
        return conversion.Summary().failures.empty() ? "" : conversion.Summary().failures.front().reason;
    };
    // Readers report in three ways: by exception, by a failed handle or problem list, or by a
    // result value. Each is brought to one string here, so the loop below can treat them alike.
    // The lambdas refer to game and folder, which outlive this table.
    const std::vector<std::pair<const char*, Reader>> readers = {
        {"old song meta", Throws<Vyxora::ChartError>([](const std::string& t) { (void)Vyxora::ReadSongMeta(t); })},
        {"current song meta", Throws<Vyxora::ChartError>([](const std::string& t) { (void)Vyxora::ReadSongMetaV2(t); })},
        {"meta form", Throws<Vyxora::ChartError>([](const std::string& t) { (void)Vyxora::DetectMetaForm(t); })},
        {"user song scan", scanUserSong},
        {"bundle conversion", convertOldSong},
        {"week record", loadWeek},
        {"song record", loadSong},
        {"menu catalogue", loadMenu},
        {"ad setup", Throws<std::runtime_error>([](const std::string& t) { (void)platform::ads::ParseAdSetup(t); })},
        {"pack manifest", Throws<std::runtime_error>([](const std::string& t) {
             (void)platform::assets::ParsePackManifest(t, "p", "manifest.json");
         })},
        {"settings record", [](const std::string& t) -> std::string {
             // The result converts to true when the record was read, so its error is asked for
             // only on failure.
             auto read = menu::OptionsData::FromJson(t);
             return read ? "" : read.Error().message;
         }},
        {"chart", Throws<Vyxora::ChartError>([](const std::string& t) {
             (void)Vyxora::VyxSong(t, Vyxora::VyxSong::DataReadType::AsRawJson);
         })},
    };
    for (const auto& [shape, text] : DeepTexts()) {
        for (const auto& [reader, read] : readers) {
            // The trace names the reader and the shape, since all combinations, 12 readers by 3
            // shapes, fail on the same few lines.
            SCOPED_TRACE(std::string(reader) + ", " + shape);
            const std::string error = read(text);
            // The chart reader is a parser of its own, which refuses these before their depth.
            if (std::string_view(reader) == "chart") {
                EXPECT_FALSE(error.empty()) << "taken";
            } else {
                // The limit is spelled out in the expected text, so changing the parser's depth
                // limit means changing this line too. The message is cut to 300 characters to keep
                // a failure readable.
                EXPECT_NE(error.find("nests deeper than 64 levels"), std::string::npos) << error.substr(0, 300);
            }
        }
    }
}

TEST(NestedJson, TheParserTakesItsDepthLimitAndStopsOneLevelPast) {
    // Builds balanced arrays: nested(3) is [[[]]], three levels deep.
    auto nested = [](std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    rapidjson::Document document;
    // ParseJson returns the error, so false means the text was taken. Exactly kJsonMaxDepth levels
    // must still pass.
    EXPECT_FALSE(platform::ParseJson(nested(platform::kJsonMaxDepth), document));
    EXPECT_EQ(platform::JsonDepth(document, 1000), platform::kJsonMaxDepth);
    const auto refused = platform::ParseJsonText(nested(platform::kJsonMaxDepth + 1), document);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->tooDeep);
    // Offsets count from zero, so the allowed brackets fill 0 to kJsonMaxDepth - 1 and the first
    // one too many sits at kJsonMaxDepth.
    EXPECT_EQ(refused->offset, platform::kJsonMaxDepth) << "stops at the first bracket too many";
    // The document still held the arrays of the successful parse above. A refusal must leave it
    // null, not with the earlier content.
    EXPECT_TRUE(document.IsNull());
    // Ordinary errors keep the parser's own sentence and place.
    const auto broken = platform::ParseJson("{\"a\":1,}", document);
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("not valid JSON"), std::string::npos) << *broken;
    // In {"a":1,} the comma is byte 6 and the closing brace, where a member name was due, is byte
    // 7.
    EXPECT_NE(broken->find("at byte 7"), std::string::npos) << *broken;
    EXPECT_FALSE(platform::ParseJson("{\"a\":[1,{\"b\":null}],\"c\":\"\\u00e9\"}", document));
    EXPECT_EQ(document["a"][1]["b"].IsNull(), true);
    EXPECT_STREQ(document["c"].GetString(), "\xC3\xA9");
}

// Half a surrogate pair escaped alone decodes to bytes that are no character: a meta.json with
// one was read, then written back in a form no reader takes. Whole pairs still read.
TEST(NestedJson, AnEscapedLoneSurrogateIsRefusedAndAPairIsRead) {
    rapidjson::Document document;
    // The lone half is tried after a letter inside a value, as a whole array element and as a
    // member name, since names are decoded as well as values.
    for (const char* text : {"{\"Song Name\":\"N\\udfa0ew\"}", "[\"\\udc00\"]", "{\"\\ude00\":1}"}) {
        const auto refused = platform::ParseJson(text, document);
        ASSERT_TRUE(refused) << text;
        EXPECT_NE(refused->find("surrogate"), std::string::npos) << *refused;
        EXPECT_THROW(Vyxora::ReadSongMetaV2(text), Vyxora::ChartError) << text;
    }
    ASSERT_FALSE(platform::ParseJson("[\"\\ud83d\\ude00\"]", document));
    // The pair D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which UTF-8 writes as
    // these four bytes.
    EXPECT_STREQ(document[0].GetString(), "\xF0\x9F\x98\x80");
}

}  // namespace
