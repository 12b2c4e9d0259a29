// Damaged charts and records in a copy of the demo content: `content check` names each with
// the right error or warning, and `simulate` of each either ends with an error or finishes,
// within a bounded time and memory.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string. That does not parse as a JSON object, so the
// callers' IsObject assertions catch it.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces a file of the linked copy with a file of its own holding `text`.
void WriteOver(const fs::path& file, const std::string& text) {
    // The file may be a symlink into the demo content. Writing through it would change the demo
    // itself; remove() deletes only the link.
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << text;
}

// ASSERT_TRUE needs a void function and leaves only this one, so after a failure here the test
// goes on with the file undamaged. Parse copies the strings it keeps, so the temporary text may go
// once the statement ends.
void EditJson(const fs::path& file, const std::function<void(rapidjson::Document&)>& edit) {
    rapidjson::Document document;
    document.Parse(ReadText(file).c_str());
    ASSERT_TRUE(document.IsObject()) << file;
    edit(document);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    WriteOver(file, buffer.GetString());
}

struct CommandRun {
    // Stays -1 when the command could not be started.
    int status = -1;
    std::string out;
};

// Runs a shell command to its end and keeps its output, with stderr merged in so that error
// messages can be searched too.
CommandRun Execute(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, got);
    // pclose waits for the command and returns a wait status, not an exit code. An end by signal
    // 11 becomes 139, the number a shell would report for it.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// One damaged song and what both commands must say of it. Each case needs a different song,
// because all the damage is applied to one copy and the song also names the data folder.
struct Damage {
    const char* song;      // a demo song outside packs; its easy chart or its record is damaged
    const char* what;
    std::function<void(const fs::path& content)> apply;
    const char* checkLine;  // expected in `content check`
    const char* ending;     // "error" or "finished"
};

// Returns a function that damages the chart later, when the content folder is known. `song` and
// `edit` are captured by value to outlive this call. The allocator is passed on because values
// added to a RapidJSON document must come from its allocator.
auto EditChart(const char* song, std::function<void(rapidjson::Value& songObject, rapidjson::Document::AllocatorType&)> edit) {
    return [song, edit](const fs::path& content) {
        EditJson(content / "charts" / song / "easy.json",
                 [&](rapidjson::Document& chart) { edit(chart["song"], chart.GetAllocator()); });
    };
}

// Skips empty sections and returns a reference, so edits reach the document. A note is an array of
// time, type and hold length. Callers index into the result, so the chart needs a note in some
// section.
rapidjson::Value& FirstNote(rapidjson::Value& song) {
    for (auto& section : song["notes"].GetArray())
        if (section["sectionNotes"].Size() > 0) return section["sectionNotes"][0];
    return song["notes"][0]["sectionNotes"];
}

}  // namespace

TEST(DamagedContent, CheckNamesEachAndSimulateEndsEachInBoundedTimeAndMemory) {
    const fs::path demo = std::getenv("BEATDUEL_DEMO_CONTENT") ? std::getenv("BEATDUEL_DEMO_CONTENT") : "";
    if (!fs::exists(demo / "content.json")) GTEST_SKIP() << "no demo content";
    testing_support::TempDir dir;
    const fs::path content = dir.Path() / "content";
    // Links, not copies: only the damaged files become files of their own.
    const fs::path source = fs::canonical(demo);
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const fs::path target = content / fs::relative(entry.path(), source);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            // A file at the top level has no directory entry before it that would have created
            // `content`.
            fs::create_directories(target.parent_path());
            // The target is absolute because `source` is canonical. A relative one would be looked
            // up from the link's own folder.
            fs::create_symlink(entry.path(), target);
        }
    }

    // Where the expected line is a warning, the song still plays to the end; the others stop the
    // run with an error.
    const Damage cases[] = {
        {"Kaldor_bramble", "bpm 0", EditChart("Kaldor_bramble", [](auto& song, auto&) { song["bpm"] = 0; }),
         "charts/Kaldor_bramble/easy.json: Charts[0]: bpm 0 is outside 1 to 1000", "error"},
        {"Kaldor_cinder", "a hold of 3e9 ms",
         EditChart("Kaldor_cinder", [](auto& song, auto&) { FirstNote(song)[2].SetDouble(3e9); }),
         "charts/Kaldor_cinder/easy.json: warning: Charts[0]: section", "finished"},
        {"Kaldor_sigmaroad", "speed 0", EditChart("Kaldor_sigmaroad", [](auto& song, auto&) { song["speed"] = 0; }),
         "charts/Kaldor_sigmaroad/easy.json: Charts[0]: speed 0 is below 1", "error"},
        {"Tavish_mistral", "a note of type 9 at -50 ms",
         EditChart("Tavish_mistral",
                   [](auto& song, auto&) {
                       FirstNote(song)[0] = -50;
                       FirstNote(song)[1] = 9;
                   }),
         "charts/Tavish_mistral/easy.json: warning: Charts[0]: section", "finished"},
        {"Tavish_emberfall", "a section of 1001 notes",
         EditChart("Tavish_emberfall",
                   [](auto& song, auto& allocator) {
                       // The expected message counts 1001 notes, so section 0 of this chart must
                       // be empty before the loop.
                       rapidjson::Value& notes = song["notes"][0]["sectionNotes"];
                       for (int i = 0; i < 1001; ++i) {
                           // PushBack moves the note into the list and leaves it null, so each
                           // pass builds a new one.
                           rapidjson::Value note(rapidjson::kArrayType);
                           note.PushBack(2000 + i, allocator).PushBack(0, allocator).PushBack(0, allocator);
                           notes.PushBack(note, allocator);
                       }
                   }),
         "charts/Tavish_emberfall/easy.json: Charts[0]: section 0 holds 1001 notes", "error"},
        {"Tavish_thornwick", "a record scale of 1e39",
         [](const fs::path& c) {
             // 1e39 is a valid double but above the largest float, about 3.4e38.
             EditJson(c / "catalogue/songs/Tavish_thornwick.json", [](auto& record) { record["scale1"].SetDouble(1e39); });
         },
         "catalogue/songs/Tavish_thornwick.json: scale1: must be a finite number that fits a float", "error"},
        {"Tavish_fernhollow", "a record nested 100000 deep",
         [](const fs::path& c) {
             const fs::path file = c / "catalogue/songs/Tavish_fernhollow.json";
             std::string text = ReadText(file);
             // Goes in before the record's closing brace: {"a":1} becomes {"a":1,"deep":[[...]]}.
             // The leading comma needs an existing member. Working on the text avoids RapidJSON's
             // recursion through 100000 levels.
             text.insert(text.rfind('}'), ",\"deep\":" + std::string(100000, '[') + std::string(100000, ']'));
             WriteOver(file, text);
         },
         "catalogue/songs/Tavish_fernhollow.json: nests deeper than 64 levels", "error"},
    };
    for (const Damage& c : cases) c.apply(content);

    // One check covers all the damage at once, so it has to go on past the first error to name the
    // rest.
    const CommandRun check = Execute(std::string(BEATDUEL_BINARY) + " content check --content \"" + content.string() + "\"");
    EXPECT_EQ(check.status, 1) << check.out;
    for (const Damage& c : cases) EXPECT_NE(check.out.find(c.checkLine), std::string::npos) << c.what << "\n" << check.out;

    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir.Path() / (std::string("data-") + c.song);
        const fs::path report = data / "report.json";
        fs::create_directories(data);
        // The song's own length bounds the run; --max-seconds bounds a run that would hang.
        const CommandRun run = Execute(std::string(BEATDUEL_BINARY) + " simulate --song " + c.song +
                                " --difficulty 0 --bot --fps 100 --max-seconds 600 --content \"" + content.string() +
                                "\" --data \"" + data.string() + "\" --report \"" + report.string() + "\"");
        // The report is required even of a run that ends with an error. If it is missing, the
        // assertion shows the command's output and ends the test.
        rapidjson::Document document;
        document.Parse(ReadText(report).c_str());
        ASSERT_TRUE(document.IsObject()) << run.out;
        EXPECT_STREQ(document["ended"].GetString(), c.ending) << run.out;
        EXPECT_EQ(run.status, std::string(c.ending) == "error" ? 1 : 0) << run.out;
    }
    // Counts only children already waited for, so it has to follow the last Execute. ru_maxrss is
    // the peak of the largest single child, not a sum; Linux gives it in kilobytes, which makes
    // the limit 1 GiB.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 1024L * 1024L) << "kilobytes at the peak of the largest run";
}
