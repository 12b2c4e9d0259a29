// Catalogue records from outside, loaded by a real catalogue the way the game loads them: the
// first byte picks the record (a song, the menu catalogue, a week, a picture's sidecar), the rest
// is its file. Loading either fails with a message naming the key and the file, or gives the
// record; a crash, a leak, undefined behaviour or an error without a file stops the fuzzer.
#include <cstdint>
#include <string_view>

#include "FuzzContent.h"

using fuzz_content::Content;
using fuzz_content::Write;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Content content;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            Write(content.root / "catalogue/songs/S_a.json", text);
            fuzz_content::Load<content::SongAsyncData>("catalogue_record_fuzz", content, "S_a", "catalogue/songs/S_a.json");
            break;
        case 1:
            Write(content.root / "catalogue/menu.json", text);
            fuzz_content::Load<content::MenuCatalogue>("catalogue_record_fuzz", content, "Menu", "catalogue/menu.json");
            break;
        case 2:
            Write(content.root / "catalogue/weeks/W.json", text);
            fuzz_content::Load<content::WeekRecord>("catalogue_record_fuzz", content, "W", "catalogue/weeks/W.json");
            break;
        default:
            // A sidecar cuts a picture into named sprites; the song names one of them.
            Write(content.root / "art/s.png.json", text);
            Write(content.root / "catalogue/songs/S_a.json",
                  R"({"Charts": ["charts/c.json"], "Inst": "audio/c.wav", "Voices": "audio/c.wav",)"
                  R"( "Potrait": "art/s.png#a", "Background": "art/p.png"})");
            fuzz_content::Load<content::SongAsyncData>("catalogue_record_fuzz", content, "S_a", "catalogue/songs/S_a.json");
            break;
    }
    return 0;
}
