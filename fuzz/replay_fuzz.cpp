// Replays, whatever a damaged database or a hostile upload holds. The first byte picks the
// layer: 'P' wraps the rest as a payload in a valid header and compressed stream, so the field
// reader is reached past zlib's check; anything else is given to the decoder as it is. A replay
// that decodes encodes again to bytes that decode to the same replay, and its settings text is
// read without harm.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gameplay/Replay.h"
#include "menu/RunSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> bytes;
    if (data[0] == 'P') {
        const std::size_t payload = size - 1;
        bytes = {'B', 'D', 'R', 'P', 1};
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(payload >> (8 * i)));
        uLongf packed = compressBound(static_cast<uLong>(payload));
        bytes.resize(9 + packed);
        if (compress(bytes.data() + 9, &packed, data + 1, static_cast<uLong>(payload)) != Z_OK) return 0;
        bytes.resize(9 + packed);
    } else {
        bytes.assign(data + 1, data + size);
    }
    auto decoded = gameplay::DecodeReplay(bytes);
    if (!decoded) return 0;
    (void)menu::RunSettingsFromText(decoded.Value().settingsText);
    const std::vector<std::uint8_t> again = gameplay::EncodeReplay(decoded.Value());
    if (again.empty()) {
        std::fputs("replay_fuzz: a replay that decodes does not encode\n", stderr);
        std::abort();
    }
    auto back = gameplay::DecodeReplay(again);
    if (!back || !(back.Value() == decoded.Value())) {
        std::fputs("replay_fuzz: a replay changed on its way through the encoder\n", stderr);
        std::abort();
    }
    return 0;
}
