/*
 * Writes the input files of the asset tests into a temporary folder and supplies helpers for
 * frames and test bytes. Keys and labels gather in memory until WriteIndex() turns them into JSON,
 * while the other writers go to disk at once through Root(). A test therefore adds its keys first,
 * writes the index next and only then points the catalogue at the folder. Names and paths enter
 * the JSON unescaped, so they must hold no quotes or backslashes.
 */
#include "AssetFixture.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>

#include "platform/DataFolder.h"
#include "platform/Sha256.h"

namespace assets_test {
namespace fs = std::filesystem;

FixtureContent::FixtureContent() { Write("content.json", R"({"format": "beatduel-content", "version": 1})"); }

// Replaces the whole file. Binary mode keeps the bytes exact, which the sizes and hashes of
// WritePack() rely on, and the stream closes on return, so a reader then finds the full text.
void FixtureContent::Write(const std::string& path, const std::string& text) {
    const fs::path file = Root() / path;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string FixtureContent::Read(const std::string& path) const { return platform::Files::ReadText(Root() / path); }

void FixtureContent::WritePicture(const std::string& path, int width, int height, platform::render::Rgba8 colour) {
    fs::create_directories((Root() / path).parent_path());
    platform::render::WritePngFile(platform::render::DecodedImage(width, height, colour), Root() / path);
}

// Builds the 44-byte header by hand, low byte first as WAV demands. 1000 frames give 4000 data
// bytes, a RIFF size of 4036 (it leaves out its own first 8 bytes) and a 4044-byte file.
void FixtureContent::WriteClip(const std::string& path, int frames) {
    std::string bytes;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&](std::uint16_t v) {
        bytes += static_cast<char>(v & 0xff);
        bytes += static_cast<char>(v >> 8);
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 4;
    bytes += "RIFF";
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    bytes += "data";
    put32(dataBytes);
    for (int i = 0; i < frames; ++i) {
        // Right mirrors left: frame 1 is 7 and -7. The cast wraps modulo 65536, so long clips stay
        // in 16 bits.
        put16(static_cast<std::uint16_t>(i * 7));
        put16(static_cast<std::uint16_t>(-i * 7));
    }
    Write(path, bytes);
}

void FixtureContent::AddKey(const std::string& key, const std::string& kind, const std::string& path,
                            const std::string& pack) {
    keys_[key] = Key{kind, path, pack};
}

void FixtureContent::AddLabel(const std::string& label, std::vector<std::string> keys) { labels_[label] = std::move(keys); }

void FixtureContent::WriteIndex() {
    std::ostringstream keys;
    keys << R"({"keys": {)";
    bool first = true;
    for (const auto& [key, entry] : keys_) {
        keys << (first ? "" : ", ") << '"' << key << R"(": {"kind": ")" << entry.kind << R"(", "path": ")" << entry.path
             << '"';
        if (!entry.pack.empty()) keys << R"(, "pack": ")" << entry.pack << '"';
        keys << "}";
        first = false;
    }
    keys << "}}";
    Write("catalogue/keys.json", keys.str());

    std::ostringstream labels;
    labels << R"({"labels": {)";
    first = true;
    for (const auto& [label, list] : labels_) {
        labels << (first ? "" : ", ") << '"' << label << "\": [";
        for (std::size_t i = 0; i < list.size(); ++i) labels << (i ? ", " : "") << '"' << list[i] << '"';
        labels << "]";
        first = false;
    }
    labels << "}}";
    Write("catalogue/labels.json", labels.str());
}

// Files of an earlier call that `files` no longer names stay on disk but drop out of the manifest.
void FixtureContent::WritePack(const std::string& name, const std::map<std::string, std::string>& files) {
    std::ostringstream manifest;
    std::size_t total = 0;
    manifest << R"({"pack": ")" << name << R"(", "fileCount": )" << files.size() << R"(, "files": [)";
    bool first = true;
    for (const auto& [path, bytes] : files) {
        Write("packs/" + name + "/" + path, bytes);
        manifest << (first ? "" : ", ") << R"({"path": ")" << path << R"(", "size": )" << bytes.size()
                 << R"(, "sha256": ")" << platform::Sha256Hex(bytes) << R"("})";
        total += bytes.size();
        first = false;
    }
    manifest << R"(], "totalSize": )" << total << "}";
    Write("packs/" + name + "/manifest.json", manifest.str());
}

bool StepUntil(testing_support::HeadlessGame& game, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // The frame comes before the test, so at least one frame runs even if `done` already
        // holds.
        game.StepFrames(1);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The same size and seed give the same bytes on each call. The top byte is taken because the low
// bits of such a generator repeat after short periods.
std::string Payload(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

}  // namespace assets_test
