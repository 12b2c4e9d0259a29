#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Geometry.h"
#include "platform/render/Sprite.h"
#include "platform/Result.h"
#include "platform/assets/AssetPacks.h"

namespace platform {
class Engine;
}

namespace platform::assets {

namespace detail {
struct Picture;
class PictureBatch;
struct LoadState;
class DecodedAssets;
class PackStore;
class WorkerPool;
struct KeyIndex;
}  // namespace detail

using SpritePtr = std::shared_ptr<const render::Sprite>;
using AudioClipPtr = std::shared_ptr<const audio::AudioClip>;

// A record that cannot be loaded: a missing file, a bad value. The catalogue puts the key and
// the record file in front of the message.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a path written in a record starts.
enum class PathBase {
    Record,   // the record's own root: the installed pack for a record in a pack, else the content folder
    Content,  // the content folder, also for records in packs (pictures never live in packs)
};

// How much of a record's pictures and sounds a load decodes.
enum class MediaDecoding {
    Full,  // pixels and samples, for a game that shows and plays them
    // For runs nobody sees or hears (simulate, re-playing a run): pictures are sized from their
    // headers and their pixels decoded only if a frame is ever drawn; sounds whose length their
    // headers tell are known by that length alone. Every size and length is what Full gives.
    SizesOnly,
};

// A picture decoded for a load: share it between the sprites cut from it.
struct PictureInfo {
    std::shared_ptr<detail::Picture> picture;
    std::string path;  // as written in the record
    int width = 0;
    int height = 0;
};

// How a sprite is cut from its picture.
struct SpriteShape {
    render::RectI region;  // pixels from the picture's top-left; empty: the whole picture
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    render::SliceBorders borders;
};

// What a record loader gets: its record, and the files the record names. Used on a worker
// thread only, for the length of one load. Every method throws LoadError naming the path.
class LoadContext {
public:
    const std::string& Key() const { return key_; }
    const std::string& Kind() const { return kind_; }
    // The asset pack the record is in; empty for the content folder itself.
    const std::string& PackName() const { return pack_; }
    // The record's path as keys.json writes it (relative to its root), for messages.
    const std::string& RecordPath() const { return recordPath_; }
    const std::filesystem::path& RecordFile() const { return recordFile_; }
    const std::filesystem::path& ContentRoot() const { return contentRoot_; }
    // Where PathBase::Record paths start: the content folder, an installed pack or a key's root.
    const std::filesystem::path& RecordRoot() const { return recordRoot_; }

    std::string ReadRecord() const;
    // The file a record's path names; the path must be relative and stay inside its root.
    std::filesystem::path Resolve(std::string_view path, PathBase base) const;
    std::string ReadText(std::string_view path, PathBase base) const;
    // Decoded once while alive, across loads. The size comes from the picture's header at once;
    // the pixels decode on the worker pool while the loader goes on, and the load is done once
    // every picture it asked for is (one job per file).
    PictureInfo Picture(std::string_view path, PathBase base = PathBase::Content);
    // A sprite of the picture; its texture is made when the handle's result is first taken.
    SpritePtr MakeSprite(const PictureInfo& picture, const SpriteShape& shape);
    AudioClipPtr Clip(std::string_view path, PathBase base = PathBase::Record);
    // True once the handle was released: a long loader may stop early.
    bool Cancelled() const;

    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;
    ~LoadContext();

private:
    friend class Catalogue;
    LoadContext();
    // Waits for the pictures asked for (decoding what no worker took); false when one failed.
    bool FinishPictures();

    std::string key_;
    std::string kind_;
    std::string pack_;
    std::string recordPath_;
    std::filesystem::path recordFile_;
    std::filesystem::path recordRoot_;
    std::filesystem::path contentRoot_;
    detail::DecodedAssets* decoded_ = nullptr;
    MediaDecoding decoding_ = MediaDecoding::Full;
    const std::atomic<bool>* cancelled_ = nullptr;
    std::vector<std::shared_ptr<detail::Picture>> pictures_;
    std::vector<std::pair<std::shared_ptr<render::Sprite>, std::shared_ptr<detail::Picture>>> sprites_;
    // Unset: each picture decodes when asked for, on the loader's thread. After pictures_, so it
    // goes (waiting for its jobs) before the pictures do.
    std::unique_ptr<detail::PictureBatch> batch_;
};

// A load by key, polled once per frame (`co_await platform::WaitFor(handle)` in a routine).
class LoadHandleBase : public AsyncOperation {
public:
    explicit LoadHandleBase(std::shared_ptr<detail::LoadState> state);
    ~LoadHandleBase() override;

    const std::string& Key() const;
    bool IsDone() const override;
    // Valid once done.
    bool Failed() const;
    // Names the key and the file, and says what is wrong; empty when nothing is.
    std::string Error() const;
    // The same as an error value: the message and the record file it concerns (relative to the
    // content folder; empty when the key did not resolve to a file).
    platform::Error Failure() const;
    // Frees what only this handle holds (the record, its pictures, its clips). A load still
    // running is abandoned and reports done and failed. A second Release does nothing.
    void Release();
    bool IsReleased() const;
    // Blocks the calling thread until the load is done. For tools and for the few small loads
    // that a scene needs before its first frame; the decoding still happens on a worker.
    void Wait() const;

protected:
    // Main thread: the record, with its sprites' textures made on the first call (through the
    // media backend's render device; without one the sprites keep their shape but no texture).
    // Null while not done, after a failure and after Release.
    std::shared_ptr<void> TakeResult();

private:
    std::shared_ptr<detail::LoadState> state_;
};

template <class T>
class LoadHandle final : public LoadHandleBase {
public:
    using LoadHandleBase::LoadHandleBase;
    std::shared_ptr<T> Result() { return std::static_pointer_cast<T>(TakeResult()); }
    // Once done: the record, or what failed and on which file.
    platform::Result<std::shared_ptr<T>> Outcome() {
        if (auto record = Result()) return record;
        platform::Error failure = Failure();
        if (failure.message.empty()) failure.message = "the load of \"" + Key() + "\" is not done";
        return failure;
    }
};

// Downloads every asset pack that holds content under one label.
class LabelDownload final : public AsyncOperation {
public:
    LabelDownload(std::string label, std::vector<std::shared_ptr<PackDownload>> downloads, std::string error);
    const std::string& Label() const { return label_; }
    bool IsDone() const override;
    // 0 to 1 over the bytes of every pack; below 1 until done.
    float PercentComplete() const;
    float Progress() const override { return PercentComplete(); }
    bool Failed() const;
    std::string Error() const;
    // Stops every pack download of the label (each removes what it copied); done soon after.
    void Cancel();

private:
    std::string label_;
    std::vector<std::shared_ptr<PackDownload>> downloads_;
    std::string error_;
};

// A scene opened by key: done once the engine has built it.
class SceneLoad final : public AsyncOperation {
public:
    SceneLoad(std::string key, Engine* engine, int loadsBefore, std::string error);
    const std::string& Key() const { return key_; }
    bool IsDone() const override;
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    std::string key_;
    Engine* engine_;
    int loadsBefore_;
    std::string error_;
};

// One entry of catalogue/keys.json.
struct CatalogueKey {
    std::string key;
    std::string kind;  // "song", "week", "scene"
    std::string path;  // relative to the content folder, or to the pack's root
    std::string pack;  // empty outside packs
    // Set for records outside the content folder (the player's own songs): the folder that
    // holds the record and its files, and that `path` is relative to.
    std::filesystem::path root;
};

// The asset catalogue: records by key, read from the content folder (or from an installed asset
// pack) and decoded on a pool of worker threads (up to eight, one fewer than the cores). Pictures
// become RGBA and clips samples off the main thread, each picture of a record a job of its own;
// textures are made on the main thread when a result is taken.
// The catalogue knows no record types: the game registers a loader per type and key kind.
class Catalogue {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(LoadContext&)>;

    Catalogue();
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // The one catalogue of the process, made on first use.
    static Catalogue& Current();
    // Ends the current catalogue (waiting for its workers) so the next Current() starts afresh,
    // as a new run of the game would. Loads still queued report done and failed.
    static void ResetCurrent();

    // The content folder (with catalogue/keys.json and the pack store). Main thread, before loads.
    void SetContentRoot(std::filesystem::path folder);
    std::filesystem::path ContentRoot() const;
    // Where packs are installed (packs/<name>/ inside); the platform's data folder unless set.
    void SetDataFolder(std::filesystem::path folder);
    std::filesystem::path DataFolder() const;

    // What loads started from now on decode (Full until set). Any thread.
    void SetMediaDecoding(MediaDecoding decoding);
    MediaDecoding GetMediaDecoding() const;

    // Registers how to load a T from a record of `kind` ("song", "week", "scene"). Several
    // types may read the same kind.
    template <class T>
    void RegisterLoader(std::string kind, Loader<T> load);
    template <class T>
    bool HasLoader() const;

    // Asked, on a worker, for a key that catalogue/keys.json does not list; nothing means no
    // such key. For records the game finds elsewhere (the player's own songs).
    using KeyResolver = std::function<std::optional<CatalogueKey>(const std::string& key)>;
    void SetKeyResolver(KeyResolver resolver);

    // Finds the key's record and loads it as a T on a worker. Errors (unknown key, a key of
    // another kind, a pack not installed, a broken file) come back through the handle.
    template <class T>
    std::shared_ptr<LoadHandle<T>> LoadAsync(std::string key);

    // Loads a T from the file at `path` (relative to the content folder) with T's loader, for
    // files that have no key (authored/art.json, authored/sounds.json).
    template <class T>
    std::shared_ptr<LoadHandle<T>> LoadPathAsync(std::string path);
    // The same with a loader of this load's own (a part of the file, say), registered or not.
    template <class T>
    std::shared_ptr<LoadHandle<T>> LoadPathAsync(std::string path, Loader<T> load);

    // A built-in picture by path without extension ("WeekBG/Brindle" is
    // resources/WeekBG/Brindle.png), as one whole-picture sprite.
    std::shared_ptr<LoadHandle<const render::Sprite>> LoadResourceAsync(std::string path);

    // Installs every asset pack holding content under the label (a label of
    // catalogue/labels.json, or a single key). Done at once when nothing is missing.
    std::shared_ptr<LabelDownload> DownloadAsync(std::string label);

    // Opens the scene registered with the engine under this key, replacing the open scenes, once
    // its asset pack (if it has one) is installed; fails when it is not.
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string key);

    // The keys and labels of the content folder (read on first use; these read files, so they
    // are for tools and checks).
    std::vector<CatalogueKey> Keys() const;
    std::map<std::string, std::vector<std::string>> Labels() const;
    std::optional<CatalogueKey> FindKey(std::string_view key) const;
    // What is wrong with content.json, keys.json or labels.json; empty when nothing is.
    std::vector<std::string> IndexProblems() const;

    // Shared decoded assets alive now, and decodes made so far (for tests of sharing).
    std::size_t LivePictureCount() const;
    std::size_t LiveClipCount() const;
    std::size_t PictureDecodes() const;
    std::size_t ClipDecodes() const;
    // The picture files decoded so far (once per decode, in order) and those held now, as
    // absolute paths: what a scene made the catalogue decode, and what it let go of.
    std::vector<std::filesystem::path> DecodedPictureFiles() const;
    std::vector<std::filesystem::path> LivePictureFiles() const;
    // Pieces that abandoned loads left for the main thread to free, not yet freed (for tests).
    std::size_t TrashCount() const;

    detail::PackStore& Packs() { return *packs_; }
    detail::WorkerPool& Workers() { return *workers_; }

private:
    struct LoaderEntry {
        std::string kind;
        std::function<std::shared_ptr<void>(LoadContext&)> load;
    };
    // `direct` loads that file instead of looking the key up.
    std::shared_ptr<detail::LoadState> StartLoad(std::type_index type, std::string key, bool direct);
    std::shared_ptr<detail::LoadState> StartPathLoad(LoaderEntry loader, std::string path);
    template <class T>
    static LoaderEntry MakeEntry(std::string kind, Loader<T> load);
    std::shared_ptr<detail::LoadState> Post(LoaderEntry loader, std::string key, std::optional<CatalogueKey> direct);
    // Frees, on the main thread, what abandoned loads left behind on a worker.
    void EmptyTrash();
    // Hands a load's result and pictures to the trash (worker thread).
    void Discard(std::shared_ptr<void>& result, LoadContext& context);
    std::shared_ptr<detail::KeyIndex> Index() const;
    // Runs on a worker. `direct` is set for files loaded by path, which have no key entry.
    void RunLoad(const std::shared_ptr<detail::LoadState>& state, const LoaderEntry& loader,
                 const std::optional<CatalogueKey>& direct);

    mutable std::mutex mutex_;
    std::filesystem::path contentRoot_;
    std::filesystem::path dataFolder_;
    mutable std::shared_ptr<detail::KeyIndex> index_;
    std::map<std::type_index, LoaderEntry> loaders_;
    KeyResolver resolver_;
    std::atomic<MediaDecoding> decoding_{MediaDecoding::Full};
    std::vector<std::shared_ptr<void>> trash_;
    std::unique_ptr<detail::DecodedAssets> decoded_;
    std::unique_ptr<detail::PackStore> packs_;
    // Last, so its threads are joined before anything their work uses goes.
    std::unique_ptr<detail::WorkerPool> workers_;
};

template <class T>
Catalogue::LoaderEntry Catalogue::MakeEntry(std::string kind, Loader<T> load) {
    return LoaderEntry{std::move(kind), [load = std::move(load)](LoadContext& context) -> std::shared_ptr<void> {
                           return std::const_pointer_cast<std::remove_const_t<T>>(load(context));
                       }};
}

template <class T>
void Catalogue::RegisterLoader(std::string kind, Loader<T> load) {
    LoaderEntry entry = MakeEntry<T>(std::move(kind), std::move(load));
    std::lock_guard lock(mutex_);
    loaders_[std::type_index(typeid(T))] = std::move(entry);
}

template <class T>
bool Catalogue::HasLoader() const {
    std::lock_guard lock(mutex_);
    return loaders_.count(std::type_index(typeid(T))) > 0;
}

template <class T>
std::shared_ptr<LoadHandle<T>> Catalogue::LoadAsync(std::string key) {
    return std::make_shared<LoadHandle<T>>(StartLoad(std::type_index(typeid(T)), std::move(key), false));
}

template <class T>
std::shared_ptr<LoadHandle<T>> Catalogue::LoadPathAsync(std::string path) {
    return std::make_shared<LoadHandle<T>>(StartLoad(std::type_index(typeid(T)), std::move(path), true));
}

template <class T>
std::shared_ptr<LoadHandle<T>> Catalogue::LoadPathAsync(std::string path, Loader<T> load) {
    return std::make_shared<LoadHandle<T>>(StartPathLoad(MakeEntry<T>("file", std::move(load)), std::move(path)));
}

}  // namespace platform::assets
