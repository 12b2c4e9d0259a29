/*
 * Feeds hand-made SDL events into SDL's own queue and checks the input events a Window turns them
 * into, so no real keyboard, mouse or touch screen is needed. Each window test pushes events,
 * pumps once and compares the resulting list in order, including what should have been dropped.
 * The last part tests EventQueue without a window, for the order and times of synthetic events and
 * of events held between frames, and ends with files dropped on the window.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "RenderFixtures.h"
#include "platform/Clock.h"
#include "platform/render/Window.h"

namespace {

using namespace platform::render;
using platform::Vector2;

// Each test gets a new window with its start-up events already drained, so the counts below hold
// only what the test pushed.
class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This must come before the window is made, since SDL reads the variable when its video
        // part starts.
        render_test::UseDummyVideo();
        window = std::make_unique<Window>();
        window->PumpEvents();  // whatever opening the window queued
    }

    // SDL copies the event, so a local will do. SDL_PushEvent returns 1 when the event was queued,
    // 0 when a filter dropped it and a negative number on error. A failed ASSERT leaves only this
    // helper; the test itself runs on.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static void PushKey(Uint32 type, SDL_Keycode code, bool repeat = false) {
        // Only the keycode is filled in and the scancode stays zero, so these tests rely on keys
        // being mapped by keycode.
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        event.key.repeat = repeat ? 1 : 0;
        Push(event);
    }

    // SDL gives finger positions as fractions of the window, 0 to 1, not as pixels.
    static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        Push(event);
    }

    // SDL also makes mouse events out of touches and marks them with SDL_TOUCH_MOUSEID in `which`;
    // the default 0 stands for an ordinary mouse.
    static void PushMouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = type;
        event.button.which = which;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }

    std::vector<InputEvent> Pump() {
        window->PumpEvents();
        // Returns a copy, so the events stay readable after a later pump changes the window's
        // list.
        return {window->Events().begin(), window->Events().end()};
    }

    std::unique_ptr<Window> window;
};

TEST_F(WindowEventsTest, KeysArriveWithOurNameAndTheirKeycode) {
    struct Case {
        SDL_Keycode code;
        Key key;
    };
    const Case cases[] = {
        {SDLK_a, Key::A},         {SDLK_s, Key::S},          {SDLK_w, Key::W},          {SDLK_d, Key::D},
        {SDLK_LEFT, Key::Left},   {SDLK_DOWN, Key::Down},    {SDLK_UP, Key::Up},        {SDLK_RIGHT, Key::Right},
        {SDLK_ESCAPE, Key::Escape}, {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter}, {SDLK_SPACE, Key::Space},
        {SDLK_BACKSPACE, Key::Backspace}, {SDLK_q, Key::Other},
    };
    for (const Case& c : cases) {
        PushKey(SDL_KEYDOWN, c.code);
    }
    PushKey(SDL_KEYDOWN, SDLK_d, true);
    PushKey(SDL_KEYUP, SDLK_d);

    const std::vector<InputEvent> events = Pump();
    // One event for each case, plus the repeat and the key release pushed after them.
    ASSERT_EQ(events.size(), std::size(cases) + 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type, InputEventType::KeyDown);
        EXPECT_EQ(events[i].key, cases[i].key);
        // The keycode is kept as it came, so Return and keypad Enter can still be told apart
        // though both are Key::Enter.
        EXPECT_EQ(events[i].keycode, cases[i].code);
        EXPECT_FALSE(events[i].repeat);
    }
    EXPECT_TRUE(events[std::size(cases)].repeat);
    EXPECT_EQ(events.back().type, InputEventType::KeyUp);
    EXPECT_EQ(events.back().key, Key::D);
}

TEST_F(WindowEventsTest, MouseIsPointerZeroAndItsTouchCopiesAreDropped) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 110;
    motion.motion.y = 205;
    Push(motion);
    PushMouseButton(SDL_MOUSEBUTTONUP, 120, 210);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT);  // only the left button presses
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);

    const std::vector<InputEvent> events = Pump();
    // Five events went in; the right button and the touch copy are gone.
    ASSERT_EQ(events.size(), 3u);
    const InputEventType types[] = {InputEventType::PointerDown, InputEventType::PointerMove, InputEventType::PointerUp};
    const Vector2 positions[] = {{100, 200}, {110, 205}, {120, 210}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].type, types[i]);
        EXPECT_EQ(events[i].pointerId, kMousePointerId);
        EXPECT_EQ(events[i].position, positions[i]);
    }
}

// Expected positions are the fractions times a window of 1280 x 720: (0.25, 0.5) becomes (320,
// 360). Finger ids start at 1, and the lowest one shows up again once its finger lifts: 501 gets
// 1, 502 gets 2, and 503 takes 1 after 501 is up.
TEST_F(WindowEventsTest, FingersGetTheirOwnIdsAndWindowPixels) {
    PushFinger(SDL_FINGERDOWN, 501, 0.25f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 502, 0.75f, 0.1f);
    PushFinger(SDL_FINGERMOTION, 501, 0.3f, 0.5f);
    PushFinger(SDL_FINGERUP, 501, 0.3f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 503, 0.5f, 0.5f);  // takes the freed id
    PushFinger(SDL_FINGERMOTION, 999, 0.5f, 0.5f);  // never went down: ignored
    PushFinger(SDL_FINGERUP, 502, 0.75f, 0.2f);

    const std::vector<InputEvent> events = Pump();
    struct Expected {
        InputEventType type;
        int pointerId;
        Vector2 position;
    };
    const Expected expected[] = {
        {InputEventType::PointerDown, 1, {320, 360}}, {InputEventType::PointerDown, 2, {960, 72}},
        {InputEventType::PointerMove, 1, {384, 360}}, {InputEventType::PointerUp, 1, {384, 360}},
        {InputEventType::PointerDown, 1, {640, 360}}, {InputEventType::PointerUp, 2, {960, 144}},
    };
    // Seven events were pushed, and the motion of the unknown finger 999 leaves six.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type, expected[i].type);
        EXPECT_EQ(events[i].pointerId, expected[i].pointerId);
        // Compared with a tolerance because fractions such as 0.1 and 0.3 are not exact in
        // floating point.
        EXPECT_NEAR(events[i].position.x, expected[i].position.x, 1e-3f);
        EXPECT_NEAR(events[i].position.y, expected[i].position.y, 1e-3f);
    }
}

TEST_F(WindowEventsTest, TouchesBeyondTheLimitAreIgnored) {
    // No finger lifts here, so no id comes free and the last two touches find none left.
    for (int f = 0; f < Window::kMaxFingers + 2; ++f) {
        PushFinger(SDL_FINGERDOWN, 100 + f, 0.5f, 0.5f);
    }
    const std::vector<InputEvent> events = Pump();
    ASSERT_EQ(events.size(), static_cast<std::size_t>(Window::kMaxFingers));
    // The last accepted finger has the highest id, as ids run from 1 up to the limit.
    EXPECT_EQ(events.back().pointerId, Window::kMaxFingers);
}

TEST_F(WindowEventsTest, ResizeAndQuit) {
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For this window event SDL carries the new width in data1 and the height in data2.
    resized.window.data1 = 800;
    resized.window.data2 = 600;
    Push(resized);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);

    const std::vector<InputEvent> events = Pump();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEventType::WindowResized);
    EXPECT_EQ(events[0].size, (SizeI{800, 600}));
    EXPECT_EQ(events[1].type, InputEventType::QuitRequested);
}

TEST_F(WindowEventsTest, SyntheticEventsComeFirstAndOnlyOnce) {
    PushKey(SDL_KEYDOWN, SDLK_a);
    window->PushSyntheticEvent(KeyEvent(InputEventType::KeyDown, Key::Left));
    window->PushSyntheticEvent(PointerEvent(InputEventType::PointerDown, 3, {10, 20}));

    const std::vector<InputEvent> events = Pump();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].key, Key::Left);
    // KeyEvent was given only a Key, yet the event carries the matching SDL keycode, like one from
    // a real key press.
    EXPECT_EQ(events[0].keycode, SDLK_LEFT);
    EXPECT_EQ(events[1].pointerId, 3);
    EXPECT_EQ(events[2].key, Key::A);
    EXPECT_TRUE(Pump().empty());
}

TEST_F(WindowEventsTest, EventsReadBetweenFramesKeepTheirTime) {
    // Each step is one millisecond, so the three reads fall at step 10, 15 and 17, or 0.010, 0.015
    // and 0.017 seconds.
    platform::ManualClock clock(0.001);
    platform::SetCurrentClock(&clock);
    clock.AdvanceSteps(10);
    PushKey(SDL_KEYDOWN, SDLK_a);
    window->PollBetweenFrames();
    EXPECT_TRUE(window->Events().empty()) << "read for the next frame, not added to the last one";
    clock.AdvanceSteps(5);
    PushKey(SDL_KEYUP, SDLK_a);
    window->PollBetweenFrames();
    clock.AdvanceSteps(2);
    PushKey(SDL_KEYDOWN, SDLK_s);
    const std::vector<InputEvent> events = Pump();
    // The current clock points at a local object, so it is reset before the first ASSERT, which
    // could leave the test early and keep a dangling pointer behind for later tests.
    platform::SetCurrentClock(nullptr);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEventType::KeyDown);
    EXPECT_DOUBLE_EQ(events[0].timeSeconds, 0.010);
    EXPECT_EQ(events[1].type, InputEventType::KeyUp);
    EXPECT_DOUBLE_EQ(events[1].timeSeconds, 0.015);
    EXPECT_EQ(events[2].key, Key::S);
    // This key was read by the frame's own pump, so it carries the time of that pump.
    EXPECT_DOUBLE_EQ(events[2].timeSeconds, 0.017);
}

TEST(EventQueue, WorksWithoutAWindow) {
    EventQueue queue;
    queue.PushSyntheticEvent(KeyEvent(InputEventType::KeyDown, Key::Space));
    EXPECT_TRUE(queue.Events().empty());  // not before the frame starts
    queue.BeginFrame(1.0);
    ASSERT_EQ(queue.Events().size(), 1u);
    EXPECT_EQ(queue.Events()[0].key, Key::Space);
    queue.PushSyntheticEvent(KeyEvent(InputEventType::KeyUp, Key::Space));
    ASSERT_EQ(queue.Events().size(), 1u);  // this frame's list stays as it was
    queue.BeginFrame(2.0);
    ASSERT_EQ(queue.Events().size(), 1u);
    EXPECT_EQ(queue.Events()[0].type, InputEventType::KeyUp);
    queue.BeginFrame(3.0);
    EXPECT_TRUE(queue.Events().empty());
}

// Events read between frames wait for the next frame with the time they were read; synthetic
// ones come first, with their own time or the frame's.
TEST(EventQueue, StampsEventsWithTheirArrival) {
    EventQueue queue;
    queue.BeginFrame(1.0);
    // From here until the next BeginFrame, added events go to the coming frame. Without this call
    // they would join the list of the frame begun at 1.0.
    queue.HoldForNextFrame();
    queue.SetArrivalSeconds(1.004);
    queue.Add(KeyEvent(InputEventType::KeyDown, Key::A));
    queue.SetArrivalSeconds(1.009);
    queue.Add(KeyEvent(InputEventType::KeyUp, Key::A));
    EXPECT_TRUE(queue.Events().empty()) << "held for the next frame";
    InputEvent scripted = KeyEvent(InputEventType::KeyDown, Key::D);
    scripted.timeSeconds = 1.0125;
    queue.PushSyntheticEvent(scripted);
    // No time was set on this one, so it takes the start of its frame, 1.0167.
    queue.PushSyntheticEvent(KeyEvent(InputEventType::KeyDown, Key::S));
    queue.BeginFrame(1.0167);
    queue.Add(KeyEvent(InputEventType::KeyDown, Key::W));  // the frame's own pump
    struct Expected {
        Key key;
        double time;
    };
    // The list is not sorted by time: synthetic D at 1.0125 comes before A, which was read at
    // 1.004. Code that needs the order in time must look at timeSeconds.
    const Expected expected[] = {{Key::D, 1.0125}, {Key::S, 1.0167}, {Key::A, 1.004}, {Key::A, 1.009}, {Key::W, 1.0167}};
    ASSERT_EQ(queue.Events().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(queue.Events()[i].key, expected[i].key);
        EXPECT_DOUBLE_EQ(queue.Events()[i].timeSeconds, expected[i].time);
    }
    queue.BeginFrame(1.033);
    EXPECT_TRUE(queue.Events().empty());
}

// Dropped files are kept as paths, in order, and handed over once; they are no input events.
TEST_F(WindowEventsTest, DroppedFilesAreHandedOverOnceInOrder) {
    for (const char* path : {"/songs/one.osz", "/songs/Pack Two.zip"}) {
        SDL_Event event{};
        event.type = SDL_DROPFILE;
        // In SDL 2 the receiver of a drop event frees its string with SDL_free, so it must come
        // from SDL's allocator and not be a literal.
        event.drop.file = SDL_strdup(path);
        Push(event);
    }
    SDL_Event text{};
    text.type = SDL_DROPTEXT;  // dragged text is no file
    text.drop.file = SDL_strdup("some words");
    Push(text);
    // The pump has to run before the files are taken, as it is what reads the drops from SDL's
    // queue.
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(window->TakeDroppedFiles(), (std::vector<std::string>{"/songs/one.osz", "/songs/Pack Two.zip"}));
    EXPECT_TRUE(window->TakeDroppedFiles().empty());
}

}  // namespace
