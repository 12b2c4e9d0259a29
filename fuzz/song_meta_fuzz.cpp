// A song folder's meta.json, old or current, whatever a player's folder holds: every reader
// either refuses it with a chart error or reads it, and a current description read and written
// again reads back to the very same fields in the current form. A crash, a leak, undefined
// behaviour or a broken property stops the fuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart/ChartError.h"
#include "chart/SongMetaJson.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "song_meta_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)Vyxora::DetectMetaForm(text);
    } catch (const Vyxora::ChartError&) {
    }
    try {
        const Vyxora::SongMeta old = Vyxora::ReadSongMeta(text);
        (void)old;
    } catch (const Vyxora::ChartError&) {
    }
    Vyxora::SongMetaV2 current;
    try {
        current = Vyxora::ReadSongMetaV2(text);
    } catch (const Vyxora::ChartError&) {
        return 0;
    }
    const std::string written = Vyxora::WriteSongMetaV2(current);
    Vyxora::SongMetaV2 back;
    try {
        back = Vyxora::ReadSongMetaV2(written);
        if (Vyxora::DetectMetaForm(written) != Vyxora::MetaForm::Current) Fail("the written meta is not current", written);
    } catch (const Vyxora::ChartError& error) {
        Fail("the written meta does not read back", error.what());
    }
    if (back.songName != current.songName || back.characterName != current.characterName ||
        back.difficulties != current.difficulties || back.songDescription != current.songDescription ||
        back.stage != current.stage)
        Fail("a field changed on the way through the writer", written);
    return 0;
}
