/*
 * Steps an engine frame by frame and checks when component hooks run, how objects and references
 * end, and how scenes replace one another. The components below log or count their calls, and the
 * tests compare that with the expected order. A frame runs the start hooks that are due, then the
 * frame hooks, routines, tweens and late hooks; destroys and scene loads asked for during it are
 * carried out at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

namespace {

// Logs every hook call as "<tag>.<hook>" so tests can check the order.
class Recorder : public Component {
public:
    // The log is borrowed, not owned. Hooks write to it even while the engine is torn down, so it
    // has to live longer than the engine.
    Recorder(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    Recorder(const Recorder&) = default;

    void OnCreate() override { Add("create"); }
    void OnFirstActive() override { Add("start"); }
    void OnFrame() override {
        // Logged before the callback runs, so the entry is there even when the callback throws or
        // destroys its own object.
        Add("frame");
        if (onFrame) onFrame();
    }
    void OnLateFrame() override { Add("late"); }
    void OnEnable() override { Add("enable"); }
    void OnDisable() override { Add("disable"); }
    void OnDestroy() override { Add("destroy"); }

    std::function<void()> onFrame;

private:
    void Add(const char* hook) { log_->push_back(tag_ + "." + hook); }
    std::vector<std::string>* log_;
    std::string tag_;
};

class Thrower : public Component {
public:
    int frames = 0;
    void OnFrame() override {
        // Counted before the throw, so the number tells how often the engine called the hook, not
        // how often it got through.
        ++frames;
        throw std::runtime_error("boom");
    }
};

class Counter : public Component {
public:
    int frames = 0;
    void OnFrame() override { ++frames; }
};

// Keeps the entries that end in the given suffix, in their order: ".frame" keeps "a.frame" and
// drops "a.late". The length is compared first because the subtraction would wrap round for an
// entry shorter than the suffix.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& entry : log) {
        if (entry.size() >= suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(entry);
    }
    return out;
}

}  // namespace

TEST(EngineLifecycle, HooksRunInPhaseOrderAndCreationOrder) {
    std::vector<std::string> log;  // outlives the game: teardown hooks still write to it
    HeadlessGame game;
    // b is made before a, so an engine that sorted by name would fail; the order has to be that of
    // creation.
    auto& b = game.MakeObject("b").AddComponent<Recorder>(&log, "b");
    auto& a = game.MakeObject("a").AddComponent<Recorder>(&log, "a");
    (void)a;
    // A routine and a tween of b mark where their phases fall.
    struct Marker : Component {
        std::vector<std::string>* log = nullptr;
        Routine Loop() {
            for (;;) {
                // The wait comes before the entry, so starting the routine logs nothing and each
                // frame adds exactly one line.
                co_await WaitNextFrame();
                log->push_back("routine");
            }
        }
    };
    auto& marker = b.gameObject().AddComponent<Marker>();
    marker.log = &log;
    marker.StartRoutine(marker.Loop(), "marker");
    // It lasts 10 s, far longer than the two frames stepped here, so it cannot end during the
    // test.
    game.engine().Tweens().Value(0, 1, 10, [&](float) { log.push_back("tween"); });

    // Creation and enabling happen inside AddComponent, before any frame is stepped.
    EXPECT_EQ(log, (std::vector<std::string>{"b.create", "b.enable", "a.create", "a.enable"}));
    log.clear();
    game.StepFrames(1);
    // Every start hook runs before the first frame hook. The tween is missing here: it was added
    // before this frame but makes its first call in the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"b.start", "a.start", "b.frame", "a.frame", "routine", "b.late", "a.late"}));
    log.clear();
    game.StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b.frame", "a.frame", "routine", "tween", "b.late", "a.late"}));
}

// A component without one of the two frame hooks leaves that phase's walk after its first
// frame; everything else keeps running in creation order, also what is made later.
TEST(EngineLifecycle, ComponentsWithoutAFrameHookLeaveThatWalkAndTheRestKeepTheirOrder) {
    std::vector<std::string> log;
    struct FrameOnly : Component {
        std::vector<std::string>* log = nullptr;
        void OnFrame() override { log->push_back("f.frame"); }
    };
    struct LateOnly : Component {
        std::vector<std::string>* log = nullptr;
        void OnLateFrame() override { log->push_back("l.late"); }
    };
    HeadlessGame game;
    auto& a = game.MakeObject("a").AddComponent<Recorder>(&log, "a");
    game.MakeObject("f").AddComponent<FrameOnly>().log = &log;
    game.MakeObject("l").AddComponent<LateOnly>().log = &log;
    // A disabled component between the others, to show that passing over it does not disturb their
    // order.
    game.MakeObject("idle").AddComponent<Counter>().SetEnabled(false);
    game.MakeObject("b").AddComponent<Recorder>(&log, "b");
    // Two frames are enough for the components without a hook to have left their walk before the
    // log is compared.
    game.StepFrames(2);
    log.clear();
    // Made in the middle of the per-frame walk: it joins from the next frame, after the others.
    bool made = false;
    a.onFrame = [&] {
        // std::exchange returns the old value, so the object is made on the first call only,
        // although the hook runs in both frames.
        if (!std::exchange(made, true)) game.MakeObject("c").AddComponent<Recorder>(&log, "c");
    };
    game.StepFrames(2);
    // c is created while a's hook runs in the first of the two frames, but appears only in the
    // second. Its first late hook waits for the second frame as well.
    EXPECT_EQ(Only(log, ".frame"), (std::vector<std::string>{"a.frame", "f.frame", "b.frame",  //
                                                             "a.frame", "f.frame", "b.frame", "c.frame"}));
    EXPECT_EQ(Only(log, ".late"), (std::vector<std::string>{"a.late", "l.late", "b.late",  //
                                                            "a.late", "l.late", "b.late", "c.late"}));
}

// Hidden components leave the walks; shown again, they run at their old place. One shown by a
// component ahead of it runs in that same frame, one shown by a component after it from the
// next frame on, as if it had never left.
TEST(EngineLifecycle, ComponentsShownAgainRunAtTheirPlaceFromTheFrameTheWalkReachesThem) {
    std::vector<std::string> log;
    HeadlessGame game;
    auto& a = game.MakeObject("a").AddComponent<Recorder>(&log, "a");
    auto& b = game.MakeObject("b").AddComponent<Recorder>(&log, "b");
    auto& c = game.MakeObject("c").AddComponent<Recorder>(&log, "c");
    auto& d = game.MakeObject("d").AddComponent<Recorder>(&log, "d");
    game.StepFrames(1);
    b.gameObject().SetActive(false);
    d.SetEnabled(false);
    game.StepFrames(2);  // both are walked past once, and leave
    log.clear();
    // b's place is after a's, so the walk has not reached it yet and b still runs in this frame.
    a.onFrame = [&] { b.gameObject().SetActive(true); };  // b is ahead of a's walk
    c.onFrame = [&] { d.SetEnabled(true); };              // d too, but shown a step later
    game.StepFrames(1);
    EXPECT_EQ(Only(log, ".frame"), (std::vector<std::string>{"a.frame", "b.frame", "c.frame", "d.frame"}));
    EXPECT_EQ(Only(log, ".late"), (std::vector<std::string>{"a.late", "b.late", "c.late", "d.late"}));
    // Both hooks are cleared, as they would otherwise show b and d again on every later frame.
    a.onFrame = nullptr;
    c.onFrame = nullptr;
    a.gameObject().SetActive(false);
    game.StepFrames(1);  // a leaves
    log.clear();
    d.onFrame = [&] { a.gameObject().SetActive(true); };  // behind the walk: from the next frame
    game.StepFrames(1);
    // The frame walk had already passed a's place when d showed it, so there is no a.frame. The
    // late walk starts afterwards and does reach it, which is why a.late stands in the next check.
    EXPECT_EQ(Only(log, ".frame"), (std::vector<std::string>{"b.frame", "c.frame", "d.frame"}));
    EXPECT_EQ(Only(log, ".late"), (std::vector<std::string>{"a.late", "b.late", "c.late", "d.late"}));
    log.clear();
    d.onFrame = nullptr;
    game.StepFrames(1);
    EXPECT_EQ(Only(log, ".frame"), (std::vector<std::string>{"a.frame", "b.frame", "c.frame", "d.frame"}));
}

TEST(EngineLifecycle, FirstActivationOnlyForActiveObjectsAndBeforeFirstFrame) {
    std::vector<std::string> log;  // outlives the game: teardown hooks still write to it
    HeadlessGame game;
    auto& parent = game.MakeObject("parent");
    // The parent is hidden before the child gets its component, so nothing wakes when the
    // component is added.
    parent.SetActive(false);
    auto& child = game.MakeObject("child", &parent.transform);
    child.AddComponent<Recorder>(&log, "c");
    game.StepFrames(3);
    EXPECT_TRUE(log.empty()) << "an object under an inactive parent must not wake";

    parent.SetActive(true);
    // Showing the parent wakes the child at once. The start hook is not among these two entries,
    // as it waits for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"c.create", "c.enable"}));
    game.StepFrames(1);
    EXPECT_EQ(Only(log, ".start").size(), 1u);
    // Entries 0 and 1 are create and enable from the check above, so the start hook comes next and
    // the first frame hook right after it.
    EXPECT_EQ(log[2], "c.start");
    EXPECT_EQ(log[3], "c.frame");

    log.clear();
    // The second round of hiding and showing gives only disable and enable: create and start
    // belong to the first activation and must not come again.
    parent.SetActive(false);
    game.StepFrames(2);
    parent.SetActive(true);
    game.StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c.disable", "c.enable", "c.frame", "c.late"}))
        << "first activation runs only once";
}

TEST(EngineLifecycle, DisabledComponentSkipsFramesButStaysCreated) {
    HeadlessGame game;
    auto& counter = game.MakeObject("x").AddComponent<Counter>();
    game.StepFrames(2);
    counter.SetEnabled(false);
    game.StepFrames(3);
    counter.SetEnabled(true);
    game.StepFrames(1);
    // Two frames before it was disabled and one after; the three in between do not count.
    EXPECT_EQ(counter.frames, 3);
}

TEST(EngineLifecycle, DestroyIsDeferredAndWeakHandlesEmpty) {
    std::vector<std::string> log;  // outlives the game: teardown hooks still write to it
    HeadlessGame game;
    auto& object = game.MakeObject("doomed");
    auto& child = game.MakeObject("child", &object.transform);
    auto& recorder = child.AddComponent<Recorder>(&log, "r");
    Ref<GameObject> objectRef(object);
    Ref<Recorder> recorderRef(recorder);
    game.StepFrames(1);

    // The child's hook asks for the end of its own parent in the middle of the walk. The hook can
    // finish because nothing is freed yet, but the expected log has no r.late: an object marked
    // this way gets no more update hooks.
    recorder.onFrame = [&] { game.engine().Destroy(object); };
    log.clear();
    game.StepFrames(1);
    // Destroyed in the frame it was asked, after the late update; still readable until then.
    EXPECT_EQ(log, (std::vector<std::string>{"r.frame", "r.disable", "r.destroy"}));
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(recorderRef);
    // Both objects are gone, though only the parent was named.
    EXPECT_EQ(game.engine().ObjectCount(), 0u);
}

TEST(EngineLifecycle, DestroyingDescendantsAndAncestorsInOneFrameRunsEachHookOnce) {
    // Destroy order in one frame, as paths from the root: "c" is root/child, "g" root/child/grand.
    const std::vector<std::vector<std::string>> orders = {
        {"child", "root"}, {"grand", "root"}, {"grand", "child", "root"}, {"root", "child"}, {"comp", "root"}};
    // Each order gets a fresh engine and log. An object may be asked for twice, once by name and
    // once through its parent, before or after it; neither may run its hooks a second time.
    for (const auto& order : orders) {
        std::vector<std::string> log;
        HeadlessGame game;
        auto& root = game.MakeObject("root");
        auto& child = game.MakeObject("child", &root.transform);
        auto& grand = game.MakeObject("grand", &child.transform);
        root.AddComponent<Recorder>(&log, "root");
        auto& childRecorder = child.AddComponent<Recorder>(&log, "child");
        grand.AddComponent<Recorder>(&log, "grand");
        game.StepFrames(1);
        log.clear();
        for (const std::string& which : order) {
            if (which == "root") game.engine().Destroy(root);
            if (which == "child") game.engine().Destroy(child);
            if (which == "grand") game.engine().Destroy(grand);
            // Here only the child's component is named, not its object; the root then takes the
            // rest of the tree with it.
            if (which == "comp") game.engine().Destroy(childRecorder);
        }
        game.StepFrames(1);
        for (const char* tag : {"root", "child", "grand"}) {
            const std::string destroy = std::string(tag) + ".destroy";
            // Disable and destroy are both expected exactly once for each object: none would mean
            // a skipped teardown, two that the object was taken down twice.
            EXPECT_EQ(std::count(log.begin(), log.end(), destroy), 1) << destroy << " after " << testing::PrintToString(order);
            const std::string disable = std::string(tag) + ".disable";
            EXPECT_EQ(std::count(log.begin(), log.end(), disable), 1) << disable << " after " << testing::PrintToString(order);
        }
        EXPECT_EQ(game.engine().ObjectCount(), 0u);
    }
}

TEST(EngineLifecycle, UsingADeadRefThrowsNamingTheTypeAndTheFrameLoopContainsIt) {
    std::vector<std::string> log;  // outlives the game: teardown hooks still write to it
    HeadlessGame game;
    auto& target = game.MakeObject("target").AddComponent<Counter>();
    Ref<Counter> ref(target);
    // A Ref that never had a target has to behave like one whose target has died.
    Ref<Counter> never;
    EXPECT_EQ(ref->frames, 0);
    // The reference is still good after this call and empties only at the end of the stepped
    // frame.
    game.engine().Destroy(target.gameObject());
    game.StepFrames(1);
    ASSERT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr) << "asking stays quiet";
    for (const Ref<Counter>* dead : {&ref, &never}) {
        try {
            (void)(*dead)->frames;
            ADD_FAILURE() << "no exception";
        } catch (const DeadReferenceError& error) {
            // The message names the type the reference was declared with, so the log shows which
            // kind of target was missing.
            EXPECT_NE(std::string(error.what()).find("Ref<(anonymous namespace)::Counter>"), std::string::npos) << error.what();
        }
        // The star operator is checked as well as the arrow, since each is a way of its own to the
        // target.
        EXPECT_THROW((void)**dead, DeadReferenceError);
    }

    // Inside a hook: logged with the component, and the next frame goes on.
    auto& user = game.MakeObject("user").AddComponent<Recorder>(&log, "u");
    // The reference is already dead, so this throws on every frame.
    user.onFrame = [&ref] { (void)ref->frames; };
    game.StepFrames(2);
    // The throw ends only that one hook call: the late hook of the same component still runs in
    // both frames.
    EXPECT_EQ(std::count(log.begin(), log.end(), "u.late"), 2);
    EXPECT_NE(game.LogText().find("was used after its target was destroyed"), std::string::npos);
    EXPECT_NE(game.LogText().find("on 'user'"), std::string::npos);
}

// A transform is no engine object of its own: a reference to it lives and dies with the
// object that holds it, including when that object goes with its parent.
TEST(EngineLifecycle, ARefToATransformEmptiesWithItsObject) {
    HeadlessGame game;
    auto& parent = game.MakeObject("parent");
    auto& child = game.MakeObject("child", &parent.transform);
    auto& other = game.MakeObject("other");
    Ref<Transform> childTransform(child.transform);
    Ref<Transform> otherTransform(other.transform);
    ASSERT_EQ(childTransform.Get(), &child.transform);
    // Only the parent is named; the child goes with it, and so its transform's reference must
    // empty too.
    game.engine().Destroy(parent);
    game.StepFrames(1);
    EXPECT_FALSE(childTransform);
    // The arrow of an empty reference throws before Position is reached, so no freed transform is
    // read.
    EXPECT_THROW((void)childTransform->Position(), DeadReferenceError);
    EXPECT_EQ(otherTransform.Get(), &other.transform) << "another object's transform stays";
}

TEST(EngineLifecycle, DestroyingOneComponentKeepsTheObject) {
    HeadlessGame game;
    auto& object = game.MakeObject("x");
    auto& a = object.AddComponent<Counter>();
    auto& b = object.AddComponent<Counter>();
    Ref<Counter> aRef(a);
    game.StepFrames(1);
    // Only this component is marked. The lookup below then finds b, the other one of the same type
    // on the object.
    game.engine().Destroy(a);
    game.StepFrames(1);
    EXPECT_FALSE(aRef);
    EXPECT_EQ(object.GetComponent<Counter>(), &b);
    EXPECT_EQ(b.frames, 2);
}

TEST(EngineLifecycle, CloneCopiesTreeAndWakesAfterWholeTreeExists) {
    HeadlessGame game;
    struct FindsSibling : Component {
        int value = 0;
        bool sawChild = false;
        // Looks for the child by name at the moment of waking, so it finds one only if the
        // children are already attached by then.
        void OnCreate() override { sawChild = gameObject().FindChild("inner") != nullptr; }
    };
    auto& original = game.MakeObject("template");
    original.transform.localPosition = {1, 2, 3};
    auto& inner = game.MakeObject("inner", &original.transform);
    inner.layer = 5;
    auto& component = original.AddComponent<FindsSibling>();
    component.value = 42;
    // A copy takes over the inactive state, so it stays asleep until it is shown, and its values
    // can be read before that.
    original.SetActive(false);

    auto& copy = game.engine().Instantiate(original);
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(copy.GetComponent<FindsSibling>()->value, 42);
    copy.SetActive(true);
    EXPECT_TRUE(copy.GetComponent<FindsSibling>()->sawChild);
    ASSERT_NE(copy.FindChild("inner"), nullptr);
    EXPECT_EQ(copy.FindChild("inner")->layer, 5);
    // The names are equal but the objects are not: the copy has a child of its own, and changing
    // it leaves the original's alone.
    EXPECT_NE(copy.FindChild("inner"), &inner);
    EXPECT_EQ(copy.transform.localPosition, (Vector3{1, 2, 3}));
}

TEST(EngineLifecycle, ErrorInOneComponentIsContained) {
    HeadlessGame game;
    auto& thrower = game.MakeObject("bad").AddComponent<Thrower>();
    auto& counter = game.MakeObject("good").AddComponent<Counter>();
    game.StepFrames(3);
    // The counter goes up before each throw, so 3 means that the engine neither dropped nor
    // disabled the component after an error.
    EXPECT_EQ(thrower.frames, 3) << "a throwing component is called again next frame";
    EXPECT_EQ(counter.frames, 3);
    const std::string log = game.LogText();
    // The line names the component's type, its object and the hook, which is what is needed to
    // find the failing code from a log.
    EXPECT_NE(log.find("Thrower on 'bad' during OnFrame: boom"), std::string::npos) << log;
}

TEST(EngineLifecycle, TransformParentsComposePositions) {
    HeadlessGame game;
    auto& parent = game.MakeObject("p");
    parent.transform.localPosition = {10, 0, 0};
    parent.transform.localScale = {2, 2, 1};
    auto& child = game.MakeObject("c", &parent.transform);
    child.transform.localPosition = {1, 1, 0};
    // The parent's scale applies to the child's local position before its offset is added: 10 + 2
    // * 1 = 12 and 0 + 2 * 1 = 2.
    EXPECT_EQ(child.transform.Position(), (Vector3{12, 2, 0}));
    child.transform.SetPosition({0, 0, 0});
    // Setting a world position works the sum backwards: (0 - 10) / 2 = -5.
    EXPECT_EQ(child.transform.localPosition, (Vector3{-5, 0, 0}));
    // Keep::World holds the place in the world and adjusts the local one. Had the local -5 been
    // kept instead, the object would now stand at -5.
    child.transform.SetParent(nullptr, Transform::Keep::World);
    EXPECT_EQ(child.transform.Position(), (Vector3{0, 0, 0}));
}

// --- scenes ------------------------------------------------------------------------------

namespace {

class Persistent : public Component {
public:
    static Ref<Persistent> instance;
    // Counts every instance that wakes, also one that then loses the claim.
    static int created;
    bool won = false;
    void OnCreate() override {
        ++created;
        // The first instance to wake takes the shared reference and outlives scene loads; while it
        // lives, a later one gets false.
        won = ClaimFirstInstance(*this, instance);
    }
};
Ref<Persistent> Persistent::instance;
int Persistent::created = 0;

}  // namespace

TEST(EngineScenes, LoadReplacesSceneAtEndOfFrameAndKeepsPersistentObjects) {
    HeadlessGame game;
    // The reference is static, so it is emptied here and the keeper of this run can claim it.
    Persistent::instance = {};
    Persistent::created = 0;  // counted across the whole binary, so --gtest_repeat starts over
    int builtMenu = 0, builtSong = 0;
    game.engine().RegisterScene(0, "Menu", [&](Engine& e) {
        ++builtMenu;
        e.CreateObject("menu-object");
        e.CreateObject("keeper").AddComponent<Persistent>();
    });
    game.engine().RegisterScene(1, "Song", [&](Engine& e) {
        ++builtSong;
        e.CreateObject("song-object");
    });

    game.engine().LoadScene("Menu");
    EXPECT_EQ(builtMenu, 0) << "loads wait for the end of the frame";
    game.StepFrames(1);
    ASSERT_EQ(builtMenu, 1);
    // A reference of its own to the first keeper, so that the test can tell later whether the
    // shared one still points to the same object.
    Ref<Persistent> first = Persistent::instance;
    ASSERT_TRUE(first);

    game.engine().LoadScene(1);
    game.StepFrames(1);
    EXPECT_EQ(builtSong, 1);
    EXPECT_EQ(game.engine().ActiveSceneIndex(), 1);
    EXPECT_EQ(game.engine().FindObject("menu-object"), nullptr);
    EXPECT_NE(game.engine().FindObject("song-object"), nullptr);
    EXPECT_TRUE(first) << "a kept object survives the load";

    // Back to the menu: its second keeper loses and destroys itself.
    game.engine().LoadScene(0);
    // The first frame ends with the load, which makes the second keeper. The next one leaves time
    // for that keeper's destroy, which is also deferred.
    game.StepFrames(2);
    // The second keeper did wake and was counted, but the shared reference still points to the
    // first.
    EXPECT_EQ(Persistent::created, 2);
    EXPECT_EQ(Persistent::instance.Get(), first.Get());
    int keepers = 0;
    for (const char* name : {"keeper"}) {
        if (game.engine().FindObject(name)) ++keepers;
    }
    EXPECT_EQ(keepers, 1);
    EXPECT_TRUE(first);
}

TEST(EngineScenes, UnknownSceneIsLoggedAndIgnored) {
    HeadlessGame game;
    game.MakeObject("stays");
    // No scene has this index. The old one must not be unloaded before that is known, or the
    // object made above would be lost.
    game.engine().LoadScene(7);
    game.StepFrames(1);
    EXPECT_NE(game.engine().FindObject("stays"), nullptr);
    EXPECT_NE(game.LogText().find("No scene with build index 7"), std::string::npos);
}

TEST(EngineScenes, APendingLoadNamesItsSceneAndCanUnloadWithoutBuilding) {
    HeadlessGame game;
    int builtMenu = 0;
    game.engine().RegisterScene(0, "Menu", [&](Engine& e) {
        ++builtMenu;
        e.CreateObject("menu-object");
    });
    game.engine().RegisterScene(1, "Song", [](Engine& e) { e.CreateObject("song-object"); });
    EXPECT_EQ(game.engine().PendingSceneIndex(), std::nullopt);
    game.engine().LoadScene("Song");
    EXPECT_EQ(game.engine().PendingSceneIndex(), 1) << "a load by key names the scene's index";
    game.StepFrames(1);
    EXPECT_EQ(game.engine().PendingSceneIndex(), std::nullopt);

    game.engine().LoadScene("Menu");
    // This goes after LoadScene because it applies to the load that is pending. The old scene is
    // still unloaded and the index still changes, but the builder is not called.
    game.engine().SkipBuildOfPendingLoad();
    game.StepFrames(1);
    EXPECT_EQ(builtMenu, 0);
    EXPECT_EQ(game.engine().FindObject("song-object"), nullptr) << "the old scene is still unloaded";
    EXPECT_EQ(game.engine().ActiveSceneIndex(), 0);

    game.engine().LoadScene("Nowhere");
    // An unknown name counts as pending too, with -1 for its index; that is different from
    // nullopt, which means that no load is waiting.
    EXPECT_EQ(game.engine().PendingSceneIndex(), -1);
    // Replaces the pending unknown load, and the skip asked for earlier does not carry over, so
    // the builder runs for the first time in this test.
    game.engine().LoadScene(0);  // a new load builds again
    game.StepFrames(1);
    EXPECT_EQ(builtMenu, 1);
}
