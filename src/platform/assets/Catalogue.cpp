/*
 * Finds records by key, loads them on worker threads and hands them to the main thread. A load
 * resolves its key through the JSON index (or a resolver), runs the record type's loader with a
 * LoadContext that collects pictures and texture-less sprites, and publishes the outcome in a
 * LoadState under that state's mutex. The handle's TakeResult then makes the textures on the main
 * thread. What an undelivered load made goes to a trash list, emptied when the next load, download
 * or scene is asked for and when the catalogue closes. Pack downloads by label and scene loads
 * start here too.
 */
#include "platform/assets/Catalogue.h"

#include <SDL_thread.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/RegularFile.h"
#include "platform/StaticReset.h"
#include "platform/assets/DecodedAssets.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/PackStore.h"
#include "platform/assets/PictureBatch.h"
#include "platform/assets/SafePath.h"
#include "platform/assets/WorkerPool.h"
#include "platform/media/MediaBackend.h"

namespace platform::assets {
namespace fs = std::filesystem;

namespace detail {

// catalogue/keys.json and catalogue/labels.json, read once per content folder.
struct KeyIndex {
    // Stays true when single entries are bad: those are noted in problems and skipped, and the
    // rest still resolve.
    bool readable = false;  // keys.json was read; without it no key resolves
    std::vector<std::string> problems;
    std::map<std::string, CatalogueKey> keys;
    std::map<std::string, std::vector<std::string>> labels;
};

// Shared by one load's handle and the worker job that runs it, so either may go first. The worker
// fills it in once; the handle empties it on release or destruction.
struct LoadState {
    // Set before the state reaches a worker and not changed after, so it is read without the
    // mutex.
    std::string key;
    // Atomic so that IsDone can poll without the mutex. Once the state is shared it is set with
    // the mutex held, so Wait cannot miss the signal.
    std::atomic<bool> done{false};
    // Set by the handle, and read by the worker before it starts, by the loader through
    // LoadContext::Cancelled, and once more before the result is stored.
    std::atomic<bool> cancelled{false};
    mutable std::mutex mutex;  // guards everything below
    mutable std::condition_variable doneSignal;
    bool failed = false;
    bool released = false;
    std::string error;
    std::string errorFile;  // the record file of a failed load, from the content folder
    // Untyped, so one state serves every record type; the shared_ptr still destroys the object as
    // the type it was made with.
    std::shared_ptr<void> result;
    // Keeps every picture the load used alive until the handle is released or destroyed, even
    // after TakeResult has emptied the sprite list.
    std::vector<std::shared_ptr<Picture>> pictures;
    // Sprites still waiting for their texture.
    std::vector<std::pair<std::shared_ptr<render::Sprite>, std::shared_ptr<Picture>>> sprites;
};

}  // namespace detail

namespace {

constexpr const char* kKeysFile = "catalogue/keys.json";
constexpr const char* kLabelsFile = "catalogue/labels.json";
constexpr const char* kMarkerFile = "content.json";

// A function-local static, so the slot exists as soon as anything asks for it, whatever the order
// of static initialization.
std::unique_ptr<Catalogue>& CurrentSlot() {
    static std::unique_ptr<Catalogue> current;
    return current;
}

const StaticResetRegistration resetCatalogue([] { Catalogue::ResetCurrent(); });

// Turns a failed read into a LoadError that names the file, which RunLoad then puts into the
// load's error text.
std::string ReadWholeFile(const fs::path& file) {
    auto read = ReadRegularFile(file);
    if (!read) throw LoadError("cannot read \"" + file.string() + "\": " + read.Error().reason);
    return std::move(read).Value();
}

// Parses a JSON file of the index; on failure notes the problem and returns false.
bool ParseIndexFile(const fs::path& root, const char* relative, rapidjson::Document& document,
                    std::vector<std::string>& problems) {
    const fs::path file = root / relative;
    if (!Files::IsFile(file)) {
        problems.push_back(std::string(relative) + ": missing");
        return false;
    }
    std::string text;
    try {
        text = ReadWholeFile(file);
    } catch (const std::exception& error) {
        problems.push_back(std::string(relative) + ": " + error.what());
        return false;
    }
    if (auto problem = platform::ParseJson(text, document)) {
        problems.push_back(std::string(relative) + ": " + *problem);
        return false;
    }
    if (!document.IsObject()) {
        problems.push_back(std::string(relative) + ": must hold a JSON object");
        return false;
    }
    return true;
}

// Does not stop at the first bad entry: each fault is noted and skipped, so one faulty record
// leaves the others usable. The three files are read independently, and a missing or wrong marker
// is only a noted problem.
std::shared_ptr<detail::KeyIndex> ReadIndex(const fs::path& root) {
    auto index = std::make_shared<detail::KeyIndex>();
    if (root.empty()) {
        index->problems.push_back("no content folder is set");
        return index;
    }
    if (!Files::IsFolder(root)) {
        index->problems.push_back("the content folder \"" + root.string() + "\" does not exist");
        return index;
    }

    rapidjson::Document marker;
    if (ParseIndexFile(root, kMarkerFile, marker, index->problems)) {
        const auto format = marker.FindMember("format");
        if (format == marker.MemberEnd() || !format->value.IsString() ||
            std::string_view(format->value.GetString()) != "beatduel-content")
            index->problems.push_back(std::string(kMarkerFile) + ": \"format\" must be \"beatduel-content\"");
    }

    rapidjson::Document keys;
    if (ParseIndexFile(root, kKeysFile, keys, index->problems)) {
        const auto members = keys.FindMember("keys");
        if (members == keys.MemberEnd() || !members->value.IsObject()) {
            index->problems.push_back(std::string(kKeysFile) + ": \"keys\" must be an object");
        } else {
            // Set before the entries are read, so an empty "keys" object is a readable index in
            // which no key is found, not a broken one.
            index->readable = true;
            for (const auto& member : members->value.GetObject()) {
                CatalogueKey entry;
                entry.key = member.name.GetString();
                const std::string where = std::string(kKeysFile) + ": key \"" + entry.key + "\": ";
                const auto& value = member.value;
                if (!value.IsObject()) {
                    index->problems.push_back(where + "must be an object");
                    continue;
                }
                const auto kind = value.FindMember("kind");
                const auto path = value.FindMember("path");
                const auto pack = value.FindMember("pack");
                if (kind == value.MemberEnd() || !kind->value.IsString()) {
                    index->problems.push_back(where + "\"kind\" must be a string");
                    continue;
                }
                entry.kind = kind->value.GetString();
                // The path is later appended to the content, pack or override folder, so it is
                // checked here before anything can open it.
                if (path == value.MemberEnd() || !path->value.IsString() || !IsSafeRelativePath(path->value.GetString())) {
                    index->problems.push_back(where + "\"path\" must be a relative path that stays inside its folder");
                    continue;
                }
                entry.path = path->value.GetString();
                // A missing, null or empty "pack" means the same: the record lives in the content
                // folder.
                if (pack != value.MemberEnd() && !pack->value.IsNull()) {
                    if (!pack->value.IsString() ||
                        (pack->value.GetStringLength() > 0 && !IsSafeName(pack->value.GetString()))) {
                        index->problems.push_back(where + "\"pack\" must be a plain pack name");
                        continue;
                    }
                    entry.pack = pack->value.GetString();
                }
                // std::move is only a cast, so entry.key is still whole when the map looks it up;
                // the move happens in the assignment after that. A key met again would replace the
                // earlier entry.
                index->keys[entry.key] = std::move(entry);
            }
        }
    }

    rapidjson::Document labels;
    if (ParseIndexFile(root, kLabelsFile, labels, index->problems)) {
        const auto members = labels.FindMember("labels");
        if (members == labels.MemberEnd() || !members->value.IsObject()) {
            index->problems.push_back(std::string(kLabelsFile) + ": \"labels\" must be an object");
        } else {
            for (const auto& member : members->value.GetObject()) {
                const std::string label = member.name.GetString();
                const std::string where = std::string(kLabelsFile) + ": label \"" + label + "\": ";
                if (!member.value.IsArray()) {
                    index->problems.push_back(where + "must be an array of keys");
                    continue;
                }
                // The label exists from here on even if none of its entries is usable.
                // DownloadAsync then finds it and gives a download that is done at once, not an
                // unknown-label error.
                auto& list = index->labels[label];
                for (const auto& key : member.value.GetArray()) {
                    if (!key.IsString()) {
                        index->problems.push_back(where + "every entry must be a key string");
                        continue;
                    }
                    // Skipped when keys.json could not be read, as otherwise every entry of every
                    // label would be reported on top of the one real problem.
                    if (index->readable && !index->keys.count(key.GetString()))
                        index->problems.push_back(where + "\"" + key.GetString() + "\" is not a key of " + kKeysFile);
                    // A key missing from keys.json is kept in the list after being noted;
                    // DownloadAsync passes over it because it finds no entry for it.
                    list.emplace_back(key.GetString());
                }
            }
        }
    }
    return index;
}

// Wording for error texts only. The override folder comes first, as it does in RunLoad; then a
// plain content path, or the path with the name of its pack.
std::string Describe(const CatalogueKey& entry) {
    if (!entry.root.empty()) return (entry.root / entry.path).string();
    if (entry.pack.empty()) return entry.path;
    return entry.path + " in asset pack \"" + entry.pack + "\"";
}

}  // namespace

// --- LoadContext -------------------------------------------------------------------------------

std::string LoadContext::ReadRecord() const { return ReadWholeFile(recordFile_); }

// Record paths start at the folder the record was found in (its pack, an override folder or the
// content folder), Content paths always at the content folder. Throws if the path could leave that
// folder or names no file, so callers get a file that existed a moment ago.
fs::path LoadContext::Resolve(std::string_view path, PathBase base) const {
    if (!IsSafeRelativePath(path))
        throw LoadError("\"" + std::string(path) + "\" is not a relative path inside the content folder");
    const bool inPack = base == PathBase::Record && !pack_.empty();
    const fs::path file = (base == PathBase::Record ? recordRoot_ : contentRoot_) / fs::path(std::string(path));
    if (!Files::IsFile(file)) {
        // True for a record with an override folder and no pack; the message then names that
        // folder, since "the content folder" would send the reader to the wrong place.
        const bool outside = base == PathBase::Record && recordRoot_ != contentRoot_ && pack_.empty();
        throw LoadError("\"" + std::string(path) + "\" does not exist" +
                        (inPack    ? " in asset pack \"" + pack_ + "\""
                         : outside ? " in \"" + recordRoot_.string() + "\""
                                   : std::string(" in the content folder")));
    }
    return file;
}

std::string LoadContext::ReadText(std::string_view path, PathBase base) const { return ReadWholeFile(Resolve(path, base)); }

// Defined here, where PictureBatch is a complete type, as deleting the one held by batch_
// requires.
LoadContext::LoadContext() = default;
LoadContext::~LoadContext() = default;

// With a batch, only the picture's size is read here and the pixels are left to the batch, so a
// loader can lay out its sprites without waiting. Without one, as in RunLoad's second try, a full
// load decodes on the spot and the error names the path that asked for it.
PictureInfo LoadContext::Picture(std::string_view path, PathBase base) {
    const fs::path file = Resolve(path, base);
    std::shared_ptr<detail::Picture> picture;
    try {
        picture = batch_ || decoding_ == MediaDecoding::SizesOnly ? decoded_->SizedPicture(file) : decoded_->GetPicture(file);
    } catch (const std::exception& error) {
        throw LoadError("picture \"" + std::string(path) + "\": " + error.what());
    }
    // A picture asked for twice, such as a sheet cut into many sprites, is kept and queued for
    // decoding once.
    if (std::find(pictures_.begin(), pictures_.end(), picture) == pictures_.end()) {
        pictures_.push_back(picture);
        if (batch_ && decoding_ == MediaDecoding::Full) batch_->Add(*picture);
    }
    // Known once sized, and never changed after.
    return PictureInfo{picture, std::string(path), picture->width, picture->height};
}

// Without a batch, Picture() has already decoded or sized each picture, so there is nothing left
// that could fail.
bool LoadContext::FinishPictures() { return !batch_ || batch_->Finish(detail::PictureBatch::Left::Decode); }

// Gives a sprite with its shape but no texture, because this runs on a worker; the pairing stored
// in sprites_ lets TakeResult add the texture later. An empty region means the whole picture.
SpritePtr LoadContext::MakeSprite(const PictureInfo& picture, const SpriteShape& shape) {
    if (!picture.picture) throw LoadError("a sprite needs a picture");
    const render::RectI r = shape.region;
    // Compares by subtraction so that a huge x plus width cannot overflow. In a picture 100 wide,
    // a region 40 wide may start at x = 60 (100 - 40) but not at 61.
    if (!r.Empty() && (r.x < 0 || r.y < 0 || r.x > picture.width - r.w || r.y > picture.height - r.h)) {
        throw LoadError("region [" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
                        ", " + std::to_string(r.h) + "] lies outside the " + std::to_string(picture.width) + "x" +
                        std::to_string(picture.height) + " picture \"" + picture.path + "\"");
    }
    // Written as a negation so that NaN is refused along with 0 and negative values.
    if (!(shape.pixelsPerUnit > 0.0f)) throw LoadError("pixelsPerUnit of \"" + picture.path + "\" must be above 0");
    auto sprite = std::make_shared<render::Sprite>();
    // The region is set even for a whole picture, so a sprite keeps its size without a texture.
    sprite->region = r.Empty() ? render::RectI{0, 0, picture.width, picture.height} : r;
    sprite->pivot = shape.pivot;
    sprite->pixelsPerUnit = shape.pixelsPerUnit;
    sprite->borders = shape.borders;
    sprites_.emplace_back(sprite, picture.picture);
    return sprite;
}

// Clips are asked for right here and not queued in a batch, so a bad one fails the loader at the
// call that names it. A sizes-only load asks for the length alone.
AudioClipPtr LoadContext::Clip(std::string_view path, PathBase base) {
    const fs::path file = Resolve(path, base);
    try {
        return decoded_->GetClip(file, decoding_ == MediaDecoding::SizesOnly ? audio::ClipForm::LengthOnly
                                                                              : audio::ClipForm::Automatic);
    } catch (const std::exception& error) {
        throw LoadError("clip \"" + std::string(path) + "\": " + error.what());
    }
}

// Lets a long loader stop early. The pointer leads into the LoadState, which outlives the context
// because the job holds a reference to it.
bool LoadContext::Cancelled() const { return cancelled_ && cancelled_->load(); }

// --- LoadHandleBase ----------------------------------------------------------------------------

LoadHandleBase::LoadHandleBase(std::shared_ptr<detail::LoadState> state) : state_(std::move(state)) {}

LoadHandleBase::~LoadHandleBase() {
    // Nobody can take the result any more: queued work for it is skipped, and what it holds is
    // freed here, on the main thread, where textures may be freed.
    std::shared_ptr<void> result;
    std::vector<std::shared_ptr<detail::Picture>> pictures;
    std::vector<std::pair<std::shared_ptr<render::Sprite>, std::shared_ptr<detail::Picture>>> sprites;
    // Declared last so that it is destroyed first: the mutex is free again before the result,
    // pictures and sprites above are destroyed. A worker still running finds cancelled set when it
    // takes this lock and sends its own result to the trash.
    std::lock_guard lock(state_->mutex);
    state_->cancelled = true;
    result = std::move(state_->result);
    pictures = std::move(state_->pictures);
    sprites = std::move(state_->sprites);
}

const std::string& LoadHandleBase::Key() const { return state_->key; }

// Pairs with the release stores in RunLoad and Release, so a caller that sees true also sees what
// was written before them.
bool LoadHandleBase::IsDone() const { return state_->done.load(std::memory_order_acquire); }

// Can still turn true after a load that ended well, when TakeResult fails to make a texture.
bool LoadHandleBase::Failed() const {
    std::lock_guard lock(state_->mutex);
    return state_->failed;
}

std::string LoadHandleBase::Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

// Reads text and file under one lock so that they belong to the same failure. The file is empty
// when the load failed before its record was found, or was released, abandoned or had no loader.
platform::Error LoadHandleBase::Failure() const {
    std::lock_guard lock(state_->mutex);
    return platform::Error{state_->error, state_->errorFile};
}

bool LoadHandleBase::IsReleased() const {
    std::lock_guard lock(state_->mutex);
    return state_->released;
}

// May be called again without effect. A finished load keeps its outcome, so Failed stays as it was
// and IsReleased tells the difference; TakeResult gives nullptr from now on.
void LoadHandleBase::Release() {
    std::shared_ptr<void> result;
    std::vector<std::shared_ptr<detail::Picture>> pictures;
    std::vector<std::pair<std::shared_ptr<render::Sprite>, std::shared_ptr<detail::Picture>>> sprites;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->released) return;
        state_->released = true;
        state_->cancelled = true;
        result = std::move(state_->result);
        pictures = std::move(state_->pictures);
        sprites = std::move(state_->sprites);
        // An unfinished load ends here as failed, so Wait returns without the worker. When the
        // worker gets to the state, it sees cancelled and done, and only discards what it made.
        if (!state_->done) {
            state_->failed = true;
            state_->error = "the load of \"" + state_->key + "\" was released before it finished";
            state_->done.store(true, std::memory_order_release);
            state_->doneSignal.notify_all();
        }
    }
    // Freed here, outside the lock, on the caller's (main) thread, where textures may be freed.
}

void LoadHandleBase::Wait() const {
    std::unique_lock lock(state_->mutex);
    state_->doneSignal.wait(lock, [this] { return state_->done.load(); });
}

// Must run on the main thread, since the first call makes the textures. Later calls return the
// same result without that work. Gives nullptr while the load is running and after it failed or
// was released.
std::shared_ptr<void> LoadHandleBase::TakeResult() {
    std::lock_guard lock(state_->mutex);
    if (!state_->done || state_->failed || state_->released) return nullptr;
    if (!state_->sprites.empty()) {
        auto* backend = media::MediaBackend::Current();
        // The sprite list is left as it is, so a later call made with a backend present still
        // gives the sprites their textures.
        if (backend == nullptr) return state_->result;  // headless logic: shapes only, no textures
        render::RenderDevice& device = backend->Device();
        try {
            for (auto& [sprite, picture] : state_->sprites) {
                // Several loads may share one picture, so the state's own mutex is not enough to
                // guard its texture and pixels.
                std::lock_guard pictureLock(picture->mutex);
                if (!picture->texture && !picture->decoded) {
                    // Sized only: decoded when first drawn, if ever.
                    picture->texture = device.CreateTextureWhenDrawn(
                        {picture->width, picture->height}, [file = picture->file] { return render::DecodeImageFile(file); });
                } else if (!picture->texture) {
                    picture->texture = device.CreateTexture(picture->pixels);
                    // The texture has them now; another load of this picture reuses the texture.
                    picture->pixels = render::DecodedImage{};
                }
                // The sprite's texture keeps the picture's cache entry alive.
                sprite->texture = std::shared_ptr<render::Texture>(picture, picture->texture.get());
            }
        } catch (const std::exception& error) {
            // The load stays done but now counts as failed, so every later call returns nullptr at
            // the top. The sprites and pictures stay in the state until the handle is released or
            // destroyed.
            state_->failed = true;
            state_->error = "cannot load \"" + state_->key + "\": making a texture failed: " + error.what();
            state_->result.reset();
            return nullptr;
        }
        // An empty list marks the textures as made. The result's sprites hold on to their pictures
        // through their textures.
        state_->sprites.clear();
    }
    return state_->result;
}

// --- LabelDownload and SceneLoad ---------------------------------------------------------------

LabelDownload::LabelDownload(std::string label, std::vector<std::shared_ptr<PackDownload>> downloads, std::string error)
    : label_(std::move(label)), downloads_(std::move(downloads)), error_(std::move(error)) {}

// With no downloads this is true at once, which covers both a label whose packs are all installed
// and an unknown label, told apart by Failed.
bool LabelDownload::IsDone() const {
    return std::all_of(downloads_.begin(), downloads_.end(), [](const auto& download) { return download->IsDone(); });
}

// Weighs packs by size: one finished pack of 3 MB and one of 1 MB that is half copied give 3.5 / 4
// = 0.875. It is 1 once all have ended, failed ones included, so check Failed as well.
float LabelDownload::PercentComplete() const {
    if (IsDone()) return 1.0f;
    std::int64_t total = 0, done = 0;
    for (const auto& download : downloads_) {
        total += download->TotalBytes();
        // An ended download counts with its full size, even a failed one, so the bar does not fall
        // back while the others go on.
        done += download->IsDone() ? download->TotalBytes() : download->BytesDownloaded();
    }
    if (total <= 0) return 0.0f;
    return std::min(0.999f, static_cast<float>(static_cast<double>(done) / static_cast<double>(total)));
}

// Can be true before IsDone: one failed pack is enough while the others are still being copied.
bool LabelDownload::Failed() const {
    if (!error_.empty()) return true;
    return std::any_of(downloads_.begin(), downloads_.end(),
                       [](const auto& download) { return download->IsDone() && download->Failed(); });
}

void LabelDownload::Cancel() {
    for (const auto& download : downloads_) {
        if (!download->IsDone()) download->Cancel();
    }
}

// The label's own error comes first, then that of the first failed pack; DownloadAsync lists the
// packs in name order, so the choice does not depend on which failed first.
std::string LabelDownload::Error() const {
    if (!error_.empty()) return error_;
    for (const auto& download : downloads_) {
        if (download->IsDone() && download->Failed()) return download->Error();
    }
    return {};
}

// loadsBefore is the engine's count of scene loads just before this one was asked for; IsDone
// waits for the count to pass it, as from 4 to 5.
SceneLoad::SceneLoad(std::string key, Engine* engine, int loadsBefore, std::string error)
    : key_(std::move(key)), engine_(engine), loadsBefore_(loadsBefore), error_(std::move(error)) {}

// An error means nothing was started, so there is nothing to wait for. The stored engine is
// compared with the running one before it is used, so the pointer is not followed once that engine
// is no longer current.
bool SceneLoad::IsDone() const {
    if (!error_.empty()) return true;
    // The engine builds the scene at the end of the frame in which it was asked for.
    return engine_ != nullptr && Engine::TryCurrent() == engine_ && engine_->SceneLoadCount() > loadsBefore_;
}

// --- Catalogue ---------------------------------------------------------------------------------

Catalogue::Catalogue()
    : decoded_(std::make_unique<detail::DecodedAssets>()),
      packs_(std::make_unique<detail::PackStore>([this] { return detail::PackFolders{ContentRoot(), DataFolder(), AssetPacks::StoreUrl()}; })),
      // The image decoders keep an error text per thread, which SDL frees only when asked to.
      workers_(std::make_unique<detail::WorkerPool>(
          static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 3u, 9u)) - 1, [] { SDL_TLSCleanup(); })) {}

Catalogue::~Catalogue() {
    // Workers first: their work uses the caches and the pack store.
    workers_.reset();
    packs_.reset();
    // Comes after the workers have stopped, because a load they were still ending may add to the
    // trash.
    EmptyTrash();
}

// Made on first use. No lock guards the slot, so the first call and ResetCurrent belong on the
// main thread.
Catalogue& Catalogue::Current() {
    auto& current = CurrentSlot();
    if (!current) current = std::make_unique<Catalogue>();
    return *current;
}

// References from Current() end here. The next call makes a new catalogue, to which folders,
// loaders and the resolver must be given again.
void Catalogue::ResetCurrent() { CurrentSlot().reset(); }

// Each load reads this once when a worker starts it, so a change reaches queued loads but not
// those already running.
void Catalogue::SetMediaDecoding(MediaDecoding decoding) { decoding_ = decoding; }

MediaDecoding Catalogue::GetMediaDecoding() const { return decoding_; }

// Stored as an absolute path, so a later change of the working folder does not move it. Dropping
// the index makes the next use read the new folder's files; whoever holds the old index keeps it
// whole. An empty folder means none is set.
void Catalogue::SetContentRoot(fs::path folder) {
    std::lock_guard lock(mutex_);
    contentRoot_ = folder.empty() ? fs::path{} : fs::absolute(folder).lexically_normal();
    index_.reset();
}

fs::path Catalogue::ContentRoot() const {
    std::lock_guard lock(mutex_);
    return contentRoot_;
}

// An empty folder goes back to the platform's own data folder.
void Catalogue::SetDataFolder(fs::path folder) {
    std::lock_guard lock(mutex_);
    dataFolder_ = folder.empty() ? fs::path{} : fs::absolute(folder).lexically_normal();
}

// The inner block ends the lock before the platform is asked for its folder.
fs::path Catalogue::DataFolder() const {
    {
        std::lock_guard lock(mutex_);
        if (!dataFolder_.empty()) return dataFolder_;
    }
    return platform::DataFolder::Path();
}

// The resolver is asked only for keys that a readable keys.json does not have. Workers call it,
// possibly several at once, so it must be able to run on any thread.
void Catalogue::SetKeyResolver(KeyResolver resolver) {
    std::lock_guard lock(mutex_);
    resolver_ = std::move(resolver);
}

// Reading under the lock makes simultaneous first callers wait for one read and not each do their
// own. The index is not changed once built, so callers use the returned pointer without the lock.
std::shared_ptr<detail::KeyIndex> Catalogue::Index() const {
    std::lock_guard lock(mutex_);
    if (!index_) index_ = ReadIndex(contentRoot_);
    return index_;
}

std::vector<CatalogueKey> Catalogue::Keys() const {
    std::vector<CatalogueKey> keys;
    for (const auto& [name, entry] : Index()->keys) keys.push_back(entry);
    return keys;
}

std::map<std::string, std::vector<std::string>> Catalogue::Labels() const { return Index()->labels; }

// Looks in keys.json alone and does not ask the resolver, so a key not found here may still load.
std::optional<CatalogueKey> Catalogue::FindKey(std::string_view key) const {
    const auto index = Index();
    const auto found = index->keys.find(std::string(key));
    if (found == index->keys.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> Catalogue::IndexProblems() const { return Index()->problems; }

std::size_t Catalogue::LivePictureCount() const { return decoded_->LivePictureCount(); }
std::size_t Catalogue::LiveClipCount() const { return decoded_->LiveClipCount(); }
std::size_t Catalogue::PictureDecodes() const { return decoded_->PictureDecodes(); }
std::size_t Catalogue::ClipDecodes() const { return decoded_->ClipDecodes(); }
std::vector<fs::path> Catalogue::DecodedPictureFiles() const { return decoded_->DecodedPictureFiles(); }
std::vector<fs::path> Catalogue::LivePictureFiles() const { return decoded_->LivePictureFiles(); }

std::size_t Catalogue::TrashCount() const {
    std::lock_guard lock(mutex_);
    return trash_.size();
}

// Swaps the list out under the lock and destroys it after, so workers adding to the trash do not
// wait while textures are freed. Main thread only, for the same textures.
void Catalogue::EmptyTrash() {
    std::vector<std::shared_ptr<void>> trash;
    {
        std::lock_guard lock(mutex_);
        trash.swap(trash_);
    }
}

// With direct set, the key is itself a path in the content folder and the index is not consulted.
// The loader is copied under the lock, so the load does not depend on the registry afterwards.
std::shared_ptr<detail::LoadState> Catalogue::StartLoad(std::type_index type, std::string key, bool direct) {
    LoaderEntry loader;
    {
        std::lock_guard lock(mutex_);
        const auto found = loaders_.find(type);
        if (found != loaders_.end()) loader = found->second;
    }
    if (!loader.load) {
        // A missing loader gives a state that is already done and failed, so the caller meets it
        // through the handle like any other failure. No other thread has the state yet, so no lock
        // is needed.
        auto state = std::make_shared<detail::LoadState>();
        state->key = std::move(key);
        state->failed = true;
        state->error = "cannot load \"" + state->key + "\": no loader is registered for this record type";
        state->done = true;
        return state;
    }
    std::optional<CatalogueKey> file;
    if (direct) file = CatalogueKey{key, loader.kind, key, "", {}};
    return Post(std::move(loader), std::move(key), std::move(file));
}

// Uses the loader it is given and not the registered one; the path serves as key and as place in
// the content folder.
std::shared_ptr<detail::LoadState> Catalogue::StartPathLoad(LoaderEntry loader, std::string path) {
    CatalogueKey file{path, loader.kind, path, "", {}};
    return Post(std::move(loader), std::move(path), std::move(file));
}

std::shared_ptr<detail::LoadState> Catalogue::Post(LoaderEntry loader, std::string key,
                                                   std::optional<CatalogueKey> direct) {
    // Loads are asked for on the main thread, which makes this a regular moment to free what
    // workers have discarded.
    EmptyTrash();
    auto state = std::make_shared<detail::LoadState>();
    state->key = std::move(key);
    // The job keeps the state alive by itself, so the handle may be dropped first. It holds the
    // catalogue by plain pointer, which works because the destructor ends the workers before
    // anything else.
    workers_->Post([this, state, loader = std::move(loader), direct = std::move(direct)](bool cancelled) {
        // The pool is closing and the job will not run. The state is still marked done, or a
        // thread in Wait would sleep forever.
        if (cancelled) {
            std::lock_guard lock(state->mutex);
            state->failed = true;
            state->error = "the load of \"" + state->key + "\" was abandoned: the catalogue closed";
            state->done = true;
            state->doneSignal.notify_all();
            return;
        }
        RunLoad(state, loader, direct);
    });
    return state;
}

// Loads a picture without any record file: "ui/icon" is read from resources/ui/icon.png and
// becomes a sprite of the whole picture, while the key in messages stays "ui/icon".
std::shared_ptr<LoadHandle<const render::Sprite>> Catalogue::LoadResourceAsync(std::string path) {
    LoaderEntry loader{"resource", [](LoadContext& context) -> std::shared_ptr<void> {
                           const PictureInfo picture = context.Picture(context.RecordPath(), PathBase::Content);
                           // The const is cast away only to fit the untyped result; the handle
                           // gives it out as const again.
                           return std::const_pointer_cast<render::Sprite>(context.MakeSprite(picture, SpriteShape{}));
                       }};
    CatalogueKey resource{path, "resource", "resources/" + path + ".png", "", {}};
    return std::make_shared<LoadHandle<const render::Sprite>>(Post(std::move(loader), std::move(path), std::move(resource)));
}

// RunLoad calls this with the load's own mutex held, so the order is load state first, then
// mutex_. Code that holds mutex_ must not take a load state's mutex, or the two could block each
// other.
void Catalogue::Discard(std::shared_ptr<void>& result, LoadContext& context) {
    // What a load that will not be delivered made may share pictures that already have
    // textures (another record shows them); the last reference to one must go on the main
    // thread, so all of it goes to the trash that the main thread empties.
    std::lock_guard trashLock(mutex_);
    trash_.push_back(std::move(result));
    for (auto& picture : context.pictures_) trash_.push_back(std::move(picture));
    for (auto& sprite : context.sprites_) {
        trash_.push_back(std::move(sprite.first));
        trash_.push_back(std::move(sprite.second));
    }
    // The lists hold only moved-from entries by now; clearing them lets RunLoad call the loader
    // again with the same context.
    context.pictures_.clear();
    context.sprites_.clear();
}

// Runs on a worker: finds the entry, fills the context, calls the loader, then publishes the
// result or the error. Exceptions derived from std::exception become the state's error text, so
// the handle reports them and they do not end the worker.
void Catalogue::RunLoad(const std::shared_ptr<detail::LoadState>& state, const LoaderEntry& loader,
                        const std::optional<CatalogueKey>& direct) {
    LoadContext context;
    std::shared_ptr<void> result;
    std::string error;
    std::string errorFile;
    // A load released while it waited in the queue skips all the work and goes straight to the
    // end, where it is marked done.
    if (!state->cancelled) {
        const std::string& key = state->key;
        std::string where = "cannot load \"" + key + "\"";
        try {
            CatalogueKey entry;
            if (direct) {
                entry = *direct;
                if (!IsSafeRelativePath(entry.path))
                    throw LoadError("\"" + entry.path + "\" is not a relative path inside the content folder");
            } else {
                const auto index = Index();
                if (!index->readable) {
                    throw LoadError(index->problems.empty() ? std::string("the catalogue has no keys")
                                                            : index->problems.front());
                }
                const auto found = index->keys.find(key);
                if (found != index->keys.end()) {
                    entry = found->second;
                } else {
                    // Copied so that it runs without mutex_ held; it may be slow or ask the
                    // catalogue something itself.
                    KeyResolver resolver;
                    {
                        std::lock_guard lock(mutex_);
                        resolver = resolver_;
                    }
                    std::optional<CatalogueKey> resolved;
                    if (resolver) resolved = resolver(key);
                    if (!resolved) throw LoadError(std::string("no such key in ") + kKeysFile);
                    entry = *resolved;
                }
                // Also checks what the resolver gave. It keeps a loader from reading a record
                // meant for another type. Direct loads take their kind from the loader and need no
                // check.
                if (entry.kind != loader.kind) {
                    throw LoadError("it is a \"" + entry.kind + "\" record, not a \"" + loader.kind + "\" record (" +
                                    kKeysFile + ")");
                }
            }
            where += " (" + Describe(entry) + ")";
            // Noted before the steps that can fail on the file, so their errors carry it: path
            // "a.json" in pack "songs" gives "packs/songs/a.json".
            errorFile = entry.pack.empty() ? entry.path : "packs/" + entry.pack + "/" + entry.path;
            context.key_ = key;
            context.kind_ = entry.kind;
            context.pack_ = entry.pack;
            context.recordPath_ = entry.path;
            context.contentRoot_ = ContentRoot();
            context.recordRoot_ = context.contentRoot_;
            context.decoded_ = decoded_.get();
            context.decoding_ = decoding_.load();
            context.batch_ = std::make_unique<detail::PictureBatch>(*decoded_, *workers_);
            context.cancelled_ = &state->cancelled;
            // An override folder wins over the pack: the record is read from there and the pack
            // need not be installed.
            if (!entry.root.empty()) {
                context.recordRoot_ = entry.root;
            } else if (!entry.pack.empty()) {
                if (!packs_->IsInstalled(entry.pack))
                    throw LoadError("it lives in asset pack \"" + entry.pack + "\", which is not installed");
                context.recordRoot_ = packs_->InstalledFolder(entry.pack);
            }
            context.recordFile_ = context.recordRoot_ / entry.path;
            if (!Files::IsFile(context.recordFile_)) throw LoadError("the record file does not exist");
            result = loader.load(context);
            if (!result) throw LoadError("the loader gave nothing");
            if (!context.FinishPictures()) {
                // A picture whose header read well did not decode. Load again, each picture
                // decoded as the loader asks for it, so the error says where it is used.
                Discard(result, context);
                // Without a batch, Picture() decodes at the call, which is what makes the second
                // error name the right picture.
                context.batch_.reset();
                // A loader can therefore run twice for one load, so it must not rely on being
                // called once.
                result = loader.load(context);
                if (!result) throw LoadError("the loader gave nothing");
            }
        } catch (const std::exception& failure) {
            error = where + ": " + failure.what();
            // A file of an installed pack that does not load may be a damaged copy.
            if (!context.pack_.empty() && context.recordRoot_ != context.contentRoot_) {
                // Reached only once the pack was found installed: before that the record folder is
                // still the content folder. If the check reports no damage, the error stays as it
                // is.
                if (auto damage = packs_->CheckAfterFailedLoad(context.pack_))
                    error += " (the installed asset pack \"" + context.pack_ + "\" is damaged: " + *damage +
                             "; it is being installed again)";
            }
        }
    }

    // Nothing of the load's pictures is touched by a worker past this point.
    if (context.batch_) context.batch_->Finish(detail::PictureBatch::Left::Drop);
    auto toTrash = [this, &result, &context] { Discard(result, context); };
    std::lock_guard lock(state->mutex);
    // Release and the handle's destructor set the flag under this same mutex. So either they come
    // first and it is seen here, or they come later and find the result in the state to free it;
    // it cannot be left behind.
    if (state->cancelled) {
        // Released or dropped meanwhile.
        toTrash();
        // Release has already marked the load done with its own error; the handle's destructor has
        // not, so it is done here.
        if (!state->done) {
            state->failed = true;
            state->error = "the load of \"" + state->key + "\" was released before it finished";
            state->done.store(true, std::memory_order_release);
            state->doneSignal.notify_all();
        }
        return;
    }
    if (!error.empty()) {
        state->errorFile = errorFile;
        // A loader that failed midway may have left pictures that other records show, so they take
        // the same way to the main thread.
        toTrash();
        state->failed = true;
        state->error = std::move(error);
    } else {
        state->result = std::move(result);
        state->pictures = std::move(context.pictures_);
        state->sprites = std::move(context.sprites_);
    }
    // Stored last, so whoever polls IsDone and sees true finds the result or the error complete.
    state->done.store(true, std::memory_order_release);
    state->doneSignal.notify_all();
}

// Takes a label or a single key, the label first if both exist. An unknown name gives a
// LabelDownload that is done and failed at once.
std::shared_ptr<LabelDownload> Catalogue::DownloadAsync(std::string label) {
    EmptyTrash();
    const auto index = Index();
    std::vector<std::string> keys;
    std::string error;
    if (const auto found = index->labels.find(label); found != index->labels.end()) {
        keys = found->second;
    } else if (index->keys.count(label)) {
        keys.push_back(label);
    } else {
        error = "no label or key \"" + label + "\" in the catalogue";
    }
    // A set, so a pack is asked for once however many keys live in it: three keys in pack "songs"
    // and one in the content folder give a single download.
    std::set<std::string> packs;
    for (const auto& key : keys) {
        if (const auto entry = index->keys.find(key); entry != index->keys.end() && !entry->second.pack.empty())
            packs.insert(entry->second.pack);
    }
    std::vector<std::shared_ptr<PackDownload>> downloads;
    for (const auto& pack : packs) {
        // Installed packs are left out, so they count neither in the progress nor in the total
        // size.
        if (!packs_->IsInstalled(pack)) downloads.push_back(packs_->Download(pack));
    }
    return std::make_shared<LabelDownload>(std::move(label), std::move(downloads), std::move(error));
}

// Any failed check leaves the engine untouched and gives a SceneLoad that is done at once with
// that error. A scene that is not in the catalogue is fine as long as the engine has it
// registered.
std::shared_ptr<SceneLoad> Catalogue::LoadSceneAsync(std::string key) {
    EmptyTrash();
    Engine* engine = Engine::TryCurrent();
    std::string error;
    const auto entry = FindKey(key);
    // Must stay the first check, since the last one uses the engine.
    if (engine == nullptr) {
        error = "cannot open scene \"" + key + "\": no engine is running";
    } else if (entry && entry->kind != "scene") {
        error = "cannot open scene \"" + key + "\": it is a \"" + entry->kind + "\" record";
    } else if (entry && !entry->pack.empty() && !packs_->IsInstalled(entry->pack)) {
        error = "cannot open scene \"" + key + "\": it lives in asset pack \"" + entry->pack + "\", which is not installed";
    } else if (!engine->HasScene(key)) {
        error = "cannot open scene \"" + key + "\": no scene of that name is registered";
    }
    // Read before the scene is asked for, so that its own load is the one that raises the count.
    const int loadsBefore = engine ? engine->SceneLoadCount() : 0;
    // No error means the engine is there, as a missing one set the error above.
    if (error.empty()) engine->LoadScene(key);
    return std::make_shared<SceneLoad>(std::move(key), engine, loadsBefore, std::move(error));
}

}  // namespace platform::assets
