// The asset catalogue over a small content folder written by the test, with a record type and
// loader of the test's own: background loads polled by routines, textures made on the main
// thread, release, shared decodes, errors that name the key and the file, records in packs,
// downloads by label and scenes by key.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include "AssetFixture.h"
#include "platform/DataFolder.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/Texture.h"

namespace {

namespace fs = std::filesystem;
using namespace assets_test;
using platform::assets::AssetPacks;
using platform::assets::Catalogue;
using platform::assets::LoadContext;
using platform::assets::LoadError;
using platform::assets::LoadHandle;

// Holds loads that pass through it until the test opens it.
class Gate {
public:
    // Counts the caller before it blocks, so once Waiting() returns 1 the test knows a loader has
    // arrived here. The wait gives up the mutex while it sleeps, which lets the main thread call
    // Waiting and Open. With the gate open the predicate holds at once and the caller passes
    // straight through.
    void Wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        opened_.wait(lock, [this] { return open_; });
        --waiting_;
    }
    int Waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    // Changes open_ under the lock, so a loader between testing the predicate and falling asleep
    // cannot miss the wake-up. All waiters are woken, since more than one load may be held.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    // Holds later arrivals. A woken loader that has not yet tested open_ again would also stay, so
    // close the gate before starting the load to be held.
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    // Starts open, so a record with the word gate loads normally unless a test closes it.
    bool open_ = true;
    int waiting_ = 0;
};
// A global because LoadTestRecord is a plain function with no fixture to reach. It outlives each
// test, so the fixture opens it at both ends.
Gate gate;

// A record of the test's own: words naming what to load.
struct TestRecord {
    // Shows the last picture named in the record, whole; region is a part cut from the picture
    // named most recently before it.
    platform::assets::SpritePtr sprite;
    platform::assets::SpritePtr region;
    platform::assets::AudioClipPtr clip;
    // The thread that ran the loader, to be compared with the test's own.
    std::thread::id loadedOn;
};

// Carries out the record's words from left to right. For "picture art/a.png region 0 0 8 8 clip
// audio/a.wav" it makes a sprite of the whole picture, then a second sprite of its 8x8 corner,
// then takes the clip. An empty record gives a TestRecord with no assets.
std::shared_ptr<TestRecord> LoadTestRecord(LoadContext& context) {
    auto record = std::make_shared<TestRecord>();
    record->loadedOn = std::this_thread::get_id();
    std::istringstream words(context.ReadRecord());
    // Kept outside the loop, so that a region word can cut from a picture read in an earlier
    // round.
    platform::assets::PictureInfo picture;
    for (std::string word; words >> word;) {
        std::string path;
        if (word == "gate") {
            gate.Wait();
        } else if (word == "picture") {
            words >> path;
            picture = context.Picture(path);
            // An empty shape stands for the whole picture. A second picture word replaces this
            // sprite.
            record->sprite = context.MakeSprite(picture, {});
        } else if (word == "region") {
            platform::assets::SpriteShape shape;
            words >> shape.region.x >> shape.region.y >> shape.region.w >> shape.region.h;
            // A fixed pivot that lets a test check that the shape's pivot reaches the sprite.
            shape.pivot = {0.5f, 0.0f};
            record->region = context.MakeSprite(picture, shape);
        } else if (word == "clip") {
            words >> path;
            record->clip = context.Clip(path);
        } else {
            // States only what is wrong. The tests expect the catalogue to add the record's file
            // to the message.
            throw LoadError("unknown word \"" + word + "\"");
        }
    }
    return record;
}

// A type that no loader is registered for, to provoke that error.
struct Unregistered {};

// Waits for an operation in a routine, as the game's loading routines do.
class Waiter : public platform::Component {
public:
    // Must be set before the component's first active frame, when the routine starts and reads it.
    std::shared_ptr<const platform::AsyncOperation> operation;
    bool resumed = false;

protected:
    void OnFirstActive() override { StartRoutine(WaitForIt(), "wait for the load"); }

private:
    // The wait object is a local of the coroutine, so it lives on while the routine is suspended.
    // The flag is set only after the wait has ended.
    platform::Routine WaitForIt() {
        platform::WaitFor wait(operation);
        co_await wait;
        resumed = true;
    }
};

// Builds a content folder with good and broken records, one pack and an index, and then gives it
// to the catalogue. Each record file holds words for LoadTestRecord, so a test picks the behaviour
// it needs by key. The game comes from HeadlessGame without a render device; tests that need
// textures add a MediaBackend.
class CatalogueTest : public ::testing::Test {
protected:
    CatalogueTest() {
        // The gate and the bandwidth limit are shared by the whole process, so both are set here
        // whatever an earlier test did.
        gate.Open();
        AssetPacks::SetBandwidthLimit(0);
        content.WritePicture("art/a.png", 32, 16, {255, 0, 0, 255});
        content.WritePicture("art/b.png", 8, 8, {0, 255, 0, 255});
        content.WritePicture("resources/WeekBG/Test.png", 4, 2, {0, 0, 255, 255});
        content.Write("art/corrupt.png", "this is no picture");
        content.WritePicture("art/big.png", 64, 64, {1, 2, 3, 255});
        // A good header, then the pixels cut short: the size reads, the decode fails.
        const std::string whole = content.Read("art/big.png");
        content.Write("art/truncated.png", whole.substr(0, whole.size() - 30));
        content.WriteClip("audio/a.wav", 1000);
        // Writes the words as the record's file and adds a key for it. The default kind has to
        // equal the name given to RegisterLoader below; aweek uses another kind to provoke a
        // mismatch.
        auto record = [&](const std::string& key, const std::string& words, const std::string& kind = "test") {
            content.Write("catalogue/rec/" + key + ".json", words);
            content.AddKey(key, kind, "catalogue/rec/" + key + ".json");
        };
        record("one", "picture art/a.png region 0 0 8 8 clip audio/a.wav");
        record("two", "picture art/a.png clip audio/a.wav");
        record("gated", "gate picture art/b.png");
        record("badpicture", "picture art/missing.png");
        record("corrupt", "picture art/corrupt.png");
        record("truncated", "picture art/a.png picture art/truncated.png");
        record("pairthengate", "picture art/a.png picture art/b.png gate");
        // Columns 30 to 38 reach past the picture's width of 32.
        record("badregion", "picture art/a.png region 30 0 8 8");
        record("badword", "picture art/a.png sparkle");
        // Takes a picture that other records use, stops at the gate and then fails on the unknown
        // word, so a test decides when the failure comes.
        record("sharedthenbad", "picture art/a.png gate sparkle");
        record("escape", "picture ../outside.png");
        record("aweek", "", "week");
        // The file is never written, so the key is found but its record is not.
        content.AddKey("missingfile", "test", "catalogue/rec/nope.json");
        content.AddKey("packed", "test", "catalogue/rec/packed.json", "lumara");
        content.AddKey("Menu", "scene", "catalogue/scenes/Menu.json");
        content.AddKey("PackedScene", "scene", "catalogue/scenes/PackedScene.json", "lumara");
        content.AddLabel("default", {"one", "two"});
        content.AddLabel("lumara", {"PackedScene", "packed"});
        // Comes after the last AddKey and AddLabel, which only collect entries, and before the
        // catalogue is given the folder.
        content.WriteIndex();
        FixtureContent pack;  // only to build the pack's bytes
        pack.WriteClip("p.wav", 500);
        // The record names a clip that is only in the pack and a picture that is only in the
        // content folder, so loading it needs both places. The clip has 500 frames against 1000 in
        // audio/a.wav, which tells the two apart.
        content.WritePack("lumara", {{"catalogue/rec/packed.json", "picture art/b.png clip audio/p.wav"},
                                     {"audio/p.wav", pack.Read("p.wav")},
                                     {"catalogue/scenes/PackedScene.json", "{}"}});
        catalogue().SetContentRoot(content.Root());
        catalogue().RegisterLoader<TestRecord>("test", LoadTestRecord);
    }
    // Runs before the members are destroyed, so a worker still held after a failed ASSERT can
    // leave while the game and the content folder exist.
    ~CatalogueTest() override { gate.Open(); }

    static Catalogue& catalogue() { return Catalogue::Current(); }
    // Blocks the calling thread until the load ends. A failure is reported here and the result is
    // then null, so tests that go on to use the record check it first.
    template <class T>
    std::shared_ptr<T> Loaded(const std::shared_ptr<LoadHandle<T>>& handle) {
        handle->Wait();
        EXPECT_FALSE(handle->Failed()) << handle->Error();
        return handle->Result();
    }
    // The ASSERTs leave only this helper; a test goes on after a failed install and fails at its
    // next check.
    void InstallPack() {
        auto download = AssetPacks::Download("lumara");
        ASSERT_TRUE(StepUntil(game, [&] { return download->IsDone(); }));
        ASSERT_FALSE(download->Failed()) << download->Error();
    }

    testing_support::HeadlessGame game;
    FixtureContent content;
};

TEST_F(CatalogueTest, ALoadRunsOnAWorkerAndARoutineWaitsForIt) {
    gate.Close();
    auto handle = catalogue().LoadAsync<TestRecord>("gated");
    // Frames go on while the worker is held up inside the load.
    ASSERT_TRUE(StepUntil(game, [] { return gate.Waiting() == 1; }));
    game.StepFrames(10);
    EXPECT_FALSE(handle->IsDone());
    EXPECT_EQ(handle->Result(), nullptr) << "no result before done";

    // On the manual clock a routine's wait for a load holds its frame until the load is done, so
    // the load is let go before the routine starts waiting.
    gate.Open();
    // The operation is assigned right after AddComponent, before any further frame is stepped, so
    // it is in place when the routine starts.
    auto& waiter = game.MakeObject("waiter").AddComponent<Waiter>();
    waiter.operation = handle;
    ASSERT_TRUE(StepUntil(game, [&] { return waiter.resumed; }));
    EXPECT_TRUE(handle->IsDone());
    EXPECT_FALSE(handle->Failed()) << handle->Error();
    auto record = handle->Result();
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->loadedOn, std::this_thread::get_id()) << "decoding belongs on a worker";
    EXPECT_EQ(handle->Key(), "gated");
}

// The loader reaches the gate only after both Picture calls have returned. Seeing two decodes
// while it is held there means it did not do them later itself.
TEST_F(CatalogueTest, ThePicturesOfARecordDecodeOnOtherWorkersWhileItsLoaderGoesOn) {
    gate.Close();
    auto handle = catalogue().LoadAsync<TestRecord>("pairthengate");
    // The loader waits at the gate after asking for both pictures; they decode meanwhile.
    ASSERT_TRUE(StepUntil(game, [] { return gate.Waiting() == 1 && catalogue().PictureDecodes() == 2; }));
    EXPECT_FALSE(handle->IsDone());
    gate.Open();
    auto record = Loaded(handle);
    ASSERT_NE(record, nullptr);
    // The second picture word replaced the first, so this is the 8x8 size of art/b.png and not
    // 32x16.
    EXPECT_EQ(record->sprite->region, (platform::render::RectI{0, 0, 8, 8})) << "the size came from the header";
    EXPECT_EQ(catalogue().PictureDecodes(), 2u);
}

TEST_F(CatalogueTest, TheResultGetsItsTexturesFromTheRenderDevice) {
    platform::media::MediaOptions options;
    options.display = platform::media::Display::Headless;
    options.size = {64, 64};
    // Gives the engine the render device that textures are made with. As a local it is destroyed
    // before the fixture's game.
    platform::media::MediaBackend media(game.engine(), options);

    auto record = Loaded(catalogue().LoadAsync<TestRecord>("one"));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->sprite->texture, nullptr);
    EXPECT_EQ(record->sprite->texture->Size(), (platform::render::SizeI{32, 16}));
    // 32 by 16 pixels become 0.32 by 0.16 units, which is 100 pixels to a unit.
    EXPECT_EQ(record->sprite->WorldSize(), (platform::Vector2{0.32f, 0.16f}));
    EXPECT_EQ(record->region->texture, record->sprite->texture) << "one texture per picture";
    EXPECT_EQ(record->region->Region(), (platform::render::RectI{0, 0, 8, 8}));
    EXPECT_EQ(record->region->pivot, (platform::Vector2{0.5f, 0.0f}));
    EXPECT_EQ(record->clip->FrameCount(), 1000);

    // A second load of the same picture reuses the texture made for the first.
    auto second = Loaded(catalogue().LoadAsync<TestRecord>("two"));
    // The first record is still held by the local above, which keeps the texture alive to be
    // shared.
    EXPECT_EQ(second->sprite->texture, record->sprite->texture);
}

TEST_F(CatalogueTest, ALoadFailingOnAWorkerLeavesItsTexturesToTheMainThread) {
    platform::media::MediaOptions options;
    options.display = platform::media::Display::Headless;
    options.size = {64, 64};
    platform::media::MediaBackend media(game.engine(), options);
    // The counter is not tied to this test, so the checks compare with its value at the start
    // instead of with 0.
    const std::size_t offThreadBefore = platform::render::Texture::FreedOffThreadCount();

    // "one" gives art/a.png its texture; the failing load takes the same picture on a worker,
    // and "one" lets go of it while that load is held up, so the worker holds the last
    // reference when the load fails.
    auto one = catalogue().LoadAsync<TestRecord>("one");
    // The record is used only as a temporary, which leaves the handle as its one holder. Keeping
    // it in a local would keep the picture alive after Release.
    ASSERT_NE(Loaded(one)->sprite->texture, nullptr);
    gate.Close();
    auto failing = catalogue().LoadAsync<TestRecord>("sharedthenbad");
    ASSERT_TRUE(StepUntil(game, [] { return gate.Waiting() == 1; }));
    one->Release();
    gate.Open();
    failing->Wait();
    ASSERT_TRUE(failing->Failed());
    EXPECT_NE(failing->Error().find("sparkle"), std::string::npos) << failing->Error();
    // The worker held the last reference when the load failed, yet the texture must not have been
    // freed there.
    EXPECT_EQ(platform::render::Texture::FreedOffThreadCount(), offThreadBefore);
    EXPECT_EQ(catalogue().LivePictureCount(), 1u) << "kept for the main thread";
    // The key does not matter: this is just a catalogue call on the main thread, which empties
    // what workers left behind.
    catalogue().LoadAsync<TestRecord>("nosuchkey")->Wait();
    EXPECT_EQ(catalogue().LivePictureCount(), 0u) << "let go of by the next catalogue call";
    EXPECT_EQ(platform::render::Texture::FreedOffThreadCount(), offThreadBefore);
}

// No MediaBackend is made here, so a load must succeed with the picture's size alone and leave the
// texture null.
TEST_F(CatalogueTest, WithoutARenderDeviceSpritesKeepTheirShapeButHaveNoTexture) {
    auto record = Loaded(catalogue().LoadAsync<TestRecord>("one"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->sprite->texture, nullptr);
    EXPECT_EQ(record->sprite->region, (platform::render::RectI{0, 0, 32, 16}));
    EXPECT_EQ(record->region->region, (platform::render::RectI{0, 0, 8, 8}));
}

TEST_F(CatalogueTest, ReleaseFreesWhatOnlyThatHandleHeld) {
    auto first = catalogue().LoadAsync<TestRecord>("one");
    auto second = catalogue().LoadAsync<TestRecord>("two");
    // Weak pointers watch the records without holding them, so they expire as soon as the handles
    // let go.
    std::weak_ptr<TestRecord> firstRecord = Loaded(first);
    std::weak_ptr<TestRecord> secondRecord = Loaded(second);
    // Both records name the same picture and clip, so there is one of each alive, not two.
    EXPECT_EQ(catalogue().LivePictureCount(), 1u);
    EXPECT_EQ(catalogue().LiveClipCount(), 1u);

    first->Release();
    EXPECT_TRUE(firstRecord.expired());
    EXPECT_TRUE(first->IsReleased());
    EXPECT_EQ(first->Result(), nullptr);
    EXPECT_EQ(catalogue().LivePictureCount(), 1u) << "the second record still shows it";
    EXPECT_NE(second->Result(), nullptr);

    second->Release();
    second->Release();  // harmless
    EXPECT_TRUE(secondRecord.expired());
    EXPECT_EQ(catalogue().LivePictureCount(), 0u);
    EXPECT_EQ(catalogue().LiveClipCount(), 0u);
}

// The two loads may overlap on different workers and must still share one decode.
TEST_F(CatalogueTest, APictureOrClipLoadedTwiceWhileAliveIsDecodedOnce) {
    auto first = catalogue().LoadAsync<TestRecord>("one");
    auto second = catalogue().LoadAsync<TestRecord>("two");
    auto a = Loaded(first);
    auto b = Loaded(second);
    EXPECT_EQ(catalogue().PictureDecodes(), 1u);
    EXPECT_EQ(catalogue().ClipDecodes(), 1u);
    EXPECT_EQ(a->clip, b->clip);

    // Records and handles both hold the assets, so all four must let go before the next load. One
    // forgotten reference would leave the count at 1.
    a.reset();
    b.reset();
    first->Release();
    second->Release();
    auto again = Loaded(catalogue().LoadAsync<TestRecord>("one"));
    EXPECT_EQ(catalogue().PictureDecodes(), 2u) << "nothing held it, so it is decoded anew";
}

// Each row lists parts that must all occur in the error, so the wording around them may change
// freely. The rows cover the index, the record file, the assets it names and a pack that is not
// installed.
TEST_F(CatalogueTest, AFailedLoadNamesTheKeyTheFileAndWhatIsWrong) {
    struct Case {
        const char* key;
        std::vector<const char*> expected;
    } const cases[] = {
        {"nosuchkey", {"\"nosuchkey\"", "no such key in catalogue/keys.json"}},
        {"missingfile", {"\"missingfile\"", "catalogue/rec/nope.json", "does not exist"}},
        {"badpicture", {"\"badpicture\"", "catalogue/rec/badpicture.json", "art/missing.png", "does not exist"}},
        {"corrupt", {"\"corrupt\"", "catalogue/rec/corrupt.json", "art/corrupt.png"}},
        {"truncated", {"\"truncated\"", "catalogue/rec/truncated.json", "picture \"art/truncated.png\": Cannot decode image"}},
        {"badregion", {"catalogue/rec/badregion.json", "[30, 0, 8, 8] lies outside the 32x16 picture \"art/a.png\""}},
        {"badword", {"catalogue/rec/badword.json", "unknown word \"sparkle\""}},
        {"escape", {"catalogue/rec/escape.json", "\"../outside.png\" is not a relative path inside the content folder"}},
        {"aweek", {"\"aweek\"", "a \"week\" record, not a \"test\" record"}},
        {"packed", {"\"packed\"", "asset pack \"lumara\", which is not installed"}},
    };
    for (const auto& c : cases) {
        auto handle = catalogue().LoadAsync<TestRecord>(c.key);
        handle->Wait();
        EXPECT_TRUE(handle->Failed()) << c.key;
        EXPECT_EQ(handle->Result(), nullptr) << c.key;
        for (const char* part : c.expected) EXPECT_NE(handle->Error().find(part), std::string::npos) << handle->Error();
    }
    auto unregistered = catalogue().LoadAsync<Unregistered>("one");
    // Nothing is waited for: with no loader for the type, the handle is already finished when it
    // is returned.
    EXPECT_TRUE(unregistered->IsDone());
    EXPECT_NE(unregistered->Error().find("no loader"), std::string::npos) << unregistered->Error();

    // Done last, because a root that does not exist would spoil every case above.
    catalogue().SetContentRoot(content.Root() / "nowhere");
    auto lost = catalogue().LoadAsync<TestRecord>("one");
    lost->Wait();
    EXPECT_NE(lost->Error().find("does not exist"), std::string::npos) << lost->Error();
}

TEST_F(CatalogueTest, ReleasingALoadInFlightAbandonsIt) {
    gate.Close();
    auto handle = catalogue().LoadAsync<TestRecord>("gated");
    ASSERT_TRUE(StepUntil(game, [] { return gate.Waiting() == 1; }));
    handle->Release();
    // The handle is finished from the caller's side at once, although the worker is still held
    // inside the loader.
    EXPECT_TRUE(handle->IsDone());
    EXPECT_TRUE(handle->Failed());
    EXPECT_NE(handle->Error().find("released before it finished"), std::string::npos) << handle->Error();
    gate.Open();
    // The worker counts the decode before its loader returns and hands the leftovers to the
    // trash only after that: wait for the trash, or the next call may come before it fills.
    ASSERT_TRUE(StepUntil(game, [&] { return catalogue().PictureDecodes() == 1 && catalogue().TrashCount() > 0; }));
    // The decode finished after the release, so its picture belongs to no handle.
    EXPECT_EQ(catalogue().LivePictureCount(), 1u) << "the trash holds the picture until the main thread frees it";
    // What the abandoned load decoded is let go of on the main thread by the next catalogue call.
    catalogue().LoadAsync<TestRecord>("nosuchkey")->Wait();
    EXPECT_EQ(catalogue().LivePictureCount(), 0u);
    EXPECT_EQ(handle->Result(), nullptr);
}

TEST_F(CatalogueTest, ARecordInAPackLoadsFromTheInstalledCopyOnceInstalled) {
    InstallPack();
    auto record = Loaded(catalogue().LoadAsync<TestRecord>("packed"));
    ASSERT_NE(record, nullptr);
    // The clip lives only in the pack, the picture only in the content folder.
    EXPECT_EQ(record->clip->FrameCount(), 500);
    EXPECT_EQ(record->sprite->region, (platform::render::RectI{0, 0, 8, 8}));
}

TEST_F(CatalogueTest, DownloadingALabelInstallsThePacksOfItsKeys) {
    // The clip alone has 500 frames of 4 bytes, 2000 bytes, so the copy takes at least half a
    // second and progress can be seen between frames.
    AssetPacks::SetBandwidthLimit(4000);
    auto download = catalogue().DownloadAsync("lumara");
    float last = 0.0f;
    bool risingSeen = false;
    ASSERT_TRUE(StepUntil(game, [&] {
        if (!download->IsDone()) {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
            // must return a bool. While the download runs, the value may neither fall nor reach 1.
            EXPECT_GE(download->PercentComplete(), last);
            EXPECT_LT(download->PercentComplete(), 1.0f);
            risingSeen = risingSeen || download->PercentComplete() > last;
            last = download->PercentComplete();
        }
        return download->IsDone();
    }));
    EXPECT_TRUE(risingSeen);
    EXPECT_FALSE(download->Failed()) << download->Error();
    EXPECT_EQ(download->PercentComplete(), 1.0f);
    EXPECT_NE(Loaded(catalogue().LoadAsync<TestRecord>("packed")), nullptr);

    // Nothing to install: done at once.
    auto base = catalogue().DownloadAsync("default");
    EXPECT_TRUE(base->IsDone());
    EXPECT_FALSE(base->Failed());
    EXPECT_EQ(base->PercentComplete(), 1.0f);
    auto unknown = catalogue().DownloadAsync("nolabel");
    EXPECT_TRUE(unknown->IsDone());
    EXPECT_TRUE(unknown->Failed());
    EXPECT_NE(unknown->Error().find("\"nolabel\""), std::string::npos);
}

TEST_F(CatalogueTest, AScenesOpensByKeyOnceItsPackIsInstalled) {
    auto& engine = game.engine();
    // The registered name is what ties a scene to its key in the index, so the two must be spelled
    // the same.
    engine.RegisterScene(0, "Menu", [](platform::Engine& e) { e.CreateObject("menu root"); });
    engine.RegisterScene(5, "PackedScene", [](platform::Engine& e) { e.CreateObject("packed root"); });

    auto menu = catalogue().LoadSceneAsync("Menu");
    EXPECT_FALSE(menu->IsDone()) << "the engine builds it at the end of the frame";
    game.StepFrames(1);
    EXPECT_TRUE(menu->IsDone());
    EXPECT_FALSE(menu->Failed()) << menu->Error();
    EXPECT_NE(engine.FindObject("menu root"), nullptr);

    auto packed = catalogue().LoadSceneAsync("PackedScene");
    // A refusal needs no frame: the handle comes back finished, unlike the load of Menu above.
    EXPECT_TRUE(packed->IsDone());
    EXPECT_NE(packed->Error().find("not installed"), std::string::npos) << packed->Error();
    auto unregistered = catalogue().LoadSceneAsync("Nowhere");
    EXPECT_NE(unregistered->Error().find("no scene of that name"), std::string::npos) << unregistered->Error();
    // The key exists but is of kind test, which is not enough to open it as a scene.
    auto notAScene = catalogue().LoadSceneAsync("one");
    EXPECT_TRUE(notAScene->Failed());

    InstallPack();
    packed = catalogue().LoadSceneAsync("PackedScene");
    game.StepFrames(1);
    EXPECT_TRUE(packed->IsDone());
    EXPECT_FALSE(packed->Failed()) << packed->Error();
    EXPECT_EQ(engine.ActiveSceneKey(), "PackedScene");
}

TEST_F(CatalogueTest, BuiltInPicturesAndFilesLoadByPath) {
    // The path is given without folder or extension. It stands for resources/WeekBG/Test.png, as
    // the error for the missing picture below shows.
    auto picture = Loaded(catalogue().LoadResourceAsync("WeekBG/Test"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->region, (platform::render::RectI{0, 0, 4, 2}));
    auto missing = catalogue().LoadResourceAsync("WeekBG/None");
    missing->Wait();
    EXPECT_NE(missing->Error().find("resources/WeekBG/None.png"), std::string::npos) << missing->Error();

    // Goes around the index: the path names the record file and the type selects the loader.
    auto byPath = Loaded(catalogue().LoadPathAsync<TestRecord>("catalogue/rec/two.json"));
    ASSERT_NE(byPath, nullptr);
    EXPECT_NE(byPath->clip, nullptr);
}

TEST_F(CatalogueTest, TheIndexReportsItsProblems) {
    EXPECT_TRUE(catalogue().IndexProblems().empty());
    EXPECT_EQ(catalogue().FindKey("packed")->pack, "lumara");
    // Twelve keys come from the record helper and four from direct AddKey calls. A key added to
    // the fixture changes this number.
    EXPECT_EQ(catalogue().Keys().size(), 16u);
    // Plants two of the four problems: a path that leads out of the folder and a pack name with a
    // path step. The label with an unknown key and the wrong format below are the others.
    content.Write("catalogue/keys.json", R"({"keys": {"up": {"kind": "song", "path": "../up.json"}, "ok": {"kind": "song",
        "path": "catalogue/songs/ok.json", "pack": "../x"}}})");
    content.Write("catalogue/labels.json", R"({"labels": {"default": ["gone"]}})");
    content.Write("content.json", R"({"format": "something else"})");
    // Giving the same root again makes the catalogue read the index files anew.
    catalogue().SetContentRoot(content.Root());
    const auto problems = catalogue().IndexProblems();
    ASSERT_EQ(problems.size(), 4u);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_NE(all.find("content.json: \"format\" must be \"beatduel-content\""), std::string::npos) << all;
    EXPECT_NE(all.find("key \"up\": \"path\" must be a relative path"), std::string::npos) << all;
    EXPECT_NE(all.find("key \"ok\": \"pack\" must be a plain pack name"), std::string::npos) << all;
    EXPECT_NE(all.find("label \"default\": \"gone\" is not a key"), std::string::npos) << all;
}

}  // namespace

TEST_F(CatalogueTest, AFileOfAnInstalledPackThatFailsToLoadIsCheckedAndThePackReinstalled) {
    InstallPack();
    ASSERT_NE(Loaded(catalogue().LoadAsync<TestRecord>("packed")), nullptr);
    const auto installed = game.DataPath() / "packs" / "lumara" / "catalogue/rec/packed.json";
    const std::string good = platform::Files::ReadText(installed);
    // Keeps the file's length, so its size gives nothing away. The loader sees one unknown word
    // and fails, and that failure leads to the check of the pack.
    platform::Files::WriteText(installed, std::string(good.size(), '#'));

    auto failed = catalogue().LoadAsync<TestRecord>("packed");
    failed->Wait();
    // The load that found the damage still fails; only a load started after the reinstall
    // succeeds.
    ASSERT_TRUE(failed->Failed());
    EXPECT_NE(failed->Error().find("the installed asset pack \"lumara\" is damaged"), std::string::npos) << failed->Error();
    EXPECT_NE(failed->Error().find("being installed again"), std::string::npos) << failed->Error();

    // Calling Download in each round is harmless: it joins an install that is running and returns
    // a finished handle once the pack is complete.
    ASSERT_TRUE(StepUntil(game, [&] { return AssetPacks::Download("lumara")->IsDone(); }));
    EXPECT_EQ(platform::Files::ReadText(installed), good);
    EXPECT_NE(Loaded(catalogue().LoadAsync<TestRecord>("packed")), nullptr);
}

TEST_F(CatalogueTest, AnOutcomeIsTheRecordOrWhatFailedAndInWhichFile) {
    auto good = catalogue().LoadAsync<TestRecord>("one");
    good->Wait();
    auto record = good->Outcome();
    ASSERT_TRUE(record.Ok()) << record.Error().Text();
    EXPECT_NE(record.Value(), nullptr);

    auto bad = catalogue().LoadAsync<TestRecord>("badword");
    bad->Wait();
    auto failed = bad->Outcome();
    ASSERT_FALSE(failed.Ok());
    // The file is named relative to the content folder and kept apart from the message, so callers
    // need not take the text to pieces.
    EXPECT_EQ(failed.Error().file, "catalogue/rec/badword.json");
    EXPECT_NE(failed.Error().message.find("unknown word \"sparkle\""), std::string::npos) << failed.Error().message;

    auto packed = catalogue().LoadAsync<TestRecord>("packed");
    packed->Wait();
    // For a key in a pack, the path starts at the pack's folder, not at the record path given in
    // the index.
    EXPECT_EQ(packed->Outcome().Error().file, "packs/lumara/catalogue/rec/packed.json") << "not installed";

    auto unknown = catalogue().LoadAsync<TestRecord>("nosuchkey");
    unknown->Wait();
    EXPECT_EQ(unknown->Outcome().Error().file, "") << "no file: the key names none";
}

namespace {

TEST_F(CatalogueTest, SizesOnlyGivesTheSameShapesAndDecodesPixelsOnlyWhenFirstDrawn) {
    platform::media::MediaOptions options;
    options.display = platform::media::Display::Headless;
    options.size = {64, 64};
    platform::media::MediaBackend media(game.engine(), options);
    // Set before the first load, since it decides whether loading a picture decodes its pixels.
    catalogue().SetMediaDecoding(platform::assets::MediaDecoding::SizesOnly);

    auto record = Loaded(catalogue().LoadAsync<TestRecord>("one"));
    ASSERT_NE(record, nullptr);
    // The texture's size is known all the same, which the checks below rely on.
    EXPECT_EQ(catalogue().PictureDecodes(), 0u) << "nothing was drawn";
    ASSERT_NE(record->sprite->texture, nullptr);
    EXPECT_EQ(record->sprite->texture->Size(), (platform::render::SizeI{32, 16}));
    EXPECT_EQ(record->sprite->WorldSize(), (platform::Vector2{0.32f, 0.16f}));
    EXPECT_EQ(record->region->Region(), (platform::render::RectI{0, 0, 8, 8}));
    EXPECT_EQ(record->clip->FrameCount(), 1000);
    // Asking for the native texture counts as the first draw and sets off the decode.
    EXPECT_NE(record->sprite->texture->Native(), nullptr) << "decoded at its first draw";

    // Pixels damaged behind a good header are not looked at until drawn; then the texture stays
    // blank and the game goes on.
    auto damaged = Loaded(catalogue().LoadAsync<TestRecord>("truncated"));
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->sprite->texture->Size(), (platform::render::SizeI{64, 64}));
    EXPECT_EQ(damaged->sprite->texture->Native(), nullptr);
}

}  // namespace
