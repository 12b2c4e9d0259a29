/*
 * Turns the JSON text of a pack manifest into a PackManifest, or throws a runtime_error that
 * starts with the file's name at the first rule broken. The pack's name is checked first, then
 * each listed file's path, size and hash, and last the optional totals, which need the complete
 * list. Nothing is returned from a partly valid manifest. The files themselves are not opened, so
 * sizes and hashes are checked for form only.
 */
#include "platform/assets/PackManifest.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <set>
#include <stdexcept>

#include "platform/Json.h"
#include "platform/assets/SafePath.h"

namespace platform::assets {
namespace {

[[noreturn]] void Fail(std::string_view file, const std::string& what) {
    throw std::runtime_error(std::string(file) + ": " + what);
}

// Upper-case digits are refused, so a hash has just one accepted spelling.
bool IsSha256Hex(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Keeps the sum of sizes far from overflowing, whatever a manifest claims.
constexpr std::int64_t kMaxTotalBytes = std::int64_t{1} << 50;

}  // namespace

// Adds without an overflow check: for a parsed manifest the limit enforced while reading keeps the
// sum within 2^50.
std::int64_t PackManifest::TotalBytes() const {
    std::int64_t total = 0;
    for (const auto& file : files) total += file.size;
    return total;
}

PackManifest ParsePackManifest(std::string_view text, std::string_view expectedName, std::string_view fileForErrors) {
    rapidjson::Document document;
    if (auto problem = platform::ParseJson(text, document)) Fail(fileForErrors, *problem);
    if (!document.IsObject()) Fail(fileForErrors, "a manifest must be a JSON object");

    PackManifest manifest;
    const auto pack = document.FindMember("pack");
    if (pack == document.MemberEnd() || !pack->value.IsString()) Fail(fileForErrors, "\"pack\" must be a string");
    manifest.name = pack->value.GetString();
    if (!IsSafeName(manifest.name)) Fail(fileForErrors, "pack name \"" + manifest.name + "\" is not a plain folder name");
    // The comparison is exact, including case, and ties the manifest to the folder it was found
    // in.
    if (manifest.name != expectedName)
        Fail(fileForErrors, "names the pack \"" + manifest.name + "\" but sits in the folder of \"" +
                                std::string(expectedName) + "\"");

    // The array is required but may be empty, which gives a pack of no files and zero bytes.
    const auto files = document.FindMember("files");
    if (files == document.MemberEnd() || !files->value.IsArray()) Fail(fileForErrors, "\"files\" must be an array");
    std::set<std::string> seen;
    std::int64_t runningTotal = 0;
    for (const auto& entry : files->value.GetArray()) {
        if (!entry.IsObject()) Fail(fileForErrors, "every entry of \"files\" must be an object");
        const auto path = entry.FindMember("path");
        const auto size = entry.FindMember("size");
        const auto sha = entry.FindMember("sha256");
        if (path == entry.MemberEnd() || !path->value.IsString()) Fail(fileForErrors, "a file without a \"path\" string");
        PackManifestFile file;
        file.path = path->value.GetString();
        if (!IsSafeRelativePath(file.path))
            Fail(fileForErrors, "file path \"" + file.path + "\" leaves the pack folder or is not a plain relative path");
        if (file.path == "manifest.json") Fail(fileForErrors, "lists manifest.json itself");
        // Duplicates are found by exact text, so paths that differ in case count as two files.
        if (!seen.insert(file.path).second) Fail(fileForErrors, "lists \"" + file.path + "\" twice");
        if (size == entry.MemberEnd() || !size->value.IsInt64() || size->value.GetInt64() < 0)
            Fail(fileForErrors, "\"" + file.path + "\" has no size of zero or more bytes");
        file.size = size->value.GetInt64();
        // Compares with the room left instead of adding first, because a size near the 64-bit
        // limit would overflow the sum. With 10 bytes of room, a size of 10 passes and 11 fails.
        // The running total never exceeds the limit, so the subtraction cannot go negative.
        if (file.size > kMaxTotalBytes - runningTotal) Fail(fileForErrors, "the files add up to an impossible size");
        runningTotal += file.size;
        if (sha == entry.MemberEnd() || !sha->value.IsString() || !IsSha256Hex(sha->value.GetString()))
            Fail(fileForErrors, "\"" + file.path + "\" has no SHA-256 of 64 lower-case hex digits");
        file.sha256 = sha->value.GetString();
        manifest.files.push_back(std::move(file));
    }
    // A missing count is accepted, but one that is present must be an integer equal to the entries
    // read: 3 listed files with a "fileCount" of 4 fail.
    if (const auto count = document.FindMember("fileCount"); count != document.MemberEnd()) {
        if (!count->value.IsInt64() || count->value.GetInt64() != static_cast<std::int64_t>(manifest.files.size()))
            Fail(fileForErrors, "\"fileCount\" does not match the number of files listed");
    }
    // Optional in the same way. Sizes of 100 and 50 need a "totalSize" of exactly 150.
    if (const auto total = document.FindMember("totalSize"); total != document.MemberEnd()) {
        if (!total->value.IsInt64() || total->value.GetInt64() != manifest.TotalBytes())
            Fail(fileForErrors, "\"totalSize\" does not match the sizes of the files listed");
    }
    return manifest;
}

}  // namespace platform::assets
