// Asset packs from a pack store on the web, served by a local server of the test's own that can
// cut a connection, change a byte or send slowly: resumed and verified installs, a file the
// server does not have, a cancelled slow download, an update when the store's pack changes, and
// a dead store with a working mirror.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "AssetFixture.h"
#include "PackStoreServer.h"
#include "platform/DataFolder.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"
#include "platform/assets/PackStore.h"
#include "support/HeadlessGame.h"

namespace {

namespace fs = std::filesystem;
using namespace assets_test;
using platform::assets::AssetPacks;
using platform::assets::Catalogue;
using platform::assets::PackDownload;
using platform::assets::PackState;
using platform::assets::PackStatus;

// The file the tests cut, corrupt or remove. At 300000 bytes it is longer than both the
// 120000-byte cut and the flip offset 54321, so either fault lands inside it.
constexpr const char* kVoices = "audio/songs/Lumara_a/Voices.wav";

// Each test gets a fresh store folder, an empty local content root and a running server. The
// server is declared after `store` because its initialiser needs the root, and members go in
// reverse order, so it stops before the folder object it reads from is destroyed.
class HttpPackStoreTest : public ::testing::Test {
protected:
    HttpPackStoreTest() {
        files = {{"audio/songs/Lumara_a/Inst.wav", Payload(400000, 1)},
                 {kVoices, Payload(300000, 2)},
                 {"catalogue/songs/Lumara a.json", "{}"}};
        // The pack has to be on disk before the index is written, because WriteStoreIndex reads
        // the manifest.json of each folder under packs.
        store.WritePack("lumara", files);
        WriteStoreIndex(store.Root());
        // The content root has no packs of its own: everything comes over HTTP.
        Catalogue::Current().SetContentRoot(local.Root());
        AssetPacks::SetStoreUrl(server.Url());
    }
    // The URL is not held by the fixture, so it is cleared here; otherwise a later test could ask
    // a server that has already stopped.
    ~HttpPackStoreTest() override { AssetPacks::SetStoreUrl({}); }

    // The query runs in the background, so it is polled until done. One name is asked for, so the
    // answer is the entry at 0.
    static PackState StateOf(const std::string& name) {
        auto query = AssetPacks::GetPackStates({name});
        while (!query->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return query->States().at(0);
    }
    // ASSERT_TRUE needs a void function and returns from this one only; after a timeout the
    // calling test goes on to its own checks.
    static void Finish(const std::shared_ptr<PackDownload>& download) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!download->IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(download->IsDone());
    }
    fs::path Installed() const { return game.DataPath() / "packs" / "lumara"; }
    // Compares against `files` as it is at the time of the call, so a test that publishes a new
    // version updates the map first. Files on disk that are not in the map are not looked at.
    void ExpectInstalledAsInStore() const {
        for (const auto& [path, bytes] : files) EXPECT_EQ(platform::Files::ReadText(Installed() / path), bytes) << path;
    }
    // The packs folder may be absent or empty. Anything in it fails the check, whatever its name,
    // so a partly filled folder beside the pack's own would be noticed too.
    void ExpectNothingInstalled() const {
        EXPECT_FALSE(fs::exists(Installed()));
        if (fs::exists(game.DataPath() / "packs")) {
            EXPECT_TRUE(fs::is_empty(game.DataPath() / "packs"));
        }
    }
    // Log lines read "GET path range". The space after the path stops a longer path with the same
    // beginning from matching. The path must be given as sent, with escapes such as %20, since the
    // server logs it before decoding.
    std::size_t RequestsFor(const std::string& path) const {
        const auto requests = server.Requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const std::string& request) {
            return request.starts_with("GET " + path + " ");
        }));
    }

    testing_support::HeadlessGame game;
    FixtureContent store;
    FixtureContent local;
    PackStoreServer server{store.Root()};
    std::map<std::string, std::string> files;
};

TEST_F(HttpPackStoreTest, StoreListsItsPacksAndAPackInstallsWithEveryFileVerified) {
    EXPECT_EQ(Catalogue::Current().Packs().StorePackNames(), std::vector<std::string>{"lumara"});
    PackState before = StateOf("lumara");
    EXPECT_EQ(before.status, PackStatus::NotInstalled);
    // 400000 + 300000 + 2 for the "{}" file; the manifest's own size is not part of the total.
    EXPECT_EQ(before.totalBytes, 700002);
    EXPECT_EQ(StateOf("nosuchpack").status, PackStatus::Unknown);

    auto download = AssetPacks::Download("lumara");
    Finish(download);
    ASSERT_FALSE(download->Failed()) << download->Error();
    EXPECT_EQ(download->BytesDownloaded(), 700002);
    ExpectInstalledAsInStore();
    EXPECT_EQ(StateOf("lumara").status, PackStatus::Completed);
    // A file name with a space went over the wire escaped.
    EXPECT_EQ(RequestsFor("/packs/lumara/catalogue/songs/Lumara%20a.json"), 1u);

    // Installed and current: asking again fetches only the manifest.
    const std::size_t before_again = server.Requests().size();
    auto again = AssetPacks::Download("lumara");
    Finish(again);
    EXPECT_FALSE(again->Failed()) << again->Error();
    EXPECT_EQ(server.Requests().size(), before_again + 1);
}

TEST_F(HttpPackStoreTest, ACutConnectionResumesWhereItStopped) {
    // The answer still announces 300000 bytes but ends after 120000. The cut is used up by that
    // answer, so the follow-up request gets the remaining 180000.
    server.CutFirstAnswer(std::string("/packs/lumara/") + kVoices, 120000);
    auto download = AssetPacks::Download("lumara");
    Finish(download);
    ASSERT_FALSE(download->Failed()) << download->Error();
    ExpectInstalledAsInStore();
    const auto requests = server.Requests();
    // The log keeps the text after "bytes=" in the Range header, so a resume at 120000 shows up as
    // "120000-", while a request for a whole file ends in "-".
    EXPECT_NE(std::find(requests.begin(), requests.end(), std::string("GET /packs/lumara/") + kVoices + " 120000-"),
              requests.end())
        << "the second request asks for the rest only";
    EXPECT_EQ(download->BytesDownloaded(), 700002) << "bytes already received are not counted twice";
}

TEST_F(HttpPackStoreTest, AFileThatFailsItsCheckOrIsMissingInstallsNothing) {
    struct Case {
        const char* what;
        std::function<void()> breakStore;
        const char* expected;
    } const cases[] = {
        {"a wrong byte", [&] { server.FlipByte(std::string("/packs/lumara/") + kVoices, 54321); }, "SHA-256"},
        {"a 404", [&] { fs::remove(store.Root() / "packs/lumara" / kVoices); }, "HTTP 404"},
    };
    // Both cases run against the same store and server, in this order. The flip stays set during
    // the second case but no longer matters, because the file is gone by then and the answer is a
    // 404.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakStore();
        auto download = AssetPacks::Download("lumara");
        Finish(download);
        EXPECT_TRUE(download->Failed());
        EXPECT_FALSE(download->Cancelled());
        EXPECT_NE(download->Error().find(kVoices), std::string::npos) << download->Error();
        EXPECT_NE(download->Error().find(c.expected), std::string::npos) << download->Error();
        // One bad file is enough to keep the whole pack out, although the other files in the store
        // are intact.
        ExpectNothingInstalled();
        EXPECT_EQ(StateOf("lumara").status, PackStatus::Failed);
    }
    // A 404 is final on a server: it was asked once, not retried.
    EXPECT_EQ(RequestsFor(std::string("/packs/lumara/") + kVoices), 2u);
}

TEST_F(HttpPackStoreTest, ASlowDownloadShowsProgressAndCancelsPromptly) {
    // The rate holds for each connection and is read when a request arrives, so it is set before
    // the download starts. At 100000 the server sends 5000 bytes every 50 ms, so the 400000-byte
    // file alone takes about 4 seconds.
    server.SetBytesPerSecond(100000);  // seconds for the pack
    auto download = AssetPacks::Download("lumara");
    std::vector<float> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Progress 0.2 is about 140000 of the 700002 bytes. The deadline keeps a stalled download from
    // holding the loop forever.
    while (download->Progress() < 0.2f && std::chrono::steady_clock::now() < deadline) {
        seen.push_back(download->Progress());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The download must still be running here, or the cancel below would have nothing to
    // interrupt.
    ASSERT_FALSE(download->IsDone()) << download->Error();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // At least four samples must lie strictly between 0 and 0.2, which a progress value that jumps
    // straight past 0.2 would not give. Samples may repeat a value, since polling is faster than
    // the server's 50 ms steps.
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0.0f && p < 0.2f; }), 3);
    EXPECT_EQ(StateOf("lumara").status, PackStatus::Downloading);

    const auto cancelledAt = std::chrono::steady_clock::now();
    download->Cancel();
    Finish(download);
    // The time covers both the Cancel call and the wait until the download reports it is done.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::seconds(3));
    EXPECT_TRUE(download->Cancelled());
    ExpectNothingInstalled();
    EXPECT_EQ(StateOf("lumara").status, PackStatus::Canceled);
}

TEST_F(HttpPackStoreTest, ANewVersionInTheStoreIsOfferedAndInstalledOverTheOld) {
    auto first = AssetPacks::Download("lumara");
    Finish(first);
    ASSERT_FALSE(first->Failed()) << first->Error();

    // One file changes in size and content and one is added, so the manifest text differs. The
    // index takes its version from a hash of that text, which is how the store comes to offer
    // something new.
    files[kVoices] = Payload(250000, 9);
    files["audio/songs/Lumara_a/Extra.wav"] = Payload(1000, 4);
    fs::remove_all(store.Root() / "packs/lumara");
    store.WritePack("lumara", files);
    WriteStoreIndex(store.Root());

    // An outdated pack has the same status as one never installed; updateAvailable is what tells
    // the two apart.
    const PackState state = StateOf("lumara");
    EXPECT_EQ(state.status, PackStatus::NotInstalled);
    EXPECT_TRUE(state.updateAvailable);
    EXPECT_TRUE(fs::exists(Installed() / "manifest.json")) << "the old version stays playable until replaced";

    auto update = AssetPacks::Download("lumara");
    Finish(update);
    ASSERT_FALSE(update->Failed()) << update->Error();
    ExpectInstalledAsInStore();
    const PackState after = StateOf("lumara");
    EXPECT_EQ(after.status, PackStatus::Completed);
    EXPECT_FALSE(after.updateAvailable);
}

TEST_F(HttpPackStoreTest, ADeadStoreFallsBackToAMirrorFromItsIndex) {
    // The mirror has its own copy of the tree; the store has lost a file.
    FixtureContent mirrorTree;
    // The mirror is filled from the same map, so its copy of the lost file matches what the
    // store's manifest says.
    mirrorTree.WritePack("lumara", files);
    PackStoreServer goodMirror{mirrorTree.Root()};
    // The mirror's port is known only once its server runs, so the index is written again here,
    // after goodMirror is built.
    WriteStoreIndex(store.Root(), {goodMirror.Url()});
    // Only the file goes; the store's manifest still lists it, so the download asks for it and
    // gets a 404.
    fs::remove(store.Root() / "packs/lumara" / kVoices);
    ASSERT_EQ(Catalogue::Current().Packs().StorePackNames().size(), 1u);  // learns the mirror

    auto download = AssetPacks::Download("lumara");
    Finish(download);
    ASSERT_FALSE(download->Failed()) << download->Error();
    ExpectInstalledAsInStore();
    EXPECT_EQ(goodMirror.Requests().size(), 1u) << "only the file the store lacks comes from the mirror";
}

TEST(PackIndexTest, ReadsPacksAndMirrorsAndRefusesUnsafeNames) {
    const auto index = platform::assets::detail::ParsePackIndex(
        R"({"packs": [{"name": "a", "version": "2", "size": 10}], "mirrors": ["http://127.0.0.1:1/"]})");
    ASSERT_EQ(index.packs.size(), 1u);
    EXPECT_EQ(index.packs[0].version, "2");
    EXPECT_EQ(index.packs[0].size, 10);
    EXPECT_EQ(index.mirrors, std::vector<std::string>{"http://127.0.0.1:1/"});
    // In order: a name that climbs out of its folder, packs that are not a list, a root that is
    // not an object, and JSON that breaks off.
    for (const char* bad : {R"({"packs": [{"name": "../x"}]})", R"({"packs": 3})", "[]", "{"}) {
        EXPECT_THROW(platform::assets::detail::ParsePackIndex(bad), std::runtime_error) << bad;
    }
    // The base's trailing slash is not doubled and slashes in the path stay. A bare # would start
    // a URL fragment, which is not sent to the server, so it becomes %23.
    EXPECT_EQ(platform::assets::detail::JoinUrl("http://h/store/", "packs/a b/c#d.wav"), "http://h/store/packs/a%20b/c%23d.wav");
}

}  // namespace
