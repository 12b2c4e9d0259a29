/*
 * Turns the audio name a song gives into a resolved path in that song's folder, and picks the file
 * name under which it can be copied unchanged, if there is one. The name is first judged as text,
 * then on disk with links resolved, and the size is tested before the file is probed. A check that
 * fails here throws with the quoted name in front of its reason, so the message can be shown as it
 * is.
 */
#include "app/ImportAudioCheck.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

namespace app {
namespace fs = std::filesystem;

namespace {

// What the game's own decoders read: Ogg Vorbis, and the plain sample formats of WAV.
std::string GamePlaysAsItIs(const AudioProbe& probe) {
    if (probe.container == "ogg" && probe.codec == "vorbis") return "Inst.ogg";
    constexpr std::array<const char*, 5> kPcm = {"pcm_u8", "pcm_s16le", "pcm_s24le", "pcm_s32le", "pcm_f32le"};
    if (probe.container == "wav" && std::find(kPcm.begin(), kPcm.end(), probe.codec) != kPcm.end()) return "Inst.wav";
    return {};
}

bool Inside(const fs::path& root, const fs::path& path) {
    // Compares whole path components, not characters: "/a/bc/x" is not inside "/a/b", since "bc"
    // differs from "b". A path equal to the root is refused too, because nothing is left after the
    // root.
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}

}  // namespace

CheckedAudio CheckAudioSource(const fs::path& folder, const std::string& named) {
    const std::string quoted = "the audio \"" + named + "\"";
    auto fail = [&](const std::string& why) -> void { throw std::runtime_error(quoted + " " + why); };
    const fs::path relative(named);
    // Must come before the join below: operator/ drops its left side when the right one is
    // absolute, so the root would be lost.
    if (relative.has_root_path()) fail("is an absolute path; only files in the song's own folder are taken");
    for (const auto& part : relative) {
        if (part == "..") fail("leads out of the song's folder; only files in it are taken");
    }
    std::error_code error;
    // A simfile named without a folder lies in the current one.
    const fs::path root = fs::canonical(folder.empty() ? fs::path(".") : folder, error);
    if (error) fail("cannot be looked for: " + error.message());
    const fs::path given = root / relative;
    // symlink_status does not follow a final link, so a dangling link passes here and gets its own
    // message from canonical below.
    if (!fs::exists(fs::symlink_status(given, error))) fail("is not there");
    const fs::path file = fs::canonical(given, error);
    if (error) fail("is a link to nothing");
    if (!Inside(root, file)) fail("is a link that leads out of the song's folder; only files in it are taken");
    if (!fs::is_regular_file(fs::status(file, error))) fail("is not a regular file");
    const std::uintmax_t bytes = fs::file_size(file, error);
    if (error) fail("cannot be read: " + error.message());
    if (bytes > kMaxAudioSourceBytes)
        fail("is " + std::to_string(bytes >> 20) + " MB; the import takes audio files up to " +
             std::to_string(kMaxAudioSourceBytes >> 20) + " MB");
    CheckedAudio checked;
    checked.file = file;
    checked.probe = ProbeAudio(file);
    checked.copyAs = GamePlaysAsItIs(checked.probe);
    return checked;
}

}  // namespace app
