// Pack manifests from outside: reading either refuses with a message naming the file, or gives
// a manifest whose every path stays inside the pack and whose sizes add up without overflow.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/assets/PackManifest.h"
#include "platform/assets/SafePath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto manifest = platform::assets::ParsePackManifest(text, "lumara", "packs/lumara/manifest.json");
        std::int64_t total = 0;
        for (const auto& file : manifest.files) {
            if (!platform::assets::IsSafeRelativePath(file.path) || file.size < 0 || file.sha256.size() != 64) {
                std::fprintf(stderr, "pack_manifest_fuzz: accepted an unsafe entry \"%s\"\n", file.path.c_str());
                std::abort();
            }
            total += file.size;
        }
        if (total != manifest.TotalBytes()) std::abort();
    } catch (const std::runtime_error& error) {
        if (std::string_view(error.what()).find("packs/lumara/manifest.json") == std::string_view::npos) {
            std::fprintf(stderr, "pack_manifest_fuzz: an error that names no file: %s\n", error.what());
            std::abort();
        }
    }
    return 0;
}
