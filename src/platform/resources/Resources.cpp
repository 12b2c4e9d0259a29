/*
 * Loads pictures by path and keeps one entry for each, holding the sprite, a note that it failed,
 * or a decode still under way. Prefetch starts Decode on a worker, and LoadSprite collects that
 * result or decodes by itself, then makes the texture on the calling thread. The entries are
 * touched only by the calling thread; the worker sees nothing but its own copy of the file path.
 */
#include "platform/resources/Resources.h"

#include <future>
#include <string>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/Image.h"

namespace platform {
namespace {

struct Decoded {
    bool found = false;
    render::DecodedImage image;
    std::string error;  // set when the file is there but cannot be read
};

struct Entry {
    SpritePtr sprite;
    const render::RenderDevice* device = nullptr;  // what the sprite's texture was made on
    bool missing = false;
    std::future<Decoded> pending;  // a prefetch under way or done
};

struct State {
    std::filesystem::path root;
    std::unordered_map<std::string, Entry> entries;
};

// Built on first use, so it is ready even for a call made while other files' statics are being
// initialized.
State& Current() {
    static State state;
    return state;
}

const StaticResetRegistration resetResources{[] { Current() = State{}; }};

// The extension is appended to the text, not swapped in, so a name with a dot keeps it: "a.b"
// becomes "a.b.png".
std::filesystem::path FileOf(std::string_view path) {
    return Current().root / std::filesystem::path(std::string(path) + ".png");
}

// Any thread.
Decoded Decode(const std::filesystem::path& file) {
    Decoded decoded;
    // With an error code the check answers false instead of throwing, so a path that cannot be
    // examined counts as not found.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) return decoded;
    decoded.found = true;
    try {
        decoded.image = render::DecodeImageFile(file);
    } catch (const std::exception& error) {
        // Kept as text so that LoadSprite can log it on its own thread, with the path.
        decoded.error = error.what();
    }
    return decoded;
}

render::RenderDevice* CurrentDevice() {
    media::MediaBackend* backend = media::MediaBackend::Current();
    return backend ? &backend->Device() : nullptr;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path folder) {
    State& state = Current();
    // Dropping an entry whose prefetch still runs waits for it, since a future from std::async
    // blocks in its destructor. Clear can wait in the same way.
    state.entries.clear();
    state.root = std::move(folder);
}

const std::filesystem::path& Resources::Root() { return Current().root; }

void Resources::Clear() { Current().entries.clear(); }

void Resources::Prefetch(std::string_view path) {
    auto [it, added] = Current().entries.try_emplace(std::string(path));
    // Any entry will do, even one marked missing, so a failed picture is not tried again here.
    if (!added) return;
    it->second.pending = std::async(std::launch::async, Decode, FileOf(path));
}

SpritePtr Resources::LoadSprite(std::string_view path) {
    render::RenderDevice* device = CurrentDevice();
    Entry& entry = Current().entries[std::string(path)];
    if (entry.missing) return nullptr;
    // The device must match because a texture belongs to the renderer that made it. After a change
    // of device the file is decoded again, as no pixels are kept, and a new sprite replaces the
    // old one in the entry.
    if (entry.sprite && entry.device == device) return entry.sprite;

    // First use, a prefetch to finish, or a sprite made for another device.
    Decoded decoded = entry.pending.valid() ? entry.pending.get() : Decode(FileOf(path));
    entry.pending = {};
    const auto fail = [&](const std::string& why) {
        Log::Warning("Resources: " + why);
        // A sprite left from an earlier device is dropped too, and the missing mark then answers
        // every later request.
        entry.sprite.reset();
        entry.missing = true;
        return nullptr;
    };
    if (!decoded.found) return fail("no picture \"" + std::string(path) + "\" (" + FileOf(path).string() + ")");
    if (!decoded.error.empty()) return fail("cannot read the picture \"" + std::string(path) + "\": " + decoded.error);

    auto sprite = std::make_shared<render::Sprite>();
    if (device) {
        try {
            sprite->texture = device->CreateTexture(decoded.image);
        } catch (const std::exception& error) {
            return fail("cannot make a texture of \"" + std::string(path) + "\": " + error.what());
        }
    } else {
        sprite->region = {0, 0, decoded.image.width, decoded.image.height};
    }
    entry.sprite = sprite;
    entry.device = device;
    return sprite;
}

}  // namespace platform
