// SHA-256 against published digests, fed whole and in pieces; the checks that keep outside
// names and manifest paths inside their folders; manifests that must be refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/PackManifest.h"
#include "platform/assets/SafePath.h"
#include "platform/Sha256.h"

namespace {

using platform::assets::IsSafeName;
using platform::assets::IsSafeRelativePath;
using platform::assets::ParsePackManifest;
using platform::Sha256;
using platform::Sha256Hex;

// The input is a std::string so that one row can hold a million bytes built at run time. The
// digest is compared as text, so it has to be written as 64 lowercase hex digits.
struct DigestCase {
    std::string input;
    const char* hex;
};

TEST(Sha256, MatchesPublishedDigestsWholeAndInPieces) {
    // The 56-byte row exercises padding: the marker byte and the 8-byte length no longer fit
    // beside the data (56 + 1 + 8 = 65), so SHA-256 needs a second 64-byte block.
    const DigestCase cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sha256Hex(c.input), c.hex) << c.input.size() << " bytes";
        // Pieces that straddle the 64-byte blocks in every way.
        for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
            // Each piece size gets a fresh hasher, since Add builds up state that would otherwise
            // carry over into the next digest.
            Sha256 sha;
            // substr clips the last piece at the end of the input: 56 bytes in pieces of 3 give 18
            // full pieces and one of 2. Empty input skips the loop, so FinishHex must also work
            // with no Add before it.
            for (std::size_t at = 0; at < c.input.size(); at += piece) sha.Add(std::string_view(c.input).substr(at, piece));
            EXPECT_EQ(sha.FinishHex(), c.hex) << c.input.size() << " bytes in pieces of " << piece;
        }
    }
}

// A name must be a single path component, while a relative path may have several, so
// "audio/songs/x/Inst.ogg" is the one row where the two answers differ.
TEST(SafePath, KeepsOutsideNamesInsideTheirFolder) {
    struct Case {
        const char* text;
        bool name;
        bool path;
    } const cases[] = {
        {"lumara", true, true},
        {"Brindle_tolvane.json", true, true},
        {"audio/songs/x/Inst.ogg", false, true},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {".hidden", false, false},
        {"../evil", false, false},
        {"a/../b", false, false},
        {"a/./b", false, false},
        {"/etc/passwd", false, false},
        {"a//b", false, false},
        {"a/", false, false},
        {"a\\b", false, false},
        {"..\\evil", false, false},
        {"tab\there", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSafeName(c.text), c.name) << '"' << c.text << '"';
        EXPECT_EQ(IsSafeRelativePath(c.text), c.path) << '"' << c.text << '"';
    }
}

TEST(PackManifest, ReadsFilesAndTheirTotal) {
    // The 64-character hashes are spliced in between raw string pieces. The declared totals have
    // to agree with the list, here 2 entries and 10 + 5 = 15 bytes, or parsing would throw.
    const std::string text = R"({"pack": "lumara", "fileCount": 2, "totalSize": 15, "files": [
        {"path": "a/b.ogg", "size": 10, "sha256": ")" + std::string(64, 'a') + R"("},
        {"path": "c.json", "size": 5, "sha256": ")" + std::string(64, '0') + R"("}]})";
    const auto manifest = ParsePackManifest(text, "lumara", "packs/lumara/manifest.json");
    // Fatal on a mismatch, because the next checks index entries 0 and 1.
    ASSERT_EQ(manifest.files.size(), 2u);
    EXPECT_EQ(manifest.files[0].path, "a/b.ogg");
    EXPECT_EQ(manifest.files[1].size, 5);
    EXPECT_EQ(manifest.TotalBytes(), 15);
}

// The expected text ties each refusal to its own rule, so a manifest refused for some other reason
// fails the test too.
TEST(PackManifest, RefusesWhatCouldLeaveThePackOrLie) {
    const std::string hash = std::string(64, 'a');
    // Builds one JSON entry. The size goes in unquoted, so "-1" becomes a negative number, and the
    // path is not escaped. An empty sha selects the valid default, so an empty hash cannot be
    // tested through this helper.
    auto file = [&](const std::string& path, const std::string& size = "1", const std::string& sha = "") {
        return R"({"path": ")" + path + R"(", "size": )" + size + R"(, "sha256": ")" + (sha.empty() ? hash : sha) + "\"}";
    };
    struct Case {
        std::string text;
        const char* expected;  // part of the message
    } const cases[] = {
        {"not json", "not valid JSON"},
        {"[]", "JSON object"},
        {R"({"pack": "other", "files": []})", "sits in the folder of"},
        {R"({"pack": "../lumara", "files": []})", "not a plain folder name"},
        {R"({"pack": "lumara"})", "\"files\" must be an array"},
        {R"({"pack": "lumara", "files": [)" + file("../../outside.txt") + "]}", "leaves the pack folder"},
        {R"({"pack": "lumara", "files": [)" + file("/etc/passwd") + "]}", "leaves the pack folder"},
        {R"({"pack": "lumara", "files": [)" + file("a/../../b") + "]}", "leaves the pack folder"},
        {R"({"pack": "lumara", "files": [)" + file("manifest.json") + "]}", "manifest.json itself"},
        {R"({"pack": "lumara", "files": [)" + file("a") + ", " + file("a") + "]}", "twice"},
        {R"({"pack": "lumara", "files": [)" + file("a", "-1") + "]}", "no size"},
        {R"({"pack": "lumara", "files": [)" + file("a", "1", "ABC") + "]}", "SHA-256"},
        {R"({"pack": "lumara", "files": [)" + file("a", "1", std::string(64, 'G')) + "]}", "SHA-256"},
        {R"({"pack": "lumara", "fileCount": 2, "files": [)" + file("a") + "]}", "fileCount"},
        {R"({"pack": "lumara", "totalSize": 7, "files": [)" + file("a") + "]}", "totalSize"},
        {R"({"pack": "lumara", "files": [)" + file("a", "1125899906842624") + ", " + file("b", "1125899906842624") + "]}",
         "impossible size"},
    };
    for (const auto& c : cases) {
        try {
            ParsePackManifest(c.text, "lumara", "packs/lumara/manifest.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            // rfind with start 0 can match only at the very beginning, so the message must open
            // with the source name given to the parser, not merely contain it.
            EXPECT_EQ(message.rfind("packs/lumara/manifest.json: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

}  // namespace
